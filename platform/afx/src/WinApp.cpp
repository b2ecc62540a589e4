/*
 * Holds the application object: its names, its settings in the registry, its command line and its
 * list of recent files. The constructor registers the object both as the application and as the
 * current thread's object, which is how AfxGetApp and AfxGetThread find it, and the destructor
 * withdraws it. The profile readers and writers share sectionKey, which builds the path from the
 * names and leaves closing the key to them. The recent file list exists once
 * LoadStdProfileSettings has run with a count above zero, and ExitInstance saves it.
 */
#include "platform/afx/WinApp.h"

#include "platform/afx/Wnd.h"
#include "platform/userresources.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

CWinApp* theApp = nullptr;

} // namespace

namespace platform::afx {
// Returns a reference so that the constructor and destructor can set the pointer. It is separate
// for each thread and null where no thread object has been registered.
CWinThread*& currentThreadObject()
{
    thread_local CWinThread* thread = nullptr;
    return thread;
}
} // namespace platform::afx

CWinApp* AfxGetApp()
{
    return theApp;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName)
{
    // Without a name the title string resource is used, and a fixed word if that cannot be loaded.
    if (appName) {
        m_appName = appName;
    } else {
        CString title;
        m_appName = title.LoadString(AFX_IDS_APP_TITLE) ? title.str() : std::string("Application");
    }
    // The public pointers look into the string members, so they must be set again whenever those
    // strings change, as SetRegistryKey does.
    m_pszAppName = m_appName.c_str();
    m_profileName = m_appName;
    m_pszProfileName = m_profileName.c_str();
    theApp = this;
    platform::afx::currentThreadObject() = this;
}

CWinApp::~CWinApp()
{
    // A later application object may have taken the place; then its registration is left alone.
    if (theApp == this)
        theApp = nullptr;
    if (platform::afx::currentThreadObject() == this)
        platform::afx::currentThreadObject() = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::AddToRecentFileList(LPCSTR path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.c_str();
}

void CWinApp::SetRegistryKey(UINT stringId)
{
    CString key;
    key.LoadString(stringId);
    SetRegistryKey(key);
}

// Opens the key of a section under HKEY_CURRENT_USER; the caller closes it. With registry key
// "Key", profile "App" and section "View" the path is Software\Key\App\View; without a registry
// key it is Software\App\View. A null or empty section gives the application's own key. Reading
// does not create missing keys.
HKEY CWinApp::sectionKey(LPCSTR section, bool create)
{
    std::string path = "Software\\" + (m_registryKey.empty() ? m_appName : m_registryKey);
    if (!m_registryKey.empty())
        path += "\\" + m_profileName;
    if (section && *section)
        path += std::string("\\") + section;
    HKEY key = nullptr;
    const LONG status = create ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr)
                               : ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// Falls back to the default if the key or entry is missing or is not a string.
CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    HKEY key = sectionKey(section, false);
    DWORD type = 0, size = 0;
    CString value(defaultValue);
    // The first query asks for the type and length alone, so that the buffer can be sized for the
    // second.
    if (key && ::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::string bytes(size, '\0');
        if (::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(bytes.data()), &size)
            == ERROR_SUCCESS) {
            bytes.resize(size);
            // Stored strings usually count their terminator: "abc" comes back as 4 bytes and is
            // cut to 3.
            while (!bytes.empty() && bytes.back() == '\0')
                bytes.pop_back();
            value = bytes;
        }
    }
    if (key)
        ::RegCloseKey(key);
    return value;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    HKEY key = sectionKey(section, false);
    DWORD type = 0, value = 0, size = sizeof value;
    UINT result = static_cast<UINT>(defaultValue);
    // An entry of another type or size is ignored in favour of the default.
    if (key
        && ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size)
            == ERROR_SUCCESS
        && type == REG_DWORD && size == sizeof value)
        result = value;
    if (key)
        ::RegCloseKey(key);
    return result;
}

BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* size)
{
    *data = nullptr;
    *size = 0;
    HKEY key = sectionKey(section, false);
    DWORD type = 0, length = 0;
    BOOL found = FALSE;
    if (key && ::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &length) == ERROR_SUCCESS
        && type == REG_BINARY) {
        // Allocated as an array, so the caller must free it with delete[]. Until the read succeeds
        // the unique_ptr owns it and the outputs stay null and 0.
        auto bytes = std::make_unique<BYTE[]>(length);
        if (::RegQueryValueExA(key, entry, nullptr, &type, bytes.get(), &length) == ERROR_SUCCESS) {
            *data = bytes.release(); // the caller frees it, as the library's contract has it
            *size = length;
            found = TRUE;
        }
    }
    if (key)
        ::RegCloseKey(key);
    return found;
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    // A null entry removes the whole section, which is deleted by name through its parent key.
    // RegDeleteKeyA refuses a key that still has subkeys.
    if (!entry) {
        HKEY parent = sectionKey(nullptr, false);
        const BOOL deleted = parent && ::RegDeleteKeyA(parent, section) == ERROR_SUCCESS;
        if (parent)
            ::RegCloseKey(parent);
        return deleted;
    }
    HKEY key = sectionKey(section, value != nullptr);
    if (!key)
        return FALSE;
    LONG status = ERROR_SUCCESS;
    // The length includes the terminating zero, so "abc" is stored as 4 bytes.
    if (value)
        status = ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
            static_cast<DWORD>(std::strlen(value) + 1));
    else
        status = ::RegDeleteValueA(key, entry);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    HKEY key = sectionKey(section, true);
    if (!key)
        return FALSE;
    // A negative value keeps its bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns that
    // as a UINT.
    const auto data = static_cast<DWORD>(value);
    const LONG status
        = ::RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT size)
{
    HKEY key = sectionKey(section, true);
    if (!key)
        return FALSE;
    const LONG status = ::RegSetValueExA(key, entry, 0, REG_BINARY, data, size);
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    if (maxRecentFiles == 0)
        return;
    // Capped at 16 because the message map has command IDs for 16 entries.
    m_pRecentFileList = std::make_unique<CRecentFileList>(
        0, "Recent File List", "File%d", static_cast<int>(std::min<UINT>(maxRecentFiles, 16)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

// Keeps the arguments apart for ParseCommandLine and also joins them, without the program name,
// for m_lpCmdLine. The joined text has no quotes, so an argument containing a space cannot be told
// from two.
void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    m_arguments.assign(argv, argv + argc);
    m_commandLine.clear();
    for (int i = 1; i < argc; ++i)
        m_commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    m_lpCmdLine = m_commandLine.c_str();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 1; i < m_arguments.size(); ++i) {
        const std::string& argument = m_arguments[i];
        // "-x" is passed on as the flag "x"; a lone "-" counts as an ordinary parameter.
        const bool flag = argument.size() > 1 && argument[0] == '-';
        info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, i + 1 == m_arguments.size());
    }
}

HCURSOR CWinApp::LoadCursor(UINT id) const
{
    return ::LoadCursorA(m_hInstance, MAKEINTRESOURCEA(id));
}

HICON CWinApp::LoadIcon(UINT) const
{
    return nullptr; // the window system loads no icon resources yet
}

void CWinApp::OnAppExit()
{
    // Closing the main window lets its own WM_CLOSE handling decide whether to exit; without one
    // the message loop is ended directly.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->SendMessage(WM_CLOSE);
    else
        ::PostQuitMessage(0);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_pRecentFileList)
        return FALSE;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // FALSE leaves the command unhandled, so that routing can go on.
    if (index < 0 || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // A copy, since opening the document can change the list while the path is in use.
    const CString path = (*m_pRecentFileList)[index];
    // An entry stays unless opening it fails.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    return TRUE;
}
