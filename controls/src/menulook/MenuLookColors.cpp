// The colour model of the menu look: RGB to hue, lightness and saturation and back, in the
// exact truncating steps the look's colours were chosen with.

#include "controls/MenuLook.h"

#include <algorithm>

// Packs hue into the low byte, lightness into the second and saturation into the third, each
// scaled to 0..255 and truncated. Pure red gives lightness 0.5 and so byte 127, saturation 255,
// and hue 360, which becomes byte 255 rather than 0: the result is 0xFF7FFF.
DWORD CMenuLook::ColorToHls(COLORREF color)
{
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    const int most = std::max({r, g, b});
    const int least = std::min({r, g, b});
    const double lightness = (most + least) / 510.0;
    double hue = 0;
    double saturation = 0;
    if (most != least) {
        const double range = most - least;
        // Neither divisor can be zero here: the sum is 0 only for black and 510 only for white,
        // and both have most equal to least.
        saturation = lightness <= 0.5 ? range / (most + least) : range / (510.0 - most - least);
        if (b == most)
            hue = 60 * (4 + (r - g) / range);
        else if (g == most)
            hue = 60 * (2 + (b - r) / range);
        else
            hue = 60 * (6 + (g - b) / range);
        // Only the red branch with more green than blue gets here: (255, 128, 0) gives about 390,
        // which wraps to 30.
        if (hue > 360)
            hue -= 360;
    }
    const auto hueByte = static_cast<DWORD>(hue * 255 / 360);
    const auto lightByte = static_cast<DWORD>(lightness * 255);
    const auto satByte = static_cast<DWORD>(saturation * 255);
    return (hueByte & 0xFF) | (lightByte & 0xFF) << 8 | (satByte & 0xFF) << 16;
}

namespace {
// One channel of the colour: it climbs from m1 to m2 over the first 60 degrees, stays at m2 up to
// 180, falls back by 240 and rests at m1 after that. One wrap is enough because callers pass -120
// to 480.
int component(double m1, double m2, double h)
{
    if (h < 0)
        h += 360;
    else if (h > 360)
        h -= 360;
    double value = m1;
    if (h < 60)
        value = m1 + (m2 - m1) * h / 60;
    else if (h < 180)
        value = m2;
    else if (h < 240)
        value = m1 + (m2 - m1) * (240 - h) / 60;
    return static_cast<int>(255 * value);
}
} // namespace

// Undoes ColorToHls up to truncation: pure red comes back with a red of at most 254, since its
// lightness was stored as 127.
COLORREF CMenuLook::HlsToColor(DWORD hls)
{
    const int lightByte = (hls >> 8) & 0xFF;
    const double s = ((hls >> 16) & 0xFF) / 255.0;
    const double l = lightByte / 255.0;
    // Without saturation the hue has no meaning, so the lightness byte is used directly and greys
    // survive the round trip exactly.
    if (s == 0)
        return RGB(lightByte, lightByte, lightByte);
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    const double h = (hls & 0xFF) * 360.0 / 255;
    return RGB(component(m1, m2, h + 120), component(m1, m2, h), component(m1, m2, h - 120));
}

namespace {
// Moves a byte by a share of the way to 255 or to 0: 100 becomes 131 at 20 percent and 80 at -20.
// The result stays a byte only for percentages from -100 to 100.
int shift(int value, int percent)
{
    if (percent > 0)
        return value + (255 - value) * percent / 100;
    if (percent < 0)
        return value * (100 + percent) / 100;
    return value;
}
} // namespace

COLORREF CMenuLook::ShiftLightSat(COLORREF color, int lightPercent, int satPercent)
{
    const DWORD hls = ColorToHls(color);
    const int light = shift((hls >> 8) & 0xFF, lightPercent);
    const int sat = shift((hls >> 16) & 0xFF, satPercent);
    // The shifted values are not masked, so a lightness above 255 would spill into the saturation
    // byte.
    return HlsToColor((hls & 0xFF) | static_cast<DWORD>(light) << 8 | static_cast<DWORD>(sat) << 16);
}

// The percentage is what remains, not what is taken away: 100 keeps the colour, 0 gives black, and
// 200 at 75 becomes 150.
COLORREF CMenuLook::Darken(COLORREF color, int percent)
{
    return RGB(
        GetRValue(color) * percent / 100, GetGValue(color) * percent / 100, GetBValue(color) * percent / 100);
}
