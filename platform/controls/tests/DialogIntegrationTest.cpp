#include "ControlTestSupport.h"
#include "DialogTemplateWriter.h"

namespace {

using platform::controls::DialogTemplateWriter;
using platform::display::Shift;

enum : WORD { kName = 100, kMale = 101, kFemale = 102, kLiving = 103 };

struct Answers {
    std::string name;
    UINT female = 0;
    UINT living = 0;
};

INT_PTR personProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        CheckRadioButton(dialog, kMale, kFemale, kMale);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            auto* answers = reinterpret_cast<Answers*>(GetWindowLongPtrA(dialog, DWLP_USER));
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
    const std::pair<int, int> steps[]
        = {{VK_TAB, kMale}, {VK_DOWN, kFemale}, {VK_TAB, kLiving}, {VK_SPACE, kLiving}};
    for (const auto& [key, focus] : steps) {
        driver.key(key);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), focus) << "after key " << key;
    }
    driver.key(VK_TAB, Shift);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kFemale) << "back to the checked radio button";
    driver.key(VK_RETURN);
    EXPECT_EQ(answers.name, "Märta");
    EXPECT_EQ(answers.female, BST_CHECKED);
    EXPECT_EQ(answers.living, BST_CHECKED);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "ended by the default button";
}

} // namespace
