/*
 * Feeds texts to the packet scanner in pieces of many lengths and checks which packet it reports
 * as the last complete one. The helpers build well-formed packets and cut the text, so a case
 * needs only its bytes and the expected answer. Each table is run with several piece lengths,
 * since the answer must not depend on where the input is divided. The last test goes through a
 * stream instead.
 */
#include "XPacketScanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Wraps the body in a begin and an end instruction; the begin value is the UTF-8 byte order mark.
std::string packet(const std::string& body)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n" + body
        + "\n<?xpacket end='w'?>";
}

// The smallest body these tests use for a packet that counts: the same wrapper without the RDF
// element is passed over.
const std::string kRdf = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>";

// The scanner fed the text in pieces of the given length.
std::optional<std::string> scan(const std::string& text, size_t piece, size_t maxPacket = 1 << 20)
{
    // A fresh scanner for each run, so nothing carries over between cases. The piece length must
    // not be 0, or the loop would never advance; the last piece is shortened to what is left.
    XPacketScanner scanner(maxPacket);
    for (size_t at = 0; at < text.size(); at += piece)
        scanner.Feed(text.data() + at, std::min(piece, text.size() - at));
    return scanner.LastPacket();
}

} // namespace

TEST(XPacketScanner, FindsTheLastCompletePacketWhereverThePiecesBreak)
{
    const std::string first = packet(kRdf + "<!--first-->");
    const std::string second = packet(kRdf + "<!--second-->");
    const std::string pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Metadata >>\nstream\n" + first
        + "\nendstream\nendobj\n%%EOF\n2 0 obj\nstream\n" + second + "\nendstream\n%%EOF\n";
    // "<?xpacket begin=" is 16 bytes long, so pieces of 15 and 16 lie on both sides of that
    // length, 1 splits every marker, and 100000 gives the whole text at once.
    for (size_t piece : {1u, 2u, 7u, 15u, 16u, 64u, 100000u})
        EXPECT_EQ(scan(pdf, piece), second) << "pieces of " << piece;
}

TEST(XPacketScanner, PassesOverPacketsThatAreCutEmptyOrTooLong)
{
    // Where a damaged packet stands beside this one, this one must still be found. Taking two
    // bytes off a packet removes just the closing "?>", and 5000 added spaces take a packet past
    // the limit of 4096 used below.
    const std::string good = packet(kRdf);
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> found;
    } cases[] = {
        {"no packet", "%PDF-1.4\n%%EOF\n", std::nullopt},
        {"a packet without RDF", packet("<x:xmpmeta/>"), std::nullopt},
        {"a packet cut at the end of the file", good + "\n" + packet(kRdf).substr(0, 120), good},
        {"a packet cut by the start of another", packet(kRdf).substr(0, 90) + good, good},
        {"an end instruction without its close", good + packet(kRdf).substr(0, good.size() - 2), good},
        {"a packet longer than the limit", good + packet(kRdf + std::string(5000, ' ')), good},
    };
    for (const auto& c : cases)
        for (size_t piece : {3u, 1000u})
            EXPECT_EQ(scan(c.text, piece, 4096), c.found) << c.what << ", pieces of " << piece;
}

// Runs of markers, cut anywhere by the pieces, neither hide the packet after them nor make one.
TEST(XPacketScanner, RepeatedMarkersNeitherHideAPacketNorMakeOne)
{
    const std::string good = packet(kRdf);
    const auto repeated = [](const std::string& text, int times) {
        std::string run;
        for (int i = 0; i < times; ++i)
            run += text;
        return run;
    };
    // A run of begin markers must neither use up the real packet's begin nor drop a packet already
    // found. Inside a packet, other instructions and unfinished "<?xpacket e" starts are plain
    // content, so the packet comes back with them unchanged.
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> found;
    } cases[] = {
        {"begin markers before a packet", repeated("<?xpacket begin=", 500) + good, good},
        {"begin markers after a packet", good + repeated("<?xpacket begin=", 500), good},
        {"end instructions without a begin", repeated("<?xpacket end='w'?>", 300) + good, good},
        {"other instructions inside a packet",
            packet(kRdf + repeated("<?xpacket other?>", 100) + repeated("<?xpacket e", 100)),
            packet(kRdf + repeated("<?xpacket other?>", 100) + repeated("<?xpacket e", 100))},
        {"only begin markers", repeated("<?xpacket begin=", 1000), std::nullopt},
        {"only marker starts", repeated("<?xpacket ", 1000), std::nullopt},
    };
    for (const auto& c : cases)
        for (size_t piece : {1u, 5u, 13u, 4096u})
            EXPECT_EQ(scan(c.text, piece, 1 << 20), c.found) << c.what << ", pieces of " << piece;
}

// The bytes around the packet must not appear in the answer.
TEST(XPacketScanner, ReadsAStreamFromItsPosition)
{
    std::istringstream in("junk" + packet(kRdf) + "junk");
    EXPECT_EQ(FindLastXmpPacket(in), packet(kRdf));
}
