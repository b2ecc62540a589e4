#pragma once

// The application object: one per program. It names the program, keeps its profile (settings
// in the registry store under HKEY_CURRENT_USER\Software\<registry key>\<profile name>), its
// recent-file list and the command line, and handles the commands every program has (exit,
// the recent files).

#include "platform/afx/AfxIds.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/afx/Document.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/WinThread.h"
#include "platform/registry.h"

#include <memory>
#include <string>
#include <vector>

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name comes from the argument, else from string AFX_IDS_APP_TITLE.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override { return TRUE; }
    // Saves the recent-file list.
    int ExitInstance() override;
    virtual CDocument* OpenDocumentFile(LPCSTR fileName) { return nullptr; }
    virtual void AddToRecentFileList(LPCSTR path);

    // Profile: "Software\<key>\<profile name>" of the current user.
    void SetRegistryKey(LPCSTR key);
    void SetRegistryKey(UINT stringId);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    // The bytes are the caller's, to free with delete[].
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* size);
    // A null entry deletes the section; a null value deletes the entry.
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT size);

    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void SaveStdProfileSettings();

    // The program's arguments, as main got them.
    void SetCommandLine(int argc, const char* const* argv);
    void ParseCommandLine(CCommandLineInfo& info);

    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(nullptr, name); }
    HICON LoadIcon(UINT id) const;

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_lpCmdLine = "";
    HINSTANCE m_hInstance = nullptr;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

protected:
    afx_msg void OnAppExit();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* cmdUI);
    afx_msg BOOL OnOpenRecentFile(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // The key of the profile section (created when `create`), or null.
    HKEY sectionKey(LPCSTR section, bool create);

    std::string m_appName;
    std::string m_registryKey;
    std::string m_profileName;
    std::string m_commandLine;
    std::vector<std::string> m_arguments;
};

// Shows a message box over the active window with the application's name as its caption.
int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = 0, UINT helpId = -1);

namespace platform::afx {
// Message boxes of the class library go through this function, the controls layer's message
// box unless a test puts a recorder in its place; null restores the message box.
using MessageBoxFunction = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void setMessageBoxFunction(MessageBoxFunction function);
} // namespace platform::afx
