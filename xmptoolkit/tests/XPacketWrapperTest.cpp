/*
 * Pins the bytes that XmpUtility::WrapInXPacket puts around a packet: header, trailer and the
 * padding before the trailer. The padding and length tests go through wrap, which returns the
 * finished packet, while the header test passes no packet and reads the two strings alone. All
 * sizes are in bytes.
 */
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

namespace {

const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";

std::string wrap(const std::string& body, int32_t padding, const std::string& newline, bool writable = true)
{
    std::string header, trailer, packet = body;
    // The packet is wrapped in place: it goes in as the body and comes out whole.
    XmpUtility::WrapInXPacket("", writable, padding, newline, header, trailer, &packet);
    return packet;
}

TEST(XPacketWrapper, HeaderAndTrailer)
{
    std::string header, trailer;
    XmpUtility::WrapInXPacket("", true, 0, "\n", header, trailer, nullptr);
    EXPECT_EQ(header, kHeader);
    EXPECT_EQ(header.size(), 53u);
    EXPECT_EQ(trailer, "<?xpacket end='w'?>");

    XmpUtility::WrapInXPacket("UTF-8", false, 0, "\n", header, trailer, nullptr);
    EXPECT_EQ(header, "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d' encoding='UTF-8'?>");
    EXPECT_EQ(trailer, "<?xpacket end='r'?>");
}

TEST(XPacketWrapper, PaddingRunsOfSpacesEndWithANewline)
{
    const std::string trailer = "<?xpacket end='w'?>";
    struct Case {
        int32_t padding;
        std::string newline;
        std::string expectedPadding;
    };
    const std::string s100(100, ' ');
    // A full run is 100 spaces and a newline, so 250 splits into 101 + 101 + 48. A two-byte
    // newline does not fit into 1, which leaves a space.
    const Case cases[] = {
        {250, "\n", s100 + "\n" + s100 + "\n" + std::string(47, ' ') + "\n"}, {1, "\r\n", " "},
        {2, "\r\n", "\r\n"}, {3, "\r\n", " \r\n"}, {0, "\n", ""}, {1, "\n", "\n"}, {101, "\n", s100 + "\n"},
        {102, "\n", s100 + " \n"}, // no newline is left over for a second run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        const std::string packet = wrap("X", c.padding, c.newline);
        EXPECT_EQ(packet, kHeader + c.newline + "X" + c.expectedPadding + trailer);
        EXPECT_EQ(c.expectedPadding.size(), static_cast<size_t>(c.padding));
    }
}

TEST(XPacketWrapper, NegativePaddingAsksForATotalLength)
{
    // Header 53, newline 1, body 1 and trailer 19 make 74, so a total of 100 leaves 26 for
    // padding: 25 spaces and a newline.
    EXPECT_EQ(wrap("X", -100, "\n"), kHeader + "\nX" + std::string(25, ' ') + "\n<?xpacket end='w'?>");
    EXPECT_EQ(wrap("X", -74, "\n").size(), 74u) << "exactly the unpadded length: no padding";
    EXPECT_EQ(wrap(std::string(1000, 'b'), -2048, "\n").size(), 2048u);

    std::string header, trailer, packet = "X";
    EXPECT_THROW(XmpUtility::WrapInXPacket("", true, -73, "\n", header, trailer, &packet), xmp_bad_number);
    EXPECT_EQ(packet, "X") << "the packet stays as it was";
    // The header is already filled in when the call throws.
    EXPECT_EQ(header, kHeader);
}

} // namespace
