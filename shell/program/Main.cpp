// The program: the browser's main window on the desktop.
//
//   kavel [path]     a folder or file to open at start
//
// It needs a desktop (X11, or Wayland where SDL2 serves it); KAVEL_DISPLAY=headless runs it on
// the headless display instead, where nobody sees it.

#include "editor/RecordWindows.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"

#include "platform/DesktopDisplay.h"
#include "platform/DisplayChoice.h"
#include "platform/HeadlessDisplay.h"
#include "platform/desktoplauncher.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "platform/userdisplay.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Exit code when the program cannot run at all: no display, or bad arguments.
constexpr int kCannotRun = 2;

bool headlessForced()
{
    const char* forced = std::getenv("KAVEL_DISPLAY");
    return forced && std::string(forced) == "headless";
}

// The display the program shows its windows on, or null after saying why there is none.
std::shared_ptr<platform::user::Display> openDisplay()
{
    using platform::display::DisplayKind;
    try {
        if (platform::display::chosenDisplayKind() == DisplayKind::Desktop) {
            auto desktop = std::make_shared<platform::display::DesktopDisplay>();
            // Links, folders and "show in folder" open in the desktop's own programs.
            platform::controls::installDesktopLauncher();
            return desktop;
        }
        if (headlessForced())
            return std::make_shared<platform::display::HeadlessDisplay>();
        std::fprintf(stderr,
            "kavel: needs a display to show its windows, and none is set (DISPLAY or WAYLAND_DISPLAY); "
            "KAVEL_DISPLAY=headless runs it without one\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavel: needs a display to show its windows: %s\n", e.what());
    }
    return nullptr;
}

void printUsage(std::FILE* to, const char* program)
{
    std::fprintf(to,
        "usage: %s [folder or file]\n"
        "Lists a folder of scanned pictures and documents, or a file with its record window open.\n"
        "A folder named like an option is given as ./--help.\n",
        program);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        printUsage(stderr, argv[0]);
        return kCannotRun;
    }
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        printUsage(stdout, argv[0]);
        return 0;
    }
    std::shared_ptr<platform::user::Display> display = openDisplay();
    if (!display)
        return kCannotRun;
    int code = 0;
    try {
        platform::user::setDisplay(display);
        kavel::resources::registerProgramResources();
        RegisterRecordEditor();
        CKavelApp app;
        app.SetCommandLine(argc, argv);
        code = app.InitInstance() ? app.Run() : app.ExitInstance();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavel: %s\n", e.what());
        code = 1;
    }
    platform::user::resetWindowSystem(); // closes the desktop display
    return code;
}
