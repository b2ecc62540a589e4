/*
 * Checks the names given to tags and types, and the text that DumpTiff writes for a small file
 * built in both byte orders. The file goes from TiffBuilder into a MemoryFile, ReadTiffLayout
 * finds its directory, and the dump is searched for expected pieces in turn.
 */
#include "MemoryFile.h"
#include "TiffBuilder.h"
#include "TiffFixtures.h"

#include "records/TiffNames.h"

#include "tiff/TiffDump.h"
#include "tiff/TiffLayoutReader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Types 0 and 13 lie just outside the named ones, 1 to 12, and tag 1257 is a number in mid-range
// without a name.
TEST(TiffNames, TagsAndTypesByNumber)
{
    const struct {
        uint16_t tag;
        const char* name;
    } tags[] = {{254, "SUBFILETYPE"}, {256, "IMAGEWIDTH"}, {700, "XMLPACKET"}, {33723, "IPTC"},
        {37724, "Photoshop Image Source Data"}, {65535, "DCSHUESHIFTVALUES"}, {0, "Unknown Tag ID"},
        {257 + 1000, "Unknown Tag ID"}};
    for (const auto& t : tags)
        EXPECT_STREQ(GetTIFFTagName(t.tag), t.name) << t.tag;
    EXPECT_STREQ(GetTIFFTypeName(1), "BYTE");
    EXPECT_STREQ(GetTIFFTypeName(7), "UNDEFINED");
    EXPECT_STREQ(GetTIFFTypeName(12), "DOUBLE");
    EXPECT_STREQ(GetTIFFTypeName(0), "Unknown type");
    EXPECT_STREQ(GetTIFFTypeName(13), "Unknown type");
}

// The dump names each entry and shows the data that matters, in the file's own order.
TEST(TiffDump, ShowsEveryEntryWithItsData)
{
    for (const auto order : {TiffByteOrder::Little, TiffByteOrder::Big}) {
        TiffBuilder builder(order);
        const std::string packet = XmpPacketWithHeadline("Dumped headline", 300);
        // A raw page holds just these seven entries. They are given out of tag order and build()
        // sorts them, so 270 is dumped before 273. The seven strip offsets are not patched, as
        // build() does that for a count of 1 only. The resolution borrows the eight bytes of two
        // longs, 300 and 1, for its rational.
        builder.addRawPage({builder.shorts(256, {640}), builder.longs(273, {8, 16, 24, 32, 40, 48, 56}),
            builder.text(270, "line one\rline two"), builder.text(305, "abc"),
            TiffField{282, 5, 1, builder.longs(1, {300, 1}).data}, TiffBuilder::bytes(700, 1, packet),
            TiffBuilder::bytes(40000, 7, "0123456789")});
        MemoryFile file(builder.build());
        TiffLayout layout;
        ASSERT_EQ(ReadTiffLayout(file, 0, layout), TiffLayoutStatus::Complete);
        std::ostringstream out;
        DumpTiff(file, layout, "scan.tif", out);
        const std::string dump = out.str();

        // Filled in by build(), so it is read after that call.
        const std::string offset = std::to_string(builder.directoryOffsets()[0]);
        // A big-endian 640 read as a long would show as 41943040. The carriage return in the
        // description comes out as a line feed, and the strip offsets break after six to a line.
        const std::vector<std::string> expected{
            "TIFF file dump by Quorlex\nFile: scan.tif\n",
            order == TiffByteOrder::Big ? "Motorola format file\n1 IFD's\n" : "Intel format file\n1 IFD's\n",
            "IFD 1 at offset " + offset + " (0x",
            "There are 7 IFD entries\n\n",
            "-1-----------------------------------\nIMAGEWIDTH\n    Tag   = 256 (0x100)\n    Type  = SHORT "
            "(3)\n"
            "    Count = 1\n\n    Data  = 640\n\n",
            "IMAGEDESCRIPTION\n",
            "\"line one\nline two\"\n",
            "STRIPOFFSETS\n",
            "       8       16       24       32       40       48 \n      56 \n",
            "XRESOLUTION\n",
            "\"300 / 1  =  300\"\n",
            "SOFTWARE\n    Tag   = 305 (0x131)\n    Type  = ASCII (2)\n    Count = 4\n\n    Data  = "
            "\"abc\"\n",
            "XMLPACKET\n",
            "Dumped headline",
            "Unknown Tag ID\n    Tag   = 40000 (0x9c40)\n    Type  = UNDEFINED (7)\n    Count = 10\n\n"
            "Data in file at offset ",
            "\"...\" [10 bytes omitted]\n",
        };
        // Each search starts behind the last match, so the order counts while text between the
        // pieces is free.
        size_t at = 0;
        for (const std::string& piece : expected) {
            const size_t found = dump.find(piece, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\nin:\n" << dump;
            at = found + piece.size();
        }
    }
}

} // namespace
