/*
 * Checks the CMenuLook functions, from colour arithmetic up to painted items. The painting tests
 * build a real menu, hand it to UpdateMenu, which turns its items owner-drawn and stores packed
 * sizes as their item data, and then pass hand-made draw records to OnDrawItem. The result lands
 * on a memory canvas and is read back pixel by pixel. Conversion has to come before drawing or
 * mnemonic lookup, because both work from what it leaves behind. The operating system code is kept
 * between calls, so the test that changes the version answer puts it back and clears the kept
 * code.
 */
#include "controls/MenuLook.h"

#include "controls/BufferDC.h"
#include "platform/TestDriver.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/ToolBar.h"
#include "platform/commoncontrols.h"
#include "platform/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// Takes the expected colour from ShiftLightSat itself, so the drawing tests check which shift is
// used where. The arithmetic is pinned to literal values in the colour conversion test alone.
COLORREF shifted(int index, int light, int sat)
{
    return CMenuLook::ShiftLightSat(::GetSysColor(index), light, sat);
}

// Text width in the default GUI font, as the look measures.
int guiTextWidth(const std::string& text, bool bold = false)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    LOGFONTA font{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The weight is set in both cases, so a stock font that is already bold cannot blur the
    // difference between normal and bold widths.
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    HFONT made = ::CreateFontIndirectA(&font);
    // The previous font is kept because GDI will not delete a font that is still selected; it goes
    // back in before the delete.
    HGDIOBJ old = ::SelectObject(dc, made);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::DeleteObject(made);
    ::DeleteDC(dc);
    return size.cx;
}

int guiFontHeight()
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // A stock font is selected here, so the device context is the one thing to release afterwards.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return metrics.tmHeight;
}

// Looks the item up by position, which also reaches separators and sub-menus that have no command
// id of their own. The record starts zeroed, so an unanswered query reads as 0.
ULONG_PTR itemData(HMENU menu, int position)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    ::GetMenuItemInfoA(menu, position, TRUE, &info);
    return info.dwItemData;
}

// Finds the item by command id and writes its state as a whole: a check mark or grey state set
// earlier on the same item would be replaced by MFS_DEFAULT.
void makeDefault(HMENU menu, UINT id)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = MFS_DEFAULT;
    ::SetMenuItemInfoA(menu, id, FALSE, &info);
}

// A 32-bit memory canvas an item is drawn on.
class Canvas {
public:
    Canvas(int width, int height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        // Made compatible with the screen, not with m_dc: a new memory context holds a monochrome
        // bitmap, and a bitmap matched to that would lose the colours the tests compare.
        m_bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        // A new bitmap has no defined contents. The black fill gives untouched pixels a known
        // value, which the buffer test relies on when it looks outside the copied rectangle.
        RECT all{0, 0, width, height};
        ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    // The bitmap has to be selected out before it can be deleted, so the old one goes back first
    // and the context is released last.
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const { return ::GetPixel(m_dc, x, y); }
    // Counts exact matches over a half-open area: right and bottom are excluded, and text pixels
    // blended with the background do not count as ink.
    int count(const RECT& area, COLORREF color) const
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += at(x, y) == color;
        return n;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Draws one item of a popup, as the frame does for WM_DRAWITEM.
void drawItem(Canvas& canvas, HMENU menu, UINT id, UINT state, const RECT& rect)
{
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemState = state;
    // For menus, Windows passes the menu handle in the window field of the draw record, so the
    // cast copies what a real WM_DRAWITEM carries.
    draw.hwndItem = reinterpret_cast<HWND>(menu);
    draw.hDC = canvas.dc();
    draw.rcItem = rect;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    ::GetMenuItemInfoA(menu, id, FALSE, &info);
    // The data UpdateMenu stored on the item goes along as Windows would send it. Since the lookup
    // is by command id, a separator is reached with id 0.
    draw.itemData = info.dwItemData;
    // A failed ASSERT leaves just this helper; the calling test goes on to its pixel checks.
    ASSERT_TRUE(CMenuLook::OnDrawItem(&draw, nullptr));
}

} // namespace

// The packed value holds saturation in the high byte, lightness in the middle and hue in the low
// one. RGB(10, 36, 106) has lightness (106 + 10) / 2 = 58 = 0x3A and saturation 96 / 116 of 255 =
// 211 = 0xD3. Each step cuts off fractions, so the way back may miss by one: pure red has
// lightness 127.5, stored as 127, and returns as 254.
TEST(MenuLook, ColourConversionsFollowTheTruncatingSteps)
{
    struct Case {
        COLORREF color;
        DWORD hls;
        COLORREF back;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 0xFF7FFF, RGB(254, 0, 0)}, // red's hue is 360 degrees, not wrapped to 0
        {RGB(0, 128, 0), 0xFF4055, RGB(0, 128, 0)},
        {RGB(10, 36, 106), 0xD33A9E, RGB(10, 37, 105)},
        {RGB(212, 208, 200), 0x1FCE1C, RGB(211, 207, 200)},
        {RGB(192, 192, 192), 0x00C000, RGB(192, 192, 192)}, // grey: no hue, no saturation
        {RGB(255, 0, 64), 0xFF7FF4, RGB(254, 0, 65)},
        {RGB(0, 0, 0), 0x000000, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMenuLook::ColorToHls(c.color), c.hls) << std::hex << c.color;
        EXPECT_EQ(CMenuLook::HlsToColor(c.hls), c.back) << std::hex << c.hls;
    }
    // Shifts are percentages. A positive one covers that part of the distance to 255, a negative
    // one takes that part of the present value away. Black with +50 reaches 127.5, cut to 127;
    // lightness 206 with +20 becomes 206 + 49 * 0.2 = 215.
    struct Shift {
        COLORREF color;
        int light, sat;
        COLORREF result;
    };
    const Shift shifts[] = {
        {RGB(212, 208, 200), 20, 0, RGB(219, 216, 210)},
        {RGB(212, 208, 200), 75, 0, RGB(243, 242, 240)},
        {RGB(212, 208, 200), -18, 0, RGB(178, 171, 157)},
        {RGB(10, 36, 106), 70, -57, RGB(173, 185, 216)},
        {RGB(10, 36, 106), 50, -50, RGB(115, 138, 196)},
        {RGB(10, 36, 106), 0, 0, RGB(10, 37, 105)}, // no shift still goes through the model
        {RGB(0, 0, 0), 50, 0, RGB(127, 127, 127)},
    };
    for (const Shift& s : shifts)
        EXPECT_EQ(CMenuLook::ShiftLightSat(s.color, s.light, s.sat), s.result)
            << std::hex << s.color << " " << std::dec << s.light << " " << s.sat;
}

// Code 5 covers NT versions without a code of their own in this table, so 3.51, 5.2 and 6.0 share
// it and the codes do not rise with the version. An unanswered question gives 0. The shadow test
// is a plain comparison with 8, so 5.2 draws the shadow while 5.1 does not.
TEST(MenuLook, OperatingSystemCodesComeFromTheVersionAnswers)
{
    struct Case {
        DWORD platformId, major, minor;
        bool known;
        int code;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, true, 1},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, true, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 3, true, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, true, 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, true, 4},
        {VER_PLATFORM_WIN32_NT, 3, 51, true, 5},
        {VER_PLATFORM_WIN32_NT, 4, 0, true, 6},
        {VER_PLATFORM_WIN32_NT, 5, 0, true, 7},
        {VER_PLATFORM_WIN32_NT, 5, 1, true, 8},
        {VER_PLATFORM_WIN32_NT, 5, 2, true, 5},
        {VER_PLATFORM_WIN32_NT, 6, 0, true, 5},
        {VER_PLATFORM_WIN32_NT, 5, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.platformId) + " " + std::to_string(c.major) + "." + std::to_string(c.minor));
        platform::VersionAnswer answer;
        answer.platformId = c.platformId;
        answer.major = c.major;
        answer.minor = c.minor;
        answer.knowsPlainRecord = c.known;
        answer.knowsExtendedRecord = c.known;
        platform::setVersionAnswer(answer);
        // The kept code must be dropped after the new answer is set; otherwise a row would be
        // given the code of the row before it.
        CMenuLook::ResetOSVersion();
        EXPECT_EQ(CMenuLook::GetOSVersion(), c.code);
        EXPECT_EQ(CMenuLook::DrawsShadow(), c.code < 8);
    }
    // A failed question is asked again; an answered one is kept.
    platform::resetVersionAnswer();
    // The last row of the table failed with 0 and nothing was reset since, so getting 8 here shows
    // that a failure is not kept.
    EXPECT_EQ(CMenuLook::GetOSVersion(), 8);
    platform::VersionAnswer other;
    // In the table 8 belongs to version 5.1 alone. Still reading 8 with minor set to 0 proves that
    // the earlier answer was kept.
    other.minor = 0;
    platform::setVersionAnswer(other);
    EXPECT_EQ(CMenuLook::GetOSVersion(), 8);
    platform::resetVersionAnswer();
    // Leaves no kept code behind, so a later test asks for the version afresh.
    CMenuLook::ResetOSVersion();
}

TEST(MenuLook, ConvertingAPopupPacksHeightShortcutAndCaptionWidths)
{
    TestDriver driver;
    HMENU menu = ::CreatePopupMenu();
    // The shortcut is wider than 255 pixels: only its low byte survives in the packed value.
    const std::string wide(60, 'W');
    ::AppendMenuA(menu, MF_STRING, 11, "&Open...\tCtrl+O");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, 12, ("A\t" + wide).c_str());
    ::AppendMenuA(menu, MF_STRING, 13, "&Longest caption of all");
    // The default item is drawn bold, so its caption has to be measured bold too. It is marked
    // before the conversion, which is when the widths are taken.
    makeDefault(menu, 13);
    ::AppendMenuA(menu, MF_STRING | MF_CHECKED, 14, "x");

    // The third argument switches the look on, and the last says whether the menu is a bar. They
    // choose between leaving the items alone, packing popup data and packing bar data.
    CMenuLook::UpdateMenu(nullptr, menu, false, false);
    EXPECT_FALSE(CMenuLook::IsOwnerDrawMenu(menu)) << "without the look nothing changes";

    CMenuLook::UpdateMenu(nullptr, menu, true, false);
    EXPECT_TRUE(CMenuLook::IsOwnerDrawMenu(menu));
    // With a font 13 pixels high this is max(15, 16) + 4 = 20; with one 16 pixels high it is
    // max(18, 16) + 4 = 22.
    const int height = std::max(guiFontHeight() + 2, 16) + 4;
    const int shortcut = guiTextWidth(wide);
    // Guards the premise of the test: with a shortcut of 255 pixels or less the cut to one byte
    // would go unnoticed.
    ASSERT_GT(shortcut, 255);
    const int caption = guiTextWidth("Longest caption of all", true);
    // Height is in the low byte, the shortcut width modulo 256 in the next and the caption width
    // in the high word. For a height of 20, a shortcut of 600 and a caption of 130 this is 20, 600
    // % 256 = 88 and 130, or 0x825814. The widths are the widest of the whole popup, which is why
    // the four text items carry the same value.
    const ULONG_PTR packed = static_cast<ULONG_PTR>(height) | static_cast<ULONG_PTR>(shortcut % 256) << 8
        | static_cast<ULONG_PTR>(caption) << 16;
    for (int position : {0, 2, 3, 4})
        EXPECT_EQ(itemData(menu, position), packed) << position;
    // A separator has its height alone and no widths: a font height of 13 gives 13 / 2 + 2 = 8.
    EXPECT_EQ(itemData(menu, 1), static_cast<ULONG_PTR>(guiFontHeight() / 2 + 2)) << "the separator";

    // The texts are kept; converting again registers nothing new and keeps the data.
    const CMenuItemXP item(menu, 0, true);
    EXPECT_EQ(item.text, "&Open...\tCtrl+O");
    EXPECT_EQ(item.Caption(), "&Open...");
    EXPECT_EQ(item.Shortcut(), "Ctrl+O");
    ::ModifyMenuA(menu, 11, MF_BYCOMMAND | MF_STRING | MF_OWNERDRAW, 11, "Changed");
    // With MF_OWNERDRAW the last argument of ModifyMenu is item data and not a text, so the menu
    // no longer holds a caption for item 11. The text found below has to come from what the look
    // kept at the first conversion.
    CMenuLook::UpdateMenu(nullptr, menu, true, false);
    EXPECT_EQ(CMenuItemXP(menu, 0, true).text, "&Open...\tCtrl+O");

    // A menu bar: each item's data is its text width in the high word.
    HMENU bar = ::CreateMenu();
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "&File");
    ::AppendMenuA(bar, MF_STRING, 20, "&Help");
    CMenuLook::UpdateMenu(nullptr, bar, true, true);
    // The ampersand is not measured, and the low word stays 0. A width of 20 is stored as 20 <<
    // 16. The bar owns the popup by now, so destroying the bar at the end frees both.
    EXPECT_EQ(itemData(bar, 0), static_cast<ULONG_PTR>(guiTextWidth("File")) << 16);
    EXPECT_EQ(itemData(bar, 1), static_cast<ULONG_PTR>(guiTextWidth("Help")) << 16);
    EXPECT_EQ(CMenuItemXP(bar, 0, true).text, "&File") << "a sub-menu's text is kept by its handle";
    // The bar draws a pop-up item without an id of its own under its menu's handle.
    EXPECT_EQ(CMenuItemXP(bar, static_cast<UINT>(reinterpret_cast<uintptr_t>(menu)), false).text, "&File");
    ::DestroyMenu(bar);
}

// A measure record carries no menu handle, so bar and popup items must be told apart by their
// data: a bar item has nothing in the low word. For a popup item the width is caption 100 +
// shortcut 40 + 42 = 182.
TEST(MenuLook, MeasuringAddsTheColumnsToPopupItemsAndFourToBarItems)
{
    struct Case {
        UINT type;
        ULONG_PTR data;
        UINT width, height;
    };
    const Case cases[] = {
        {ODT_MENU, 22 | 40 << 8 | 100 << 16, 100 + 40 + 42, 22}, {ODT_MENU, 8, 42, 8}, // a separator
        {ODT_MENU, 57u << 16, 61, 0}, // a bar item
        {ODT_BUTTON, 22 | 40 << 8 | 100 << 16, 7, 9}, // another control is left alone
    };
    for (const Case& c : cases) {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = c.type;
        measure.itemData = c.data;
        // Starting sizes that no menu row expects, so the button row can show that its record was
        // not written to.
        measure.itemWidth = 7;
        measure.itemHeight = 9;
        CMenuLook::OnMeasureItem(&measure);
        EXPECT_EQ(measure.itemWidth, c.width) << std::hex << c.data;
        EXPECT_EQ(measure.itemHeight, c.height) << std::hex << c.data;
    }
}

TEST(MenuLook, MnemonicsSkipEscapedAmpersandsAndExecuteTheFirstMatch)
{
    TestDriver driver;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 31, "Salt &&x pepper");
    ::AppendMenuA(menu, MF_STRING, 32, "&Xylophone\tAlt+&Q");
    ::AppendMenuA(menu, MF_STRING, 33, "Tab && &tabs");
    ::AppendMenuA(menu, MF_STRING, 34, "&Quit");
    // Owner-drawn items have no text Windows could search for a mnemonic, so it asks the owner.
    // The menu is converted first to bring about that state.
    CMenuLook::UpdateMenu(nullptr, menu, true, false);
    struct Case {
        UINT character, flags;
        LRESULT answer;
    };
    // The low word of an answer is the item's position and the high word 2 is MNC_EXECUTE; 0 means
    // no match. Letter case is ignored, and a system menu is refused with or without MF_POPUP. For
    // 'q' the search in item 1 ends at the tab, so item 3 is found.
    const Case cases[] = {
        {'x', MF_POPUP, MAKELRESULT(1, 2)}, // not the "&&x" of the first item
        {'X', 0, MAKELRESULT(1, 2)},
        {'t', MF_POPUP, MAKELRESULT(2, 2)},
        {'q', MF_POPUP, MAKELRESULT(3, 2)}, // the "&Q" of the first item's shortcut is not its caption
        {'z', MF_POPUP, 0},
        {'x', MF_POPUP | MF_SYSMENU, 0},
        {'x', MF_SYSMENU, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMenuLook::OnMenuChar(menu, c.character, c.flags), c.answer)
            << static_cast<char>(c.character) << " " << c.flags;
    ::DestroyMenu(menu);
}

namespace {

constexpr UINT kPrint = 41;
constexpr UINT kCut = 42;
constexpr UINT kNoButton = 43;

// A frame with a toolbar of two buttons whose images are red squares.
class ToolbarFrame {
public:
    ToolbarFrame()
    {
        ::InitCommonControls();
        frame = new CFrameWnd;
        frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 400, 300));
        bar.Create(frame);
        const UINT ids[] = {kPrint, kCut};
        // The order of the ids fixes the images: kPrint takes image 0 and kCut image 1. No button
        // is made for kNoButton.
        bar.SetButtons(ids, 2);
        images = ::ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
        for (int i = 0; i < 2; ++i) {
            HDC screen = ::GetDC(nullptr);
            HDC dc = ::CreateCompatibleDC(screen);
            HBITMAP square = ::CreateCompatibleBitmap(screen, 16, 16);
            ::ReleaseDC(nullptr, screen);
            // The square is selected out again before ImageList_Add, which cannot use a bitmap
            // that is still selected. The list copies the pixels, so the square is deleted in each
            // round.
            HGDIOBJ old = ::SelectObject(dc, square);
            HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
            RECT all{0, 0, 16, 16};
            ::FillRect(dc, &all, red);
            ::DeleteObject(red);
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
            ::ImageList_Add(images, square, nullptr);
            ::DeleteObject(square);
        }
        ::SendMessageA(bar.GetSafeHwnd(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }
    ~ToolbarFrame()
    {
        // The window goes first, so the toolbar does not outlive the images it draws from. There
        // is no delete for the frame, since a CFrameWnd frees itself when its window is destroyed.
        frame->DestroyWindow();
        ::ImageList_Destroy(images);
    }
    CFrameWnd* frame = nullptr;
    CToolBar bar;
    // Owned by this class: a toolbar does not destroy the image list it was given.
    HIMAGELIST images = nullptr;
};

} // namespace

TEST(MenuLook, ImagesAreBorrowedFromTheFramesToolbar)
{
    TestDriver driver;
    ToolbarFrame frame;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kPrint, "&Print");
    ::AppendMenuA(menu, MF_STRING, kNoButton, "&Nothing");
    ::AppendMenuA(menu, MF_STRING, kCut, "Cu&t");
    // The frame is passed in so that the look can find the toolbar through it. The menu puts kCut
    // third while its image index is 1, which shows the match goes by command id and not by
    // position.
    CMenuLook::UpdateMenu(frame.frame, menu, true, false);
    const CMenuItemXP print(menu, kPrint, false);
    EXPECT_EQ(print.image.imageList, frame.images);
    EXPECT_EQ(print.image.index, 0);
    EXPECT_EQ(CMenuItemXP(menu, kCut, false).image.index, 1);
    EXPECT_EQ(CMenuItemXP(menu, kNoButton, false).image.imageList, nullptr);
    EXPECT_EQ(CMenuItemXP(menu, kNoButton, false).image.index, -1);
    ::DestroyMenu(menu);
}

TEST(MenuLook, PopupItemsDrawTheColumnHighlightSeparatorAndMarks)
{
    TestDriver driver;
    ToolbarFrame frame;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 51, "Plain");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING | MF_CHECKED, 53, "Ticked");
    ::AppendMenuA(menu, MF_STRING | MF_CHECKED | MFT_RADIOCHECK, 54, "Radio");
    ::AppendMenuA(menu, MF_STRING | MF_GRAYED | MF_DISABLED, kPrint, "Print");
    ::AppendMenuA(menu, MF_STRING, kCut, "Cut");
    CMenuLook::UpdateMenu(frame.frame, menu, true, false);
    // A popup item has an image column 22 pixels wide (x = 0 to 21), a gap, and its caption from x
    // = 30. Each block below uses a new canvas, so no pixel is left over from an earlier state.
    const COLORREF column = shifted(COLOR_BTNFACE, 20, 0);
    const COLORREF background = shifted(COLOR_BTNFACE, 75, 0);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selectedFill = shifted(COLOR_HIGHLIGHT, 70, -57);
    const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
    const RECT item{0, 0, 200, 24};

    {
        Canvas canvas(200, 24);
        drawItem(canvas, menu, 51, 0, item);
        EXPECT_EQ(canvas.at(0, 1), column);
        EXPECT_EQ(canvas.at(21, 1), column);
        EXPECT_EQ(canvas.at(22, 1), background);
        EXPECT_EQ(canvas.at(199, 23), background);
        EXPECT_GT(canvas.count(RECT{30, 0, 200, 24}, ink), 0) << "the caption from x = 30";
        EXPECT_EQ(canvas.count(RECT{22, 0, 30, 24}, ink), 0);
    }
    {
        Canvas canvas(200, 24);
        // Selection replaces both column and background with one fill inside a one-pixel frame,
        // hence the same colour at x = 10 and x = 150.
        drawItem(canvas, menu, 51, ODS_SELECTED, item);
        EXPECT_EQ(canvas.at(0, 0), highlight);
        EXPECT_EQ(canvas.at(199, 23), highlight);
        EXPECT_EQ(canvas.at(10, 1), selectedFill);
        EXPECT_EQ(canvas.at(150, 1), selectedFill);
    }
    {
        Canvas canvas(200, 8);
        drawItem(canvas, menu, 0, 0, RECT{0, 0, 200, 8}); // the separator has id 0
        const COLORREF line = shifted(COLOR_BTNFACE, -18, 0);
        // The line lies at half the height, 8 / 2 = 4, starts where captions start and stops one
        // pixel short of the right edge.
        EXPECT_EQ(canvas.at(29, 4), background);
        EXPECT_EQ(canvas.at(30, 4), line);
        EXPECT_EQ(canvas.at(198, 4), line);
        EXPECT_EQ(canvas.at(199, 4), background);
        EXPECT_EQ(canvas.at(100, 3), background);
    }
    {
        Canvas canvas(200, 24);
        // No ODS_CHECKED is passed, yet the tick appears: the check state is read from the menu
        // item and not from the draw record.
        drawItem(canvas, menu, 53, 0, item);
        EXPECT_EQ(canvas.at(1, 1), highlight) << "the check box frame";
        EXPECT_EQ(canvas.at(19, 22), highlight);
        EXPECT_EQ(canvas.at(5, 3), selectedFill) << "the tick's own background";
        EXPECT_GT(canvas.count(RECT{5, 3, 20, 23}, ink), 10) << "the tick";
    }
    {
        Canvas canvas(200, 24);
        drawItem(canvas, menu, 54, 0, item);
        // The dot is centred on (12, 12) in the box; one pixel of it takes the box's fill.
        EXPECT_EQ(canvas.at(11, 12), ink);
        EXPECT_EQ(canvas.at(13, 14), selectedFill);
        EXPECT_EQ(canvas.at(17, 12), selectedFill);
    }
    {
        Canvas canvas(200, 24);
        drawItem(canvas, menu, kPrint, ODS_GRAYED | ODS_DISABLED, item);
        const COLORREF silhouette = shifted(COLOR_BTNFACE, -27, 0);
        EXPECT_EQ(canvas.at(10, 10), silhouette) << "a disabled image is a one-colour shape";
        EXPECT_EQ(canvas.count(RECT{0, 0, 30, 24}, RGB(255, 0, 0)), 0);
        EXPECT_EQ(canvas.count(RECT{30, 0, 200, 24}, ink), 0) << "grey text";
    }
    {
        Canvas canvas(200, 24);
        drawItem(canvas, menu, kCut, ODS_SELECTED, item);
        // Raised: the image at 2 pixels over its shadow at 4.
        EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));
        EXPECT_EQ(canvas.at(17, 17), RGB(255, 0, 0));
        EXPECT_EQ(canvas.at(19, 19), shifted(COLOR_HIGHLIGHT, 50, -66));
    }
    {
        Canvas canvas(200, 24);
        drawItem(canvas, menu, kCut, 0, item);
        // Unselected, the image starts at 3, so (2, 2) still shows the column.
        EXPECT_EQ(canvas.at(3, 3), RGB(255, 0, 0));
        EXPECT_EQ(canvas.at(2, 2), column);
    }
    ::DestroyMenu(menu);
}

// Both captions are the same, so extra ink can come from the weight alone. The draw state is 0 for
// both; what differs is the default state in the menu.
TEST(MenuLook, TheDefaultItemIsBold)
{
    TestDriver driver;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 61, "Mmmm");
    ::AppendMenuA(menu, MF_STRING, 62, "Mmmm");
    makeDefault(menu, 62);
    CMenuLook::UpdateMenu(nullptr, menu, true, false);
    Canvas normal(200, 24);
    Canvas bold(200, 24);
    drawItem(normal, menu, 61, 0, RECT{0, 0, 200, 24});
    drawItem(bold, menu, 62, 0, RECT{0, 0, 200, 24});
    const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
    EXPECT_GT(bold.count(RECT{30, 0, 200, 24}, ink), normal.count(RECT{30, 0, 200, 24}, ink));
    ::DestroyMenu(menu);
}

TEST(MenuLook, BufferKeepsTheRectanglesCoordinatesAndCopiesOnlyIt)
{
    TestDriver driver;
    Canvas canvas(60, 40);
    {
        CBufferDC buffer(CDC::FromHandle(canvas.dc()), RECT{10, 5, 30, 25});
        // Deliberately larger than the buffered rectangle and given in the target's coordinates,
        // to show that the buffer clips and does not shift.
        RECT all{0, 0, 60, 40};
        HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
        ::FillRect(buffer.m_hDC, &all, blue);
        ::DeleteObject(blue);
        EXPECT_EQ(canvas.at(15, 15), RGB(0, 0, 0)) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(canvas.at(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(29, 24), RGB(0, 0, 255));
    // The rectangle is half-open: (29, 24) was the last pixel copied, and these four points lie
    // one pixel beyond each side.
    for (POINT outside : {POINT{9, 10}, POINT{15, 4}, POINT{30, 10}, POINT{15, 25}})
        EXPECT_EQ(canvas.at(outside.x, outside.y), RGB(0, 0, 0)) << outside.x << "," << outside.y;
}

TEST(MenuLook, TheActiveMdiChildsSystemMenuStaysClassic)
{
    TestDriver driver;
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    auto* child = new CMDIChildWnd;
    child->CreateEx(0, nullptr, "Record", WS_CHILD | WS_VISIBLE | WS_SYSMENU | WS_CAPTION, 0, 0, 200, 200,
        frame->GetSafeHwnd(), nullptr);
    HMENU system = ::GetSystemMenu(child->GetSafeHwnd(), FALSE);
    ASSERT_NE(system, nullptr);
    // An empty menu would pass the check below without proving anything.
    ASSERT_GT(::GetMenuItemCount(system), 0);
    CMenuLook::UpdateMenu(frame, system, true, false);
    EXPECT_FALSE(CMenuLook::IsOwnerDrawMenu(system));
    const RECT bar = CMenuLook::SelectedBarItem();
    EXPECT_TRUE(::IsRectEmpty(&bar));

    // Any other pop-up of the frame is converted.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, 1, "&Tile");
    CMenuLook::UpdateMenu(frame, popup, true, false);
    EXPECT_TRUE(CMenuLook::IsOwnerDrawMenu(popup));
    ::DestroyMenu(popup);
    // The MDI child is a descendant of the frame's window and is destroyed with it.
    frame->DestroyWindow();
}

TEST(MenuLook, BarItemsAreCentredTextAndAnOpenOneIsJoinedWithItsShadowStrip)
{
    TestDriver driver;
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, 1, "&New");
    HMENU bar = ::CreateMenu();
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
    CMenuLook::UpdateMenu(nullptr, bar, true, true);
    // A popup item without its own id is drawn under its menu's handle, cut to 32 bits.
    const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(popup));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
    const RECT item{0, 0, 50, 20};
    auto draw = [&](Canvas& canvas, UINT state) {
        DRAWITEMSTRUCT record{};
        record.CtlType = ODT_MENU;
        record.itemID = id;
        record.itemState = state;
        record.hwndItem = reinterpret_cast<HWND>(bar);
        record.hDC = canvas.dc();
        record.rcItem = item;
        // Read by position, because this item has no command id to look it up by.
        record.itemData = itemData(bar, 0);
        ASSERT_TRUE(CMenuLook::OnDrawItem(&record, nullptr));
    };
    {
        Canvas canvas(50, 20);
        draw(canvas, 0);
        EXPECT_EQ(canvas.at(0, 0), face);
        EXPECT_EQ(canvas.at(49, 19), face);
        // The item is 50 wide and its strip takes the last 4, so the caption is centred in 46
        // pixels; ink must appear in both halves of 23.
        const int left = canvas.count(RECT{0, 0, 23, 20}, ink);
        const int right = canvas.count(RECT{23, 0, 46, 20}, ink);
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0) << "the caption is centred in the item less its 4-pixel strip";
    }
    {
        Canvas canvas(50, 20);
        // An open item is framed up to x = 45, and the shadow fills 46 to 49. A smaller Darken
        // value is darker, so the shadow fades from 78 beside the item to 93 at the edge.
        draw(canvas, ODS_SELECTED);
        EXPECT_EQ(canvas.at(0, 0), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(canvas.at(45, 10), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(canvas.at(2, 2), shifted(COLOR_BTNFACE, 20, 0));
        EXPECT_EQ(canvas.at(49, 1), face) << "the strip's top rows stay";
        EXPECT_EQ(canvas.at(46, 10), CMenuLook::Darken(face, 78)) << "next to the item it is darkest";
        EXPECT_EQ(canvas.at(49, 10), CMenuLook::Darken(face, 93));
    }
    {
        Canvas canvas(50, 20);
        // Hovering draws the highlight frame but no shadow, so the strip keeps the face colour.
        draw(canvas, ODS_HOTLIGHT);
        EXPECT_EQ(canvas.at(0, 0), ::GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(canvas.at(48, 10), face);
    }
    ::DestroyMenu(bar);
}
