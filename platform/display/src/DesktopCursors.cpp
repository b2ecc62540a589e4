/*
 * Maps a cursor handle to one of SDL's system shapes, makes that SDL cursor on first use and keeps
 * it in m_made for later calls.
 */
#include "DesktopCursors.h"

#include "platform/user.h"

namespace platform::display {

namespace {

SDL_SystemCursor desktopShapeOf(HCURSOR cursor)
{
    struct Shape {
        LPCSTR id;
        SDL_SystemCursor shape;
    };
    static const Shape shapes[] = {{IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW}, {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT}, {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
        {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR}, {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
        {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE}, {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
        {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE}, {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
        {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL}, {IDC_NO, SDL_SYSTEM_CURSOR_NO}};
    // Loading a standard cursor again gives the same shared handle, so comparing handles is enough
    // to recognise it.
    for (const Shape& s : shapes)
        if (LoadCursorA(nullptr, s.id) == cursor)
            return s.shape;
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

void DesktopCursors::show(HCURSOR cursor)
{
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    const SDL_SystemCursor shape = desktopShapeOf(cursor);
    auto& made = m_made[shape];
    // A failed creation leaves the entry null, so the next call for this shape tries again.
    if (!made)
        made.reset(SDL_CreateSystemCursor(shape));
    if (made)
        SDL_SetCursor(made.get());
    // Undoes an earlier hide, even when no new cursor could be made and the previous one stays.
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace platform::display
