/*
 * Checks the reading side of the TIFF layout code on files held in memory. ReadTiffLayout turns
 * the header and the chain of directories into a TiffLayout with a status; ReadTiffTagData then
 * fetches the data of one entry, from the entry itself or from elsewhere in the file. Sound files
 * come from TiffBuilder, mostly in both byte orders, and damaged ones are made by patching single
 * fields of a sound file or by writing the bytes by hand.
 */
#include "MemoryFile.h"
#include "TiffBuilder.h"

#include "tiff/TiffLayoutReader.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TiffLayoutStatus readLayout(const Bytes& bytes, TiffLayout& layout)
{
    MemoryFile file(bytes);
    return ReadTiffLayout(file, 0, layout);
}

// Needs a tag whose value sits inside its entry. A missing tag or a refused value records a
// failure and returns 0, so the calling test goes on; the check for null comes first to keep the
// entry from being dereferenced.
uint32_t inlineNumber(const TiffLayout& layout, uint16_t tag)
{
    const TiffEntry* entry = layout.find(tag);
    uint32_t number = 0;
    EXPECT_TRUE(entry && TiffEntryInlineNumber(*entry, layout.order, number)) << "tag " << tag;
    return number;
}

class BothByteOrders : public testing::TestWithParam<TiffByteOrder> { };
INSTANTIATE_TEST_SUITE_P(Tiff, BothByteOrders, testing::Values(TiffByteOrder::Little, TiffByteOrder::Big));

TEST(TiffHeader, OnlyClassicTiffHeadersAreRead)
{
    // A classic header is two equal order letters, 42 in that order and a four-byte offset.
    // Version 43 alone is enough for BigTiff, as the second such case stops at 14 bytes. Damaged
    // is kept for a header that is sound in itself but leads to no directory.
    const struct {
        Bytes bytes;
        TiffLayoutStatus status;
    } cases[] = {
        {{'I', 'I', 42, 0, 0, 0, 0, 0}, TiffLayoutStatus::Damaged}, // a header without directory
        {{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0}, TiffLayoutStatus::BigTiff},
        {{'M', 'M', 0, 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 16}, TiffLayoutStatus::BigTiff},
        {{'I', 'I', 41, 0, 8, 0, 0, 0}, TiffLayoutStatus::NotTiff},
        {{'I', 'M', 42, 0, 8, 0, 0, 0}, TiffLayoutStatus::NotTiff},
        {{'M', 'M', 42, 0, 0, 0, 0, 8}, TiffLayoutStatus::NotTiff}, // 42 in the other order
        {{'I', 'I', 42, 0, 8}, TiffLayoutStatus::NotTiff}, // cut short
        {{}, TiffLayoutStatus::NotTiff},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, TiffLayoutStatus::NotTiff},
    };
    for (const auto& c : cases) {
        TiffLayout layout;
        EXPECT_EQ(readLayout(c.bytes, layout), c.status) << testing::PrintToString(c.bytes);
    }
}

TEST_P(BothByteOrders, ReadsNumbersInTheHeadersOrder)
{
    TiffBuilder builder(GetParam());
    builder.addRawPage({builder.shorts(256, {1024}), builder.longs(257, {70000}),
        builder.shorts(258, {8, 8, 8}), builder.text(305, "abc"), TiffBuilder::bytes(700, 1, "<x/>")});
    TiffLayout layout;
    ASSERT_EQ(readLayout(builder.build(), layout), TiffLayoutStatus::Complete);
    EXPECT_EQ(layout.order, GetParam());
    ASSERT_EQ(layout.directories.size(), 1u);
    EXPECT_EQ(layout.firstDirectory, builder.directoryOffsets()[0]);
    EXPECT_EQ(inlineNumber(layout, 256), 1024u);
    EXPECT_EQ(inlineNumber(layout, 257), 70000u);

    // The layout was read from another MemoryFile, so build() has to give the same bytes a second
    // time for its offsets to fit this one.
    MemoryFile file(builder.build());
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadTiffTagData(file, layout, *layout.find(258), data));
    // Tag data comes back as it lies in the file, not converted to the machine's order, hence the
    // comparison with the builder's encoded bytes.
    EXPECT_EQ(data, builder.shorts(258, {8, 8, 8}).data);
    ASSERT_TRUE(ReadTiffTagData(file, layout, *layout.find(305), data));
    EXPECT_EQ(data, Bytes({'a', 'b', 'c', 0})) << "four ASCII bytes sit inside the entry";
    ASSERT_TRUE(ReadTiffTagData(file, layout, *layout.find(700), data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "<x/>");
}

// The length is the count times the size of the type: 1 byte for types 1, 2 and 7, 2 for type 3, 4
// for types 4 and 11, 8 for types 5 and 12. Three SHORTs make 6 bytes and lie elsewhere, two make
// 4 and fit.
TEST(TiffEntry, HoldsItsValueExactlyWhenTheDataTakesAtMostFourBytes)
{
    const struct {
        uint16_t type;
        uint32_t count;
        bool holdsValue;
    } cases[] = {
        {3, 3, false}, // BitsPerSample of an RGB picture
        {3, 2, true},
        {3, 1, true},
        {2, 4, true},
        {2, 5, false},
        {1, 4, true},
        {7, 4, true},
        {7, 5, false},
        {4, 1, true},
        {4, 2, false},
        {5, 1, false},
        {12, 1, false},
        {11, 1, true},
        {1, 0, true},
        {99, 1000, true}, // an unknown type has no data to look for
        {4, 0xFFFFFFFF, false},
    };
    for (const auto& c : cases) {
        const TiffEntry entry{258, c.type, c.count, 0};
        EXPECT_EQ(entry.holdsValue(), c.holdsValue) << "type " << c.type << " count " << c.count;
    }
    // Four times 0xFFFFFFFF needs 34 bits; in 32 bits it would shrink to 0xFFFFFFFC. The inner
    // parentheses keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ((TiffEntry{1, 4, 0xFFFFFFFF, 0}.length()), 0x3FFFFFFFCull) << "no 32-bit wrap";
}

TEST(TiffLayout, XmpPacketIsTag700OfTypeByteOrUndefinedInTheFirstDirectory)
{
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(700, 2, "ascii packet")});
    builder.addPage({TiffBuilder::bytes(700, 1, "second page")});
    TiffLayout layout;
    ASSERT_EQ(readLayout(builder.build(), layout), TiffLayoutStatus::Complete);
    // Each page fails one condition: the first has tag 700 with type ASCII, the second has the
    // right type but is not the first directory.
    EXPECT_EQ(layout.xmpEntryIndex(), -1);

    for (uint16_t type : {1, 7}) {
        TiffBuilder typed(TiffByteOrder::Big);
        typed.addPage({TiffBuilder::bytes(700, type, "<x:xmpmeta/>")});
        // The layout still holds the two pages read before, so ReadTiffLayout must replace its
        // contents; directories[0] would otherwise be the page with the ASCII packet.
        ASSERT_EQ(readLayout(typed.build(), layout), TiffLayoutStatus::Complete);
        const int index = layout.xmpEntryIndex();
        ASSERT_GE(index, 0) << "type " << type;
        EXPECT_EQ(layout.directories[0].entries[static_cast<size_t>(index)].count, 12u);
    }
}

TEST_P(BothByteOrders, FollowsTheWholeChainOfPages)
{
    TiffBuilder builder(GetParam());
    for (uint16_t page = 0; page < 3; ++page)
        builder.addPage({builder.shorts(297, {page, 3})});
    TiffLayout layout;
    ASSERT_EQ(readLayout(builder.build(), layout), TiffLayoutStatus::Complete);
    ASSERT_EQ(layout.directories.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(layout.directories[i].offset, builder.directoryOffsets()[i]);
    // A next pointer of 0 ends the chain.
    EXPECT_EQ(layout.directories[2].next, 0u);
}

// A hostile file must be refused at once, without a long loop or a buffer larger than itself.
TEST_P(BothByteOrders, DamagedStructuresAreRefusedPromptly)
{
    const TiffByteOrder order = GetParam();
    TiffBuilder twoPages(order);
    twoPages.addPage({twoPages.text(305, "a scanner's name")});
    twoPages.addPage({twoPages.text(305, "another name")});
    const Bytes good = twoPages.build();
    const uint32_t first = twoPages.directoryOffsets()[0];
    const uint32_t second = twoPages.directoryOffsets()[1];
    const size_t entries = 7; // the six of every page, then 305
    // With seven entries the next pointer lies at directory + 2 + 84. Within an entry the count is
    // at + 4 and the value or offset at + 8, which the patches below rely on.
    const auto nextField = [&](uint32_t directory) { return directory + 2 + 12 * entries; };
    const auto entryField = [&](uint32_t directory, size_t i) { return directory + 2 + 12 * i; };

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Each case starts from a new copy of the sound file, so it has just the one fault it names.
    const auto patched32 = [&](const char* what, size_t at, uint32_t value) {
        Bytes bytes = good;
        ByteOrder::Write32(bytes.data() + at, value, order);
        cases.push_back({what, bytes});
    };
    patched32("a directory that names itself next", nextField(first), first);
    patched32("the second directory leads back to the first", nextField(second), first);
    patched32("first directory beyond the end", 4, static_cast<uint32_t>(good.size() + 100));
    patched32("first directory inside the header", 4, 4);
    patched32("a count of 0xFFFFFFFF", entryField(first, 5) + 4, 0xFFFFFFFF);
    patched32("data that wraps a 32-bit sum", entryField(first, 6) + 4, 0x40000000);
    // The 13 bytes of "another name" do not fit in the entry, so this field is an offset and not
    // the text itself.
    patched32("data beyond the end", entryField(second, 6) + 8, 0xFFFFFFF0);
    {
        Bytes bytes = good;
        // 65535 entries would take 786420 bytes, far more than these two small pages.
        ByteOrder::Write16(bytes.data() + second, 0xFFFF, order); // more entries than the file holds
        cases.push_back({"an entry count beyond the end", bytes});
    }
    {
        // Ten thousand and one directories without entries, each naming the next.
        Bytes bytes(8);
        bytes[0] = bytes[1] = order == TiffByteOrder::Little ? 'I' : 'M';
        ByteOrder::Write16(bytes.data() + 2, 42, order);
        ByteOrder::Write32(bytes.data() + 4, 8, order);
        // Each directory is 6 bytes: an entry count of 0 and a pointer to the byte after it, so
        // they lie at 8, 14, 20 and so on. The <= makes one more than kMaxTiffDirectories.
        for (size_t i = 0; i <= kMaxTiffDirectories; ++i) {
            const size_t at = bytes.size();
            bytes.resize(at + 6);
            ByteOrder::Write32(bytes.data() + at + 2, static_cast<uint32_t>(at + 6), order);
        }
        // The last pointer would name the end of the file; set to 0, it leaves a chain that ends
        // properly and has neither a loop nor a pointer out of the file.
        ByteOrder::Write32(bytes.data() + bytes.size() - 4, 0, order);
        cases.push_back({"a chain longer than any scan", bytes});
    }

    for (const auto& c : cases) {
        // The file object is made here and not in readLayout because its bytesRead is looked at
        // afterwards.
        MemoryFile file(c.bytes);
        TiffLayout layout;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Damaged) << c.what;
        // A guard against a walk without end, loose enough for a starved machine under the sanitizers.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        EXPECT_LE(file.bytesRead, c.bytes.size()) << c.what;
    }
}

TEST(TiffTagData, DataOutsideTheFileIsNotRead)
{
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(33723, 7, "iptc data")});
    const Bytes bytes = builder.build();
    MemoryFile file(bytes);
    TiffLayout layout;
    ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
    // A copy, so that the changes below leave the layout as it was read.
    TiffEntry entry = *layout.find(33723);
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadTiffTagData(file, layout, entry, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "iptc data");

    entry.count = 0xFFFFFFFF;
    EXPECT_FALSE(ReadTiffTagData(file, layout, entry, data));
    // The vector still held "iptc data" from the read before; a refused read must not leave old
    // data for the caller to take as new.
    EXPECT_TRUE(data.empty());
    entry.count = 9;
    // Nine bytes starting 8 before the end reach one byte too far, the narrowest miss there is.
    entry.value = static_cast<uint32_t>(bytes.size() - 8);
    EXPECT_FALSE(ReadTiffTagData(file, layout, entry, data));
}

} // namespace
