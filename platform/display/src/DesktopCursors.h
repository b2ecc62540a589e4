#pragma once

// The window system's standard cursors shown as the desktop's own cursors.

#include "platform/usertypes.h"

#include <SDL.h>

#include <map>
#include <memory>

namespace platform::display {

class DesktopCursors {
public:
    // Shows the desktop's cursor for `cursor`: the matching standard shape, the arrow for a
    // program's own cursor, nothing for none.
    void show(HCURSOR cursor);

private:
    struct SdlCursorFree {
        void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
    };
    std::map<SDL_SystemCursor, std::unique_ptr<SDL_Cursor, SdlCursorFree>> m_made;
};

} // namespace platform::display
