// The tip window and the menu look against their plain counterparts:
// - from the show timer to the tip's pixels on the virtual screen, for the list row's tip of a
//   typical record, as a multiple of drawing the same HTML into a memory bitmap alone
//   ("x_memory");
// - opening a pop-up menu of 20 items with the look, as a multiple of the same pop-up without it
//   ("x_plain").

#include "controls/MenuLook.h"
#include "platform/TestDriver.h"
#include "platform/userdisplay.h"
#include "platform/version.h"
#include "tooltip/HtmlToolTip.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

using platform::display::TestDriver;

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The list row's tip as the main window builds it for a typical record.
std::string typicalTip()
{
    std::string tip
        = "\t<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center><br>"
          "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    const char* labels[] = {"Headline", "Matter", "Project", "Date", "Country", "Province", "City", "Parish",
        "Place", "Library", "Source", "Origin", "Scan", "Copyright", "Classified"};
    for (const char* label : labels)
        tip += std::string("\t<tr><td width=60>") + label
            + ": </td><td width=250>Church of the parish seen from the south-west</td></tr>";
    tip += "\t</tr>\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>A glass "
           "negative, "
           "13 x 18 cm, from the photographer's studio in the town.</left><br>\t";
    return tip;
}

constexpr const char* kCss = "body {font-size: 10pt; color:black; font-family:Tahoma}";

// Measure and draw into a memory bitmap: the reference.
double memorySeconds(const std::string& html, int rounds)
{
    CHtmlDrawer drawer;
    drawer.SetCssStyles(kCss);
    drawer.SetMaxWidth(256);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 600);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const double start = threadSeconds();
    for (int i = 0; i < rounds; ++i) {
        SIZE size{};
        drawer.MeasureHtml(dc, html, size);
        drawer.DrawHtml(dc, RECT{0, 0, size.cx, size.cy});
    }
    const double seconds = (threadSeconds() - start) / rounds;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return seconds;
}

class Owner : public CWnd {
public:
    std::string text;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* notify = reinterpret_cast<TooltipDisplayNotify*>(lParam);
            if (notify->hdr.code == CHtmlToolTip::kDisplayNotify) {
                notify->info->text = text;
                return 0;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void TipShowToPixels(benchmark::State& state)
{
    TestDriver driver;
    Owner owner;
    owner.text = typicalTip();
    owner.CreateEx(0, nullptr, "Kavel", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    CWnd list;
    list.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, owner.GetSafeHwnd(), nullptr);
    CHtmlToolTip tip;
    tip.Create(&owner, true);
    tip.SetDefaultBehaviour(25);
    tip.SetDefaultDirection(18);
    tip.SetDefaultTransparency(12);
    for (int i = 0; i < 9; ++i)
        tip.SetSize(i, i == 2 || i == 3 ? 6 : 0);
    tip.SetCssStyles(kCss);
    tip.SetDefaultColors(RGB(220, 220, 255), RGB(220, 220, 250));
    tip.SetNotify(true);
    tip.GetDrawer().SetMaxWidth(256);
    tip.AddTool(&list);
    // The show delay is waited out on the virtual clock: what is timed is the step the show
    // timer runs, up to the painted pixels.
    tip.SetDelays(0, 5000);
    auto pump = [&] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            tip.RelayEvent(&m);
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    };
    pump();
    int x = 600;
    const double start = threadSeconds();
    int shown = 0;
    for (auto _ : state) {
        tip.HideTooltip();
        platform::user::inputMouseMove(POINT{x, 580});
        x = x == 600 ? 601 : 600;
        pump();
        shown += IsWindowVisible(tip.GetSafeHwnd()) ? 1 : 0;
    }
    const double perShow = (threadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["x_memory"] = perShow / memorySeconds(owner.text, 20);
    state.counters["shown"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
    tip.DestroyWindow();
}
BENCHMARK(TipShowToPixels)->Unit(benchmark::kMillisecond);

LRESULT frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_INITMENUPOPUP:
        CMenuLook::UpdateMenu(
            CWnd::FromHandle(w), reinterpret_cast<HMENU>(wp), CMenuLook::HasXPLook(w), false);
        return 0;
    case WM_MEASUREITEM:
        CMenuLook::OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
    case WM_DRAWITEM:
        return CMenuLook::OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp), w);
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

// Seconds of opening and closing a pop-up of 20 items, with or without the look.
double popupSeconds(TestDriver& driver, bool look, int rounds)
{
    HWND frame = CreateWindowExA(0, "BenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 500,
        nullptr, nullptr, nullptr, nullptr);
    CMenuLook::EnableXPLook(frame, look);
    if (look)
        CMenuLook::InstallHook();
    driver.pump();
    const double start = threadSeconds();
    for (int i = 0; i < rounds; ++i) {
        HMENU menu = CreatePopupMenu();
        for (int item = 0; item < 20; ++item)
            AppendMenuA(
                menu, MF_STRING, 100 + item, ("&Command " + std::to_string(item) + "\tCtrl+F1").c_str());
        driver.display().answerModal(0, "", [&](HWND) { driver.key(VK_ESCAPE); });
        TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, frame, nullptr);
        DestroyMenu(menu);
    }
    const double seconds = (threadSeconds() - start) / rounds;
    if (look)
        CMenuLook::UninstallHook();
    DestroyWindow(frame);
    return seconds;
}

void PopupWithLook(benchmark::State& state)
{
    TestDriver driver;
    WNDCLASSEXA wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClassExA(&wc);
    platform::VersionAnswer answer; // a system that draws its own shadow
    answer.minor = 0;
    platform::setVersionAnswer(answer);
    CMenuLook::ResetOSVersion();
    double total = 0;
    for (auto _ : state)
        total += popupSeconds(driver, true, 1);
    const double plain = popupSeconds(driver, false, 10);
    state.counters["x_plain"] = total / static_cast<double>(state.iterations()) / plain;
    platform::resetVersionAnswer();
}
BENCHMARK(PopupWithLook)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
