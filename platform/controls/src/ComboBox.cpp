/*
 * Runs a combo box as a field window with a separate popup list and, unless it is a plain
 * drop-down list, an edit child. The list holds the items and the current selection, so most
 * requests are passed to it or answered by asking it, and WM_CREATE has to build it before they
 * can work. While the list is open the field window holds the mouse capture and translates mouse
 * positions into list items. Opening remembers the selection, and closing either keeps the new one
 * or puts the old one back, with the owner notified along the way.
 */
#include "ComboBox.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

bool keyHeld(int key)
{
    // GetKeyState sets the top bit of its signed result while the key is down, which makes it
    // negative.
    return GetKeyState(key) < 0;
}

// What a CB_ message is called when it goes to the list.
UINT listMessageFor(UINT message)
{
    // Messages named here go to the list with their parameters unchanged, and 0 means that handle
    // deals with the message itself. Those that must also refresh the field, such as CB_SETCURSEL,
    // are therefore left out.
    switch (message) {
    case CB_ADDSTRING:
        return LB_ADDSTRING;
    case CB_INSERTSTRING:
        return LB_INSERTSTRING;
    case CB_DELETESTRING:
        return LB_DELETESTRING;
    case CB_GETCOUNT:
        return LB_GETCOUNT;
    case CB_GETLBTEXT:
        return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
        return LB_GETTEXTLEN;
    case CB_GETITEMDATA:
        return LB_GETITEMDATA;
    case CB_SETITEMDATA:
        return LB_SETITEMDATA;
    case CB_FINDSTRING:
        return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
        return LB_FINDSTRINGEXACT;
    case CB_GETCURSEL:
        return LB_GETCURSEL;
    case CB_GETTOPINDEX:
        return LB_GETTOPINDEX;
    case CB_SETTOPINDEX:
        return LB_SETTOPINDEX;
    case CB_GETITEMHEIGHT:
        return LB_GETITEMHEIGHT;
    default:
        return 0;
    }
}

} // namespace

ComboBox::ComboBox(HWND window, const CREATESTRUCTA& create)
    : m_window(window)
{ }

// Reads the style rather than m_edit, so create can ask before the edit window exists.
bool ComboBox::hasEdit() const
{
    return (styleOf(m_window) & CBS_TYPEMASK) != CBS_DROPDOWNLIST;
}

// One list item plus three pixels above and below: items of 13 give a field of 19. The list must
// exist and have its font first, or the height would not fit the text.
int ComboBox::fieldHeight() const
{
    return static_cast<int>(SendMessageA(m_list, LB_GETITEMHEIGHT, 0, 0)) + 6;
}

RECT ComboBox::buttonRect() const
{
    RECT r = clientRect(m_window);
    InflateRect(&r, -2, -2);
    // The button is as wide as a scroll bar, but in a very narrow control it stops at the left
    // border instead of running past it.
    r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

// Returns -1 for a point that is on no item. The capture delivers positions relative to the combo
// box, so they are mapped to the list first.
int ComboBox::listItemAt(POINT inCombo) const
{
    POINT inList = inCombo;
    MapWindowPoints(m_window, m_list, &inList, 1);
    const RECT list = clientRect(m_list);
    // LB_ITEMFROMPOINT answers with the nearest item even for a point outside, so such points are
    // turned away here.
    if (!PtInRect(&list, inList))
        return -1;
    const LRESULT found = SendMessageA(
        m_list, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(inList.x), static_cast<WORD>(inList.y)));
    return HIWORD(static_cast<DWORD_PTR>(found)) ? -1 : LOWORD(static_cast<DWORD_PTR>(found));
}

int ComboBox::selection() const
{
    return static_cast<int>(SendMessageA(m_list, LB_GETCURSEL, 0, 0));
}

// Gives an empty string when the index has no item, which includes the -1 of an empty selection.
std::string ComboBox::itemText(int index) const
{
    const LRESULT length = SendMessageA(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    // LB_GETTEXT also writes a terminating null that the length leaves out, so the buffer has one
    // byte more and is trimmed afterwards.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(m_list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void ComboBox::create(const CREATESTRUCTA& create)
{
    const DWORD style = static_cast<DWORD>(create.style);
    // The height asked for at creation describes the opened control, so it is kept as the limit
    // for the list before the window shrinks to its field.
    m_droppedHeight = std::max(create.cy, 40);
    const DWORD listStyle
        = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | (style & CBS_SORT ? LBS_SORT : 0);
    // The list is a popup, so it can reach beyond the combo box and its parent. It starts hidden,
    // as WS_VISIBLE is not among its styles.
    m_list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_LISTBOXA, "", listStyle, 0, 0, create.cx,
        m_droppedHeight, m_window, nullptr, nullptr, m_window);
    // This has to come before fieldHeight, which measures by the list's item height.
    SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(m_window)), FALSE);
    // Scroll bars asked of the combo box belong to its list; the field itself has none.
    if (style & (WS_VSCROLL | WS_HSCROLL))
        ShowScrollBar(m_window, SB_BOTH, FALSE);
    // The combo box itself is only as high as its field; the rest is for the list.
    SetWindowPos(
        m_window, nullptr, 0, 0, create.cx, fieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (hasEdit()) {
        // Measured after the resize above, because the button follows the client area. The edit
        // starts at 3 and is button.left - 4 wide, so it ends one pixel before the button.
        const RECT button = buttonRect();
        const DWORD editStyle = WS_CHILD | WS_VISIBLE | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0);
        m_edit = CreateWindowExA(0, WC_EDITA, create.lpszName ? create.lpszName : "", editStyle, 3, 3,
            std::max(0, static_cast<int>(button.left) - 4), fieldHeight() - 6, m_window,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
    }
}

// Replaces the edit's text and selects all of it. The flag makes onEditNotification ignore what
// the edit reports meanwhile, so the owner hears of edits by the user and not of this one. Without
// an edit there is nothing to set, since paint takes the text from the list.
void ComboBox::setFieldText(const std::string& text)
{
    if (!m_edit)
        return;
    m_settingText = true;
    SetWindowTextA(m_edit, text.c_str());
    SendMessageA(m_edit, EM_SETSEL, 0, -1);
    m_settingText = false;
}

void ComboBox::showSelectionInField()
{
    const int selected = selection();
    setFieldText(selected >= 0 ? itemText(selected) : std::string());
    InvalidateRect(m_window, nullptr, TRUE);
}

void ComboBox::dropDown()
{
    if (m_dropped || !IsWindowEnabled(m_window))
        return;
    // Sent before anything is measured, so an owner that fills the list in response gets the right
    // height and remembered selection.
    notifyCommand(m_window, CBN_DROPDOWN);
    m_selectionWhenDropped = selection();
    RECT field{};
    GetWindowRect(m_window, &field);
    const int items = static_cast<int>(SendMessageA(m_list, LB_GETCOUNT, 0, 0));
    const int itemHeight = static_cast<int>(SendMessageA(m_list, LB_GETITEMHEIGHT, 0, 0));
    // High enough for the items and a two-pixel border, with room for at least one item and no
    // more than the creation height. Five items of 13 give 67, an empty list 15.
    const int height = std::clamp(items * itemHeight + 2, itemHeight + 2, m_droppedHeight);
    // The list is shown without being activated, so the keyboard focus stays with the combo box or
    // its edit.
    SetWindowPos(m_list, HWND_TOPMOST, field.left, field.bottom, field.right - field.left, height,
        SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_dropped = true;
    // With the capture, presses outside the list arrive here too and can close it.
    SetCapture(m_window);
    InvalidateRect(m_window, nullptr, TRUE);
}

// Closes the list and keeps the current selection if accept is set; otherwise the one from before
// opening returns. Calling it with the list closed does nothing and notifies nobody.
void ComboBox::closeUp(bool accept)
{
    if (!m_dropped)
        return;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // with the flag still set that would cancel the choice being accepted.
    m_dropped = false;
    if (GetCapture() == m_window)
        ReleaseCapture();
    ShowWindow(m_list, SW_HIDE);
    if (!accept && selection() != m_selectionWhenDropped) {
        SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(m_selectionWhenDropped), 0);
        showSelectionInField();
    }
    notifyCommand(m_window, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notifyCommand(m_window, CBN_CLOSEUP);
    InvalidateRect(m_window, nullptr, TRUE);
}

// The common path for choices made by key or mouse. LB_SETCURSEL does not make the list notify, so
// CBN_SELCHANGE is sent from here. A negative index or the item already selected changes nothing
// and stays silent.
void ComboBox::choose(int index)
{
    if (index < 0 || index == selection())
        return;
    SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    showSelectionInField();
    notifyCommand(m_window, CBN_SELCHANGE);
}

// The list has already moved its selection when this arrives, so the field and the owner just need
// to catch up.
void ComboBox::onListNotification(WORD code)
{
    if (code == LBN_SELCHANGE) {
        showSelectionInField();
        notifyCommand(m_window, CBN_SELCHANGE);
    }
}

void ComboBox::onEditNotification(WORD code)
{
    if (m_settingText)
        return;
    switch (code) {
    case EN_UPDATE:
        notifyCommand(m_window, CBN_EDITUPDATE);
        break;
    case EN_CHANGE:
        notifyCommand(m_window, CBN_EDITCHANGE);
        break;
    case EN_SETFOCUS:
        // m_focused spans the whole control, so a return of the focus to the edit from the combo
        // box itself is not reported as a new arrival.
        if (!m_focused) {
            m_focused = true;
            notifyCommand(m_window, CBN_SETFOCUS);
        }
        break;
    case EN_KILLFOCUS:
        // Focus that went to the combo box window is not lost, as WM_SETFOCUS passes it back to
        // the edit.
        if (m_focused && GetFocus() != m_window) {
            m_focused = false;
            closeUp(false);
            notifyCommand(m_window, CBN_KILLFOCUS);
        }
        break;
    default:
        break;
    }
}

// Returns true when the key was used. F4 and Alt with an arrow toggle the list, and closing it
// that way accepts the selection, as Enter does; Escape puts the old one back.
bool ComboBox::onKey(WPARAM key)
{
    const bool alt = keyHeld(VK_MENU);
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (m_dropped)
            closeUp(true);
        else
            dropDown();
        return true;
    }
    if (m_dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        closeUp(key == VK_RETURN);
        return true;
    }
    const int count = static_cast<int>(SendMessageA(m_list, LB_GETCOUNT, 0, 0));
    const int at = selection();
    switch (key) {
    case VK_UP:
        choose(std::max(0, at - 1));
        return true;
    case VK_DOWN:
        // With nothing selected, at is -1 and the first item is chosen. In an empty list the
        // result is -1, which choose ignores.
        choose(std::min(count - 1, at + 1));
        return true;
    case VK_HOME:
        // With an edit, Home and End are left unused here, since they move the caret in the text.
        if (hasEdit())
            return false;
        choose(0);
        return true;
    case VK_END:
        if (hasEdit())
            return false;
        choose(count - 1);
        return true;
    default:
        return false;
    }
}

LRESULT ComboBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const UINT listMessage = listMessageFor(message))
        return SendMessageA(m_list, listMessage, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        create(*reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return 0;
    case WM_DESTROY:
        // The list is not a child window, so it is destroyed explicitly; the edit is a child and
        // goes with its parent.
        if (m_list)
            DestroyWindow(m_list);
        m_list = nullptr;
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (m_dropped)
            code |= DLGC_WANTMESSAGE; // Enter and Escape close the list rather than the dialog
        return code;
    }
    case CB_RESETCONTENT:
        SendMessageA(m_list, LB_RESETCONTENT, 0, 0);
        showSelectionInField();
        return CB_OKAY;
    case CB_SETCURSEL: {
        // The program made this change itself, so the field is refreshed but no CBN_SELCHANGE is
        // sent.
        const LRESULT r = SendMessageA(m_list, LB_SETCURSEL, wParam, 0);
        showSelectionInField();
        return r;
    }
    case CB_SELECTSTRING: {
        const LRESULT found = SendMessageA(m_list, LB_FINDSTRING, wParam, lParam);
        if (found != CB_ERR) {
            SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            showSelectionInField();
        }
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            dropDown();
        else
            closeUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        RECT r{};
        GetWindowRect(m_window, &r);
        r.bottom = r.top + m_droppedHeight;
        *reinterpret_cast<RECT*>(lParam) = r;
        return CB_OKAY;
    }
    case CB_LIMITTEXT:
        return m_edit ? SendMessageA(m_edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL:
        return m_edit ? SendMessageA(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // Start and end are packed as 16-bit halves. Widening them as signed values turns 0xFFFF
        // into -1, so a start of 0 and an end of -1 still select the whole text.
        return m_edit
            ? SendMessageA(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))))
            : CB_ERR;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
        return 0;
    case WM_SETTEXT:
        if (m_edit) {
            setFieldText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        } else {
            // Without an edit, setting the text means selecting the item that matches it exactly.
            // The search from -1 covers the list from its start, and when nothing matches the
            // selection stays as it was.
            const LRESULT found = SendMessageA(m_list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (found == CB_ERR)
                return CB_ERR;
            SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            InvalidateRect(m_window, nullptr, TRUE);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (m_edit)
            return SendMessageA(m_edit, message, wParam, lParam);
        const std::string text = selection() >= 0 ? itemText(selection()) : std::string();
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        // A size of 0 must be caught before 1 is subtracted, as the unsigned value would wrap.
        // With room for 4, "Hello" is cut to three characters and a null, and 3 is returned.
        if (!lParam || wParam == 0)
            return 0;
        const size_t n = std::min(text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        SendMessageA(m_list, WM_SETFONT, wParam, FALSE);
        if (m_edit)
            SendMessageA(m_edit, WM_SETFONT, wParam, lParam);
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == m_list)
            onListNotification(HIWORD(wParam));
        else if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit)
            onEditNotification(HIWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(m_window))
            return 0;
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_dropped) {
            // A press outside the list gives it up; a press inside picks when released.
            if (listItemAt(at) < 0)
                closeUp(false);
            return 0;
        }
        // Focus moves before the list opens, so the owner hears of the focus first.
        SetFocus(m_edit ? m_edit : m_window);
        const RECT button = buttonRect();
        // Without an edit the whole field acts as the button.
        if (!m_edit || PtInRect(&button, at))
            dropDown();
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging moves just the highlight in the list; the field and the owner learn of the item
        // on release.
        if (m_dropped && (wParam & MK_LBUTTON)) {
            const int item = listItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (item >= 0)
                SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dropped) {
            const int item = listItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (item >= 0) {
                // Dragging may already have selected this item, and choose would then see no
                // change. If the list opened on item 2 and was dragged to 5, going back to 2 first
                // lets choose(5) update the field and notify. A release outside the items, such as
                // the end of the click that opened the list, leaves it open.
                SendMessageA(m_list, LB_SETCURSEL, static_cast<WPARAM>(m_selectionWhenDropped), 0);
                choose(item);
                closeUp(true);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the list could no longer follow it and is closed
        // as cancelled.
        if (m_dropped && reinterpret_cast<HWND>(lParam) != m_window)
            closeUp(false);
        return 0;
    case WM_KEYDOWN:
        onKey(wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // The other Alt keys go to the default handling. F4 in particular must not reach onKey
        // here, since it would toggle the list where Alt+F4 closes a window.
        if ((wParam == VK_DOWN || wParam == VK_UP) && onKey(wParam))
            return 0;
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_CHAR:
        if (!m_edit && wParam >= 0x20) {
            const char typed[2] = {static_cast<char>(wParam < 0x80 ? wParam : '?'), '\0'};
            // The search begins after the selected item and wraps round, so typing one letter
            // repeatedly steps through the items that start with it.
            const LRESULT found = SendMessageA(
                m_list, LB_FINDSTRING, static_cast<WPARAM>(selection()), reinterpret_cast<LPARAM>(typed));
            if (found != CB_ERR)
                choose(static_cast<int>(found));
        }
        return 0;
    case WM_SETFOCUS:
        // The edit takes over the focus, and its EN_SETFOCUS leads to the notification.
        if (m_edit) {
            SetFocus(m_edit);
            return 0;
        }
        m_focused = true;
        InvalidateRect(m_window, nullptr, TRUE);
        notifyCommand(m_window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // With an edit, the loss that counts is the edit's own, handled in onEditNotification.
        if (m_edit)
            return 0;
        m_focused = false;
        closeUp(false);
        InvalidateRect(m_window, nullptr, TRUE);
        notifyCommand(m_window, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (m_edit)
            EnableWindow(m_edit, static_cast<BOOL>(wParam));
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void ComboBox::paint(HDC dc)
{
    RECT client = clientRect(m_window);
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    HBRUSH background = askColors(m_window, dc, m_edit || !enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, enabled ? background : GetSysColorBrush(COLOR_BTNFACE));
    // Without BF_ADJUST DrawEdge leaves the rectangle as it is, so the field below is still
    // measured from the full client area.
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    const RECT button = buttonRect();
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    if (m_dropped) {
        FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        drawRaisedEdge(dc, button);
    }
    drawArrow(dc, button, true, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The edit window paints its own text.
    if (m_edit)
        return;
    RECT field{client.left + 3, client.top + 3, button.left - 1, client.bottom - 3};
    // While the list is open it shows the selection itself, so the field is highlighted just when
    // closed.
    const bool highlighted = m_focused && !m_dropped;
    if (highlighted)
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc,
        GetSysColor(!enabled  ? COLOR_GRAYTEXT
                : highlighted ? COLOR_HIGHLIGHTTEXT
                              : COLOR_WINDOWTEXT));
    const int selected = selection();
    if (selected >= 0) {
        const std::string text = itemText(selected);
        RECT label = field;
        label.left += 2;
        // DT_NOPREFIX keeps an ampersand in an item as a plain character instead of an underline
        // mark.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (highlighted)
        DrawFocusRect(dc, &field);
}

} // namespace platform::controls
