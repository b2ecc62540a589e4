/*
 * Shows a bitmap in a small captioned pop-up, one at a time, scaled down when the work area cannot
 * hold it. ShowBitmap creates the window on the heap, hands it the bitmap and records it in
 * s_pInstance. The timer, the window's own mouse and Escape handlers and FilterMessage all close
 * it through hideAndRepaint. Destroying the window leads to PostNcDestroy, which deletes the
 * object, and the destructor clears s_pInstance so that another bitmap can be shown.
 */
#include "controls/SplashWnd.h"

#include "resources/ResourceIds.h"

#include "platform/gdiscope.h"
#include "platform/placement.h"

#include <algorithm>

// Off at the start, so ShowBitmap returns false until this is set.
bool CSplashWnd::s_bShowEnabled = false;
bool CSplashWnd::s_bCloseOnEscape = false;
CSplashWnd* CSplashWnd::s_pInstance = nullptr;

namespace {

constexpr UINT_PTR kCloseTimer = 1;
// Used both to create the window and to measure its frame; if the two differed, the client area
// would not match the picture.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

bool isPress(UINT message)
{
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

// The caption and frame around a client area, in width and height.
CSize frameExtent()
{
    // Growing an empty rectangle leaves just the frame: edges of -3, -22, 3 and 3 would give 6 by
    // 25.
    RECT outer{0, 0, 0, 0};
    ::AdjustWindowRect(&outer, kStyle, FALSE);
    return CSize(outer.right - outer.left, outer.bottom - outer.top);
}

// A copy of the bitmap scaled to `size`, averaging the pixels it leaves out; null when the
// copy cannot be made.
HBITMAP scaledCopy(HBITMAP bitmap, const BITMAP& facts, CSize size)
{
    CClientDC screen(nullptr);
    CDC from;
    CDC to;
    if (!from.CreateCompatibleDC(&screen) || !to.CreateCompatibleDC(&screen))
        return nullptr;
    CBitmap copy;
    if (!copy.CreateCompatibleBitmap(&screen, size.cx, size.cy))
        return nullptr;
    {
        // The block ends both selections before Detach, so the copy returned is not selected
        // anywhere and the caller, who owns it, can use it freely.
        const gdiscope::Selection source(from.GetSafeHdc(), bitmap);
        const gdiscope::Selection target(to.GetSafeHdc(), copy.GetSafeHandle());
        ::SetStretchBltMode(to.GetSafeHdc(), HALFTONE);
        to.StretchBlt(0, 0, size.cx, size.cy, &from, 0, 0, facts.bmWidth, facts.bmHeight, SRCCOPY);
    }
    return static_cast<HBITMAP>(copy.Detach());
}

} // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDown)
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// On true the bitmap belongs to the window, and the handle may already be deleted, replaced by a
// smaller copy. The checks before Attach leave it with the caller. A timeout of 0 sets no timer.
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

    // The client area holds the whole picture, scaled down where the screen is too small for
    // it: the caption and frame come on top of its size.
    const CSize shown = ShownSize(CSize(facts.bmWidth, facts.bmHeight));
    const CSize frame = frameExtent();
    LPCSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW));
    if (!splash->CreateEx(0, windowClass, "", kStyle, 0, 0, shown.cx + frame.cx, shown.cy + frame.cy,
            parent ? parent->GetSafeHwnd() : nullptr, nullptr)) {
        splash->m_picture.Detach();
        delete splash;
        return false;
    }
    // The bitmap is the pop-up's now; a smaller copy is all it needs to keep.
    if (shown != CSize(facts.bmWidth, facts.bmHeight))
        if (HBITMAP smaller = scaledCopy(bitmap, facts, shown)) {
            splash->m_picture.DeleteObject();
            splash->m_picture.Attach(smaller);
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

CSize CSplashWnd::Room()
{
    const RECT area = platform::user::workArea();
    const CSize frame = frameExtent();
    return CSize(std::max<LONG>(1, area.right - area.left - frame.cx),
        std::max<LONG>(1, area.bottom - area.top - frame.cy));
}

// Never enlarges, and keeps the proportions by taking the smaller ratio. With room for 1000 by
// 700, a picture of 2000 by 1000 has ratios 0.5 and 0.7 and becomes 1000 by 500. The floor of 1
// keeps a very thin picture from vanishing.
CSize CSplashWnd::ShownSize(CSize size)
{
    const CSize room = Room();
    const double roomX = room.cx;
    const double roomY = room.cy;
    if (size.cx <= roomX && size.cy <= roomY)
        return size;
    const double scale = std::min(roomX / size.cx, roomY / size.cy);
    return CSize(
        std::max(1, static_cast<int>(size.cx * scale)), std::max(1, static_cast<int>(size.cy * scale)));
}

// A press meant for whichever window closes the pop-up, since msg->hwnd is not looked at. True
// means this message did so.
bool CSplashWnd::FilterMessage(const MSG* msg)
{
    if (!s_pInstance || !msg || !isPress(msg->message))
        return false;
    s_pInstance->hideAndRepaint();
    return true;
}

void CSplashWnd::hideAndRepaint()
{
    DestroyWindow(); // deletes this object
    // Only locals and globals may be used from here on. The main window repaints at once what the
    // pop-up covered.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->UpdateWindow();
}

// Requires an object made with new, as ShowBitmap does.
void CSplashWnd::PostNcDestroy()
{
    delete this;
}

void CSplashWnd::OnPaint()
{
    // Constructed before the early returns, because it validates the window; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    BITMAP facts{};
    if (!m_picture.GetSafeHandle() || !m_picture.GetObject(sizeof facts, &facts))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    const gdiscope::Selection picture(memory.GetSafeHdc(), m_picture.GetSafeHandle());
    CRect client;
    GetClientRect(&client);
    // Where no smaller copy could be made, the picture is scaled as it is drawn.
    if (client.Size() == CSize(facts.bmWidth, facts.bmHeight)) {
        dc.BitBlt(0, 0, facts.bmWidth, facts.bmHeight, &memory, 0, 0, SRCCOPY);
    } else {
        ::SetStretchBltMode(dc.GetSafeHdc(), HALFTONE);
        dc.StretchBlt(
            0, 0, client.Width(), client.Height(), &memory, 0, 0, facts.bmWidth, facts.bmHeight, SRCCOPY);
    }
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    hideAndRepaint();
}

void CSplashWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_ESCAPE && s_bCloseOnEscape) {
        // The object is gone after this call, so the handler must return without reaching
        // CWnd::OnKeyDown.
        hideAndRepaint();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CSplashWnd::OnLButtonDown(UINT, CPoint)
{
    hideAndRepaint();
}

void CSplashWnd::OnRButtonDown(UINT, CPoint)
{
    hideAndRepaint();
}

LRESULT CSplashWnd::OnMButtonDown(WPARAM, LPARAM)
{
    hideAndRepaint();
    return 0;
}
