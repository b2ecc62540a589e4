/*
 * Drives dialogs with keys and messages and checks where the focus goes, which button is the
 * default and what value a dialog ends with. Most tests build the same small form in memory and
 * use it either modeless, with the test sending keys directly, or modal. A modal call does not
 * return until its dialog ends, so the test hands over a callback beforehand that acts once the
 * dialog is up. The controls write what they are told and what is typed into a shared log, which
 * tests clear before the steps they want to compare.
 */
#include "StandInControls.h"
#include "platform/DialogTemplateBuilder.h"
#include "platform/TestDriver.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>

using platform::display::Alt;
using platform::display::Shift;
using platform::display::TestDriver;

namespace {

constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;

enum : WORD {
    kNameLabel = 1000,
    kName = 1001,
    kPlace = 1002,
    kMale = 1003,
    kFemale = 1004,
    kUnknown = 1005,
    kLiving = 1006,
    kVerified = 1007
};

// The modeless tests pass WS_VISIBLE, as creating such a dialog does not show it by itself; a
// modal call shows its dialog without that style.
DialogTemplateBuilder recordTemplate(DWORD extraStyle = 0)
{
    DialogTemplateBuilder t(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle, RECT{10, 10, 210, 130}, "Person");
    // The order of the controls is the Tab order, and WS_GROUP begins a new arrow-key group that
    // runs up to the next control with that style. The groups are thus the label, the two edits,
    // the three radio buttons, the two check boxes and the two push buttons. Moving a control or a
    // WS_GROUP changes what the tests below expect.
    t.control(kStatic, "&Name:", kNameLabel, 0, RECT{5, 5, 40, 15})
        .control(kEdit, "", kName, WS_TABSTOP | WS_GROUP, RECT{45, 5, 195, 17})
        .control(kEdit, "", kPlace, WS_TABSTOP, RECT{45, 20, 195, 32})
        .control(kButton, "&Male", kMale, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, RECT{5, 40, 60, 50})
        .control(kButton, "&Female", kFemale, BS_AUTORADIOBUTTON, RECT{5, 52, 60, 62})
        .control(kButton, "&Unknown", kUnknown, BS_AUTORADIOBUTTON, RECT{5, 64, 60, 74})
        .control(kButton, "&Living", kLiving, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, RECT{80, 40, 150, 50})
        .control(kButton, "&Verified", kVerified, WS_TABSTOP | BS_AUTOCHECKBOX, RECT{80, 52, 150, 62})
        .control(kButton, "OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, RECT{90, 100, 140, 114})
        .control(kButton, "Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, RECT{145, 100, 195, 114});
    return t;
}

// TRUE for WM_INITDIALOG lets the dialog put the focus on its first tab stop. OK and Cancel end
// the dialog with their own id, which is the value the modal tests compare.
INT_PTR recordProc(HWND dialog, UINT m, WPARAM wp, LPARAM)
{
    if (m == WM_INITDIALOG)
        return TRUE;
    if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

HWND makeOwner()
{
    WNDCLASSEXA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Owner";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "Owner", "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
        nullptr, nullptr, nullptr);
}

int focusedId()
{
    return GetDlgCtrlID(GetFocus());
}

} // namespace

class Dialogs : public ::testing::Test {
protected:
    TestDriver driver;
    void SetUp() override { registerStandInControls(); }
    // Runs while the driver member still exists, so the picture shows the screen as the failed
    // test left it, under that test's name.
    void TearDown() override
    {
        if (HasFailure())
            std::cout << "The screen at the failure: "
                      << driver.saveScreenshot(
                             ::testing::UnitTest::GetInstance()->current_test_info()->name())
                      << "\n";
    }
};

TEST_F(Dialogs, TabAndShiftTabWalkTheTabStopsInOrder)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    ASSERT_NE(dialog, nullptr);
    driver.pump();
    EXPECT_EQ(focusedId(), kName) << "the first tab stop has the focus after WM_INITDIALOG";
    std::vector<int> forward;
    // The form has seven tab stops, so the seventh Tab comes round to the name field again. Of the
    // radio buttons only the first has WS_TABSTOP, so the other two are passed over.
    for (int i = 0; i < 7; ++i) {
        driver.key(VK_TAB);
        forward.push_back(focusedId());
    }
    EXPECT_EQ(forward, (std::vector<int>{kPlace, kMale, kLiving, kVerified, IDOK, IDCANCEL, kName}));
    std::vector<int> backward;
    for (int i = 0; i < 3; ++i) {
        driver.key(VK_TAB, Shift);
        backward.push_back(focusedId());
    }
    EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK, kVerified}));
}

TEST_F(Dialogs, ArrowsMoveWithinTheRadioGroupAndChooseAsTheyGo)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    SetFocus(GetDlgItem(dialog, kMale));
    struct Step {
        int key;
        int focus;
    };
    // The group is a ring: Down from the last radio button gives the first, and Up from the first
    // gives the last. Right acts as Down does.
    const Step steps[]
        = {{VK_DOWN, kFemale}, {VK_DOWN, kUnknown}, {VK_DOWN, kMale}, {VK_UP, kUnknown}, {VK_RIGHT, kMale}};
    for (const Step& s : steps) {
        driver.key(s.key);
        EXPECT_EQ(focusedId(), s.focus);
        EXPECT_EQ(IsDlgButtonChecked(dialog, s.focus), BST_CHECKED);
    }
    // The first step had checked this button, so it must have been cleared when the choice moved
    // on.
    EXPECT_EQ(IsDlgButtonChecked(dialog, kFemale), BST_UNCHECKED);
    // The group of check boxes ends before OK, which has WS_GROUP, so the one after Living is
    // Verified.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, kLiving), FALSE), GetDlgItem(dialog, kVerified));
}

TEST_F(Dialogs, EnterEscapeAndButtonsEndAModalDialog)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Enter in an edit gives the default button", [&](HWND) { driver.key(VK_RETURN); }, IDOK},
        {"Escape cancels", [&](HWND) { driver.key(VK_ESCAPE); }, IDCANCEL},
        {"Enter on a focused push button gives that button",
            [&](HWND d) {
                // With TRUE as the last argument, WM_NEXTDLGCTL takes a window handle rather than
                // a direction. Unlike a bare SetFocus, it also lets the dialog update its default
                // button.
                SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDCANCEL)), TRUE);
                driver.key(VK_RETURN);
            },
            IDCANCEL},
        {"closing the window cancels", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"the script ends it itself", [](HWND d) { EndDialog(d, 77); }, 77},
    };
    for (const Case& c : cases) {
        HWND owner = makeOwner();
        const auto t = recordTemplate();
        bool ownerDisabled = false;
        // Must be set up before the modal call below. The owner's state is read inside the
        // callback because it is disabled just while the dialog runs; afterwards it must be
        // enabled and active again.
        driver.display().answerModal(0, "Person", [&](HWND d) {
            ownerDisabled = !IsWindowEnabled(owner);
            c.act(d);
        });
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.get(), owner, recordProc, 0), c.expected) << c.name;
        EXPECT_TRUE(ownerDisabled) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        EXPECT_EQ(GetActiveWindow(), owner) << c.name;
        DestroyWindow(owner);
    }
    // One entry for each of the five cases, all from this test.
    ASSERT_EQ(driver.display().modalLog().size(), 5u);
    EXPECT_EQ(driver.display().modalLog()[0].caption, "Person");
}

TEST_F(Dialogs, KeysFromAScriptMoveThroughAModalDialogAsTheyComeOut)
{
    // Every key of a script is given before the dialog's loop takes the first one, so each
    // must go where the focus is by the time it comes out, not where it was when given.
    enum : WORD { kApply = 1010, kSkip = 1011 };
    struct Case {
        const char* name;
        std::function<void()> keys;
        INT_PTR expected;
    };
    // The focus starts in the edit, and the Tab order is edit, Apply, Skip. Shift+Tab from the
    // edit therefore wraps round to Skip, and two Tabs reach it the other way. Skip has no
    // WS_GROUP, so Down from Apply moves to it.
    const Case cases[] = {
        {"Tab then Space presses the next control",
            [&] {
                driver.key(VK_TAB);
                driver.key(VK_SPACE);
            },
            kApply},
        {"Shift+Tab then Space presses the last control",
            [&] {
                driver.key(VK_TAB, Shift);
                driver.key(VK_SPACE);
            },
            kSkip},
        {"Tab twice then Enter gives the focused button",
            [&] {
                driver.key(VK_TAB);
                driver.key(VK_TAB);
                driver.key(VK_RETURN);
            },
            kSkip},
        {"an arrow moves on within the buttons' group",
            [&] {
                driver.key(VK_TAB);
                driver.key(VK_DOWN);
                driver.key(VK_SPACE);
            },
            kSkip},
        {"Escape after a Tab cancels",
            [&] {
                driver.key(VK_TAB);
                driver.key(VK_ESCAPE);
            },
            IDCANCEL},
    };
    for (const Case& c : cases) {
        HWND owner = makeOwner();
        DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, RECT{10, 10, 160, 60}, "Keys");
        t.control(kEdit, "", kName, WS_TABSTOP | WS_GROUP, RECT{5, 5, 145, 17})
            .control(kButton, "Apply", kApply, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, RECT{40, 30, 90, 44})
            .control(kButton, "Skip", kSkip, WS_TABSTOP | BS_PUSHBUTTON, RECT{95, 30, 145, 44});
        // Static so that the dialog procedure below can set it: a lambda that captures cannot
        // become a plain function pointer. It keeps its value between cases, hence the reset.
        static bool commanded;
        commanded = false;
        standInLog().typed.clear();
        driver.display().answerModal(0, "Keys", [&](HWND) { c.keys(); });
        const INT_PTR result = DialogBoxIndirectParamA(
            nullptr, t.get(), owner,
            [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
                if (m == WM_INITDIALOG)
                    return TRUE;
                // These commands are the procedure's only way to end the dialog, so the flag tells
                // an end by key from a loop that stopped for another reason.
                if (m == WM_COMMAND
                    && (LOWORD(wp) == kApply || LOWORD(wp) == kSkip || LOWORD(wp) == IDCANCEL)) {
                    commanded = true;
                    EndDialog(d, LOWORD(wp));
                    return TRUE;
                }
                return FALSE;
            },
            0);
        EXPECT_TRUE(commanded) << c.name << ": a key ended the dialog, not running out of input";
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_TRUE(standInLog().typed.empty()) << c.name << ": nothing is typed into the edit";
        DestroyWindow(owner);
    }
}

// The log names controls by id: 1 is OK, 2 is Cancel and 1001 is the name field. A push button
// with the focus is the default for as long as it has it; when the focus goes to another kind of
// control, the default returns to the button the dialog holds as its own.
TEST_F(Dialogs, TheDefaultButtonFollowsTheFocusOntoPushButtons)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SetFocus(GetDlgItem(dialog, kVerified));
    // Cleared after the focus is placed, so that the log holds just what the three Tabs cause. The
    // first of them adds nothing, since OK is the default before and after.
    standInLog().lines.clear();
    driver.key(VK_TAB); // onto OK, the default already
    driver.key(VK_TAB); // onto Cancel
    driver.key(VK_TAB); // back into the name field
    EXPECT_EQ(standInLog().lines,
        (std::vector<std::string>{"1 plain", "2 default", "1001 select all", "2 plain", "1 default"}));
    standInLog().lines.clear();
    // The focus is in the name field here, so the change shows at once: OK turns plain and Cancel
    // takes over.
    SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(standInLog().lines, (std::vector<std::string>{"1 plain", "2 default"}));
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
}

TEST_F(Dialogs, MnemonicsPressButtonsAndLabelsFocusTheirField)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    SetFocus(GetDlgItem(dialog, kLiving));
    driver.key('V', Alt);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kVerified), BST_CHECKED);
    EXPECT_EQ(focusedId(), kVerified);
    // The N belongs to the label, which cannot take the focus, so it goes to the next control that
    // can: the name field.
    driver.key('N', Alt);
    EXPECT_EQ(focusedId(), kName);
    driver.typeText("Åsa");
    // An exact match, so the letters pressed with Alt must not have reached the edit as
    // characters.
    EXPECT_EQ(standInLog().typed, U"Åsa") << "an edit keeps its characters";
}

TEST_F(Dialogs, MapDialogRectAgreesWithTheFontsMetrics)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE letters;
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    DeleteDC(dc);
    // The mean width of the 52 letters, rounded to the nearest pixel: 338 pixels give 338 / 26 =
    // 13 and (13 + 1) / 2 = 7, for a mean of 6.5.
    const int baseX = (letters.cx / 26 + 1) / 2;
    const int baseY = tm.tmHeight;
    // Four horizontal units make one base width and eight vertical units one base height, so left
    // and top must give the base values themselves. 200 by 120 is the size of the template, which
    // the client area is compared with below.
    RECT r{4, 8, 200, 120};
    ASSERT_TRUE(MapDialogRect(dialog, &r));
    EXPECT_EQ(r.left, baseX);
    EXPECT_EQ(r.top, baseY);
    EXPECT_EQ(r.right, (200 * baseX + 2) / 4);
    EXPECT_EQ(r.bottom, (120 * baseY + 4) / 8);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, r.right) << "the dialog's client area is its template size";
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    // Each edge is rounded by itself and the width is their difference. With a base width of 7 the
    // edges are 245 and 158, giving 87, where converting the width of 50 units directly would give
    // 88.
    EXPECT_EQ(ok.right - ok.left, (140 * baseX + 2) / 4 - (90 * baseX + 2) / 4);
}

TEST_F(Dialogs, AModalDialogKeepsDeliveringWhatAWorkerPostsElsewhere)
{
    HWND owner = makeOwner();
    // Static because the window procedure below cannot capture. The count begins again at zero so
    // that a repeated run in the same process works too.
    static std::atomic<int> received{0};
    static HWND runningDialog = nullptr;
    received = 0;
    WNDCLASSEXA wc;
    wc.lpszClassName = "Listener";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // The thousandth message ends the dialog with 55, so that result shows that the dialog's
        // own loop delivered messages for a window outside it.
        if (m == WM_APP && ++received == 1000)
            EndDialog(runningDialog, 55);
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&wc);
    HWND listener
        = CreateWindowExA(0, "Listener", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Declared out here because the callback returns while the thread may still be posting. It
    // must be joined before it goes out of scope, as destroying a running std::thread ends the
    // program.
    std::thread worker;
    driver.display().answerModal(0, "Person", [&](HWND d) {
        // Set before the worker starts, so the listener has the handle by the time it ends the
        // dialog.
        runningDialog = d;
        worker = std::thread([listener] {
            for (int i = 0; i < 1000; ++i)
                PostMessageA(listener, WM_APP, static_cast<WPARAM>(i), 0);
        });
    });
    const auto t = recordTemplate();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.get(), owner, recordProc, 0), 55);
    worker.join();
    EXPECT_EQ(received.load(), 1000);
}

TEST_F(Dialogs, ADialogFromAResourceScriptIsAnsweredByItsTemplateId)
{
    // Button 1 is IDOK, so recordProc ends this dialog just as it does the form built in memory.
    ASSERT_TRUE(platform::user::addResourceScript(R"krs(
dialog 4711 "Nyckelord" 0 0 150 50 style WS_POPUP|WS_CAPTION|DS_MODALFRAME font 8 "MS Shell Dlg"
  control Edit "" 1001 5 5 140 12 style WS_TABSTOP
  control Button "OK" 1 40 30 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
  control Button "Avbryt" 2 95 30 50 14 style WS_TABSTOP
end
)krs"));
    HWND owner = makeOwner();
    // Answered by the template's number; the caption in the log below is the one the script gives.
    driver.display().answerModal(4711, "", [&](HWND d) {
        EXPECT_EQ(focusedId(), 1001);
        driver.typeText("Öland");
        driver.key(VK_RETURN);
        (void)d;
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4711), owner, recordProc, 0), IDOK);
    EXPECT_EQ(standInLog().typed, U"Öland");
    ASSERT_EQ(driver.display().modalLog().size(), 1u);
    EXPECT_EQ(driver.display().modalLog()[0].id, 4711);
    EXPECT_EQ(driver.display().modalLog()[0].caption, "Nyckelord");
    // Fails before any dialog exists, so no answer is set up for it.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4712), owner, recordProc, 0), -1)
        << "no such template";
}

TEST_F(Dialogs, TabWalksIntoControlParentsAndControlsThatWantKeysKeepThem)
{
    const auto t = recordTemplate(WS_VISIBLE);
    HWND dialog = CreateDialogIndirectParamA(nullptr, t.get(), makeOwner(), recordProc, 0);
    // A page of controls of its own between the name field and the place field.
    WNDCLASSEXA wc;
    wc.lpszClassName = "Page";
    wc.lpfnWndProc = DefWindowProcA;
    RegisterClassExA(&wc);
    // WS_EX_CONTROLPARENT makes Tab go into the page's children. The page has no WS_TABSTOP, so it
    // does not take the focus itself.
    HWND page = CreateWindowExA(WS_EX_CONTROLPARENT, "Page", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 40, dialog,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(2000)), nullptr, nullptr);
    // Tab follows the order of the sibling windows, so this puts the page right after the name
    // field. The flags keep its position and size, and the zeros are ignored.
    SetWindowPos(page, GetDlgItem(dialog, kName), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 12, page,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(2001)), nullptr, nullptr);
    CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 20, 50, 12, page,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(2002)), nullptr, nullptr);
    SetFocus(GetDlgItem(dialog, kName));
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        driver.key(VK_TAB);
        order.push_back(focusedId());
    }
    EXPECT_EQ(order, (std::vector<int>{2001, 2002, kPlace}));

    // An edit that asks for every key gets Tab and Enter itself.
    static HWND greedy = nullptr;
    WNDCLASSEXA greedyClass;
    greedyClass.lpszClassName = "GreedyEdit";
    // DLGC_WANTALLKEYS makes the dialog leave Tab and Enter to the control. They then arrive as
    // the characters \t and \r, instead of moving the focus and pressing OK.
    greedyClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        if (m == WM_CHAR)
            standInLog().typed += static_cast<char32_t>(wp);
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&greedyClass);
    greedy = CreateWindowExA(0, "GreedyEdit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 12, dialog,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(3000)), nullptr, nullptr);
    SetFocus(greedy);
    standInLog().typed.clear();
    driver.key(VK_TAB);
    driver.key(VK_RETURN);
    EXPECT_EQ(GetFocus(), greedy);
    EXPECT_EQ(standInLog().typed, U"\t\r");
    EXPECT_TRUE(IsWindowVisible(dialog)) << "Enter did not end the dialog";
}
