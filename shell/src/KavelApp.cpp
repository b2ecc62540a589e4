#include "shell/KavelApp.h"

#include "controls/MenuLook.h"
#include "resources/ResourceIds.h"
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"

#include "platform/commoncontrols.h"
#include "platform/filefacts.h"

namespace {

// WS_OVERLAPPEDWINDOW with the title taken from the frame's resource.
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
constexpr UINT kRecentFileCount = 4;

// The big icon of every main window.
void setFrameIcon(CMainFrame& frame)
{
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_FRAME)))
        frame.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

} // namespace

ShellHooks& GetShellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

CKavelApp* GetKavelApp()
{
    return dynamic_cast<CKavelApp*>(AfxGetApp());
}

BEGIN_MESSAGE_MAP(CKavelApp, CWinApp)
ON_COMMAND(ID_FILE_NEW_FRAME, OnFileNew)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CKavelApp::CKavelApp() = default;

CKavelApp::~CKavelApp() = default;

BOOL CKavelApp::InitInstance()
{
    ::InitCommonControls();
    CMenuLook::InstallHook();
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_COMPONENTS_FAILED, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();
    SetRegistryKey("Kavel");
    LoadStdProfileSettings(kRecentFileCount);

    auto* frame = new CMainFrame;
    m_pFirstFrame = frame;
    // The main window before its window exists, so that the frame keeps its "Exit" entry.
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME, kFrameStyle)) {
        // A frame whose window was never made does not delete itself.
        if (!frame->m_hWnd)
            delete frame;
        m_pFirstFrame = nullptr;
        m_pMainWnd = nullptr;
        return FALSE;
    }
    setFrameIcon(*frame);

    // The main window is shown before a file named on the command line is opened, so that the
    // record window opened on it comes in front of it and has the keyboard.
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // A folder named on the command line is opened as a folder: opened as a single file it
        // would give an empty window.
        const DWORD attributes = ::GetFileAttributes(commandLine.m_strFileName);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            frame->OpenFolder(commandLine.m_strFileName);
        else if (attributes != INVALID_FILE_ATTRIBUTES)
            frame->OpenFile(commandLine.m_strFileName);
    }
    return TRUE;
}

int CKavelApp::ExitInstance()
{
    CMenuLook::UninstallHook();
    return CWinApp::ExitInstance();
}

CDocument* CKavelApp::OpenDocumentFile(LPCSTR path)
{
    CMainFrame* frame = m_pCurrentFrame ? m_pCurrentFrame : m_pFirstFrame;
    if (frame)
        frame->OpenFolder(path);
    return &m_openedFolder;
}

void CKavelApp::AddToRecentFileList(LPCSTR path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

BOOL CKavelApp::OnIdle(LONG count)
{
    const BOOL more = CWinApp::OnIdle(count);
    if (count > 0)
        return more;
    for (INT_PTR i = 0; i < m_frameWindows.GetSize(); ++i) {
        const HWND frame = m_frameWindows[i];
        auto* window = ::IsWindow(frame) && ::IsWindowVisible(frame)
            ? dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(frame))
            : nullptr;
        if (!window)
            continue;
        window->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        ::SendMessageA(frame, WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    return more;
}

CMainFrame* CKavelApp::CreateFurtherFrame()
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, kFrameStyle)) {
        if (!frame->m_hWnd)
            delete frame;
        return nullptr;
    }
    setFrameIcon(*frame);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->m_nFrameNumber = static_cast<int>(m_frameWindows.GetSize()) + 1;
    m_frameWindows.Add(frame->m_hWnd);
    return frame;
}

void CKavelApp::OnFileNew()
{
    CreateFurtherFrame();
}

void CKavelApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}
