/*
 * Checks that an 8-bit CCeXDib stores palette indices, so a draw shows the colours the palette
 * holds at that moment, and that a refused size leaves an object without bits on which Draw and
 * Clear do nothing.
 */
#include "tooltip/CeXDib.h"
#include "PixelCanvas.h"

#include <gtest/gtest.h>

TEST(CeXDib, PaintsIndicesThroughItsPalette)
{
    CCeXDib dib;
    ASSERT_NE(dib.Create(3, 2, 8), nullptr);
    EXPECT_EQ(dib.GetColorCount(), 256);
    dib.SetPaletteIndex(1, 255, 0, 0);
    dib.SetPaletteIndex(2, 0, 0, 255);
    dib.Clear(1);
    dib.SetPixelIndex(0, 0, 2); // top-left
    // Writes left of, right of and below the 3 x 2 picture must not land in a neighbouring row.
    dib.SetPixelIndex(-1, 0, 2);
    dib.SetPixelIndex(3, 1, 2);
    dib.SetPixelIndex(0, 2, 2);

    PixelCanvas canvas(5, 4);
    dib.Draw(canvas.dc(), 1, 1);
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(4, 1), RGB(255, 255, 255));

    // A later palette change shows in the next draw of the same picture.
    dib.BlendPalette(RGB(0, 0, 0), 50);
    dib.Draw(canvas.dc(), 1, 1);
    // Half of 255 is cut to 127, and 500 percent below ends at 0 like a full blend.
    EXPECT_EQ(canvas.at(2, 1), RGB(127, 0, 0));
    dib.BlendPalette(RGB(0, 0, 0), 500);
    EXPECT_EQ(dib.GetPaletteEntry(1).rgbRed, 0);
}

TEST(CeXDib, RefusesSizesItCannotHold)
{
    CCeXDib dib;
    EXPECT_EQ(dib.Create(0, 5, 8), nullptr);
    EXPECT_EQ(dib.Create(5, -1, 8), nullptr);
    EXPECT_EQ(dib.Create(65536, 65536, 8), nullptr);
    EXPECT_EQ(dib.Create(2147483647, 2, 32), nullptr);
    EXPECT_EQ(dib.Create(4, 4, 7), nullptr);
    EXPECT_EQ(dib.GetBits(), nullptr);
    PixelCanvas canvas(2, 2);
    dib.Draw(canvas.dc(), 0, 0);
    dib.Clear(3);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
}
