/*
 * Tests a colour box laid over a real push button, using simulated clicks and a scripted colour
 * dialog. The checks cover the stored colour, the painted pixels and the clicks the parent hears.
 * The dialog is modal, so answerWith has to be called before the click or call that opens it.
 */
#include "controls/ColorBox.h"

#include "ControlsTestSupport.h"
#include "platform/afx/ColorDialog.h"

#include <gtest/gtest.h>

#include <vector>

using controls_test::ParentWindow;
using platform::display::TestDriver;

namespace {

constexpr UINT kId = 1056;
// Controls of the colour dialog: a basic colour (red), its buttons.
constexpr int kSecondRowRed = 809;

class ColorBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.create());
        HWND button = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 40,
            24, parent, reinterpret_cast<HMENU>(kId), nullptr, nullptr);
        ASSERT_TRUE(box.SubclassWindow(button));
        box.SetColor(RGB(10, 20, 30));
        driver.pump();
    }
    // Destroying the parent takes the button's window with it while the box object is still alive.
    void TearDown() override { parent.DestroyWindow(); }

    // The answer to the next colour dialog: these buttons pressed in turn.
    void answerWith(std::vector<int> presses)
    {
        driver.display().answerModal(0, "Color", [this, presses](HWND dialog) {
            // Counts dialogs that really opened, so a test can also prove that none did.
            ++dialogs;
            for (int id : presses) {
                driver.click(::GetDlgItem(dialog, id), POINT{4, 4});
                driver.pump();
            }
        });
    }

    // Declared first, so it is destroyed last and outlives the windows it drives.
    TestDriver driver;
    CWinApp app{"Kavel"};
    ParentWindow parent;
    CColorBox box;
    int dialogs = 0;
};

TEST_F(ColorBoxTest, ANewColourIsKeptShownAndTheParentHearsTheClick)
{
    // The button was created as BS_PUSHBUTTON; by now the box has switched it to owner drawing.
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    answerWith({kSecondRowRed, IDOK});
    driver.click(box, POINT{5, 5});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(box.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(parent.clicks(kId), 1);
    driver.pump();
    // The swatch leaves three pixels of the button's own drawing on every side.
    EXPECT_EQ(driver.windowPixel(box, 3, 3), RGB(255, 0, 0));
    // The button is 40 by 24, so with three pixels left on each side the swatch ends at column 36
    // and row 20. The point (37, 21) is already outside it.
    EXPECT_EQ(driver.windowPixel(box, 36, 20), RGB(255, 0, 0));
    EXPECT_EQ(driver.windowPixel(box, 2, 2), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(driver.windowPixel(box, 37, 21), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColorBoxTest, CancellingOrTheSameColourChangesNothing)
{
    // Two ways to change nothing: pick red but cancel, or accept with the colour the dialog opened
    // on.
    const std::vector<std::vector<int>> answers = {{kSecondRowRed, IDCANCEL}, {IDOK}};
    for (const auto& presses : answers) {
        answerWith(presses);
        EXPECT_FALSE(box.ChooseColor());
        EXPECT_EQ(box.GetColor(), RGB(10, 20, 30));
    }
    // The third dialog comes from a click; the parent hears that click although the dialog was
    // cancelled.
    answerWith({IDCANCEL});
    driver.click(box, POINT{5, 5});
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(parent.clicks(kId), 1);
    EXPECT_EQ(driver.windowPixel(box, 10, 10), RGB(10, 20, 30));
}

TEST_F(ColorBoxTest, ADisabledBoxOpensNoDialogButStillReportsTheClick)
{
    box.m_bEnabled = FALSE;
    answerWith({kSecondRowRed, IDOK});
    driver.click(box, POINT{5, 5});
    // The prepared answer stays unused.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(parent.clicks(kId), 1);
    EXPECT_EQ(box.GetColor(), RGB(10, 20, 30));
}

TEST_F(ColorBoxTest, TheCustomColoursGoToTheDialog)
{
    COLORREF custom[16] = {};
    custom[0] = RGB(1, 2, 3);
    box.m_pCustomColors = custom;
    constexpr int kAddToCustom = 1021;
    // Picking red and adding it fills the first custom slot, replacing RGB(1, 2, 3).
    answerWith({kSecondRowRed, kAddToCustom, IDOK});
    EXPECT_TRUE(box.ChooseColor());
    EXPECT_EQ(custom[0], RGB(255, 0, 0)) << "the dialog wrote into the box's colours";
}

} // namespace
