/*
 * Scripts the folder chooser behind SHBrowseForFolderA with keys, clicks and messages and checks
 * the path it answers; the helpers for typed paths, completion, cycles, pictures and mounted
 * volumes are called directly. Each fixture test gets a new folder tree with HOME pointed at it,
 * so home and the tree's first row are a known folder. The modal call blocks, so a script is
 * registered before it, runs inside it and ends it with OK, Cancel or Enter. What the script sees
 * is mostly kept in locals and compared after the call returns.
 */
#include "ControlTestSupport.h"
#include "dialogs/FolderPlaces.h"
#include "dialogs/FolderText.h"
#include "dialogs/FolderTree.h"
#include "platform/folderitempaths.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Ids of the dialog's list box of folders and, below, its path edit box; they have to match the
// ids the dialog gives those controls.
constexpr int kFoldersId = 101;
constexpr int kPathId = 103;

// OK is greyed while the choice has no path the short reader can give, as a program written
// for paths of at most MAX_PATH bytes does; the choice is read back whole.
struct Heard {
    // Sent back as the selection on BFFM_INITIALIZED; when empty, the dialog keeps its own
    // starting folder.
    std::string start;
    // One whole path for each BFFM_SELCHANGED, in the order heard.
    std::vector<std::string> choices;
};

// The dialog hands lParam of BROWSEINFOA back as `data`, so the Heard it points to has to outlive
// the modal call.
int shortReaderCallback(HWND dialog, UINT message, LPARAM value, LPARAM data)
{
    auto& heard = *reinterpret_cast<Heard*>(data);
    if (message == BFFM_INITIALIZED && !heard.start.empty())
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(heard.start.c_str()));
    if (message == BFFM_SELCHANGED) {
        // PATH_MAX rather than MAX_PATH, so a deep folder can be read here although the short
        // reader below refuses it.
        std::string whole(PATH_MAX, '\0');
        EXPECT_TRUE(SHGetPathFromIDListEx(
            reinterpret_cast<PCIDLIST_ABSOLUTE>(value), whole.data(), static_cast<DWORD>(whole.size()), 0));
        // Going through c_str() cuts the string at its first zero; otherwise the unused rest of
        // the buffer would spoil later comparisons.
        heard.choices.push_back(whole.c_str());
        char shortPath[MAX_PATH];
        // The callback only greys OK and does not enable it again, which lets a test see whether
        // the dialog does so itself on a new choice.
        if (!SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(value), shortPath))
            SendMessageA(dialog, BFFM_ENABLEOK, 0, FALSE);
    }
    return 0;
}

class FolderChooser : public ControlTest {
protected:
    FolderChooser()
    {
        // The escaped names are UTF-8 for "Åker" and "Ängen"; their capitals let tests type
        // lower-case "å" and "ä" and check case matching outside ASCII.
        for (const char* folder :
            {"Archive/1903/Farms", "\xC3\x85ker/Norra", "\xC3\x84ngen", "Other", "Slinga"})
            std::filesystem::create_directories(dir / folder);
        testsupport::writeText(dir / "notes.txt", "x");
        // Links in the temporary path are resolved first, so that expected strings built from root
        // equal paths the chooser has resolved.
        root = std::filesystem::canonical(dir.path()).string();
        std::filesystem::create_directory_symlink(root + "/Slinga", root + "/Slinga/tillbaka");
        // The value is copied into a string before setenv, which may change the storage getenv
        // points to.
        const char* home = std::getenv("HOME");
        oldHome = home ? home : "";
        ::setenv("HOME", root.c_str(), 1);
    }
    // The environment belongs to the whole process, so HOME is put back for the tests that run
    // afterwards.
    ~FolderChooser() override { ::setenv("HOME", oldHome.c_str(), 1); }

    // Runs the chooser with `script` inside it; answers the chosen path, or "" on Cancel.
    std::string choose(const std::function<void(HWND)>& script, Heard* heard = nullptr)
    {
        driver.display().answerModal(0, "Browse for Folder", script);
        BROWSEINFOA info;
        info.hwndOwner = parent;
        if (heard) {
            info.lpfn = shortReaderCallback;
            info.lParam = reinterpret_cast<LPARAM>(heard);
        }
        // The list returned belongs to the caller and is freed below once its path is read; null
        // means that nothing was chosen.
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
        if (!chosen)
            return {};
        std::string path(PATH_MAX, '\0');
        EXPECT_TRUE(SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), 0));
        ILFree(chosen);
        return path.c_str();
    }

    // Gives the label of the selected row without the blanks that indent it by depth, or "" when
    // LB_GETCURSEL answers LB_ERR, which is negative.
    static std::string selectedRow(HWND dialog)
    {
        HWND list = GetDlgItem(dialog, kFoldersId);
        const auto row = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (row < 0)
            return {};
        // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes; that zero lands on the
        // string's own terminator.
        std::string text(
            static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0)), '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        return text.substr(text.find_first_not_of(' '));
    }

    // Puts the keyboard in the path box with its text selected, as a click and Ctrl+A would.
    void intoPathBox(HWND dialog)
    {
        SetFocus(GetDlgItem(dialog, kPathId));
        // From 0 to -1 selects everything, so the next typed character replaces the path shown
        // instead of adding to it.
        SendDlgItemMessageA(dialog, kPathId, EM_SETSEL, 0, -1);
    }

    testsupport::TempDir dir;
    // Canonical path of dir, and the value of HOME while a test runs.
    std::string root;
    std::string oldHome;
};

} // namespace

// Types one letter, lets completion fill in the name, goes on with a separator and a second
// letter, and accepts the second completion, "Norra", with Enter.
TEST_F(FolderChooser, APathTypedWithCompletionAndEnterIsChosen)
{
    std::string completed;
    DWORD selectedFrom = 0;
    std::string rowAfterSeparator;
    const std::string chosen = choose([&](HWND dialog) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kFoldersId)) << "the keyboard starts in the tree";
        intoPathBox(dialog);
        driver.typeText(root + "/\xC3\xA5"); // "å"
        driver.pump();
        completed = windowTextOf(GetDlgItem(dialog, kPathId));
        DWORD end = 0;
        SendDlgItemMessageA(dialog, kPathId, EM_GETSEL, reinterpret_cast<WPARAM>(&selectedFrom),
            reinterpret_cast<LPARAM>(&end));
        // A plain edit box would replace the selected "ker" with the slash; the dialog has to keep
        // it, or "n" would be looked up in the wrong folder.
        driver.typeText("/n");
        driver.pump();
        // Read before Enter, because Enter closes the dialog and its list.
        rowAfterSeparator = selectedRow(dialog);
        driver.key(VK_RETURN);
        driver.pump();
    });
    EXPECT_EQ(completed, root + "/\xC3\x85ker") << "\"\xC3\xA5\" completes \"\xC3\x85ker\"";
    // Offsets count bytes: one for the slash and two for "å" in UTF-8.
    EXPECT_EQ(selectedFrom, root.size() + 3) << "the part not typed is selected";
    EXPECT_EQ(rowAfterSeparator, "\xC3\x85ker") << "the separator took the completion and moved the tree";
    EXPECT_EQ(chosen, root + "/\xC3\x85ker/Norra");
}

TEST_F(FolderChooser, APathThatIsNoFolderIsRefusedAndTheWindowStaysAsItWas)
{
    struct Case {
        std::string typed;
        std::string says;
    };
    const std::vector<Case> cases = {
        {root + "/Nowhere", "This folder does not exist."},
        {root + "/notes.txt", "This is a file, not a folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string message;
        std::string rowAfter;
        const std::string chosen = choose([&](HWND dialog) {
            // The refusal box has the same title as the chooser, so its answer is registered only
            // once the chooser is open and has used up the outer one.
            driver.display().answerModal(0, "Browse for Folder", [&](HWND box) {
                // 0xFFFF is the id of the static control that holds a message box's text.
                message = windowTextOf(GetDlgItem(box, 0xFFFF));
                driver.key(VK_RETURN);
            });
            intoPathBox(dialog);
            driver.typeText(c.typed);
            driver.key(VK_RETURN);
            driver.pump();
            rowAfter = selectedRow(dialog);
            EXPECT_TRUE(IsWindow(dialog)) << "still open";
            // The refusal leaves the chooser open, so Cancel is needed to end the modal call;
            // choose() then gives "".
            driver.click(GetDlgItem(dialog, IDCANCEL), POINT{5, 5});
        });
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // No start was given, so the choice before typing is home, whose row is labelled with its
        // full path.
        EXPECT_EQ(rowAfter, root) << "the choice is the one before";
        EXPECT_EQ(chosen, "");
    }
}

TEST_F(FolderChooser, LongPathsAreChosenWholeAndOkNeverStaysGrey)
{
    // Eight levels of a slash and 40 letters add 328 bytes to root, which is more than MAX_PATH
    // (260).
    std::string deep = root;
    for (int level = 0; level < 8; ++level)
        deep += "/" + std::string(40, static_cast<char>('a' + level));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.size(), 300u);
    Heard heard;
    heard.start = deep;
    // Both flags start opposite to what is expected, so a script that does not run fails the test.
    bool okAtLongPath = true;
    bool okAfterShortPath = false;
    const std::string chosen = choose(
        [&](HWND dialog) {
            okAtLongPath = IsWindowEnabled(GetDlgItem(dialog, IDOK));
            driver.key(VK_HOME); // the keyboard is in the tree: its first row, home
            driver.pump();
            okAfterShortPath = IsWindowEnabled(GetDlgItem(dialog, IDOK));
            SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(deep.c_str()));
            // Has to follow the selection: choosing the deep folder calls the callback, which
            // greys OK again, and the click below would then do nothing.
            SendMessageA(dialog, BFFM_ENABLEOK, 0, TRUE); // the program's own say, as a program may
            EXPECT_EQ(windowTextOf(GetDlgItem(dialog, kPathId)), deep) << "the path box shows it whole";
            driver.click(GetDlgItem(dialog, IDOK), POINT{5, 5});
        },
        &heard);
    EXPECT_FALSE(okAtLongPath) << "the program's callback greyed it";
    EXPECT_TRUE(okAfterShortPath) << "a new choice asks again rather than keeping it grey";
    EXPECT_EQ(chosen, deep);
    // Stops the test here if nothing was heard, since front() on an empty vector is undefined.
    ASSERT_FALSE(heard.choices.empty());
    EXPECT_EQ(heard.choices.front(), deep) << "the callback hears the whole path";
}

TEST_F(FolderChooser, ALinkBackUpTheTreeIsListedButNeverWalkedIntoACycle)
{
    std::vector<std::string> rowsUnderLoop;
    std::string afterLink;
    const std::string typed = choose([&](HWND dialog) {
        // Choosing Slinga opens it, so the link inside it gets a row of its own before the rows
        // are collected.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>((root + "/Slinga").c_str()));
        HWND list = GetDlgItem(dialog, kFoldersId);
        const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::string text(
                static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            rowsUnderLoop.push_back(text.substr(text.find_first_not_of(' ')));
        }
        driver.key(VK_DOWN); // onto "tillbaka", which leads back to Slinga itself
        driver.pump();
        afterLink = windowTextOf(GetDlgItem(dialog, kPathId));
        intoPathBox(dialog);
        // Three times round the link still names Slinga, and Enter has to answer that plain path.
        driver.typeText(root + "/Slinga/tillbaka/tillbaka/tillbaka");
        driver.key(VK_RETURN);
        driver.pump();
    });
    EXPECT_NE(std::find(rowsUnderLoop.begin(), rowsUnderLoop.end(), "tillbaka"), rowsUnderLoop.end());
    EXPECT_EQ(afterLink, root + "/Slinga");
    EXPECT_EQ(typed, root + "/Slinga");

    using platform::controls::withoutCycles;
    EXPECT_EQ(withoutCycles(root + "/Slinga/tillbaka/tillbaka"), root + "/Slinga");
    EXPECT_EQ(withoutCycles(root + "/Archive/1903"), root + "/Archive/1903") << "no link, no change";
}

TEST_F(FolderChooser, TheTreeTakesArrowKeysTypeAheadAndBackspace)
{
    std::vector<std::string> rows;
    const std::string chosen = choose([&](HWND dialog) {
        // Starts on home's row, so Down lands on its first child, "Archive".
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(root.c_str()));
        driver.key(VK_DOWN);
        driver.pump();
        rows.push_back(selectedRow(dialog));
        // The two letters are sent without a pause and count as one beginning, "ot", which finds
        // "Other".
        driver.typeText("ot");
        driver.pump();
        rows.push_back(selectedRow(dialog));
        driver.wait(1500); // a pause starts a new name
        driver.typeText("\xC3\xA4"); // "ä" finds "Ängen"
        driver.pump();
        rows.push_back(selectedRow(dialog));
        // Backspace goes from a folder to its parent, here from "Ängen" to root.
        driver.key(VK_BACK);
        driver.pump();
        rows.push_back(selectedRow(dialog));
        driver.wait(1500);
        driver.typeText("ar");
        driver.key(VK_RETURN);
        driver.pump();
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"Archive", "Other", "\xC3\x84ngen", root}));
    EXPECT_EQ(chosen, root + "/Archive");
}

TEST_F(FolderChooser, TypedTextNamesAFolder)
{
    using platform::controls::typedFolderPath;
    // The folder shown, against which relative text is read: "../Other/./" goes up from Archive to
    // root, down into Other, and drops the dot. An absolute path cannot climb above "/".
    const std::string here = root + "/Archive";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  " + root + "/Other/  \n", root + "/Other"}, // pasted with blanks around it
        {"\"" + root + "/Other\"", root + "/Other"},
        {"file://" + root + "/%C3%85ker", root + "/\xC3\x85ker"}, // from a file manager
        {"~", root},
        {"~/Other", root + "/Other"},
        {"1903/Farms", here + "/1903/Farms"},
        {"../Other/./", root + "/Other"},
        {"/../..", "/"},
        {"   ", ""},
    };
    for (const auto& [typed, path] : cases)
        EXPECT_EQ(typedFolderPath(typed, here, root), path) << typed;
}

TEST_F(FolderChooser, CompletionOffersTheOnlyFolderThatBeginsSo)
{
    using platform::controls::completeFolderName;
    // A second folder beginning with "Ar" makes that beginning ambiguous, while "Arc" still fits
    // Archive alone.
    std::filesystem::create_directories(dir / "Arkiv");
    struct Case {
        std::string typed;
        std::string text; // empty: nothing offered
        // Byte offset where the added part begins, equal to the length of what was typed: "~/Oth"
        // gives 5.
        size_t selectFrom = 0;
    };
    // The name takes its spelling from the disk, so "ÄNG" becomes "Ängen", while the part before
    // it stays as typed, such as "~/".
    const std::vector<Case> cases = {
        {root + "/\xC3\xA5", root + "/\xC3\x85ker", root.size() + 3},
        {root + "/\xC3\x84NG", root + "/\xC3\x84ngen", root.size() + 5},
        {root + "/Ar", ""}, // Archive and Arkiv
        {root + "/Arc", root + "/Archive", root.size() + 4},
        {root + "/no", ""}, // a file is no folder
        {"~/Oth", "~/Other", 5},
        {"1903/F", "1903/Farms", 6}, // relative to the folder shown
        {root + "/", ""},
    };
    for (const Case& c : cases) {
        const auto completion = completeFolderName(c.typed, root + "/Archive", root);
        EXPECT_EQ(completion ? completion->text : "", c.text) << c.typed;
        if (completion && !c.text.empty()) {
            EXPECT_EQ(completion->selectFrom, c.selectFrom) << c.typed;
        }
    }
}

// Both functions take the text of the desktop's files as an argument, so no real settings or
// mounts are touched.
TEST(FolderPlaces, PicturesAndVolumesAreReadFromTheDesktopsFiles)
{
    using platform::controls::mountedVolumes;
    using platform::controls::picturesFolder;
    EXPECT_EQ(picturesFolder("/home/a", "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"), "/home/a/Bilder");
    EXPECT_EQ(picturesFolder("/home/a", "XDG_PICTURES_DIR=\"/srv/scans\""), "/srv/scans");
    EXPECT_EQ(picturesFolder("/home/a", "XDG_PICTURES_DIR=\"$HOME/\""), "/home/a/Pictures")
        << "home itself is no place";
    EXPECT_EQ(picturesFolder("/home/a", ""), "/home/a/Pictures");
    EXPECT_EQ(picturesFolder("", "XDG_PICTURES_DIR=\"$HOME/Bilder\""), "");

    // Lines in the layout of /proc/mounts: device, mount point, type, options. A blank in a mount
    // point is written as octal \040 and has to come back as a blank.
    const std::string table = "proc /proc proc rw 0 0\n"
                              "/dev/sdb1 /media/a/USB\\040Minne vfat rw 0 0\n"
                              "/dev/sdc1 /run/media/a/Skanningar ext4 rw 0 0\n"
                              "/dev/sdd1 /mnt/arkiv ext4 rw 0 0\n"
                              "tmpfs /media tmpfs rw 0 0\n"
                              "/dev/sda1 / ext4 rw 0 0\n"
                              "broken\n";
    // Only mounts below /media, /run/media and /mnt are kept, in table order; /media itself, "/",
    // /proc and the line with too few fields drop out.
    EXPECT_EQ(mountedVolumes(table),
        (std::vector<std::string>{"/media/a/USB Minne", "/run/media/a/Skanningar", "/mnt/arkiv"}));
}
