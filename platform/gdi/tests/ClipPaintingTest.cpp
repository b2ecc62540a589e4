// Fills, lines, frames and text on surfaces of every depth, with no clip, a rectangular one and
// one of several rectangles: the pixels must stay exactly those the digests below were taken
// from, whichever way a row is painted. A clip of one rectangle must also paint what the same
// pixels given as a region of several rectangles paint.

#include "Objects.h"
#include "platform/TestDigests.h"
#include "platform/gdi.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shapes below deliberately run over these edges. The digests cover the whole surface, so changing
// either size changes them.
constexpr int kWidth = 48;
constexpr int kHeight = 40;

// A memory context over a DIB section of one depth, white (or palette index 0) to start.
class DepthCanvas {
public:
    // Builds the context, the section and its colour table, then selects the section. A 1-bit or
    // 8-bit surface keeps its initial index 0; deeper ones are filled with white.
    explicit DepthCanvas(int bitsPerPixel)
        : m_bitsPerPixel(bitsPerPixel)
    {
        m_dc = CreateCompatibleDC(nullptr);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[256];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = kWidth;
        // 32 bits top-down, the others bottom-up, as files and programs make them.
        info.header.biHeight = bitsPerPixel == 32 ? -kHeight : kHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bitsPerPixel);
        for (int i = 0; i < 256; ++i) {
            // White first, then a spread of colours and greys.
            const int v = 255 - i;
            // The mask keeps the products within a byte, and the fields run blue, green, red.
            // Index 0 has v = 255, which gives blue 255, green 1275 & 0xFF = 251 and red 127.
            info.colors[i] = RGBQUAD{static_cast<BYTE>(i % 3 == 0 ? v : (v * 7) & 0xFF),
                static_cast<BYTE>(i % 3 == 1 ? v : (v * 5) & 0xFF), static_cast<BYTE>(i % 3 == 2 ? v : v / 2),
                0};
        }
        // A 1-bit surface has just two entries, replaced here by plain white and black.
        if (bitsPerPixel == 1) {
            info.colors[0] = RGBQUAD{255, 255, 255, 0};
            info.colors[1] = RGBQUAD{0, 0, 0, 0};
        }
        // The number of table entries is 256 at 8 bits and 2 at 1 bit; 24 and 32 bits have no
        // table.
        info.header.biClrUsed = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
        m_bitmap = CreateDIBSection(
            m_dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        // This runs before a caller can select a clip, so the whole surface turns white.
        if (bitsPerPixel > 8) {
            const RECT all{0, 0, kWidth, kHeight};
            FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
    }
    // The bitmap must leave the context before it is deleted, and the pixels behind m_bits go with
    // it.
    ~DepthCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would hold the same handles, and both destructors would delete them.
    DepthCanvas(const DepthCanvas&) = delete;
    DepthCanvas& operator=(const DepthCanvas&) = delete;

    HDC dc() const { return m_dc; }

    // Copies the raw rows in memory order, so the result can outlive the canvas. Padding is
    // included: at 1 bit, 48 pixels take 6 bytes but the stride is 8.
    std::vector<uint8_t> bytes() const
    {
        const size_t stride = (static_cast<size_t>(kWidth) * m_bitsPerPixel + 31) / 32 * 4;
        const auto* p = static_cast<const uint8_t*>(m_bits);
        return std::vector<uint8_t>(p, p + stride * kHeight);
    }

private:
    int m_bitsPerPixel;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

uint64_t digest(const std::vector<uint8_t>& bytes)
{
    PixelDigest d;
    for (uint8_t b : bytes)
        d.add(b);
    return d.value();
}

// One flag switches on both underline and strike-out. A positive height means the cell height, a
// negative one the character height. The structure starts zeroed and the copy stops one short, so
// the face name stays terminated. The caller deletes the font.
HFONT makeFont(const char* face, LONG height, LONG weight, bool underline)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = underline ? 1 : 0;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Takes the rectangle by value so that calls can pass a braced list, while FillRect needs an
// address.
void fill(HDC dc, RECT r, HBRUSH brush)
{
    FillRect(dc, &r, brush);
}

// Runs the callback while the new pen is selected, then puts the old pen back before deleting the
// new one. The callback must not leave another pen selected.
void withPen(HDC dc, int style, int width, COLORREF color, const std::function<void()>& draw)
{
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    draw();
    SelectObject(dc, old);
    DeleteObject(pen);
}

// LineTo leaves out the end point, so the direction of a line decides which end pixel is missing.
void line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A frame of two pens, light over the top and left, dark over the right and bottom.
void frame(HDC dc, RECT r, int width, COLORREF light, COLORREF dark)
{
    withPen(dc, PS_SOLID, width, light, [&] {
        MoveToEx(dc, r.left, r.bottom, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right, r.top);
    });
    // Drawn second, so the dark pen wins where the two strokes overlap at the top right and bottom
    // left corners.
    withPen(dc, PS_SOLID, width, dark, [&] {
        MoveToEx(dc, r.right, r.top, nullptr);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
    });
}

struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

// The order of this list is part of the recorded data: moving or inserting an entry shifts the
// digests after it. Each drawing gets a fresh canvas, so colours and modes left set do not reach
// the next one.
std::vector<Drawing> drawings()
{
    return {
        {"solid fills",
            [](HDC dc) {
                HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                HBRUSH teal = CreateSolidBrush(RGB(0, 128, 128));
                fill(dc, {5, 4, 20, 17}, red);
                fill(dc, {-8, -3, 12, 9}, teal);
                fill(dc, {30, 22, 60, 55}, red);
                fill(dc, {40, -10, 44, 80}, teal);
                fill(dc, {25, 30, 20, 35}, red); // the wrong way round: nothing
                DeleteObject(red);
                DeleteObject(teal);
            }},
        {"context brush, hatches and patterns",
            [](HDC dc) {
                SetDCBrushColor(dc, RGB(30, 200, 90));
                fill(dc, {-2, 2, 30, 12}, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
                HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
                // In the default opaque mode the gaps between hatch lines are painted yellow; the
                // second hatch fill, in transparent mode, leaves them as they were.
                SetBkColor(dc, RGB(255, 255, 0));
                fill(dc, {10, 8, 52, 26}, hatch);
                SetBkMode(dc, TRANSPARENT);
                fill(dc, {-5, 20, 20, 45}, hatch);
                // Rows of a bitmap made by CreateBitmap are 16-bit aligned, so each row of 8
                // pixels takes a whole WORD, with its pixels in the low byte.
                const WORD bits[8] = {0x55, 0xAA, 0x0F, 0xF0, 0x33, 0xCC, 0x81, 0x7E};
                HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
                HBRUSH patterned = CreatePatternBrush(pattern);
                SetTextColor(dc, RGB(200, 0, 100));
                fill(dc, {22, 18, 46, 38}, patterned);
                DeleteObject(patterned);
                DeleteObject(pattern);
                DeleteObject(hatch);
            }},
        {"inverted and framed",
            [](HDC dc) {
                HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
                fill(dc, {0, 0, 30, 30}, green);
                const RECT inverted{10, -5, 58, 20};
                InvertRect(dc, &inverted);
                const RECT framed{-3, 15, 35, 50};
                FrameRect(dc, &framed, green);
                DeleteObject(green);
            }},
        {"lines",
            [](HDC dc) {
                const COLORREF colours[] = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(90, 90, 0)};
                int k = 0;
                for (int width : {1, 2, 5}) {
                    for (int style : {PS_SOLID, PS_DOT}) {
                        withPen(dc, style, width, colours[k % 3], [&] {
                            // k runs from 0 to 5 over the widths and styles, so the offset goes
                            // from 0 to 30. The last horizontal line lies at y = 33 and the last
                            // vertical one at x = 32, both still on the surface.
                            const int o = 6 * k;
                            line(dc, -20, 3 + o, 70, 3 + o); // across
                            line(dc, 2 + o, -10, 2 + o, 60); // down
                            line(dc, 40 - o, 38, 40 - o, 10 + o); // up
                            line(dc, 45, 30 - o, 10, 30 - o); // leftwards
                            line(dc, -5, o, 50, 45 - o); // slanted
                        });
                        ++k;
                    }
                }
            }},
        {"lines mixed by xor",
            [](HDC dc) {
                // With XOR a pixel painted by two strokes returns to its old value, so crossings
                // reveal any pixel painted twice or missed.
                SetROP2(dc, R2_XORPEN);
                for (int width : {1, 3, 6})
                    withPen(dc, PS_SOLID, width, RGB(255, 0, 255), [&] {
                        line(dc, -10, 5 * width, 60, 5 * width);
                        line(dc, 4 * width, -10, 4 * width, 60);
                        line(dc, 0, 0, 47, 39);
                    });
                SetROP2(dc, R2_COPYPEN);
            }},
        {"frames",
            [](HDC dc) {
                frame(dc, {4, 3, 30, 25}, 1, RGB(255, 255, 255), RGB(0, 0, 0));
                frame(dc, {-6, 12, 40, 60}, 3, RGB(200, 0, 0), RGB(0, 0, 200));
                frame(dc, {20, -8, 70, 20}, 8, RGB(0, 200, 0), RGB(100, 0, 100));
                // Without the null brush Rectangle would also fill its inside and hide what lies
                // below.
                HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
                withPen(dc, PS_SOLID, 4, RGB(10, 10, 10), [&] { Rectangle(dc, 12, 14, 44, 34); });
                SelectObject(dc, brush);
            }},
        {"text",
            [](HDC dc) {
                HFONT bold = makeFont("Tahoma", 15, FW_BOLD, false);
                HFONT lined = makeFont("Verdana", -13, FW_NORMAL, true);
                HGDIOBJ old = SelectObject(dc, bold);
                SetTextColor(dc, RGB(20, 40, 200));
                SetBkMode(dc, TRANSPARENT);
                // The count is in bytes: Å takes two, so six characters make 7.
                TextOutA(dc, -6, 1, "Wgy Åk", 7);
                SetBkMode(dc, OPAQUE);
                SetBkColor(dc, RGB(250, 230, 0));
                TextOutA(dc, 20, 12, "fjord", 5);
                SelectObject(dc, lined);
                SetTextColor(dc, RGB(160, 0, 0));
                const RECT box{3, 24, 40, 36};
                // The text starts one pixel left of and above the box, so clipping cuts its edge,
                // while the opaque flag fills the box with the background colour first.
                ExtTextOutA(dc, 2, 23, ETO_CLIPPED | ETO_OPAQUE, &box, "Qlip-text", 9, nullptr);
                SetBkMode(dc, TRANSPARENT);
                // Spreads 9 extra units over the two spaces of the next string. They do not divide
                // evenly, so the handling of the remainder counts too.
                SetTextJustification(dc, 9, 2);
                TextOutA(dc, -3, 30, "a b c", 5);
                SetTextJustification(dc, 0, 0);
                SelectObject(dc, old);
                DeleteObject(bold);
                DeleteObject(lined);
            }},
    };
}

// Shifted uses the same region as Rectangle but moves the origin for the drawing.
enum class Clip { None, Rectangle, Shifted, SeveralRectangles };

// The clip of a case, and the same pixels as a region that is not one rectangle: the rectangle
// and a pixel that lies off the surface.
void selectClip(HDC dc, Clip clip, bool asSeveral)
{
    // Clip::None returns before a region is made, so asSeveral has no effect on it.
    HRGN region = nullptr;
    switch (clip) {
    case Clip::None:
        return;
    case Clip::Rectangle:
    case Clip::Shifted:
        region = CreateRectRgn(7, 5, 33, 29);
        break;
    case Clip::SeveralRectangles: {
        // The two rectangles leave rows 12 to 17 unclipped-in between them and overlap only partly
        // in columns, so a row's visible span changes down the surface.
        region = CreateRectRgn(3, 2, 40, 12);
        HRGN lower = CreateRectRgn(12, 18, 45, 37);
        CombineRgn(region, region, lower, RGN_OR);
        DeleteObject(lower);
        break;
    }
    }
    if (asSeveral) {
        // Pixel (500, 500) is far outside the 48 x 40 surface: it changes no visible pixel but
        // keeps the region from being a single rectangle.
        HRGN far = CreateRectRgn(500, 500, 501, 501);
        CombineRgn(region, region, far, RGN_OR);
        DeleteObject(far);
    }
    // The context takes a copy of the region, so the handle can be deleted straight away.
    SelectClipRgn(dc, region);
    DeleteObject(region);
    // The clip is held in device units and stays put when the origin moves; the drawing alone
    // shifts 3 right and 2 up.
    if (clip == Clip::Shifted)
        SetViewportOrgEx(dc, 3, -2, nullptr);
}

const char* clipName(Clip clip)
{
    switch (clip) {
    case Clip::None:
        return "no clip";
    case Clip::Rectangle:
        return "rectangle";
    case Clip::Shifted:
        return "rectangle, shifted origin";
    case Clip::SeveralRectangles:
        return "several rectangles";
    }
    return "";
}

// The clip is selected before the drawing runs, and the bytes are copied out before the canvas is
// destroyed at the end of the scope.
std::vector<uint8_t> drawn(const Drawing& drawing, int bitsPerPixel, Clip clip, bool asSeveral)
{
    DepthCanvas canvas(bitsPerPixel);
    selectClip(canvas.dc(), clip, asSeveral);
    drawing.draw(canvas.dc());
    return canvas.bytes();
}

// The order of both arrays decides which recorded digest belongs to which case. Seven drawings,
// four depths and four clips make 112 digests.
constexpr int kDepths[] = {32, 24, 8, 1};
constexpr Clip kClips[] = {Clip::None, Clip::Rectangle, Clip::Shifted, Clip::SeveralRectangles};

// One digest per drawing, depth and clip, in the order the loops below visit them.
const uint64_t kExpected[] = {
#include "ClipPaintingDigests.inc"
};

} // namespace

TEST(ClipPainting, DrawingOnEveryDepthAndClipGivesThePixelsItAlwaysGave)
{
    RecordedDigests digests(kExpected);
    // The nesting of drawing, depth, clip must stay as it is, since digests are matched by
    // position and the label only names the case.
    for (const Drawing& drawing : drawings())
        for (int depth : kDepths)
            for (Clip clip : kClips)
                digests.check(digest(drawn(drawing, depth, clip, false)),
                    std::string(drawing.name) + " / " + std::to_string(depth) + " bits / " + clipName(clip));
    digests.report();
}

TEST(ClipPainting, ARectangleClipsLikeTheSamePixelsGivenAsSeveralRectangles)
{
    // Compares the raw bytes of two fresh canvases, so this check needs no recorded digests. It
    // still holds its meaning after a deliberate change to how something is drawn.
    for (const Drawing& drawing : drawings())
        for (int depth : kDepths)
            for (Clip clip : {Clip::Rectangle, Clip::Shifted})
                EXPECT_EQ(drawn(drawing, depth, clip, false), drawn(drawing, depth, clip, true))
                    << drawing.name << " / " << depth << " bits / " << clipName(clip);
}

// The rectangle a context's clip is taken as, without a region built, is the region's own box;
// a clip of several rectangles is refused, even when the surface cuts it down to one.
TEST(ClipPainting, AClipOfOneRectangleIsFoundWithoutBuildingTheRegion)
{
    // A way to set a clip and whether it must be reported as one rectangle. An empty or wholly
    // off-surface clip still counts as one.
    struct Case {
        const char* name;
        std::function<void(HDC)> clip;
        bool single = true;
    };
    const Case cases[] = {
        {"no clip", [](HDC) {}},
        {"inside", [](HDC dc) { IntersectClipRect(dc, 7, 5, 33, 29); }},
        {"over the edges", [](HDC dc) { IntersectClipRect(dc, -20, 10, 90, 70); }},
        {"off the surface", [](HDC dc) { IntersectClipRect(dc, 60, 50, 90, 70); }},
        {"empty", [](HDC dc) { IntersectClipRect(dc, 10, 10, 10, 20); }},
        {"shifted origin",
            [](HDC dc) {
                // The clip is set while the origin is still at zero, so the later shift must not
                // move the reported box.
                IntersectClipRect(dc, 2, 3, 20, 25);
                SetViewportOrgEx(dc, 5, -4, nullptr);
            }},
        {"far out", [](HDC dc) { IntersectClipRect(dc, -2000000000, 0, 2000000000, 12); }},
        {"several rectangles", [](HDC dc) { selectClip(dc, Clip::SeveralRectangles, false); }, false},
        {"one rectangle and a far pixel", [](HDC dc) { selectClip(dc, Clip::Rectangle, true); }, false},
    };
    for (const Case& c : cases) {
        // IntersectClipRect narrows the clip already there, so each case starts from a new
        // context.
        DepthCanvas canvas(32);
        c.clip(canvas.dc());
        const auto dc = platform::gdi::findDC(canvas.dc());
        ASSERT_TRUE(dc);
        // The fully built region serves as the reference for the shortcut below.
        const platform::gdi::Region region = dc->effectiveClip();
        // Starts with impossible values, so a box that was never filled in stands out in the
        // comparison.
        RECT box{-1, -1, -1, -1};
        const bool single = dc->clipRectangle(box);
        EXPECT_EQ(single, c.single) << c.name;
        // The box is compared only when the call accepts the clip; after a refusal its contents
        // are not looked at.
        if (single) {
            const RECT expected = region.box();
            EXPECT_TRUE(box.left == expected.left && box.top == expected.top && box.right == expected.right
                && box.bottom == expected.bottom)
                << c.name << ": " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        }
    }
}
