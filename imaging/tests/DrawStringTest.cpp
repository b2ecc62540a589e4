/*
 * Draws text into small in-memory pictures and checks the pixels it leaves behind. The tests
 * measure where a given colour landed, through BoxOf or pixel by pixel against a reference that
 * GDI draws on a canvas. DrawString takes its font as arguments, while DrawStringEx takes a record
 * that InitTextInfo fills and the test then changes. Expected positions count rows from the top,
 * whereas picture access counts them from the bottom, so lookups flip the row.
 */
#include "DrawCanvas.h"
#include "PictureFixtures.h"

#include "imaging/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

const RGBQUAD kRed = fixtures::Quad(255, 0, 0);

// Inclusive bounds and number of the pixels in one colour. The start values are inverted, so the
// first match sets the four bounds without a special case. With no match they mean nothing, so
// check count first.
struct InkBox {
    LONG left = std::numeric_limits<LONG>::max();
    LONG top = std::numeric_limits<LONG>::max(); // rows from the top
    LONG right = -1;
    LONG bottom = -1;
    int count = 0;
};

InkBox BoxOf(const CPicture& picture, const RGBQUAD& ink)
{
    InkBox box;
    const LONG height = static_cast<LONG>(picture.GetHeight());
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x)
            if (fixtures::SameColour(picture.GetPixelColor(x, y, false), ink)) {
                // Picture row 0 is the bottom row: with height 40, y 9 becomes row 30 from the
                // top.
                const LONG row = height - 1 - y;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, row);
                box.bottom = std::max(box.bottom, row);
                ++box.count;
            }
    return box;
}

// Renders the reference in the same run instead of storing it, so the test holds whichever font
// the system picks for the face name.
TEST(DrawString, WritesTheFontsGlyphsAboveTheBottomLine)
{
    CPicture picture(120, 40, 24);
    EXPECT_EQ(picture.DrawString(nullptr, 10, 30, "Kavel", kRed, "Arial", 20, 400), 1);

    // The same text drawn by the drawing layer itself, white on black, at the top left.
    DrawCanvas canvas(120, 40, RGB(0, 0, 0));
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    font.lfHeight = 20;
    font.lfWeight = 400;
    const HFONT handle = CreateFontIndirect(&font);
    const HGDIOBJ former = SelectObject(canvas.dc(), handle);
    SetTextColor(canvas.dc(), RGB(255, 255, 255));
    SetBkColor(canvas.dc(), RGB(0, 0, 0));
    RECT measured{0, 0, 0, 0};
    DrawTextA(canvas.dc(), "Kavel", -1, &measured, DT_CALCRECT);
    RECT area{0, 0, 120, measured.bottom};
    DrawTextA(canvas.dc(), "Kavel", -1, &area, DT_LEFT);
    // The font has to leave the context first, because GDI does not delete an object that is still
    // selected.
    SelectObject(canvas.dc(), former);
    DeleteObject(handle);

    // The text's last row lands on row 30, its first column on column 10.
    const LONG firstRow = 30 - (measured.bottom - 1);
    int lit = 0;
    for (LONG y = 0; y < measured.bottom; ++y)
        for (LONG x = 0; x < 100; ++x) {
            // A non-zero level counts as lit, so a smoothed edge pixel must also come out in full
            // red.
            const bool expected = GetBValue(canvas.at(x, y)) != 0;
            lit += expected;
            const RGBQUAD shown = picture.GetPixelColor(10 + x, 39 - (firstRow + y), false);
            EXPECT_EQ(fixtures::SameColour(shown, kRed), expected) << x << "," << y;
        }
    EXPECT_GT(lit, 20);
    // The loop compared just the text area; equal counts show that no red pixel lies outside it.
    const InkBox box = BoxOf(picture, kRed);
    EXPECT_EQ(box.count, lit);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.bottom, 30);
}

// Text starting at column 20 of a 30-column picture must stop at column 29. AlphaClear runs first
// so that an alpha of 255 can be traced to the drawing.
TEST(DrawString, TextOutsideThePictureIsCutOffAndAlphaSetOnRequest)
{
    CPicture picture(30, 12, 24);
    picture.AlphaCreate();
    picture.AlphaClear();
    // The colour's fourth byte is the alpha written with it.
    const RGBQUAD opaqueRed = fixtures::Quad(255, 0, 0, 255);
    EXPECT_EQ(
        picture.DrawString(nullptr, 20, 11, "WWWWWW", opaqueRed, "DejaVu Sans", 14, 700, 0, 0, true), 1);
    const InkBox box = BoxOf(picture, kRed);
    EXPECT_GT(box.count, 0);
    EXPECT_EQ(box.right, 29);
    // Every written pixel became opaque, and only those.
    for (LONG y = 0; y < 12; ++y)
        for (LONG x = 0; x < 30; ++x)
            EXPECT_EQ(picture.AlphaGet(x, y) == 255,
                fixtures::SameColour(picture.GetPixelColor(x, y, false), kRed));

    CPicture empty;
    EXPECT_EQ(empty.DrawString(nullptr, 0, 0, "x", kRed, "Arial", 10, 400), 1);
    EXPECT_FALSE(empty.IsValid());
}

// DrawStringEx corrects the caller's record in place, which is why the fields are read back after
// the call. An alignment outside 0 to 2 becomes 1, a radius above 50 becomes 10, and an opacity
// outside 0 to 1 becomes 0.
TEST(DrawStringEx, RecordIsPutInRangeFirst)
{
    CPicture picture(60, 30, 24);
    CPicture::tagCxTextInfo info;
    picture.InitTextInfo(&info);
    std::strcpy(info.text, "ab");
    struct Case {
        LONG alignment;
        BYTE radius;
        float opacity;
        LONG alignmentAfter;
        BYTE radiusAfter;
        float opacityAfter;
    };
    // NaN compares false with both limits, so a plain check for below 0 or above 1 would let it
    // through.
    const Case cases[] = {
        {7, 60, 2.0f, 1, 10, 0.0f},
        {-1, 51, -0.5f, 1, 10, 0.0f},
        {2, 50, 1.0f, 2, 50, 1.0f},
        {0, 0, 0.25f, 0, 0, 0.25f},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        info.alignment = c.alignment;
        info.cornerRadius = c.radius;
        info.backgroundOpacity = c.opacity;
        EXPECT_EQ(picture.DrawStringEx(nullptr, 30, 20, &info), 1);
        EXPECT_EQ(info.alignment, c.alignmentAfter);
        EXPECT_EQ(info.cornerRadius, c.radiusAfter);
        EXPECT_EQ(info.backgroundOpacity, c.opacityAfter);
    }
    EXPECT_EQ(picture.DrawStringEx(nullptr, 0, 0, nullptr), 0);
    CPicture empty;
    EXPECT_EQ(empty.DrawStringEx(nullptr, 0, 0, &info), -1);
}

// Relies on the defaults of InitTextInfo: alignment 1 centres the box on x, and a
// backgroundOpacity of 0.0 gives the unmixed background colour.
TEST(DrawStringEx, OpaqueBoxWithRoundedCornersCentredOnX)
{
    CPicture picture(200, 60, 24);
    CPicture::tagCxTextInfo info;
    picture.InitTextInfo(&info);
    std::strcpy(info.text, "Socken");
    info.font.lfHeight = -20;
    EXPECT_EQ(picture.DrawStringEx(nullptr, 100, 50, &info), 1);

    const RGBQUAD background = fixtures::Quad(32, 96, 0);
    const RGBQUAD ink = fixtures::Quad(255, 255, 160);
    const InkBox box = BoxOf(picture, background);
    const InkBox text = BoxOf(picture, ink);
    ASSERT_GT(box.count, 0);
    ASSERT_GT(text.count, 0);
    // The box ends on row 50 and is centred on column 100; the text lies inside it.
    EXPECT_EQ(box.bottom, 50);
    // Both edges are inclusive, hence the + 1: a box from 60 to 139 gives 200 / 2 = 100.
    EXPECT_LE(std::abs((box.left + box.right + 1) / 2 - 100), 1);
    EXPECT_GT(text.left, box.left);
    EXPECT_LT(text.right, box.right);
    EXPECT_GT(text.top, box.top);
    // Rounded: the box's corner pixels keep the picture's black.
    EXPECT_TRUE(
        fixtures::SameColour(picture.GetPixelColor(box.left, 59 - box.top, false), fixtures::Quad(0, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(
        picture.GetPixelColor(box.right, 59 - box.bottom, false), fixtures::Quad(0, 0, 0)));
}

TEST(DrawStringEx, HalfOpaqueBoxMixesWithThePicture)
{
    CPicture picture(120, 40, 24);
    for (LONG y = 0; y < 40; ++y)
        for (LONG x = 0; x < 120; ++x)
            picture.SetPixelColor(x, y, fixtures::Quad(200, 100, 50));
    CPicture::tagCxTextInfo info;
    picture.InitTextInfo(&info);
    std::strcpy(info.text, "x");
    info.alignment = 0;
    info.cornerRadius = 0;
    info.backgroundOpacity = 0.5f;
    EXPECT_EQ(picture.DrawStringEx(nullptr, 5, 30, &info), 1);
    // Half of (200, 100, 50) and half of the default background (32, 96, 0) give (116, 98, 25).
    const RGBQUAD mixed = fixtures::Quad(static_cast<BYTE>(200 * 0.5f + 32 * 0.5f),
        static_cast<BYTE>(100 * 0.5f + 96 * 0.5f), static_cast<BYTE>(50 * 0.5f));
    EXPECT_GT(BoxOf(picture, mixed).count, 0);
    EXPECT_TRUE(fixtures::SameColour(picture.GetPixelColor(5, 39 - 30, false), mixed));
}

// The text array is filled to its last byte, so there is no terminator and the reader has to stop
// at the array size. On the heap, a read past the record can be noticed by a memory checker.
TEST(DrawStringEx, TextFillingTheWholeRecordIsReadNoFurther)
{
    CPicture picture(50, 20, 24);
    auto info = std::make_unique<CPicture::tagCxTextInfo>();
    picture.InitTextInfo(info.get());
    std::memset(info->text, 'i', sizeof info->text);
    info->font.lfHeight = -6;
    info->opaque = false;
    info->alignment = 0;
    EXPECT_EQ(picture.DrawStringEx(nullptr, 0, 15, info.get()), 1);
    EXPECT_GT(BoxOf(picture, fixtures::Quad(255, 255, 160)).count, 0);
}

// The 0x55 pattern plays the part of uninitialised memory: a checked field that InitTextInfo left
// alone would keep it and fail. The picture holds no image, so the call must work without one.
TEST(InitTextInfo, FillsTheSampleText)
{
    CPicture picture;
    CPicture::tagCxTextInfo info;
    std::memset(static_cast<void*>(&info), 0x55, sizeof info);
    picture.InitTextInfo(&info);
    EXPECT_STREQ(info.text, "Sample Text 01234\xF5\xFB");
    EXPECT_EQ(info.font.lfHeight, -36);
    EXPECT_EQ(info.font.lfWeight, 400);
    EXPECT_EQ(info.font.lfCharSet, 238);
    EXPECT_EQ(info.font.lfQuality, 2);
    EXPECT_EQ(info.font.lfWidth, 0);
    EXPECT_STREQ(info.font.lfFaceName, "Arial");
    EXPECT_EQ(info.textColor, RGB(255, 255, 160));
    EXPECT_EQ(info.alignment, 1);
    EXPECT_TRUE(info.opaque);
    EXPECT_EQ(info.backgroundColor, RGB(32, 96, 0));
    EXPECT_EQ(info.backgroundOpacity, 0.0f);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_EQ(info.cornerRadius, 20);
    EXPECT_EQ(info.text[sizeof info.text - 1], 0);
}

} // namespace
