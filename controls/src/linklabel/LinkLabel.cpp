/*
 * Turns a static control into a clickable link that can size itself to its text, change font and
 * color under the mouse, and open an address. PreSubclassWindow prepares address, fonts, size,
 * cursor and tooltip, in that order. Hover begins in OnMouseMove and ends in OnTimer, which polls
 * the mouse position; both share m_bHover, which CtlColor reads to pick the text color. A click
 * opens the address, records whether that worked and then notifies the parent.
 */
#include "controls/LinkLabel.h"

#include "platform/shell.h"
#include "platform/windir.h"

#include <string>

// Windows gives the same number for this string to each caller, so a parent can register the
// string itself to recognize the message.
const UINT WM_LINKLABEL_CLICKED = ::RegisterWindowMessageA("WM_LINKLABEL_CLICKED");

IMPLEMENT_DYNAMIC(CLinkLabel, CStatic)

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);
// The extra strip below the client area repainted when the hover ends.
constexpr int kUnderlineStrip = 10;

} // namespace

CLinkLabel::CLinkLabel() = default;

CLinkLabel::~CLinkLabel()
{
    if (m_hLinkCursor)
        ::DestroyCursor(m_hLinkCursor);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

BOOL CLinkLabel::DestroyWindow()
{
    if (m_hWnd)
        KillTimer(m_nTimerId);
    return CStatic::DestroyWindow();
}

void CLinkLabel::PreSubclassWindow()
{
    // Without SS_NOTIFY a static control sends no STN_CLICKED and lets mouse messages pass through
    // to the window beneath.
    ModifyStyle(0, SS_NOTIFY);
    if (m_strURL.IsEmpty())
        GetWindowText(m_strURL);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        replaceText(m_strURL);

    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
    LOGFONTA logFont = {};
    ::GetObjectA(font, sizeof logFont, &logFont);
    m_normalFont.DeleteObject();
    m_normalFont.CreateFontIndirect(&logFont);
    logFont.lfUnderline = TRUE;
    m_underlineFont.DeleteObject();
    m_underlineFont.CreateFontIndirect(&logFont);

    // Comes after the fonts, since AdjustSize measures with the underlined one.
    AdjustSize();
    LoadHandCursor();

    if (m_nUnderline != -1) {
        m_nUnderline = -1;
        if (::IsWindow(m_hWnd)) {
            SetFont(&m_normalFont, TRUE);
            Invalidate(TRUE);
        }
    }

    if (m_bToolTipEnabled && !m_toolTip.GetSafeHwnd() && m_toolTip.Create(this)) {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_strURL, &client, 1);
    }
    CStatic::PreSubclassWindow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

// Blanks the label and repaints at once, so the old text is erased before the new one is drawn
// with a transparent background.
void CLinkLabel::replaceText(LPCSTR text)
{
    SetWindowText("");
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetWindowText(text);
    AdjustSize();
}

void CLinkLabel::SetLinkText(LPCSTR text)
{
    if (!text)
        return;
    replaceText(text);
}

void CLinkLabel::SetBackgroundColor(COLORREF color)
{
    m_crBackground = color;
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(color);
}

// Adds the window's border to the text extent: text 80 by 13 in a window of 104 by 24 with a
// client area of 100 by 20 wants 84 by 17. The style decides which edge stays put.
void CLinkLabel::AdjustSize()
{
    if (!::IsWindow(m_hWnd) || !m_bAdjustToFit)
        return;
    CWnd* parent = GetParent();
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    if (parent) {
        parent->ScreenToClient(&window);
        parent->ScreenToClient(&client);
    }
    CString text;
    GetWindowText(text);

    CSize extent;
    {
        CClientDC dc(this);
        CFont* old = m_underlineFont.GetSafeHandle() ? dc.SelectObject(&m_underlineFont) : nullptr;
        extent = dc.GetTextExtent(text);
        if (old)
            dc.SelectObject(old);
    }
    const int wantedHeight = extent.cy + (window.Height() - client.Height());
    const int wantedWidth = extent.cx + (window.Width() - client.Width());

    const DWORD style = GetStyle();
    CRect rect = window;
    if (style & SS_CENTERIMAGE) {
        const int shrink = (rect.Height() - wantedHeight) / 2;
        rect.top += shrink;
        rect.bottom -= shrink;
    } else {
        rect.bottom = rect.top + wantedHeight;
    }
    if (style & SS_CENTER) {
        const int shrink = (rect.Width() - wantedWidth) / 2;
        rect.left += shrink;
        rect.right -= shrink;
    } else if (style & SS_RIGHT) {
        rect.left = rect.right - wantedWidth;
    } else {
        rect.right = rect.left + wantedWidth;
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLinkLabel::LoadHandCursor()
{
    if (m_hLinkCursor)
        return;
    m_hLinkCursor = ::LoadCursorA(nullptr, IDC_HAND);
    if (m_hLinkCursor)
        return;
    // Older systems keep a hand cursor in their help program.
    char folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryA(folder, sizeof folder);
    // On a short buffer the function returns the size it needs, so a length of the buffer size or
    // more means no usable path.
    if (length == 0 || length >= sizeof folder)
        return;
    const std::string path = std::string(folder) + "/winhlp32.exe";
    if (HMODULE module = ::LoadLibraryA(path.c_str())) {
        if (HCURSOR cursor = ::LoadCursorA(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEA(106)))
            m_hLinkCursor = reinterpret_cast<HCURSOR>(::CopyIcon(reinterpret_cast<HICON>(cursor)));
        ::FreeLibrary(module);
    }
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_hLinkCursor)
        return FALSE;
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

void CLinkLabel::OnMouseMove(UINT, CPoint)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        if (m_nUnderline == -1)
            SetFont(&m_underlineFont, TRUE);
        Invalidate(TRUE);
        // This class handles no leave message, so a 100 ms timer checks the position until OnTimer
        // ends the hover.
        SetTimer(m_nTimerId, 100);
    }
    Default();
}

void CLinkLabel::OnTimer(UINT_PTR)
{
    const DWORD position = ::GetMessagePos();
    // The casts keep the sign: on a monitor left of the primary one, 0xFFF6 must become -10, not
    // 65526.
    CPoint point(static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position)));
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        m_bHover = FALSE;
        KillTimer(m_nTimerId);
        if (m_nUnderline != 1)
            SetFont(&m_normalFont, TRUE);
        client.bottom += kUnderlineStrip;
        InvalidateRect(&client, TRUE);
    }
    Default();
}

BOOL CLinkLabel::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_crBackground == kNoColor ? ::GetSysColor(COLOR_BTNFACE) : m_crBackground);
    return TRUE;
}

HBRUSH CLinkLabel::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(m_bHover ? m_crHover : m_bVisited ? m_crVisited : m_crLink);
    dc->SetBkMode(TRANSPARENT);
    // Until a background color is set, a hollow brush leaves what OnEraseBkgnd painted in place.
    if (!m_backgroundBrush.GetSafeHandle())
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    dc->SetBkColor(m_crBackground);
    return static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
}

void CLinkLabel::OnClicked()
{
    // Cleared first because CtlColor ranks hover above visited, which would hide the new color.
    m_bHover = FALSE;
    // Results above 32 count as success, as with ShellExecute, so 33 makes a click with opening
    // disabled mark the link visited without a beep.
    const intptr_t result = m_bURLEnabled ? OpenURL(m_strURL, SW_SHOW, m_bNewWindow) : 33;
    m_bVisited = result > 32;
    if (m_bVisited) {
        if (::IsWindow(m_hWnd))
            Invalidate(TRUE);
    } else {
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    NotifyParent();
}

intptr_t CLinkLabel::OpenURL(LPCSTR url, int show, BOOL newWindow)
{
    if (!url || !*url)
        return 36;
    return platform::controls::OpenAddress(newWindow ? "new" : "open", url, show);
}

LRESULT CLinkLabel::NotifyParent()
{
    if (!m_bNotifyParent)
        return 0;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent || !::IsWindow(parent))
        return 0;
    // Sent, not posted: the click handler waits until the parent has dealt with it. The control id
    // tells several links apart.
    return ::SendMessageA(parent, WM_LINKLABEL_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
