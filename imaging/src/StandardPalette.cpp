/*
 * Supplies the fixed 16-colour palette and a 256-colour palette computed from it and a table of
 * base colours. MakePalette256 splits the sixteen colours between the two ends and fills the
 * middle with tints and shades of each base, then a grey ramp. Both accessors return references to
 * static storage, so callers need not copy or free anything.
 */
#include "StandardPalette.h"

namespace {

constexpr RGBQUAD Rgb(BYTE r, BYTE g, BYTE b)
{
    RGBQUAD c;
    c.rgbRed = r;
    c.rgbGreen = g;
    c.rgbBlue = b;
    return c;
}

constexpr std::array<RGBQUAD, 16> kPalette16 = {
    Rgb(0, 0, 0),
    Rgb(128, 0, 0),
    Rgb(0, 128, 0),
    Rgb(128, 128, 0),
    Rgb(0, 0, 128),
    Rgb(128, 0, 128),
    Rgb(0, 128, 128),
    Rgb(192, 192, 192),
    Rgb(128, 128, 128),
    Rgb(255, 0, 0),
    Rgb(0, 255, 0),
    Rgb(255, 255, 0),
    Rgb(0, 0, 255),
    Rgb(255, 0, 255),
    Rgb(0, 255, 255),
    Rgb(255, 255, 255),
};

// The base colours of the eighteen tint-and-shade groups, in palette order.
constexpr RGBQUAD kGroupBases[18] = {
    Rgb(255, 170, 0),
    Rgb(255, 85, 0),
    Rgb(254, 0, 0),
    Rgb(255, 0, 85),
    Rgb(255, 0, 170),
    Rgb(254, 0, 254),
    Rgb(170, 0, 255),
    Rgb(85, 0, 255),
    Rgb(0, 0, 254),
    Rgb(0, 85, 255),
    Rgb(0, 170, 255),
    Rgb(0, 254, 254),
    Rgb(0, 255, 170),
    Rgb(0, 255, 85),
    Rgb(0, 254, 0),
    Rgb(85, 255, 0),
    Rgb(170, 255, 0),
    Rgb(254, 254, 0),
};

// Tint t (0 = lightest) of one channel whose value in the base colour is v.
BYTE Tint(BYTE v, int t)
{
    switch (v) {
    case 0:
        return static_cast<BYTE>(212 - 35 * t);
    case 85:
        return static_cast<BYTE>(227 - 28 * t);
    case 170:
        return static_cast<BYTE>(240 - 14 * t);
    // Bases hold 254 as well as 255; both give full 255 in every tint.
    default:
        return 255;
    }
}

// Shade s (1 = lightest) of one channel whose value in the base colour is v.
BYTE Shade(BYTE v, int s)
{
    // Shades darken in equal steps: for s = 5, 85 becomes 25, 170 becomes 50, and 254 or 255
    // becomes 80.
    switch (v) {
    case 0:
        return 0;
    case 85:
        return static_cast<BYTE>(85 - 12 * s);
    case 170:
        return static_cast<BYTE>(170 - 24 * s);
    default:
        return static_cast<BYTE>(255 - 35 * s);
    }
}

std::array<RGBQUAD, 256> MakePalette256()
{
    std::array<RGBQUAD, 256> p{};
    for (int i = 0; i < 8; ++i)
        p[i] = kPalette16[i];
    p[8] = Rgb(192, 220, 192);
    p[9] = Rgb(166, 202, 240);
    int i = 10;
    // Each group takes 12 entries: six tints, the base, five shades. The first runs from (255,
    // 240, 212) at 10 through its base at 16 to (80, 50, 0) at 21. Eighteen groups end at 225,
    // just before the greys, so changing a count shifts what follows.
    for (const RGBQUAD& base : kGroupBases) {
        for (int t = 0; t < 6; ++t)
            p[i++] = Rgb(Tint(base.rgbRed, t), Tint(base.rgbGreen, t), Tint(base.rgbBlue, t));
        p[i++] = base;
        for (int s = 1; s <= 5; ++s)
            p[i++] = Rgb(Shade(base.rgbRed, s), Shade(base.rgbGreen, s), Shade(base.rgbBlue, s));
    }
    for (int g = 226; g <= 245; ++g) {
        // Runs from 242 at entry 226 down to 14 at entry 245.
        const BYTE level = static_cast<BYTE>(242 - 12 * (g - 226));
        p[g] = Rgb(level, level, level);
    }
    p[246] = Rgb(255, 251, 240);
    p[247] = Rgb(160, 160, 164);
    for (int k = 0; k < 8; ++k)
        p[248 + k] = kPalette16[8 + k];
    return p;
}

} // namespace

const std::array<RGBQUAD, 16>& StandardPalette16()
{
    return kPalette16;
}

const std::array<RGBQUAD, 256>& StandardPalette256()
{
    // Built on the first call and kept; C++ guarantees one initialisation even when threads race
    // here.
    static const std::array<RGBQUAD, 256> palette = MakePalette256();
    return palette;
}
