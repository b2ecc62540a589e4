#pragma once

// The about box of the Help menu and the line it shows: the product name, the file version
// from the program's own version block, and the moment the program was built.

#include "platform/afx.h"
#include "platform/wintypes.h"

#include <array>
#include <string>
#include <string_view>

// The version block of one program file, read once and asked for its texts.
class VersionInfo {
public:
    // A block this large or larger is not read; its texts are then all empty.
    static constexpr DWORD kBlockSize = 4096;

    // False, and every text empty, when the file has no readable version block.
    bool Load(const std::string& path);
    // The text of a string entry in the block's first translation; "" when there is none.
    std::string QueryString(const char* name) const;

    std::array<char, kBlockSize> block{};
    bool loaded = false;
    WORD language = 0;
    WORD codePage = 0;
    std::string modulePath;
};

// Where VersionInfo reads version blocks; tests put their own functions here.
struct VersionReader {
    DWORD (*size)(LPCSTR path, LPDWORD handle);
    BOOL (*read)(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
    BOOL (*query)(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
};
VersionReader& GetVersionReader();

// "1, 0, 0, 10" as "1.0.0.10": without blanks, every comma a dot.
std::string NormaliseVersion(std::string_view text);
// "<product> <version> (Built on <date>, <time>)", at most 254 characters.
std::string GetVersionString(const VersionInfo& info, const char* product);
// The program's build stamp, as the compiler wrote it ("Jan 10 2006", "00:00:00").
const char* BuildDate();
const char* BuildTime();

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override = default;

    BOOL OnInitDialog() override;

    CString m_strVersion;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
