/*
 * Exercises the life of GDI objects: creating, selecting, describing, saving and deleting them,
 * and what the calls answer for handles or sizes that are not valid. The tests go through the
 * public GDI functions and read the state back with GetObject, GetObjectType, GetCurrentObject and
 * GetDeviceCaps. Objects are taken out of their context, or the context is deleted, before they
 * are deleted themselves.
 */
#include "Canvas.h"
#include "platform/gdi_surface.h"

#include <gtest/gtest.h>

TEST(Objects, StaleAndForeignHandlesAreRefused)
{
    HBRUSH brush = CreateSolidBrush(kRed);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "a freed handle is stale";
    EXPECT_EQ(GetObjectType(brush), 0u);

    Canvas canvas(4, 4);
    // The canvas is created after the brush was freed, so the old handle has to stay refused even
    // when newer objects exist.
    EXPECT_EQ(SelectObject(canvas.dc(), brush), nullptr);
    RECT r{0, 0, 4, 4};
    EXPECT_EQ(FillRect(canvas.dc(), &r, brush), 0);
    EXPECT_EQ(FillRect(reinterpret_cast<HDC>(pen), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0)
        << "a pen handle is not a device context";
    // All 4 x 4 pixels are still white, so the refused fills drew nothing.
    EXPECT_EQ(canvas.count(kWhite), 16);
    DeleteObject(pen);
}

TEST(Objects, StockObjectsSurviveDeletionAndDescribeThemselves)
{
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but has no effect; the handle keeps its type and its
    // colour.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
    LOGBRUSH lb;
    ASSERT_EQ(GetObject(black, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, kBlack);

    LOGBRUSH hollow;
    GetObject(GetStockObject(HOLLOW_BRUSH), sizeof hollow, &hollow);
    EXPECT_EQ(hollow.lbStyle, BS_NULL);

    LOGFONTA gui;
    // A LOGFONTA takes 60 bytes: five LONGs, eight single bytes and 32 characters of face name.
    // With a null buffer GetObject answers the size needed, as checked below.
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), 60);
    // A negative height asks for a character height instead of a cell height.
    EXPECT_LT(gui.lfHeight, 0);
    EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), 0, nullptr), 60);
    EXPECT_EQ(GetStockObject(42), nullptr);
}

TEST(Objects, SelectObjectAnswersThePreviousObjectOfEachKind)
{
    Canvas canvas(2, 2);
    HPEN pen = CreatePen(PS_DASH, 1, kRed);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    // Selecting the old pen again answers the made one and also frees it for deletion.
    EXPECT_EQ(SelectObject(canvas.dc(), oldPen), pen);

    HGDIOBJ oldFont = SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    EXPECT_EQ(oldFont, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), GetStockObject(ANSI_VAR_FONT));
    DeleteObject(pen);
}

TEST(Objects, SaveAndRestoreKeepStateAndSelections)
{
    Canvas canvas(2, 2);
    HDC dc = canvas.dc();
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SetTextColor(dc, kBlue);
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetWindowOrgEx(dc, 5, 5, nullptr);
    EXPECT_EQ(SaveDC(dc), 2);
    SetROP2(dc, R2_XORPEN);
    // -1 means the latest save, level 2, so this undoes the mix mode and leaves the changes made
    // between the two saves.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    // A positive number names the level itself. Restoring level 1 removes it from the stack too,
    // which is why the same call fails at the end.
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetTextColor(dc), kRed);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    POINT org;
    GetWindowOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_FALSE(RestoreDC(dc, 1)) << "nothing saved any more";
}

TEST(Objects, BitmapsDescribeTheirFormat)
{
    Canvas canvas(1, 1);
    HBITMAP ddb = CreateCompatibleBitmap(canvas.dc(), 7, 3);
    BITMAP bm;
    ASSERT_EQ(GetObject(ddb, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // A device-dependent bitmap gives no pointer to its pixels, unlike the DIB section further
    // down.
    EXPECT_EQ(bm.bmBits, nullptr);

    HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Nine pixels of one bit need 2 bytes, and rows of such bitmaps are padded to 2 bytes. The DIB
    // section pads to 4, so its 5 bytes become 8.
    EXPECT_EQ(bm.bmWidthBytes, 2);

    // A fresh memory context holds a 1 x 1 monochrome bitmap: bitmaps compatible with it are too.
    HDC fresh = CreateCompatibleDC(nullptr);
    HBITMAP fromFresh = CreateCompatibleBitmap(fresh, 4, 4);
    GetObject(fromFresh, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetDeviceCaps(fresh, BITSPIXEL), 1);
    EXPECT_EQ(GetDeviceCaps(fresh, LOGPIXELSY), 96);
    DeleteDC(fresh);

    // BITMAPINFO has room for a single colour, while 8 bits per pixel need a table of 256 right
    // behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 5;
    info.header.biHeight = 3;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    void* bits = nullptr;
    HBITMAP section
        = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    DIBSECTION ds;
    ASSERT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
    // The pixels belong to the section: the pointer is valid until the bitmap is deleted and is
    // not freed separately.
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);

    for (HBITMAP b : {ddb, mono, fromFresh, section})
        EXPECT_TRUE(DeleteObject(b));
}

TEST(Objects, AbsurdBitmapSizesAreRefused)
{
    Canvas canvas(1, 1);
    // 2^20 x 2^20 is 2^40 pixels, a product that becomes 0 in 32 bits, so the size check has to
    // use wider arithmetic.
    EXPECT_EQ(CreateCompatibleBitmap(canvas.dc(), 1 << 20, 1 << 20), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
    // No bitmap format has 7 bits per pixel.
    EXPECT_EQ(CreateBitmap(5, 5, 1, 7, nullptr), nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 0x7FFFFFFF;
    info.bmiHeader.biHeight = 0x7FFFFFFF;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(Objects, ScreenContextIsTrueColourAt96Dpi)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 3);
    BITMAP bm;
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    SelectObject(memory, bitmap);
    // A memory context takes its depth from the selected bitmap, so it goes from the initial 1 bit
    // to 32.
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
    // The context goes first, because the bitmap is still selected into it.
    DeleteDC(memory);
    DeleteObject(bitmap);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0) << "a released screen context is gone";
}
