/*
 * Exercises the handler's work on the raw file: opening, numbers in either byte order, moving the
 * tail, wrapping a packet, and finding where the data before trailers or trailing text ends. Most
 * tests write exact bytes to a temporary file, open a handler on it, call one operation and
 * compare the result or the file's new bytes. The handler reads and writes through one stream with
 * a shared position, so successive reads continue where the last one stopped, and changes must be
 * flushed before the file is read back by path.
 */
#include "HandlerTestFile.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// Appends char by char, so zero bytes stay in the string; a literal converted to a string would
// end at the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

// A trailer block of the given total length: filler, then the 10-byte footer.
std::string trailerBlock(uint32_t length)
{
    // The length counts the footer too and must be at least 10, as the unsigned subtraction would
    // wrap round below that.
    std::string block(length - 10, 'T');
    // The footer is two zero bytes, the length with its lowest byte first, and four fixed bytes. A
    // length of 30 gives 20 filler bytes, then 00 00 1E 00 00 00 D4 C3 B2 A1.
    block += bytes({0, 0, int(length & 0xFF), int(length >> 8 & 0xFF), int(length >> 16 & 0xFF),
        int(length >> 24), 0xD4, 0xC3, 0xB2, 0xA1});
    return block;
}

class MetadataFileStream : public testing::Test {
protected:
    // Writes the contents to a file and opens a handler on it.
    HandlerTestFile& open(const std::string& contents)
    {
        testsupport::writeText(path(), contents);
        EXPECT_EQ(m_file.Open(path(), 0), HandlerResult::Success);
        return m_file;
    }
    std::string path() const { return (m_dir / "file.bin").string(); }
    // The comma operator flushes the handler's stream before the file is read by path; bytes still
    // in the buffer would be missing otherwise.
    std::string contents() { return (m_file.Stream().flush(), testsupport::readText(path())); }

    testsupport::TempDir m_dir;
    HandlerTestFile m_file;
};

} // namespace

TEST_F(MetadataFileStream, OpenAnswersWhatItCouldOpen)
{
    HandlerTestFile missing;
    EXPECT_EQ(missing.Open((m_dir / "missing.jpg").string(), 0), HandlerResult::CannotOpen);
    // A failed open leaves the handler read-only and closed, and reads on it answer NotFound
    // instead of failing.
    EXPECT_TRUE(missing.IsReadOnly());
    EXPECT_FALSE(missing.IsOpen());
    std::string text;
    EXPECT_EQ(missing.GetText("Headline", text), HandlerResult::NotFound);

    HandlerTestFile folder;
    EXPECT_EQ(folder.Open(m_dir.path().string(), 0), HandlerResult::CannotOpen);

    // A named pipe would block the open for ever.
    const std::string fifo = (m_dir / "pipe.jpg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    HandlerTestFile pipe;
    EXPECT_EQ(pipe.Open(fifo, 0), HandlerResult::CannotOpen);

    HandlerTestFile& file = open("abc");
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.GetPath(), path());
    EXPECT_EQ(file.GetFileSize(), 3);
    // Even the same path is refused while a file is open.
    EXPECT_EQ(file.Open(path(), 0), HandlerResult::AlreadyOpen);
}

TEST_F(MetadataFileStream, AFileMarkedReadOnlyOpensReadOnlyForEveryUser)
{
    testsupport::writeText(path(), "abc");
    // The superuser can open such a file for writing in spite of its mode, so the result must
    // follow from the permission bits and not from trying to write.
    ASSERT_EQ(::chmod(path().c_str(), 0444), 0);
    HandlerTestFile file;
    EXPECT_EQ(file.Open(path(), 0), HandlerResult::Success);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(file.SetText("Headline", "H"), HandlerResult::ReadOnly);
    EXPECT_EQ(file.RemoveProperty("Headline"), HandlerResult::ReadOnly);
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
}

TEST_F(MetadataFileStream, NumbersAreReadAndWrittenInTheByteOrderAsked)
{
    HandlerTestFile& file
        = open(bytes({0x12, 0x34, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFE}));
    // True means the highest byte first: 12 34 reads as 0x1234, and the next pair, with false, as
    // 0x3412. The five reads use up the 13 bytes exactly.
    EXPECT_EQ(file.ReadShort(true), 0x1234);
    EXPECT_EQ(file.ReadShort(false), 0x3412);
    EXPECT_EQ(file.ReadInt(true), 0x01020304u);
    EXPECT_EQ(file.ReadInt(false), 0x04030201u);
    // A byte above 0x7F has to come back as 254, not as a negative char.
    EXPECT_EQ(file.ReadChar(), 0xFE);

    // Besides going back to the start, the seek is required between reading and writing on the
    // same file stream.
    file.Stream().seekp(0);
    file.WriteShort(0xABCD, true);
    file.WriteShort(0xABCD, false);
    file.WriteBytes("xy", 2);
    // Writes the terminating zero as well, so the four writes cover 2 + 2 + 2 + 3 = 9 bytes.
    file.WriteString("ok");
    EXPECT_EQ(contents().substr(0, 9), bytes({0xAB, 0xCD, 0xCD, 0xAB, 'x', 'y', 'o', 'k', 0}));
}

TEST_F(MetadataFileStream, AReadThatRunsShortRaisesAtOnce)
{
    const struct {
        const char* text;
        std::function<void(HandlerTestFile&)> read;
    } cases[] = {
        {"ReadChar: EOF reached", [](HandlerTestFile& f) { f.ReadChar(); }},
        {"ReadShort: EOF reached", [](HandlerTestFile& f) { f.ReadShort(true); }},
        {"ReadInt: EOF reached", [](HandlerTestFile& f) { f.ReadInt(false); }},
        {"ReadCString: EOF reached",
            [](HandlerTestFile& f) {
                char buffer[8];
                f.ReadCString(buffer, sizeof buffer);
            }},
    };
    // Each read starts on an empty file with a new handler, so the first byte is already missing
    // and no stream state carries over. The message has to name the method that was called.
    for (const auto& c : cases) {
        HandlerTestFile file;
        testsupport::writeText(path(), "");
        ASSERT_EQ(file.Open(path(), 0), HandlerResult::Success);
        try {
            c.read(file);
            ADD_FAILURE() << c.text << " was not raised";
        } catch (const MetadataStreamError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
    // Three bytes left: the four-byte read that comes short fails itself, not the next one.
    HandlerTestFile& file = open("abc");
    EXPECT_THROW(file.ReadInt(true), MetadataStreamError);
}

TEST_F(MetadataFileStream, MoveTailOpensABlankGapAndKeepsTheTail)
{
    // The letters repeat every 23 bytes, so a chunk that lands 1000 bytes off does not match: 1000
    // is no multiple of 23.
    std::string big(250000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 23);
    // Each case is a file, the offset where the gap opens and its length. Where a long tail moves
    // by a short gap, source and target overlap, and copying from the front would overwrite bytes
    // not yet read.
    const struct {
        std::string file;
        int64_t position;
        int64_t gap;
    } cases[] = {
        {"0123456789", 10, 4}, // at the end: blanks appended
        {"0123456789", 3, 4}, // tail longer than the gap
        {"0123456789", 7, 200}, // tail no longer than the gap
        {"0123456789", 0, 0}, {big, 1000, 1000}, // tail copied backward in several chunks
        {big, 5, 300000}, // gap larger than one chunk of blanks
    };
    for (const auto& c : cases) {
        HandlerTestFile file;
        testsupport::writeText(path(), c.file);
        ASSERT_EQ(file.Open(path(), 0), HandlerResult::Success);
        EXPECT_EQ(file.MoveTail(c.position, c.gap), HandlerResult::Success);
        const auto at = static_cast<size_t>(c.position);
        // Position 3 and gap 4 on the ten digits give "012", four blanks and "3456789".
        const std::string expected
            = c.file.substr(0, at) + std::string(static_cast<size_t>(c.gap), ' ') + c.file.substr(at);
        file.Stream().flush();
        // Compared inside EXPECT_TRUE so that a failure prints the position and gap and not two
        // texts of 250000 characters.
        EXPECT_TRUE(testsupport::readText(path()) == expected)
            << "position " << c.position << ", gap " << c.gap;
    }
}

TEST_F(MetadataFileStream, MoveTailBeyondTheEndChangesNothing)
{
    HandlerTestFile& file = open("0123456789");
    // The file has 10 bytes: position 10 is its end and may be extended, 11 lies beyond it.
    EXPECT_EQ(file.MoveTail(11, 4), HandlerResult::NotSupported);
    EXPECT_EQ(contents(), "0123456789");
}

TEST_F(MetadataFileStream, SerializeXmpWrapsToTheSmallestMultipleOfTheStep)
{
    const std::string header = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
    const std::string trailer = "<?xpacket end='w'?>";
    // What the wrapping adds to a body: header, one newline and trailer. The cases subtract it to
    // set the wrapped length directly, so 1700 with a step of 1000 becomes 2000, and 1001 needs a
    // second step where 1000 needs none.
    const size_t frame = header.size() + 1 + trailer.size();
    const struct {
        size_t bodyLength;
        int64_t step;
        int64_t total;
    } cases[] = {
        {1700 - frame, 1000, 2000},
        {1000 - frame, 1000, 1000}, // fits exactly
        {1001 - frame, 1000, 2000},
        {3500 - frame, 3000, 6000},
        {10, 1, static_cast<int64_t>(10 + frame)},
    };
    HandlerTestFile& file = open("");
    for (const auto& c : cases) {
        const std::string body(c.bodyLength, 'b');
        std::string text = body;
        // Goes in as the step and comes back as the total length, so it must be set again for each
        // call.
        int64_t size = c.step;
        ASSERT_EQ(file.SerializeXmp(text, size), HandlerResult::Success);
        EXPECT_EQ(size, c.total);
        ASSERT_EQ(text.size(), static_cast<size_t>(c.total));
        EXPECT_EQ(text.substr(0, header.size() + 1 + body.size()), header + "\n" + body);
        EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
        // The first character after the body that is neither blank nor newline must be the start
        // of the trailer, so the padding holds nothing else.
        EXPECT_EQ(
            text.find_first_not_of(" \n", header.size() + 1 + body.size()), text.size() - trailer.size());
    }

    std::string empty;
    int64_t size = 100;
    EXPECT_EQ(file.SerializeXmp(empty, size), HandlerResult::NotFound);
    std::string body = "b";
    // No length is a multiple of a zero step, so the call is refused and the body stays unwrapped.
    size = 0;
    EXPECT_EQ(file.SerializeXmp(body, size), HandlerResult::NotFound);
    EXPECT_EQ(body, "b");
}

TEST_F(MetadataFileStream, TrailersAfterAJpegAreWalkedBack)
{
    const std::string jpeg = "JPEGDATA" + bytes({0xFF, 0xD9});
    // The file is 10 + 30 + 12 = 52 bytes. The last footer leads back to 40, the one ending there
    // to 10, and no footer ends at 10, so the walk stops at the end of the JPEG.
    HandlerTestFile& file = open(jpeg + trailerBlock(30) + trailerBlock(12));
    EXPECT_TRUE(file.HasTrailer());
    EXPECT_EQ(file.SkipTrailers(), static_cast<int64_t>(jpeg.size()));
    EXPECT_EQ(static_cast<int64_t>(file.Stream().tellg()), static_cast<int64_t>(jpeg.size()));

    HandlerTestFile plain;
    testsupport::writeText(m_dir / "plain.jpg", jpeg + "0123456789");
    ASSERT_EQ(plain.Open((m_dir / "plain.jpg").string(), 0), HandlerResult::Success);
    EXPECT_FALSE(plain.HasTrailer());
    // Without a footer at the end nothing is skipped and the answer is the file's full size, 20.
    EXPECT_EQ(plain.SkipTrailers(), static_cast<int64_t>(jpeg.size() + 10));
}

TEST_F(MetadataFileStream, AMalformedTrailerChainEndsTheWalk)
{
    // A length of 0 would read the same footer for ever; one reaching before the start of the
    // file would leave it.
    for (uint32_t length : {0u, 9u, 1000u}) {
        // Starts from a valid block and overwrites the two low length bytes, at offsets 4 and 5,
        // because trailerBlock cannot build lengths below 10. A length of 9 is shorter than the
        // footer itself, and 1000 exceeds the 16-byte file.
        std::string block = trailerBlock(12);
        block[12 - 8] = static_cast<char>(length & 0xFF);
        block[12 - 7] = static_cast<char>(length >> 8);
        HandlerTestFile file;
        testsupport::writeText(path(), "JPEG" + block);
        ASSERT_EQ(file.Open(path(), 0), HandlerResult::Success);
        EXPECT_THROW(file.SkipTrailers(), MetadataStreamError) << "length " << length;
    }
}

TEST_F(MetadataFileStream, TrailingTextIsFoundFromTheEnd)
{
    HandlerTestFile& file = open("ab" + bytes({0xFF, 0xD9}) + "<x/>\r\n\n");
    // The carriage return and newlines after the last tag are passed over before the character is
    // tested.
    EXPECT_TRUE(file.EndsWithGreaterThan());
    // The walk back passes the line ends and "<x/>" and stops behind the byte 0xD9, at offset 2 +
    // 2 = 4. The file below is text throughout, so its walk reaches 0.
    EXPECT_EQ(file.SkipTrailingText(), 4);

    HandlerTestFile other;
    testsupport::writeText(m_dir / "other", "all text\n");
    ASSERT_EQ(other.Open((m_dir / "other").string(), 0), HandlerResult::Success);
    EXPECT_FALSE(other.EndsWithGreaterThan());
    EXPECT_EQ(other.SkipTrailingText(), 0);

    HandlerTestFile newlines;
    testsupport::writeText(m_dir / "newlines", "\r\n");
    ASSERT_EQ(newlines.Open((m_dir / "newlines").string(), 0), HandlerResult::Success);
    // With nothing but line ends there is no character to test, and the search raises an error
    // instead of answering false.
    EXPECT_THROW(newlines.EndsWithGreaterThan(), MetadataStreamError);
}

TEST_F(MetadataFileStream, GetFileSizeKeepsThePosition)
{
    HandlerTestFile& file = open("0123456789");
    // Moves off the start, so that a size query which left the stream at the end or rewound it
    // would make the read below fail.
    file.Stream().seekg(4);
    EXPECT_EQ(file.GetFileSize(), 10);
    EXPECT_EQ(file.ReadChar(), '4');
}
