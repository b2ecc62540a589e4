// The tooltip's drawing effects on a real display: a window painting a gradient, a palette
// pattern, a soft shadow and an 88 % blend. It reports, one line each:
//   client X Y W H   where its client area lies on the screen
//   painted          after its first painting
// With --reference PNG it paints on the headless display instead and writes the window as the
// headless display draws it, for the test to compare with a screenshot of the desktop.

#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/random.h"
#include "platform/user.h"
#include "tooltip/DrawEffects.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr int kClientWidth = 360;
constexpr int kClientHeight = 200;

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void paintScene(HDC dc)
{
    CDrawEffects effects;
    platform::srand(1); // the same noise in every painting
    RECT all{0, 0, kClientWidth, kClientHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    // Distinct red, green and blue parts everywhere, so that swapped channels show.
    effects.DrawGradient(dc, RECT{10, 10, 170, 90}, RGB(255, 0, 0), RGB(0, 0, 255), true);
    effects.FillEffect(
        dc, 13, RECT{190, 10, 350, 90}, RGB(255, 200, 0), RGB(0, 160, 80), RGB(40, 0, 120), 0, 5);

    // A soft shadow of a square mask, offset like a picture's.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 60;
    info.bmiHeader.biHeight = -60;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (mask) {
        auto* p = static_cast<uint32_t*>(bits);
        for (int i = 0; i < 60 * 60; ++i)
            p[i] = 0x00404040u;
        effects.DrawShadow(dc, 24, 114, 60, 60, mask, true, 7, 7);
        DeleteObject(mask);
    }
    HBRUSH orange = CreateSolidBrush(RGB(255, 128, 0));
    RECT box{20, 110, 80, 170};
    FillRect(dc, &box, orange);
    DeleteObject(orange);

    // A blue block blended at 88 % over a yellow one.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP block = CreateCompatibleBitmap(dc, 120, 70);
    HGDIOBJ old = SelectObject(memory, block);
    HBRUSH blue = CreateSolidBrush(RGB(0, 64, 255));
    RECT blockRect{0, 0, 120, 70};
    FillRect(memory, &blockRect, blue);
    DeleteObject(blue);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    RECT under{190, 110, 350, 190};
    FillRect(dc, &under, yellow);
    DeleteObject(yellow);
    effects.AlphaBitBlt(dc, 210, 115, 120, 70, memory, 0, 0, 88);
    SelectObject(memory, old);
    DeleteObject(block);
    DeleteDC(memory);
}

bool g_painted = false;

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paintScene(dc);
        EndPaint(window, &ps);
        if (!g_painted) {
            g_painted = true;
            report("painted");
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND makeWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.lpszClassName = "KavelEffectsSmoke";
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExA(0, "KavelEffectsSmoke", "Effects smoke", WS_OVERLAPPEDWINDOW, 40, 40,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void reportClient(HWND window, const char* what)
{
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    report(std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
        + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

int runReference(const std::string& png)
{
    platform::display::TestDriver driver;
    HWND window = makeWindow();
    driver.pump();
    reportClient(window, "client");
    RECT r;
    GetWindowRect(window, &r);
    report("window " + std::to_string(r.left) + " " + std::to_string(r.top));
    return driver.screenshot(png, window) ? 0 : 1;
}

int runOnDisplay()
{
    platform::display::openDisplay();
    HWND window = makeWindow();
    reportClient(window, "client");
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    platform::user::resetWindowSystem();
    return static_cast<int>(m.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::string(argv[1]) == "--reference")
            return runReference(argv[2]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s [--reference PNG]\n", argv[0]);
            return 2;
        }
        return runOnDisplay();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "effects smoke: %s\n", e.what());
        return 1;
    }
}
