/*
 * Checks the readable dumps of IPTC datasets and Photoshop resources by comparing the written text
 * with exact lines. ParseIPTC and Parse8BIM write to a stream, put the given indent before their
 * lines, and close with a line telling whether the end of the block was reached.
 */
#include "records/IptcDump.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void add(Bytes& block, int record, int number, const std::string& data)
{
    block.insert(block.end(),
        {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number),
            static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())});
    block.insert(block.end(), data.begin(), data.end());
}

} // namespace

TEST(IptcDump, OneLinePerDataset)
{
    Bytes block;
    add(block, 2, 0, std::string("\x00\x04", 2));
    // The carriage return comes out as a space and the line feed is kept, so this one value spans
    // two lines of output.
    add(block, 2, 105, "Hamnen\r\ni Lund");
    add(block, 2, 55, "19230415");
    add(block, 2, 60, "101500+0100");
    add(block, 2, 75, "a");
    add(block, 2, 120, "G\xF6teborg");
    // An unknown dataset is shown by its combined number: 2 * 256 + 199 = 711, or 0x02C7.
    add(block, 2, 199, "??");
    std::ostringstream out;
    EXPECT_TRUE(ParseIPTC(block.data(), block.size(), 1, out, ""));
    EXPECT_EQ(out.str(),
        "IPTC Tag 02:000 -> RecordVersion = 4\n"
        "IPTC Tag 02:105 -> Headline = \"Hamnen \ni Lund\"\n"
        "IPTC Tag 02:055 -> DateCreated = 1923-04-15\n"
        "IPTC Tag 02:060 -> TimeCreated = 10:15:00 [+0100]\n"
        "IPTC Tag 02:075 -> ObjectCycle = Morning\n"
        "IPTC Tag 02:120 -> Caption = \"G\xC3\xB6teborg\"\n"
        "IPTC Tag 02:199 -> Unknown tag 711 [0x02C7] with length 2\n"
        "Parsing IPTC data done!\n");

    // Two bytes start another dataset header and then break off. The call still returns true with
    // 1 as third argument; with 0 the same block gives false.
    block.push_back(0x1C);
    block.push_back(2);
    out.str("");
    EXPECT_TRUE(ParseIPTC(block.data(), block.size(), 1, out, "  "));
    EXPECT_NE(out.str().find("  Parsing IPTC data stopped before reaching end of data block!\n"),
        std::string::npos);
    EXPECT_FALSE(ParseIPTC(block.data(), block.size(), 0, out));
}

TEST(IptcDump, OneLinePerPhotoshopResource)
{
    // Resolutions are 16.16 fixed-point numbers: 0, 72, 0x80, 0 is 72 + 32768 / 65536 = 72.5. The
    // unit after each is 1 for inch or 2 for cm. A foreign signature is reported and the walk goes
    // on behind it.
    const Bytes block = {
        '8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 3, 0x1C, 2, 0, 0, // IPTC, 3 bytes
        'M', 'e', 'S', 'a', 0x07, 0xD0, 0, 0, 0, 0, 0, 0, // another signature
        '8', 'B', 'I', 'M', 0x03, 0xED, 2, 'R', 'e', 0, 0, 0, 0, 16, // resolution, named
        0, 72, 0, 0, 0, 1, 0, 1, 0, 72, 0x80, 0, 0, 2, 0, 1, '8', 'B', 'I', 'M', 0x12, 0x34, 0, 0, 0, 0, 0,
        0, // unknown
    };
    std::ostringstream out;
    Parse8BIM(block.data(), block.size(), out, "\t");
    EXPECT_EQ(out.str(),
        "\t8BIM Tag ID  1028 [0x0404]: IPTC/NAA, 3 bytes\n"
        "\tUnknown 8BIM Tag Type : 'MeSa', should be '8BIM'\n"
        "\t8BIM Tag ID  1005 [0x03ED], Name = 'Re': Resolution Info: 72.000 pixels/inch x "
        "72.500 pixels/cm, 16 bytes\n"
        "\t8BIM Tag ID  4660 [0x1234]: Unknown Tag ID: 4660 [0x1234], length: 0\n"
        "\n\tParsing IPTC data done!\n");

    out.str("");
    // The first resource fills 16 bytes, padding included, so 20 bytes cut the second one off
    // right after its signature.
    Parse8BIM(block.data(), 20, out, "");
    EXPECT_NE(
        out.str().find("Parsing 8BIM data stopped before reaching end of data block!\n"), std::string::npos);
}
