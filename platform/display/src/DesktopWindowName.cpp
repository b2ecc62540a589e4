/*
 * Looks up the X11 id behind an SDL window and writes it out as text, for example x11:3a00007 for
 * the id 0x3a00007.
 */
#include "DesktopWindowName.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace platform::display {

std::string nameOfDesktopWindow(SDL_Window* window)
{
    if (!window)
        return {};
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    return name;
}

} // namespace platform::display
