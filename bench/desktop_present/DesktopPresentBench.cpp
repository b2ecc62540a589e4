// From an invalidated full-HD window to its pixels on the desktop: the window repaints into
// the virtual screen and the changed part is sent to its desktop window (the X server has the
// pixels when the send returns), beside a plain copy of the same bytes, the floor of any way
// of showing them. Needs a desktop of at least 1920 x 1080, such as
//   Xvfb :9 -screen 0 1920x1080x24 & DISPLAY=:9 bench_desktop_present

#include "platform/DesktopDisplay.h"
#include "platform/user.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

LRESULT paintingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r{10, 10, 200, 60}; // something on top of the background, as every window draws
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Takes everything queued, painting included, as a program's loop does between waits.
void dispatchAll()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

struct FullHdWindow {
    std::shared_ptr<platform::display::DesktopDisplay> display;
    HWND window = nullptr;

    bool open(benchmark::State& state)
    {
        try {
            display = std::make_shared<platform::display::DesktopDisplay>();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return false;
        }
        platform::user::setDisplay(display);
        if (GetSystemMetrics(SM_CXSCREEN) < kWidth || GetSystemMetrics(SM_CYSCREEN) < kHeight) {
            state.SkipWithError("the desktop is smaller than 1920 x 1080");
            return false;
        }
        WNDCLASSA c{};
        c.lpfnWndProc = paintingProc;
        c.lpszClassName = "BenchFullHd";
        c.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        RegisterClassA(&c);
        window = CreateWindowExA(0, "BenchFullHd", "Full HD", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
            nullptr, nullptr, nullptr, nullptr);
        dispatchAll();
        display->takeEvents();
        display->present();
        return window != nullptr;
    }
    ~FullHdWindow() { platform::user::resetWindowSystem(); }
};

void BM_InvalidatedWindowToDesktop(benchmark::State& state)
{
    FullHdWindow full;
    if (!full.open(state))
        return;
    size_t sent = 0;
    for (auto _ : state) {
        InvalidateRect(full.window, nullptr, TRUE);
        dispatchAll();
        sent = full.display->present();
        benchmark::DoNotOptimize(sent);
    }
    if (sent != static_cast<size_t>(kWidth) * kHeight)
        state.SkipWithError("not every pixel was sent");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_InvalidatedWindowToDesktop)->Unit(benchmark::kMillisecond);

// A tenth of the window changed: only that part is painted and sent.
void BM_InvalidatedTenthToDesktop(benchmark::State& state)
{
    FullHdWindow full;
    if (!full.open(state))
        return;
    const RECT band{0, 0, kWidth, kHeight / 10};
    for (auto _ : state) {
        InvalidateRect(full.window, &band, TRUE);
        dispatchAll();
        benchmark::DoNotOptimize(full.display->present());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * (kHeight / 10) * 4);
}
BENCHMARK(BM_InvalidatedTenthToDesktop)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheBytes(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PlainCopyOfTheBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
