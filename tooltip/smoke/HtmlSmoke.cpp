// The tooltip's HTML on a real display: a window painting the list row's tip and a table with
// borders, a rule and a link. It reports, one line each:
//   client X Y W H   where its client area lies on the screen
//   painted          after its first painting
// With --reference PNG it paints on the headless display instead and writes the window as the
// headless display draws it, for the test to compare with a screenshot of the desktop.

#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/user.h"
#include "tooltip/HtmlDrawer.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr int kClientWidth = 460;
constexpr int kClientHeight = 420;

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The list row's tip as the main window builds it.
std::string rowTip()
{
    std::string tip
        = "\t<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center><br>"
          "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    const char* labels[] = {"Headline", "Matter", "Project", "Date", "Country", "Province", "City", "Parish",
        "Place", "Library", "Source", "Origin", "Scan", "Copyright", "Classified"};
    for (const char* label : labels)
        tip += std::string("\t<tr><td width=60>") + label + ": </td><td width=250>"
            + (label[0] == 'H' ? "Kyrka" : "") + "</td></tr>";
    tip += "\t</tr>\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>A glass "
           "negative from the studio in the town</left><br>\t";
    return tip;
}

constexpr const char* kTable
    = "<table border=1 cellspacing=2 bordercolorlight=#c0c0ff bordercolordark=#000080 "
      "bgcolor=#ffffe0><tr><td width=70>Parish</td><td valign=middle><a "
      "href=https://example.org>Church</a></td></tr><tr><td colspan=2><hr width=80% "
      "size=2 color=red><br><center>under the rule</center></td></tr></table>";

void paintScene(HDC dc)
{
    RECT all{0, 0, kClientWidth, kClientHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    // Made for each painting and gone before the drawing layer is.
    CHtmlDrawer drawer;
    drawer.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
    drawer.SetMaxWidth(256);
    SIZE size{};
    drawer.MeasureHtml(dc, rowTip(), size);
    drawer.DrawHtml(dc, RECT{4, 4, 4 + size.cx, 4 + size.cy});
    drawer.MeasureHtml(dc, kTable, size);
    drawer.DrawHtml(dc, RECT{280, 4, 280 + size.cx, 4 + size.cy});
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
    windowClass.lpszClassName = "KavelHtmlSmoke";
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExA(0, "KavelHtmlSmoke", "Html smoke", WS_OVERLAPPEDWINDOW, 40, 40,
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
        std::fprintf(stderr, "html smoke: %s\n", e.what());
        return 1;
    }
}
