/*
 * Checks that the shell link object reads a .lnk file and gives its target as a native path, and
 * that damaged files are refused. LinkBuilder produces the bytes of a link, the fixture writes
 * them to a temporary file, and load() takes that file through the COM interfaces and hands back
 * the result and the path. The damage test alters bytes at fixed offsets, so it depends on the
 * exact layout build() produces.
 */
#include "platform/codepage.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes a shell link the way the published layout describes it, byte by byte.
class LinkBuilder {
public:
    // The base and suffix are taken as code page 1252 bytes and joined by the reader into one
    // target. With unicodePaths the same two parts are stored a second time as UTF-16, behind a
    // longer header.
    std::vector<uint8_t> build(const std::string& base, const std::string& suffix, bool unicodePaths,
        const std::u16string& name) const
    {
        std::vector<uint8_t> out;
        u32(out, 0x4C);
        for (uint8_t b :
            {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46})
            out.push_back(b);
        const uint32_t hasLinkInfo = 0x02;
        const uint32_t hasName = 0x04;
        const uint32_t isUnicode = 0x80;
        u32(out, hasLinkInfo | hasName | isUnicode);
        u32(out, 0x20); // the target is an archive file
        // 28 bytes have been written so far; padding to 0x4C makes the link information start at
        // that offset, which the damage table counts on.
        out.resize(0x4C, 0); // times, size, icon, show command, hot key, reserved

        // Link information: header, volume id, then the two path parts.
        const uint32_t headerSize = unicodePaths ? 0x24 : 0x1C;
        std::vector<uint8_t> volume;
        // The volume block's own length: four 32-bit values and one zero byte make 17, or 0x11.
        u32(volume, 0x11);
        u32(volume, 3); // a fixed drive
        u32(volume, 0x1234ABCD);
        u32(volume, 0x10);
        volume.push_back(0);
        const uint32_t volumeAt = headerSize;
        // Offsets count from the start of the link information. For "C:\Arkiv\" with the short
        // header, the base lies at 28 + 17 = 45 and the suffix at 45 + 9 + 1 = 55, the 1 being the
        // terminator.
        const uint32_t baseAt = volumeAt + static_cast<uint32_t>(volume.size());
        const uint32_t suffixAt = baseAt + static_cast<uint32_t>(base.size()) + 1;
        const uint32_t wideBaseAt = suffixAt + static_cast<uint32_t>(suffix.size()) + 1;
        const std::u16string wideBase = platform::Cp1252ToUtf16(base);
        const std::u16string wideSuffix = platform::Cp1252ToUtf16(suffix);
        const uint32_t wideSuffixAt = wideBaseAt + 2 * static_cast<uint32_t>(wideBase.size() + 1);
        std::vector<uint8_t> info;
        u32(info, 0); // size, filled in below
        u32(info, headerSize);
        u32(info, 1); // volume id and local base path
        u32(info, volumeAt);
        u32(info, baseAt);
        u32(info, 0); // no network part
        u32(info, suffixAt);
        // Two more offsets lengthen the header from seven values (0x1C bytes) to nine (0x24),
        // which must agree with headerSize above.
        if (unicodePaths) {
            u32(info, wideBaseAt);
            u32(info, wideSuffixAt);
        }
        info.insert(info.end(), volume.begin(), volume.end());
        info.insert(info.end(), base.begin(), base.end());
        info.push_back(0);
        info.insert(info.end(), suffix.begin(), suffix.end());
        info.push_back(0);
        if (unicodePaths) {
            wide(info, wideBase);
            wide(info, wideSuffix);
        }
        // The size is known once all parts are in, so it overwrites the zero placeholder, lowest
        // byte first.
        const auto size = static_cast<uint32_t>(info.size());
        for (int i = 0; i < 4; ++i)
            info[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
        out.insert(out.end(), info.begin(), info.end());

        // The name, counted in characters.
        out.push_back(static_cast<uint8_t>(name.size()));
        out.push_back(static_cast<uint8_t>(name.size() >> 8));
        for (char16_t c : name) {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        return out;
    }

private:
    // Appends the value lowest byte first, whatever the byte order of the machine.
    static void u32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    static void wide(std::vector<uint8_t>& out, const std::u16string& text)
    {
        for (char16_t c : text) {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
};

// COM is initialised before a test body runs and closed after it; load() releases its interfaces
// itself, so none outlives CoUninitialize.
class ShellLinks : public ::testing::Test {
protected:
    ShellLinks() { CoInitialize(nullptr); }
    ~ShellLinks() override
    {
        CoUninitialize();
        std::filesystem::remove(path);
    }

    void write(const std::vector<uint8_t>& bytes)
    {
        // Truncating matters because a test writes the same path repeatedly, and leftover bytes
        // would complete a shortened link. The stream closes on return, so the data is on file
        // before load() reads it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Loads the file through the link object; answers Load's result and the path it gives.
    HRESULT load(std::string& target)
    {
        IShellLinkA* link = nullptr;
        // EXPECT is used because ASSERT can't appear in a function that returns a value.
        EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                      reinterpret_cast<void**>(&link)),
            S_OK);
        IPersistFile* file = nullptr;
        EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        const std::u16string wide = *platform::Utf8ToUtf16(path, true);
        const HRESULT loaded = file->Load(wide.c_str(), STGM_READ);
        // Zero-filled, so a failed load yields an empty target.
        char buffer[MAX_PATH] = {};
        if (SUCCEEDED(loaded))
            link->GetPath(buffer, MAX_PATH, nullptr, 0);
        target = buffer;
        file->Release();
        link->Release();
        return loaded;
    }

    // The process id keeps test runs at the same time from sharing a file.
    std::string path
        = (std::filesystem::temp_directory_path() / ("kavel-link-" + std::to_string(getpid()) + ".lnk"))
              .string();
    LinkBuilder builder;
};

TEST_F(ShellLinks, AValidLinkGivesItsLocalTargetAsANativePath)
{
    for (bool unicodePaths : {false, true}) {
        SCOPED_TRACE(unicodePaths);
        // The byte 0xE5 is å in code page 1252 and comes back as UTF-8; the drive letter is
        // dropped and backslashes turn into slashes.
        write(builder.build("C:\\Arkiv\\", "G\xE5rd.jpg", unicodePaths, u"Bild"));
        std::string target;
        EXPECT_EQ(load(target), S_OK);
        EXPECT_EQ(target, "/Arkiv/Gård.jpg");
    }
}

TEST_F(ShellLinks, EveryShortenedOrAlteredLinkIsRefused)
{
    const std::vector<uint8_t> good = builder.build("C:\\Arkiv\\", "bild.jpg", false, u"Bild");
    std::string target;
    // Tries each length from 0 up to one byte short of the full link, so a missing last byte of
    // the name must be noticed too.
    for (size_t length = 0; length < good.size(); ++length) {
        write(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_TRUE(FAILED(load(target))) << "cut to " << length << " bytes";
    }
    struct Damage {
        size_t at;
        uint8_t value;
        const char* what;
    };
    // In this link the information block is 64 bytes, with 10 bytes of name after it. A size of
    // 0xFF (255) therefore runs past the file, and a base offset of 0xF0 (240) past the block.
    const Damage damages[] = {
        {0, 0x4D, "header size"},
        {4, 0x02, "class id"},
        {0x4C, 0xFF, "link information size past the end"},
        {0x4C + 16, 0xF0, "base path offset past the block"},
    };
    for (const Damage& d : damages) {
        // A fresh copy keeps each case down to a single altered byte.
        std::vector<uint8_t> bad = good;
        bad[d.at] = d.value;
        write(bad);
        EXPECT_TRUE(FAILED(load(target))) << d.what;
    }
}

TEST_F(ShellLinks, AMissingFileAndOtherClassesAreErrors)
{
    std::string target;
    std::filesystem::remove(path);
    EXPECT_EQ(load(target), STG_E_FILENOTFOUND);
    void* object = nullptr;
    // An interface id stands where a class id belongs, so no class is found and the output pointer
    // must be null.
    EXPECT_EQ(CoCreateInstance(IID_IPersistFile, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

} // namespace
