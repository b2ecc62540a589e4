/*
 * Checks COwnerMenu, which keeps one record per menu item and measures and draws popup items from
 * those records. Menus come either from a script registered as template 4100 or from AppendItem
 * calls, and drawing is checked by reading pixels from a memory bitmap. The shared image list, the
 * settings, the Windows version code and the theme answer outlive a single menu, so the fixtures
 * and tests that change them reset them. The flat-look tests use a derived fixture that answers as
 * Windows 2000 and calls MeasureItem and DrawItem with hand-made records.
 */
#include "controls/OwnerMenu.h"

#include "ControlsTestSupport.h"
#include "platform/RegistryStore.h"
#include "platform/afx/Exceptions.h"
#include "platform/resources.h"
#include "platform/systemparameters.h"
#include "platform/userresources.h"
#include "platform/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// The tests count on these positions: in the Tools popup Pen is 0, Rectangle 1, the separator 2
// and More 3. The separator counts as a position, and More adds a third level.
constexpr const char* kScript = R"krs(menu 4100
  popup "&Tools"
    item "&Pen\tCtrl+P" 1049 checked
    item "&Rectangle drawing\tCtrl+Shift+R" 1050
    separator
    popup "&More"
      item "&Oval" 1051 grayed
    end
  end
  item "&Help" 1052
end
)krs";

std::u16string caption(const std::u16string& text)
{
    // Without a tab find returns npos, and substr then gives back the whole text.
    return text.substr(0, text.find(u'\t'));
}

// Text widths in the menu font.
class MenuFontMeasure {
public:
    MenuFontMeasure()
    {
        NONCLIENTMETRICSA metrics;
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        m_font = ::CreateFontIndirectA(&metrics.lfMenuFont);
        m_dc = ::CreateCompatibleDC(nullptr);
        // The old font is kept so that the destructor can put it back; the menu font cannot be
        // deleted while it is selected.
        m_old = ::SelectObject(m_dc, m_font);
    }
    ~MenuFontMeasure()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_font);
    }
    // Measures the characters as they stand, so an ampersand or a tab adds to the width. The
    // expected widths in the tests include them in the same way.
    int width(const std::u16string& text) const
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HFONT m_font;
    HDC m_dc;
    HGDIOBJ m_old;
};

// A 32-bit drawing surface for menu items.
class Canvas {
public:
    // The bitmap is not cleared here. A test that reads pixels the drawing should leave alone has
    // to fill them first.
    Canvas(int width, int height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        // Matched to the screen because a new memory context is monochrome until a colour bitmap
        // is selected.
        m_bitmap = ::CreateCompatibleBitmap(screen, width, height);
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::ReleaseDC(nullptr, screen);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

class OwnerMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::user::addResourceScript(kScript));
        // The shared images do not belong to one menu. They are emptied before and after each test
        // so that the offsets expected below start at 0.
        COwnerMenu::ResetSharedImages();
    }
    void TearDown() override
    {
        platform::user::clearResourceScripts();
        COwnerMenu::ResetSharedImages();
    }
    static COwnerMenu* ownerOf(HMENU menu)
    {
        // Gives null both for a handle with no permanent CMenu object and for one whose object is
        // another kind of menu, since dynamic_cast passes null through.
        return dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(menu));
    }

    controls_test::RegistryFile registry;
    TestDriver driver;
};

TEST_F(OwnerMenuTest, LoadingATemplateMakesOwnerDrawnItemsWithRecords)
{
    COwnerMenu menu;
    ASSERT_TRUE(menu.LoadMenu(4100));
    EXPECT_TRUE(menu.m_bLoaded);
    // The top level has records as well, although its items stay plain text and are not
    // owner-drawn.
    ASSERT_EQ(menu.GetItemRecordCount(), 2);
    // The top level shows plain texts.
    char text[64] = {};
    ::GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Tools");
    MENUITEMINFOA info;
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
    ASSERT_TRUE(::GetMenuItemInfoA(menu, 0, TRUE, &info));
    EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);
    ASSERT_NE(info.hSubMenu, nullptr);
    ::GetMenuItemInfoA(menu, 1, TRUE, &info);
    EXPECT_EQ(info.wID, 1052u);
    EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);

    HMENU tools = ::GetSubMenu(menu, 0);
    EXPECT_TRUE(COwnerMenu::IsCOwnerMenuHandle(tools));
    COwnerMenu* toolsMenu = ownerOf(tools);
    ASSERT_NE(toolsMenu, nullptr);
    ASSERT_EQ(toolsMenu->GetItemRecordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        MENUITEMINFOA item;
        item.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
        ASSERT_TRUE(::GetMenuItemInfoA(tools, static_cast<UINT>(i), TRUE, &item));
        EXPECT_NE(item.fType & MFT_OWNERDRAW, 0u) << i;
        // The item data is the address of the record itself, which is how a measure or draw
        // message gets back to its item.
        EXPECT_EQ(item.dwItemData, reinterpret_cast<ULONG_PTR>(toolsMenu->GetItemRecord(i))) << i;
    }
    EXPECT_EQ(toolsMenu->GetItemRecord(0)->commandId, 1049u);
    EXPECT_NE(toolsMenu->GetItemRecord(0)->flags & MF_CHECKED, 0u);
    EXPECT_NE(toolsMenu->GetItemRecord(2)->flags & MF_SEPARATOR, 0u);

    // The shortcuts of one level start at the same place.
    const MenuFontMeasure measure;
    const std::u16string pen = toolsMenu->GetItemRecord(0)->text;
    const std::u16string rectangle = toolsMenu->GetItemRecord(1)->text;
    EXPECT_EQ(pen.substr(pen.find(u'\t')), u"\tCtrl+P");
    EXPECT_EQ(caption(pen).substr(0, 4), u"&Pen");
    // The widest caption plus one blank sets the column where shortcuts start, and shorter
    // captions are filled up with blanks before the tab. If this width is 100, a blank is 3 and
    // "&Pen" is 24, then 26 blanks reach 102 while 25 stop at 99, so removing one must fall below
    // the mark.
    const int widest = measure.width(u"&Rectangle drawing ");
    EXPECT_GE(measure.width(caption(pen)), widest);
    EXPECT_LT(measure.width(caption(pen).substr(0, caption(pen).size() - 1)), widest) << "no blank too many";
    EXPECT_GE(measure.width(caption(rectangle)), widest);

    COwnerMenu* more = ownerOf(::GetSubMenu(tools, 3));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->m_bCheckImagesShared);
    // This level has no shortcuts, and the caption gets no blanks added.
    EXPECT_EQ(more->GetItemRecord(0)->text, u"&Oval");

    COwnerMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4199));
    EXPECT_EQ(missing.m_hMenu, nullptr);
}

TEST_F(OwnerMenuTest, DestroyingLeavesNoHandleBehind)
{
    COwnerMenu menu;
    ASSERT_TRUE(menu.LoadMenu(4100));
    // The handles are copied first, because DestroyMenu clears m_hMenu and the sub-menus could not
    // be reached afterwards.
    HMENU bar = menu;
    HMENU tools = ::GetSubMenu(bar, 0);
    HMENU more = ::GetSubMenu(tools, 3);
    for (HMENU h : {bar, tools, more})
        EXPECT_TRUE(COwnerMenu::IsCOwnerMenuHandle(h));
    EXPECT_TRUE(menu.DestroyMenu());
    // Destroying the top menu has to take the nested levels with it, both the Windows handles and
    // their entries among the known menus.
    for (HMENU h : {bar, tools, more}) {
        EXPECT_FALSE(COwnerMenu::IsCOwnerMenuHandle(h));
        EXPECT_FALSE(::IsMenu(h));
    }
    EXPECT_EQ(menu.GetItemRecordCount(), 0);
    EXPECT_EQ(menu.m_hMenu, nullptr);
    CMenu plain;
    plain.CreatePopupMenu();
    EXPECT_FALSE(COwnerMenu::IsCOwnerMenu(&plain));
}

TEST_F(OwnerMenuTest, MnemonicsAnswerOnlyForOwnerDrawnPopups)
{
    COwnerMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(u"&Pen", 0, 1049);
    menu.AppendItem(u"&Rectangle", 0, 1050);
    menu.AppendItem(u"&Oval\tCtrl+O", 0, 1051);
    // A menu nobody registered is not an owner-drawn one.
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('o', MF_POPUP, &menu), 0);
    COwnerMenu loaded;
    ASSERT_TRUE(loaded.LoadMenu(4100));
    CMenu* tools = CMenu::FromHandle(::GetSubMenu(loaded, 0));
    // The low word is the position and the high word tells Windows to execute the item. Upper and
    // lower case are treated alike.
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('R', MF_POPUP, tools), MAKELRESULT(1, MNC_EXECUTE));
    // More is at 3 because the separator before it counts too.
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('m', MF_POPUP, tools), MAKELRESULT(3, MNC_EXECUTE));
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('r', 0, tools), 0) << "not a popup";
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('x', MF_POPUP, tools), 0);
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "&Oval");
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('o', MF_POPUP, &plain), 0);

    // An item put in without a record is found once the records are brought up to date.
    ::AppendMenuA(*tools, MF_STRING, 1060, "&Zoom");
    EXPECT_EQ(COwnerMenu::FindMnemonicItem('z', MF_POPUP, tools), MAKELRESULT(4, MNC_EXECUTE));
    // The lookup itself added the fifth record: the item went in through the Windows call, past
    // AppendItem.
    EXPECT_EQ(ownerOf(*tools)->GetItemRecordCount(), 5);
}

TEST_F(OwnerMenuTest, AnItemWithoutIdIsASeparatorKeepingOnlyTheMenuBreak)
{
    COwnerMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // An id of 0 makes a separator whatever flags are given. MF_MENUBREAK survives, while the
    // check, grey and MF_MENUBARBREAK flags are dropped.
    ASSERT_TRUE(menu.AppendItem(u"ignored", MF_MENUBREAK | MF_CHECKED | MF_GRAYED | MF_MENUBARBREAK, 0));
    ASSERT_TRUE(menu.AppendItem(u"x", MF_CHECKED, 0));
    EXPECT_EQ(menu.GetItemRecord(0)->flags, MF_SEPARATOR | MF_OWNERDRAW | MF_MENUBREAK);
    EXPECT_EQ(menu.GetItemRecord(1)->flags, MF_SEPARATOR | MF_OWNERDRAW);
    // The positions just outside either end: with two records, 2 is one past the last.
    for (int bad : {-1, 2}) {
        bool thrown = false;
        try {
            menu.GetItemRecord(bad);
        } catch (CInvalidArgException* e) {
            thrown = true;
            // MFC exceptions are thrown as pointers, and the handler that ends one releases it
            // with Delete.
            e->Delete();
        }
        EXPECT_TRUE(thrown) << bad;
    }
}

TEST_F(OwnerMenuTest, ColourStepsStayWithinTheirFactors)
{
    const COLORREF c = RGB(100, 200, 0);
    struct Case {
        double factor;
        COLORREF lighter, darker;
    };
    const Case cases[] = {
        {0.0, c, c},
        {1.5, c, c},
        {-0.5, c, c},
        {1.0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0.5, RGB(177, 227, 127), RGB(50, 100, 0)},
        {0.25, RGB(138, 213, 63), RGB(75, 150, 0)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(COwnerMenu::LightenColor(c, k.factor), k.lighter) << k.factor;
        EXPECT_EQ(COwnerMenu::DarkenColor(c, k.factor), k.darker) << k.factor;
    }
}

TEST_F(OwnerMenuTest, OperatingSystemCodesComeFromTheVersionAnswers)
{
    struct Case {
        DWORD platformId, major, minor;
        bool known;
        int code;
    };
    // This numbering is separate from the one CMenuLook uses: NT 5.1 is 7 here and 8 there. When
    // the version question fails the platform still decides, giving 2 for the Windows 9x line and
    // 1 for NT.
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, true, 0},
        {VER_PLATFORM_WIN32_WINDOWS, 3, 95, true, 0},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, true, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, true, 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, true, 4},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, false, 2},
        {VER_PLATFORM_WIN32_NT, 3, 51, true, 1},
        {VER_PLATFORM_WIN32_NT, 4, 0, true, 5},
        {VER_PLATFORM_WIN32_NT, 5, 0, true, 6},
        {VER_PLATFORM_WIN32_NT, 5, 1, true, 7},
        {VER_PLATFORM_WIN32_NT, 5, 2, true, 1},
        {VER_PLATFORM_WIN32_NT, 6, 0, true, 1},
        {VER_PLATFORM_WIN32_NT, 5, 1, false, 1},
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
        // ComputeWindowsVersion asks again and stores the code, and GetWindowsVersion returns the
        // stored one. Calling them the other way round would compare the code of the previous row.
        EXPECT_EQ(COwnerMenu::ComputeWindowsVersion(), c.code);
        EXPECT_EQ(COwnerMenu::GetWindowsVersion(), c.code);
    }
    platform::resetVersionAnswer();
    EXPECT_EQ(COwnerMenu::ComputeWindowsVersion(), 7);
    // The theme answer is worked out once and kept, so it is cleared before the first question and
    // again after each change of the registry value that should be noticed.
    COwnerMenu::ResetClassicTheme();
    EXPECT_TRUE(COwnerMenu::IsWindowsXP());
    // The classic theme on XP is not counted as XP.
    const char* key = "HKEY_CURRENT_USER\\Software\\Microsoft\\Plus!\\Themes\\Current";
    platform::RegistryStore::current().createKey(key);
    platform::RegistryStore::current().setString(
        key, "", "C:\\WINDOWS\\Resources\\Themes\\windows classic.THEME");
    COwnerMenu::ResetClassicTheme();
    EXPECT_TRUE(COwnerMenu::IsClassicTheme());
    EXPECT_FALSE(COwnerMenu::IsWindowsXP());
    // Changed without a reset, so the next check must still see the classic answer; the reset that
    // follows lets the new value through.
    platform::RegistryStore::current().setString(key, "", "C:\\WINDOWS\\Resources\\Themes\\Luna.theme");
    EXPECT_TRUE(COwnerMenu::IsClassicTheme()) << "worked out once";
    COwnerMenu::ResetClassicTheme();
    EXPECT_FALSE(COwnerMenu::IsClassicTheme());
}

// The flat look of the program's own desktop: not XP, so that the colours are the lightened ones.
class FlatMenuTest : public OwnerMenuTest {
protected:
    void SetUp() override
    {
        // The base part comes first, since it registers the template and empties the shared
        // images. TearDown goes the other way round.
        OwnerMenuTest::SetUp();
        platform::VersionAnswer answer;
        answer.major = 5;
        answer.minor = 0; // Windows 2000
        platform::setVersionAnswer(answer);
        // Setting the answer does not change the stored version code; it takes effect through this
        // call.
        COwnerMenu::ComputeWindowsVersion();
        ASSERT_TRUE(menu.CreatePopupMenu());
    }
    void TearDown() override
    {
        platform::resetVersionAnswer();
        // Stores the code again from the restored answer, so that tests run later do not see
        // Windows 2000.
        COwnerMenu::ComputeWindowsVersion();
        OwnerMenuTest::TearDown();
    }
    MEASUREITEMSTRUCT measure(int position)
    {
        MEASUREITEMSTRUCT item;
        item.CtlType = ODT_MENU;
        item.itemID = menu.GetItemRecord(position)->commandId;
        // The record's address goes in as item data, just as the loaded menus carry it. A position
        // outside the records throws in GetItemRecord.
        item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItemRecord(position));
        menu.MeasureItem(&item);
        return item;
    }
    // Draws through a record like the one Windows sends. The state comes from the caller, so it
    // can differ from the flags the item was appended with.
    void draw(Canvas& canvas, int position, UINT state, RECT where)
    {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_MENU;
        item.itemID = menu.GetItemRecord(position)->commandId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        item.hDC = canvas.dc();
        item.rcItem = where;
        item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItemRecord(position));
        menu.DrawItem(&item);
    }

    COwnerMenu menu;
    // These colours are set when the fixture is built, before SetUp runs, so they must not depend
    // on the version chosen there. They stand for the image bar, the text area, the frame of a
    // selection and its fill.
    const COLORREF back = COwnerMenu::LightenColor(::GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF itemBack = COwnerMenu::DarkenColor(::GetSysColor(COLOR_WINDOW), 0.02);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selection = COwnerMenu::LightenColor(::GetSysColor(COLOR_HIGHLIGHT), 0.85);
};

TEST_F(FlatMenuTest, MeasuringGivesTheBarTheGapAndTheText)
{
    menu.AppendItem(u"", 0, 0);
    menu.AppendItem(u"&Pen", 0, 1049);
    menu.AppendItem(u"&Rectangle\tCtrl+R", MF_CHECKED, 1050);
    const MEASUREITEMSTRUCT separator = measure(0);
    EXPECT_EQ(separator.itemWidth, 0u);
    EXPECT_EQ(separator.itemHeight, 3u);
    const MenuFontMeasure font;
    // The image height of 15 plus the gap of 7 makes 22, unless the system's menu height is
    // greater.
    const UINT height = static_cast<UINT>(std::max(15 + 7, ::GetSystemMetrics(SM_CYMENU)));
    for (int position : {1, 2}) {
        const MEASUREITEMSTRUCT item = measure(position);
        // Text, image width 16, gap 7 and 8 more. The shortcut is part of the text, so it needs no
        // term of its own.
        EXPECT_EQ(
            item.itemWidth, static_cast<UINT>(font.width(menu.GetItemRecord(position)->text) + 16 + 7 + 8));
        EXPECT_EQ(item.itemHeight, height);
    }
    // Without image variants the gap is 4, and the raised look measures otherwise.
    COwnerMenu::GetSettings().imageVariants = 0;
    // The gap falls from 7 to 4, which makes the item 3 pixels narrower.
    EXPECT_EQ(measure(1).itemWidth, static_cast<UINT>(font.width(u"&Pen") + 16 + 4 + 8));
    COwnerMenu::GetSettings().lookOther = 0;
    EXPECT_EQ(measure(1).itemWidth, static_cast<UINT>(font.width(u"&Pen") + 2 * 16 + 1));
    // Image variants are still off, so the gap is 4 and (4 + 15) / 2 is cut to 9. Half the
    // system's menu height wins if it is larger.
    EXPECT_EQ(
        measure(0).itemHeight, static_cast<UINT>(std::max((4 + 15) / 2, ::GetSystemMetrics(SM_CYMENU) / 2)));
    // The settings are shared by all menus of the program, so the defaults go back before another
    // test runs.
    COwnerMenu::GetSettings() = COwnerMenu::Settings{};
}

TEST_F(FlatMenuTest, TheFlatLookDrawsBarSelectionTicksAndShortcuts)
{
    menu.AppendItem(u"", 0, 0);
    menu.AppendItem(u"&Pen", 0, 1049);
    menu.AppendItem(u"&Oval", MF_CHECKED, 1051);
    menu.AppendItem(u"&Gone", MF_GRAYED, 1052);
    menu.AppendItem(u"&Rectangle\tCtrl+R", 0, 1050);
    // The bar is the image width 16 plus the gap 7, so 23 pixels.
    const int width = 160, height = 22, bar = 16 + 7;
    Canvas canvas(width, height);
    const RECT where{0, 0, width, height};
    struct Case {
        const char* name;
        int position;
        UINT state;
        COLORREF barPixel, rightPixel, corner;
    };
    // The three pixels lie in the bar, near the right edge and in the corner where a selection has
    // its frame. A greyed item gets the same colours whether it is selected or not.
    const Case cases[] = {
        {"separator", 0, 0, back, itemBack, back},
        {"plain", 1, 0, back, itemBack, back},
        {"selected", 1, ODS_SELECTED, selection, selection, highlight},
        {"grayed, drawn unselected", 3, ODS_SELECTED | ODS_GRAYED, back, itemBack, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw(canvas, c.position, c.state, where);
        EXPECT_EQ(canvas.at(2, height - 2), c.barPixel);
        EXPECT_EQ(canvas.at(width - 3, 2), c.rightPixel);
        EXPECT_EQ(canvas.at(0, 0), c.corner);
    }
    // The separator's etched line runs from beyond the bar and gap, at the middle.
    draw(canvas, 0, 0, RECT{0, 0, width, 3});
    // The line starts after the 23-pixel bar and a gap of 7, so x = 32 is on it and x = 25 is not.
    // It is two pixels high, shadow above highlight.
    EXPECT_EQ(canvas.at(bar + 7 + 2, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.at(bar + 7 + 2, 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.at(bar + 2, 0), itemBack);

    // A checked item without an image: a framed box with a tick.
    draw(canvas, 2, ODS_CHECKED, where);
    // Both come to 2: (23 - 16 + 1) / 2 - 2 and (22 - 15 + 1) / 2 - 2. The box reaches 2 pixels
    // beyond the image on each side, which makes it 20 x 19.
    const int x = (bar - 16 + 1) / 2 - 2, y = (height - 15 + 1) / 2 - 2;
    EXPECT_EQ(canvas.at(x, y), highlight) << "the box's frame";
    EXPECT_EQ(canvas.at(x + 1, y + 1), COwnerMenu::LightenColor(highlight, 0.85));
    // The tick's glyph sits at (box width / 2 - 3, box height / 2 - 3) in the box (20 x 19):
    // its fourth column is lowest, two pixels high from 4 below the glyph's top.
    const int gx = x + 20 / 2 - 3, gy = y + 19 / 2 - 3;
    // The glyph's corner is (2 + 10 - 3, 2 + 9 - 3) = (9, 8), so the pixels read here are (11, 12)
    // and (11, 13), with (11, 11) above them still free.
    EXPECT_EQ(canvas.at(gx + 2, gy + 4), ::GetSysColor(COLOR_MENUTEXT));
    EXPECT_EQ(canvas.at(gx + 2, gy + 5), ::GetSysColor(COLOR_MENUTEXT));
    EXPECT_NE(canvas.at(gx + 2, gy + 3), ::GetSysColor(COLOR_MENUTEXT));
    EXPECT_EQ(canvas.at(gx + 6, gy + 0), ::GetSysColor(COLOR_MENUTEXT));
    draw(canvas, 2, ODS_CHECKED | ODS_SELECTED, where);
    // A selected checked item gets a stronger box, lightened by 0.55 instead of 0.85, so that it
    // stands out from the selection around it.
    EXPECT_EQ(canvas.at(x + 1, y + 1), COwnerMenu::LightenColor(highlight, 0.55));

    // The shortcut ends an icon width before the right edge.
    draw(canvas, 4, 0, where);
    // Finds the last column right of the bar that differs from the background. With a width of 160
    // it must be 141, 142 or 143, which leaves a little room for the shape of the last letter.
    int rightmost = -1;
    for (int px = bar; px < width; ++px)
        for (int py = 0; py < height; ++py)
            if (canvas.at(px, py) != itemBack)
                rightmost = std::max(rightmost, px);
    EXPECT_LT(rightmost, width - 16);
    EXPECT_GT(rightmost, width - 16 - 4);
}

// Images of two colours, 16 x 15, one opaque image each.
void addImages(CImageList& list, std::initializer_list<COLORREF> colours)
{
    list.Create(16, 15, ILC_MASK | ILC_COLORDDB, 1, 1);
    for (COLORREF colour : colours) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap image;
        HDC screen = ::GetDC(nullptr);
        image.Attach(::CreateCompatibleBitmap(screen, 16, 15));
        ::ReleaseDC(nullptr, screen);
        CBitmap* old = dc.SelectObject(&image);
        dc.FillSolidRect(0, 0, 16, 15, colour);
        dc.FillSolidRect(0, 0, 1, 1, ::GetSysColor(COLOR_BTNFACE)); // one background pixel
        // The bitmap is selected out before Add, since an image list cannot read one that is still
        // selected.
        dc.SelectObject(old);
        // The mask colour is painted nowhere in the image, so no pixel becomes transparent, not
        // even the background one.
        list.Add(&image, RGB(1, 1, 1));
    }
}

COLORREF imagePixel(CImageList& list, int index, int x, int y)
{
    // The canvas has no fill of its own, so the result means something just where the image is
    // opaque and for x below 16 and y below 15.
    Canvas canvas(16, 15);
    ::ImageList_Draw(list, index, canvas.dc(), 0, 0, ILD_NORMAL);
    return canvas.at(x, y);
}

TEST_F(FlatMenuTest, SharedImagesGetVariantsAndAKnownIdIsReplacedInPlace)
{
    CImageList source;
    const COLORREF red = RGB(200, 40, 40), blue = RGB(40, 40, 200);
    addImages(source, {red, blue});
    // The return value is the offset of the image's first entry. Each image takes four places, so
    // the second starts at 4, and the id list repeats an id for each place.
    EXPECT_EQ(COwnerMenu::AddSharedImage(source, 0, 500), 0);
    EXPECT_EQ(COwnerMenu::AddSharedImage(source, 1, 600), 4);
    EXPECT_EQ(COwnerMenu::SharedImageIds(), (std::vector<UINT>{500, 500, 500, 500, 600, 600, 600, 600}));
    CImageList& shared = COwnerMenu::SharedImages();
    EXPECT_EQ(shared.GetImageCount(), 8);
    EXPECT_TRUE(COwnerMenu::SharedImageHasVariants(0));
    // Offset 6 lies inside the second group and is not the start of one.
    EXPECT_FALSE(COwnerMenu::SharedImageHasVariants(6));

    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The mean is 280 / 3 = 93, so the fourth variant is the shadow colour lightened by 93 / 255,
    // about 0.36: the brighter the source pixel, the paler the result. The order of a group is
    // image, lighter image, shadow, grey. Red lightened by 0.3 is RGB(216, 104, 104).
    const int mean = (200 + 40 + 40) / 3;
    EXPECT_EQ(imagePixel(shared, 0, 5, 5), red);
    EXPECT_EQ(imagePixel(shared, 1, 5, 5), COwnerMenu::LightenColor(red, 0.3));
    EXPECT_EQ(imagePixel(shared, 2, 5, 5), COwnerMenu::LightenColor(shadow, 0.49));
    EXPECT_EQ(imagePixel(shared, 3, 5, 5), COwnerMenu::LightenColor(shadow, mean / 255.0));
    EXPECT_EQ(imagePixel(shared, 1, 0, 0), ::GetSysColor(COLOR_BTNFACE)) << "the background stays";

    // The same id again: replaced where it was, variants too.
    EXPECT_EQ(COwnerMenu::AddSharedImage(source, 1, 500), 0);
    EXPECT_EQ(shared.GetImageCount(), 8);
    EXPECT_EQ(imagePixel(shared, 0, 5, 5), blue);
    EXPECT_EQ(imagePixel(shared, 1, 5, 5), COwnerMenu::LightenColor(blue, 0.3));
    EXPECT_EQ(imagePixel(shared, 4, 5, 5), blue);

    // An item appended with a known command id takes its shared image.
    menu.AppendItem(u"&Pen", 0, 600);
    // The id was found at the start of the second group; AppendItem was given no image here.
    EXPECT_EQ(menu.GetItemRecord(0)->sharedOffset, 4);
    // Drawn unselected: the lighter variant in the bar; selected: the image itself, one pixel up and left.
    Canvas canvas(120, 22);
    draw(canvas, 0, 0, RECT{0, 0, 120, 22});
    const int x = (23 - 16 + 1) / 2, y = (22 - 15 + 1) / 2;
    EXPECT_EQ(canvas.at(x + 5, y + 5), COwnerMenu::LightenColor(blue, 0.3));
    draw(canvas, 0, ODS_SELECTED, RECT{0, 0, 120, 22});
    EXPECT_EQ(canvas.at(x + 4, y + 4), blue);
    // With x = y = 4 the raised image covers 3 to 18 across and 3 to 17 down, so (20, 19) can get
    // its colour from the shadow alone.
    EXPECT_EQ(canvas.at(x + 16, y + 15), COwnerMenu::LightenColor(shadow, 0.49)) << "the shadow below right";
}

TEST_F(FlatMenuTest, EmbossingPaintsTheShapeInShadowOverAHighlightCopy)
{
    CImageList source;
    addImages(source, {RGB(0, 0, 0)});
    Canvas canvas(20, 20);
    const COLORREF paper = RGB(250, 250, 240);
    ::SetBkColor(canvas.dc(), paper);
    CDC* dc = CDC::FromHandle(canvas.dc());
    // A colour that is neither the paper nor a system shade used here, so a pixel the drawing did
    // not touch can be recognised.
    dc->FillSolidRect(0, 0, 20, 20, RGB(9, 9, 9));
    COwnerMenu::DrawEmbossed(dc, source, 0, POINT{2, 2}, paper, false);
    EXPECT_EQ(canvas.at(2, 2), paper) << "the background pixel of the image";
    EXPECT_EQ(canvas.at(5, 5), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.at(3, 3), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.at(2 + 16, 2 + 15), RGB(9, 9, 9)) << "outside the image";
    // The image starts at (2, 2) and is 16 x 15, so (17, 16) is its last pixel and (18, 17),
    // checked above, is just outside.
    EXPECT_EQ(canvas.at(2 + 15, 2 + 14), ::GetSysColor(COLOR_BTNSHADOW));
    COwnerMenu::DrawEmbossed(dc, source, 0, POINT{2, 2}, paper, true);
    EXPECT_EQ(canvas.at(5, 5), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(FlatMenuTest, ACheckedItemWithAnImageSitsInAFramedBox)
{
    CImageList source;
    const COLORREF red = RGB(200, 40, 40);
    addImages(source, {red});
    COwnerMenu::AddSharedImage(source, 0, 700);
    menu.AppendItem(u"&Pen", MF_CHECKED, 700);
    Canvas canvas(120, 22);
    draw(canvas, 0, ODS_CHECKED, RECT{0, 0, 120, 22});
    const int x = (23 - 16 + 1) / 2, y = (22 - 15 + 1) / 2;
    EXPECT_EQ(canvas.at(x - 2, y - 2), highlight) << "the frame";
    // The box runs from (2, 2) to (21, 20) and the raised image ends at (18, 17), so (19, 18)
    // shows the box itself.
    EXPECT_EQ(canvas.at(x + 15, y + 14), COwnerMenu::LightenColor(highlight, 0.85)) << "the box, uncovered";
    // Although it is not selected, a checked item shows the image in its own colours and not the
    // lighter variant.
    EXPECT_EQ(canvas.at(x - 1 + 5, y - 1 + 5), red) << "the image one pixel up and left";
}

TEST_F(FlatMenuTest, TheRaisedLookFillsASelectedItemWithTheHighlight)
{
    // Zero chooses the raised look. The setting is shared, so the last line of the test puts the
    // defaults back.
    COwnerMenu::GetSettings().lookOther = 0;
    menu.AppendItem(u"&Pen", 0, 1049);
    Canvas canvas(120, 22);
    draw(canvas, 0, ODS_SELECTED, RECT{0, 0, 120, 22});
    EXPECT_EQ(canvas.at(110, 2), highlight);
    EXPECT_EQ(canvas.at(1, 2), ::GetSysColor(COLOR_MENU)) << "the image box keeps the menu colour";
    draw(canvas, 0, 0, RECT{0, 0, 120, 22});
    EXPECT_EQ(canvas.at(110, 2), ::GetSysColor(COLOR_MENU));
    COwnerMenu::GetSettings() = COwnerMenu::Settings{};
}

// A 16 x 15 bitmap resource of 4 bits a pixel: silver with a red square; black one pixel.
std::vector<unsigned char> toolBitmap()
{
    BITMAPINFOHEADER header;
    header.biSize = sizeof header;
    header.biWidth = 16;
    header.biHeight = 15;
    header.biPlanes = 1;
    header.biBitCount = 4;
    // The layout is that of a bitmap resource: header, colour table and pixels, with no file
    // header in front.
    std::vector<unsigned char> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // The members of RGBQUAD run blue, green, red, so the second entry is a red of 200. Pixel
    // value 0 is silver, 1 red and 2 black.
    const RGBQUAD table[16] = {{192, 192, 192, 0}, {0, 0, 200, 0}, {0, 0, 0, 0}};
    const auto* t = reinterpret_cast<const unsigned char*>(table);
    bytes.insert(bytes.end(), t, t + sizeof table);
    // Sixteen pixels of 4 bits fill 8 bytes, already a multiple of 4, so the rows need no padding.
    for (int row = 0; row < 15; ++row) // bottom-up, 8 bytes a row
        for (int pair = 0; pair < 8; ++pair) {
            const int x = pair * 2;
            const bool inside = row >= 4 && row < 11 && x >= 4 && x < 12;
            // Each byte holds two pixels, the left one in the high half: 0x11 is two red ones,
            // 0x20 black followed by silver. As the rows run bottom-up, the black pixel of row 0
            // appears at (0, 14).
            bytes.push_back(inside ? 0x11 : (row == 0 && pair == 0 ? 0x20 : 0x00));
        }
    return bytes;
}

TEST_F(FlatMenuTest, AnImageResourceJoinsTheSharedImagesWithTheButtonFaceAsBackground)
{
    // Static, like the entries that point into it, so the pointers stay valid after the test ends.
    // The registration is static as well and runs once even if the test is repeated.
    static const std::vector<unsigned char> bytes = toolBitmap();
    // "#2" is the numeric form of the bitmap resource type and "#4401" that of the resource id
    // given to AppendItem.
    static const platform::gdi::EmbeddedResource entries[] = {{"#2", "#4401", bytes.data(), bytes.size()}};
    static const bool registered = (platform::gdi::registerResources({entries, 1}), true);
    (void)registered;
    ASSERT_TRUE(menu.AppendItem(u"&Pen", 0, 1049, 4401));
    EXPECT_EQ(menu.GetItemRecord(0)->sharedOffset, 0);
    EXPECT_EQ(COwnerMenu::SharedImageIds(), (std::vector<UINT>{1049, 1049, 1049, 1049}));
    CImageList& shared = COwnerMenu::SharedImages();
    // Drawn over paper: the silver (mapped to the button face) is transparent, the red stays.
    Canvas canvas(16, 15);
    CDC::FromHandle(canvas.dc())->FillSolidRect(0, 0, 16, 15, RGB(250, 250, 240));
    ::ImageList_Draw(shared, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.at(6, 6), RGB(200, 0, 0));
    EXPECT_EQ(canvas.at(1, 1), RGB(250, 250, 240));
    EXPECT_EQ(canvas.at(0, 14), ::GetSysColor(COLOR_BTNTEXT)) << "black became the button text";
    // Passes if the item is refused or if it is added without a shared image. The && also keeps
    // GetItemRecord(1) from being called, and from throwing, when no second record exists.
    EXPECT_FALSE(menu.AppendItem(u"&Missing", 0, 1050, 4499) && menu.GetItemRecord(1)->sharedOffset >= 0);
}

TEST_F(OwnerMenuTest, TheMemoryContextCopiesItsDrawingOnceWhenItGoes)
{
    Canvas canvas(40, 40);
    CDC* target = CDC::FromHandle(canvas.dc());
    target->FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    {
        // The inner scope matters: the drawing is copied to the target when this object is
        // destroyed at its closing brace.
        COwnerMenuMemDC memory(target, CRect(10, 10, 30, 25));
        // Drawing uses the target's coordinates.
        memory.FillSolidRect(10, 10, 20, 15, RGB(200, 0, 0));
        memory.SetPixel(29, 24, RGB(0, 0, 200));
        EXPECT_EQ(canvas.at(15, 15), RGB(255, 255, 255)) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(canvas.at(10, 10), RGB(200, 0, 0));
    // The rectangle is half-open, so (29, 24) is the last pixel copied; x = 30 and y = 25 keep the
    // white fill.
    EXPECT_EQ(canvas.at(29, 24), RGB(0, 0, 200));
    EXPECT_EQ(canvas.at(9, 10), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(30, 24), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(29, 25), RGB(255, 255, 255));
}

} // namespace
