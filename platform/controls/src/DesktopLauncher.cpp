// The launcher the program uses on a desktop: xdg-open opens, the file manager on the session
// bus shows a file selected, and what could not be opened is told with the bell and a message.

#include "platform/desktoplauncher.h"
#include "platform/pathdisplay.h"
#include "platform/shell.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <string>

namespace platform::controls {

namespace {

void sayNotOpened(const std::string& path)
{
    const std::string target = PathForDisplay(path);
    const bool swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    const std::string text = swedish ? "Inget program p\xC3\xA5 skrivbordet kunde \xC3\xB6ppna\n\n" + target
            + "\n\nxdg-open hittade inget program f\xC3\xB6r det, eller \xC3\xA4r inte installerat."
                                     : "No program of the desktop could open\n\n" + target
            + "\n\nxdg-open found no program for it, or is not installed.";
    HWND owner = GetActiveWindow();
    char caption[256] = {};
    if (owner)
        GetWindowTextA(owner, caption, sizeof caption);
    // The box rings the bell as it comes.
    MessageBoxA(owner, text.c_str(), *caption ? caption : nullptr, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void installDesktopLauncher()
{
    setShellLauncher(xdgOpenLauncher());
    setFileShower(sessionBusFileShower());
    setLaunchFailureHandler(sayNotOpened);
}

} // namespace platform::controls
