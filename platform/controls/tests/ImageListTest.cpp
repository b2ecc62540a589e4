/*
 * Checks image lists by their return values and by drawing images onto a small grey canvas and
 * reading pixels back. Pictures come mostly from strip(), which lays 4x4 images side by side in
 * one bitmap, the form ImageList_Add cuts up again. A pixel still grey after drawing was left
 * alone by the list, which is how transparency is seen. The last test has a second thread add
 * images while the first one draws.
 */
#include "platform/TestDriver.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A bitmap of `count` 4x4 images side by side, image i filled with colours[i], with its
// top-left pixel in `corner`.
HBITMAP strip(const std::vector<COLORREF>& colours, COLORREF corner)
{
    // The bitmap is made to match the screen, because one made to match a new memory context would
    // be monochrome.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4 * static_cast<int>(colours.size()), 4);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (size_t i = 0; i < colours.size(); ++i) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                SetPixelV(dc, static_cast<int>(i) * 4 + x, y, colours[i]);
        // Set after the fill, which would otherwise paint over it; each image in the strip gets
        // this corner.
        SetPixelV(dc, static_cast<int>(i) * 4, 0, corner);
    }
    // Taken out of the context before return, since a bitmap can be selected into only one context
    // at a time; the caller has to delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

class ImageLists : public ::testing::Test {
protected:
    // Members are built in the order written: the driver comes before the drawing objects, and the
    // context and canvas before the SelectObject that joins them.
    platform::display::TestDriver driver;
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(target, canvas);

    ImageLists()
    {
        // Mid grey differs from the colours the tests draw, so untouched pixels can be told apart.
        RECT all{0, 0, 16, 16};
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(target, &all, grey);
        DeleteObject(grey);
    }
    ~ImageLists() override
    {
        // The canvas is released from the context first, as a bitmap still selected cannot be
        // deleted.
        SelectObject(target, old);
        DeleteObject(canvas);
        DeleteDC(target);
    }
};

TEST_F(ImageLists, AStripBecomesOneImagePerWidthAndRemovingRenumbers)
{
    for (UINT depth : {ILC_COLOR24, ILC_COLOR32}) {
        HIMAGELIST list = ImageList_Create(4, 4, depth, 10, 5);
        HBITMAP three = strip({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, RGB(0, 0, 0));
        EXPECT_EQ(ImageList_Add(list, three, nullptr), 0);
        // The result is the index of the first image added, so the second strip of three starts at
        // 3.
        EXPECT_EQ(ImageList_Add(list, three, nullptr), 3);
        EXPECT_EQ(ImageList_GetImageCount(list), 6);
        // The images behind the removed one move down, so index 0 now shows green, formerly at 1.
        EXPECT_TRUE(ImageList_Remove(list, 0));
        ImageList_Draw(list, 0, target, 0, 0, ILD_NORMAL);
        EXPECT_EQ(GetPixel(target, 2, 2), RGB(0, 255, 0));
        EXPECT_TRUE(ImageList_RemoveAll(list));
        EXPECT_EQ(ImageList_GetImageCount(list), 0);
        EXPECT_TRUE(ImageList_Destroy(list));
        // The dead handle is used on purpose: it has to be recognised and answered with 0, and a
        // second destroy with FALSE.
        EXPECT_EQ(ImageList_GetImageCount(list), 0) << "a destroyed list is refused";
        EXPECT_FALSE(ImageList_Destroy(list));
        DeleteObject(three);
    }
}

TEST_F(ImageLists, MaskedImagesLeaveTheBackgroundWhereTheMaskIsSet)
{
    struct Case {
        UINT flags;
        UINT style;
        COLORREF corner; // what the masked corner shows
    };
    // With a mask, white pixels are left out and the grey shows through, even under ILD_NORMAL;
    // without one, the key colour is stored like any other.
    const Case cases[] = {
        {ILC_COLOR24 | ILC_MASK, ILD_NORMAL, RGB(128, 128, 128)},
        {ILC_COLOR24 | ILC_MASK, ILD_TRANSPARENT, RGB(128, 128, 128)},
        {ILC_COLOR24, ILD_TRANSPARENT, RGB(255, 255, 255)}, // no mask: the key colour stays
    };
    for (const Case& c : cases) {
        HIMAGELIST list = ImageList_Create(4, 4, c.flags, 1, 1);
        HBITMAP image = strip({RGB(255, 0, 0)}, RGB(255, 255, 255));
        ASSERT_EQ(ImageList_AddMasked(list, image, RGB(255, 255, 255)), 0);
        ImageList_Draw(list, 0, target, 0, 0, c.style);
        EXPECT_EQ(GetPixel(target, 0, 0), c.corner) << c.flags << " " << c.style;
        // A pixel off the key colour is drawn in each case, which shows that the corner alone was
        // masked.
        EXPECT_EQ(GetPixel(target, 1, 1), RGB(255, 0, 0));
        ImageList_Destroy(list);
        DeleteObject(image);
    }
}

TEST_F(ImageLists, APictureLowerThanTheBoxLeavesTheRestBlack)
{
    // Box height 4: a picture as high fills it, a lower one only its own rows.
    for (const int height : {4, 2}) {
        HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
        HDC screen = GetDC(nullptr);
        // Eight wide makes two images; drawing the blue one at index 1 checks the column offset
        // together with the missing rows.
        HBITMAP image = CreateCompatibleBitmap(screen, 8, height);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ former = SelectObject(dc, image);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x)
                SetPixelV(dc, x, y, x < 4 ? RGB(0, 200, 0) : RGB(0, 0, 200));
        SelectObject(dc, former);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
        ImageList_Draw(list, 1, target, 0, 0, ILD_NORMAL);
        // For height 2, rows 0 and 1 are blue and rows 2 and 3 black; grey there would mean the
        // list had left them undrawn.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(GetPixel(target, x, y), y < height ? RGB(0, 0, 200) : RGB(0, 0, 0))
                    << "height " << height << " at " << x << "," << y;
        ImageList_Destroy(list);
        DeleteObject(image);
    }
}

TEST_F(ImageLists, SelectedImagesAreBlendedWithTheHighlight)
{
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    HBITMAP image = strip({RGB(255, 255, 255)}, RGB(255, 255, 255));
    ImageList_Add(list, image, nullptr);
    ImageList_Draw(list, 0, target, 0, 0, ILD_SELECTED);
    // The expected value is the plain average of white and the highlight, rounded down: a
    // component of 100 gives (255 + 100) / 2 = 177.
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(GetPixel(target, 1, 1),
        RGB((255 + GetRValue(h)) / 2, (255 + GetGValue(h)) / 2, (255 + GetBValue(h)) / 2));
    ImageList_Destroy(list);
    DeleteObject(image);
}

TEST_F(ImageLists, IconsGoInAndComeOutWithTheirMasks)
{
    // Starts with room for no images, so the first icon already makes the list grow.
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 1);
    HBITMAP colour = strip({RGB(0, 0, 255)}, RGB(0, 0, 0));
    // In an icon's mask black is opaque and white transparent, so the white corner lets the canvas
    // show.
    HBITMAP mask = strip({RGB(0, 0, 0)}, RGB(255, 255, 255)); // the corner is transparent
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    // Only index 0 exists, so replacing at 5 is refused with -1 and adds nothing.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    // This is a new icon that the caller has to destroy; drawing it shows that colour and mask
    // both survived the way in and out.
    HICON back = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(back, nullptr);
    DrawIconEx(target, 0, 0, back, 4, 4, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(target, 2, 2), RGB(0, 0, 255));
    DestroyIcon(back);
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
    ImageList_Destroy(list);
}

TEST_F(ImageLists, AWorkerFillsWhileThisThreadDraws)
{
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 10, 5);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The red value equals the index, so a pixel tells which image was drawn.
        for (int i = 0; i < 200; ++i) {
            HBITMAP image = strip({RGB(i, 0, 0)}, RGB(i, 0, 0));
            ImageList_Add(list, image, nullptr);
            // Deleted straight after adding, so the list has to hold its own copy of the pixels.
            DeleteObject(image);
        }
        done = true;
    });
    // The count is read again on each step; as the list only grows here, an index below it stays
    // valid while the worker adds.
    while (!done)
        for (int i = 0; i < ImageList_GetImageCount(list); i += 17)
            ImageList_Draw(list, i, target, 0, 0, ILD_NORMAL);
    worker.join();
    EXPECT_EQ(ImageList_GetImageCount(list), 200);
    // The last image shows that growing from 10 places to 200 images kept order and content.
    ImageList_Draw(list, 199, target, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(target, 1, 1), RGB(199, 0, 0));
    ImageList_Destroy(list);
}

} // namespace
