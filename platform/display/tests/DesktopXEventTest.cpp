#include "DesktopX11.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <SDL_syswm.h>

using platform::display::DesktopX11;
using platform::display::DesktopXEvent;

namespace {

DesktopXEvent understood(const XEvent& x)
{
    SDL_SysWMmsg message{};
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event = x;
    SDL_SysWMEvent event{};
    event.type = SDL_SYSWMEVENT;
    event.msg = &message;
    return DesktopX11::understand(event);
}

bool isDown(const DesktopXEvent& keymap, unsigned keyCode)
{
    return (keymap.keys[keyCode / 8] & (1u << (keyCode % 8))) != 0;
}

} // namespace

// The keys down as a window gains the keyboard are read by X key code, as the server lays them
// out: a held key whose repeats come next must be known for held however the keyboard came.
TEST(DesktopXEvent, KeymapTellsEachKeyDownByItsCode)
{
    XEvent x{};
    x.xkeymap.type = KeymapNotify;
    x.xkeymap.key_vector[36 / 8] = static_cast<char>(1 << (36 % 8)); // Return on an evdev keyboard
    x.xkeymap.key_vector[255 / 8] = static_cast<char>(0x80); // the last code there is
    const DesktopXEvent keymap = understood(x);
    ASSERT_EQ(keymap.kind, DesktopXEvent::Kind::Keymap);
    for (unsigned code = 0; code < 256; ++code)
        EXPECT_EQ(isDown(keymap, code), code == 36 || code == 255) << "key code " << code;
}

TEST(DesktopXEvent, KeyPressAndReleaseByCode)
{
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent x{};
        x.xkey.type = type;
        x.xkey.keycode = 36;
        x.xkey.window = 7;
        const DesktopXEvent key = understood(x);
        EXPECT_EQ(key.kind, DesktopXEvent::Kind::Key);
        EXPECT_EQ(key.keyCode, 36u);
        EXPECT_EQ(key.down, type == KeyPress);
        EXPECT_EQ(key.window, 7u);
    }
}
