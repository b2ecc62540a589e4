// Colour arithmetic, gradients and palette patterns, tiling, lines and blending.
#include "tooltip/DrawEffects.h"

#include "EffectSurfaces.h"
#include "platform/random.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using tooltip::PixelSection;

namespace {

int channel(COLORREF c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// The masks keep a value above 255 from spilling into the next channel; it wraps instead. The top
// byte of the result is 0.
COLORREF fromChannels(int low, int middle, int high)
{
    return static_cast<COLORREF>((low & 0xFF) | ((middle & 0xFF) << 8) | ((high & 0xFF) << 16));
}

// The colour of gradient band k of 64.
COLORREF bandColor(COLORREF begin, COLORREF end, int k)
{
    // Band 0 is exactly the begin colour, but band 63 stops just short of the end: from 0 to 255
    // it gives 255 * 63 / 64 = 251.
    auto mix = [k](int b, int e) { return (b * (64 - k) + e * k) / 64; };
    return RGB(static_cast<BYTE>(mix(GetRValue(begin), GetRValue(end))),
        static_cast<BYTE>(mix(GetGValue(begin), GetGValue(end))),
        static_cast<BYTE>(mix(GetBValue(begin), GetBValue(end))));
}

// Painted with the context's own brush in the colour asked for: a gradient fills 64 bands, and
// no brush need be made and deleted for each.
void fillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // The brush colour is state of the caller's context, so it is put back after the fill.
    const COLORREF saved = SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, saved);
}

int penStyle(int style)
{
    switch (style) {
    case DrawPen::Dash:
        return PS_DASH;
    case DrawPen::Dot:
        return PS_DOT;
    case DrawPen::DashDot:
        return PS_DASHDOT;
    case DrawPen::DashDotDot:
        return PS_DASHDOTDOT;
    // Double also lands here: its callers draw two solid lines themselves.
    default:
        return PS_SOLID;
    }
}

// End points are worked out in 64 bits and brought back within int, so no position overflows.
int toInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

void line(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    MoveToEx(dc, toInt(x1), toInt(y1), nullptr);
    LineTo(dc, toInt(x2), toInt(y2));
}

void polyline3(HDC dc, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3)
{
    MoveToEx(dc, toInt(x1), toInt(y1), nullptr);
    LineTo(dc, toInt(x2), toInt(y2));
    LineTo(dc, toInt(x3), toInt(y3));
}

// The noise term of the palette patterns: about -w to +w, drawn afresh for each pixel.
int noise(int w)
{
    // The max keeps the divisor from being zero when w is 0; each draw below kRandMax then gives
    // 0, so no noise. Each call takes one random number, so the order of the pixel loops decides
    // the picture that a given random sequence yields.
    return platform::rand() / (platform::kRandMax / std::max(2 * w, 1)) - w;
}

int cube16384(int t)
{
    // Flattens the middle of a ramp and leaves its ends steep: t from -25 to 25 gives 0, while 127
    // gives 125. The sign of t is kept.
    return t * t * t / 16384;
}

} // namespace

COLORREF CDrawEffects::GetGrayColor(COLORREF color)
{
    const double g = 0.299 * channel(color, 16) + 0.587 * channel(color, 8) + 0.114 * channel(color, 0);
    const int grey = std::clamp(static_cast<int>(g), 0, 255);
    return fromChannels(grey, grey, grey);
}

COLORREF CDrawEffects::InvertColor(COLORREF color)
{
    return fromChannels(255 - channel(color, 0), 255 - channel(color, 8), 255 - channel(color, 16));
}

COLORREF CDrawEffects::DarkenColor(COLORREF color, double factor)
{
    // Written as a negated range test so that a NaN factor also returns the colour unchanged. A
    // factor of 0.5 takes 255 to 127.
    if (!(factor >= 0.0 && factor < 1.0))
        return color;
    auto scale = [factor](int c) { return static_cast<int>(c * factor); };
    return fromChannels(scale(channel(color, 0)), scale(channel(color, 8)), scale(channel(color, 16)));
}

COLORREF CDrawEffects::LightenColor(COLORREF color, double factor)
{
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    // Channels grow in proportion and stop at 255: with factor 0.5, 100 becomes 150 and 200
    // becomes 255. A channel of 0 stays 0, so black is not lightened.
    auto scale = [factor](int c) { return std::min(255, static_cast<int>(c * (1.0 + factor))); };
    return fromChannels(scale(channel(color, 0)), scale(channel(color, 8)), scale(channel(color, 16)));
}

COLORREF CDrawEffects::MixColors(COLORREF color1, double factor1, COLORREF color2, double factor2)
{
    // The factors are not normalised, and fractions are cut off: 200 and 101 at 0.5 each give 150.
    // They should add up to no more than 1, as in the blending copies below, because a sum above
    // 255 wraps in fromChannels.
    auto mix = [&](int shift) {
        return static_cast<int>(
            static_cast<int64_t>(channel(color1, shift) * factor1 + channel(color2, shift) * factor2));
    };
    return fromChannels(mix(0), mix(8), mix(16));
}

void CDrawEffects::DrawGradient(HDC dc, const RECT& rect, COLORREF begin, COLORREF end, bool horizontal)
{
    const int64_t origin = horizontal ? rect.left : rect.top;
    const int64_t size = horizontal ? int64_t{rect.right} - rect.left : int64_t{rect.bottom} - rect.top;
    if (size <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    for (int k = 0; k < 64; ++k) {
        // Both edges are computed from the full size, so band k ends exactly where band k + 1
        // begins and rounding leaves no gap. For size 100 the first bands are 0 to 1 and 1 to 3.
        // For size 10 most bands are empty and skipped, and the first one painted is k = 6.
        const auto from = static_cast<LONG>(origin + (k * size) / 64);
        const auto to = static_cast<LONG>(origin + ((k + 1) * size) / 64);
        if (to <= from)
            continue;
        RECT band = rect;
        if (horizontal) {
            band.left = from;
            band.right = to;
        } else {
            band.top = from;
            band.bottom = to;
        }
        fillSolid(dc, band, bandColor(begin, end, k));
    }
}

void CDrawEffects::FillEffect(HDC dc, int effect, const RECT& rect, COLORREF begin, COLORREF middle,
    COLORREF end, int granularity, int colouring)
{
    // The extent is taken in 64 bits because right minus left can exceed an int. An odd size gives
    // the first half the smaller share: a width of 5 splits into 2 and 3.
    const LONG midX = static_cast<LONG>(rect.left + (int64_t{rect.right} - rect.left) / 2);
    const LONG midY = static_cast<LONG>(rect.top + (int64_t{rect.bottom} - rect.top) / 2);
    RECT first = rect;
    RECT second = rect;
    switch (effect) {
    case DrawEffect::HGradient:
    case DrawEffect::VGradient:
        DrawGradient(dc, rect, begin, end, effect == DrawEffect::HGradient);
        return;
    case DrawEffect::HCGradient:
    case DrawEffect::H3Gradient:
        first.right = midX;
        second.left = midX;
        break;
    case DrawEffect::VCGradient:
    case DrawEffect::V3Gradient:
        first.bottom = midY;
        second.top = midY;
        break;
    default:
        // The palette patterns are recognised as one unbroken run of values from Noise to Metal,
        // so a new pattern has to lie within that run to be reached. Values not handled here or
        // above fill with the begin colour.
        if (effect >= DrawEffect::Noise && effect <= DrawEffect::Metal)
            FillPalettePicture(dc, effect, rect, begin, middle, end, granularity, colouring);
        else
            fillSolid(dc, rect, begin);
        return;
    }
    const bool horizontal = effect == DrawEffect::HCGradient || effect == DrawEffect::H3Gradient;
    // The two C effects run from begin to end and back, ignoring the middle colour; the two 3
    // effects pass through it. Both halves meet in the same colour range at the midpoint.
    if (effect == DrawEffect::HCGradient || effect == DrawEffect::VCGradient) {
        DrawGradient(dc, first, begin, end, horizontal);
        DrawGradient(dc, second, end, begin, horizontal);
    } else {
        DrawGradient(dc, first, begin, middle, horizontal);
        DrawGradient(dc, second, middle, end, horizontal);
    }
}

// Paints a pattern as an 8-bit picture: the palette holds a colour ramp, each pixel gets a
// computed index into it, and m_dib draws the result. The pattern code therefore deals only in
// numbers from 0 to 255, where low means the end colour and high the begin colour.
void CDrawEffects::FillPalettePicture(HDC dc, int effect, const RECT& rect, COLORREF begin, COLORREF middle,
    COLORREF end, int granularity, int colouring)
{
    // Each side is compared with the limit before the two are multiplied, so the product cannot
    // overflow and the later casts to int hold.
    const int64_t wide = int64_t{rect.right} - rect.left;
    const int64_t high = int64_t{rect.bottom} - rect.top;
    // An empty or oversized area gets no pattern (and so no division by its size): the middle
    // colour fills what there is.
    if (wide < 1 || high < 1 || wide > tooltip::kMaxPictureArea || high > tooltip::kMaxPictureArea
        || wide * high > tooltip::kMaxPictureArea
        || !m_dib.Create(static_cast<int>(wide), static_cast<int>(high), 8)) {
        fillSolid(dc, rect, middle);
        return;
    }
    const int W = static_cast<int>(wide);
    const int H = static_cast<int>(high);

    auto mix = [](COLORREF a, int wa, COLORREF b, int wb) {
        return RGB(static_cast<BYTE>((GetRValue(a) * wa + GetRValue(b) * wb) / 128),
            static_cast<BYTE>((GetGValue(a) * wa + GetGValue(b) * wb) / 128),
            static_cast<BYTE>((GetBValue(a) * wa + GetBValue(b) * wb) / 128));
    };
    auto setEntry = [this](int index, COLORREF c) {
        m_dib.SetPaletteIndex(static_cast<BYTE>(index), GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // Entries 0 to 128 run from end to middle, then 128 to 255 from just past middle to begin.
    // Entry 128 is written twice and the second value stands.
    for (int h = 0; h <= 128; ++h)
        setEntry(h, mix(end, 128 - h, middle, h));
    for (int i = 1; i <= 128; ++i)
        setEntry(127 + i, mix(middle, 128 - i, begin, i));
    // Tints the finished ramp toward the begin colour, so it has to follow the entries being set.
    // At 0 percent the ramp stays as it is.
    m_dib.BlendPalette(begin, colouring);

    const int w = std::clamp(granularity, 0, 255);
    // What is left of the index range once w is reserved at each end for noise. With w = 20 a ramp
    // covers 20 to 235, and noise of up to 20 either way stays within 0 to 255.
    const int m = 255 - 2 * w;
    BYTE* bits = m_dib.GetBits();
    // Must equal the row width that CCeXDib::Create works out for 8 bits, since pixel() writes
    // into its block directly: 5 pixels take 8 bytes.
    const size_t stride = (static_cast<size_t>(W) + 3) / 4 * 4;
    // Rows are stored bottom-up, so stored row r is r rows above the bottom.
    auto pixel = [&](int j, int r) -> BYTE& {
        return bits[static_cast<size_t>(r) * stride + static_cast<size_t>(j)];
    };
    // Rises from -127 in the bottom row to near 127 at the top; columnBump falls from 128 at the
    // left to near -127 at the right.
    auto rowBump = [&](int r) { return (r * 255) / H - 127; };
    auto columnBump = [&](int j) { return static_cast<int>((255 * int64_t{W - j}) / W) - 127; };

    switch (effect) {
    case DrawEffect::Noise:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r) = static_cast<BYTE>(128 + noise(w));
        break;
    // Each axis contributes half the range, so the index is highest at the top left, toward the
    // begin colour, and lowest at the bottom right.
    case DrawEffect::DiagShade:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r) = static_cast<BYTE>(
                    w + (int64_t{r} * (m / 2)) / H + (int64_t{m / 2} * (W - j)) / W + noise(w));
        break;
    case DrawEffect::HShade:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r) = static_cast<BYTE>(w + (int64_t{r} * m) / H + noise(w));
        break;
    case DrawEffect::VShade:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r) = static_cast<BYTE>(w + (int64_t{m} * (W - j)) / W + noise(w));
        break;
    case DrawEffect::HBump:
    case DrawEffect::VBump:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j) {
                const int t = effect == DrawEffect::HBump ? rowBump(r) : columnBump(j);
                // Scaling by 128 - w leaves room for the noise. With H = 100 and w = 20, row 99
                // has t = 125, cubed to 119, then 119 * 108 / 128 = 100, giving 228 before noise.
                const int u = cube16384(t) * (128 - w);
                pixel(j, r) = static_cast<BYTE>(128 + u / 128 + noise(w));
            }
        break;
    case DrawEffect::SoftBump:
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j) {
                const int u = (cube16384(rowBump(r)) + cube16384(columnBump(j))) * (128 - w);
                // Two bumps add up here and can leave the range, so the sum is held between w and
                // 255 - w before noise is added. With w = 20, a top left corner at 336 is cut to
                // 235.
                const int v = std::max(128 + u / 128, w);
                pixel(j, r) = static_cast<BYTE>((v > 255 - w ? 255 - w : v) + noise(w));
            }
        break;
    case DrawEffect::HardBump: {
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r)
                    = static_cast<BYTE>(128 + (cube16384(rowBump(r)) * (64 - w) * 2) / 128 + noise(w));
        // The side edges are at most 16 pixels wide and narrower on small pictures: W = 60 gives
        // 10. Below 6 pixels E is 0, which is why the divisors are raised to at least 1.
        const int64_t E = std::min(W / 6, 16);
        const int64_t edgeDivisor = std::max<int64_t>(E, 1);
        const int64_t curveDivisor = std::max<int64_t>(int64_t{H} * H / 4, 1);
        for (int r = 0; r < H; ++r) {
            const int64_t f = -(H / 2) + r;
            // The edge is curved: q is 0 in the middle row and grows with the square of the
            // distance from it, to about E at the top and bottom, where the edge strip vanishes.
            // With W = 120 the middle row has strips at j < 16 and j > 104.
            const int64_t q = (f * E * f) / curveDivisor;
            for (int j = 0; j < W; ++j) {
                int64_t value = pixel(j, r);
                if (q + W / 2 - E < j - W / 2)
                    value = w + (128 * int64_t{W - j}) / edgeDivisor;
                else if (q + j - E < 0)
                    value = (255 - w) - (128 * int64_t{j}) / edgeDivisor;
                // The left strip starts at 255 - w and falls inward, and the right strip falls
                // toward w at the border. Pixels between them keep the first pass's value, and all
                // of them take a second noise draw.
                pixel(j, r) = static_cast<BYTE>(value + noise(w));
            }
        }
        break;
    }
    case DrawEffect::Metal: {
        // The scratches are written first and the shading is added to them afterwards, so pixels
        // without a scratch have to start at 0.
        m_dib.Clear(0);
        // Dividing by the step maps a random number to about 0 to W - 1. The max covers a side
        // longer than kRandMax, where the step would be 0.
        const int xStep = std::max(platform::kRandMax / W, 1);
        const int yStep = std::max(platform::kRandMax / H, 1);
        const int lengthStep = std::max(platform::kRandMax / std::min(W, H), 1);
        for (int scratch = 0; scratch < 200; ++scratch) {
            const int x0 = platform::rand() / xStep;
            const int y0 = platform::rand() / yStep;
            const int length = (platform::rand() / lengthStep) / 2;
            const auto v = static_cast<BYTE>(platform::rand() / 819);
            // Each scratch is a pair of diagonals: one down and left from x0, one up and right
            // from the mirrored column W - x0. Points that still fall outside the picture are
            // dropped by SetPixelIndex.
            for (int j = 0; j < length; ++j) {
                if (x0 - j > 0 && y0 + j < H)
                    m_dib.SetPixelIndex(x0 - j, y0 + j, v);
                if (x0 + j < W && y0 - j > 0)
                    m_dib.SetPixelIndex(W - x0 + j, y0 - j, v);
            }
        }
        const int s = (m - 40) / 2;
        // Unlike noise(), this term is not centred: it adds from 0 to about 2 * w, and so the
        // shading below starts without the w offset.
        const int noiseStep = platform::kRandMax / std::max(2 * w, 1);
        for (int r = 0; r < H; ++r)
            for (int j = 0; j < W; ++j)
                pixel(j, r) = static_cast<BYTE>(pixel(j, r) + (int64_t{r} * s) / H
                    + (int64_t{s} * (W - j)) / W + platform::rand() / noiseStep);
        break;
    }
    default:
        break;
    }
    m_dib.Draw(dc, rect.left, rect.top);
}

// Repeats the sw by sh block from the source over the area, with the pattern anchored at x, y
// whatever part is visible.
void CDrawEffects::TileBlt(
    HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh)
{
    if (sw < 1 || sh < 1 || width < 1 || height < 1)
        return;
    int64_t left = x;
    int64_t top = y;
    int64_t right = int64_t{x} + width;
    int64_t bottom = int64_t{y} + height;
    // Only blocks that can show are drawn, so a huge area costs no more than its visible part.
    RECT clip{};
    if (GetClipBox(dst, &clip) != 0) {
        // Whole blocks are skipped, never part of one, which keeps the pattern in step. With x =
        // 10, sw = 20 and a clip starting at 75, three blocks are skipped and drawing starts at
        // 70.
        const int64_t firstColumn = std::max<int64_t>(0, (int64_t{clip.left} - x) / sw);
        const int64_t firstRow = std::max<int64_t>(0, (int64_t{clip.top} - y) / sh);
        left = x + firstColumn * sw;
        top = y + firstRow * sh;
        right = std::min<int64_t>(right, clip.right);
        bottom = std::min<int64_t>(bottom, clip.bottom);
    }
    if (sw == 1 || sh == 1) {
        // A one-pixel line is stretched across the area in its own direction.
        if (sw == 1 && sh == 1) {
            StretchBlt(dst, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top), src, sx, sy, 1, 1, SRCCOPY);
            return;
        }
        if (sw == 1) {
            for (int64_t by = top; by < bottom; by += sh) {
                // The last piece is shortened in source and destination alike, so it is cut off
                // rather than squeezed.
                const int bh = static_cast<int>(std::min<int64_t>(sh, bottom - by));
                StretchBlt(dst, static_cast<int>(left), static_cast<int>(by), static_cast<int>(right - left),
                    bh, src, sx, sy, 1, bh, SRCCOPY);
            }
        } else {
            for (int64_t bx = left; bx < right; bx += sw) {
                const int bw = static_cast<int>(std::min<int64_t>(sw, right - bx));
                StretchBlt(dst, static_cast<int>(bx), static_cast<int>(top), bw,
                    static_cast<int>(bottom - top), src, sx, sy, bw, 1, SRCCOPY);
            }
        }
        return;
    }
    // Blocks at the right and bottom are trimmed to what remains: with 7 pixels left, a block 20
    // wide copies its first 7 columns.
    for (int64_t by = top; by < bottom; by += sh)
        for (int64_t bx = left; bx < right; bx += sw)
            BitBlt(dst, static_cast<int>(bx), static_cast<int>(by),
                static_cast<int>(std::min<int64_t>(sw, right - bx)),
                static_cast<int>(std::min<int64_t>(sh, bottom - by)), src, sx, sy, SRCCOPY);
}

void CDrawEffects::DrawRectangle(
    HDC dc, int left, int top, int right, int bottom, COLORREF light, COLORREF dark, int style, int width)
{
    if (style == DrawPen::None || width <= 0)
        return;
    width = std::min(width, tooltip::kMaxLength);
    // A pen is centred on its path, so the path moves inward by half the width. A pen of 3 at left
    // = 0 runs along 1 and covers 0 to 2. At width 1 the path runs on right and bottom themselves,
    // so those coordinates are drawn too.
    const int64_t half = width / 2;
    // The inner line of Double sits two pen widths further in, leaving a gap one pen wide.
    const int64_t inner = 2 * int64_t{width};
    const int64_t l = int64_t{left} + half;
    const int64_t t = int64_t{top} + half;
    const int64_t r = int64_t{right} - half;
    const int64_t b = int64_t{bottom} - half;
    HPEN lightPen = CreatePen(penStyle(style), width, light);
    if (!lightPen)
        return;
    HGDIOBJ oldPen = SelectObject(dc, lightPen);
    // Left and top are drawn light, right and bottom dark. LineTo leaves out its final point, so
    // with a thin pen each stroke stops before the corner where the other one starts.
    polyline3(dc, l, b, l, t, r, t);
    if (style == DrawPen::Double)
        polyline3(dc, l + inner, b - inner, l + inner, t + inner, r - inner, t + inner);
    HPEN darkPen = nullptr;
    if (dark != light) {
        darkPen = CreatePen(penStyle(style), width, dark);
        // If the dark pen cannot be made, the light one stays selected and finishes the frame.
        if (darkPen)
            SelectObject(dc, darkPen);
    }
    polyline3(dc, r, t, r, b, l, b);
    if (style == DrawPen::Double)
        polyline3(dc, r - inner, t + inner, r - inner, b - inner, l + inner, b - inner);
    // The caller's pen goes back in first, because a pen still selected into a context must not be
    // deleted.
    SelectObject(dc, oldPen);
    DeleteObject(lightPen);
    if (darkPen)
        DeleteObject(darkPen);
}

void CDrawEffects::DrawRectangle(
    HDC dc, const RECT& rect, COLORREF light, COLORREF dark, int style, int width)
{
    DrawRectangle(dc, rect.left, rect.top, rect.right, rect.bottom, light, dark, style, width);
}

void CDrawEffects::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width)
{
    if (style == DrawPen::None || width <= 0)
        return;
    width = std::min(width, tooltip::kMaxLength);
    HPEN pen = CreatePen(penStyle(style), width, color);
    if (!pen)
        return;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // LineTo leaves out the end point, so a thin line from 0 to 10 covers 0 to 9.
    line(dc, x1, y1, x2, y2);
    if (style == DrawPen::Double) {
        const int64_t dy = x1 != x2 ? 2 * width : 0; // not vertical: moved down
        const int64_t dx = y1 != y2 ? 2 * width : 0; // not horizontal: moved right
        line(dc, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Copies both areas into memory, mixes them there and writes the result back in one step. At 25
// percent, a source value of 200 over 100 gives 50 + 75 = 125. If either section cannot be made,
// the destination is left as it was.
void CDrawEffects::AlphaBitBlt(
    HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent)
{
    if (percent >= 100) {
        BitBlt(dst, x, y, width, height, src, sx, sy, SRCCOPY);
        return;
    }
    PixelSection source(width, height);
    PixelSection target(width, height);
    if (!source.ok() || !target.ok())
        return;
    BitBlt(source.dc(), 0, 0, width, height, src, sx, sy, SRCCOPY);
    BitBlt(target.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
    // A negative percentage counts as 0, which keeps the destination's colours.
    const double f = std::max(percent, 0) / 100.0;
    uint32_t* s = source.bits();
    uint32_t* d = target.bits();
    // MixColors treats each byte alone and puts it back in place, so it works here whatever order
    // the colours have in the pixel.
    for (size_t i = 0, n = source.count(); i < n; ++i)
        d[i] = MixColors(s[i], f, d[i], 1.0 - f);
    BitBlt(dst, x, y, width, height, target.dc(), 0, 0, SRCCOPY);
}

void CDrawEffects::AlphaChannelBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy)
{
    PixelSection source(width, height);
    PixelSection target(width, height);
    if (!source.ok() || !target.ok())
        return;
    BitBlt(source.dc(), 0, 0, width, height, src, sx, sy, SRCCOPY);
    BitBlt(target.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);
    uint32_t* s = source.bits();
    uint32_t* d = target.bits();
    for (size_t i = 0, n = source.count(); i < n; ++i) {
        // The top byte of each source pixel is its opacity: 0 keeps the destination, 255 replaces
        // it, and 51 takes a fifth of the source. The colour is multiplied by it here, so the
        // source must not hold colours already multiplied by their alpha.
        const double f = static_cast<double>(s[i] >> 24) / 255.0;
        d[i] = MixColors(s[i], f, d[i], 1.0 - f);
    }
    BitBlt(dst, x, y, width, height, target.dc(), 0, 0, SRCCOPY);
}
