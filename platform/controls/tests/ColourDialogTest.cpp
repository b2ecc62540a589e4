/*
 * Runs the colour dialog against scripted answers and checks the chosen colour, the custom colours
 * and the error code. ChooseColorA does not return until its dialog closes, so a test first hands
 * answerModal a function that works the dialog, then makes the call. Values seen inside the dialog
 * are stored in locals and checked after it has closed.
 */
#include "ControlTestSupport.h"

#include <array>
#include <string>

namespace {

class ColourDialog : public ControlTest {
protected:
    // The dialog writes its custom colours into the fixture's own array; starting all white makes
    // a changed entry easy to see.
    ColourDialog()
    {
        custom.fill(RGB(255, 255, 255));
        request.hwndOwner = parent;
        request.lpCustColors = custom.data();
    }

    void press(HWND dialog, int id)
    {
        driver.click(GetDlgItem(dialog, id), POINT{4, 4});
        driver.pump();
    }
    void typeInto(HWND dialog, int id, const std::string& text)
    {
        HWND edit = GetDlgItem(dialog, id);
        driver.click(edit, POINT{3, 3});
        driver.pump();
        // Selects the whole text, so that what is typed replaces the old number instead of being
        // added to it.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        driver.typeText(text);
        driver.pump();
    }
    COLORREF middleOf(HWND window)
    {
        driver.pump(); // what waits to be painted
        RECT rect;
        GetClientRect(window, &rect);
        return driver.windowPixel(window, rect.right / 2, rect.bottom / 2);
    }

    std::array<COLORREF, 16> custom{};
    CHOOSECOLORA request;
};

} // namespace

TEST_F(ColourDialog, ABasicColourClickedIsTheResult)
{
    COLORREF shown = 0;
    bool mixerShown = true;
    driver.display().answerModal(0, "Color", [&](HWND dialog) {
        mixerShown = IsWindowVisible(GetDlgItem(dialog, 1001));
        shown = middleOf(GetDlgItem(dialog, 809)); // the second row's red
        press(dialog, 809);
        press(dialog, IDOK);
    });
    ASSERT_TRUE(ChooseColorA(&request));
    EXPECT_EQ(request.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(shown, RGB(255, 0, 0)) << "each box is painted in its colour";
    EXPECT_FALSE(mixerShown) << "the mixer waits for Define Custom Colors";
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(ColourDialog, AMixedColourIsKeptAmongTheCustomOnesOnOk)
{
    request.rgbResult = RGB(10, 20, 30);
    request.Flags = CC_RGBINIT | CC_FULLOPEN;
    std::string startRed;
    COLORREF sample = 0;
    driver.display().answerModal(0, "Color", [&](HWND dialog) {
        startRed = windowTextOf(GetDlgItem(dialog, 1001));
        typeInto(dialog, 1001, "200");
        // Leaves 1002 alone, so green keeps its starting 20, and 999 is held to 255: the result is
        // RGB(200, 20, 255).
        typeInto(dialog, 1003, "999"); // more than a channel holds
        sample = middleOf(GetDlgItem(dialog, 1010));
        // Puts the mixed colour into the first custom entry; custom[1] staying white shows that
        // one entry was used.
        press(dialog, 1021);
        press(dialog, IDOK);
    });
    ASSERT_TRUE(ChooseColorA(&request));
    EXPECT_EQ(startRed, "10") << "CC_RGBINIT starts at the given colour";
    EXPECT_EQ(request.rgbResult, RGB(200, 20, 255));
    EXPECT_EQ(sample, RGB(200, 20, 255)) << "the sample follows the edits";
    EXPECT_EQ(custom[0], RGB(200, 20, 255));
    EXPECT_EQ(custom[1], RGB(255, 255, 255));
}

TEST_F(ColourDialog, CancelChangesNothing)
{
    request.rgbResult = RGB(1, 2, 3);
    request.Flags = CC_FULLOPEN;
    driver.display().answerModal(0, "Color", [&](HWND dialog) {
        // Both a picked colour and an added custom one must be dropped by Cancel.
        press(dialog, 800);
        press(dialog, 1021);
        press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(ChooseColorA(&request));
    // Zero tells a cancel from a failure, since ChooseColorA returns false for both.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(request.rgbResult, RGB(1, 2, 3));
    EXPECT_EQ(custom[0], RGB(255, 255, 255));

    request.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorA(&request));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}
