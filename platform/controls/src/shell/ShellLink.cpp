// The shell link object: IPersistFile::Load reads a .lnk file (never writing it) and
// IShellLinkA answers what it holds. Nothing is resolved or searched for.

#include "ShellLink.h"

#include "platform/ShellLinkFile.h"
#include "platform/codepage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// Link files are a few hundred bytes; anything far larger is not one, and is not read whole.
constexpr std::streamsize kLargestLink = 1 << 20;

// Cuts text that does not fit to size - 1 bytes and ends it with a zero: "report" in a buffer of 4
// becomes "rep", still with S_OK. S_FALSE means the text is empty, and the buffer then holds just
// the zero.
HRESULT copyOut(const std::string& text, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return E_INVALIDARG;
    // The check above keeps size - 1 at zero or more; a negative number would turn into a huge
    // size_t here and let the copy run past the buffer.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return text.empty() ? S_FALSE : S_OK;
}

// Both separators count: "C:\a\b.txt" gives "b.txt". A path without one comes back whole, and one
// ending in a separator gives an empty name.
std::string nameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Both interfaces share the one reference count; COM objects own themselves, so the last
// Release deletes the object.
class ShellLink final : public IShellLinkA, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // With two interface bases there are two IUnknown parts. Answering IID_IUnknown through
        // IShellLinkA each time keeps the pointer the same, which COM callers compare to tell
        // objects apart.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IShellLinkA))
            *object = static_cast<IShellLinkA*>(this);
        else if (IsEqualGUID(iid, IID_IPersistFile))
            *object = static_cast<IPersistFile*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // Kept in a local because the object may be gone by the return; m_references must not be
        // read after the delete.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IPersistFile
    HRESULT GetClassID(GUID* classId) override
    {
        if (!classId)
            return E_POINTER;
        *classId = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(LPCOLESTR fileName, DWORD) override
    {
        if (!fileName)
            return E_POINTER;
        const auto path = Utf16ToUtf8(std::u16string_view(fileName), true);
        if (!path)
            return E_INVALIDARG;
        std::ifstream in(*path, std::ios::binary);
        if (!in)
            return STG_E_FILENOTFOUND;
        std::vector<uint8_t> bytes(static_cast<size_t>(kLargestLink));
        in.read(reinterpret_cast<char*>(bytes.data()), kLargestLink);
        bytes.resize(static_cast<size_t>(in.gcount()));
        // A full buffer means the file has 1,048,576 bytes or more, so 1,048,575 is the largest
        // size that gets parsed. The returns up to here leave an earlier loaded link in place.
        if (in.gcount() == kLargestLink)
            return STG_E_INVALIDHEADER;
        ShellLinkResult result = ReadShellLink(bytes);
        // Replaces the earlier link even when parsing failed; the getters then answer empty texts
        // and Resolve fails.
        m_link = std::move(result.link);
        if (!m_link)
            return result.error == LinkError::NotALink ? STG_E_INVALIDHEADER : E_FAIL;
        return S_OK;
    }
    HRESULT Save(LPCOLESTR, BOOL) override { return E_FAIL; }
    HRESULT SaveCompleted(LPCOLESTR) override { return E_FAIL; }
    HRESULT GetCurFile(LPOLESTR* fileName) override
    {
        if (fileName)
            *fileName = nullptr;
        return E_FAIL;
    }

    // IShellLinkA
    HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD) override
    {
        const std::string path = m_link ? m_link->localPath : std::string();
        // The find data is filled before the path is copied, so it is set even when a null file
        // buffer makes the call return E_INVALIDARG.
        if (data) {
            *data = WIN32_FIND_DATAA{};
            if (m_link && !path.empty()) {
                data->dwFileAttributes = m_link->fileAttributes;
                copyOut(nameOf(path), data->cFileName, sizeof data->cFileName);
            }
        }
        return copyOut(path, file, size);
    }
    HRESULT GetDescription(LPSTR text, int size) override
    {
        return copyOut(field(&ShellLinkFile::description), text, size);
    }
    HRESULT GetWorkingDirectory(LPSTR folder, int size) override
    {
        return copyOut(field(&ShellLinkFile::workingDirectory), folder, size);
    }
    HRESULT GetArguments(LPSTR text, int size) override
    {
        return copyOut(field(&ShellLinkFile::arguments), text, size);
    }
    HRESULT SetPath(LPCSTR) override { return E_FAIL; } // links are only read
    HRESULT Resolve(HWND, DWORD) override { return m_link ? S_OK : E_FAIL; }

private:
    // Private, so that the object cannot live on the stack or be deleted from outside; Release is
    // the way to end it.
    ~ShellLink() = default;
    // Without a loaded link this gives an empty string, which copyOut reports as S_FALSE rather
    // than as an error.
    std::string field(std::string ShellLinkFile::*member) const
    {
        return m_link ? (*m_link).*member : std::string();
    }

    // Starts at one for the caller of newShellLink, who therefore releases it without an AddRef
    // first.
    std::atomic<ULONG> m_references = 1;
    std::optional<ShellLinkFile> m_link;
};

} // namespace

IUnknown* newShellLink()
{
    return static_cast<IShellLinkA*>(new ShellLink);
}

} // namespace platform::controls
