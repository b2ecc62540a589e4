#pragma once

// Timers of the user-interface thread, on the replaceable clock.

#include "platform/user.h"

#include <cstdint>
#include <optional>

namespace platform::user {

// A WM_TIMER for a due timer of the calling thread that passes the filter; with `remove`
// the timer is re-armed for its next period.
bool takeDueTimer(MSG& message, HWND filter, bool remove);
// When the calling thread's next timer falls due, if it has any.
std::optional<uint64_t> nextTimerDue();
void killTimersOf(HWND window);
void resetTimers();

} // namespace platform::user
