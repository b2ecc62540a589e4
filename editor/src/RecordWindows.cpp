#include "editor/RecordWindows.h"

#include "editor/ImageProperty.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"

#include <algorithm>
#include <filesystem>

namespace {

std::vector<HWND>& openWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

// The record windows that still exist, in the order they opened.
std::vector<CImageProperty*> liveWindows()
{
    std::vector<CImageProperty*> live;
    for (HWND window : openWindows())
        if (::IsWindow(window))
            if (auto* property = dynamic_cast<CImageProperty*>(CWnd::FromHandlePermanent(window)))
                live.push_back(property);
    return live;
}

// Two spellings of one path (a link's "..", a symbolic link) name one file, and one record.
bool sameFile(const std::string& shown, const std::string& path)
{
    if (shown == path)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(shown, path, error) && !error;
}

} // namespace

void TrackRecordWindow(HWND window)
{
    if (window)
        openWindows().push_back(window);
}

void UntrackRecordWindow(HWND window)
{
    auto& windows = openWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

CImageProperty* FindRecordWindow(const std::string& path)
{
    for (CImageProperty* window : liveWindows())
        if (const CImageData* shown = window->GetImageData(); shown && shown->m_path == path)
            return window;
    for (CImageProperty* window : liveWindows())
        if (const CImageData* shown = window->GetImageData(); shown && sameFile(shown->m_path, path))
            return window;
    return nullptr;
}

bool ActivateRecordWindow(const std::string& path, const CImageProperty* except)
{
    CImageProperty* open = FindRecordWindow(path);
    if (!open || open == except)
        return false;
    open->ShowWindow(SW_SHOW);
    open->SetForegroundWindow();
    return true;
}

std::vector<CImageProperty*> RecordWindowsOf(HWND frame)
{
    std::vector<CImageProperty*> windows;
    // A window whose main window has gone counts as anybody's: its records go too.
    for (CImageProperty* window : liveWindows())
        if (window->GetMainFrame() == frame || !::IsWindow(window->GetMainFrame()))
            windows.push_back(window);
    return windows;
}

void OpenRecordWindow(CMainFrame& frame, CImageData& record)
{
    if (ActivateRecordWindow(record.m_path))
        return;
    // The window starts from the file: an unread record, or one whose file another window
    // saved since, shows what the file holds. A file gone since the listing is said to be so,
    // and its record shows what it held; while that is said another window may go to it.
    if (!ReloadRecord(record, &frame)) {
        ShowFileMissing(frame, record);
        if (ActivateRecordWindow(record.m_path))
            return;
    }
    auto* window = new CImageProperty(nullptr);
    window->SetImageData(&record);
    window->SetBrowserList(frame.m_wndList.GetSafeHwnd());
    window->SetMainFrame(frame.GetSafeHwnd());
    if (!window->Create(IDD_RECORD_WINDOW, CWnd::GetDesktopWindow())) {
        delete window;
        return;
    }
    window->ShowWindow(SW_SHOW);
    window->m_bAutoDelete = TRUE;
}

bool CloseRecordWindows(HWND frame, bool mayRefuse)
{
    bool allClosed = true;
    for (CImageProperty* window : RecordWindowsOf(frame)) {
        if (window->AskSave() == CImageProperty::Leave::Stay && mayRefuse) {
            allClosed = false;
            continue;
        }
        const bool autoDelete = window->m_bAutoDelete;
        window->DestroyWindow();
        if (!autoDelete)
            window->SetImageData(nullptr); // its records are about to go
    }
    return allClosed;
}

void RegisterRecordEditor()
{
    ShellHooks& hooks = GetShellHooks();
    hooks.openImageProperty = [](CMainFrame& frame, CImageData& record) { OpenRecordWindow(frame, record); };
    hooks.releaseRecords = [](CMainFrame& frame, bool mayRefuse) {
        return CloseRecordWindows(frame.GetSafeHwnd(), mayRefuse);
    };
}
