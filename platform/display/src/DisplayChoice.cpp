/*
 * Chooses between the desktop and the headless display from environment variables, opens the
 * chosen one and installs it with user::setDisplay. A value in KAVEL_DISPLAY decides alone;
 * without one, a non-empty DISPLAY or WAYLAND_DISPLAY selects the desktop.
 */
#include "platform/DisplayChoice.h"

#include "platform/DesktopDisplay.h"
#include "platform/HeadlessDisplay.h"

#include <cstdlib>
#include <stdexcept>

namespace platform::display {

DisplayKind chosenDisplayKind()
{
    const char* forced = std::getenv("KAVEL_DISPLAY");
    if (forced && *forced) {
        const std::string value = forced;
        if (value == "headless")
            return DisplayKind::Headless;
        if (value == "desktop")
            return DisplayKind::Desktop;
        throw std::invalid_argument(
            "KAVEL_DISPLAY must be \"desktop\" or \"headless\", not \"" + value + "\"");
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland) ? DisplayKind::Desktop : DisplayKind::Headless;
}

std::shared_ptr<user::Display> openDisplay()
{
    const char* forced = std::getenv("KAVEL_DISPLAY");
    const bool isForced = forced && *forced;
    std::shared_ptr<user::Display> display;
    // The choice is made outside the try block, so the invalid_argument for an unknown
    // KAVEL_DISPLAY value reaches the caller.
    if (chosenDisplayKind() == DisplayKind::Desktop) {
        try {
            display = std::make_shared<DesktopDisplay>();
        } catch (const std::runtime_error&) {
            // Only a forced desktop passes its failure on; an unforced one leaves `display` null
            // and the headless display takes its place.
            if (isForced)
                throw;
        }
    }
    if (!display)
        display = std::make_shared<HeadlessDisplay>();
    user::setDisplay(display);
    return display;
}

} // namespace platform::display
