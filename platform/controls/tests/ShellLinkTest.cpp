#include "platform/ShellLinkFile.h"
#include "platform/shell.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Little-endian bytes of a link file, written field by field in the published layout.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u16(uint32_t value)
    {
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    Bytes& text(const std::string& bytes, bool terminated = true)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        if (terminated)
            data.push_back(0);
        return *this;
    }
    Bytes& wide(const std::u16string& units)
    {
        for (char16_t unit : units)
            u16(unit);
        return u16(0);
    }
    Bytes& append(const Bytes& more)
    {
        data.insert(data.end(), more.data.begin(), more.data.end());
        return *this;
    }
    uint32_t size() const { return static_cast<uint32_t>(data.size()); }
};

constexpr uint32_t kHasIdList = 0x01, kHasLinkInfo = 0x02, kHasName = 0x04, kHasRelativePath = 0x08,
                   kHasWorkingDir = 0x10, kIsUnicode = 0x80;

Bytes header(uint32_t flags)
{
    Bytes b;
    b.u32(0x4C).u32(0x00021401).u16(0).u16(0);
    for (uint8_t byte : {0xC0, 0, 0, 0, 0, 0, 0, 0x46})
        b.data.push_back(byte);
    b.u32(flags).u32(0x20); // flags, file attributes (archive)
    for (int i = 0; i < 3; ++i)
        b.u32(0).u32(0); // creation, access and write times
    b.u32(1234).u32(0).u32(1).u16(0).u16(0).u32(0).u32(0); // size, icon, show, hot key, reserved
    return b;
}

Bytes idList()
{
    Bytes item;
    item.u16(6).u16(0x1F50).u16(0xABCD); // one opaque item of the shell's own
    Bytes list;
    list.u16(item.size() + 2).append(item).u16(0);
    return list;
}

// Link information with a volume, a local base path and a common suffix, optionally with the
// UTF-16 forms the longer header offers.
Bytes linkInfo(const std::string& base, const std::string& suffix, const std::u16string* wideBase = nullptr)
{
    const uint32_t headerSize = wideBase ? 0x24 : 0x1C;
    Bytes volume;
    volume.u32(0x11).u32(3).u32(0x12345678).u32(0x10).text("");
    const uint32_t volumeOffset = headerSize;
    const uint32_t baseOffset = volumeOffset + volume.size();
    const uint32_t suffixOffset = baseOffset + static_cast<uint32_t>(base.size()) + 1;
    const uint32_t wideBaseOffset = suffixOffset + static_cast<uint32_t>(suffix.size()) + 1;
    const uint32_t end = wideBaseOffset + (wideBase ? 2 * static_cast<uint32_t>(wideBase->size()) + 2 : 0);
    Bytes b;
    b.u32(end).u32(headerSize).u32(0x1).u32(volumeOffset).u32(baseOffset).u32(0).u32(suffixOffset);
    if (wideBase)
        b.u32(wideBaseOffset).u32(0);
    b.append(volume).text(base).text(suffix);
    if (wideBase)
        b.wide(*wideBase);
    return b;
}

Bytes counted(const std::u16string& units)
{
    Bytes b;
    b.u16(static_cast<uint32_t>(units.size()));
    for (char16_t unit : units)
        b.u16(unit);
    return b;
}

// A link such as the desktop writes to a scan: item list, link information and three
// strings in UTF-16, then the terminal extra-data block.
Bytes typicalLink()
{
    Bytes b = header(kHasIdList | kHasLinkInfo | kHasName | kHasRelativePath | kHasWorkingDir | kIsUnicode);
    b.append(idList()).append(linkInfo("C:\\Scans\\", "1902\\farm.jpg"));
    b.append(counted(u"The farm"))
        .append(counted(u"..\\Scans\\1902\\farm.jpg"))
        .append(counted(u"C:\\Scans\\1902"));
    return b.u32(0);
}

class ShellLinks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override
    {
        if (persist)
            persist->Release();
        if (link)
            link->Release();
        CoUninitialize();
    }

    HRESULT load(const std::filesystem::path& path)
    {
        if (!link) {
            EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                          reinterpret_cast<void**>(&link)),
                S_OK);
            EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)), S_OK);
        }
        return persist->Load(path.u16string().c_str(), STGM_READ);
    }

    std::string path()
    {
        char buffer[MAX_PATH] = "unchanged";
        link->GetPath(buffer, MAX_PATH, nullptr, 0);
        return buffer;
    }

    testsupport::TempDir dir;
    IShellLinkA* link = nullptr;
    IPersistFile* persist = nullptr;
};

} // namespace

TEST_F(ShellLinks, ReadsTheLocalTargetOfAValidLink)
{
    testsupport::writeBytes(dir / "farm.lnk", typicalLink().data);
    ASSERT_EQ(load(dir / "farm.lnk"), S_OK);

    char buffer[MAX_PATH];
    WIN32_FIND_DATAA found;
    EXPECT_EQ(link->GetPath(buffer, MAX_PATH, &found, 0), S_OK);
    EXPECT_STREQ(buffer, "C:\\Scans\\1902\\farm.jpg");
    EXPECT_STREQ(found.cFileName, "farm.jpg");
    EXPECT_EQ(found.dwFileAttributes, 0x20u);
    EXPECT_EQ(link->GetDescription(buffer, MAX_PATH), S_OK);
    EXPECT_STREQ(buffer, "The farm");
    EXPECT_EQ(link->GetWorkingDirectory(buffer, MAX_PATH), S_OK);
    EXPECT_STREQ(buffer, "C:\\Scans\\1902");
    EXPECT_EQ(link->GetArguments(buffer, MAX_PATH), S_FALSE) << "none stored";
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(link->GetPath(buffer, 9, nullptr, 0), S_OK);
    EXPECT_STREQ(buffer, "C:\\Scans") << "cut to the buffer";
}

TEST_F(ShellLinks, PathTextsInEveryForm)
{
    const std::u16string wide = u"/home/åsa/Bilder/ö.jpg";
    const struct {
        const char* what;
        Bytes info;
        std::string expected;
    } cases[] = {
        {"UTF-16 base path wins", linkInfo("/home/?sa/Bilder/?.jpg", "", &wide), "/home/åsa/Bilder/ö.jpg"},
        {"code-page bytes as Windows-1252", linkInfo("D:\\Sl\xE4kt\\", "mor.tif"),
            "D:\\Sl\xC3\xA4kt\\mor.tif"},
        {"UTF-8 kept", linkInfo("/mnt/\xC3\xA5r/", "a.jpg"), "/mnt/\xC3\xA5r/a.jpg"},
        {"suffix joined with a separator", linkInfo("\\\\server\\share", "x.pdf"),
            "\\\\server\\share\\x.pdf"},
    };
    for (const auto& c : cases) {
        Bytes b = header(kHasLinkInfo);
        b.append(c.info).u32(0);
        const auto file = dir / "case.lnk";
        testsupport::writeBytes(file, b.data);
        ASSERT_EQ(load(file), S_OK) << c.what;
        EXPECT_EQ(path(), c.expected) << c.what;
    }

    testsupport::writeBytes(dir / "nopath.lnk", header(kHasIdList).append(idList()).u32(0).data);
    ASSERT_EQ(load(dir / "nopath.lnk"), S_OK);
    char buffer[MAX_PATH] = "old";
    EXPECT_EQ(link->GetPath(buffer, MAX_PATH, nullptr, 0), S_FALSE) << "an item list only: no local path";
    EXPECT_STREQ(buffer, "");
}

TEST_F(ShellLinks, DamagedLinksGiveAnErrorAndStayUntouched)
{
    const Bytes good = typicalLink();
    const size_t linkInfoStart = 0x4C + idList().size();
    const auto patched = [&](size_t at, uint32_t value, int width = 4) {
        Bytes b = good;
        for (int i = 0; i < width; ++i)
            b.data[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
        HRESULT expected;
    } cases[] = {
        {"empty file", Bytes{}, STG_E_INVALIDHEADER},
        {"wrong header size", patched(0, 0x4D), STG_E_INVALIDHEADER},
        {"wrong class", patched(4, 0x00021402), STG_E_INVALIDHEADER},
        {"item list longer than the file", patched(0x4C, 0xFFFF, 2), E_FAIL},
        {"link information past the end", patched(linkInfoStart, 0x7FFFFFF0), E_FAIL},
        {"base path outside its block", patched(linkInfoStart + 16, 0x1000), E_FAIL},
        {"volume inside the header", patched(linkInfoStart + 12, 4), E_FAIL},
        {"header longer than its block", patched(linkInfoStart + 4, 0x400), E_FAIL},
    };
    for (const auto& c : cases) {
        const auto file = dir / "damaged.lnk";
        testsupport::writeBytes(file, c.bytes.data);
        const auto written = std::filesystem::last_write_time(file);
        EXPECT_EQ(load(file), c.expected) << c.what;
        EXPECT_EQ(path(), "") << c.what << ": nothing from an earlier load remains";
        EXPECT_EQ(testsupport::readBytes(file), c.bytes.data) << c.what;
        EXPECT_EQ(std::filesystem::last_write_time(file), written) << c.what;
    }
}

TEST(ShellLinkFile, EveryTruncationIsRefusedAndAnUnterminatedPathToo)
{
    const Bytes good = typicalLink();
    ASSERT_TRUE(platform::ReadShellLink(good.data).link);
    // The last four bytes are the terminal block, which nothing needs.
    for (size_t length = 0; length + 4 < good.data.size(); ++length) {
        const std::span<const uint8_t> part(good.data.data(), length);
        EXPECT_FALSE(platform::ReadShellLink(part).link) << length << " bytes";
    }

    Bytes info;
    info.u32(0x1C + 0x11 + 4).u32(0x1C).u32(1).u32(0x1C).u32(0x1C + 0x11).u32(0).u32(0x1C + 0x11);
    info.u32(0x11).u32(3).u32(0).u32(0x10).text("").text("C:\\x", false);
    const Bytes unterminated = header(kHasLinkInfo).append(info);
    const auto result = platform::ReadShellLink(unterminated.data);
    EXPECT_FALSE(result.link);
    EXPECT_EQ(result.error, platform::LinkError::Damaged);
}

TEST_F(ShellLinks, ObjectCreationErrors)
{
    void* object = nullptr;
    EXPECT_EQ(load(dir / "missing.lnk"), STG_E_FILENOTFOUND);
    EXPECT_EQ(link->QueryInterface(CLSID_ShellLink, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(IID_IPersistFile, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(link->SetPath("/elsewhere"), E_FAIL) << "links are only read";

    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
        CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "already initialised";
    CoUninitialize();
}
