/*
 * Checks the folder dialog as a calling program meets it: the messages its callback hears, the
 * item-id list it returns, the rows its tree shows, and the conversion between paths and such
 * lists. The dialog tests register a script, then make the blocking call; meanwhile the callback
 * writes to a CallbackLog that is compared afterwards. The fixture builds a small tree and makes
 * it HOME, so the starting folder is known.
 */
#include "ControlTestSupport.h"
#include "dialogs/FolderTree.h"

#include "testsupport/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the program's callback heard, and what it does in answer, as a program's would.
struct CallbackLog {
    // Message and chosen path in the order heard; the path is empty for messages other than
    // BFFM_SELCHANGED.
    std::vector<std::pair<UINT, std::string>> heard;
    std::string startAt; // chosen on BFFM_INITIALIZED
    std::string refuseName; // OK is disabled while a folder of this name is chosen
};

int browseCallback(HWND dialog, UINT message, LPARAM value, LPARAM data)
{
    auto& log = *reinterpret_cast<CallbackLog*>(data);
    std::string path;
    if (message == BFFM_SELCHANGED) {
        // SHGetPathFromIDListA is given no size and expects room for MAX_PATH characters.
        char buffer[MAX_PATH];
        EXPECT_TRUE(SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(value), buffer));
        path = buffer;
    }
    // Logged before any answer is sent: BFFM_SETSELECTIONA can make the dialog call back before
    // SendMessageA returns, and the choice would then stand ahead of BFFM_INITIALIZED.
    log.heard.emplace_back(message, path);
    if (message == BFFM_INITIALIZED && !log.startAt.empty())
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(log.startAt.c_str()));
    if (message == BFFM_SELCHANGED && !log.refuseName.empty()) {
        const bool refused = std::filesystem::path(path).filename() == log.refuseName;
        // Sent for either outcome, so OK comes back when the choice moves from the refused folder
        // to another.
        SendMessageA(dialog, BFFM_ENABLEOK, 0, refused ? FALSE : TRUE);
    }
    return 0;
}

class FolderDialog : public ControlTest {
protected:
    FolderDialog()
    {
        // "Archive/.cache" is there to show that hidden folders get no row.
        for (const char* folder : {"Archive/1902", "Archive/1903/Farms", "Archive/.cache", "Other"})
            std::filesystem::create_directories(dir / folder);
        // Resolved, so that expected paths do not differ from the dialog's by a link in the
        // temporary path.
        root = std::filesystem::canonical(dir.path()).string();
        const char* home = std::getenv("HOME");
        oldHome = home ? home : "";
        ::setenv("HOME", root.c_str(), 1);
    }
    ~FolderDialog() override { ::setenv("HOME", oldHome.c_str(), 1); }

    // Clicks the row of the folder list that shows `label`.
    void clickRow(HWND dialog, const std::string& label)
    {
        HWND list = GetDlgItem(dialog, 101);
        const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[MAX_PATH];
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            // Labels are indented by depth, so the leading blanks are cut before comparing; a row
            // of blanks alone is passed over.
            if (std::string(text).find_first_not_of(' ') != std::string::npos
                && std::string(text).substr(std::string(text).find_first_not_of(' ')) == label) {
                // Scrolled to first, because the rectangle of a row out of view lies outside the
                // list and a click there would miss it.
                SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
                RECT row{};
                SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
                // Five pixels in from the left and halfway down the row: one from 20 to 36 is
                // clicked at 28.
                driver.click(list, POINT{row.left + 5, (row.top + row.bottom) / 2});
                driver.pump();
                // Leaves at once, since the click may open a folder and change the rows, which
                // makes `i` and `count` stale.
                return;
            }
        }
        // Records a failure without ending the script, so the dialog can still be closed.
        ADD_FAILURE() << "no row " << label;
    }

    testsupport::TempDir dir;
    std::string root;
    std::string oldHome;
};

} // namespace

TEST_F(FolderDialog, AScriptChoosesAFolderWithTheCallbackHearingEachStep)
{
    CallbackLog log;
    // Starting in Archive opens it, which puts the rows "1902" and "1903" in the list for the
    // first clicks.
    log.startAt = root + "/Archive";
    log.refuseName = "1902";
    // Starts as true, so the check below fails if the script does not run.
    bool okWhileRefused = true;
    driver.display().answerModal(0, "Browse for Folder", [&](HWND dialog) {
        clickRow(dialog, "1902");
        okWhileRefused = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        clickRow(dialog, "1903");
        clickRow(dialog, "Farms"); // shown once its parent is chosen
        driver.click(GetDlgItem(dialog, IDOK), POINT{5, 5});
    });
    char name[MAX_PATH] = {};
    BROWSEINFOA info;
    info.hwndOwner = parent;
    info.pszDisplayName = name;
    info.lpszTitle = "Choose the folder of the linked pictures";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&log);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);

    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_EQ(std::string(path), root + "/Archive/1903/Farms");
    EXPECT_STREQ(name, "Farms");
    // Frees the list through the shell's allocator, as programs may do instead of calling ILFree.
    LPMALLOC allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    allocator->Free(chosen);

    EXPECT_FALSE(okWhileRefused);
    // Home is absent: the start set during BFFM_INITIALIZED takes its place as the first choice
    // reported.
    const std::vector<std::pair<UINT, std::string>> expected = {
        {BFFM_INITIALIZED, ""},
        {BFFM_SELCHANGED, root + "/Archive"},
        {BFFM_SELCHANGED, root + "/Archive/1902"},
        {BFFM_SELCHANGED, root + "/Archive/1903"},
        {BFFM_SELCHANGED, root + "/Archive/1903/Farms"},
    };
    EXPECT_EQ(log.heard, expected);
    // A modal dialog disables its owner while open; the owner has to take input again afterwards.
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(FolderDialog, CancelGivesNoListAndAnUntouchedCallbackStartsAtHome)
{
    CallbackLog log;
    driver.display().answerModal(0, "Browse for Folder", [&](HWND dialog) {
        driver.click(GetDlgItem(dialog, IDCANCEL), POINT{5, 5});
    });
    BROWSEINFOA info;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&log);
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    // With no start set, the dialog chooses home itself and still reports that choice to the
    // callback.
    EXPECT_EQ(log.heard,
        (std::vector<std::pair<UINT, std::string>>{{BFFM_INITIALIZED, ""}, {BFFM_SELCHANGED, root}}));
    // No script is registered for this call: a null argument has to be refused without opening a
    // window.
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
}

TEST_F(FolderDialog, TheTreeOpensAlongTheWayToTheChoice)
{
    using platform::controls::folderRows;
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& row : folderRows(root, root + "/Archive/1903"))
        shown.emplace_back(row.depth, row.label);
    // Home and "/" are the two top rows. Folders on the way to the choice are open, and so is the
    // choice itself, which is why "Farms" shows; "Other" stays closed.
    const std::vector<std::pair<int, std::string>> expected
        = {{0, root}, {1, "Archive"}, {2, "1902"}, {2, "1903"}, {3, "Farms"}, {1, "Other"}, {0, "/"}};
    EXPECT_EQ(shown, expected) << "hidden folders left out";

    const auto outside = folderRows(root, "/");
    // Guards the indexing below; it needs at least one visible folder in the machine's root.
    ASSERT_EQ(outside.size() > 2, true);
    EXPECT_EQ(outside[0].path, root) << "home stays closed";
    EXPECT_EQ(outside[1].path, "/");
    EXPECT_EQ(outside[2].depth, 1) << "the root's folders show";
}

TEST(ItemIdLists, PathsRoundTripAndBadListsAreRefused)
{
    PIDLIST_ABSOLUTE list = ILCreateFromPathA("/home/\xC3\xA5sa/Bilder");
    ASSERT_NE(list, nullptr);
    // The old content shows whether a call really writes the buffer; the refused null list further
    // down has to empty it.
    char path[MAX_PATH] = "old";
    EXPECT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_STREQ(path, "/home/\xC3\xA5sa/Bilder");
    ILFree(list);

    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_STREQ(path, "");
    // A list that is only its two-byte terminator stands for the desktop, which has no path in the
    // file system.
    const BYTE desktop[2] = {0, 0};
    EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(desktop), path));
    // 270 characters: the list can be made, and only reading it into a MAX_PATH buffer fails.
    const std::string longPath(MAX_PATH + 10, 'a');
    list = ILCreateFromPathA(longPath.c_str());
    EXPECT_FALSE(SHGetPathFromIDListA(list, path)) << "longer than MAX_PATH";
    ILFree(list);
    EXPECT_EQ(ILCreateFromPathA(""), nullptr);
}
