// The HTML drawer's measure and draw passes over the list row's tip, for a typical record and
// for a pathological one (a megabyte of nested tables, spans and long unbroken words), each
// reported as "x_drawtext": its time as a multiple of one plain word-wrapping DrawText of the
// same characters in the same width.

#include "platform/gdi.h"
#include "tooltip/HtmlDrawer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;

struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Surface(int width, int height)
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
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The list row's tip as the main window builds it: a tab before every segment and at the end.
std::string rowTip(const std::string& value, const std::string& objectInformation)
{
    std::string tip
        = "\t<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center><br>"
          "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    const char* labels[] = {"Headline", "Matter", "Project", "Date", "Country", "Province", "City", "Parish",
        "Place", "Library", "Source", "Origin", "Scan", "Copyright", "Classified"};
    for (const char* label : labels)
        tip += std::string("\t<tr><td width=60>") + label + ": </td><td width=250>" + value + "</td></tr>";
    tip += "\t</tr>\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>"
        + objectInformation + "</left><br>\t";
    return tip;
}

const std::string& typicalTip()
{
    static const std::string tip = rowTip("Church of the parish seen from the south-west",
        "A glass negative, 13 x 18 cm, from the photographer's studio in the town; the plate is cracked in "
        "the "
        "upper left corner and retouched by hand.");
    return tip;
}

// A megabyte that costs the layout the most: tables nested as deep as they are laid out, with
// spans past their grids, and long words with no break byte in narrow cells.
const std::string& pathologicalTip()
{
    static const std::string tip = [] {
        std::string value;
        // Sixteen copies go into the tip (fifteen rows and the object information): a megabyte.
        const size_t target = (1 << 20) / 16;
        while (value.size() < target) {
            for (int i = 0; i < 20; ++i)
                value += "<table border=1 cellspacing=2><tr><td rowspan=9 colspan=7 width=3>";
            value += std::string(3000, 'W');
            for (int i = 0; i < 20; ++i)
                value += "</td><td colspan=64>" + std::string(200, 'x')
                    + "</td></tr><tr><td>y</td></tr></table>";
            value += std::string(5000, 'M') + " ";
        }
        return rowTip(value, value);
    }();
    return tip;
}

// Seconds of one DrawText with word breaking of the same characters in the same width.
double drawTextSeconds(const std::string& text)
{
    Surface surface(kWidth, 512);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        RECT rect{0, 0, kWidth, 512};
        const double start = threadSeconds();
        DrawText(surface.dc, text.data(), static_cast<int>(text.size()), &rect, DT_WORDBREAK);
        times.push_back(threadSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + 2, times.end());
    return times[2];
}

void measureAndDraw(benchmark::State& state, const std::string& text)
{
    Surface surface(kWidth + 1, 512);
    CHtmlDrawer drawer;
    drawer.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
    drawer.SetMaxWidth(kWidth);
    const double plain = drawTextSeconds(text);
    const double start = threadSeconds();
    for (auto _ : state) {
        SIZE size{};
        drawer.MeasureHtml(surface.dc, text, size);
        drawer.DrawHtml(surface.dc, RECT{0, 0, size.cx, size.cy});
        benchmark::DoNotOptimize(size);
    }
    state.counters["x_drawtext"]
        = (threadSeconds() - start) / static_cast<double>(state.iterations()) / plain;
    state.counters["bytes"] = static_cast<double>(text.size());
}

void TypicalRecordTip(benchmark::State& state)
{
    measureAndDraw(state, typicalTip());
}
BENCHMARK(TypicalRecordTip)->Unit(benchmark::kMicrosecond);

void PathologicalRecordTip(benchmark::State& state)
{
    measureAndDraw(state, pathologicalTip());
}
BENCHMARK(PathologicalRecordTip)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
