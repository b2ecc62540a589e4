/*
 * Translates an SDL key into a virtual-key code by trying ranges first and then a table of places.
 * The order matters: what the key types in the current layout is tried before where it sits, so
 * letters follow the layout and the rest follow the keyboard.
 */
#include "SdlKeys.h"

#include "platform/user.h"

namespace platform::display {

namespace {

// Keys the window system's own code never asks about by name.
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;

// Several places may share one code: both Enter, Ctrl, Shift and Alt keys do, so the result does
// not tell left from right.
struct Named {
    SDL_Scancode place;
    int vk;
};

// Keys named by their place, whatever the layout makes them type.
constexpr Named byPlace[] = {{SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK}, {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE}, {SDL_SCANCODE_INSERT, VK_INSERT}, {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR}, {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT}, {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_UP, VK_UP}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL}, {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_CONTROL}, {SDL_SCANCODE_RCTRL, VK_CONTROL}, {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT}, {SDL_SCANCODE_LALT, VK_MENU}, {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN}, {SDL_SCANCODE_RGUI, VK_RWIN}, {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_COMMA, 0xBC}, {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF}, {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2}};

} // namespace

int virtualKeyOf(SDL_Keycode key, SDL_Scancode place)
{
    // On a French layout the key at SDL_SCANCODE_Q types a, so it gives 'A', not 'Q'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F12)
        return VK_F1 + (place - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, so they need a range of their own;
    // F13 gives VK_F1 + 12.
    if (place >= SDL_SCANCODE_F13 && place <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (place - SDL_SCANCODE_F13);
    if (place >= SDL_SCANCODE_KP_1 && place <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (place - SDL_SCANCODE_KP_1);
    // SDL numbers keypad 0 after keypad 9, so it falls outside the range above, where keypad 5
    // gives VK_NUMPAD0 + 5.
    if (place == SDL_SCANCODE_KP_0)
        return VK_NUMPAD0;
    // Reached only when the key types no plain letter or digit: on a Dvorak layout the semicolon's
    // place types s and has already returned 'S'.
    for (const Named& n : byPlace)
        if (n.place == place)
            return n.vk;
    // A letter key of another layout (such as the Swedish å, ä and ö) still has a place.
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
        return 'A' + (place - SDL_SCANCODE_A);
    return 0;
}

} // namespace platform::display
