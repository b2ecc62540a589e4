/*
 * Runs and paints push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
 * Input enters through handle(): a mouse press takes the capture, moves while tracking raise or
 * lower the button, and a release inside it leads to click(), which updates the check and reports
 * BN_CLICKED. The space key reaches click() by its own shorter path. Pushed, checked and focused
 * state is kept in members that paint() reads, while the kind of button is read from the window
 * style each time.
 */
#include "Button.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"

namespace platform::controls {

Button::Button(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

// Nothing is cached, so a style change takes effect at the next call. The kinds are numbers and
// not separate bits: BS_AUTORADIOBUTTON is 9, which contains the bit of BS_DEFPUSHBUTTON (1), so
// compare the masked value and never test it with &.
DWORD Button::type() const
{
    return styleOf(m_window) & BS_TYPEMASK;
}

bool Button::isCheckType() const
{
    switch (type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    default:
        return false;
    }
}

// BS_PUSHLIKE counts only on kinds that hold a check; on others it is ignored.
bool Button::isPushLike() const
{
    return isCheckType() && hasStyle(m_window, BS_PUSHLIKE);
}

// Tells the dialog manager how to treat the button, for example which one is the current default.
// A group box answers as static, so it isn't taken for something to press.
LRESULT Button::dialogCode() const
{
    switch (type()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void Button::redraw()
{
    InvalidateRect(m_window, nullptr, TRUE);
}

// Returning early when nothing changes keeps a stream of mouse moves from repainting and notifying
// each time. The member is set before the notification, so a handler that asks for BM_GETSTATE
// sees the new state.
void Button::setPushed(bool pushed)
{
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    redraw();
    if (hasStyle(m_window, BS_NOTIFY))
        notifyCommand(m_window, pushed ? BN_HILITE : BN_UNHILITE);
}

void Button::press()
{
    if (type() == BS_GROUPBOX)
        return;
    setPushed(true);
    m_tracking = true;
    SetCapture(m_window);
    // A hidden button can still be clicked by message, but it must not pull the focus to itself.
    if (IsWindowVisible(m_window) && GetFocus() != m_window)
        SetFocus(m_window);
}

void Button::release(bool doClick)
{
    // Saved first, because the steps below clear m_pushed and the click depends on it.
    const bool wasPushed = m_pushed;
    // Cleared before the capture goes, so the WM_CAPTURECHANGED that ReleaseCapture causes is not
    // handled as a lost press.
    m_tracking = false;
    if (GetCapture() == m_window)
        ReleaseCapture();
    setPushed(false);
    // The click comes last: its handler may open a modal dialog, and by then the mouse is free and
    // the button is up.
    if (doClick && wasPushed)
        click();
}

void Button::checkRadioGroup()
{
    // The group runs from the nearest WS_GROUP sibling at or before this one to the next.
    HWND first = m_window;
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A; the loop
    // below then unchecks A and B and stops at D. With no WS_GROUP found, the group starts at the
    // first sibling.
    while (!(styleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself, so without the exception the loop
        // would end at once.
        if (h != first && (styleOf(h) & WS_GROUP))
            break;
        // Plain BS_RADIOBUTTON siblings are left alone; their check is the program's to set.
        if (h != m_window && (styleOf(h) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // Checked after the others are cleared, so two automatic buttons of the group are not checked
    // at the same moment.
    SendMessageA(m_window, BM_SETCHECK, BST_CHECKED, 0);
}

// The automatic kinds change their check before BN_CLICKED goes out, so a handler reads the new
// value. The other kinds only notify.
void Button::click()
{
    switch (type()) {
    case BS_AUTOCHECKBOX:
        SendMessageA(m_window, BM_SETCHECK, m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Goes unchecked (0), checked (1), indeterminate (2), then back to 0.
        SendMessageA(m_window, BM_SETCHECK, (m_check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        checkRadioGroup();
        break;
    default:
        break;
    }
    notifyCommand(m_window, BN_CLICKED);
}

LRESULT Button::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return dialogCode();
    case BM_GETCHECK:
        return isCheckType() ? static_cast<LRESULT>(m_check) : BST_UNCHECKED;
    case BM_SETCHECK: {
        if (!isCheckType())
            return 0;
        WPARAM check = wParam;
        // Two-state kinds can't show the third state, so asking for it checks them.
        if (check == BST_INDETERMINATE && type() != BS_3STATE && type() != BS_AUTO3STATE)
            check = BST_CHECKED;
        // Only the repaint depends on a change; the tab stop below is updated even when the check
        // stays the same.
        if (check != m_check) {
            m_check = check;
            redraw();
        }
        // A checked radio button is a tab stop; its unchecked siblings are not.
        if (type() == BS_AUTORADIOBUTTON) {
            const LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
            SetWindowLongPtrA(m_window, GWL_STYLE,
                check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check takes the low two bits and the flags lie above them: checked with focus is 1 |
        // 8 = 9.
        return static_cast<LRESULT>(m_check) | (m_pushed ? BST_PUSHED : 0) | (m_focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes only the look: no capture is taken and no click follows.
        setPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Only the kind is replaced. Bits such as WS_GROUP or BS_NOTIFY survive, and any passed in
        // wParam outside the mask are dropped.
        const LONG_PTR style = (GetWindowLongPtrA(m_window, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK))
            | static_cast<LONG_PTR>(wParam & BS_TYPEMASK);
        SetWindowLongPtrA(m_window, GWL_STYLE, style);
        if (LOWORD(static_cast<DWORD_PTR>(lParam)))
            redraw();
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(m_window))
            return 0;
        // Replays a real press and release at client point 0,0, so capture, focus and
        // notifications all happen as with the mouse.
        SendMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(m_window, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_SETIMAGE: {
        // The earlier handle goes back to the sender, who may need to free it.
        HANDLE old = m_image;
        m_image = reinterpret_cast<HANDLE>(lParam);
        m_imageType = static_cast<UINT>(wParam);
        redraw();
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return static_cast<UINT>(wParam) == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!IsWindowEnabled(m_window))
            return 0;
        // The press still follows, so two quick clicks on an automatic check box toggle it twice.
        if (message == WM_LBUTTONDBLCLK
            && (type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON || type() == BS_OWNERDRAW
                || hasStyle(m_window, BS_NOTIFY)))
            notifyCommand(m_window, BN_DOUBLECLICKED);
        press();
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button raises it and dragging back lowers it again. The coordinates are
        // signed, since captured moves to the left or above are negative.
        if (m_tracking) {
            const RECT client = clientRect(m_window);
            setPushed(PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_tracking) {
            const RECT client = clientRect(m_window);
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A hidden or empty button still clicks when told to by messages.
            release(PtInRect(&client, at) || IsRectEmpty(&client));
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is dropped without a click. A change that
        // names this same window is ignored.
        if (m_tracking && reinterpret_cast<HWND>(lParam) != m_window) {
            m_tracking = false;
            setPushed(false);
        }
        return 0;
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN; m_spaceDown lets only the first one through.
        if (wParam == VK_SPACE && IsWindowEnabled(m_window) && !m_spaceDown) {
            m_spaceDown = true;
            setPushed(true);
        }
        return 0;
    case WM_KEYUP:
        // Needs a press that began here: a space pressed in another control and let go in this one
        // does nothing.
        if (wParam == VK_SPACE && m_spaceDown) {
            m_spaceDown = false;
            const bool wasPushed = m_pushed;
            setPushed(false);
            if (wasPushed)
                click();
        }
        return 0;
    case WM_SETFOCUS:
        m_focused = true;
        redraw();
        if (hasStyle(m_window, BS_NOTIFY))
            notifyCommand(m_window, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        // Without this, a space still held when the focus returns would click on its release.
        m_spaceDown = false;
        if (m_tracking)
            release(false);
        else
            setPushed(false);
        redraw();
        if (hasStyle(m_window, BS_NOTIFY))
            notifyCommand(m_window, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        redraw();
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
        redraw();
        return r;
    }
    case WM_NCHITTEST:
        // The mouse passes through a group box to the controls it surrounds.
        return type() == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Button::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    gdiscope::Selection font(dc, controlFont(m_window));
    switch (type()) {
    case BS_OWNERDRAW:
        paintOwnerDrawn(dc, client);
        return;
    case BS_GROUPBOX:
        paintGroup(dc, client);
        return;
    default:
        break;
    }
    // A push-like button stays down while it is checked or indeterminate, even when nobody is
    // pressing it.
    if (!isCheckType() || isPushLike())
        paintPush(dc, client, m_pushed || (isPushLike() && m_check != BST_UNCHECKED));
    else
        paintCheck(dc, client);
}

void Button::paintLabel(HDC dc, RECT area, UINT format, bool enabled)
{
    const DWORD style = styleOf(m_window);
    // A stored image shows only if the style asks for one; otherwise the text is drawn.
    if (m_image && (style & (BS_ICON | BS_BITMAP))) {
        drawImageCentred(dc, area, m_image, m_imageType, enabled);
        return;
    }
    const std::string text = windowText(m_window);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void Button::paintPush(HDC dc, const RECT& client, bool down)
{
    // A null answer falls back to the button face colour.
    HBRUSH background = askColors(m_window, dc, WM_CTLCOLORBTN);
    RECT r = client;
    FillRect(dc, &r, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    const bool isDefault = type() == BS_DEFPUSHBUTTON;
    if (isDefault) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The black frame takes one pixel and everything else moves inward. For a default button
        // of 75 by 23, r becomes 1,1,74,22, the label 3,3,72,20 (one pixel right and down when
        // pressed), and the focus rectangle 4,4,71,19.
        InflateRect(&r, -1, -1);
    }
    if (down) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        drawRaisedEdge(dc, r);
    }
    RECT label = r;
    InflateRect(&label, -2, -2);
    if (down)
        OffsetRect(&label, 1, 1);
    paintLabel(dc, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(m_window) != FALSE);
    if (m_focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void Button::paintCheck(HDC dc, const RECT& client)
{
    HBRUSH background = askColors(m_window, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    const bool leftText = hasStyle(m_window, BS_LEFTTEXT);
    const int top = (client.bottom - client.top - kCheckBoxSize) / 2;
    RECT box{leftText ? client.right - kCheckBoxSize : client.left, top,
        (leftText ? client.right - kCheckBoxSize : client.left) + kCheckBoxSize, top + kCheckBoxSize};
    const bool radio = type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON;
    // Grey shows a press in progress as well as a disabled button.
    const bool grey = m_pushed || !enabled;
    if (radio)
        drawRadioMark(dc, box, m_check == BST_CHECKED, grey);
    else
        drawCheckBox(dc, box, static_cast<int>(m_check), grey);
    RECT label = client;
    if (leftText)
        label.right = box.left - 4;
    else
        label.left = box.right + 4;
    paintLabel(dc, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (m_focused) {
        const std::string text = windowText(m_window);
        RECT focus = label;
        // Only measures the text; the height is then centred again with a pixel to spare on each
        // side. Text 13 high in a client 23 high gives top 4 and bottom 19.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &focus,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        const int height = focus.bottom - focus.top;
        focus.top = (client.bottom - height) / 2 - 1;
        focus.bottom = focus.top + height + 2;
        focus.left -= 1;
        focus.right += 1;
        DrawFocusRect(dc, &focus);
    }
}

void Button::paintGroup(HDC dc, const RECT& client)
{
    HBRUSH background = askColors(m_window, dc, WM_CTLCOLORSTATIC);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT frame = client;
    // Puts the top line halfway down the caption: a text height of 16 starts the frame at 8.
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::string text = windowText(m_window);
    if (text.empty())
        return;
    RECT label{client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    label.left -= 2;
    label.right += 2;
    // Wipes the frame line behind the caption, so it must come after DrawEdge and before the text.
    FillRect(dc, &label, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    label.left += 2;
    paintLabel(dc, label, DT_LEFT | DT_SINGLELINE, IsWindowEnabled(m_window) != FALSE);
}

void Button::paintOwnerDrawn(HDC dc, const RECT& client)
{
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_window));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (m_pushed ? ODS_SELECTED : 0) | (m_focused ? ODS_FOCUS : 0)
        | (IsWindowEnabled(m_window) ? 0 : ODS_DISABLED);
    item.hwndItem = m_window;
    item.hDC = dc;
    item.rcItem = client;
    // SendMessageA returns only when the parent has finished drawing, so the local struct and the
    // device context last long enough. The parent must not keep the pointer. Without a parent
    // nothing is drawn.
    if (HWND parent = GetParent(m_window))
        SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

} // namespace platform::controls
