#pragma once

#include "imaging/Picture.h"

#include <cstdint>

// Small deterministic pictures for the tests.
namespace fixtures {

// A repeatable sequence of pseudo-random numbers.
class Random {
public:
    explicit Random(uint32_t seed)
        : m_state(seed * 2654435761u + 1)
    { }
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    BYTE Byte() { return static_cast<BYTE>(Next() >> 11); }

private:
    uint32_t m_state;
};

inline RGBQUAD Quad(BYTE red, BYTE green, BYTE blue, BYTE reserved = 0)
{
    RGBQUAD c;
    c.rgbRed = red;
    c.rgbGreen = green;
    c.rgbBlue = blue;
    c.rgbReserved = reserved;
    return c;
}

inline bool SameColour(const RGBQUAD& a, const RGBQUAD& b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// A picture of the given depth with random pixels (random indices and a random palette when
// indexed) and, when asked, a random alpha channel.
inline void FillRandom(CPicture& picture, DWORD width, DWORD height, DWORD bpp, bool alpha, uint32_t seed)
{
    Random random(seed);
    picture.Create(width, height, bpp);
    for (DWORD i = 0; i < picture.GetNumColors(); ++i)
        picture.SetPaletteColor(static_cast<BYTE>(i), random.Byte(), random.Byte(), random.Byte());
    for (LONG y = 0; y < static_cast<LONG>(height); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(width); ++x) {
            if (picture.IsIndexed())
                picture.SetPixelIndex(x, y, random.Byte());
            else
                picture.SetPixelColor(x, y, Quad(random.Byte(), random.Byte(), random.Byte()));
        }
    }
    if (alpha) {
        picture.AlphaCreate();
        for (LONG y = 0; y < static_cast<LONG>(height); ++y)
            for (LONG x = 0; x < static_cast<LONG>(width); ++x)
                picture.AlphaSet(x, y, random.Byte());
    }
}

} // namespace fixtures
