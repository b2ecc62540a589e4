#pragma once

// The window system's clipboard kept equal to the desktop's for text: what the program puts
// there reaches other programs, and what they copy can be pasted in the program.

#include <string>

namespace platform::display {

class DesktopClipboard {
public:
    // The program's clipboard text, when it changed, goes to the desktop.
    void sendChanges();
    // The desktop's clipboard changed: its text becomes the program's.
    void takeDesktopText();

private:
    std::string m_last; // the text both clipboards held when last made equal
};

} // namespace platform::display
