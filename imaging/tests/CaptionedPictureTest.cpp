// The stand-in for a picture not shown: the placeholder fitted into the box, and the reason's
// text under it when there is one.

#include "imaging/CaptionedPicture.h"
#include "imaging/Picture.h"

#include "platform/gdiscope.h"

#include <gtest/gtest.h>

namespace {

struct Counts {
    int red = 0; // the placeholder's pixels
    int dark = 0; // the text's
};

// Counts the placeholder's and the text's pixels in rows [top, bottom) of the bitmap.
Counts countRows(HBITMAP bitmap, int width, int top, int bottom)
{
    const gdiscope::MemoryDC memory(CreateCompatibleDC(nullptr));
    const gdiscope::Selection selected(memory.get(), bitmap);
    Counts counts;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(memory.get(), x, y);
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60)
                ++counts.red;
            else if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100)
                ++counts.dark;
        }
    return counts;
}

TEST(CaptionedPicture, TheReasonTakesTheLowerPartAndThePlaceholderTheRest)
{
    constexpr int kWidth = 240;
    constexpr int kHeight = 150;
    // Twice the box: fitted, it fills the box when it has it all.
    CPicture placeholder(2 * kWidth, 2 * kHeight, 24);
    for (LONG y = 0; y < 2 * kHeight; ++y)
        for (LONG x = 0; x < 2 * kWidth; ++x)
            placeholder.SetPixelColor(x, y, RGB(255, 0, 0));
    const gdiscope::ScreenDC screen;
    struct Case {
        const char* caption;
        bool textBelow;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"The picture cannot be shown.", true}}) {
        SCOPED_TRACE(c.caption ? c.caption : "no caption");
        const gdiscope::Object<HBITMAP> bitmap(
            MakeCaptionedBitmap(placeholder, screen.get(), kWidth, kHeight, c.caption));
        ASSERT_NE(bitmap, nullptr);
        BITMAP facts{};
        GetObjectA(bitmap.get(), sizeof facts, &facts);
        EXPECT_EQ(facts.bmWidth, kWidth);
        EXPECT_EQ(facts.bmHeight, kHeight);
        const Counts upper = countRows(bitmap.get(), kWidth, 0, kHeight * 3 / 5);
        const Counts lower = countRows(bitmap.get(), kWidth, kHeight * 2 / 3, kHeight);
        EXPECT_GT(upper.red, 0) << "the placeholder shows";
        EXPECT_EQ(upper.dark, 0);
        EXPECT_EQ(lower.red > 0, !c.textBelow) << "the placeholder fills the box only without a caption";
        EXPECT_EQ(lower.dark > 0, c.textBelow) << "the reason's text";
    }
}

// A reason of five lines in a small box (the record window's) is drawn whole: the placeholder
// gives up room rather than the text its last lines.
TEST(CaptionedPicture, ALongReasonIsDrawnWholeInASmallBox)
{
    constexpr int kWidth = 145;
    constexpr int kHeight = 128;
    const char* reason
        = "The picture cannot be shown: the file is damaged, of an unknown kind, or too large.";
    CPicture placeholder(2 * kWidth, 2 * kHeight, 24);
    for (LONG y = 0; y < 2 * kHeight; ++y)
        for (LONG x = 0; x < 2 * kWidth; ++x)
            placeholder.SetPixelColor(x, y, RGB(255, 0, 0));
    const gdiscope::ScreenDC screen;
    const gdiscope::Object<HBITMAP> bitmap(
        MakeCaptionedBitmap(placeholder, screen.get(), kWidth, kHeight, reason));
    ASSERT_NE(bitmap, nullptr);
    // The same text drawn alone with room to spare.
    constexpr int kRoom = 400;
    const gdiscope::Object<HBITMAP> alone(CreateCompatibleBitmap(screen.get(), kWidth, kRoom));
    {
        const gdiscope::MemoryDC memory(CreateCompatibleDC(screen.get()));
        const gdiscope::Selection selected(memory.get(), alone.get());
        const RECT all{0, 0, kWidth, kRoom};
        FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const gdiscope::Selection font(memory.get(), GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(memory.get(), TRANSPARENT);
        RECT text{4, 0, kWidth - 4, kRoom};
        DrawTextA(memory.get(), reason, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    const int whole = countRows(alone.get(), kWidth, 0, kRoom).dark;
    ASSERT_GT(whole, 0);
    EXPECT_EQ(countRows(bitmap.get(), kWidth, 0, kHeight).dark, whole) << "every line of the reason";
    EXPECT_GT(countRows(bitmap.get(), kWidth, 0, kHeight / 4).red, 0) << "and the placeholder above it";
}

TEST(CaptionedPicture, WithoutAPlaceholderTheBoxIsWhiteAndTheTextStillShows)
{
    CPicture none(0);
    const gdiscope::ScreenDC screen;
    const gdiscope::Object<HBITMAP> bitmap(MakeCaptionedBitmap(none, screen.get(), 200, 120, "Too large."));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GT(countRows(bitmap.get(), 200, 80, 120).dark, 0);
    EXPECT_EQ(countRows(bitmap.get(), 200, 0, 60).dark, 0);
}

} // namespace
