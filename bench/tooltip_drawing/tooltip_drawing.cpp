// The tooltip's costly drawing steps over a large tip (400 x 300), each reported as "x_bitblt":
// its time as a multiple of one plain BitBlt of the same area; and the HTML dialect over a
// megabyte of hostile text (deep nesting, long attribute lists, runs of entities and stray
// brackets), reported as "x_copy": its time as a multiple of one plain copy of the text.

#include "platform/gdi.h"
#include "platform/random.h"
#include "tooltip/DrawEffects.h"
#include "tooltip/HtmlDrawer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A memory context over a 32-bit DIB section, filled with a pattern.
struct Surface32 {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Surface32(int width, int height, uint32_t seed)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* p = static_cast<uint32_t*>(bits);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            p[i] = (seed >> 8) & 0x00FFFFFFu;
        }
        old = SelectObject(dc, bitmap);
    }
    ~Surface32()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// CPU seconds of the calling thread, so other programs' turns on a busy machine do not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Body> double medianSeconds(Body body)
{
    std::vector<double> times;
    for (int i = 0; i < 51; ++i) {
        const double start = threadSeconds();
        body();
        times.push_back(threadSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + 25, times.end());
    return times[25];
}

double bitBltSeconds()
{
    static const double seconds = [] {
        Surface32 source(kWidth, kHeight, 1);
        Surface32 target(kWidth, kHeight, 2);
        return medianSeconds([&] { BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY); });
    }();
    return seconds;
}

// A megabyte of text made to cost the dialect the most per byte.
const std::string& hostileText()
{
    static const std::string text = [] {
        std::string t;
        const size_t target = 1 << 20;
        while (t.size() < target) {
            for (int i = 0; i < 300; ++i)
                t += "<b><i><font size=150% color=#ff0000 style=-b+u weight=bolder face=x>";
            t += "deep";
            for (int i = 0; i < 300; ++i)
                t += "</font></i></b>";
            t += "<table";
            for (int i = 0; i < 200; ++i)
                t += " border=3 colspan=99999 width=100000% bgcolor=nosuch";
            t += "><bmp";
            for (int i = 0; i < 200; ++i)
                t += " width=100000 style=gdls mask='#ff00ff'";
            t += ">";
            for (int i = 0; i < 2000; ++i)
                t += "&amp;lt;&euro;&nbsp;";
            t += std::string(4000, '\n');
            t += "<span class=cpp-comment><a href=x><h1><sub>";
            for (int i = 0; i < 2000; ++i)
                t += "<<";
        }
        t.resize(target);
        t += std::string(20000, '<') + "a"; // stray brackets with no end in sight
        return t;
    }();
    return text;
}

// One pass over the text the way the layout reads it: every tag, attribute and value.
void readDialect(CHtmlDrawer& drawer, std::string text)
{
    drawer.PrepareText(text);
    drawer.BeginStyles();
    size_t pos = 0;
    std::string plain, tag, name, attributes, styleName;
    bool closing = false;
    while (CHtmlDrawer::SearchNextTag(text, pos, plain, tag)) {
        if (tag.empty())
            continue;
        CHtmlDrawer::GetTagName(tag, name, attributes);
        const int code = drawer.GetTagCode(name, styleName, closing);
        if (!styleName.empty()) {
            drawer.StoreRestoreStyle(code, styleName, closing, attributes);
        } else if (code == HtmlTag::Bitmap) {
            HtmlImageParams image;
            drawer.AnalyseImageParam(attributes, image);
        } else if (code == HtmlTag::Break || code == HtmlTag::Tab) {
            benchmark::DoNotOptimize(drawer.GetRepeatCount(attributes));
        } else {
            HtmlStyle cell;
            int columns = 0, rows = 0;
            drawer.AnalyseCellParam(attributes, cell, true, columns, rows);
        }
    }
}

void PlainBitBlt(benchmark::State& state)
{
    Surface32 source(kWidth, kHeight, 1);
    Surface32 target(kWidth, kHeight, 2);
    const double start = threadSeconds();
    for (auto _ : state)
        BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    state.counters["x_bitblt"]
        = (threadSeconds() - start) / static_cast<double>(state.iterations()) / bitBltSeconds();
}
BENCHMARK(PlainBitBlt)->Unit(benchmark::kMicrosecond);

void AlphaBitBlt88(benchmark::State& state)
{
    Surface32 source(kWidth, kHeight, 1);
    Surface32 target(kWidth, kHeight, 2);
    CDrawEffects effects;
    const double start = threadSeconds();
    for (auto _ : state)
        effects.AlphaBitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, 88);
    state.counters["x_bitblt"]
        = (threadSeconds() - start) / static_cast<double>(state.iterations()) / bitBltSeconds();
}
BENCHMARK(AlphaBitBlt88)->Unit(benchmark::kMicrosecond);

// The plain shadow (0) and the soft one with the drawer's depth of 7 (1).
void DrawShadowOver(benchmark::State& state)
{
    Surface32 target(kWidth, kHeight, 2);
    Surface32 mask(kWidth, kHeight, 3);
    HBITMAP maskBitmap = mask.bitmap;
    SelectObject(mask.dc, mask.old); // the shadow selects the mask itself
    CDrawEffects effects;
    const bool gradient = state.range(0) != 0;
    const double start = threadSeconds();
    for (auto _ : state)
        effects.DrawShadow(target.dc, 0, 0, kWidth, kHeight, maskBitmap, gradient, 7, 7);
    state.counters["x_bitblt"]
        = (threadSeconds() - start) / static_cast<double>(state.iterations()) / bitBltSeconds();
    SelectObject(mask.dc, maskBitmap);
}
BENCHMARK(DrawShadowOver)->ArgName("gradient")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void HostileDialect(benchmark::State& state)
{
    const std::string& text = hostileText();
    CHtmlDrawer drawer;
    const double copy = medianSeconds([&] {
        std::string copied = text;
        benchmark::DoNotOptimize(copied.data());
    });
    const double start = threadSeconds();
    for (auto _ : state)
        readDialect(drawer, text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["x_copy"] = (threadSeconds() - start) / static_cast<double>(state.iterations()) / copy;
}
BENCHMARK(HostileDialect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
