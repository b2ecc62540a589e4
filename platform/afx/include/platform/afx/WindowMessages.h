/*
 * Turns a raw window message, held in `call`, into a typed member call on `self` and reports the
 * outcome through `call.result`. Both names must exist where AFX_ENTRY_ places the body. Each body
 * ends in `return TRUE`, which counts the message as handled, so a handler that still wants the
 * window's own procedure to act has to call Default() itself. Ordinary entries match the plain
 * message number; the reflected ones at the end match that number plus WM_REFLECT_BASE and call a
 * member of the control itself. Pointers decoded from the parameters are borrowed for the duration
 * of the message.
 */
#pragma once

// Message map entries for window messages, each decoding the message's parameters into the
// handler's arguments. Included by Wnd.h; the handlers are members of the class whose map
// lists the entry (or of its bases).

#define AFX_WM_(message, body) AFX_ENTRY_(message, 0, 0, 0, AfxEntryKind::Message, body)
// Sets the result to 0 after the handler returns, so whatever Default() answered inside a void
// handler does not reach the sender. The underscore in `call_` keeps the macro parameter distinct
// from the `call` object used in the same body.
#define AFX_WM_VOID_(message, call_) AFX_WM_(message, self->call_; call.result = 0; return TRUE;)
// The cast widens the handler's own return type, keeping its sign: an int of -1 stays -1 as an
// LRESULT, which the codes of WM_CREATE and WM_NCHITTEST depend on.
#define AFX_WM_RESULT_(message, call_)                                                                       \
    AFX_WM_(message, call.result = static_cast<LRESULT>(self->call_); return TRUE;)
// Client coordinates for the client-area mouse messages, but screen coordinates for the wheel,
// hit-test, non-client button and context menu entries; those handlers must convert before
// comparing with client rectangles.
#define AFX_POINT_ CPoint(call.lParam)
// May give null, and may give a temporary object that is freed at idle time, so a handler must
// test the pointer and must not store it.
#define AFX_WND_(param) CWnd::FromHandle(reinterpret_cast<HWND>(param))
// Expands to three arguments: the key or character code, the repeat count and the flag word. An
// lParam of 0xC01E0001 gives count 1 and flags 0xC01E. It has to stand inside the handler's
// parentheses, where its commas do not split the enclosing macro's arguments.
#define AFX_KEY_ARGS_                                                                                        \
    static_cast<UINT>(call.wParam), static_cast<UINT>(LOWORD(call.lParam)),                                  \
        static_cast<UINT>(HIWORD(call.lParam))

// An answer of -1 makes the window's creation fail; 0 lets it go on.
#define ON_WM_CREATE() AFX_WM_RESULT_(WM_CREATE, OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)))
#define ON_WM_DESTROY() AFX_WM_VOID_(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_VOID_(WM_NCDESTROY, OnNcDestroy())
// The default procedure is what destroys the window, so a handler that returns without calling
// Default() keeps it open.
#define ON_WM_CLOSE() AFX_WM_VOID_(WM_CLOSE, OnClose())
// The handler must validate the update region, through BeginPaint or Default(); otherwise the
// system keeps sending WM_PAINT.
#define ON_WM_PAINT() AFX_WM_VOID_(WM_PAINT, OnPaint())
// A nonzero answer says the background is done; zero leaves it marked for erasing when painting
// begins.
#define ON_WM_ERASEBKGND()                                                                                   \
    AFX_WM_RESULT_(WM_ERASEBKGND, OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))))
// Passes the client area's width and height, not the window's: lParam 0x02580320 gives 0x0320 =
// 800 wide and 0x0258 = 600 high.
#define ON_WM_SIZE()                                                                                         \
    AFX_WM_VOID_(WM_SIZE,                                                                                    \
        OnSize(static_cast<UINT>(call.wParam), static_cast<SHORT>(LOWORD(call.lParam)),                      \
            static_cast<SHORT>(HIWORD(call.lParam))))
// The SHORT casts keep negative positions, as on a monitor left of the primary one: 0xFFF6 becomes
// -10 rather than 65526.
#define ON_WM_MOVE()                                                                                         \
    AFX_WM_VOID_(                                                                                            \
        WM_MOVE, OnMove(static_cast<SHORT>(LOWORD(call.lParam)), static_cast<SHORT>(HIWORD(call.lParam))))
// The argument is the window losing the focus; in the next entry it is the one gaining it. Either
// can be null.
#define ON_WM_SETFOCUS() AFX_WM_VOID_(WM_SETFOCUS, OnSetFocus(AFX_WND_(call.wParam)))
#define ON_WM_KILLFOCUS() AFX_WM_VOID_(WM_KILLFOCUS, OnKillFocus(AFX_WND_(call.wParam)))
#define ON_WM_TIMER() AFX_WM_VOID_(WM_TIMER, OnTimer(static_cast<UINT_PTR>(call.wParam)))
// The drop handle belongs to the handler, which releases it with DragFinish.
#define ON_WM_DROPFILES() AFX_WM_VOID_(WM_DROPFILES, OnDropFiles(reinterpret_cast<HDROP>(call.wParam)))
// lParam is 0 when the window's own scroll bar moved, and names the control otherwise. The
// position counts only for thumb codes and has 16 bits; a negative one wraps in the handler's UINT
// and returns when cast to int, so 0xFFFF becomes -1, then 0xFFFFFFFF, then -1.
#define ON_WM_HSCROLL()                                                                                      \
    AFX_WM_VOID_(WM_HSCROLL,                                                                                 \
        OnHScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)),                              \
            reinterpret_cast<CScrollBar*>(AFX_WND_(call.lParam))))
#define ON_WM_VSCROLL()                                                                                      \
    AFX_WM_VOID_(WM_VSCROLL,                                                                                 \
        OnVScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)),                              \
            reinterpret_cast<CScrollBar*>(AFX_WND_(call.lParam))))
#define ON_WM_LBUTTONDOWN()                                                                                  \
    AFX_WM_VOID_(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_LBUTTONUP() AFX_WM_VOID_(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(call.wParam), AFX_POINT_))
// Arrives only for window classes that have the CS_DBLCLKS style.
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    AFX_WM_VOID_(WM_LBUTTONDBLCLK, OnLButtonDblClk(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_RBUTTONDOWN()                                                                                  \
    AFX_WM_VOID_(WM_RBUTTONDOWN, OnRButtonDown(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_RBUTTONUP() AFX_WM_VOID_(WM_RBUTTONUP, OnRButtonUp(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_MOUSEMOVE() AFX_WM_VOID_(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(call.wParam), AFX_POINT_))
// The signed cast gives the direction: a high word of 0xFF88 is -120, one notch towards the user.
// The low word holds the key and button flags.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    AFX_WM_RESULT_(WM_MOUSEWHEEL,                                                                            \
        OnMouseWheel(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), AFX_POINT_))
// The hit code is passed unsigned, so HTERROR (-2) arrives as 65534. A TRUE answer stops further
// cursor processing.
#define ON_WM_SETCURSOR()                                                                                    \
    AFX_WM_RESULT_(WM_SETCURSOR, OnSetCursor(AFX_WND_(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)))
#define ON_WM_KEYDOWN() AFX_WM_VOID_(WM_KEYDOWN, OnKeyDown(AFX_KEY_ARGS_))
#define ON_WM_KEYUP() AFX_WM_VOID_(WM_KEYUP, OnKeyUp(AFX_KEY_ARGS_))
#define ON_WM_CHAR() AFX_WM_VOID_(WM_CHAR, OnChar(AFX_KEY_ARGS_))
#define ON_WM_SYSKEYDOWN() AFX_WM_VOID_(WM_SYSKEYDOWN, OnSysKeyDown(AFX_KEY_ARGS_))
// The second argument is 0 when the message comes from a ShowWindow call.
#define ON_WM_SHOWWINDOW()                                                                                   \
    AFX_WM_VOID_(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)))
// The high word is only promised to be nonzero for a minimized window, hence the comparison
// instead of passing it on.
#define ON_WM_ACTIVATE()                                                                                     \
    AFX_WM_VOID_(                                                                                            \
        WM_ACTIVATE, OnActivate(LOWORD(call.wParam), AFX_WND_(call.lParam), HIWORD(call.wParam) != 0))
// The handler answers by changing the structure in place, since the result is fixed at 0.
#define ON_WM_GETMINMAXINFO()                                                                                \
    AFX_WM_VOID_(WM_GETMINMAXINFO, OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)))
// The default procedure sends WM_SIZE and WM_MOVE from here, so a handler that skips Default()
// also silences OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    AFX_WM_VOID_(WM_WINDOWPOSCHANGED, OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)))
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_VOID_(WM_WINDOWPOSCHANGING, OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)))
// The returned code decides what the system takes the point for; negative codes such as
// HTTRANSPARENT (-1) survive the widening.
#define ON_WM_NCHITTEST() AFX_WM_RESULT_(WM_NCHITTEST, OnNcHitTest(AFX_POINT_))
#define ON_WM_NCLBUTTONDOWN()                                                                                \
    AFX_WM_VOID_(WM_NCLBUTTONDOWN, OnNcLButtonDown(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_NCLBUTTONDBLCLK()                                                                              \
    AFX_WM_VOID_(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk(static_cast<UINT>(call.wParam), AFX_POINT_))
#define ON_WM_NCPAINT() AFX_WM_VOID_(WM_NCPAINT, OnNcPaint())
// When the first argument is FALSE, lParam really points to a single RECT, so only `rgrc[0]` may
// be touched. The result is 0 in both cases, leaving the rectangles as the handler's only answer.
#define ON_WM_NCCALCSIZE()                                                                                   \
    AFX_WM_VOID_(WM_NCCALCSIZE,                                                                              \
        OnNcCalcSize(static_cast<BOOL>(call.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)))
// The system uses the low four bits of the command itself, so handlers must mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                                   \
    AFX_WM_VOID_(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(call.wParam), call.lParam))
// A menu asked for from the keyboard comes with lParam -1 instead of a mouse position, so the
// handler has to choose a place itself.
#define ON_WM_CONTEXTMENU() AFX_WM_VOID_(WM_CONTEXTMENU, OnContextMenu(AFX_WND_(call.wParam), AFX_POINT_))
#define ON_WM_CAPTURECHANGED() AFX_WM_VOID_(WM_CAPTURECHANGED, OnCaptureChanged(AFX_WND_(call.lParam)))
// Sent only after a TrackMouseEvent request, which is used up by the message and must be made
// again.
#define ON_WM_MOUSELEAVE() AFX_WM_VOID_(WM_MOUSELEAVE, OnMouseLeave())
#define ON_WM_ENABLE() AFX_WM_VOID_(WM_ENABLE, OnEnable(static_cast<BOOL>(call.wParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_VOID_(WM_SYSCOLORCHANGE, OnSysColorChange())
// The string can be null, so it must be tested before it is compared.
#define ON_WM_SETTINGCHANGE()                                                                                \
    AFX_WM_VOID_(WM_SETTINGCHANGE,                                                                           \
        OnSettingChange(static_cast<UINT>(call.wParam), reinterpret_cast<LPCSTR>(call.lParam)))
#define ON_WM_GETDLGCODE() AFX_WM_RESULT_(WM_GETDLGCODE, OnGetDlgCode())
#define ON_WM_CANCELMODE() AFX_WM_VOID_(WM_CANCELMODE, OnCancelMode())
#define ON_WM_ENTERIDLE()                                                                                    \
    AFX_WM_VOID_(WM_ENTERIDLE, OnEnterIdle(static_cast<UINT>(call.wParam), AFX_WND_(call.lParam)))
// The low word is the submenu's index in its parent; a nonzero high word marks the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                \
    AFX_WM_VOID_(WM_INITMENUPOPUP,                                                                           \
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), LOWORD(call.lParam),        \
            HIWORD(call.lParam) != 0))
// Flags of 0xFFFF together with a null menu mean that the menu has closed. For an item opening a
// submenu the first argument is an index, not a command id.
#define ON_WM_MENUSELECT()                                                                                   \
    AFX_WM_VOID_(WM_MENUSELECT,                                                                              \
        OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)))
// The LRESULT goes back whole because it packs two values: the action in the high word and the
// item index in the low word.
#define ON_WM_MENUCHAR()                                                                                     \
    AFX_WM_RESULT_(WM_MENUCHAR,                                                                              \
        OnMenuChar(LOWORD(call.wParam), HIWORD(call.wParam),                                                 \
            CMenu::FromHandle(reinterpret_cast<HMENU>(call.lParam))))
// The id is 0 when a menu item, not a control, is to be drawn.
#define ON_WM_DRAWITEM()                                                                                     \
    AFX_WM_VOID_(WM_DRAWITEM,                                                                                \
        OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam)))
// The handler writes the item's size into the structure, which the system reads after the call.
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM_VOID_(WM_MEASUREITEM,                                                                             \
        OnMeasureItem(static_cast<int>(call.wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam)))
// wParam: the context; lParam: the control; the kind comes in `call.commandId`.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_(                                                                                                 \
        WM_CTLCOLOR,                                                                                         \
        call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(                                            \
            CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), AFX_WND_(call.lParam), call.commandId));    \
        return TRUE;)

// Messages reflected back to the control they concern.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxEntryKind::Message,                                \
               call.result = reinterpret_cast<LRESULT>(                                                      \
                   self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), call.commandId));     \
               return TRUE;)
// The offset number keeps a request to draw this control apart from a WM_DRAWITEM sent to it by
// its own children. The id is dropped, as `self` is the control concerned, and the answer is TRUE.
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxEntryKind::Message,                                \
               self->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(call.lParam));                               \
               call.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxEntryKind::Message,                             \
               self->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(call.lParam));                         \
               call.result = TRUE; return TRUE;)
// Passes no scroll bar pointer, because the bar is `self`. Unlike the drawing entries it leaves
// `call.result` as it was.
#define ON_WM_HSCROLL_REFLECT()                                                                              \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, AfxEntryKind::Message,                                 \
               self->HScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)));                  \
               return TRUE;)
#define ON_WM_VSCROLL_REFLECT()                                                                              \
    AFX_ENTRY_(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, AfxEntryKind::Message,                                 \
               self->VScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)));                  \
               return TRUE;)
