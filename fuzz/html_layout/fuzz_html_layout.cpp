// Tooltip text is built from record fields, which come from the metadata of picture files. The
// drawer measures and draws it into a memory bitmap the tooltip's width, then a mouse rests on
// a link and clicks the first ones, and a few timer ticks pass: whatever the bytes, nothing crashes, hangs or
// grows beyond the layout's bounds, and the draw pass stays within what the measure recorded.
//
// The input is a style sheet and an HTML text, separated by the first zero byte (no zero byte:
// the built-in sheet and the whole input as text).
#include "../FontWarmUp.h"
#include "../MappedBlocks.h"
#include "../ScratchFolder.h"
#include "platform/shell.h"
#include "tooltip/HtmlDrawer.h"
#include "tooltip/HtmlLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 256;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A memory context over a picture the tooltip's width, made once.
HDC canvas()
{
    static HDC dc = [] {
        HDC memory = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        SelectObject(memory, CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        return memory;
    }();
    return dc;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::withoutLeakChecks([] {
        CHtmlDrawer drawer;
        SIZE size{};
        drawer.MeasureHtml(canvas(), "<font face=nosuchface>x</font><b><i>y</i></b>", size);
        drawer.DrawHtml(canvas(), RECT{0, 0, size.cx, size.cy});
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    // Links that fall back to the web page handler read the registry: a scratch one, never the
    // user's.
    static const bool scratchRegistry
        = setenv("KAVEL_REGISTRY_FILE", (scratchfolder::Path("html_layout") / "registry").c_str(), 1) == 0;
    check(scratchRegistry);
    // Made once and kept to the end: the drawing layer's tables may go before static objects do.
    static CHtmlDrawer& drawer = *new CHtmlDrawer;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    std::string text;
    if (zero == std::string_view::npos) {
        drawer.SetCssStyles(nullptr);
        text.assign(input);
    } else {
        drawer.SetCssStyles(std::string(input.substr(0, zero)).c_str());
        text.assign(input.substr(zero + 1));
    }
    drawer.SetMaxWidth(kWidth);
    drawer.SetHoveredLink(-2);

    HDC dc = canvas();
    SIZE measured{0, 0};
    drawer.MeasureHtml(dc, text, measured);
    check(measured.cx >= 0 && measured.cx <= kWidth + 1);
    check(measured.cy >= 0 && measured.cy <= tooltip::kMaxCoordinate + 1);
    check(drawer.GetMeasuredLines().size() <= tooltip::kMaxLines);
    check(drawer.GetMeasuredTables().size() <= tooltip::kMaxTables);
    size_t cells = 0;
    for (const auto& table : drawer.GetMeasuredTables()) {
        check(table.grid.size() <= static_cast<size_t>(tooltip::kMaxTableRows));
        check(table.columnWidths.size() <= static_cast<size_t>(tooltip::kMaxTableColumns));
        for (const auto& row : table.grid)
            cells += row.size();
    }
    check(cells <= tooltip::kMaxTableCells);
    check(drawer.GetAnimations().size() <= tooltip::kMaxAnimations);

    const RECT area{0, 0, measured.cx, measured.cy};
    drawer.DrawHtml(dc, area);
    check(drawer.GetLinkAreas().size() <= tooltip::kMaxLinkAreas);

    // The mouse rests on the first link and the tip is drawn again with its hover; the first links
    // are clicked. Drawing again for every link or every tick would only repeat the same paths.
    const size_t links = std::min<size_t>(drawer.GetLinkAreas().size(), 3);
    for (size_t i = 0; i < links && i < drawer.GetLinkAreas().size(); ++i) {
        const RECT r = drawer.GetLinkAreas()[i].rect;
        const POINT point{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
        drawer.OnSetCursor(point);
        if (i == 0)
            drawer.DrawHtml(dc, area);
        if (i < drawer.GetLinkAreas().size())
            drawer.OnLButtonDown(point);
    }
    drawer.OnSetCursor(POINT{-1, -1});
    bool animated = false;
    for (int tick = 0; tick < 3; ++tick)
        animated = drawer.OnTimer() || animated;
    if (animated)
        drawer.DrawHtml(dc, area);
    // What this input left in the drawer goes now, so that a run frees what it took: libFuzzer
    // runs every input that ends with more blocks than it began with a second time, to look for
    // leaks.
    drawer.SetCssStyles(nullptr);
    drawer.MeasureHtml(dc, {}, measured);
    platform::controls::clearShellLog();
    platform::controls::clearWinExecLog();
    return 0;
}
