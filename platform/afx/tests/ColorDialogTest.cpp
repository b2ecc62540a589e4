/*
 * Runs the colour dialog modally with scripted clicks and checks what the dialog object reports
 * afterwards. The fixture supplies an owner window and resets the custom colours, which are static
 * and shared by the dialogs. A handler is registered before DoModal, because that call does not
 * return until the dialog closes. The handler reads the starting state, performs the clicks of the
 * case and ends with OK or Cancel.
 */
#include "platform/afx/ColorDialog.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

constexpr int kSecondRowRed = 809, kRedEdit = 1001, kAddToCustom = 1021;

class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::fill_n(CColorDialog::GetSavedCustomColors(), 16, RGB(255, 255, 255));
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, "Records", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    }
    void TearDown() override { owner.DestroyWindow(); }

    // Pumps after the click so that the queued messages are handled before the next button is
    // pressed.
    void press(HWND dialog, int id)
    {
        driver.click(::GetDlgItem(dialog, id), POINT{4, 4});
        driver.pump();
    }

    TestDriver driver;
    CWinApp app{"Kavel"};
    CWnd owner;
};

TEST_F(ColorDialogTest, TheChosenColourAndTheCustomColoursComeBack)
{
    struct Case {
        const char* name;
        COLORREF initial;
        DWORD flags;
        std::vector<int> presses;
        INT_PTR result;
        COLORREF color;
        COLORREF firstCustom;
    };
    const COLORREF white = RGB(255, 255, 255);
    // The cancelled case picks red and adds a custom colour first, yet it expects the initial
    // colour and a white first slot, so Cancel has to drop both changes.
    const Case cases[] = {
        {"a basic colour", 0, 0, {kSecondRowRed, IDOK}, IDOK, RGB(255, 0, 0), white},
        {"the initial colour kept among the custom ones", RGB(10, 20, 30), CC_FULLOPEN, {kAddToCustom, IDOK},
            IDOK, RGB(10, 20, 30), RGB(10, 20, 30)},
        {"cancelled", RGB(1, 2, 3), CC_FULLOPEN, {kSecondRowRed, kAddToCustom, IDCANCEL}, IDCANCEL,
            RGB(1, 2, 3), white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table. Without this refill the colour added by the second
        // case would still be in slot 0 when the third expects white.
        std::fill_n(CColorDialog::GetSavedCustomColors(), 16, white);
        CColorDialog dialog(c.initial, c.flags, &owner);
        std::string startRed;
        bool ownerEnabled = true;
        driver.display().answerModal(0, "Color", [&](HWND window) {
            char text[16] = {};
            ::GetDlgItemTextA(window, kRedEdit, text, sizeof text);
            startRed = text;
            ownerEnabled = ::IsWindowEnabled(owner.m_hWnd);
            for (int id : c.presses)
                press(window, id);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetColor(), c.color);
        EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], c.firstCustom);
        // The edit shows the red part in decimal, so RGB(10, 20, 30) must start as "10".
        EXPECT_EQ(startRed, std::to_string(GetRValue(c.initial)))
            << "the dialog starts at the initial colour";
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    }
}

TEST_F(ColorDialogTest, EveryDialogSharesTheSavedCustomColours)
{
    CColorDialog first, second(RGB(9, 9, 9));
    EXPECT_EQ(first.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    EXPECT_EQ(second.m_cc.lpCustColors, first.m_cc.lpCustColors);
    EXPECT_FALSE(first.m_cc.Flags & CC_RGBINIT) << "black, the default, is no initial colour";
    EXPECT_TRUE(second.m_cc.Flags & CC_RGBINIT);
    // Black passed to the constructor cannot be told from the default, but an explicit call sets
    // the flag even for black.
    first.SetCurrentColor(RGB(0, 0, 0));
    EXPECT_TRUE(first.m_cc.Flags & CC_RGBINIT);
}

} // namespace
