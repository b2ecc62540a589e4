#pragma once

// What the X server said of the keyboard, read from the X events SDL hands on just before its
// own event for each of them. SDL lets go of every key it saw held as the keyboard leaves one
// of the program's windows, and then takes the key's next repeat for a fresh press; the X
// server knows the key was held all along. Only the key event right after an X key event is
// that event's own: any other event in between ends what the X event said.

#include <array>
#include <map>
#include <optional>
#include <set>

namespace platform::display {

class XKeyTrail {
public:
    // An X key press or release, by the key's X code.
    void xKey(unsigned code, bool down);
    // The keys down as one of the program's windows gained the keyboard: a bit per X code.
    void xKeymap(const std::array<unsigned char, 32>& keys);
    // The keyboard went to another program: the keys it holds are none of the program's now.
    void forgetKeysDown();

    // What SDL's key event (by the key's place) is, by the X event just before it.
    struct SdlKey {
        bool xRepeat = false; // a press the X server made while the key was down: a repeat
        bool sdlsOwn = false; // a release the X server did not make: SDL let go by itself
    };
    SdlKey sdlKey(int place, bool down);
    // Any other event of SDL's own.
    void sdlEvent();

    // The X code of a key by its place, learnt from its presses.
    std::optional<unsigned> codeOf(int place) const;

private:
    struct XKey {
        unsigned code;
        bool down;
        bool repeat;
    };
    std::optional<XKey> m_just; // the X key event just handed on, until SDL's own follows
    std::set<unsigned> m_down; // the X codes the X server told the program's windows are down
    std::map<int, unsigned> m_codes; // place -> X code
};

} // namespace platform::display
