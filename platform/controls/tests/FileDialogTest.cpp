#include "ControlTestSupport.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<UINT>& hookLog()
{
    static std::vector<UINT> log;
    return log;
}

UINT_PTR recordingHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_NOTIFY)
        hookLog().push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    if (message == WM_INITDIALOG)
        hookLog().push_back(WM_INITDIALOG);
    (void)child;
    return 0;
}

class FileDialogs : public ControlTest {
protected:
    FileDialogs()
    {
        hookLog().clear();
        fs::create_directories(root / "Arkiv" / "Socken");
        std::ofstream(root / "Arkiv" / "Socken" / "a.jpg") << "x";
        std::ofstream(root / "b.jpg") << "x";
        std::ofstream(root / "c.txt") << "x";
        std::ofstream(root / ".hidden.jpg") << "x";
        request.hwndOwner = parent;
        request.lpstrFilter = "Pictures\0*.jpg;*.tif\0All files\0*.*\0";
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.lpstrInitialDir = initial.c_str();
        request.lpstrTitle = "Choose a picture";
        request.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        request.lpfnHook = recordingHook;
    }
    static void press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static std::string folderOf(HWND dialog)
    {
        char path[MAX_PATH] = {};
        SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
        return path;
    }

    testsupport::TempDir folder;
    fs::path root = folder.path();
    std::string initial = root.string();
    char file[MAX_PATH] = {};
    OPENFILENAMEA request;
};

TEST_F(FileDialogs, AScriptWalksIntoFoldersAndChoosesAFile)
{
    std::vector<std::string> folders;
    int listed = -1;
    driver.display().answerModal(0, "Choose a picture", [&](HWND dialog) {
        listed = static_cast<int>(SendDlgItemMessageA(dialog, lst1, LVM_GETITEMCOUNT, 0, 0));
        SetDlgItemTextA(dialog, edt1, "Arkiv");
        press(dialog, IDOK);
        folders.push_back(folderOf(dialog));
        SetDlgItemTextA(dialog, edt1, "Socken");
        press(dialog, IDOK);
        folders.push_back(folderOf(dialog));
        SetDlgItemTextA(dialog, edt1, "a.jpg");
        press(dialog, IDOK);
    });
    EXPECT_TRUE(GetOpenFileNameA(&request));
    EXPECT_EQ(listed, 3)
        << "the way up, the folder and the one picture; the text file and hidden names stay out";
    EXPECT_EQ(
        folders, (std::vector<std::string>{(root / "Arkiv").string(), (root / "Arkiv" / "Socken").string()}));
    EXPECT_EQ(std::string(file), (root / "Arkiv" / "Socken" / "a.jpg").string());
    EXPECT_EQ(std::string(file + request.nFileOffset), "a.jpg");
    EXPECT_EQ(std::string(file + request.nFileExtension), "jpg");
    EXPECT_EQ(hookLog(),
        (std::vector<UINT>{
            WM_INITDIALOG, CDN_INITDONE, CDN_FOLDERCHANGE, CDN_FOLDERCHANGE, CDN_FOLDERCHANGE, CDN_FILEOK}));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, ChoosingInTheListFillsTheNameAndTellsTheHook)
{
    driver.display().answerModal(0, "Choose a picture", [&](HWND dialog) {
        LVITEMA select;
        select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageA(dialog, lst1, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select)); // b.jpg
        char spec[MAX_PATH] = {};
        SendMessageA(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(spec));
        EXPECT_STREQ(spec, "b.jpg");
        SendMessageA(dialog, CDM_SETCONTROLTEXT, stc3, reinterpret_cast<LPARAM>("Picture:"));
        char label[32] = {};
        GetDlgItemTextA(dialog, stc3, label, sizeof label);
        EXPECT_STREQ(label, "Picture:");
        SendMessageA(dialog, CDM_HIDECONTROL, cmb1, 0);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, cmb1)));
        press(dialog, IDOK);
    });
    EXPECT_TRUE(GetOpenFileNameA(&request));
    EXPECT_EQ(std::string(file), (root / "b.jpg").string());
    EXPECT_NE(std::ranges::find(hookLog(), CDN_SELCHANGE), hookLog().end());
}

TEST_F(FileDialogs, ATooSmallBufferIsReportedWithTheSizeNeeded)
{
    char small[8] = {};
    request.lpstrFile = small;
    request.nMaxFile = sizeof small;
    driver.display().answerModal(0, "Choose a picture", [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "b.jpg");
        press(dialog, IDOK);
    });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof needed);
    EXPECT_EQ(needed, (root / "b.jpg").string().size() + 1);
}

TEST_F(FileDialogs, CancellingAndMissingFilesChooseNothing)
{
    driver.display().answerModal(0, "Choose a picture", [&](HWND dialog) {
        SetDlgItemTextA(dialog, edt1, "nothing.jpg");
        driver.display().answerModal(
            0, "Choose a picture", [](HWND box) { SendMessageA(box, WM_COMMAND, IDOK, 0); });
        press(dialog, IDOK); // refused with a message box: the file must exist
        EXPECT_TRUE(IsWindow(dialog));
        press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(GetOpenFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ASSERT_FALSE(platform::controls::messageBoxLog().empty());
    EXPECT_NE(platform::controls::messageBoxLog().back().text.find("nothing.jpg"), std::string::npos);
}

} // namespace
