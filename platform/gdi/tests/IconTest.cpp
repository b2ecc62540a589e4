/*
 * Builds a small icon from a colour bitmap and a mask, draws it in several ways onto a coloured
 * canvas and counts or maps the resulting pixels. The tests cover plain and stretched drawing, the
 * bitmaps that an icon reports, copying and destroying, and the mono and disabled looks of
 * DrawState. Each drawing starts from a freshly filled canvas, so the counts belong to that call.
 */
#include "Canvas.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 4 icon: a red square of 2 x 2 in the middle, the rest transparent.
HICON makeIcon()
{
    // Black under the transparent pixels matters: the mask keeps the destination there, and
    // combining it with black leaves it unchanged.
    Canvas colour(4, 4, kBlack);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT inner{1, 1, 3, 3};
    FillRect(colour.dc(), &inner, red);
    DeleteObject(red);
    HBITMAP color = CreateCompatibleBitmap(colour.dc(), 4, 4);
    HDC dc = CreateCompatibleDC(colour.dc());
    HGDIOBJ old = SelectObject(dc, color);
    BitBlt(dc, 0, 0, 4, 4, colour.dc(), 0, 0, SRCCOPY);
    // The bitmap has to leave the context before it is handed on, since a bitmap still selected
    // may not be usable elsewhere.
    SelectObject(dc, old);

    // Mask bits: 1 is transparent, 0 opaque; rows padded to 2 bytes.
    const BYTE maskBits[] = {0xF0, 0, 0x90, 0, 0x90, 0, 0xF0, 0};
    // 0xF0 starts with bits 1111 and 0x90 with 1001, so rows 1 and 2 are opaque in columns 1 and
    // 2, just where the red square lies.
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these remain the caller's to delete.
    DeleteObject(color);
    DeleteObject(mask);
    DeleteDC(dc);
    return icon;
}

} // namespace

TEST(Icon, DrawsThroughItsMaskAndReportsItsBitmaps)
{
    HICON icon = makeIcon();
    ASSERT_NE(icon, nullptr);
    Canvas canvas(6, 6, kGreen);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 1, 1, icon));
    // Drawn at (1, 1), the square at 1..2 of the icon lands on 2..3 of the canvas. Of the 36
    // pixels 4 turn red and 32 stay green.
    EXPECT_EQ(canvas.mask(kRed), "......\n......\n..##..\n..##..\n......\n......\n");
    EXPECT_EQ(canvas.count(kGreen), 32);

    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // An icon's hotspot is its centre, 4 / 2 = 2, although makeIcon sets none.
    EXPECT_EQ(info.xHotspot, 2u);
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP bm;
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    GetObject(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // GetIconInfo hands out bitmaps that the caller owns and must delete.
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));

    // Stretched to twice its size.
    canvas.fill(kGreen);
    // At double size the square covers 2..5 of the icon; shifted by -1 it covers 1..4, so all 4 x
    // 4 = 16 pixels lie on the canvas.
    DrawIconEx(canvas.dc(), -1, -1, icon, 8, 8, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.count(kRed), 16);

    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    canvas.fill(kGreen);
    EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, copy)) << "a copy outlives its original";
    EXPECT_EQ(canvas.count(kRed), 4);
    DestroyIcon(copy);
}

TEST(Icon, DrawStateMonoAndDisabled)
{
    HICON icon = makeIcon();
    Canvas canvas(6, 6, kWhite);
    HBRUSH blue = CreateSolidBrush(kBlue);
    DrawState(canvas.dc(), blue, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON | DSS_MONO);
    EXPECT_EQ(canvas.mask(kBlue), "......\n.##...\n.##...\n......\n......\n......\n");

    canvas.fill(kWhite);
    DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
        DST_ICON | DSS_DISABLED);
    // The disabled look has a shadow square at 1..2 and a highlight one pixel further at 2..3.
    // They meet at (2, 2), where the shadow wins and so keeps its 4 pixels, while (3, 3) shows the
    // highlight.
    EXPECT_EQ(canvas.count(GetSysColor(COLOR_3DSHADOW)), 4);
    EXPECT_EQ(canvas.at(3, 3), GetSysColor(COLOR_3DHILIGHT));

    // A bitmap drawn partly off the context is clipped, not refused.
    Canvas picture(4, 4, kRed);
    canvas.fill(kWhite);
    EXPECT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(picture.bitmap()), 0, -2,
        -2, 0, 0, DST_BITMAP | DSS_NORMAL));
    // Moved by -2 both ways, the 4 x 4 picture keeps its last two rows and columns on the canvas:
    // 2 x 2 = 4 pixels.
    EXPECT_EQ(canvas.count(kRed), 4);
    DeleteObject(blue);
    DestroyIcon(icon);
}
