#pragma once

// What the desktop backend does with an error the X server reports.

namespace platform::display {

// From now on an event sent to a desktop window that has gone by the time the X server takes
// it is dropped, as the server drops it, instead of ending the program; every other X error
// is handled as before. Safe to call more than once.
void dropEventsForGoneWindows();

} // namespace platform::display
