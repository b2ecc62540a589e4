// The shell link object: CoCreateInstance(CLSID_ShellLink) gives one, IPersistFile::Load
// reads a .lnk file into it and IShellLinkA::GetPath answers the target as a native path.

#include "ShellLinkReader.h"
#include "platform/codepage.h"
#include "platform/shell.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

const GUID CLSID_ShellLink{0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IShellLinkA{0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IPersistFile{0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace platform::controls {

namespace {

// Comparing bytes is exact because a GUID's 16 bytes hold no padding.
bool same(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Links larger than this are not links.
constexpr std::streamsize kLargestLink = 1 << 20;

// The size includes the terminator: "abcdef" into 4 bytes gives "abc". S_FALSE reports that the
// text was empty, not that it was cut.
HRESULT copyOut(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return E_INVALIDARG;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return text.empty() ? S_FALSE : S_OK;
}

// Counted for each thread, so CoInitialize on one thread does not let another create objects.
thread_local int comInitialised = 0;

// Lives as long as its references: the last Release deletes it, as component objects do.
class ShellLinkObject final : public IShellLinkA, public IPersistFile {
public:
    // Both bases bring their own IUnknown, so the casts choose which one is handed out. IUnknown
    // is answered with the IShellLinkA pointer from either interface, which lets callers compare
    // identities. On success the caller owns one more reference.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (same(iid, IID_IUnknown) || same(iid, IID_IShellLinkA))
            *object = static_cast<IShellLinkA*>(this);
        else if (same(iid, IID_IPersistFile))
            *object = static_cast<IPersistFile*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is kept in a local because the members are gone after the delete.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetClassID(GUID* classId) override
    {
        if (!classId)
            return E_POINTER;
        *classId = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    // The link is parsed in full before any member changes, so a failed Load leaves the previously
    // loaded link in place.
    HRESULT Load(LPCOLESTR fileName, DWORD) override
    {
        if (!fileName)
            return E_INVALIDARG;
        auto path = Utf16ToUtf8(std::u16string_view(fileName), true);
        if (!path)
            return E_INVALIDARG;
        std::ifstream in(*path, std::ios::binary);
        if (!in)
            return STG_E_FILENOTFOUND;
        std::vector<uint8_t> bytes;
        char chunk[4096];
        // The last read usually falls short and fails the stream, yet its bytes count: a 5000-byte
        // file comes as 4096 and then 904. The size check inside the loop stops an oversized file
        // early.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
            if (static_cast<std::streamsize>(bytes.size()) > kLargestLink)
                return STG_E_INVALIDHEADER;
        }
        auto link = readShellLink(bytes);
        if (!link)
            return E_FAIL;
        m_link = std::move(*link);
        m_file = *path;
        return S_OK;
    }
    HRESULT Save(LPCOLESTR, BOOL) override { return E_FAIL; }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR* fileName) override
    {
        // The pointer is cleared so that a caller who frees it regardless does not free garbage.
        if (fileName)
            *fileName = nullptr;
        return E_FAIL;
    }

    HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD) override
    {
        // Of the find data only the attributes come from the link; the other fields are zero. They
        // are filled even if the path buffer is then refused.
        if (data) {
            *data = WIN32_FIND_DATAA{};
            data->dwFileAttributes = m_link.targetAttributes;
        }
        return copyOut(nativeFromDesktopPath(m_link.localPath), file, size);
    }
    HRESULT GetDescription(LPSTR text, int size) override { return copyOut(m_link.name, text, size); }
    HRESULT GetWorkingDirectory(LPSTR folder, int size) override
    {
        return copyOut(nativeFromDesktopPath(m_link.workingDirectory), folder, size);
    }
    HRESULT GetArguments(LPSTR text, int size) override { return copyOut(m_link.arguments, text, size); }
    HRESULT SetPath(LPCSTR) override { return E_FAIL; }
    // Reports whether a link file has been loaded; the target itself is not looked up.
    HRESULT Resolve(HWND, DWORD) override { return m_file.empty() ? E_FAIL : S_OK; }

private:
    // Being private, it keeps the object off the stack and leaves deletion to Release().
    ~ShellLinkObject() = default;
    std::atomic<ULONG> m_references{1};
    ShellLink m_link;
    std::string m_file;
};

} // namespace

} // namespace platform::controls

// S_FALSE is still a success: it tells a nested call from the first one on the thread, and each
// needs its own CoUninitialize.
HRESULT CoInitialize(LPVOID)
{
    return platform::controls::comInitialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Surplus calls are ignored, so the count cannot go negative and spoil a later CoInitialize.
    if (platform::controls::comInitialised > 0)
        --platform::controls::comInitialised;
}

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD, REFIID iid, void** object)
{
    using namespace platform::controls;
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (comInitialised == 0)
        return CO_E_NOTINITIALIZED;
    // Aggregation into an outer object is not supported, and the shell link is the one class
    // offered.
    if (outer || !same(classId, CLSID_ShellLink))
        return REGDB_E_CLASSNOTREG;
    auto* link = new ShellLinkObject(); // owned by its reference count from here
    const HRESULT result = static_cast<IShellLinkA*>(link)->QueryInterface(iid, object);
    // Drops the creator's reference. After a successful query the count goes from 2 to 1 and the
    // caller holds the object; after a failed one it goes from 1 to 0 and the object is deleted.
    static_cast<IShellLinkA*>(link)->Release();
    return result;
}
