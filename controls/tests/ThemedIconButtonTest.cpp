/*
 * Tests how an icon button draws through the visual-styles library, and what it falls back to when
 * that library is absent, incomplete or turned off. Functions registered under the library's
 * module name log the drawing calls in one shared record. A helper object finds them, the button
 * is given the helper, and a draw into a small white bitmap leaves the log and a corner pixel to
 * compare. Registration comes before the construction of the helper that is to find the functions.
 */
#include "controls/IconButton.h"

#include "ControlsTestSupport.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using controls_test::ParentWindow;
using platform::display::TestDriver;

namespace {

// A stand-in for the visual-styles library that records what it is asked.
struct ThemeRecord {
    std::vector<std::string> calls;
    std::u16string className;
    bool themed = true;
};

// Reached through a function because the callbacks below are registered as bare addresses and get
// no pointer to a fixture.
ThemeRecord& record()
{
    static ThemeRecord r;
    return r;
}

HTHEME openTheme(HWND, LPCWSTR className)
{
    record().calls.push_back("open");
    record().className = className;
    return reinterpret_cast<HTHEME>(static_cast<intptr_t>(0x5100));
}
HRESULT closeTheme(HTHEME)
{
    record().calls.push_back("close");
    return S_OK;
}
HRESULT drawBackground(HTHEME, HDC, int part, int state, const RECT*, const RECT*)
{
    record().calls.push_back("draw " + std::to_string(part) + " " + std::to_string(state));
    return S_OK;
}
HRESULT drawParent(HWND, HDC, const RECT*)
{
    record().calls.push_back("parent");
    return S_OK;
}
BOOL appThemed()
{
    return record().themed;
}

class ThemedIconButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is static and outlives a test, so each one starts from a fresh copy with
        // themed true and no calls.
        record() = ThemeRecord{};
        ASSERT_TRUE(parent.create());
        HWND control = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20, 20,
            40, 30, parent, reinterpret_cast<HMENU>(1050), nullptr, nullptr);
        ASSERT_TRUE(button.SubclassWindow(control));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        platform::controls::removeRegisteredModules();
    }
    static void installLibrary()
    {
        platform::controls::registerModule("UxTheme.dll",
            {{"OpenThemeData", reinterpret_cast<FARPROC>(&openTheme)},
                {"CloseThemeData", reinterpret_cast<FARPROC>(&closeTheme)},
                {"DrawThemeBackground", reinterpret_cast<FARPROC>(&drawBackground)},
                {"DrawThemeParentBackground", reinterpret_cast<FARPROC>(&drawParent)},
                {"IsAppThemed", reinterpret_cast<FARPROC>(&appThemed)}});
    }
    void draw(UINT state)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HDC screen = ::GetDC(nullptr);
        // Made for the screen and not for the memory DC, whose initial bitmap is monochrome and
        // would lose the colours that GetPixel reads.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 30);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all{0, 0, 40, 30};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.itemState = state;
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = all;
        button.DrawItem(&item);
        topLeft = ::GetPixel(dc, 0, 0);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }

    TestDriver driver;
    ParentWindow parent;
    CThemedIconButton button;
    COLORREF topLeft = 0;
};

TEST_F(ThemedIconButtonTest, WithStylesTheLibraryDrawsTheButtonInItsState)
{
    installLibrary();
    CThemeHelper theme;
    ASSERT_NE(theme.module(), nullptr);
    EXPECT_FALSE(button.m_bDrawBorder);
    button.SetThemeHelper(&theme);
    EXPECT_FALSE(button.m_bDrawBorder) << "the styles draw the edge";
    button.m_bCheckBox = TRUE; // as the pages make their tool buttons

    struct Case {
        const char* name;
        int check;
        BOOL hover, isDefault;
        UINT state;
        int expected;
    };
    // The states have an order of precedence: the third row is checked and hovered as well, yet
    // disabled wins with 4. The other rows set one condition each, or none for 1.
    const Case cases[] = {
        {"checked: pressed", 1, FALSE, FALSE, 0, 3},
        {"hovered: hot", 0, TRUE, FALSE, 0, 2},
        {"disabled", 1, TRUE, FALSE, ODS_DISABLED, 4},
        {"default", 0, FALSE, TRUE, 0, 5},
        {"normal", 0, FALSE, FALSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record().calls.clear();
        button.SetCheck(c.check, FALSE);
        button.m_bHover = c.hover;
        button.m_bDefault = c.isDefault;
        draw(c.state);
        // Comparing the whole list also fixes the order and count: the parent's background goes
        // under the button, and the opened theme is closed again.
        EXPECT_EQ(record().calls,
            (std::vector<std::string>{"open", "parent", "draw 1 " + std::to_string(c.expected), "close"}));
        EXPECT_EQ(record().className, u"BUTTON");
        EXPECT_EQ(topLeft, RGB(255, 255, 255)) << "no classic drawing";
    }
    // Styles turned off in the library: the classic drawing, with its border.
    record().themed = false;
    // The border is decided when the helper is given to the button, so the same helper is passed
    // again after the answer has changed.
    button.SetThemeHelper(&theme);
    EXPECT_TRUE(button.m_bDrawBorder);
}

TEST_F(ThemedIconButtonTest, WithoutTheLibraryTheClassicFlatEdgeIsDrawn)
{
    // Nothing is registered yet, so each wrapper has to answer with its own failure value: null,
    // E_FAIL or FALSE.
    CThemeHelper theme;
    EXPECT_EQ(theme.module(), nullptr);
    EXPECT_EQ(theme.OpenThemeData(button, u"BUTTON"), nullptr);
    EXPECT_EQ(theme.CloseThemeData(nullptr), E_FAIL);
    EXPECT_EQ(theme.DrawThemeBackground(nullptr, button, nullptr, 1, 1, nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(theme.IsAppThemed());
    button.SetThemeHelper(&theme);
    EXPECT_TRUE(button.m_bDrawBorder);
    button.m_bHover = TRUE;
    draw(0);
    EXPECT_EQ(topLeft, ::GetSysColor(COLOR_BTNHIGHLIGHT));

    CThemedIconButton other;
    other.SetThemeHelper(nullptr);
    EXPECT_TRUE(other.m_bDrawBorder);
    // A library that lacks one of the functions counts as missing for that call.
    platform::controls::registerModule("UxTheme", {{"IsAppThemed", reinterpret_cast<FARPROC>(&appThemed)}});
    // IsAppThemed is present and says yes while OpenThemeData is missing, so a positive answer
    // there does not mean that drawing will work.
    CThemeHelper partial;
    EXPECT_TRUE(partial.IsAppThemed());
    EXPECT_EQ(partial.OpenThemeData(button, u"BUTTON"), nullptr);
    button.SetThemeHelper(&partial);
    record().calls.clear();
    draw(0);
    EXPECT_TRUE(record().calls.empty());
}

} // namespace
