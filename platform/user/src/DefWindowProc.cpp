/*
 * Gives windows their default behaviour for messages their own procedure passes on. Input on the
 * frame and the keyboard is mostly turned into WM_SYSCOMMAND, which comes back through the window
 * procedure and is then carried out here, so a program can step in at either stage. Painting is
 * split between frame, background and client area, with WM_PRINT drawing all of them into a given
 * device context. Several messages climb from child to parent until one answers. The altAlone flag
 * in the UI state links the key messages that lead to the menu bar.
 */
#include "Menu.h"
#include "NonClient.h"
#include "Painting.h"
#include "Rgn.h"
#include "ScrollBars.h"
#include "UiState.h"
#include "WindowManager.h"

#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

LRESULT onNcCalcSize(Window& w, WPARAM wParam, LPARAM lParam)
{
    // Both forms of the message lead to one rectangle, which holds the window on entry and the
    // client area on return.
    RECT* r
        = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!r)
        return 0;
    // The layout is relative to the window's corner, so the corner is added back. A window at
    // 100,50 whose layout puts the client at 4,24 gets a client corner of 104,74. The new
    // rectangle is built in full before it replaces the old one, which its terms still read.
    const FrameLayout f = frameLayout(w, r->right - r->left, r->bottom - r->top);
    *r = RECT{
        r->left + f.client.left, r->top + f.client.top, r->left + f.client.right, r->top + f.client.bottom};
    return 0;
}

void paintFrame(HWND window)
{
    auto w = findWindow(window);
    if (!w)
        return;
    // This context has its origin at the window's corner, the same origin that w->client is
    // measured from.
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    // The frame never paints over the client area.
    ExcludeClipRect(dc, w->client.left, w->client.top, w->client.right, w->client.bottom);
    paintNonClient(window, dc);
    ReleaseDC(window, dc);
}

LRESULT onEraseBackground(Window& w, HDC dc)
{
    // With no class brush the answer is 0, which tells the caller that the background is still to
    // be erased. A value of COLOR_WINDOW + 1 is turned back into the system brush for
    // COLOR_WINDOW.
    HBRUSH brush = w.cls->background;
    if (!brush)
        return 0;
    // A class brush may be a colour index plus one, as the desktop allows.
    if (reinterpret_cast<uintptr_t>(brush) <= COLOR_MENUBAR + 1)
        brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
    RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    FillRect(dc, &client, brush);
    return 1;
}

// Draws from back to front: the frame, then the background, the client area and the children. The
// frame uses the window's origin; the rest needs the origin moved to the client corner. Each shift
// is undone from the saved origin, so the caller gets the context back as it was.
void onPrint(HWND window, HDC dc, LPARAM options)
{
    auto w = findWindow(window);
    if (!w)
        return;
    if ((options & PRF_CHECKVISIBLE) && !reallyVisible(*w))
        return;
    if (options & PRF_NONCLIENT)
        paintNonClient(window, dc);
    if (options & (PRF_CLIENT | PRF_ERASEBKGND)) {
        POINT old;
        OffsetViewportOrgEx(dc, w->client.left, w->client.top, &old);
        if (options & PRF_ERASEBKGND)
            deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        if (options & PRF_CLIENT)
            deliver(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), options);
        if (options & PRF_CHILDREN) {
            // The handlers just called may have destroyed the window or changed its children, so
            // it is looked up again and the list is copied. The copy keeps the loop valid if a
            // child's handler changes the list.
            auto again = findWindow(window);
            const std::vector<HWND> children = again ? again->children : std::vector<HWND>{};
            // Runs from the end of the list to its front, so a child nearer the front is drawn
            // over those after it.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                auto c = findWindow(*it);
                if (!c || !(c->style & WS_VISIBLE))
                    continue;
                POINT inner;
                OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, &inner);
                // A child prints its own frame even if the caller left PRF_NONCLIENT out.
                // PRF_CHILDREN is passed on too, so grandchildren are reached the same way.
                deliver(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), options | PRF_NONCLIENT);
                SetViewportOrgEx(dc, inner.x, inner.y, nullptr);
            }
        }
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
}

// The question climbs the parent chain first, and a parent that answers non-zero ends it.
// Otherwise the cursor is chosen from the hit code: the class cursor over the client area, a
// sizing arrow on an edge or corner, and the plain arrow elsewhere on the frame.
LRESULT onSetCursor(HWND window, HWND target, LRESULT hit, UINT mouseMessage)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    // A child lets its parent choose first.
    if ((w->style & WS_CHILD) && w->parent && !isDesktop(w->parent))
        if (deliver(w->parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMessage))))
            return TRUE;
    if (hit == HTERROR) {
        if (mouseMessage == WM_LBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    }
    if (hit == HTCLIENT) {
        // Without a class cursor the current shape is left alone, so a program can set its own.
        if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return FALSE;
        }
        return FALSE;
    }
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursorA(nullptr, shape));
    return FALSE;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        if (auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam); cs && cs->lpszName)
            w->text = cs->lpszName;
        // Bars asked for by style start with the range 0 to 100. Both ranges are set, but each bar
        // is shown only if its own style bit is there.
        if (w->style & (WS_HSCROLL | WS_VSCROLL)) {
            w->hScroll.info.nMax = w->vScroll.info.nMax = 100;
            w->hScroll.shown = (w->style & WS_HSCROLL) != 0;
            w->vScroll.shown = (w->style & WS_VSCROLL) != 0;
        }
        // WM_NCCREATE must be answered with a non-zero value, or the creation of the window is
        // given up.
        return TRUE;
    case WM_NCCALCSIZE:
        return onNcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST:
        // The macros keep the sign, since screen coordinates are negative left of or above the
        // primary monitor.
        return nonClientHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
        paintFrame(window);
        return 0;
    case WM_NCACTIVATE:
        // A window without area has no frame to redraw. The TRUE below lets the change of
        // activation go ahead.
        if (!IsRectEmpty(&w->rect))
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair does no drawing of its own but validates the update region. Without it WM_PAINT
        // would be sent again and again.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return onEraseBackground(*w, reinterpret_cast<HDC>(wParam));
    case WM_PRINT:
        onPrint(window, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared. A
        // window with a mere border is not redrawn.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        // A size of 0 must be refused here, as wParam - 1 would wrap to a huge count. With size 4
        // the text "Notes" is copied as "Not" and the answer is 3.
        if (!buffer || wParam == 0)
            return 0;
        const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the caller's wish for a redraw.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
        // The previous icon is returned and not destroyed, so its owner can still free it.
        HICON old = wParam == 0 ? w->smallIcon : w->bigIcon;
        (wParam == 0 ? w->smallIcon : w->bigIcon) = reinterpret_cast<HICON>(lParam);
        // The caption shows the icon.
        if (IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == 0 ? w->smallIcon : w->bigIcon);
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Skipped when neither size nor place changed, unless the frame did. A program that
        // handles this message without passing it on does not get this call.
        if (pos
            && (!(pos->flags & SWP_NOSIZE) || !(pos->flags & SWP_NOMOVE) || (pos->flags & SWP_FRAMECHANGED)))
            sendSizeAndMove(window);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) {
            // Focus already inside this window, on a child for example, is kept. Otherwise each
            // activation would take it away from the child.
            if (!ui().focus || topLevelOf(ui().focus) != window)
                SetFocus(window);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // The parent's non-zero answer wins, so a parent can refuse activation for a click on its
        // child.
        if ((w->style & WS_CHILD) && w->parent && !isDesktop(w->parent)) {
            if (const LRESULT r = deliver(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        // The hit code is cast to SHORT to get its sign back: HTERROR is -2 and arrives as 0xFFFE,
        // which would not compare equal otherwise.
        return onSetCursor(window, reinterpret_cast<HWND>(wParam),
            static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
            HIWORD(static_cast<DWORD_PTR>(lParam)));
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            // The low four bits of a system command are free for details. Here they mark a move
            // begun by the mouse on the caption, and WM_SYSCOMMAND masks them off.
            SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        }
        // HTLEFT to HTBOTTOMRIGHT are 10 to 17, which become edges 1 to 8. The bottom right corner
        // gives 17 - 10 + 1 = 8, and WM_SYSCOMMAND reads it back from the low four bits.
        if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT)) {
            // The frame's parts in the order of the sizing edges, less one.
            SendMessageA(window, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
            return 0;
        }
        if (wParam == HTSYSMENU) {
            trackSystemMenu(window);
            return 0;
        }
        if (wParam == HTMENU) {
            trackMenuBar(
                window, menuBarItemAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), false);
            return 0;
        }
        return onNonClientButtonDown(window, wParam, lParam);
    case WM_NCMOUSEMOVE:
        // Leaving the menu bar clears the highlight only if this window has a hot item, so another
        // window's highlight stays.
        if (wParam == HTMENU)
            setHotMenuBarItem(
                window, menuBarItemAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        else if (hotMenuBarItem(window) >= 0)
            clearHotMenuBarItem();
        return 0;
    case WM_SYSKEYDOWN:
        // Set by the first press of Alt and cleared by auto-repeat or any other key that arrives
        // here, so Alt+X does not open the menu bar when Alt is let go.
        ui().altAlone = wParam == static_cast<WPARAM>(VK_MENU) && !(lParam & KF_REPEAT_BIT);
        // The Alt bit is checked as well, since a system key message can come without Alt. The
        // command is posted, so the window closes after this key message is done.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT))
            PostMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYDOWN:
        ui().altAlone = false;
        return 0;
    case WM_SYSKEYUP:
        // Alt pressed and let go alone, or F10, moves into the menu bar.
        if ((wParam == static_cast<WPARAM>(VK_MENU) && ui().altAlone)
            || wParam == static_cast<WPARAM>(VK_F10)) {
            ui().altAlone = false;
            SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        ui().altAlone = false;
        // The character travels in lParam, so the menu code can look for a matching item. Alt let
        // go alone sends 0 there.
        if (wParam != 27)
            SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_NCLBUTTONUP:
        // The caption buttons act on release, and minimize and maximize need their style bit. The
        // commands are posted, so they run after this message is done.
        if (wParam == HTCLOSE)
            PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (wParam == HTMINBUTTON && (w->style & WS_MINIMIZEBOX))
            PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        else if (wParam == HTMAXBUTTON && (w->style & WS_MAXIMIZEBOX))
            PostMessageA(window, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            PostMessageA(window, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The mask removes the detail bits: 0xF012 from a caption drag becomes 0xF010, which is
        // SC_MOVE. A plain comparison would miss it.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(window, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_KEYMENU)
            onMenuKeyCommand(window, static_cast<uint32_t>(lParam));
        else if ((wParam & 0xFFF0) == SC_MINIMIZE)
            ShowWindow(window, SW_MINIMIZE);
        else if ((wParam & 0xFFF0) == SC_MAXIMIZE)
            ShowWindow(window, SW_MAXIMIZE);
        else if ((wParam & 0xFFF0) == SC_RESTORE)
            ShowWindow(window, SW_RESTORE);
        else if ((wParam & 0xFFF0) == SC_MOVE)
            runMoveSizeLoop(window, 0);
        else if ((wParam & 0xFFF0) == SC_SIZE)
            runMoveSizeLoop(window, wParam & 0x0F);
        return 0;
    case WM_MOUSEWHEEL:
        // A child hands the wheel to its parent, so it climbs until a window handles it or a
        // top-level window is reached.
        if ((w->style & WS_CHILD) && w->parent && !isDesktop(w->parent))
            return SendMessageA(w->parent, message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Edit and list boxes take the window colours, the other controls the button face. The
        // text background and the returned brush use the same colour, so text does not stand out
        // in a box of its own.
        const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
        if ((w->style & WS_CHILD) && w->parent && !isDesktop(w->parent))
            return SendMessageA(w->parent, message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        // Capture held by another window is left alone.
        if (ui().capture == window)
            ReleaseCapture();
        return 0;
    default:
        return 0;
    }
}
