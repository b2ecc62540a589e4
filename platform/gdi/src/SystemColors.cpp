#include "Objects.h"
#include "platform/screenarea.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace platform::gdi {

namespace {

constexpr int kColourCount = 31;

// The classic scheme.
constexpr std::array<COLORREF, kColourCount> kClassicColours = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128), // desktop
    RGB(0, 0, 128), // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0), // window frame
    RGB(0, 0, 0), // menu text
    RGB(0, 0, 0), // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128), // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0), // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0), // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0), // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(180, 180, 180), // (unused)
    RGB(0, 0, 255), // hot-tracked item
    RGB(16, 132, 208), // active caption gradient
    RGB(181, 181, 181), // inactive caption gradient
    RGB(0, 0, 128), // menu highlight
    RGB(192, 192, 192), // menu bar
};

const std::map<int, int>& defaultMetrics()
{
    static const std::map<int, int> metrics = {
        {SM_CXSCREEN, 1024},
        {SM_CYSCREEN, 768},
        {SM_CXVSCROLL, 16},
        {SM_CYHSCROLL, 16},
        {SM_CYCAPTION, 19},
        {SM_CXBORDER, 1},
        {SM_CYBORDER, 1},
        {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},
        {SM_CYVTHUMB, 16},
        {SM_CXHTHUMB, 16},
        {SM_CXICON, 32},
        {SM_CYICON, 32},
        {SM_CXCURSOR, 32},
        {SM_CYCURSOR, 32},
        {SM_CYMENU, 19},
        {SM_CXFULLSCREEN, 1024},
        {SM_CYFULLSCREEN, 749},
        {SM_MOUSEPRESENT, 1},
        {SM_CYVSCROLL, 16},
        {SM_CXHSCROLL, 16},
        {SM_SWAPBUTTON, 0},
        {SM_CXMIN, 112},
        {SM_CYMIN, 27},
        {SM_CXSIZE, 18},
        {SM_CYSIZE, 18},
        {SM_CXFRAME, 4},
        {SM_CYFRAME, 4},
        {SM_CXMINTRACK, 112},
        {SM_CYMINTRACK, 27},
        {SM_CXDOUBLECLK, 4},
        {SM_CYDOUBLECLK, 4},
        {SM_CXICONSPACING, 75},
        {SM_CYICONSPACING, 75},
        {SM_MENUDROPALIGNMENT, 0},
        {SM_CXEDGE, 2},
        {SM_CYEDGE, 2},
        {SM_CXSMICON, 16},
        {SM_CYSMICON, 16},
        {SM_CYSMCAPTION, 15},
        {SM_CXSMSIZE, 12},
        {SM_CYSMSIZE, 14},
        {SM_CXMENUSIZE, 18},
        {SM_CYMENUSIZE, 18},
        {SM_CXMAXTRACK, 1036},
        {SM_CYMAXTRACK, 780},
        {SM_CXMAXIMIZED, 1032},
        {SM_CYMAXIMIZED, 776},
        {SM_CXDRAG, 4},
        {SM_CYDRAG, 4},
        {SM_CXMENUCHECK, 13},
        {SM_CYMENUCHECK, 13},
        {SM_XVIRTUALSCREEN, 0},
        {SM_YVIRTUALSCREEN, 0},
        {SM_CXVIRTUALSCREEN, 1024},
        {SM_CYVIRTUALSCREEN, 768},
        {SM_CMONITORS, 1},
        {SM_CXFOCUSBORDER, 1},
        {SM_CYFOCUSBORDER, 1},
    };
    return metrics;
}

struct Settings {
    std::mutex mutex;
    std::array<COLORREF, kColourCount> colours = kClassicColours;
    std::array<HBRUSH, kColourCount> brushes = {};
    std::map<int, int> metrics = defaultMetrics();
    RECT workArea{0, 0, 1024, 768};
    std::function<void()> listener;
};

Settings& settings()
{
    static Settings s;
    return s;
}

void updateBrushes(Settings& s)
{
    for (int i = 0; i < kColourCount; ++i)
        if (auto brush = findBrush(s.brushes[static_cast<size_t>(i)]))
            brush->color = s.colours[static_cast<size_t>(i)];
}

} // namespace

void setSysColorChangeListener(std::function<void()> listener)
{
    std::lock_guard lock(settings().mutex);
    settings().listener = std::move(listener);
}

void setSystemMetric(int index, int value)
{
    std::lock_guard lock(settings().mutex);
    settings().metrics[index] = value;
}

void setScreenArea(int width, int height, const RECT& workArea)
{
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    // What lies off the screen is no work area; none left means the whole screen.
    RECT work{std::max<LONG>(workArea.left, 0), std::max<LONG>(workArea.top, 0),
        std::min<LONG>(workArea.right, width), std::min<LONG>(workArea.bottom, height)};
    if (work.right <= work.left || work.bottom <= work.top)
        work = RECT{0, 0, width, height};
    s.workArea = work;
    auto& m = s.metrics;
    m[SM_CXSCREEN] = m[SM_CXVIRTUALSCREEN] = width;
    m[SM_CYSCREEN] = m[SM_CYVIRTUALSCREEN] = height;
    m[SM_XVIRTUALSCREEN] = m[SM_YVIRTUALSCREEN] = 0;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    // A maximized window covers the work area, its frame too: a desktop's window manager
    // keeps windows on the screen, and would push a frame lying beyond it back in, cutting
    // off the far edges.
    m[SM_CXMAXIMIZED] = workWidth;
    m[SM_CYMAXIMIZED] = workHeight;
    m[SM_CXFULLSCREEN] = workWidth;
    m[SM_CYFULLSCREEN] = workHeight - m[SM_CYCAPTION];
    // A window may be sized a little past the screen, frame and edge on each side.
    m[SM_CXMAXTRACK] = width + 2 * (m[SM_CXFRAME] + m[SM_CXEDGE]);
    m[SM_CYMAXTRACK] = height + 2 * (m[SM_CYFRAME] + m[SM_CYEDGE]);
}

RECT workArea()
{
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    return s.workArea;
}

void resetSystemSettings()
{
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.colours = kClassicColours;
    s.metrics = defaultMetrics();
    s.workArea = RECT{0, 0, 1024, 768};
    updateBrushes(s);
}

} // namespace platform::gdi

using namespace platform::gdi;

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kColourCount)
        return 0;
    std::lock_guard lock(settings().mutex);
    return settings().colours[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColourCount)
        return nullptr;
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    HBRUSH& slot = s.brushes[static_cast<size_t>(index)];
    if (!slot) {
        auto brush = std::make_shared<Brush>();
        brush->stock = true;
        brush->color = s.colours[static_cast<size_t>(index)];
        slot = addBrush(brush);
    }
    return slot;
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors)
{
    if (count < 0 || (count > 0 && (!elements || !colors)))
        return FALSE;
    Settings& s = settings();
    std::function<void()> listener;
    {
        std::lock_guard lock(s.mutex);
        for (int i = 0; i < count; ++i)
            if (elements[i] >= 0 && elements[i] < kColourCount)
                s.colours[static_cast<size_t>(elements[i])] = colors[i] & 0xFFFFFF;
        updateBrushes(s);
        listener = s.listener;
    }
    if (listener)
        listener();
    return TRUE;
}

int GetSystemMetrics(int index)
{
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    auto it = s.metrics.find(index);
    return it == s.metrics.end() ? 0 : it->second;
}
