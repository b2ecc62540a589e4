#pragma once

// What the desktop backend does with an error the X server reports.

namespace platform::display {

// From now on an error about a window or drawable that has gone (BadWindow, BadDrawable) is
// written to the error output and the program goes on, instead of ending it as Xlib's own
// handler does: another program may destroy one of ours at any moment. An event sent to a
// window that went just then is dropped silently, as the server drops it, and so is every
// error about a window noted as gone. Every other X error is handled as before. Safe to call
// more than once.
void surviveGoneWindows();

// A window another program destroyed: errors about it are expected and say nothing.
void noteGoneWindow(unsigned long window);

} // namespace platform::display
