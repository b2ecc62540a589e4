// Blits of a full-HD screen's worth of pixels (1920 x 1080 at 32 bits) beside a plain copy of
// the same bytes. Every blit reports "x_memcpy": its time as a multiple of that copy's.

#include "platform/gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

BITMAPINFO info32(int width, int height, int bits = 32)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    return info;
}

std::vector<uint8_t> noise(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// A memory context over a 32-bit DIB section of the given size, filled with noise.
struct Surface32 {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Surface32(int width, int height)
    {
        dc = CreateCompatibleDC(nullptr);
        const BITMAPINFO info = info32(width, height);
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const auto fill = noise(size_t{static_cast<size_t>(width)} * height * 4);
        std::memcpy(bits, fill.data(), fill.size());
        old = SelectObject(dc, bitmap);
    }
    ~Surface32()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// CPU seconds of the calling thread: on a busy machine wall time also counts the turns other
// programs take.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds one plain copy of the frame's bytes takes, the median of several.
double memcpySeconds()
{
    static const double seconds = [] {
        const auto from = noise(kBytes);
        std::vector<uint8_t> to(kBytes);
        std::vector<double> times;
        for (int i = 0; i < 51; ++i) {
            const double start = threadSeconds();
            std::memcpy(to.data(), from.data(), kBytes);
            benchmark::DoNotOptimize(to.data());
            times.push_back(threadSeconds() - start);
        }
        std::nth_element(times.begin(), times.begin() + 25, times.end());
        return times[25];
    }();
    return seconds;
}

// Runs the loop, timing it in thread CPU time like the copy it is compared with.
template <class Body> void timeAgainstMemcpy(benchmark::State& state, Body body)
{
    const double start = threadSeconds();
    for (auto _ : state)
        body();
    const double took = threadSeconds() - start;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    state.counters["x_memcpy"] = took / static_cast<double>(state.iterations()) / memcpySeconds();
}

void PlainMemcpy(benchmark::State& state)
{
    const auto from = noise(kBytes);
    std::vector<uint8_t> to(kBytes);
    timeAgainstMemcpy(state, [&] {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
    });
}
BENCHMARK(PlainMemcpy)->Unit(benchmark::kMillisecond);

void BitBltRop(benchmark::State& state)
{
    Surface32 source(kWidth, kHeight);
    Surface32 target(kWidth, kHeight);
    const auto rop = static_cast<DWORD>(state.range(0));
    timeAgainstMemcpy(state, [&] { BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, rop); });
}
BENCHMARK(BitBltRop)->Arg(SRCCOPY)->Arg(SRCINVERT)->Arg(PATINVERT)->Unit(benchmark::kMillisecond);

// StretchDIBits of a 32 or 24-bit picture onto the whole surface, the picture being the
// given percentage of the surface's size: 100 copies, 50 enlarges, 200 shrinks.
void StretchDIBitsOnto(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const int width = static_cast<int>(kWidth * state.range(1) / 100);
    const int height = static_cast<int>(kHeight * state.range(1) / 100);
    const int mode = static_cast<int>(state.range(2));
    const BITMAPINFO info = info32(width, height, bits);
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
    const auto pixels = noise(stride * static_cast<size_t>(height));
    Surface32 target(kWidth, kHeight);
    SetStretchBltMode(target.dc, mode);
    timeAgainstMemcpy(state, [&] {
        StretchDIBits(target.dc, 0, 0, kWidth, kHeight, 0, 0, width, height, pixels.data(), &info,
            DIB_RGB_COLORS, SRCCOPY);
    });
}
BENCHMARK(StretchDIBitsOnto)
    ->ArgNames({"bits", "percent", "mode"})
    ->Args({32, 100, COLORONCOLOR})
    ->Args({24, 100, COLORONCOLOR})
    ->Args({32, 50, COLORONCOLOR})
    ->Args({32, 200, COLORONCOLOR})
    ->Args({32, 200, HALFTONE})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
