#include "XKeyTrail.h"

#include <utility>

namespace platform::display {

void XKeyTrail::xKey(unsigned code, bool down)
{
    m_just = XKey{code, down, down && m_down.contains(code)};
    if (down)
        m_down.insert(code);
    else
        m_down.erase(code);
}

void XKeyTrail::xKeymap(const std::array<unsigned char, 32>& keys)
{
    // A key down now whose press comes later is its repeat, also when the keyboard was with no
    // window of the program for a while (the window manager's own, as it hands the keyboard
    // over).
    m_down.clear();
    for (unsigned code = 0; code < keys.size() * 8; ++code)
        if (keys[code / 8] & (1u << (code % 8)))
            m_down.insert(code);
    m_just.reset();
}

void XKeyTrail::forgetKeysDown()
{
    m_down.clear();
    m_just.reset();
}

XKeyTrail::SdlKey XKeyTrail::sdlKey(int place, bool down)
{
    const std::optional<XKey> x = std::exchange(m_just, std::nullopt);
    // SDL's press follows the X press it comes from. A release may be SDL's own after an X
    // release whose own SDL dropped (SDL had let go of that key already): the key tells.
    const std::optional<unsigned> known = codeOf(place);
    const bool fromX = x && x->down == down && (down || !known || *known == x->code);
    if (fromX && down)
        m_codes[place] = x->code;
    return SdlKey{fromX && x->repeat, !down && !fromX};
}

void XKeyTrail::sdlEvent()
{
    m_just.reset();
}

std::optional<unsigned> XKeyTrail::codeOf(int place) const
{
    const auto code = m_codes.find(place);
    return code != m_codes.end() ? std::optional<unsigned>(code->second) : std::nullopt;
}

} // namespace platform::display
