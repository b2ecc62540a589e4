// The window system's hot paths: a sent message, a posted message taken and dispatched, and
// composing a full-HD screen of 20 overlapping windows (each framed, erased and painted),
// beside a plain copy of the screen's bytes, the floor any composition pays.

#include "platform/gdi_surface.h"
#include "platform/user.h"
#include "platform/userdisplay.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Times message delivery and screen composition with Google Benchmark. Each window benchmark
// builds a FreshSystem, creates windows of the classes it registered and drives messages into one
// of the two window procedures; the plain memory copy uses none of this. Throughput is reported
// per message or per byte of screen.
LRESULT countingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_APP)
        return static_cast<LRESULT>(wp + 1);
    return DefWindowProcA(w, m, wp, lp);
}

LRESULT paintingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // BeginPaint validates the update region. Without it WM_PAINT would be generated again and
    // again, and the loops that drain the queue would not end.
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        // Something on top of the background, as every real window draws.
        RECT r{10, 10, 200, 60};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

void registerClasses()
{
    WNDCLASSEXA counting;
    counting.lpszClassName = "Counting";
    counting.lpfnWndProc = countingProc;
    RegisterClassExA(&counting);
    WNDCLASSEXA painting;
    painting.lpszClassName = "Painting";
    painting.lpfnWndProc = paintingProc;
    // A class background may be a system colour index plus one, so that index 0 is not taken for a
    // null brush.
    painting.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassExA(&painting);
}

// Must be constructed before any window, since it registers the class names. The benchmarks
// destroy no windows themselves and leave that state to the reset in the destructor.
class FreshSystem {
public:
    FreshSystem(int width, int height)
    {
        platform::user::resetWindowSystem();
        platform::gdi::setScreenSize(width, height);
        registerClasses();
    }
    ~FreshSystem() { platform::user::resetWindowSystem(); }
};

void SendMessageToAProcedure(benchmark::State& state)
{
    FreshSystem fresh(1024, 768);
    HWND w = CreateWindowExA(0, "Counting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    WPARAM n = 0;
    // Each reply is the next wParam (0, 1, 2 and so on), so every send depends on the one before.
    for (auto _ : state)
        n = static_cast<WPARAM>(SendMessageA(w, WM_APP, n, 0));
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SendMessageToAProcedure);

void PostAndDispatch(benchmark::State& state)
{
    FreshSystem fresh(1024, 768);
    HWND w = CreateWindowExA(0, "Counting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    for (auto _ : state) {
        PostMessageA(w, WM_APP, 1, 0);
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageA(&m);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostAndDispatch);

void ComposeFullHdScreenOfTwentyWindows(benchmark::State& state)
{
    FreshSystem fresh(1920, 1080);
    std::vector<HWND> windows;
    // Steps of 60 and 40 pixels make neighbours overlap; from i = 15 (bottom edge 1110) windows
    // run past the screen's 1080 rows.
    for (int i = 0; i < 20; ++i)
        windows.push_back(CreateWindowExA(0, "Painting", "Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
            40 + 60 * i, 30 + 40 * i, 640, 480, nullptr, nullptr, nullptr, nullptr));
    MSG m;
    // Drains the messages of creation and first painting, so they stay out of the timing.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    for (auto _ : state) {
        // Everything shown again: the desktop and each window's frame, background and contents.
        RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        // RedrawWindow without RDW_UPDATENOW only marks areas; the painting happens as this loop
        // dispatches.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
    }
    auto screen = platform::gdi::screenSurface();
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(screen->byteSize()));
}
BENCHMARK(ComposeFullHdScreenOfTwentyWindows)->Unit(benchmark::kMillisecond);

void PlainCopyOfTheScreensBytes(benchmark::State& state)
{
    std::vector<uint8_t> from(1920 * 1080 * 4, 0x5A);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Makes the copied bytes count as used, so the compiler cannot drop the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(PlainCopyOfTheScreensBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
