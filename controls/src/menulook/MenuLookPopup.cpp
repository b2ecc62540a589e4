// The pop-up-menu windows of the menu look: their records, their replaced procedure, the
// frame and the shadow.

#include "controls/MenuLook.h"

#include "MenuLookState.h"
#include "platform/gdiscope.h"

#include <vector>

using controls_detail::menuLookState;

CWndMenuLook::CWndMenuLook(HWND window_)
    : window(window_)
{ }

CWndMenuLook::~CWndMenuLook()
{
    if (HANDLE old = ::GetPropA(window, CMenuLook::kOldProcProp)) {
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropA(window, CMenuLook::kOldProcProp);
    }
    menuLookState().windows.RemoveKey(window);
    background.DeleteObject();
}

namespace {

void release(HWND window)
{
    delete CMenuLook::FindRecord(window);
}

// The screen under the window, a little larger than its client area, before it shows.
void captureBackground(HWND window, CWndMenuLook& record)
{
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right + 10;
    const int height = client.bottom + 10;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    record.background.DeleteObject();
    record.background.Attach(::CreateCompatibleBitmap(screen, width, height));
    HGDIOBJ old = ::SelectObject(memory, record.background.GetSafeHandle());
    ::BitBlt(memory, 0, 0, width, height, screen, record.left, record.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

// The outer dark line and two light lines, then the line that joins the pop-up to its open
// menu-bar item when it hangs one pixel into it.
void drawFrame(HDC dc, RECT r, const CWndMenuLook& record, bool join)
{
    if (CMenuLook::DrawsShadow()) {
        r.right -= 4;
        r.bottom -= 4;
    }
    {
        const gdiscope::Selection hollow(dc, ::GetStockObject(HOLLOW_BRUSH));
        {
            const gdiscope::SolidPen dark(dc, ::GetSysColor(COLOR_3DDKSHADOW));
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        const gdiscope::SolidPen light(dc, CMenuLook::ShiftLightSat(::GetSysColor(COLOR_BTNFACE), 75, 0));
        ::InflateRect(&r, -1, -1);
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        ::InflateRect(&r, -1, -1);
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    const RECT bar = CMenuLook::SelectedBarItem();
    if (join && !::IsRectEmpty(&bar) && bar.bottom == record.top + 1) {
        const gdiscope::SolidPen pen(dc, CMenuLook::ShiftLightSat(::GetSysColor(COLOR_BTNFACE), 20, 0));
        // Between the two sides of the open item's outline.
        ::MoveToEx(dc, bar.left - record.left + 1, 0, nullptr);
        ::LineTo(dc, bar.right - record.left - 1, 0);
    }
}

void paintFrame(HWND window, CWndMenuLook& record)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    record.left = r.left;
    record.top = r.top;
    ::OffsetRect(&r, -r.left, -r.top);
    if (::EqualRect(&r, &record.frameRect))
        return;
    record.frameRect = r;
    HDC dc = ::GetWindowDC(window);
    drawFrame(dc, r, record, true);
    if (CMenuLook::DrawsShadow())
        CMenuLook::ForEachShadowPixel(r.right, r.bottom, [&](int x, int y, int percent) {
            ::SetPixel(dc, x, y, CMenuLook::Darken(::GetPixel(dc, x, y), percent));
        });
    ::ReleaseDC(window, dc);
}

void printFrame(HWND window, CWndMenuLook& record, HDC target, bool drawnMeanwhile)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::OffsetRect(&r, -r.left, -r.top);
    record.frameRect = r;
    drawFrame(target, r, record, drawnMeanwhile);
    if (!CMenuLook::DrawsShadow() || !record.background.GetSafeHandle())
        return;
    const int w = r.right;
    const int h = r.bottom;
    HDC source = ::CreateCompatibleDC(target);
    HGDIOBJ old = ::SelectObject(source, record.background.GetSafeHandle());
    // The corners the bands leave out show the background as it was.
    ::BitBlt(target, 0, h - 4, 8, 4, source, 0, h - 4, SRCCOPY);
    ::BitBlt(target, w - 4, h - 4, 4, 4, source, w - 4, h - 4, SRCCOPY);
    ::BitBlt(target, w - 4, 0, 4, 8, source, w - 4, 0, SRCCOPY);
    CMenuLook::ForEachShadowPixel(w, h, [&](int x, int y, int percent) {
        ::SetPixel(target, x, y, CMenuLook::Darken(::GetPixel(source, x, y), percent));
    });
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

} // namespace

LRESULT CMenuLook::MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(::GetPropA(window, kOldProcProp));
    auto pass = [&] {
        return previous ? ::CallWindowProcA(previous, window, message, wParam, lParam)
                        : ::DefWindowProcA(window, message, wParam, lParam);
    };
    CWndMenuLook* record = FindRecord(window);
    switch (message) {
    case WM_ERASEBKGND:
        if (record && !::IsWindowVisible(window))
            captureBackground(window, *record);
        return pass();
    case WM_SHOWWINDOW:
        if (!wParam && record) {
            release(window);
            // The procedure is the previous one again; the message still goes to it.
            return previous ? ::CallWindowProcA(previous, window, message, wParam, lParam)
                            : ::DefWindowProcA(window, message, wParam, lParam);
        }
        return pass();
    case WM_WINDOWPOSCHANGING:
        if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam); position && record) {
            // Only a position change that sets a size grows the window for its shadow, and only
            // one that moves it lifts it; each once per showing, or repeated changes would make
            // the pop-up grow and creep up.
            if (DrawsShadow() && !(position->flags & SWP_NOSIZE) && !record->grown) {
                position->cx += 4;
                position->cy += 4;
                record->grown = true;
            }
            if (!(position->flags & SWP_NOMOVE)) {
                if (!record->lifted) {
                    position->y -= 1;
                    record->lifted = true;
                }
                record->left = position->x;
                record->top = position->y;
            }
        }
        return pass();
    case WM_NCCALCSIZE: {
        const LRESULT answer = pass();
        if (record && DrawsShadow() && lParam) {
            auto* client = reinterpret_cast<RECT*>(lParam);
            client->right -= 4;
            client->bottom -= 4;
        }
        return answer;
    }
    case WM_NCPAINT:
        if (record) {
            paintFrame(window, *record);
            return 0;
        }
        return pass();
    case WM_PRINT: {
        const BYTE before = DrawCount();
        const LRESULT answer = pass();
        if (record = FindRecord(window); record && wParam)
            printFrame(window, *record, reinterpret_cast<HDC>(wParam), DrawCount() != before);
        return answer;
    }
    case WM_NCDESTROY:
        release(window);
        return previous ? ::CallWindowProcA(previous, window, message, wParam, lParam)
                        : ::DefWindowProcA(window, message, wParam, lParam);
    default:
        return pass();
    }
}
