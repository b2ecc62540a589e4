/*
 * Tests the application object's services: profile values in the registry, the recent-file list
 * and its menu entries, command-line parsing, and message boxes. The profile and recent-file tests
 * share a fixture that gives each test a registry file of its own, so nothing written by one is
 * seen by another. Within a test, a second application object stands for a restart and reads back
 * what the first one saved. The message-box tests register the answer before they open the box,
 * because the call that shows it does not return until it is answered.
 */
#include "platform/afx/WinApp.h"
#include "platform/TestDriver.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/Wnd.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

using platform::display::TestDriver;

namespace {

// Points the registry at a file of its own for one test.
class RegistryFile {
public:
    // The directory member is constructed before this body runs, so its path is ready to use. On
    // the way out the variable is unset before the directory member is destroyed.
    RegistryFile() { setenv("KAVEL_REGISTRY_FILE", (m_dir / "registry").c_str(), 1); }
    ~RegistryFile() { unsetenv("KAVEL_REGISTRY_FILE"); }

private:
    testsupport::TempDir m_dir;
};

// Opening a document only records the path and answers a non-null pointer for success or null for
// failure, so the tests need no real files.
class TestApp : public CWinApp {
public:
    TestApp()
        : CWinApp("Kavel")
    { }
    std::vector<CString> opened;
    bool openSucceeds = true;

    CDocument* OpenDocumentFile(LPCSTR path) override
    {
        opened.emplace_back(path);
        return openSucceeds ? &m_document : nullptr;
    }

private:
    CDocument m_document;
};

// Reads the items by position and appends " (grey)" to disabled ones, so that one comparison
// covers text, order and state.
std::vector<CString> menuTexts(HMENU menu)
{
    std::vector<CString> texts;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        // Zero-filled, so an item without text, such as a separator, yields an empty string.
        char text[256] = {};
        ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool grey = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        texts.emplace_back(CString(text) + (grey ? " (grey)" : ""));
    }
    return texts;
}

class WinAppTest : public ::testing::Test {
protected:
    // Declared first, so the registry file is in force before the driver is constructed and until
    // after it is destroyed.
    RegistryFile registry;
    TestDriver driver;
};

TEST_F(WinAppTest, ProfileValuesRoundTripAndNullsDelete)
{
    TestApp app;
    app.SetRegistryKey("Kavel");
    EXPECT_EQ(app.GetProfileString("Find", "Last", "none"), "none");
    EXPECT_TRUE(app.WriteProfileString("Find", "Last", "Uppsala"));
    // GetProfileInt answers an unsigned number, so -3 comes back as 4294967293 and the check below
    // casts it to int.
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Columns", -3));
    // The zero in the middle shows that binary data is kept by its length and does not end at the
    // first zero byte.
    const BYTE bytes[] = {1, 0, 255};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "State", bytes, sizeof bytes));

    EXPECT_EQ(app.GetProfileString("Find", "Last"), "Uppsala");
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Columns", 0)), -3);
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 17), 17u);
    EXPECT_EQ(app.GetProfileInt("Find", "Last", 5), 5u); // a text is no number
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "State", &data, &size));
    EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(std::begin(bytes), std::end(bytes)));
    // The buffer from GetProfileBinary belongs to the caller and is an array.
    delete[] data;

    // The profile lives under Software\<key>\<application name>.
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kavel\\Kavel\\Find", 0, KEY_READ, &key), ERROR_SUCCESS);
    ::RegCloseKey(key);

    // A null value deletes the one entry; a null entry name deletes the whole section, after which
    // its key can no longer be opened.
    EXPECT_TRUE(app.WriteProfileString("Find", "Last", nullptr));
    EXPECT_EQ(app.GetProfileString("Find", "Last", "gone"), "gone");
    EXPECT_TRUE(app.WriteProfileString("Find", nullptr, nullptr));
    EXPECT_NE(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kavel\\Kavel\\Find", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(WinAppTest, RecentFilesMoveToTheTopFillTheMenuAndSurviveARestart)
{
    // The single ID_FILE_MRU_FILE1 item is a placeholder: it stays, greyed, while the list is
    // empty and gives way to the numbered entries later.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, ID_FILE_OPEN, "&Open...");
    ::AppendMenuA(popup, MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(popup, MF_STRING, ID_APP_EXIT, "E&xit");
    {
        TestApp app;
        app.SetRegistryKey("Kavel");
        app.LoadStdProfileSettings(4);
        AfxUpdateMenuPopup(popup, &app, TRUE);
        EXPECT_EQ(
            menuTexts(popup), (std::vector<CString>{"&Open... (grey)", "Recent File (grey)", "", "E&xit"}));

        // Six additions to a list of four: after "e" it holds e, d, c, b and "a" has dropped out.
        // Adding "c" again moves it to the front without a duplicate, giving c, e, d, b.
        for (const char* path :
            {"/archive/a", "/archive/b", "/archive/c", "/archive/d", "/archive/e", "/archive/c"})
            app.AddToRecentFileList(path);
        const CRecentFileList& list = *app.m_pRecentFileList;
        EXPECT_EQ((std::vector<CString>{list[0], list[1], list[2], list[3]}),
            (std::vector<CString>{"/archive/c", "/archive/e", "/archive/d", "/archive/b"}));

        AfxUpdateMenuPopup(popup, &app, TRUE);
        EXPECT_EQ(menuTexts(popup),
            (std::vector<CString>{"&Open... (grey)", "&1 /archive/c", "&2 /archive/e", "&3 /archive/d",
                "&4 /archive/b", "", "E&xit"}));
        // Updating again finds the entries in place of the placeholder.
        AfxUpdateMenuPopup(popup, &app, TRUE);
        // Open, four recent files, the separator and Exit make seven; a second update that
        // inserted the entries again would give more.
        EXPECT_EQ(::GetMenuItemCount(popup), 7);
        // ExitInstance saves the list to the profile; without it the restarted application would
        // find no recent files.
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    TestApp restarted;
    restarted.SetRegistryKey("Kavel");
    restarted.LoadStdProfileSettings(4);
    // A reference to the live list, so the checks at the end see the removal.
    const CRecentFileList& list = *restarted.m_pRecentFileList;
    EXPECT_EQ((std::vector<CString>{list[0], list[1], list[2], list[3]}),
        (std::vector<CString>{"/archive/c", "/archive/e", "/archive/d", "/archive/b"}));

    // Choosing an entry opens it; an entry that does not open goes from the list.
    EXPECT_TRUE(restarted.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(restarted.opened, (std::vector<CString>{"/archive/e"}));
    restarted.openSucceeds = false;
    EXPECT_TRUE(restarted.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    // The list was still c, e, d, b, as this OpenDocumentFile does not add to it. The failed entry
    // at index 0 was "c"; removing it leaves e, d, b and an empty last place.
    EXPECT_EQ(list[0], "/archive/e");
    EXPECT_EQ(list[3], "");
    ::DestroyMenu(popup);
}

TEST(RecentFileListTest, LongPathsAreShortenedInTheMiddle)
{
    struct Case {
        const char* path;
        int maxLength;
        const char* shown;
    };
    // The first directory stays and as many trailing steps as fit follow the dots.
    // "/home/.../parish/1923/scan.jpg" is exactly 30 characters, while adding "/archive" would
    // make 38. The file name is never cut: the 25 characters of "a-very-long-file-name.jpg" are
    // shown whole despite the limit of 20.
    const Case cases[] = {
        {"/archive/1923/a.jpg", 30, "/archive/1923/a.jpg"},
        {"/home/anna/archive/parish/1923/scan.jpg", 30, "/home/.../parish/1923/scan.jpg"},
        {"/home/anna/archive/parish/1923/scan.jpg", 20, "/home/.../scan.jpg"},
        {"/home/anna/archive/parish/1923/a-very-long-file-name.jpg", 20, "a-very-long-file-name.jpg"},
        // A backslash is a character of the name it stands in.
        {"/home/anna/archive/parish\\1923\\scan.jpg", 30, "/home/.../parish\\1923\\scan.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxAbbreviatePath(c.path, c.maxLength), c.shown) << c.path;
}

TEST(CommandLineTest, TheFirstArgumentThatIsNoFlagIsTheFileToOpen)
{
    struct Case {
        std::vector<const char*> argv;
        int command;
        const char* file;
        BOOL splash;
    };
    // A leading slash does not make an argument a flag, and a space inside one does not split it.
    // In the last case "-nologo" turns the splash off, "x.tif" is taken and "y.tif" is ignored.
    const std::vector<Case> cases = {
        {{"kavel"}, CCommandLineInfo::FileNew, "", TRUE},
        {{"kavel", "/archive/a b.jpg"}, CCommandLineInfo::FileOpen, "/archive/a b.jpg", TRUE},
        {{"kavel", "-nologo", "x.tif", "y.tif"}, CCommandLineInfo::FileOpen, "x.tif", FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("Kavel");
        app.SetCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bShowSplash, c.splash);
    }
}

} // namespace

namespace {

TEST(MessageBoxTest, BoxesCarryTheApplicationsNameAsCaption)
{
    TestDriver driver;
    CWinApp app("Kavel");
    // Registered first because AfxMessageBox blocks. The command is posted, not sent, so the box
    // receives it from its own message loop.
    driver.display().answerModal(0, "Kavel", [](HWND box) { ::PostMessageA(box, WM_COMMAND, IDNO, 0); });
    EXPECT_EQ(AfxMessageBox("Save the changes?", MB_YESNO), IDNO);
    ASSERT_EQ(driver.display().modalLog().size(), 1u);
    EXPECT_EQ(driver.display().modalLog()[0].caption, "Kavel");
}

// A window's box is owned by the window (disabled while the box runs) and captioned with the
// application's name unless the caller gives one; an exception reports its own message, else
// the string it is given, else a general text.
TEST(MessageBoxTest, WindowsAndExceptionsShowTheirBoxes)
{
    TestDriver driver;
    CWinApp app("Kavel");
    CWnd window;
    ASSERT_TRUE(window.CreateEx(
        0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // Gives string 4001 a text for the exception case that passes this id; the scripts are cleared
    // at the end so that other tests do not see it.
    ASSERT_TRUE(platform::user::addResourceScript("strings\n  4001 \"The picture is missing.\"\nend\n"));

    struct Case {
        const char* name;
        std::function<int()> show;
        const char* caption;
        const char* text;
        int answer;
    };
    // CInvalidArgException brings its own text, whereas CUserException has none and so shows the
    // two fallbacks. The answer is both the command posted to the box and the result expected from
    // the call.
    const Case cases[] = {
        {"window, own caption", [&] { return window.MessageBox("Delete it?", "Records", MB_YESNO); },
            "Records", "Delete it?", IDNO},
        {"window, app caption", [&] { return window.MessageBox("Done."); }, "Kavel", "Done.", IDOK},
        {"exception with a message",
            [] {
                CInvalidArgException e;
                return e.ReportError(MB_OKCANCEL);
            },
            "Kavel", "Encountered an improper argument.", IDCANCEL},
        {"exception without one, string id",
            [] {
                CUserException e;
                return e.ReportError(MB_OK, 4001);
            },
            "Kavel", "The picture is missing.", IDOK},
        {"exception without one, no id",
            [] {
                CUserException e;
                return e.ReportError();
            },
            "Kavel", "No error message is available.", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, so that the single entry checked below belongs to this box.
        platform::controls::clearMessageBoxLog();
        bool ownerDisabled = false;
        driver.display().answerModal(0, c.caption, [&](HWND box) {
            ownerDisabled = !::IsWindowEnabled(window.m_hWnd) || ::GetWindow(box, GW_OWNER) != window.m_hWnd;
            ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
        });
        EXPECT_EQ(c.show(), c.answer);
        const auto& log = platform::controls::messageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].caption, c.caption);
        EXPECT_EQ(log[0].text, c.text);
        EXPECT_EQ(log[0].answer, c.answer);
        if (std::string_view(c.name).starts_with("window")) {
            EXPECT_TRUE(ownerDisabled);
        }
    }
    window.DestroyWindow();
    platform::user::clearResourceScripts();
}

} // namespace
