/*
 * Changes the number of bits per pixel, up, down, or to black and white. IncreaseBpp, DecreaseBpp
 * and Dither share one pattern: build a second picture of the new depth, give it a palette where
 * it needs one, carry over selection and alpha, fill the pixels row by row and hand it to
 * Transfer. The row loops report progress and look at GetEscape. Where rounding errors are spread,
 * they go to pixels later in the scan, so the loops must run with x and y increasing.
 */
#include "imaging/Picture.h"

#include "StandardPalette.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Accepts 4, 8 and 24 bits. Being at the requested depth already counts as success, but a request
// for 4 or 8 bits on a deeper picture fails, since this method doesn't reduce.
bool CPicture::IncreaseBpp(DWORD bpp)
{
    if (m_block == nullptr)
        return false;
    if (bpp == 4 || bpp == 8) {
        if (GetBpp() == bpp)
            return true;
        if (GetBpp() > bpp)
            return false;
        CPicture result;
        result.CopyInfo(*this);
        if (result.Create(GetWidth(), GetHeight(), bpp, GetType()) == nullptr)
            return false;
        result.SetPalette(GetPalette(), GetNumColors());
        result.SelectionCopy(*this);
        result.AlphaCopy(*this);
        // The palette was copied entry for entry, so the indexes stay valid as they are and no
        // colour matching is needed.
        for (LONG y = 0; y < m_header.biHeight; ++y)
            for (LONG x = 0; x < m_header.biWidth; ++x)
                result.BlindSetPixelIndex(x, y, BlindGetPixelIndex(x, y));
        return Transfer(result);
    }
    if (bpp != 24)
        return false;
    if (GetBpp() == 24)
        return true;

    CPicture result;
    result.CopyInfo(*this);
    if (result.Create(GetWidth(), GetHeight(), 24, GetType()) == nullptr)
        return false;
    result.SelectionCopy(*this);
    result.AlphaCopy(*this);
    // Alpha held in the palette has no place in a 24-bit picture, so a plane is made for it. This
    // has to come before the pixel loop, which passes the colours on together with their alpha.
    if (!result.AlphaIsValid() && AlphaPaletteIsEnabled() && AlphaPaletteIsValid())
        result.AlphaCreate();
    for (LONG y = 0; y < m_header.biHeight; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / m_header.biHeight));
        for (LONG x = 0; x < m_header.biWidth; ++x)
            result.SetPixelColor(x, y, GetPixelColor(x, y, true), true);
    }
    // A 24-bit picture has no palette for an index to point into, so transparency is carried over
    // as the colour behind that index.
    if (m_info.transIndex >= 0)
        result.m_info.transColor = GetPaletteColor(static_cast<BYTE>(m_info.transIndex));
    return Transfer(result);
}

namespace {

// The sum is taken as int and then limited, so 250 plus 20 gives 255 instead of wrapping round to
// 14.
BYTE AddClamped(BYTE value, int amount)
{
    return static_cast<BYTE>(std::clamp(value + amount, 0, 255));
}

} // namespace

bool CPicture::DecreaseBpp(DWORD bpp, bool errorDiffusion, const RGBQUAD* palette, DWORD clrImportant)
{
    if (m_block == nullptr || bpp > GetBpp())
        return false;
    // At equal depth there is work only if fewer colours are asked for: an 8-bit picture with an
    // important count of 0 and clrImportant 16 goes on to be matched again.
    if (bpp == GetBpp()) {
        const DWORD important = GetClrImportant();
        if (clrImportant == 0 || (important != 0 && important < clrImportant))
            return true;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8)
        return false;

    CPicture result;
    result.CopyInfo(*this);
    if (result.Create(GetWidth(), GetHeight(), bpp, GetType()) == nullptr)
        return false;
    if (clrImportant != 0)
        result.SetClrImportant(clrImportant);
    result.SelectionCopy(*this);
    result.AlphaCopy(*this);
    // A caller's palette must hold at least result.GetNumColors() entries, as that is the count
    // passed on.
    if (palette != nullptr) {
        result.SetPalette(palette, result.GetNumColors());
    } else if (bpp == 1) {
        result.SetPaletteColor(0, 0, 0, 0);
        result.SetPaletteColor(1, 255, 255, 255);
    } else {
        result.SetStdPalette();
    }

    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    // The error of each choice goes into this picture's own pixels not yet visited.
    auto spread = [&](LONG x, LONG y, const int error[3], int weight) {
        if (!IsInside(x, y))
            return;
        RGBQUAD c = GetPixelColor(x, y, false);
        // Division drops the fraction: an error of 40 with weight 7 adds 40 * 7 / 16 = 17.
        c.rgbBlue = AddClamped(c.rgbBlue, error[0] * weight / 16);
        c.rgbGreen = AddClamped(c.rgbGreen, error[1] * weight / 16);
        c.rgbRed = AddClamped(c.rgbRed, error[2] * weight / 16);
        SetPixelColor(x, y, c);
    };
    for (LONG y = 0; y < height; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / height));
        for (LONG x = 0; x < width; ++x) {
            const RGBQUAD source = GetPixelColor(x, y, false);
            result.SetPixelColor(x, y, source);
            if (!errorDiffusion)
                continue;
            // Reading the pixel back shows which palette colour was really stored; the difference
            // from the source is the error to spread.
            const RGBQUAD chosen = result.GetPixelColor(x, y, false);
            const int error[3] = {source.rgbBlue - chosen.rgbBlue, source.rgbGreen - chosen.rgbGreen,
                source.rgbRed - chosen.rgbRed};
            // These four neighbours come later in the scan, so each still receives its share
            // before its own colour is chosen. Shares that fall outside the picture are dropped by
            // the test in spread.
            spread(x + 1, y, error, 7);
            spread(x - 1, y + 1, error, 2);
            spread(x, y + 1, error, 4);
            spread(x + 1, y + 1, error, 1);
        }
    }
    return Transfer(result);
}

namespace {

// A neighbour's offset from the current pixel and its share of the error. It must lie later in the
// scan: dy above 0, or dy 0 with dx above 0.
struct DiffusionTap {
    int dx, dy, weight;
};

// The weights must add up to the divisor for the whole error to be passed on, apart from rounding.
struct DiffusionKernel {
    std::vector<DiffusionTap> taps;
    int divisor;
};

// In each kernel here the weights add up to the divisor, for example 7 + 3 + 5 + 1 = 16 in the
// default one. Methods 1 and 7 also get the default, but Dither doesn't use it for them.
DiffusionKernel KernelForMethod(LONG method)
{
    switch (method) {
    case 2:
        return {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32};
    case 3:
        return {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}, {-2, 2, 1},
                    {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}},
            42};
    case 4:
        return {{{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3}, {-2, 2, 1},
                    {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}},
            48};
    case 5:
        return {{{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2}, {-1, 2, 2},
                    {0, 2, 3}, {1, 2, 2}},
            32};
    case 6:
        return {{{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16}, {-2, 2, 12}, {0, 2, 26},
                    {2, 2, 12}, {-3, 2, 5}, {-1, 2, 12}, {1, 2, 12}, {3, 2, 5}},
            200};
    default:
        return {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16};
    }
}

constexpr int kOrdered4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// The same thresholds as kOrdered4 with rows and columns exchanged and multiplied by 16, so they
// compare directly with a grey level.
constexpr int kOrdered256[4][4]
    = {{0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}};

} // namespace

bool CPicture::Dither(LONG method)
{
    if (m_block == nullptr)
        return false;
    if (GetBpp() == 1)
        return true;

    // The grey copy doubles as the working buffer for the spread errors, so this picture's pixels
    // stay as they are until Transfer.
    CPicture grey(*this, true, false, false);
    if (!grey.IsValid() || !grey.GrayScale())
        return false;
    CPicture result;
    result.CopyInfo(*this);
    if (result.Create(GetWidth(), GetHeight(), 1, GetType()) == nullptr)
        return false;
    result.SetPaletteColor(0, 0, 0, 0);
    result.SetPaletteColor(1, 255, 255, 255);
    result.SelectionCopy(*this);
    result.AlphaCopy(*this);

    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    const DiffusionKernel kernel = KernelForMethod(method);
    for (LONG y = 0; y < height; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / height));
        for (LONG x = 0; x < width; ++x) {
            const int v = grey.BlindGetPixelIndex(x, y);
            bool white = false;
            if (method == 1) {
                // Scales the level to 0 to 16. Level 128 gives 8, so the 8 cells below 8 turn
                // white; 0 gives no white cell, and 255 gives 16, which needs its own test because
                // 16 % 16 is 0.
                const int t = v * 16 / 255;
                white = t == 16 || kOrdered4[y % 4][x % 4] < t % 16;
            } else if (method == 7) {
                // The largest threshold is 240 and the smallest 0, so level 255 is white in every
                // cell and level 0 in none.
                white = kOrdered256[y % 4][x % 4] < v;
            } else {
                // The error is what the pixel lost by becoming 0 or 255. Level 200 turns white
                // with error -55, and the default kernel then adds -55 * 7 / 16 = -24 to the pixel
                // on its right.
                white = v >= 129;
                const int error = white ? v - 255 : v;
                for (const DiffusionTap& tap : kernel.taps) {
                    const LONG tx = x + tap.dx;
                    const LONG ty = y + tap.dy;
                    if (grey.IsInside(tx, ty)) {
                        const BYTE level = grey.BlindGetPixelIndex(tx, ty);
                        grey.BlindSetPixelIndex(
                            tx, ty, AddClamped(level, error * tap.weight / kernel.divisor));
                    }
                }
            }
            result.BlindSetPixelIndex(x, y, white ? 1 : 0);
        }
    }
    return Transfer(result);
}
