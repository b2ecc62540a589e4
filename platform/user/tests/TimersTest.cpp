/*
 * Checks window timers against a virtual clock, so that the expected times are exact and no test
 * really waits. A handler on the shared recorder notes when each WM_TIMER reaches a window, while
 * runFor moves the clock and dispatches. Other tests cover timers with a procedure and a
 * GetMessageA that has to move the clock itself.
 */
#include "WindowTestSupport.h"

class Timers : public WindowSystemTest {
protected:
    // The virtual times at which each WM_TIMER of the given id arrived.
    std::vector<uint64_t> firings(UINT_PTR id) const
    {
        std::vector<uint64_t> times;
        for (const auto& [time, fired] : m_fired)
            if (fired == id)
                times.push_back(time);
        return times;
    }
    void recordTimers()
    {
        // The empty answer lets the message go on to DefWindowProcA after it is noted. The handler
        // holds this fixture's pointer, so it must be dropped before the fixture goes, which
        // TearDown does.
        Recorder::instance().handler = [this](HWND, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_TIMER)
                m_fired.emplace_back(m_clock->now() - m_start, id);
            return std::nullopt;
        };
        // Firing times count from here, so call recordTimers before SetTimer to see plain
        // multiples of the period.
        m_start = m_clock->now();
    }
    std::vector<std::pair<uint64_t, UINT_PTR>> m_fired;
    uint64_t m_start = 0;
};

TEST_F(Timers, ATimerFiresOncePerPeriodOnTheVirtualClock)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    recordTimers();
    ASSERT_EQ(SetTimer(w, 10, 700, nullptr), 10u);
    runFor(2200);
    EXPECT_EQ(firings(10), (std::vector<uint64_t>{700, 1400, 2100}));
}

TEST_F(Timers, ReArmingAnIdReplacesItAndKillingStopsIt)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    recordTimers();
    SetTimer(w, 1, 500, nullptr);
    SetTimer(w, 2, 300, nullptr);
    runFor(400);
    SetTimer(w, 1, 500, nullptr); // re-armed at 400: next at 900, not 500
    // Ends at 1000, after timer 2 fired at 300, 600 and 900. Timer 1 goes on to 1400 and 1900
    // before the last run ends at 2000.
    runFor(600);
    EXPECT_TRUE(KillTimer(w, 2));
    EXPECT_FALSE(KillTimer(w, 2)) << "already gone";
    runFor(1000);
    EXPECT_EQ(firings(1), (std::vector<uint64_t>{900, 1400, 1900}));
    EXPECT_EQ(firings(2), (std::vector<uint64_t>{300, 600, 900}));
}

TEST_F(Timers, TimersOfADestroyedWindowStopAndTickCountFollowsTheClock)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    SetTimer(w, 1, 100, nullptr);
    const DWORD before = GetTickCount();
    DestroyWindow(w);
    recordTimers();
    runFor(300);
    EXPECT_TRUE(m_fired.empty());
    EXPECT_EQ(GetTickCount() - before, 300u);
}

namespace {
int procFired = 0;
void countingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++procFired;
}
} // namespace

TEST_F(Timers, ATimerProcedureIsCalledByDispatchInsteadOfTheWindow)
{
    procFired = 0;
    // Without a window the system picks the id, so the returned one is needed to kill the timer.
    const UINT_PTR id = SetTimer(nullptr, 0, 100, countingTimerProc);
    EXPECT_NE(id, 0u);
    runFor(250);
    EXPECT_EQ(procFired, 2);
    KillTimer(nullptr, id);
}

TEST_F(Timers, GetMessageWaitsForTheNextTimerByAdvancingTheVirtualClock)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    SetTimer(w, 5, 5000, nullptr);
    const uint64_t start = m_clock->now();
    MSG m;
    // Nothing else here moves the clock, so the call itself must take it to the timer's due time.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m_clock->now() - start, 5000u);
}
