#pragma once

// The tooltip's drawing toolbox: colour arithmetic, background effects (solid, gradients and
// palette patterns), tiling, borders and lines with pen styles, blending by opacity or by
// per-pixel alpha, image effects, soft shadows, and bitmaps, icons and frames of image strips
// drawn with masks, effects and shadows. Everything draws on the caller's device contexts;
// intermediate pictures are 32-bit DIB sections.
//
// Colours passed in are COLORREF (red in the low byte). A 32-bit DIB pixel read as one number
// holds blue in bits 0-7, green 8-15, red 16-23 and alpha 24-31; the colour operations below act
// on one such number channel by channel, whichever order it is in.

#include "platform/gdi.h"
#include "tooltip/CeXDib.h"

// Background effect codes of FillEffect (the style sheet keywords in brackets).
namespace DrawEffect {
constexpr int Solid = 0; // "solid", and every code above 15
constexpr int HGradient = 1; // "hgradient"
constexpr int VGradient = 2; // "vgradient"
constexpr int HCGradient = 3; // "hcgradient"
constexpr int VCGradient = 4; // "vcgradient"
constexpr int H3Gradient = 5; // "3hgradient"
constexpr int V3Gradient = 6; // "3vgradient"
constexpr int Noise = 7; // "noise"
constexpr int DiagShade = 8; // "diagshade"
constexpr int HShade = 9; // "hshade"
constexpr int VShade = 10; // "vshade"
constexpr int HBump = 11; // "hbump"
constexpr int VBump = 12; // "vbump"
constexpr int SoftBump = 13; // "softbump"
constexpr int HardBump = 14; // "hardbump"
constexpr int Metal = 15; // "metal"
} // namespace DrawEffect

// Pen style codes of DrawRectangle and DrawLine: 0 nothing, 2 dashed, 3 dotted, 4 dash-dot,
// 5 dash-dot-dot, 6 double; 1 and everything else solid.
namespace DrawPen {
constexpr int None = 0;
constexpr int Solid = 1;
constexpr int Dash = 2;
constexpr int Dot = 3;
constexpr int DashDot = 4;
constexpr int DashDotDot = 5;
constexpr int Double = 6;
} // namespace DrawPen

class CDrawEffects {
public:
    CDrawEffects() = default;
    virtual ~CDrawEffects() = default;
    CDrawEffects(const CDrawEffects&) = delete;
    CDrawEffects& operator=(const CDrawEffects&) = delete;

    // (2 × hot-spot x, 2 × hot-spot y); 0 × 0 for no icon.
    static SIZE GetSizeOfIcon(HICON icon);
    static SIZE GetSizeOfBitmap(HBITMAP bitmap);

    // 0.299 × bits 16-23 + 0.587 × bits 8-15 + 0.114 × bits 0-7, truncated, in all three channels.
    static COLORREF GetGrayColor(COLORREF color);
    // Each channel 255 - channel; the top byte 0.
    static COLORREF InvertColor(COLORREF color);
    // Each channel × factor for 0 <= factor < 1; otherwise the colour unchanged.
    static COLORREF DarkenColor(COLORREF color, double factor);
    // Each channel × (1 + factor), capped at 255, for 0 < factor <= 1; otherwise unchanged.
    static COLORREF LightenColor(COLORREF color, double factor);
    // Each channel c1 × f1 + c2 × f2, truncated to 8 bits.
    static COLORREF MixColors(COLORREF color1, double factor1, COLORREF color2, double factor2);

    // A new icon of the given size stretched from the old one; null when it cannot be made.
    HICON StretchIcon(HICON icon, int width, int height);

    // 64 bands from begin toward end (the end colour itself is never reached).
    void DrawGradient(HDC dc, const RECT& rect, COLORREF begin, COLORREF end, bool horizontal);
    // One of the DrawEffect codes over the rectangle. Granularity (0-255) is the strength of the
    // palette patterns' noise; colouring is the percentage by which their palette is blended
    // toward the begin colour.
    void FillEffect(HDC dc, int effect, const RECT& rect, COLORREF begin, COLORREF middle, COLORREF end,
        int granularity, int colouring);
    // Repeats the source block over the destination area (blocks at the far edges clipped); a
    // source one pixel wide or high is stretched. An empty source or area draws nothing.
    void TileBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh);

    // Light colour top and left, dark colour right and bottom, in a DrawPen style.
    void DrawRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF light, COLORREF dark,
        int style, int width);
    void DrawRectangle(HDC dc, const RECT& rect, COLORREF light, COLORREF dark, int style, int width);
    // A line in a DrawPen style; the double style adds a second line 2 × width below and/or right.
    void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width);

    // The source over the destination at percent opacity (100 or more: a plain copy).
    void AlphaBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int percent);
    // The source over the destination weighted by each source pixel's own alpha byte.
    void AlphaChannelBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy);

    // A new 32-bit DIB section of the bitmap's top-left width × height with the image effect
    // flags (grey 1, darker 2, lighter 4, recolour 8 to newColor, then invert 32768) applied to
    // each pixel; pixels of the mask colour become 0 (before the inversion) when useMask is set.
    // Null when the size is empty or beyond the tooltip's limits. Sets SourceHasAlpha.
    HBITMAP CreateImageEffect(HBITMAP bitmap, int width, int height, int flags, bool useMask,
        COLORREF maskColor, COLORREF newColor);

    // Darkens the destination area by the mask's blue channel (white leaves it, black makes it
    // black); with gradient, by its average over a depthX × depthY window (made odd).
    void DrawShadow(
        HDC dst, int x, int y, int width, int height, HBITMAP mask, bool gradient, int depthX, int depthY);

    // The bitmap stretched to width × height with the image effect flags; pixels of the mask colour
    // stay transparent. A shadow (flag 256 plain, 512 soft) falls at (x + dx, y + dy) in colour.
    void DrawBitmap(HDC dst, int x, int y, int width, int height, HBITMAP bitmap, bool useMask,
        COLORREF maskColor, int flags, bool shadow, int dx, int dy, int depthX, int depthY, COLORREF color);
    void DrawIcon(HDC dst, int x, int y, int width, int height, HICON icon, int flags, bool shadow, int dx,
        int dy, int depthX, int depthY, COLORREF color);
    // Frame `index` of a strip of frameWidth × frameHeight frames, left to right and top to bottom;
    // an index outside the strip draws nothing.
    void DrawImageList(HDC dst, int x, int y, int width, int height, HBITMAP strip, int index, int frameWidth,
        int frameHeight, bool useMask, COLORREF maskColor, int flags, bool shadow, int dx, int dy, int depthX,
        int depthY, COLORREF color);

    // Whether the last CreateImageEffect met a pixel with a non-zero alpha byte.
    bool SourceHasAlpha() const { return m_sourceHasAlpha; }

private:
    void FillPalettePicture(HDC dc, int effect, const RECT& rect, COLORREF begin, COLORREF middle,
        COLORREF end, int granularity, int colouring);
    void DrawImage(HDC dst, int x, int y, int width, int height, HBITMAP image, HBITMAP transparency);

    CCeXDib m_dib; // the canvas of the palette effects
    bool m_sourceHasAlpha = false;
};
