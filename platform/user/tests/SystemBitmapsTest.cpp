/*
 * Loads the system check mark by its OBM number, checks its depth and width, then blits it from
 * one memory context to another and counts the two colours that come out. The last lines ask the
 * same loader for numbers that must give null.
 */
#include "WindowTestSupport.h"

#include "platform/gdi.h"

class SystemBitmaps : public WindowSystemTest { };

// The tick copies onto a colour context in the text colour over the background colour.
TEST_F(SystemBitmaps, TheCheckMarkIsAOneBitTickAndOtherSystemNumbersAreRefused)
{
    HBITMAP tick = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
    ASSERT_NE(tick, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(tick, sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_GE(info.bmWidth, 13);
    EXPECT_LE(info.bmWidth, 15);

    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    // Made from the screen context, because a fresh memory context holds a monochrome bitmap and a
    // canvas compatible with it would have no colours to check.
    HBITMAP canvas = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ oldTick = SelectObject(source, tick);
    SetTextColor(target, RGB(0, 0, 128));
    SetBkColor(target, RGB(255, 255, 200));
    BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    int ink = 0;
    int paper = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF c = GetPixel(target, x, y);
            ink += c == RGB(0, 0, 128);
            paper += c == RGB(255, 255, 200);
        }
    EXPECT_GT(ink, 10);
    // Holds only if no pixel has a third colour.
    EXPECT_EQ(ink + paper, info.bmWidth * info.bmHeight);
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(255, 255, 200)) << "the corner is background";
    // The old bitmaps go back first, since a bitmap still selected into a context cannot be
    // deleted.
    SelectObject(source, oldTick);
    DeleteDC(source);
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
    DeleteObject(tick);

    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32759)), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}
