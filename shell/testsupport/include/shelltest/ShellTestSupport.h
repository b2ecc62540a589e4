#pragma once

// What the tests of the shell and of the record editor share: a fresh window system with its
// own registry file, the program's strings, watchers on the shell's hooks, and the application
// started as the program starts it.

#include "platform/TestDriver.h"
#include "platform/userresources.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// Points the registry at a file of its own for one test.
class RegistryFile {
public:
    RegistryFile() { setenv("KAVEL_REGISTRY_FILE", (m_dir / "registry").c_str(), 1); }
    ~RegistryFile() { unsetenv("KAVEL_REGISTRY_FILE"); }
    std::filesystem::path path() const { return m_dir / "registry"; }

private:
    testsupport::TempDir m_dir;
};

// A record as a listing makes it, without a file behind it.
inline std::unique_ptr<CImageData> makeRecord(const std::string& name, int32_t type, uint64_t size = 0)
{
    auto record = std::make_unique<CImageData>("/archive/" + name, name, type, nullptr, nullptr);
    record->m_size = size;
    return record;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::user::setInterfaceLanguage(platform::user::Language::English);
        kavel::resources::registerProgramResources();
        GetShellHooks() = ShellHooks();
        // Thumbnails the lists keep go to a cache folder of the test's own.
        setenv("XDG_CACHE_HOME", cacheHome.path().c_str(), 1);
        GetShellHooks().terminateToolkit = [this] { ++toolkitTerminations; };
        GetShellHooks().openFolder
            = [this](CMainFrame& frame, const char* path) { openedFolders.emplace_back(&frame, path); };
        GetShellHooks().openImageProperty
            = [this](CMainFrame& frame, CImageData& record) { openedRecords.emplace_back(&frame, &record); };
    }

    void TearDown() override
    {
        stopApp();
        GetShellHooks() = ShellHooks();
        platform::user::setInterfaceLanguage(platform::user::Language::English);
    }

    // Starts the application as the program does, with these arguments after the program's name.
    CMainFrame& start(std::vector<std::string> arguments = {})
    {
        app = std::make_unique<CKavelApp>();
        std::vector<const char*> argv{"kavel"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_TRUE(app->InitInstance());
        driver.pump();
        return *app->m_pFirstFrame;
    }

    // A real click on a column's header.
    void clickHeader(CMainFrame& frame, int column)
    {
        HWND header = ::GetWindow(frame.m_wndList, GW_CHILD);
        RECT item{};
        ASSERT_TRUE(::SendMessageA(
            header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)));
        driver.click(header, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }

    // Closes what is still open and runs the application's exit step.
    void stopApp()
    {
        if (!app)
            return;
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        for (INT_PTR i = 0; i < app->m_frameWindows.GetSize(); ++i)
            if (::IsWindow(app->m_frameWindows[i]))
                ::DestroyWindow(app->m_frameWindows[i]);
        driver.pump();
        app->ExitInstance();
        app.reset();
    }

    RegistryFile registry;
    testsupport::TempDir cacheHome;
    platform::display::TestDriver driver;
    std::unique_ptr<CKavelApp> app;
    int toolkitTerminations = 0;
    std::vector<std::pair<CMainFrame*, std::string>> openedFolders;
    std::vector<std::pair<CMainFrame*, CImageData*>> openedRecords;
};

// Asks the list for one cell's text as the list view does, through its parent, with a buffer
// of `size` bytes; nothing when the list does not answer. Fails the test when the answer
// writes past the buffer.
inline std::optional<std::string> cellText(CMainFrame& frame, int row, int column, int size = 260)
{
    constexpr char kGuard = '#';
    std::vector<char> buffer(static_cast<size_t>(size) + 16, kGuard);
    NMLVDISPINFOA info;
    info.hdr.hwndFrom = frame.m_wndList.m_hWnd;
    info.hdr.idFrom = AFX_IDW_PANE_FIRST;
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = size;
    const LRESULT answered
        = frame.SendMessage(WM_NOTIFY, AFX_IDW_PANE_FIRST, reinterpret_cast<LPARAM>(&info));
    for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kGuard) << "written past the buffer at " << i;
    if (!answered)
        return std::nullopt;
    return std::string(buffer.data());
}

inline std::string windowText(HWND window)
{
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The names of the rows the list shows, in order.
inline std::vector<std::string> rowNames(CMainFrame& frame)
{
    std::vector<std::string> names;
    for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row)
        names.push_back(cellText(frame, row, 0).value_or("?"));
    return names;
}

// The header's sort marks, one letter a column: '^' up, 'v' down, '.' none.
inline std::string headerMarks(CMainFrame& frame)
{
    std::string shown;
    CHeaderCtrl* header = frame.m_wndList.GetHeaderCtrl();
    for (int column = 0; column < header->GetItemCount(); ++column) {
        HDITEMA item;
        item.mask = HDI_FORMAT;
        header->GetItem(column, &item);
        shown += (item.fmt & HDF_SORTUP) ? '^' : (item.fmt & HDF_SORTDOWN) ? 'v' : '.';
    }
    return shown;
}

// Selects a view as a person does, through the combo box's notification.
inline void chooseView(CMainFrame& frame, int index)
{
    frame.m_pViewCombo->SetCurSel(index);
    ::SendMessageA(::GetParent(*frame.m_pViewCombo), WM_COMMAND,
        MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(frame.m_pViewCombo->m_hWnd));
}

} // namespace shelltest
