/*
 * Runs dialogs built from in-memory templates with real key presses, and checks where the focus
 * goes, which keys the dialog takes and what it hands back. Each test passes the address of one of
 * its locals as the init parameter; the dialog procedure keeps that address in DWLP_USER and
 * writes the result through it when a button command arrives. The dialogs are modeless, so the
 * test goes on running after creating one: it shows the dialog, pumps the messages, sends keys and
 * then reads the local. That local must outlive the dialog's last command.
 */
#include "ControlTestSupport.h"
#include "DialogTemplateWriter.h"

namespace {

using platform::controls::DialogTemplateWriter;
using platform::display::Shift;

enum : WORD { kName = 100, kMale = 101, kFemale = 102, kLiving = 103 };

struct Answers {
    std::string name;
    // Holds the button state from IsDlgButtonChecked, so it is compared with BST_CHECKED and not
    // used as a bool.
    UINT female = 0;
    UINT living = 0;
};

INT_PTR personProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // One button of the pair must be checked from the start, because Tab enters a radio group
        // at its checked button.
        CheckRadioButton(dialog, kMale, kFemale, kMale);
        // TRUE leaves the first focus to the dialog manager, which gives it to the first tab stop,
        // the name field.
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            auto* answers = reinterpret_cast<Answers*>(GetWindowLongPtrA(dialog, DWLP_USER));
            // Room for 63 bytes and the zero; a longer name is cut. "Märta" needs 6 bytes and the
            // zero, since ä takes two in UTF-8.
            char name[64] = {};
            GetDlgItemTextA(dialog, kName, name, sizeof name);
            answers->name = name;
            answers->female = IsDlgButtonChecked(dialog, kFemale);
            answers->living = IsDlgButtonChecked(dialog, kLiving);
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class DialogsWithControls : public ControlTest { };

// The dialog manager and the real controls together: tab order, radio groups by arrows,
// check boxes by the space bar, the default button by Enter.
TEST_F(DialogsWithControls, APersonIsEnteredByKeysAlone)
{
    DialogTemplateWriter person(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, RECT{10, 10, 210, 120}, "Person");
    // WS_GROUP marks where the arrow keys turn back. Male opens a group, Female continues it
    // without the style, and Living opens the next, so Down from Male can reach Female but not
    // Living.
    person
        .control(WC_EDITA, "", kName, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL,
            RECT{5, 5, 195, 17})
        .control(WC_BUTTONA, "&Male", kMale, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
            RECT{5, 25, 80, 35})
        .control(WC_BUTTONA, "&Female", kFemale, WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{5, 37, 80, 47})
        .control(WC_BUTTONA, "&Living", kLiving, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX,
            RECT{90, 25, 160, 35})
        .control(WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
            RECT{90, 90, 140, 104})
        .control(
            WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, RECT{145, 90, 195, 104});
    Answers answers;
    HWND dialog = CreateDialogIndirectParamA(
        nullptr, person.get(), parent, personProc, reinterpret_cast<LPARAM>(&answers));
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    driver.pump();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kName);
    driver.typeText("Märta");
    // Each pair is a key and the control that has the focus after it. Down also checks Female, as
    // arrows do with automatic radio buttons; the space bar checks Living and leaves the focus
    // there.
    const std::pair<int, int> steps[]
        = {{VK_TAB, kMale}, {VK_DOWN, kFemale}, {VK_TAB, kLiving}, {VK_SPACE, kLiving}};
    for (const auto& [key, focus] : steps) {
        driver.key(key);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), focus) << "after key " << key;
    }
    // Male has WS_TABSTOP in the template, yet going backwards must land on Female, because the
    // check has moved there.
    driver.key(VK_TAB, Shift);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFemale) << "back to the checked radio button";
    // The focus is on a radio button, so Enter goes to the default button as IDOK, and personProc
    // copies the controls into answers.
    driver.key(VK_RETURN);
    EXPECT_EQ(answers.name, "Märta");
    EXPECT_EQ(answers.female, BST_CHECKED);
    EXPECT_EQ(answers.living, BST_CHECKED);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "ended by the default button";
}

// Stores the command that ended the dialog in the caller's int. IDOK is 1 and IDCANCEL is 2, so a
// value of 0 means that the dialog has not ended.
INT_PTR endingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        *reinterpret_cast<int*>(GetWindowLongPtrA(dialog, DWLP_USER)) = LOWORD(wParam);
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A combo box whose list is open takes Enter and Escape to close the list, in whichever of
// its kinds the focus sits: the dialog goes on. With the list closed the keys are the dialog's.
TEST_F(DialogsWithControls, EnterAndEscapeCloseAnOpenComboListAndNotTheDialog)
{
    struct Case {
        const char* kind;
        DWORD style;
        int key;
        const char* text; // in the field once the list is closed
    };
    // Down moves the selection from Visby to Slite while the list is open. Escape takes that back
    // and Enter keeps it, hence the two texts. This needs the towns in the order they are added:
    // with CBS_SORT, Hemse would come first.
    const Case cases[] = {
        {"drop-down", CBS_DROPDOWN | CBS_AUTOHSCROLL, VK_ESCAPE, "Visby"},
        {"drop-down", CBS_DROPDOWN | CBS_AUTOHSCROLL, VK_RETURN, "Slite"},
        {"drop-down list", CBS_DROPDOWNLIST, VK_ESCAPE, "Visby"},
        {"drop-down list", CBS_DROPDOWNLIST, VK_RETURN, "Slite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.key == VK_ESCAPE ? ", Escape" : ", Enter"));
        DialogTemplateWriter place(
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, RECT{10, 10, 210, 120}, "Place");
        place
            .control(
                WC_COMBOBOXA, "", kName, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | c.style, RECT{5, 5, 195, 80})
            .control(
                WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, RECT{90, 90, 140, 104})
            .control(WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, RECT{145, 90, 195, 104});
        int ended = 0;
        HWND dialog = CreateDialogIndirectParamA(
            nullptr, place.get(), parent, endingProc, reinterpret_cast<LPARAM>(&ended));
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        driver.pump();
        HWND combo = GetDlgItem(dialog, kName);
        for (const char* town : {"Visby", "Slite", "Hemse"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(town));
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        SetFocus(combo);
        driver.pump();

        driver.key(VK_F4);
        // Stops here if the list is closed, since the next Enter or Escape would then end the
        // dialog and the later checks would mean nothing.
        ASSERT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        driver.key(VK_DOWN);
        driver.key(c.key);
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "the list closed";
        EXPECT_EQ(ended, 0) << "the dialog goes on";
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(windowTextOf(combo), c.text);

        driver.key(c.key);
        EXPECT_EQ(ended, c.key == VK_ESCAPE ? IDCANCEL : IDOK)
            << "with the list closed the key is the dialog's";
        // Ending a modeless dialog hides it without destroying it, so each pass removes its own
        // before the next is created.
        DestroyWindow(dialog);
        driver.pump();
    }
}

} // namespace
