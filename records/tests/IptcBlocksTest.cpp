/*
 * Checks the reading of IPTC datasets and of the Photoshop resources that can carry them, on
 * blocks built byte by byte. Small builders write datasets and resources, join puts them in a row,
 * and find and collect run the lookup for one text or for all repeats. The lookup answers 0 for
 * found, 7 for absent and 4 for a block that breaks off or is damaged before the dataset is
 * reached. Find8BIMResource gives an offset and a length, which can be handed straight to
 * GetIPTCDataset.
 */
#include "records/IptcBlocks.h"
#include "records/FieldCodes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the marker 0x1C, the record, the number and a big-endian two-byte length before the data.
// The data must stay below 32768 bytes, because a set top bit in the length announces an extended
// length instead.
Bytes dataset(int record, int number, const std::string& data)
{
    Bytes out = {0x1C, static_cast<uint8_t>(record), static_cast<uint8_t>(number),
        static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Lays out signature, big-endian identifier, name with a length byte, four-byte big-endian size,
// then data. Name and data are each padded to an even count, the name together with its length
// byte: an empty name takes 2 bytes, "Res" takes 4. The size field holds the unpadded count.
Bytes resource(const char* signature, uint16_t id, const std::string& name, const Bytes& data)
{
    Bytes out(signature, signature + 4);
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    if ((name.size() + 1) % 2)
        out.push_back(0);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(data.size() >> shift));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2)
        out.push_back(0);
    return out;
}

// The number holds the record in its high byte and the dataset in its low byte: 0x0269 is record
// 2, dataset 105.
int find(const Bytes& block, int number, std::string& text)
{
    return GetIPTCDataset(block.data(), block.size(), number, text);
}

// Gathers every text passed to the callback, in the order of the calls; the lookup's own answer
// comes back through result.
std::vector<std::string> collect(const Bytes& block, int number, int& result)
{
    std::vector<std::string> texts;
    std::string text;
    result = GetIPTCDataset(
        block.data(), block.size(), number, text, [&texts](const std::string& t) { texts.push_back(t); });
    return texts;
}

} // namespace

TEST(IptcDatasets, FindsDatasetsAndFormatsTheirValues)
{
    // Binary values are built with an explicit length, since a plain literal would end at its
    // first zero byte.
    const Bytes block = join({dataset(1, 90, "\x1B%G"), dataset(2, 0, std::string("\x00\x04", 2)),
        dataset(2, 105, "Title"), dataset(2, 55, "19230415"), dataset(2, 60, "101500+0100"),
        dataset(2, 10, "5"), dataset(2, 75, std::string("\x00\x02", 2)), dataset(2, 130, "3P"),
        dataset(2, 200, "odd"), dataset(7, 10, "x")});
    // The two bytes of 2:130 are written as decimal numbers side by side: '3' is 51 and 'P' is 80,
    // giving 5180. Datasets 2:200 and 7:10 are present but have no text form, so they answer 0
    // with an empty text, unlike the absent 2:120, which answers 7.
    const struct {
        int number;
        int result;
        const char* text;
    } cases[] = {
        {0x0269, 0, "Title"},
        {0x0237, 0, "1923-04-15"},
        {0x023C, 0, "10:15:00+01:00"},
        {0x0200, 0, "4"},
        {0x020A, 0, "5"},
        {0x024B, 0, "2"},
        {0x0282, 0, "5180"},
        {0x02C8, 0, ""},
        {0x070A, 0, ""},
        {0x0278, 7, ""},
    };
    for (const auto& c : cases) {
        // Starting from an old text shows that the lookup clears it even when it finds nothing.
        std::string text = "stale";
        EXPECT_EQ(find(block, c.number, text), c.result) << std::hex << c.number;
        EXPECT_EQ(text, c.text) << std::hex << c.number;
    }
}

TEST(IptcDatasets, RepeatedDatasetsGoToTheCallbackInBlockOrder)
{
    // The empty 2:25 between the others must not reach the callback, and the single zero byte at
    // the end must not turn the answer into an error.
    const Bytes block = join({dataset(2, 25, "hamn"), dataset(2, 105, "H"), dataset(2, 25, ""),
        dataset(2, 25, "1923"), dataset(2, 25, "Lund"), Bytes{0}});
    int result = -1;
    EXPECT_EQ(collect(block, 0x0219, result), (std::vector<std::string>{"hamn", "1923", "Lund"}));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(collect(block, 0x0278, result).empty());
    EXPECT_EQ(result, 7);
}

TEST(IptcDatasets, TextBecomesUtf8FitForXml)
{
    // Without 1:90 the text is Windows-1252; with ESC % G it is UTF-8, and what is not valid
    // UTF-8 or not allowed in XML does not pass.
    std::string text;
    // In Windows-1252 the byte 0x96 is an en dash, which takes three bytes in UTF-8.
    const Bytes latin = dataset(2, 120, "G\xF6teborg \x96 hamnen");
    EXPECT_EQ(find(latin, 0x0278, text), 0);
    EXPECT_EQ(text, "G\xC3\xB6teborg \xE2\x80\x93 hamnen");

    // The control byte 0x01 is dropped, while the invalid byte 0xFF becomes the replacement
    // character U+FFFD.
    const Bytes utf8 = join({dataset(1, 90, "\x1B%G"), dataset(2, 120, "G\xC3\xB6teborg\x01 \xFF!")});
    EXPECT_EQ(find(utf8, 0x0278, text), 0);
    EXPECT_EQ(text, "G\xC3\xB6teborg \xEF\xBF\xBD!");

    // The literal is split because b and c are hex digits and would otherwise be read as part of
    // the escape before them. Carriage return and line feed are allowed in XML and stay.
    const Bytes latinControls = dataset(2, 105,
        "a\x02"
        "b\x0D\x0A"
        "c");
    EXPECT_EQ(find(latinControls, 0x0269, text), 0);
    EXPECT_EQ(text, "ab\r\nc");
}

TEST(IptcDatasets, MalformedBlocksEndTheWalk)
{
    std::string text;
    const Bytes good = dataset(2, 105, "Title");
    // Several blocks carry a good 2:105 behind the damage, so an answer of 0 would show that the
    // walk went on past it. The five-byte extended length spells a plausible 1, yet it is refused
    // for its width alone.
    const struct {
        const char* what;
        Bytes block;
        int result;
    } cases[] = {
        {"begins with another byte", join({Bytes{0}, good}), 7},
        {"empty", Bytes{}, 7},
        {"length past the end", Bytes{0x1C, 2, 105, 0, 50, 'T'}, 4},
        {"cut header", Bytes{0x1C, 2, 105, 0}, 4},
        {"extended length of 5 bytes", join({Bytes{0x1C, 2, 120, 0x80, 5, 0, 0, 0, 0, 1, 'x'}, good}), 4},
        {"extended length of 0 bytes", join({Bytes{0x1C, 2, 120, 0x80, 0}, good}), 4},
        {"extended length past the end", Bytes{0x1C, 2, 105, 0x80, 4, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, 4},
        {"garbage after a dataset", join({dataset(2, 5, "x"), Bytes{0x55, 0x1C}, good}), 4},
        {"zero padding at the end", join({good, Bytes{0}}), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.block, 0x0269, text), c.result) << c.what;
    }
    // A valid extended length reads its data.
    Bytes extended = {0x1C, 2, 105, 0x80, 4, 0, 0, 0, 5};
    // The low bits of 0x80 0x04 say that four length bytes follow, and these give 5.
    extended.insert(extended.end(), {'L', 'o', 'n', 'g', '!'});
    EXPECT_EQ(find(extended, 0x0269, text), 0);
    EXPECT_EQ(text, "Long!");
    // A long text is cut at 4,095 bytes, at a character boundary when it is UTF-8.
    const Bytes longText
        = join({dataset(1, 90, "\x1B%G"), dataset(2, 120, std::string(4094, 'a') + "\xC3\xB6xyz")});
    // The two-byte character would fill bytes 4095 and 4096, so a cut at 4095 would split it; the
    // text ends before it, at 4094.
    EXPECT_EQ(find(longText, 0x0278, text), 0);
    EXPECT_EQ(text, std::string(4094, 'a'));
}

TEST(IptcDatasets, EmptyValuesReadNothingPastTheirDataset)
{
    // Each block ends right after an empty dataset, so a read of its first value byte would
    // leave the block (AddressSanitizer). An empty dataset counts as absent.
    for (int number : {0, 10, 55, 60, 75, 130, 135}) {
        const Bytes block = dataset(2, number, "");
        std::string text;
        EXPECT_EQ(find(block, 0x0200 | number, text), 7) << number;
    }
}

TEST(IptcDatasets, CountryTakesItsNameBeforeItsCode)
{
    std::string text;
    // The code stands first in the block, so the name can win only by preference, not by position.
    const Bytes both = join({dataset(2, 100, "SWE"), dataset(2, 101, "Sverige")});
    EXPECT_EQ(GetIPTCFieldText(both.data(), both.size(), FieldCode::Country, text), 0);
    EXPECT_EQ(text, "Sverige");
    const Bytes codeOnly = dataset(2, 100, "SWE");
    EXPECT_EQ(GetIPTCFieldText(codeOnly.data(), codeOnly.size(), FieldCode::Country, text), 0);
    EXPECT_EQ(text, "SWE");
    EXPECT_EQ(GetIPTCFieldText(codeOnly.data(), codeOnly.size(), FieldCode::Place, text), 7) << "no dataset";
    // Dataset 2:90 serves the parish here.
    const Bytes city = dataset(2, 90, "Lund");
    EXPECT_EQ(GetIPTCFieldText(city.data(), city.size(), FieldCode::Parish, text), 0);
    EXPECT_EQ(text, "Lund");
}

TEST(PhotoshopResources, FindsResourcesByIdentifier)
{
    const Bytes block = join(
        {resource("8BIM", 1028, "", Bytes{1, 2, 3, 4, 5}), resource("8BIM", 1005, "Res", Bytes(16, 7))});
    // The length goes in as the size of the block and comes out as the size of the data, so it
    // must be set again before each search.
    uint64_t length = block.size();
    EXPECT_EQ(Find8BIMResource(block.data(), 1028, &length), 12);
    EXPECT_EQ(length, 5u);
    length = block.size();
    // The first resource takes 12 header bytes, 5 of data and 1 of padding, 18 in all. The second
    // has a 12-byte header plus 2 more for its longer name, so its data starts at 32.
    EXPECT_EQ(Find8BIMResource(block.data(), 1005, &length), 18 + 12 + 2);
    EXPECT_EQ(length, 16u);
    length = block.size();
    EXPECT_EQ(Find8BIMResource(block.data(), 1060, &length), -1);
}

TEST(PhotoshopResources, OtherSignaturesArePassedOverAndDamageIsRefused)
{
    const Bytes iptc = dataset(2, 105, "Title");
    // The first resource has the wanted identifier under another signature; it must be stepped
    // over with its padding, not returned.
    const Bytes block = join({resource("MeSa", 1028, "x", Bytes(7, 9)), resource("PHUT", 2000, "", Bytes{}),
        resource("8BIM", 1028, "IPTC", iptc)});
    uint64_t length = block.size();
    const int64_t offset = Find8BIMResource(block.data(), 1028, &length);
    ASSERT_GT(offset, 0);
    std::string text;
    EXPECT_EQ(GetIPTCDataset(block.data() + offset, length, 0x0269, text), 0);
    EXPECT_EQ(text, "Title");

    Bytes oversized = resource("8BIM", 1028, "", Bytes{1, 2, 3, 4});
    // Byte 11 is the lowest byte of the size, after 4 of signature, 2 of identifier, 2 of name and
    // 3 higher size bytes.
    oversized[11] = 200; // claims more data than the block holds
    const struct {
        const char* what;
        Bytes block;
    } damaged[] = {
        {"data past the end", oversized},
        {"cut header", Bytes{'8', 'B', 'I', 'M', 4, 4}},
        {"name past the end", Bytes{'8', 'B', 'I', 'M', 4, 4, 200, 'a'}},
        {"size of 4 GB", join({Bytes{'8', 'B', 'I', 'M', 4, 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(8, 0)})},
    };
    for (const auto& d : damaged) {
        uint64_t n = d.block.size();
        EXPECT_EQ(Find8BIMResource(d.block.data(), 1028, &n), -1) << d.what;
    }
    uint64_t zero = 0;
    EXPECT_EQ(Find8BIMResource(block.data(), 1028, &zero), -1);
    EXPECT_EQ(Find8BIMResource(nullptr, 1028, &length), -1);
}
