/*
 * Checks the byte format of CArchive and the exceptions it raises, over memory files and over a
 * file on disk. The helpers stored and loaded turn a string into bytes and back, and causeOf turns
 * a thrown archive exception into its cause so that tests can compare it. Expected bytes are
 * spelled out by hand, so a matching mistake in writing and reading cannot cancel itself out.
 */
#include "platform/afx/Archive.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes stored(const CString& text)
{
    // The bytes are taken while the archive is still open, so this relies on each write reaching
    // the file without a close.
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    archive << text;
    return file.data();
}

Bytes prefixOf(const Bytes& bytes, size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
}

CString loaded(const Bytes& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    CString text;
    archive >> text;
    return text;
}

template <class F> int causeOf(F action)
{
    // Exceptions arrive as pointers and are released with Delete, so the cause is copied out
    // first. Other exception types pass through to the test framework.
    try {
        action();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return CArchiveException::none;
}

int archiveCause(const Bytes& bytes)
{
    return causeOf([&] { loaded(bytes); });
}

TEST(ArchiveTest, StringLengthPrefixesByLength)
{
    struct Case {
        int length;
        Bytes header;
    };
    // Lengths up to 254 take one byte. From 255 a 0xFF is followed by a 16-bit length, and from
    // 0xFFFE by 0xFFFF and a 32-bit one. 0xFFFE cannot use the 16-bit form: its bytes would be FF
    // FE FF, the marker of a wide string.
    const Case cases[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        const CString text('x', c.length);
        const Bytes bytes = stored(text);
        EXPECT_EQ(prefixOf(bytes, c.header.size()), c.header) << c.length;
        EXPECT_EQ(bytes.size(), c.header.size() + static_cast<size_t>(c.length));
        EXPECT_EQ(loaded(bytes), text) << c.length;
    }
}

TEST(ArchiveTest, WideStringsLoadAsUtf8)
{
    struct Case {
        Bytes bytes;
        const char* text;
    };
    // After the marker FF FE FF comes a second length in the same scheme, counted in 16-bit units:
    // FF 01 00 in the third case means one unit. The result is UTF-8, so the unit 0x00F6 becomes
    // two bytes.
    const Case cases[] = {
        {{0xFF, 0xFE, 0xFF, 0x03, 'D', 0, 0xF6, 0, 'd', 0}, "Död"}, {{0xFF, 0xFE, 0xFF, 0x00}, ""},
        {{0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'a', 0}, "a"},
        {{0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8}, "\xEF\xBF\xBD"}, // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.bytes), c.text);
}

TEST(ArchiveTest, TruncatedOrForgedDataThrowsArchiveExceptions)
{
    struct Case {
        Bytes bytes;
        int cause;
    };
    // Each endOfFile case promises more than it holds; 0x05, for example, is followed by two
    // characters. In the last case the length after the marker is the marker value again, which is
    // rejected as badIndex.
    const Case cases[] = {
        {{}, CArchiveException::endOfFile},
        {{0x05, 'a', 'b'}, CArchiveException::endOfFile},
        {{0xFF, 0x10}, CArchiveException::endOfFile},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, CArchiveException::endOfFile}, // claims 4 GiB
        {{0xFF, 0xFE, 0xFF, 0x02, 'a', 0}, CArchiveException::endOfFile},
        {{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, CArchiveException::badIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archiveCause(c.bytes), c.cause);
}

TEST(ArchiveTest, NumbersAreLittleEndianAndDirectionIsChecked)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        archive << static_cast<WORD>(0x1234) << static_cast<DWORD>(0xA1B2C3D4) << static_cast<BYTE>(7)
                << static_cast<LONG>(-2) << 1.5;
        WORD w = 0;
        EXPECT_EQ(causeOf([&] { archive >> w; }), CArchiveException::writeOnly);
    }
    // The values take 2 + 4 + 1 + 4 + 8 = 19 bytes without padding. The double 1.5 is
    // 0x3FF8000000000000, stored lowest byte first.
    const Bytes expected
        = {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(file.data(), expected);

    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    WORD w = 0;
    DWORD d = 0;
    BYTE b = 0;
    LONG l = 0;
    double x = 0;
    archive >> w >> d >> b >> l >> x;
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0xA1B2C3D4u);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(causeOf([&] { archive << w; }), CArchiveException::readOnly);
    // The five reads above used up all 19 bytes, so one more finds the end.
    EXPECT_EQ(causeOf([&] { archive >> w; }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, ArchivesOverFilesRoundTrip)
{
    const testsupport::TempDir dir;
    const std::string path = (dir / "history.bin").string();
    {
        // Locals are destroyed in reverse order, so the archive finishes before its file closes,
        // and both are gone before the path is reopened.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive archive(&file, CArchive::store);
        archive << static_cast<WORD>(2) << CString("Uppsala") << CString("Åland");
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive archive(&file, CArchive::load);
    WORD count = 0;
    CString first, second;
    archive >> count >> first >> second;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, "Uppsala");
    EXPECT_EQ(second, "Åland");

    try {
        CFile missing((dir / "missing").string().c_str(), CFile::modeRead);
        ADD_FAILURE();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

} // namespace
