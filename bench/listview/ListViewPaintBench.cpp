// Painting one page of an owner-data report list of 100,000 rows, at the top and near the
// end: the cost of a page must not grow with the row it starts at. The ratio benchmark
// paints both pages in turn and reports end/top as "ratio".

#include "platform/TestDriver.h"
#include "platform/controls.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// A frame window owns a list that stores no row text, so each paint makes the list ask the frame's
// window procedure for the cells it needs, which formats them on the spot. Both benchmarks share
// one lazily built window and scroll it to their own start row before painting, since the position
// left by an earlier run carries over.
constexpr int kRows = 100000;
constexpr int kColumns = 8;

LRESULT answerTexts(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == LVN_GETDISPINFOA) {
            auto& item = reinterpret_cast<NMLVDISPINFOA*>(lParam)->item;
            // The mask tells which parts of the item are wanted; the text goes into the list's own
            // buffer, cut to cchTextMax including the terminating null.
            if (item.mask & LVIF_TEXT)
                std::snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "Record %d, field %d",
                    item.iItem, item.iSubItem);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A frame with an owner-data list filling it, as the browser shows its records.
class Browser {
public:
    Browser()
    {
        InitCommonControls();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = answerTexts;
        wc.lpszClassName = "BenchFrame";
        RegisterClassExA(&wc);
        m_frame = CreateWindowExA(0, "BenchFrame", "Kavel", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
            nullptr, nullptr, nullptr);
        m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0,
            0, 1000, 700, m_frame, nullptr, nullptr, nullptr);
        SendMessageA(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        for (int i = 0; i < kColumns; ++i) {
            LVCOLUMNA column;
            column.mask = LVCF_WIDTH | LVCF_TEXT;
            column.cx = 120;
            column.pszText = const_cast<char*>("Field");
            SendMessageA(
                m_list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        }
        SendMessageA(m_list, LVM_SETITEMCOUNT, kRows, 0);
        m_driver.pump();
    }

    void showFrom(int row)
    {
        // Ensuring visibility scrolls only as far as needed, so starting from row 0 makes the
        // second call bring its row in at the bottom, leaving `row` at the top. With 30 rows per
        // page, 99000 asks for 99029; coming from further down instead, 99029 would land at the
        // top.
        SendMessageA(m_list, LVM_ENSUREVISIBLE, 0, FALSE);
        SendMessageA(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row + perPage() - 1), FALSE);
        m_driver.pump();
    }
    int perPage() const { return static_cast<int>(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0)); }
    void paintPage()
    {
        InvalidateRect(m_list, nullptr, TRUE);
        // Sends the pending paint at once, so the drawing falls inside the caller's timing rather
        // than in a later pump.
        UpdateWindow(m_list);
    }

private:
    platform::display::TestDriver m_driver;
    HWND m_frame = nullptr;
    HWND m_list = nullptr;
};

Browser& browser()
{
    static Browser b;
    return b;
}

void PaintPage(benchmark::State& state)
{
    Browser& b = browser();
    b.showFrom(static_cast<int>(state.range(0)));
    for (auto _ : state)
        b.paintPage();
    state.counters["rows"] = b.perPage();
}
BENCHMARK(PaintPage)->Arg(0)->Arg(99000)->Unit(benchmark::kMillisecond);

void PaintPageRatio(benchmark::State& state)
{
    Browser& b = browser();
    using Clock = std::chrono::steady_clock;
    Clock::duration top{};
    Clock::duration end{};
    for (auto _ : state) {
        // Scrolling and pumping stay outside both clocked spans, though the benchmark's own
        // reported time includes them.
        b.showFrom(0);
        auto start = Clock::now();
        b.paintPage();
        top += Clock::now() - start;
        b.showFrom(99000);
        start = Clock::now();
        b.paintPage();
        end += Clock::now() - start;
    }
    // Totals of 200 and 210 ticks give 1.05; the floor of 1 prevents division by zero.
    state.counters["ratio"]
        = static_cast<double>(end.count()) / static_cast<double>(std::max<Clock::rep>(1, top.count()));
}
BENCHMARK(PaintPageRatio)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
