// The tooltip's drawing on a real display: a window painting one scene, the drawing effects
// or the HTML (`--scene effects` or `--scene html`). It reports, one line each:
//   client X Y W H   where its client area lies on the screen
//   painted          after its first painting
// With --reference PNG it paints on the headless display instead and writes the window as the
// headless display draws it, for the test to compare with a screenshot of the desktop.

#include "SmokeScenes.h"

#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/user.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

struct Scene {
    int width = 0;
    int height = 0;
    void (*paint)(HDC) = nullptr;
};
Scene g_scene;

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool g_painted = false;

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        g_scene.paint(dc);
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
    windowClass.lpszClassName = "KavelTooltipSmoke";
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame{0, 0, g_scene.width, g_scene.height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExA(0, "KavelTooltipSmoke", "Tooltip smoke", WS_OVERLAPPEDWINDOW, 40, 40,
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
        const std::string scene = argc >= 3 && std::string(argv[1]) == "--scene" ? argv[2] : "";
        if (scene == "effects")
            g_scene = {kEffectsWidth, kEffectsHeight, paintEffects};
        else if (scene == "html")
            g_scene = {kHtmlWidth, kHtmlHeight, paintHtml};
        if (g_scene.paint && argc == 5 && std::string(argv[3]) == "--reference")
            return runReference(argv[4]);
        if (!g_scene.paint || argc != 3) {
            std::fprintf(stderr, "usage: %s --scene effects|html [--reference PNG]\n", argv[0]);
            return 2;
        }
        return runOnDisplay();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tooltip smoke: %s\n", e.what());
        return 1;
    }
}
