/*
 * Runs a folder-choosing dialog on a small real folder tree and checks what it shows, what it
 * accepts and which path it reports. Each test makes a picker and passes `run` a callback that
 * plays the user while the dialog is open; the callback copies what it needs into locals, since
 * the dialog's windows are gone once `run` returns. Replies to message boxes have to be queued
 * before `run`, and the texts of the boxes are gathered in the fixture. Open, Enter, typing,
 * deleting and a click in the list follow different rules, so they are tested apart.
 */
#include "controls/FolderPicker.h"

#include "ControlsTestSupport.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using folder_picker::kFolderBoxId;
using folder_picker::kOpenButtonId;
using platform::display::TestDriver;

namespace {

// The box of file types, whose entries the first two tests read with combo box messages.
constexpr int kTypeBoxId = 1136;

// Works on bare handles; a null or empty window gives an empty string because the buffer starts
// zeroed.
std::string textOf(HWND window)
{
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names serve the completion cases: Farm is the only one with F, Church and Cemetery
        // share a C, MILLS is in capitals, and the last begins with a letter beyond ASCII.
        for (const char* folder :
            {"Scans/Farm", "Scans/MILLS", "Scans/Church", "Scans/Cemetery", "Scans/\xC3\x85ker"})
            std::filesystem::create_directories(dir / folder);
        // A plain file beside the folders, to be refused by Open, accepted by Enter and left out
        // of the list of folders.
        testsupport::writeText(dir / "Scans/list.txt", "1902");
        scans = std::filesystem::canonical(dir / "Scans").string();
        ASSERT_TRUE(owner.create());
    }
    void TearDown() override { owner.DestroyWindow(); }

    // Runs the picker on `folder`; `inside` gets the dialog's window, then Cancel is
    // posted in case the dialog is still open.
    INT_PTR run(CFolderPicker& picker, const std::function<void(HWND)>& inside)
    {
        // The Cancel is posted, so it is handled after the callback is done. If the callback has
        // already had a folder accepted, the result stays IDOK.
        driver.display().answerModal(0, "Select Folder", [&](HWND dialog) {
            inside(dialog);
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        return picker.DoModal();
    }
    // Message boxes of the picker: each one's text is noted and answered with `answer`.
    void answerBoxes(int count, int answer)
    {
        // One reply is queued per box. The callback takes `answer` by value, because it runs long
        // after this function has returned.
        for (int i = 0; i < count; ++i)
            driver.display().answerModal(0, "Kavel", [this, answer](HWND box) {
                // 0xFFFF is the id that a message box gives to its text.
                boxTexts.push_back(textOf(::GetDlgItem(box, 0xFFFF)));
                ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
            });
    }
    // The click is sent, not posted, so the picker has dealt with it, message boxes included, when
    // this returns.
    static void open(HWND dialog)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kOpenButtonId, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kOpenButtonId)));
    }
    // Replaces the text without key messages and puts the caret at the end, so a following `type`
    // appends to it.
    static void setBox(HWND dialog, const std::string& text)
    {
        HWND box = ::GetDlgItem(dialog, kFolderBoxId);
        ::SetWindowTextA(box, text.c_str());
        ::SendMessageA(box, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    }
    // Sends one character message per byte, which suits ASCII alone; a letter such as "Å" takes
    // two bytes in these strings and has to be sent by its code instead.
    static void type(HWND dialog, const std::string& keys)
    {
        for (char c : keys)
            ::SendMessageA(::GetDlgItem(dialog, kFolderBoxId), WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    TestDriver driver;
    controls_test::TestApp app;
    testsupport::TempDir dir;
    std::string scans;
    controls_test::ParentWindow owner;
    // Adds up over several runs within a test, so a test that runs the picker in a loop clears it
    // or expects it to stay empty.
    std::vector<std::string> boxTexts;
};

TEST_F(FolderPickerTest, TheFolderBoxAndOpenButtonTakeThePlacesOfTheNameBoxAndOk)
{
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    std::string label, boxText, openText;
    CRect box, nameBox;
    LONG_PTR boxExStyle = 0;
    LRESULT defaultId = 0;
    bool okVisible = true, nameBoxVisible = true;
    std::vector<int> order;
    std::string firstType;
    run(picker, [&](HWND dialog) {
        label = textOf(::GetDlgItem(dialog, 1090));
        boxText = textOf(::GetDlgItem(dialog, kFolderBoxId));
        openText = textOf(::GetDlgItem(dialog, kOpenButtonId));
        ::GetWindowRect(::GetDlgItem(dialog, kFolderBoxId), &box);
        ::GetWindowRect(::GetDlgItem(dialog, 1152), &nameBox);
        boxExStyle = ::GetWindowLongPtrA(::GetDlgItem(dialog, kFolderBoxId), GWL_EXSTYLE);
        // The reply carries the id in its low word and a marker in the high word, hence the LOWORD
        // in the check below.
        defaultId = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
        okVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDOK));
        nameBoxVisible = ::IsWindowVisible(::GetDlgItem(dialog, 1152));
        // Walks the windows in sibling order, which is the order of the Tab key, starting at the
        // label and stopping after four.
        for (HWND w = ::GetDlgItem(dialog, 1090); w && order.size() < 4; w = ::GetWindow(w, GW_HWNDNEXT))
            order.push_back(::GetDlgCtrlID(w));
        char type[64] = {};
        ::SendDlgItemMessageA(dialog, kTypeBoxId, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(type));
        firstType = type;
    });
    EXPECT_EQ(label, "Folder:");
    // The picker was given the folder without a slash; the box shows it with one.
    EXPECT_EQ(boxText, scans + "/");
    EXPECT_EQ(openText, "Open");
    // Compares whole rectangles: the folder box must cover exactly the place of the name box,
    // which is hidden.
    EXPECT_EQ(box, nameBox);
    EXPECT_NE(boxExStyle & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(LOWORD(defaultId), kOpenButtonId);
    EXPECT_FALSE(okVisible);
    EXPECT_FALSE(nameBoxVisible);
    EXPECT_EQ(order, (std::vector<int>{1090, kFolderBoxId, kOpenButtonId, IDCANCEL}));
    EXPECT_EQ(firstType, "All Files (*.*)");
}

TEST_F(FolderPickerTest, ACallersFilterComesAfterFoldersOnlyWhichIsChosen)
{
    CFolderPicker picker(scans.c_str(), "Text|*.txt||", &owner);
    std::vector<std::string> types;
    LRESULT chosen = -1;
    std::vector<std::string> rows;
    run(picker, [&](HWND dialog) {
        for (int i = 0; i < 2; ++i) {
            char type[64] = {};
            ::SendDlgItemMessageA(dialog, kTypeBoxId, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(type));
            types.emplace_back(type);
        }
        chosen = ::SendDlgItemMessageA(dialog, kTypeBoxId, CB_GETCURSEL, 0, 0);
        const auto count = ::SendDlgItemMessageA(dialog, 1120, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char row[256] = {};
            ::SendDlgItemMessageA(dialog, 1120, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row));
            rows.emplace_back(row);
        }
    });
    EXPECT_EQ(types, (std::vector<std::string>{"Show Folders Only", "Text"}));
    EXPECT_EQ(chosen, 0);
    // The parent folder comes first, the folders end in a slash, and the name beyond ASCII comes
    // last.
    EXPECT_EQ(
        rows, (std::vector<std::string>{"../", "Cemetery/", "Church/", "Farm/", "MILLS/", "\xC3\x85ker/"}))
        << "folders only, not list.txt";
}

TEST_F(FolderPickerTest, AFolderGivenAsATemporaryStillStartsTheDialog)
{
    auto given = std::make_unique<std::string>(scans + "/Church");
    CFolderPicker picker(given->c_str(), nullptr, &owner);
    // From here on the picker can work only from a copy of its own made in the constructor.
    given.reset(); // the Multi and Map pages pass a temporary
    // Allocated after the release, so it may take over the freed memory; a pointer still kept by
    // the picker would then be likely to show a wrong name.
    auto other = std::make_unique<std::string>(300, 'x');
    std::string shown;
    run(picker, [&](HWND dialog) { shown = textOf(::GetDlgItem(dialog, kFolderBoxId)); });
    EXPECT_EQ(shown, scans + "/Church/");
    // The run ended with Cancel, and GetPath still gives the folder that was shown, with its
    // slash.
    EXPECT_EQ(picker.GetPath(), CString((scans + "/Church/").c_str()));
}

TEST_F(FolderPickerTest, OpenAcceptsFoldersAndRefusesFilesAndAsksBeforeCreating)
{
    struct Case {
        const char* name;
        std::string text;
        int boxes; // message boxes expected
        int answer; // how each is answered
        INT_PTR result;
        std::vector<std::string> messages;
        std::string path; // GetPath after the run
        std::string created; // a folder that must exist afterwards, or ""
        std::string notCreated;
    };
    const std::string file = scans + "/list.txt";
    const std::string fresh = scans + "/New/1902";
    const std::string ask = "\nThis folder does not exist.\n\nDo you want to create it?";
    // Creating is asked for with the path less its closing slash, as the "missing, no" case shows.
    // `fresh` lacks two levels, so Yes must make both New and New/1902. Below a plain file nothing
    // can be created: the first box asks, the second reports the failure, and both get the same
    // answer. After a refusal GetPath is still the starting folder.
    const Case cases[] = {
        {"empty text: the folder shown", "", 0, IDOK, IDOK, {}, scans + "/", "", ""},
        {"a folder with its slash", scans + "/Farm/", 0, IDOK, IDOK, {}, scans + "/Farm/", "", ""},
        {"the root", "/", 0, IDOK, IDOK, {}, "/", "", ""},
        {"a file", file, 1, IDOK, IDCANCEL, {file + "\nThis is a file not a directory."}, scans + "/", "",
            ""},
        {"missing, yes", fresh, 1, IDYES, IDOK, {fresh + ask}, fresh + "/", fresh, ""},
        {"missing, no", fresh + "/", 1, IDNO, IDCANCEL, {fresh + ask}, scans + "/", "", scans + "/New"},
        {"below a plain file", file + "/sub", 2, IDYES, IDCANCEL,
            {file + "/sub" + ask, "You do not have permission\nto create this folder."}, scans + "/", "",
            file + "/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxTexts.clear();
        // Removes what an earlier case may have created, so the cases do not depend on their
        // order.
        std::filesystem::remove_all(scans + "/New");
        CFolderPicker picker(scans.c_str(), nullptr, &owner);
        answerBoxes(c.boxes, c.answer);
        HWND focusAfter = nullptr, box = nullptr;
        const INT_PTR result = run(picker, [&](HWND dialog) {
            setBox(dialog, c.text);
            open(dialog);
            box = ::GetDlgItem(dialog, kFolderBoxId);
            // Read inside the callback, while the dialog is still open. It is checked only for
            // refused cases, where the dialog stays and the user must be able to go on typing.
            focusAfter = ::GetFocus();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxTexts, c.messages);
        EXPECT_EQ(picker.GetPath(), CString(c.path.c_str()));
        // Open reports folders, so the file name stays empty in these cases, whether accepted or
        // refused.
        EXPECT_EQ(picker.GetPathName(), CString(""));
        if (c.result == IDCANCEL) {
            EXPECT_EQ(focusAfter, box) << "the focus goes back to the folder box";
        }
        if (!c.created.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(c.created));
        }
        if (!c.notCreated.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.notCreated));
        }
    }
}

// A folder picked out in the list with one click is the folder "Open" takes, and the folder box
// shows it; a file picked out changes nothing.
TEST_F(FolderPickerTest, OpenTakesTheFolderPickedOutInTheList)
{
    const std::string parent = std::filesystem::path(scans).parent_path().string();
    struct Case {
        const char* row;
        std::string shown; // the folder box after the click
        std::string path; // GetPath after Open
    };
    // The row for the parent folder is shown simply added to the path, as "Scans/../", but Open
    // reports it resolved. For the file the box keeps the folder shown, and that is what Open
    // takes.
    const Case cases[] = {
        {"Farm/", scans + "/Farm/", scans + "/Farm/"},
        {"\xC3\x85ker/", scans + "/\xC3\x85ker/", scans + "/\xC3\x85ker/"},
        {"../", scans + "/../", parent + "/"},
        {"list.txt", scans + "/", scans + "/"},
    };
    answerBoxes(1, IDOK); // none expected
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CFolderPicker picker(scans.c_str(), nullptr, &owner);
        std::string shown;
        const INT_PTR result = run(picker, [&](HWND dialog) {
            HWND list = ::GetDlgItem(dialog, 1120);
            // Starting from -1 searches the whole list from its first row.
            const auto row = ::SendMessageA(
                list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.row));
            // A failure here leaves just the callback; `run` still posts Cancel, so the dialog
            // closes and the test can go on.
            ASSERT_GE(row, 0);
            // What a click on the row does: the row is chosen and the dialog told.
            ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            ::SendMessageA(
                dialog, WM_COMMAND, MAKEWPARAM(1120, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            shown = textOf(::GetDlgItem(dialog, kFolderBoxId));
            open(dialog);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxTexts.empty());
        EXPECT_EQ(picker.GetPath(), CString(c.path.c_str()));
        EXPECT_EQ(picker.GetPathName(), CString(""));
    }
}

TEST_F(FolderPickerTest, EnterHandsAFileToTheDialogWithoutTheFolderTest)
{
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    answerBoxes(1, IDOK); // none expected
    const INT_PTR result = run(picker, [&](HWND dialog) {
        setBox(dialog, scans + "/list.txt");
        // Enter differs from Open here: the same file that Open refuses with a message box is
        // accepted, and its full path becomes the file name.
        type(dialog, "\r");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_EQ(picker.GetPathName(), CString((scans + "/list.txt").c_str()));
}

TEST_F(FolderPickerTest, EnterOnAMissingFolderAsksAndEntersWhatItCreated)
{
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    answerBoxes(1, IDYES);
    std::string shown;
    run(picker, [&](HWND dialog) {
        setBox(dialog, scans + "/Farm/1902/");
        type(dialog, "\r");
        shown = textOf(::GetDlgItem(dialog, kFolderBoxId));
    });
    // Exactly one question: Enter on the path with its slash asks about creating the folder and
    // gives no second message.
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(scans + "/Farm/1902"));
    EXPECT_EQ(shown, scans + "/Farm/1902/");
    // Creating by Enter goes into the folder without closing the dialog, and the path stays there
    // although Cancel ends the run.
    EXPECT_EQ(picker.GetPath(), CString((scans + "/Farm/1902/").c_str()));
}

TEST_F(FolderPickerTest, TypingCompletesTheOnlySubFolderInTheTypedCase)
{
    struct Case {
        const char* typed;
        const char* text; // after the last "/"
        int selected; // characters selected at the end
    };
    const Case cases[] = {
        {"F", "Farm", 3},
        {"f", "farm", 3}, // the typed case wins
        {"Fa", "Farm", 2},
        {"M", "Mills", 4}, // a name in capitals is offered softened
        {"MI", "MILLS", 3}, // ...until a capital is typed where it has none
        {"mil", "mills", 2},
        {"C", "C", 0}, // Church and Cemetery: no single folder
        {"Chu", "Church", 3},
        {"X", "X", 0},
    };
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    run(picker, [&](HWND dialog) {
        HWND box = ::GetDlgItem(dialog, kFolderBoxId);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Each case starts again from the bare folder, so an earlier completion does not mix
            // with the next keys.
            setBox(dialog, scans + "/");
            type(dialog, c.typed);
            EXPECT_EQ(textOf(box), scans + "/" + c.text);
            DWORD start = 0, end = 0;
            ::SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // The selection must reach the end of the text; only then does the next key replace
            // the whole of the offered rest.
            EXPECT_EQ(end, textOf(box).size());
            EXPECT_EQ(static_cast<int>(end - start), c.selected);
            EXPECT_EQ(::GetFocus(), box);
        }

        // Letters beyond ASCII: the case of a typed "Å" matches, a typed capital "K" turns the
        // whole completion to capitals.
        setBox(dialog, scans + "/");
        ::SendMessageA(box, WM_CHAR, 0xC5, 0);
        EXPECT_EQ(textOf(box), scans + "/\xC3\x85ker");
        ::SendMessageA(box, WM_CHAR, 'K', 0);
        EXPECT_EQ(textOf(box), scans + "/\xC3\x85KER");
        DWORD start = 0, end = 0;
        ::SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // After the typed "ÅK" the letters "ER" remain selected, so the end minus the start is 2.
        EXPECT_EQ(end - start, 2u);

        // A small "å" finds "Åker" too: letter case is folded in every script.
        setBox(dialog, scans + "/");
        ::SendMessageA(box, WM_CHAR, 0xE5, 0);
        EXPECT_EQ(textOf(box), scans + "/\xC3\xA5ker");
    });
}

TEST_F(FolderPickerTest, ASlashAfterAFolderEntersItAndBackspaceAndDeleteFollowTheRules)
{
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    std::string afterSlash, afterBackspace, afterDelete;
    CString pathAfterSlash;
    run(picker, [&](HWND dialog) {
        HWND box = ::GetDlgItem(dialog, kFolderBoxId);
        setBox(dialog, scans + "/Church");
        type(dialog, "/");
        afterSlash = textOf(box);
        // Read while the dialog is open, which shows that the slash itself changed the folder and
        // not the closing of the dialog.
        pathAfterSlash = picker.GetPath();

        // Backspace never completes.
        setBox(dialog, scans + "/Farx");
        type(dialog, "\b");
        afterBackspace = textOf(box);

        // Delete leaving a folder's path with its slash enters that folder.
        const std::string withX = scans + "/Farm/x";
        // The caret is then set just before the "x", so Delete removes that letter and leaves
        // "Farm/", a complete folder path.
        setBox(dialog, withX);
        ::SendMessageA(box, EM_SETSEL, withX.size() - 1, static_cast<LPARAM>(withX.size() - 1));
        ::SendMessageA(box, WM_KEYDOWN, VK_DELETE, 0);
        afterDelete = textOf(box);
    });
    EXPECT_EQ(afterSlash, scans + "/Church/");
    EXPECT_EQ(pathAfterSlash, CString((scans + "/Church/").c_str()));
    EXPECT_EQ(afterBackspace, scans + "/Far");
    EXPECT_EQ(afterDelete, scans + "/Farm/");
    // The folder entered last stays the result, although the run is cancelled.
    EXPECT_EQ(picker.GetPath(), CString((scans + "/Farm/").c_str()));
}

TEST_F(FolderPickerTest, TabMovesToOpen)
{
    CFolderPicker picker(scans.c_str(), nullptr, &owner);
    int focused = 0;
    std::string text;
    run(picker, [&](HWND dialog) {
        setBox(dialog, scans + "/Fa");
        // The tab comes as a character message to the box. It must move the focus and neither
        // appear in the text nor complete "Fa" to "Farm".
        type(dialog, "\t");
        focused = ::GetDlgCtrlID(::GetFocus());
        text = textOf(::GetDlgItem(dialog, kFolderBoxId));
    });
    EXPECT_EQ(focused, kOpenButtonId);
    EXPECT_EQ(text, scans + "/Fa");
}

} // namespace
