/*
 * Runs the open and save dialogs with scripted input and checks the names, callbacks and paths
 * they give back. The fixture creates a small folder tree and an owner window, and a handler
 * registered before DoModal types names and presses the buttons. NotingFileDialog records what its
 * virtuals are told while the dialog is running. Two further tests need no window: they look at
 * the OPENFILENAME structure directly, one by supplying a finished name buffer and the other by
 * reading the converted filter.
 */
#include "platform/afx/FileDialog.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// A dialog that notes what its virtuals heard and what it could ask at those moments.
class NotingFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;

    int initDone = 0;
    int nameChanges = 0;
    std::vector<std::string> folders;
    int refusals = 0; // names to refuse before one is accepted

protected:
    // Sets a label while the dialog starts up; the test reads it back from the window to see that
    // the call took effect.
    void OnInitDone() override
    {
        ++initDone;
        SetControlText(stc3, "Folder:");
    }
    // Asks for the folder from inside the callback, which shows that the query already gives the
    // new folder at that moment.
    void OnFolderChange() override { folders.emplace_back(GetFolderPath().GetString()); }
    void OnFileNameChange() override { ++nameChanges; }
    // A nonzero answer refuses the name. With refusals at 1 the first call returns TRUE and leaves
    // 0, and a further call would accept and leave -1.
    BOOL OnFileNameOK() override { return refusals-- > 0; }
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "Scans/1902");
        testsupport::writeText(dir / "Scans/1902/farm.jpg", "scan");
        testsupport::writeText(dir / "Scans/top.jpg", "scan");
        testsupport::writeText(dir / "Scans/mill.tif", "scan");
        // Made canonical because the temporary folder may be reached through a symbolic link, and
        // the paths are compared as text.
        scans = std::filesystem::canonical(dir / "Scans").string();
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, "Records", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    }
    void TearDown() override { owner.DestroyWindow(); }

    // Types a name into the dialog's name box and presses OK.
    static void enter(HWND dialog, const char* name)
    {
        ::SetDlgItemTextA(dialog, edt1, name);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    }

    TestDriver driver;
    CWinApp app{"Kavel"};
    testsupport::TempDir dir;
    std::string scans;
    CWnd owner;
};

TEST_F(FileDialogTest, ChoosingAFileTellsTheVirtualsAndGivesItsNames)
{
    NotingFileDialog dialog(TRUE, "jpg", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        "Pictures|*.jpg;*.tif|All files|*.*||", &owner);
    // The structure holds a bare pointer, so the string must outlive the dialog; scans belongs to
    // the fixture and does.
    dialog.m_ofn.lpstrInitialDir = scans.c_str();
    std::string label;
    bool ownerEnabled = true;
    HWND attached = nullptr;
    driver.display().answerModal(0, "Open", [&](HWND window) {
        char text[64] = {};
        ::GetDlgItemTextA(window, stc3, text, sizeof text);
        label = text;
        ownerEnabled = ::IsWindowEnabled(owner.m_hWnd);
        // Read while the dialog is running, since the handle is gone from the object once DoModal
        // returns.
        attached = dialog.GetSafeHwnd();
        enter(window, "1902"); // a folder's name opens the folder
        enter(window, "farm.jpg");
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(dialog.GetPathName(), CString((scans + "/1902/farm.jpg").c_str()));
    EXPECT_EQ(dialog.GetFileName(), CString("farm.jpg"));
    EXPECT_EQ(dialog.GetFileExt(), CString("jpg"));
    EXPECT_EQ(dialog.GetFileTitle(), CString("farm"));
    EXPECT_EQ(dialog.initDone, 1);
    EXPECT_GE(dialog.nameChanges, 1);
    // The starting folder is reported as well as the one opened by name, which gives two entries.
    EXPECT_EQ(dialog.folders, (std::vector<std::string>{scans, scans + "/1902"}));
    EXPECT_EQ(label, "Folder:");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_NE(attached, nullptr) << "the object is tied to the running dialog";
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "and untied after";
    EXPECT_EQ(CWnd::FromHandlePermanent(attached), nullptr);
}

TEST_F(FileDialogTest, ARefusedNameKeepsTheDialogOpenAndCancelAnswersCancel)
{
    NotingFileDialog dialog(FALSE, nullptr, "draft.jpg", OFN_HIDEREADONLY, nullptr, &owner);
    dialog.m_ofn.lpstrInitialDir = scans.c_str();
    dialog.refusals = 1;
    bool openAfterRefusal = false;
    driver.display().answerModal(0, "Save As", [&](HWND window) {
        enter(window, "new.jpg");
        openAfterRefusal = ::IsWindowVisible(window);
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterRefusal);
    // Zero shows that the name was checked exactly once: Cancel did not ask again, or the count
    // would be -1.
    EXPECT_EQ(dialog.refusals, 0);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
}

TEST_F(FileDialogTest, SeveralChosenNamesAreWalkedAsFullPaths)
{
    CFileDialog dialog(
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, nullptr, &owner);
    dialog.m_ofn.lpstrInitialDir = scans.c_str();
    // Several names are typed in quotes with a space between them, so a name may itself contain
    // spaces.
    driver.display().answerModal(0, "Open", [&](HWND window) { enter(window, "\"top.jpg\" \"mill.tif\""); });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> paths;
    // The limit of ten makes a walk that never reaches null fail the comparison and not hang the
    // test.
    for (POSITION position = dialog.GetStartPosition(); position && paths.size() < 10;)
        paths.emplace_back(dialog.GetNextPathName(position).GetString());
    EXPECT_EQ(paths, (std::vector<std::string>{scans + "/top.jpg", scans + "/mill.tif"}));
    EXPECT_EQ(dialog.GetPathName(), CString((scans + "/top.jpg").c_str()));
}

// The names a dialog answered, read from the buffer as the layer fills it.
TEST(FileDialogNames, OneOrSeveralNamesAreWalkedAsFullPaths)
{
    struct Case {
        const char* name;
        DWORD flags;
        std::string buffer;
        std::vector<std::string> paths;
        std::string pathName;
    };
    using namespace std::string_literals;
    // A single choice is stored as one full path. Several are stored as the folder, then the bare
    // names, with an empty string at the end. The folder and a name are joined with a slash,
    // except that the root "/" already ends in one and gives "/a.jpg". The s suffix keeps the
    // zeros inside the literals, where a plain literal would be cut at the first.
    const Case cases[] = {
        {"one name", 0, "/scans/top.jpg\0\0"s, {"/scans/top.jpg"}, "/scans/top.jpg"},
        {"one name, several allowed", OFN_ALLOWMULTISELECT, "/scans/top.jpg\0\0"s, {"/scans/top.jpg"},
            "/scans/top.jpg"},
        {"several", OFN_ALLOWMULTISELECT, "/scans\0a.jpg\0b b.jpg\0c.tif\0\0"s,
            {"/scans/a.jpg", "/scans/b b.jpg", "/scans/c.tif"}, "/scans/a.jpg"},
        {"several in the root", OFN_ALLOWMULTISELECT, "/\0a.jpg\0b.jpg\0\0"s, {"/a.jpg", "/b.jpg"}, "/a.jpg"},
        {"none", OFN_ALLOWMULTISELECT, "\0\0"s, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileDialog dialog(TRUE, nullptr, nullptr, c.flags);
        // The structure needs writable memory, so the text is copied. Two more zeros make sure
        // that the list is terminated in each case.
        std::vector<char> buffer(c.buffer.begin(), c.buffer.end());
        buffer.resize(buffer.size() + 2, '\0');
        dialog.m_ofn.lpstrFile = buffer.data();
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        std::vector<std::string> paths;
        for (POSITION position = dialog.GetStartPosition(); position && paths.size() < 10;)
            paths.emplace_back(dialog.GetNextPathName(position).GetString());
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(std::string(dialog.GetPathName().GetString()), c.pathName);
    }
}

TEST(FileDialogNames, TheFilterIsHandedOnZeroSeparated)
{
    CFileDialog dialog(TRUE, "jpg", nullptr, 0, "Pictures|*.jpg|All|*.*||");
    // The length is given because the text contains zeros: 9 for "Pictures" with its zero, 6 for
    // "*.jpg", 4 for "All", 4 for "*.*" and 1 for the closing zero make 24.
    const std::string expected("Pictures\0*.jpg\0All\0*.*\0\0", 24);
    ASSERT_NE(dialog.m_ofn.lpstrFilter, nullptr);
    EXPECT_EQ(std::string(dialog.m_ofn.lpstrFilter, expected.size()), expected);
    EXPECT_STREQ(dialog.m_ofn.lpstrDefExt, "jpg");
    EXPECT_TRUE(dialog.m_ofn.Flags & OFN_EXPLORER);
    // Without a filter the pointer stays null and does not refer to an empty list.
    EXPECT_EQ(CFileDialog(TRUE).m_ofn.lpstrFilter, nullptr);
}

} // namespace
