/*
 * Runs the open and save dialogs from scripts and checks the path, offsets, error code, hook calls
 * and message boxes that result. GetOpenFileNameA and GetSaveFileNameA do not return until their
 * dialog ends, so a script is handed to answerModal with the dialog's title beforehand and works
 * the controls while the call is waiting. The fixture builds a small folder tree and a filled-in
 * request, which a test alters before the call. Scripts write into locals of the test, which are
 * compared once the call has returned. The two tests of FileDialogTexts need no fixture: they
 * check the parsing of names and filters, and requests that fail early.
 */
#include "ControlTestSupport.h"
#include "dialogs/FileNames.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the program's hook heard: each notification, with what the dialog answered to the
// questions a program asks at that moment.
struct HookLog {
    std::vector<UINT> codes;
    std::vector<std::string> folders; // CDM_GETFOLDERPATH at each CDN_FOLDERCHANGE
    std::vector<LRESULT> specLengths; // CDM_GETSPEC with a one-character buffer at each CDN_SELCHANGE
    // Starts true and is joined with each notification's result, so one wrong sender turns it
    // false for good.
    bool parentIsTheDialog = true;
    bool relabel = false; // at CDN_INITDONE: relabel 1090 and hide the type box
};

// The hook is a plain function, so it finds the running test's log here. The fixture sets the
// pointer when it is built and clears it when it goes; with null the hook does nothing.
HookLog* g_hookLog = nullptr;

UINT_PTR hookProc(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY || !g_hookLog)
        return 0;
    const auto& note = *reinterpret_cast<const OFNOTIFYA*>(lParam);
    // The hook is given a child window of the dialog. The CDM_ messages belong to the dialog
    // itself, hence the parent.
    HWND dialog = GetParent(child);
    g_hookLog->parentIsTheDialog = g_hookLog->parentIsTheDialog && note.hdr.hwndFrom == dialog;
    g_hookLog->codes.push_back(note.hdr.code);
    if (note.hdr.code == CDN_FOLDERCHANGE) {
        char folder[MAX_PATH];
        SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        g_hookLog->folders.push_back(folder);
    }
    if (note.hdr.code == CDN_SELCHANGE) {
        // Too small on purpose: the returned value is the size needed, so nothing has to be read
        // from the buffer.
        char one[1];
        g_hookLog->specLengths.push_back(SendMessageA(dialog, CDM_GETSPEC, 1, reinterpret_cast<LPARAM>(one)));
    }
    if (note.hdr.code == CDN_INITDONE && g_hookLog->relabel) {
        SendMessageA(dialog, CDM_SETCONTROLTEXT, 1090, reinterpret_cast<LPARAM>("Folder:"));
        SendMessageA(dialog, CDM_HIDECONTROL, 1136, 0);
    }
    // Zero lets the dialog go on as usual; at CDN_FILEOK it accepts the chosen file.
    return 0;
}

class FileDialogs : public ControlTest {
protected:
    // Keeps the current folder before anything can change it, as a dialog run without
    // OFN_NOCHANGEDIR moves it.
    FileDialogs()
        : previous(std::filesystem::current_path())
    {
        std::filesystem::create_directories(dir / "Scans/1902");
        std::filesystem::create_directories(dir / "Scans/1903");
        for (const char* file :
            {"Scans/1902/farm.jpg", "Scans/1902/mill.tif", "Scans/1902/notes.txt", "Scans/top.jpg"})
            testsupport::writeText(dir / file, "scan");
        // The canonical form has no links or dots left, so it can be compared byte for byte with
        // the path the dialog returns.
        scans = std::filesystem::canonical(dir / "Scans").string();
        request.hwndOwner = parent;
        request.lpstrFile = buffer;
        request.nMaxFile = sizeof buffer;
        // The request keeps bare pointers into scans and buffer. Changing scans after this line
        // could leave the pointer dangling.
        request.lpstrInitialDir = scans.c_str();
        // Pairs of a label and its patterns, each ended by a zero. The literal's own closing zero
        // follows the last written one, and that double zero ends the list.
        request.lpstrFilter = "Pictures\0*.jpg;*.tif\0All files\0*.*\0";
        request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
        g_hookLog = &hook;
    }
    ~FileDialogs() override
    {
        g_hookLog = nullptr;
        // Runs before the members are destroyed, so the process has left the temporary folder by
        // the time dir goes.
        std::filesystem::current_path(previous);
    }

    // Replaces what is in the name box. The text is cleared first, so the typed keys are not added
    // to an old name.
    void typeName(HWND dialog, const std::string& text)
    {
        HWND edit = GetDlgItem(dialog, 1152);
        SetWindowTextA(edit, "");
        driver.click(edit, POINT{3, 3});
        driver.pump(); // the click takes the focus before the keys arrive
        driver.typeText(text);
        driver.pump();
    }
    // Clicks a control as a user would and handles the messages that follow before returning. When
    // the click opens a message box, that box is answered during this call.
    void press(HWND dialog, int id)
    {
        driver.click(GetDlgItem(dialog, id), POINT{5, 5});
        driver.pump();
    }
    std::vector<std::string> rows(HWND dialog)
    {
        std::vector<std::string> shown;
        HWND list = GetDlgItem(dialog, 1120);
        for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i)
            shown.push_back(windowTextOfItem(list, i));
        return shown;
    }
    static std::string windowTextOfItem(HWND list, LRESULT index)
    {
        char text[MAX_PATH];
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Finds the row by its whole text, searching from the top, and clicks its middle. If the row
    // is missing, the assertion leaves this helper but not the script that called it, which goes
    // on to its next step.
    void clickRow(HWND dialog, const std::string& text)
    {
        HWND list = GetDlgItem(dialog, 1120);
        const auto found = SendMessageA(
            list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(found, 0) << text;
        RECT row{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(&row));
        driver.click(list, POINT{row.left + 5, (row.top + row.bottom) / 2});
        driver.pump();
    }

    testsupport::TempDir dir;
    std::filesystem::path previous;
    std::string scans;
    char buffer[MAX_PATH] = {};
    OPENFILENAMEA request;
    HookLog hook;
};

} // namespace

TEST_F(FileDialogs, AScriptOpensAFolderByNameAndChoosesAFileWithTheHookHearingEachStep)
{
    request.Flags |= OFN_ENABLEHOOK;
    request.lpfnHook = hookProc;
    std::vector<std::string> atStart, inside;
    // Starts with the value that would fail, so the check below also fails if the script never
    // ran.
    bool ownerEnabled = true;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        ownerEnabled = IsWindowEnabled(parent);
        atStart = rows(dialog);
        typeName(dialog, "1902");
        press(dialog, IDOK); // a folder's name opens the folder

        inside = rows(dialog);
        clickRow(dialog, "farm.jpg");
        press(dialog, IDOK);
    });
    ASSERT_TRUE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    const std::string expected = scans + "/1902/farm.jpg";
    EXPECT_EQ(std::string(buffer), expected);
    // "/1902/" adds 6 bytes after the start folder, and the name begins there. The extension is
    // counted to the letter after the dot, 3 bytes before the end.
    EXPECT_EQ(request.nFileOffset, scans.size() + 6);
    EXPECT_EQ(request.nFileExtension, expected.size() - 3);
    EXPECT_FALSE(ownerEnabled);

    EXPECT_EQ(atStart, (std::vector<std::string>{"../", "1902/", "1903/", "top.jpg"}))
        << "the way up, folders, then matches";
    EXPECT_EQ(inside, (std::vector<std::string>{"../", "farm.jpg", "mill.tif"}))
        << "notes.txt is filtered out";
    // Entering "1902" opens a folder and so gives a second CDN_FOLDERCHANGE but no CDN_FILEOK;
    // that comes once, at the end, for the file.
    const std::vector<UINT> codes
        = {CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_FILEOK};
    EXPECT_EQ(hook.codes, codes);
    EXPECT_EQ(hook.folders, (std::vector<std::string>{scans, scans + "/1902"}));
    EXPECT_EQ(hook.specLengths, (std::vector<LRESULT>{1, 9}))
        << "an empty box, then \"farm.jpg\" and its zero";
    EXPECT_TRUE(hook.parentIsTheDialog);
}

void putTextOnClipboard(HWND owner, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // From here the clipboard owns the block, so it is not freed in this function. It had to be
    // movable memory, and unlocked, before being handed over.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// The keyboard starts in the file-name box: a name typed, or a path pasted, and Enter open
// that file, though a list row begins with the same letters.
TEST_F(FileDialogs, WhatIsTypedOrPastedAtOnceAndEnteredIsTheFileChosen)
{
    std::filesystem::create_directories(dir / "Scans/1903/Other");
    for (int i = 1; i <= 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bild_%03d.jpg", i);
        testsupport::writeText(dir / "Scans/1903" / name, "scan");
    }
    // The same name as a file in the start folder, one level down. If the dialog took just the
    // last part of the pasted path, it would return the wrong one of the two.
    testsupport::writeText(dir / "Scans/1903/Other/bild_001.jpg", "scan");
    const std::string folder = scans + "/1903";
    // folder has to live as long as the request is used, since the pointer alone is stored.
    request.lpstrInitialDir = folder.c_str();
    struct Case {
        std::string typed;
        bool paste;
        std::string expected;
    };
    const Case cases[] = {
        {"bild_010", false, folder + "/bild_010.jpg"}, // no extension typed: the file found in the list
        {"bild_034.jpg", false, folder + "/bild_034.jpg"},
        {folder + "/Other/bild_001.jpg", true, folder + "/Other/bild_001.jpg"},
        {"../1902/farm.jpg", true, scans + "/1902/farm.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The buffer is input as well as output: a path left from the case before would stand in
        // the name box when the dialog opens.
        buffer[0] = '\0';
        std::string inBox;
        // Sends the keys without typeName and its click, because the test is about where the focus
        // is when the dialog opens.
        driver.display().answerModal(0, "Open", [&](HWND dialog) {
            if (c.paste) {
                putTextOnClipboard(dialog, c.typed);
                driver.key('V', platform::display::Ctrl);
            } else {
                driver.typeText(c.typed);
            }
            driver.pump();
            inBox = windowTextOf(GetDlgItem(dialog, 1152));
            driver.key(VK_RETURN); // taken by the dialog's own loop once this script returns
        });
        EXPECT_TRUE(GetOpenFileNameA(&request));
        EXPECT_EQ(inBox, c.typed);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST_F(FileDialogs, ABufferTooSmallFailsWithTheSizeNeeded)
{
    char small[10] = {};
    request.lpstrFile = small;
    request.nMaxFile = sizeof small;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        typeName(dialog, "top.jpg");
        press(dialog, IDOK);
    });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The first two bytes hold the size, low byte first: 300 would come as 44 and 1, and 44 + 1 *
    // 256 = 300. The casts keep a byte above 127 from turning negative.
    const size_t needed = static_cast<unsigned char>(small[0]) | static_cast<unsigned char>(small[1]) << 8;
    // The whole path and its closing zero; "/top.jpg" adds 8 bytes to the folder.
    EXPECT_EQ(needed, scans.size() + std::string("/top.jpg").size() + 1);
}

TEST_F(FileDialogs, SeveralQuotedNamesComeAsTheFolderAndEachName)
{
    request.Flags |= OFN_ALLOWMULTISELECT;
    driver.display().answerModal(0, "Pick", [&](HWND dialog) {
        typeName(dialog, "\"top.jpg\" \"1902\"");
        press(dialog, IDOK);
    });
    // Must match the title the script was registered under. Setting it after answerModal is fine,
    // as the dialog opens later, in the call below.
    request.lpstrTitle = "Pick";
    request.Flags &= ~OFN_FILEMUSTEXIST; // "1902" is a folder, not a file
    ASSERT_TRUE(GetOpenFileNameA(&request));
    // The length is given because the zeros inside would end the string early: 1 + 7 + 1 + 4 + 1 =
    // 14. The literal is split before "1902" because "\01" would be read as a single octal
    // character.
    const std::string expected = scans
        + std::string("\0top.jpg\0"
                      "1902\0\0",
            14);
    EXPECT_EQ(std::string(buffer, expected.size()), expected);
    // The first name starts just past the zero that ends the folder.
    EXPECT_EQ(request.nFileOffset, scans.size() + 1);
}

TEST_F(FileDialogs, AMissingFileIsRefusedWithAMessageAndTheDialogStays)
{
    platform::controls::clearMessageBoxLog();
    bool stillOpen = false;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        // The message box has the same title as the dialog, so its answer is registered from
        // inside the dialog's script, before the press that opens the box.
        driver.display().answerModal(0, "Open", [&](HWND box) { press(box, IDOK); });
        typeName(dialog, "gone.jpg");
        press(dialog, IDOK);
        stillOpen = IsWindowVisible(dialog);
        // The refusal leaves the dialog running, so the script must end it or the call would not
        // return.
        press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled, not failed";
    // Asserted, not just expected, because back() on an empty log is undefined.
    ASSERT_FALSE(platform::controls::messageBoxLog().empty());
    EXPECT_EQ(platform::controls::messageBoxLog().back().text,
        "gone.jpg\nFile not found.\nCheck the file name and try again.");
    EXPECT_TRUE(stillOpen);
}

TEST_F(FileDialogs, SavingOverAFileAsksFirstAndAddsTheDefaultExtension)
{
    // Replaces the fixture's flags as a whole, which also drops OFN_FILEMUSTEXIST: a name to save
    // under need not exist.
    request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    // Added before the check for an existing file: "top" becomes "top.jpg", which is there, so the
    // question names it in full.
    request.lpstrDefExt = "jpg";
    platform::controls::clearMessageBoxLog();
    driver.display().answerModal(0, "Save As", [&](HWND dialog) {
        driver.display().answerModal(0, "Save As", [&](HWND box) { press(box, IDNO); });
        typeName(dialog, "top");
        press(dialog, IDOK); // refused: the dialog stays
        // The name still stands in the box after the No, so pressing OK again asks the same
        // question. It needs an answer of its own, which makes two entries in the log.
        driver.display().answerModal(0, "Save As", [&](HWND box) { press(box, IDYES); });
        press(dialog, IDOK);
    });
    ASSERT_TRUE(GetSaveFileNameA(&request));
    EXPECT_EQ(std::string(buffer), scans + "/top.jpg");
    ASSERT_EQ(platform::controls::messageBoxLog().size(), 2u);
    for (const auto& record : platform::controls::messageBoxLog())
        EXPECT_EQ(record.text, "top.jpg already exists.\nDo you want to replace it?");
    EXPECT_EQ(testsupport::readText(dir / "Scans/top.jpg"), "scan") << "the dialog never writes";
}

TEST_F(FileDialogs, TheHookRelabelsAndHidesControlsWhenInitialisationIsDone)
{
    request.Flags |= OFN_ENABLEHOOK;
    request.lpfnHook = hookProc;
    // Set before the call, since the hook reads it at CDN_INITDONE, ahead of the script's first
    // look at the controls.
    hook.relabel = true;
    std::string label;
    bool typeShown = true;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        label = windowTextOf(GetDlgItem(dialog, 1090));
        typeShown = IsWindowVisible(GetDlgItem(dialog, 1136));
        press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(label, "Folder:");
    EXPECT_FALSE(typeShown);
}

TEST(FileDialogTexts, FiltersAndTypedNames)
{
    using platform::controls::parseFilter;
    // The blank after the semicolon is dropped. Letter case is kept in the pattern but ignored in
    // matching, so "*.TIF" takes "MILL.tif".
    const auto filters = parseFilter("Pictures\0*.jpg; *.TIF\0Folders\0.\0All\0*.*\0");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.jpg", "*.TIF"}));
    EXPECT_TRUE(platform::controls::matchesAny(filters[0].patterns, "MILL.tif"));
    EXPECT_FALSE(platform::controls::matchesAny(filters[0].patterns, "notes.txt"));
    EXPECT_FALSE(platform::controls::matchesAny(filters[1].patterns, "a.jpg")) << "folders only";
    // "*.*" is turned into "*", so that names without a dot match too.
    EXPECT_EQ(filters[2].patterns, (std::vector<std::string>{"*"}));
    EXPECT_TRUE(parseFilter(nullptr).empty());

    using platform::controls::typedNames;
    EXPECT_EQ(typedNames("\"a b.jpg\" \"c.jpg\""), (std::vector<std::string>{"a b.jpg", "c.jpg"}));
    // Without quotes the blank is part of the name, so the text stays one name. An opening quote
    // with no partner runs to the end of the text.
    EXPECT_EQ(typedNames("plain name.jpg"), (std::vector<std::string>{"plain name.jpg"}));
    EXPECT_EQ(typedNames("\"unclosed"), (std::vector<std::string>{"unclosed"}));
    EXPECT_TRUE(typedNames("").empty());
}

TEST(FileDialogTexts, BadRequestsFailBeforeAnyDialog)
{
    OPENFILENAMEA request;
    // The name buffer is missing here as well, yet the size is what gets reported: it is checked
    // first. No script is registered, as no dialog may open.
    request.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    request.lStructSize = sizeof request;
    EXPECT_FALSE(GetOpenFileNameA(&request)) << "no buffer for the name";
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(FileDialogs, ARelativePathTypedIsFollowedAndTheCurrentFolderMovesWithTheChoice)
{
    request.Flags &= ~OFN_NOCHANGEDIR;
    driver.display().answerModal(0, "Open", [&](HWND dialog) {
        // The path goes down into 1903, up again and into 1902; the result must have these steps
        // worked out and not carry the ".." along.
        typeName(dialog, "1903/../1902/mill.tif");
        press(dialog, IDOK);
    });
    ASSERT_TRUE(GetOpenFileNameA(&request));
    EXPECT_EQ(std::string(buffer), scans + "/1902/mill.tif");
    // The current folder becomes that of the chosen file, not the one the dialog started in. The
    // fixture's destructor moves it back.
    EXPECT_EQ(std::filesystem::current_path().string(), scans + "/1902")
        << "as the desktop does without OFN_NOCHANGEDIR";
}
