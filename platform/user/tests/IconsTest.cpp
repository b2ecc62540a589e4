/*
 * Tests the pictures of the system icons and the choice of icon for a window's caption. The first
 * test draws each icon over a plain green ground and probes single pixels; the second shows real
 * windows and counts coloured pixels on the screen where the caption icon belongs. Both rely on
 * the colours being distinct, so that a pixel tells which picture, or none, was drawn there.
 */
#include "WindowTestSupport.h"

#include <string>
#include <vector>

namespace {

// Differs from every colour probed inside an icon, so a pixel of this colour means that nothing
// was drawn there.
constexpr COLORREF kBackground = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);

class Icons : public WindowSystemTest {
protected:
    // The icon drawn at its own size over a plain background.
    struct Drawn {
        HDC dc = CreateCompatibleDC(nullptr);
        // Made for the screen's DC, because a bitmap made for a fresh memory DC would be
        // monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 32, 32);
        explicit Drawn(HICON icon)
        {
            SelectObject(dc, bitmap);
            HBRUSH brush = CreateSolidBrush(kBackground);
            RECT all{0, 0, 32, 32};
            FillRect(dc, &all, brush);
            // FillRect takes the brush as an argument without selecting it into the DC, so it can
            // be deleted at once.
            DeleteObject(brush);
            DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
        }
        ~Drawn()
        {
            // The bitmap is still selected into the DC, so the DC must go before the bitmap can be
            // deleted.
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
    };

    // How many pixels of a colour lie in a screen rectangle.
    static int countOnScreen(RECT r, COLORREF colour)
    {
        // Right and bottom are left out, as usual for a RECT: the 28 by 28 corner used below has
        // 784 pixels.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += screenPixel(x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(Icons, TheSystemIconsAreDrawnPicturesWithTransparentCorners)
{
    struct Probe {
        POINT at;
        COLORREF colour;
    };
    struct Case {
        LPCSTR name;
        const char* what;
        std::vector<Probe> probes;
    };
    // Each picture is probed inside its shape, on its mark and at a corner. The probes at 12,20
    // and 11,10 tell the question mark from the i, as the two have blue and white swapped there.
    const Case cases[] = {
        {IDI_ERROR, "a red disc with a white cross",
            {{{16, 5}, kRed}, {{16, 16}, kWhite}, {{11, 11}, kWhite}, {{0, 0}, kBackground},
                {{31, 31}, kBackground}}},
        {IDI_WARNING, "a yellow triangle with a black mark",
            {{{8, 25}, kYellow}, {{15, 14}, kBlack}, {{15, 24}, kBlack}, {{0, 0}, kBackground},
                {{31, 0}, kBackground}}},
        {IDI_QUESTION, "a white bubble with a blue question mark",
            {{{6, 13}, kWhite}, {{15, 5}, kBlue}, {{11, 10}, kBlue}, {{15, 20}, kBlue}, {{12, 20}, kWhite},
                {{31, 31}, kBackground}}},
        {IDI_INFORMATION, "a white bubble with a blue i",
            {{{6, 13}, kWhite}, {{15, 6}, kBlue}, {{15, 15}, kBlue}, {{12, 20}, kBlue}, {{11, 10}, kWhite},
                {{31, 31}, kBackground}}},
        {IDI_APPLICATION, "a small window", {{{16, 20}, kWhite}, {{16, 7}, kNavy}, {{0, 0}, kBackground}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HICON icon = LoadIconA(nullptr, c.name);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIconA(nullptr, c.name), icon) << "shared, made once";
        Drawn drawn(icon);
        for (const Probe& p : c.probes)
            EXPECT_EQ(GetPixel(drawn.dc, p.at.x, p.at.y), p.colour) << p.at.x << "," << p.at.y;
    }
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_ASTERISK_ID + 40)), nullptr) << "no such system icon";
}

TEST_F(Icons, TheCaptionShowsTheWindowsOwnIconBeforeItsClasssAndABigOneAlone)
{
    HICON red = LoadIconA(nullptr, IDI_ERROR);
    HICON yellow = LoadIconA(nullptr, IDI_WARNING);
    // Yellow comes only from this class and red only from WM_SETICON, so the colour on the screen
    // tells which source won.
    WNDCLASSA withIcon{};
    withIcon.lpfnWndProc = DefWindowProcA;
    withIcon.hIcon = yellow;
    withIcon.lpszClassName = "WithYellowIcon";
    ASSERT_NE(RegisterClassA(&withIcon), 0);

    struct Case {
        const char* what;
        const char* cls;
        // The parameter is unsigned, so -1 becomes its largest value, which is none of the ICON_
        // kinds.
        WPARAM kind; // of the icon sent after the window shows, or -1 for none
        COLORREF expected;
        COLORREF absent;
    };
    const Case cases[] = {
        {"a big icon alone", recordingClass(), ICON_BIG, kRed, kYellow},
        {"a small icon", recordingClass(), ICON_SMALL, kRed, kYellow},
        {"the class icon", "WithYellowIcon", WPARAM(-1), kYellow, kRed},
        {"the window's big icon over the class's", "WithYellowIcon", ICON_BIG, kRed, kYellow},
        {"no icon at all", recordingClass(), WPARAM(-1), kBackground, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w
            = makeWindow("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 240, 120}, nullptr, 0, 0, c.cls);
        // Lets the window paint its caption before the icon is set. The second pump then shows
        // whether WM_SETICON alone gets the caption painted anew.
        pumpAll();
        if (c.kind != WPARAM(-1))
            SendMessageA(w, WM_SETICON, c.kind, reinterpret_cast<LPARAM>(red));
        pumpAll();
        // The icon sits at the left end of the caption, 16 pixels square.
        const RECT corner{0, 0, 28, 28};
        // The background colour stands for no icon and has no pixels to count, so that case checks
        // only that red is absent. For the others a lower bound is enough, since scaling the icon
        // down leaves no exact number.
        if (c.expected != kBackground) {
            EXPECT_GT(countOnScreen(corner, c.expected), 20);
        }
        EXPECT_EQ(countOnScreen(corner, c.absent), 0);
        DestroyWindow(w);
    }
}

} // namespace
