/*
 * Checks how a dialog moves data between controls and members, and how messages pass through
 * pre-translation while it runs modally. The fixture registers a dialog template and replaces the
 * message box with a recorder, so a rejected value leaves an entry and does not wait for a user.
 * One exchange routine serves both directions: Create and UpdateData(FALSE) fill the controls, and
 * UpdateData(TRUE) reads them back. The edit, the dialog and the main window write to one shared
 * log, whose order shows the path of a message.
 */
#include "platform/afx/Dialog.h"
#include "platform/TestDriver.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

constexpr UINT kDialogId = 300;
constexpr int kNumber = 1001, kCheck = 1002, kRadio = 1003, kOtherGroup = 1006, kCombo = 1007;

// WS_GROUP marks where a radio group starts. Controls 1003 to 1005 therefore form one group with
// the values 0 to 2, and 1006 starts another.
constexpr const char* kResources = R"krs(
dialog 300 "Search" 0 0 200 120 style WS_POPUP|WS_CAPTION font 8 "MS Shell Dlg"
  control Edit "" 1001 5 5 60 12 style WS_TABSTOP
  control Button "Whole words" 1002 5 20 60 12 style BS_AUTOCHECKBOX|WS_TABSTOP
  control Button "Any" 1003 5 35 60 12 style BS_AUTORADIOBUTTON|WS_GROUP|WS_TABSTOP
  control Button "All" 1004 5 50 60 12 style BS_AUTORADIOBUTTON
  control Button "None" 1005 5 65 60 12 style BS_AUTORADIOBUTTON
  control Button "Later" 1006 5 80 60 12 style BS_AUTORADIOBUTTON|WS_GROUP
  control ComboBox "" 1007 80 5 60 12 style CBS_DROPDOWN|WS_TABSTOP
  control Button "OK" 1 80 100 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
  control Button "Cancel" 2 140 100 50 14 style WS_TABSTOP
end
)krs";

struct ShownMessage {
    std::string text;
    std::string caption;
};
std::vector<ShownMessage> shownMessages;
std::vector<std::string> translated;

// Notes just two kinds of message, so that paint, timer and other traffic cannot disturb the exact
// list a test expects.
void noteTranslation(const MSG* msg, const char* who)
{
    if (msg->message == WM_KEYDOWN)
        translated.push_back(std::string("key ") + who);
    else if (msg->message == WM_MOUSEMOVE)
        translated.push_back(std::string("mouse ") + who);
}

// Returns at once, where a real message box would block the test. Null strings become empty ones,
// as std::string cannot be built from null.
int recordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    shownMessages.push_back({text ? text : "", caption ? caption : ""});
    return IDOK;
}

class TranslationLog : public CWnd {
public:
    // FALSE lets the message go on to the dialog and the windows above it.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        noteTranslation(msg, "edit");
        return FALSE;
    }
};

class SearchDialog : public CDialog {
public:
    explicit SearchDialog(CWnd* parent = nullptr)
        : CDialog(kDialogId, parent)
    { }

    UINT number = 0;
    int wholeWords = 0;
    int scope = 0;
    // -1 means that no button of the group is checked.
    int later = -1;
    CString place;
    TranslationLog edit;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        noteTranslation(msg, "dialog");
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    // The number is exchanged last, so when its text is rejected the members above it have already
    // taken their new values. DDX_Control comes first and binds the edit to its window.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kNumber, edit);
        DDX_Check(dx, kCheck, wholeWords);
        DDX_Radio(dx, kRadio, scope);
        DDX_Radio(dx, kOtherGroup, later);
        DDX_CBString(dx, kCombo, place);
        DDX_Text(dx, kNumber, number);
    }
};

class MainFrame : public CFrameWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        noteTranslation(msg, "main");
        return CFrameWnd::PreTranslateMessage(msg);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCommonControls();
        ASSERT_TRUE(platform::user::addResourceScript(kResources));
        platform::afx::setMessageBoxFunction(&recordMessageBox);
        shownMessages.clear();
        translated.clear();
    }
    // Takes the recorder out again so that it does not stay active for tests outside this fixture.
    void TearDown() override
    {
        platform::afx::setMessageBoxFunction(nullptr);
        platform::user::clearResourceScripts();
    }

    TestDriver driver;
    CWinApp app{"Kavel"};
};

TEST_F(DialogTest, UnsignedNumbersReadAsTheRuntimeReadsThem)
{
    SearchDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    struct Case {
        const char* text;
        bool accepted;
        UINT value;
    };
    // Reading skips leading blanks and stops at the first character that is no digit, so " 7x"
    // gives 7. "-1" wraps to 2^32 - 1, and 99999999999 less 23 times 4294967296 leaves 1215752191.
    // Text without a digit is refused.
    const Case cases[] = {
        {"12", true, 12}, {" 7x", true, 7}, {"+3", true, 3}, {"-1", true, 4294967295u}, {"", false, 0},
        {"x", false, 0}, {" -", false, 0}, {"99999999999", true, 1215752191u}, // taken modulo 2^32
    };
    for (const Case& c : cases) {
        shownMessages.clear();
        // Reset so that a value left by the previous case cannot pass for a fresh result.
        dialog.number = 0;
        dialog.SetDlgItemText(kNumber, c.text);
        ::SetFocus(dialog.GetDlgItem(kCheck)->m_hWnd);
        EXPECT_EQ(dialog.UpdateData(TRUE), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_EQ(dialog.number, c.value) << '"' << c.text << '"';
            EXPECT_TRUE(shownMessages.empty());
        } else {
            ASSERT_EQ(shownMessages.size(), 1u) << '"' << c.text << '"';
            EXPECT_EQ(shownMessages[0].text, "Please enter a positive integer.");
            EXPECT_EQ(shownMessages[0].caption, "Kavel");
            // The focus was put on the check box before the exchange, so finding it on the edit
            // shows that the refusal moved it.
            EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(kNumber)->m_hWnd) << "the focus goes back to the edit";
        }
    }
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ChecksRadioGroupsAndCombosExchangeBothWays)
{
    SearchDialog dialog;
    dialog.wholeWords = 1;
    dialog.scope = 2;
    dialog.later = 0;
    dialog.place = "Upp";
    ASSERT_TRUE(dialog.Create(kDialogId)); // loads the members into the controls
    auto checked = [&](int id) { return static_cast<int>(dialog.GetDlgItem(id)->SendMessage(BM_GETCHECK)); };
    EXPECT_EQ(checked(kCheck), 1);
    // A scope of 2 checks the third button of its group, 1005, and 0 in the other group checks
    // 1006.
    EXPECT_EQ((std::vector<int>{checked(1003), checked(1004), checked(1005), checked(1006)}),
        (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(dialog.edit.m_hWnd, dialog.GetDlgItem(kNumber)->m_hWnd) << "bound by subclassing";

    // Only an item equal to the text is selected; one that merely begins with it is not.
    CWnd* combo = dialog.GetDlgItem(kCombo);
    for (const char* item : {"Uppsala", "Upp", "upp"})
        combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    struct Case {
        const char* text;
        int selected;
    };
    // The items keep the order in which they were added, so "Upp" is 1 and "upp" is 2; case
    // matters. "Uppsa" begins "Uppsala" but selects nothing, and the edit part still shows the
    // text.
    const Case cases[] = {{"Upp", 1}, {"upp", 2}, {"Uppsa", -1}, {"", -1}, {"Uppsala", 0}};
    for (const Case& c : cases) {
        dialog.place = c.text;
        dialog.UpdateData(FALSE);
        EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), c.selected) << c.text;
        CString shown;
        combo->GetWindowText(shown);
        EXPECT_EQ(shown, c.text);
    }

    dialog.GetDlgItem(kCheck)->SendMessage(BM_SETCHECK, 0);
    // BM_SETCHECK does not clear the other buttons of a group, so 1005 is unchecked by hand before
    // 1004 is checked. Otherwise two buttons of one group would be set.
    dialog.GetDlgItem(1005)->SendMessage(BM_SETCHECK, 0);
    dialog.GetDlgItem(1004)->SendMessage(BM_SETCHECK, 1);
    dialog.GetDlgItem(1006)->SendMessage(BM_SETCHECK, 0);
    combo->SetWindowText("Enköping");
    dialog.SetDlgItemText(kNumber, "5");
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.wholeWords, 0);
    EXPECT_EQ(dialog.scope, 1);
    EXPECT_EQ(dialog.later, -1);
    EXPECT_EQ(dialog.place, "Enköping");
    EXPECT_EQ(dialog.number, 5u);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogsKeepPreTranslatingAndEndOnlyWithValidData)
{
    // The frame frees itself when DestroyWindow is called at the end of the test, so nothing
    // deletes it.
    auto* frame = new MainFrame;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));

    SearchDialog dialog(frame);
    dialog.number = 4;
    bool ownerDisabled = false;
    // Registered before DoModal, which does not return until the dialog has closed.
    driver.display().answerModal(kDialogId, "", [&](HWND window) {
        ownerDisabled = !::IsWindowEnabled(*frame);
        // The text "x" is set at once, while the rest is posted and handled in order after this
        // handler returns. The first IDOK thus finds no number and is refused, the posted text
        // then makes it "42", and the second IDOK closes the dialog.
        HWND edit = ::GetDlgItem(window, kNumber);
        // Messages for the edit go through the edit, the dialog and then the main window;
        // the dialog keeps the keys of its controls to itself.
        ::PostMessageA(edit, WM_MOUSEMOVE, 0, 0);
        ::PostMessageA(edit, WM_KEYDOWN, 'A', 1);
        // OK with a bad number keeps the dialog open; OK with a good one ends it.
        ::SetWindowTextA(edit, "x");
        ::PostMessageA(window, WM_COMMAND, IDOK, 0);
        ::PostMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("42"));
        ::PostMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_EQ(dialog.number, 42u);
    // One box, from the first OK; the second passed without complaint.
    EXPECT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(translated,
        (std::vector<std::string>{"mouse edit", "mouse dialog", "mouse main", "key edit", "key dialog"}));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    frame->DestroyWindow();
}

} // namespace
