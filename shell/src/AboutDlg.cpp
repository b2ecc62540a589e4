/*
 * Fills the About box with the program's icon and a line giving its version and build time. When
 * the dialog opens, it finds the running module's path, loads that file's version block into a
 * VersionInfo, and formats the text that data exchange then puts in the control. Load must succeed
 * before QueryString gives any text. Both reach the version functions through one shared,
 * replaceable table, so a replacement has to serve all three calls consistently.
 */
#include "shell/AboutDlg.h"

#include "resources/ResourceIds.h"

#include "platform/module.h"
#include "platform/userresources.h"

#include <cstdio>
#include <cstring>

namespace {

// The program's path is taken with at most this many characters, its version line too.
constexpr DWORD kPathLimit = 255;
constexpr size_t kLineLimit = 255;

// The template's icon control: it has no id of its own, so it is found by its kind.
HWND findIconControl(HWND dialog)
{
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if ((static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE)) & SS_TYPEMASK) == SS_ICON)
            return child;
    return nullptr;
}

} // namespace

VersionReader& GetVersionReader()
{
    static VersionReader reader{&GetFileVersionInfoSizeA, &GetFileVersionInfoA, &VerQueryValueA};
    return reader;
}

bool VersionInfo::Load(const std::string& path)
{
    // Cleared first, so a failed reload never leaves the previous file's strings readable.
    loaded = false;
    modulePath = path;
    const VersionReader& reader = GetVersionReader();
    // Starts nonzero so that a size function that never writes the handle counts as a failure.
    DWORD handle = 1;
    const DWORD size = reader.size(path.c_str(), &handle);
    if (handle != 0 || size == 0 || size >= kBlockSize)
        return false;
    block.fill(0);
    if (!reader.read(path.c_str(), handle, size, block.data()))
        return false;
    void* value = nullptr;
    UINT length = 0;
    if (!reader.query(block.data(), "\\VarFileInfo\\Translation", &value, &length) || !value || length < 4)
        return false;
    // Only the first language and code page pair is used; a file with several translations is read
    // in that one.
    WORD translation[2] = {};
    std::memcpy(translation, value, sizeof translation);
    language = translation[0];
    codePage = translation[1];
    loaded = true;
    return true;
}

std::string VersionInfo::QueryString(const char* name) const
{
    if (!loaded)
        return {};
    char subBlock[kPathLimit + 1] = {};
    // Language 0x0409 with code page 0x04b0 asks for \StringFileInfo\040904b0\FileVersion.
    std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    void* value = nullptr;
    UINT length = 0;
    if (!GetVersionReader().query(block.data(), subBlock, &value, &length) || !value)
        return {};
    // The length counts the ending zero; a text is never read past it.
    const auto* text = static_cast<const char*>(value);
    return std::string(text, ::strnlen(text, length)).substr(0, kLineLimit - 1);
}

std::string NormaliseVersion(std::string_view text)
{
    std::string version;
    for (char c : text) {
        if (c == ' ')
            continue;
        version.push_back(c == ',' ? '.' : c);
    }
    return version;
}

const char* BuildDate()
{
    // Fixed when this source file is compiled, so rebuilding other files alone leaves it
    // unchanged.
    return __DATE__;
}

const char* BuildTime()
{
    return __TIME__;
}

std::string GetVersionString(const VersionInfo& info, const char* product)
{
    const std::string version = NormaliseVersion(info.QueryString("FileVersion"));
    const std::string line
        = std::string(product) + " " + version + " (Built on " + BuildDate() + ", " + BuildTime() + ")";
    return line.substr(0, kLineLimit - 1);
}

CAboutDlg::CAboutDlg()
    : CDialog(IDD_ABOUTBOX)
{ }

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_ABOUT_VERSION, m_strVersion);
}

BOOL CAboutDlg::OnInitDialog()
{
    // The static control does not load the icon its template names, so it is given here.
    if (HWND icon = findIconControl(m_hWnd))
        if (HICON program = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
            ::SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(program), 0);
    char path[kPathLimit + 1] = {};
    ::GetModuleFileNameA(nullptr, path, kPathLimit + 1);
    VersionInfo info;
    // The result can be ignored: after a failure the version is empty and the line still shows the
    // product and build time.
    info.Load(path);
    m_strVersion = GetVersionString(info, "Kavel").c_str();
    // Copies m_strVersion to the control through DoDataExchange, so the text must be set before
    // this.
    UpdateData(FALSE);
    return TRUE;
}
