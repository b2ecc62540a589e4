/*
 * Lays out and paints a row of text parts, or one simple text in their place, and answers the
 * status bar messages. m_parts and m_simple are kept side by side, so switching m_simpleMode loses
 * neither. partFor finds the storage that a message addresses, while partRect turns the stored
 * right edges into the rectangles shared by painting, hit tests and SB_GETRECT. fitToParent docks
 * the bar on creation, on WM_SIZE and when the minimum height changes. m_parts keeps at least one
 * entry, which the window text cases rely on.
 */
#include "StatusBar.h"

#include "ControlSupport.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

constexpr int kGripSize = 14;
constexpr int kBorderBetween = 2;

// Selects the control's font first, because the metrics describe the font in the DC. The old font
// goes back before the DC is released.
int textHeight(HWND window)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, controlFont(window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

} // namespace

StatusBar::StatusBar(HWND window, const CREATESTRUCTA& create)
    : m_window(window)
{
    if (create.lpszName)
        m_parts[0].text = create.lpszName;
}

// Uses just the low byte, as higher bits can carry drawing flags. An index without a part falls
// back to the simple text instead of failing, so a caller that must refuse it checks beforehand,
// as SB_SETTEXTA does.
StatusBar::Part& StatusBar::partFor(WPARAM which)
{
    const auto index = static_cast<size_t>(which & 0xFF);
    if (index == SB_SIMPLEID || index >= m_parts.size())
        return m_simple;
    return m_parts[index];
}

RECT StatusBar::partRect(int index) const
{
    const RECT client = clientRect(m_window);
    if (m_simpleMode)
        return RECT{client.left, client.top + 2, client.right, client.bottom};
    // A part starts two pixels after the previous one's right edge. With rights 100, 200 and -1 in
    // a client 300 wide, the parts span 0 to 100, 102 to 200 and 202 to 300.
    const int left = index == 0 ? 0 : m_parts[static_cast<size_t>(index - 1)].right + kBorderBetween;
    const int right = m_parts[static_cast<size_t>(index)].right;
    return RECT{left, client.top + 2, right < 0 ? client.right : right, client.bottom};
}

RECT StatusBar::gripRect() const
{
    const RECT client = clientRect(m_window);
    return RECT{client.right - kGripSize, client.bottom - kGripSize, client.right, client.bottom};
}

// Looks at x alone. The gaps between parts belong to none of them and give -1, as does a point to
// the right of the last part.
int StatusBar::partAt(POINT point) const
{
    if (m_simpleMode)
        return SB_SIMPLEID;
    for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
        const RECT r = partRect(i);
        if (point.x >= r.left && point.x < r.right)
            return i;
    }
    return -1;
}

void StatusBar::fitToParent()
{
    if (hasStyle(m_window, CCS_NOPARENTALIGN) || hasStyle(m_window, CCS_NORESIZE))
        return;
    HWND parent = GetParent(m_window);
    if (!parent)
        return;
    const RECT area = clientRect(parent);
    // A text height of 13 gives 20, unless m_minHeight is larger.
    const int height = std::max(m_minHeight, textHeight(m_window) + 7);
    // CCS_BOTTOM is 3 and contains the CCS_TOP bit, 1, so it serves as the mask. With neither
    // style set the bar goes to the bottom.
    const bool top = (styleOf(m_window) & CCS_BOTTOM) == CCS_TOP;
    const RECT wanted{0, top ? 0 : area.bottom - height, area.right, top ? height : area.bottom};
    RECT now{};
    GetWindowRect(m_window, &now);
    // GetWindowRect gives screen coordinates; both corners are mapped into the parent's client
    // area so that they can be compared with wanted.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    // Moving sends this bar a WM_SIZE of its own: only a real change moves it.
    if (EqualRect(&now, &wanted))
        return;
    SetWindowPos(m_window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
        wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StatusBar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        fitToParent();
        return 0;
    case WM_SIZE:
        // The parent passes its own WM_SIZE on: the bar follows the parent's bottom edge.
        if (wParam != SIZE_MINIMIZED)
            fitToParent();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        const auto* rights = reinterpret_cast<const int*>(lParam);
        if (count <= 0 || count > 256 || !rights)
            return FALSE;
        // Parts that remain keep their text, flags and tip; those cut off lose them. The check
        // above holds the count between 1 and 256, so the vector does not become empty.
        m_parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            m_parts[static_cast<size_t>(i)].right = rights[i];
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* rights = reinterpret_cast<int*>(lParam);
        // Copies at most wParam edges but returns the full count, so a caller can pass null first
        // to learn how much room it needs.
        if (rights)
            for (size_t i = 0; i < std::min(m_parts.size(), static_cast<size_t>(wParam)); ++i)
                rights[i] = m_parts[i].right;
        return static_cast<LRESULT>(m_parts.size());
    }
    case SB_SETTEXTA: {
        // wParam packs index and flags: 0x0202 is part 2 with 0x0200, SBT_POPOUT. A bad index is
        // refused here because partFor would put the text into m_simple.
        if ((wParam & 0xFF) != SB_SIMPLEID && (wParam & 0xFF) >= m_parts.size())
            return FALSE;
        Part& part = partFor(wParam);
        part.flags = static_cast<WORD>(wParam & 0xFF00);
        if (wParam & SBT_OWNERDRAW) {
            // For an owner-drawn part lParam is the parent's own value, not a string, so it is
            // stored unread and handed back in paintPart.
            part.ownerData = lParam;
            part.text.clear();
        } else {
            part.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        }
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case WM_SETTEXT:
        // Goes to part 0 and clears its flags, in simple mode too, which matches WM_GETTEXT
        // reading m_parts[0].
        return SendMessageA(m_window, SB_SETTEXTA, 0, lParam);
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        const bool whole = message == WM_GETTEXT || message == WM_GETTEXTLENGTH;
        const Part& part = whole ? m_parts[0] : partFor(wParam);
        // This message carries no buffer size, so the sender must provide room for the text and
        // its terminator; SB_GETTEXTLENGTHA gives the length beforehand.
        if (message == SB_GETTEXTA && lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), part.text.c_str(), part.text.size() + 1);
        if (message == WM_GETTEXT) {
            if (!lParam || wParam == 0)
                return 0;
            // wParam counts the terminator: "Ready" with wParam 4 copies "Rea" and returns 3. A
            // wParam of 0 has already returned, as the subtraction would wrap.
            const size_t n = std::min(part.text.size(), wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), part.text.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        if (whole)
            return static_cast<LRESULT>(part.text.size());
        // The part messages return the length in the low word and the drawing flags in the high
        // word.
        return MAKELONG(static_cast<WORD>(part.text.size()), part.flags);
    }
    case SB_SETTIPTEXTA:
        partFor(wParam).tip = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return 0;
    case SB_GETTIPTEXTA: {
        // wParam is split differently here: the part in the low word, the buffer size in the high
        // word.
        const Part& part = partFor(LOWORD(wParam));
        const size_t room = HIWORD(wParam);
        if (lParam && room > 0) {
            const size_t n = std::min(part.tip.size(), room - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), part.tip.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
        }
        return 0;
    }
    case SB_SIMPLE:
        if (m_simpleMode != (wParam != 0)) {
            // Set before the notification, so a parent that sends SB_ISSIMPLE while handling it
            // gets the new mode.
            m_simpleMode = wParam != 0;
            InvalidateRect(m_window, nullptr, TRUE);
            NMHDR header;
            notifyParent(m_window, header, SBN_SIMPLEMODECHANGE);
        }
        return 0;
    case SB_ISSIMPLE:
        return m_simpleMode ? TRUE : FALSE;
    case SB_GETRECT: {
        const int index = static_cast<int>(wParam);
        if (!lParam || (!m_simpleMode && (index < 0 || index >= static_cast<int>(m_parts.size()))))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = partRect(m_simpleMode ? 0 : index);
        return TRUE;
    }
    case SB_GETBORDERS: {
        auto* borders = reinterpret_cast<int*>(lParam);
        if (!borders)
            return FALSE;
        // These values must agree with partRect: no side margin, two pixels above the parts, and
        // the gap between them.
        borders[0] = 0;
        borders[1] = 2;
        borders[2] = kBorderBetween;
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        m_minHeight = static_cast<int>(wParam);
        fitToParent();
        return 0;
    case SB_SETICON:
    case SB_SETBKCOLOR:
        return 0;
    case WM_NCHITTEST: {
        if (hasStyle(m_window, SBARS_SIZEGRIP)) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The message gives screen coordinates, gripRect client ones. A hit reports the corner
            // as a sizing border, so presses there arrive as non-client messages and not in the
            // button cases below.
            ScreenToClient(m_window, &at);
            const RECT grip = gripRect();
            if (PtInRect(&grip, at))
                return HTBOTTOMRIGHT;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        NMMOUSE mouse;
        mouse.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Going through intptr_t extends the sign, so -1 for no part keeps that value as a
        // DWORD_PTR. In simple mode this is SB_SIMPLEID.
        mouse.dwItemSpec = static_cast<DWORD_PTR>(static_cast<intptr_t>(partAt(mouse.pt)));
        const UINT code = message == WM_LBUTTONDOWN ? NM_CLICK
            : message == WM_LBUTTONDBLCLK           ? NM_DBLCLK
            : message == WM_RBUTTONDOWN             ? NM_RCLICK
                                                    : NM_RDBLCLK;
        notifyParent(m_window, mouse.hdr, code);
        return 0;
    }
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void StatusBar::paintPart(HDC dc, const Part& part, RECT r, int index)
{
    if (!(part.flags & SBT_NOBORDERS)) {
        RECT edge = r;
        DrawEdge(dc, &edge, (part.flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // The parent learns from itemID which part to draw, with SB_SIMPLEID for the simple text. The
    // border is already drawn by now, and the text code below is skipped.
    if (part.flags & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_window));
        item.itemID = static_cast<UINT>(index);
        item.hwndItem = m_window;
        item.hDC = dc;
        item.rcItem = r;
        item.itemData = static_cast<ULONG_PTR>(part.ownerData);
        if (HWND parent = GetParent(m_window))
            SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    // Tabs split the text into left, centred and right-aligned pieces.
    InflateRect(&r, -3, -1);
    const std::string& text = part.text;
    const size_t first = text.find('\t');
    // With "Left\tMid\tRight", first is 4 and second 8, so the middle piece takes 8 - 4 - 1 = 3
    // characters from position 5. Without a second tab the length becomes huge and substr stops at
    // the end of the text. Further tabs stay in the right-hand piece.
    const size_t second = first == std::string::npos ? std::string::npos : text.find('\t', first + 1);
    const std::string pieces[3] = {text.substr(0, first),
        first == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1),
        second == std::string::npos ? std::string() : text.substr(second + 1)};
    const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    for (int i = 0; i < 3; ++i)
        if (!pieces[i].empty())
            DrawTextA(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), &r,
                aligns[i] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void StatusBar::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (m_simpleMode) {
        paintPart(dc, m_simple, partRect(0), SB_SIMPLEID);
    } else {
        for (int i = 0; i < static_cast<int>(m_parts.size()); ++i)
            paintPart(dc, m_parts[static_cast<size_t>(i)], partRect(i), i);
    }
    if (hasStyle(m_window, SBARS_SIZEGRIP)) {
        // Three diagonal ridges of highlight and shadow in the corner.
        const RECT grip = gripRect();
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        HPEN dark = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNSHADOW));
        // The steps are 3, 7 and 11. The light line lies two pixels further from the corner, so
        // the outermost one is at 13 and stays within kGripSize.
        for (int step = 3; step < kGripSize; step += 4) {
            SelectObject(dc, dark);
            MoveToEx(dc, grip.right - 1, grip.bottom - step, nullptr);
            LineTo(dc, grip.right - step, grip.bottom - 1);
            SelectObject(dc, light);
            MoveToEx(dc, grip.right - 1, grip.bottom - step - 2, nullptr);
            LineTo(dc, grip.right - step - 2, grip.bottom - 1);
        }
        // A pen must not be deleted while it is selected in a DC, so the stock pen takes its place
        // first.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(light);
        DeleteObject(dark);
    }
}

} // namespace platform::controls
