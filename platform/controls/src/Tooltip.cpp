/*
 * Keeps a list of tools and shows one tip window for the tool under the mouse. Relayed mouse
 * messages choose m_current and start the show timer; when it fires, show() fetches the text,
 * sizes and places the window and starts the hide timer, and pop() stops both timers and hides it.
 * m_current is an index into m_tools, so whatever removes tools must keep it in step. paint()
 * draws m_shownText as show() last stored it and does not ask for the text again.
 */
#include "Tooltip.h"

#include "ControlSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::controls {

namespace {

constexpr int kMargin = 3;

// Window and id together identify a tool; callers may leave the other fields of a key unset.
bool sameTool(const TOOLINFOA& a, const TOOLINFOA& b)
{
    return a.hwnd == b.hwnd && a.uId == b.uId;
}

} // namespace

Tooltip::Tooltip(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

int Tooltip::find(const TOOLINFOA& key) const
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (sameTool(m_tools[i].info, key))
            return static_cast<int>(i);
    return -1;
}

// The first match in order of addition wins. A TTF_IDISHWND tool carries its window handle in uId
// and matches anywhere in that window; the others need the point inside their rectangle, whose
// right and bottom edges PtInRect leaves out.
int Tooltip::toolAt(HWND window, POINT client) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const TOOLINFOA& info = m_tools[i].info;
        if (info.uFlags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(info.uId) == window)
                return static_cast<int>(i);
        } else if (info.hwnd == window && PtInRect(&info.rect, client)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A null text or a resource id leaves tool.text as it was.
void Tooltip::store(Tool& tool, const TOOLINFOA& info)
{
    tool.info = info;
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACKA;
    // The callback marker is a special pointer value and not a string, so it has to be ruled out
    // before the text is read.
    if (!tool.callback && info.lpszText && !IS_INTRESOURCE(info.lpszText))
        tool.text = info.lpszText;
    tool.info.lpszText = nullptr; // the text lives in the tool, never the caller's buffer
}

std::string Tooltip::textOf(int index)
{
    Tool& tool = m_tools[static_cast<size_t>(index)];
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA ask;
    ask.hdr.hwndFrom = m_window;
    ask.hdr.idFrom = tool.info.uId;
    ask.hdr.code = TTN_NEEDTEXTA;
    ask.lParam = tool.info.lParam;
    ask.uFlags = tool.info.uFlags & TTF_IDISHWND;
    // The owner may either fill szText or point lpszText at a string of its own; starting at
    // szText lets the code below tell the two apart.
    ask.lpszText = ask.szText;
    // The tool's window is asked, as the desktop does.
    SendMessageA(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&ask));
    // An empty result makes show() give up without displaying a tip.
    if (!ask.lpszText || ask.lpszText == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(ask.lpszText))
        return {};
    // The owner may have filled the buffer to its last byte, so the length is bounded and no
    // terminator is assumed.
    if (ask.lpszText == ask.szText)
        return std::string(ask.szText, strnlen(ask.szText, sizeof ask.szText));
    // When the owner points to its own string, TTF_DI_SETITEM makes the tool keep a copy and stop
    // asking.
    if (ask.uFlags & TTF_DI_SETITEM) {
        tool.text = ask.lpszText;
        tool.callback = false;
    }
    return ask.lpszText;
}

void Tooltip::relay(const MSG& message)
{
    if (!IsWindow(message.hwnd))
        return;
    switch (message.message) {
    case WM_MOUSEMOVE: {
        const POINT client{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        // Recorded on every move, even inside the same tool, so the tip appears where the mouse is
        // when the delay ends and not where it entered.
        m_cursor = client;
        ClientToScreen(message.hwnd, &m_cursor);
        const int tool = m_active ? toolAt(message.hwnd, client) : -1;
        // Moving within a tool neither restarts the delay nor hides the tip. It also means a tip
        // that timed out stays away until the mouse has left the tool.
        if (tool == m_current)
            return;
        // Has to come before the new timer is set, since pop() kills the show timer.
        pop();
        m_current = tool;
        if (tool >= 0) {
            const UINT delay = m_initialDelay ? m_initialDelay : GetDoubleClickTime();
            SetTimer(m_window, kShowTimer, delay, nullptr);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
        pop();
        // Forgetting the tool lets the next move over it start a new delay.
        m_current = -1;
        return;
    default:
        return;
    }
}

// Runs when the show timer fires, and again for a visible tip whose text changed, to measure and
// place it anew.
void Tooltip::show()
{
    // Windows timers repeat until killed, so this one is stopped as soon as it has done its work.
    KillTimer(m_window, kShowTimer);
    if (!m_active || m_current < 0 || m_current >= static_cast<int>(m_tools.size()))
        return;
    m_shownText = textOf(m_current);
    if (m_shownText.empty())
        return;
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    // With a maximum width the text wraps and DT_CALCRECT reports the height; otherwise it stays
    // on one line and the rectangle takes that line's width. The font and the wrapping must match
    // those in paint().
    RECT size{0, 0, m_maxWidth > 0 ? m_maxWidth : 1000, 0};
    DrawTextA(dc, m_shownText.c_str(), static_cast<int>(m_shownText.size()), &size,
        DT_CALCRECT | DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    NMHDR shown;
    notifyParent(m_window, shown, TTN_SHOW);
    // A text of 100 by 13 gives a window of 108 by 19. If the client area is as large, the insets
    // in paint() leave 101 by 13, enough for the text.
    const int width = size.right + 2 * kMargin + 2;
    const int height = size.bottom + 2 * kMargin;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // On a screen 1024 wide, a tip of 108 at cursor 1000 moves back to 916. The inner max keeps
    // the upper bound from going below 0, which std::clamp requires; a tip wider than the screen
    // starts at 0.
    const int x = std::clamp<int>(m_cursor.x, 0, std::max(0, screenWidth - width));
    // SWP_NOACTIVATE leaves the keyboard focus with the program's window.
    SetWindowPos(m_window, HWND_TOPMOST, x, m_cursor.y + 20, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_shown = true;
    InvalidateRect(m_window, nullptr, TRUE);
    SetTimer(m_window, kHideTimer, m_popDelay ? m_popDelay : 10 * GetDoubleClickTime(), nullptr);
}

// Both timers go even when nothing is visible, because a tip still waiting to appear must be
// cancelled too. TTN_POP is sent only for a tip that was shown. m_current is left to the caller.
void Tooltip::pop()
{
    KillTimer(m_window, kShowTimer);
    KillTimer(m_window, kHideTimer);
    if (!m_shown)
        return;
    m_shown = false;
    ShowWindow(m_window, SW_HIDE);
    NMHDR popped;
    notifyParent(m_window, popped, TTN_POP);
}

LRESULT Tooltip::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        if (!info)
            return FALSE;
        Tool tool;
        store(tool, *info);
        // Adding a known tool replaces it in place, so indexes, m_current among them, stay valid.
        const int existing = find(*info);
        if (existing >= 0)
            m_tools[static_cast<size_t>(existing)] = tool;
        else
            m_tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const int at = info ? find(*info) : -1;
        if (at >= 0) {
            if (at == m_current) {
                pop();
                m_current = -1;
            } else if (at < m_current) {
                --m_current;
            }
            m_tools.erase(m_tools.begin() + at);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        const int at = info ? find(*info) : -1;
        if (at >= 0)
            m_tools[static_cast<size_t>(at)].info.rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA:
    case TTM_SETTOOLINFOA: {
        const int at = info ? find(*info) : -1;
        if (at < 0)
            return 0;
        Tool& tool = m_tools[static_cast<size_t>(at)];
        // TTM_UPDATETIPTEXT is about the text, so the stored rectangle survives whatever the
        // caller's structure holds; TTM_SETTOOLINFO replaces it.
        const RECT rect = tool.info.rect;
        store(tool, *info);
        if (message == TTM_UPDATETIPTEXTA)
            tool.info.rect = rect;
        if (at == m_current && m_shown)
            show();
        return 0;
    }
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        const int at = info ? find(*info) : -1;
        if (at < 0)
            return FALSE;
        const Tool& tool = m_tools[static_cast<size_t>(at)];
        if (message == TTM_GETTOOLINFOA) {
            // The copy below overwrites the whole structure, whose stored text pointer is null, so
            // the caller's buffer is remembered first.
            LPSTR buffer = info->lpszText;
            *info = tool.info;
            info->lpszText = tool.callback ? LPSTR_TEXTCALLBACKA : buffer;
        }
        if (info->lpszText && info->lpszText != LPSTR_TEXTCALLBACKA) {
            // Only TTM_GETTEXT can state its buffer size; otherwise 80 bytes are assumed, which
            // leaves 79 characters and the terminator.
            const size_t room = message == TTM_GETTEXTA && wParam ? wParam : 80;
            const size_t n = std::min(tool.text.size(), room - 1);
            std::memcpy(info->lpszText, tool.text.data(), n);
            info->lpszText[n] = '\0';
        }
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_ACTIVATE:
        m_active = wParam != 0;
        if (!m_active) {
            pop();
            m_current = -1;
        }
        return 0;
    case TTM_RELAYEVENT:
        if (lParam)
            relay(*reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        pop();
        return 0;
    case TTM_SETMAXTIPWIDTH:
        return std::exchange(m_maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
        return m_maxWidth;
    case TTM_SETDELAYTIME: {
        const UINT delay = static_cast<UINT>(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            m_initialDelay = delay;
        if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
            m_popDelay = delay;
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? (m_popDelay ? m_popDelay : 10 * GetDoubleClickTime())
                                      : (m_initialDelay ? m_initialDelay : GetDoubleClickTime());
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit)
            return FALSE;
        const int at = toolAt(hit->hwnd, hit->pt);
        if (at < 0)
            return FALSE;
        hit->ti = m_tools[static_cast<size_t>(at)].info;
        return TRUE;
    }
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
    case TTM_SETMARGIN:
    case TTM_UPDATE:
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer)
            show();
        else if (wParam == kHideTimer)
            pop();
        return 0;
    case WM_NCHITTEST:
        // Hit tests pass through to the window underneath, so a tip lying under the cursor does
        // not take its mouse messages.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Tooltip::paint(HDC dc)
{
    RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    InflateRect(&client, -kMargin, -kMargin);
    client.left += 1;
    DrawTextA(dc, m_shownText.c_str(), static_cast<int>(m_shownText.size()), &client,
        DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
}

} // namespace platform::controls
