/*
 * Shows a bitmap in a captioned popup window until a timeout, a key press or a mouse press takes
 * it down. ShowBitmap creates the window on the heap and records it in s_pInstance, which allows
 * one at a time and lets the static FilterMessage find it. hideAndRepaint destroys the window,
 * which leads to PostNcDestroy deleting the object, and the destructor then clears s_pInstance so
 * that another can be shown.
 */
#include "shell/SplashWnd.h"

#include "resources/ResourceIds.h"

bool CSplashWnd::s_bShowEnabled = false;
bool CSplashWnd::s_bCloseOnEscape = false;
CSplashWnd* CSplashWnd::s_pInstance = nullptr;

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

bool isPress(UINT message)
{
    // System keys and non-client buttons count too, so an Alt combination or a click on a caption
    // is also a press.
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool CSplashWnd::ShowBitmap(UINT timeoutMs, HBITMAP bitmap, CWnd* parent)
{
    if (!s_bShowEnabled || s_pInstance || !bitmap)
        return false;
    BITMAP facts{};
    if (!::GetObjectA(bitmap, sizeof facts, &facts) || facts.bmWidth <= 0 || facts.bmHeight <= 0)
        return false;
    auto* splash = new CSplashWnd;
    s_pInstance = splash;
    splash->m_picture.Attach(bitmap);

    // The client area holds the whole picture: the caption and frame come on top of its size.
    RECT outer{0, 0, facts.bmWidth, facts.bmHeight};
    ::AdjustWindowRect(&outer, kStyle, FALSE);
    LPCSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW));
    // outer.left and outer.top are negative by the thickness of the frame and caption, hence the
    // differences: with borders of 3, a picture 100 wide gives -3 to 103, a window 106 wide.
    if (!splash->CreateEx(0, windowClass, "", kStyle, 0, 0, outer.right - outer.left,
            outer.bottom - outer.top, parent ? parent->GetSafeHwnd() : nullptr, nullptr)) {
        splash->m_picture.Detach();
        delete splash;
        return false;
    }
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {
        splash->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        splash->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    splash->CenterWindow();
    splash->ShowWindow(SW_SHOW);
    splash->UpdateWindow();
    if (timeoutMs != 0)
        splash->SetTimer(kCloseTimer, timeoutMs, nullptr);
    return true;
}

bool CSplashWnd::FilterMessage(const MSG* msg)
{
    // True means that the message closed the splash, whichever window it was meant for.
    if (!s_pInstance || !msg || !isPress(msg->message))
        return false;
    s_pInstance->hideAndRepaint();
    return true;
}

void CSplashWnd::hideAndRepaint()
{
    DestroyWindow(); // deletes this object
    // Uses no member, since the object no longer exists here.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    delete this;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    BITMAP facts{};
    if (!m_picture.GetSafeHandle() || !m_picture.GetObject(sizeof facts, &facts))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* old = memory.SelectObject(&m_picture);
    dc.BitBlt(0, 0, facts.bmWidth, facts.bmHeight, &memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back before memory
    // is destroyed.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    hideAndRepaint();
}

void CSplashWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_ESCAPE && s_bCloseOnEscape) {
        hideAndRepaint();
        // Leaves at once: the base call below would run on a deleted object.
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}
