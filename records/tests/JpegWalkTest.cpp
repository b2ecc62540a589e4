/*
 * Feeds sound, altered and damaged JPEG bytes to the walk and checks the layout it reports: how
 * the walk ended, the picture's size, the segments it recorded and where a first packet would go.
 * Each variant starts from the encoder's output and gets a small byte edit, so the expected
 * positions follow from the edit itself. Layouts come from a file or straight from memory, and
 * where segments were recorded, ReadSegmentData uses them to fetch their contents back. A failed
 * walk is kept apart from a file that is not a JPEG at all.
 */
#include "JpegFixtures.h"

#include "records/ByteSource.h"
#include "records/JpegFormat.h"
#include "records/JpegSegmentData.h"
#include "records/JpegStructure.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace jpegfixtures;

namespace {

// Includes the closing NUL, 29 bytes in all, which the length checks below count on.
const std::string kXmpId(JpegIdentifier::Xmp);

// Takes the picture by value, so the caller's bytes stay as they were.
Bytes withAppendedText(Bytes jpeg, const std::string& text)
{
    jpeg.insert(jpeg.end(), text.begin(), text.end());
    return jpeg;
}

// A trailer record chain as some cameras append it: each trailer ends with its length and the
// tag 0xA1B2C3D4, little-endian.
Bytes withTrailer(Bytes jpeg, uint32_t storedLength, size_t bodyLength = 20)
{
    // With the default body of 20 bytes and the 10 of the record, a sound trailer is 30 bytes
    // long, and that is the length the sound case stores. Other stored lengths make the chain
    // point to a wrong place.
    jpeg.insert(jpeg.end(), bodyLength, 0x55);
    const uint8_t record[10] = {0, 0, static_cast<uint8_t>(storedLength),
        static_cast<uint8_t>(storedLength >> 8), static_cast<uint8_t>(storedLength >> 16),
        static_cast<uint8_t>(storedLength >> 24), 0xD4, 0xC3, 0xB2, 0xA1};
    jpeg.insert(jpeg.end(), record, record + 10);
    return jpeg;
}

// An empty `change` leaves the encoder's output as it is.
struct WalkCase {
    const char* name;
    std::vector<std::string> encoderOptions;
    std::function<Bytes(const Bytes&)> change; // applied to the encoder's output
};

} // namespace

// Every one of these is a sound JPEG: the walk reaches its start of scan, finds the end of the
// picture and reports the size the metadata tool reports.
TEST(JpegWalk, AcceptsEveryKindOfSoundJpeg)
{
    testsupport::TempDir dir;
    const std::vector<WalkCase> cases = {
        {"baseline", {}, {}},
        {"progressive", {"-progressive"}, {}},
        {"16-bit quantisation tables", {"-quality", "3"}, {}},
        {"restart markers", {"-restart", "1"}, {}},
        {"arithmetic coding", {"-arithmetic"}, {}},
        {"JFIF followed by JFXX", {},
            [](const Bytes& j) {
                // The length of 6 is passed because the text holds a NUL, where the string would
                // otherwise end.
                return insertAt(j, afterSegments(j, 1), segment(0xE0, std::string("JFXX\0\x13", 6)));
            }},
        {"APP0 of a video frame grab", {},
            [](const Bytes& j) {
                return insertAt(j, afterSegments(j, 1), segment(0xE0, std::string("AVI1\0\0\0\0", 8)));
            }},
        {"fill bytes before a marker", {},
            [](const Bytes& j) {
                // The standard allows extra FF bytes before a marker, so these two belong to the
                // next marker and not to a segment of their own.
                return insertAt(j, afterSegments(j, 1), {0xFF, 0xFF});
            }},
        {"short data after the picture", {},
            [](const Bytes& j) { return withAppendedText(j, std::string(700, '\x01')); }},
        {"long data after the picture", {},
            [](const Bytes& j) { return withAppendedText(j, std::string(20000, '\x01')); }},
        {"a trailer chain", {}, [](const Bytes& j) { return withTrailer(withTrailer(j, 30), 30); }},
        {"appended text ending in '>'", {},
            [](const Bytes& j) {
                // The text closes with a line break after the '>', so the file's last byte is not
                // the bracket itself.
                return withAppendedText(j, "<note>" + std::string(3000, 'x') + "</note>\r\n");
            }},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "case.jpg";
        makeJpeg(path, c.encoderOptions, 64, 48);
        // The test is needed because calling an empty std::function throws.
        if (c.change)
            testsupport::writeBytes(path, c.change(testsupport::readBytes(path)));
        const JpegLayout layout = walkFile(path);
        EXPECT_TRUE(layout.complete()) << layout.failure;
        EXPECT_EQ(layout.width, 64);
        EXPECT_EQ(layout.height, 48);
        // Compares with a second, independent reader, so the expected width does not rest on the
        // fixture's numbers alone.
        EXPECT_EQ(std::to_string(layout.width), toolValue(path, "File:ImageWidth"));
        EXPECT_EQ(layout.componentCount, 3);
    }
}

TEST(JpegWalk, FindsTheSegmentsOfACameraLikeFile)
{
    testsupport::TempDir dir;
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    const Bytes jpeg = testsupport::readBytes(path);

    const JpegLayout layout = walkFile(path);
    ASSERT_TRUE(layout.complete()) << layout.failure;
    EXPECT_EQ(layout.width, 64);
    EXPECT_EQ(layout.height, 48);
    EXPECT_TRUE(layout.jfifSeen);
    EXPECT_TRUE(layout.xmpSegments.empty());
    ASSERT_EQ(layout.photoshopSegments.size(), 1u);

    // The first packet goes after the JFIF and the EXIF segments, before the profile.
    const size_t exif = findSegment(jpeg, 0xE1);
    ASSERT_NE(exif, std::string::npos);
    EXPECT_EQ(static_cast<size_t>(layout.firstPacketPosition), afterSegments(jpeg, 2));
    // The same position worked out from the raw bytes: past the 2-byte marker and then by the
    // segment's length, which counts its own 2 bytes.
    EXPECT_EQ(
        static_cast<size_t>(layout.firstPacketPosition), exif + 2 + (jpeg[exif + 2] << 8 | jpeg[exif + 3]));

    // The Photoshop block read back holds the IPTC headline.
    MemoryByteSource source(jpeg.data(), jpeg.size());
    std::string block;
    ASSERT_TRUE(ReadSegmentData(source, layout.photoshopSegments, block));
    // The block begins with the first resource, so the segment's identifier is not part of the
    // data.
    EXPECT_EQ(block.compare(0, 4, "8BIM"), 0);
    EXPECT_NE(block.find("Hamnen"), std::string::npos);
    // Holds because there is a single segment; over several, the block would be the sum of their
    // data.
    EXPECT_EQ(static_cast<int64_t>(block.size()), layout.photoshopSegments[0].dataLength);
}

TEST(JpegWalk, PlacesAFirstPacketBeforeEverySegmentButTheLeadingOnes)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path); // SOI, APP0 JFIF, DQT ...
    // Only the header of an index, enough to recognise the segment. The explicit lengths here and
    // in the next line keep the NULs inside.
    const Bytes mpf = segment(0xE2, std::string("MPF\0MM\0\x2A\0\0\0\x08", 12));
    const Bytes exif = segment(0xE1, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\0", 16));
    const Bytes icc = segment(0xE2, "ICC_PROFILE\0\x01\x01" + std::string(200, 'p'));

    // Drops the start of image along with JFIF, so the next step has to put FF D8 back.
    const Bytes withoutJfif(
        plain.begin() + static_cast<std::ptrdiff_t>(afterSegments(plain, 1)), plain.end());
    const Bytes bare = insertAt(withoutJfif, 0, {0xFF, 0xD8}); // SOI, DQT ...

    // Segments inserted at one position end up in reverse order, so the one that should come first
    // is inserted last. An expected value of 2 means directly after the start of image: a profile
    // in front stops the packet from going any further, even when JFIF follows it.
    struct Placement {
        const char* name;
        Bytes jpeg;
        size_t expected;
    } placements[] = {
        {"after JFIF", plain, afterSegments(plain, 1)},
        {"after JFIF and EXIF, before MPF",
            insertAt(insertAt(plain, afterSegments(plain, 1), mpf), afterSegments(plain, 1), exif),
            afterSegments(plain, 1) + exif.size()},
        {"EXIF first, before the profile", insertAt(insertAt(bare, 2, icc), 2, exif), 2 + exif.size()},
        {"without any application segment, after the start of image", bare, 2},
        {"profile first", insertAt(plain, 2, icc), 2},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        const JpegLayout layout = walk(p.jpeg);
        EXPECT_TRUE(layout.complete()) << layout.failure;
        EXPECT_EQ(layout.firstPacketPosition, static_cast<int64_t>(p.expected));
    }
}

TEST(JpegWalk, RecordsPacketSegmentsAndReadsAPacketSplitOverSeveral)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    const std::string packet = makePacket("Two halves");
    const std::string first = packet.substr(0, 100);
    const std::string second = packet.substr(100);
    const Bytes extended = segment(0xE1, "http://ns.adobe.com/xmp/extension/\0" + std::string(40, '0'));
    // Built back to front again: first half, extended segment, second half. The walk must record
    // two packet segments and leave out the one between them.
    Bytes jpeg = insertAt(plain, afterSegments(plain, 1), segment(0xE1, kXmpId + second));
    jpeg = insertAt(jpeg, afterSegments(plain, 1), extended);
    jpeg = insertAt(jpeg, afterSegments(plain, 1), segment(0xE1, kXmpId + first));

    const JpegLayout layout = walk(jpeg);
    ASSERT_TRUE(layout.complete()) << layout.failure;
    ASSERT_EQ(layout.xmpSegments.size(), 2u);
    const JpegSegment& head = layout.xmpSegments[0];
    EXPECT_EQ(head.markerPosition(), static_cast<int64_t>(afterSegments(plain, 1)));
    // 131 bytes: the length field, the identifier and the 100 bytes of the first half.
    EXPECT_EQ(head.segmentLength, 2 + 29 + 100);
    // The data starts behind the identifier, so joining the segments' data gives the packet
    // without any identifier in the middle.
    EXPECT_EQ(head.dataPosition, head.lengthPosition + 2 + 29);
    EXPECT_EQ(head.dataLength, 100);

    MemoryByteSource source(jpeg.data(), jpeg.size());
    std::string joined;
    ASSERT_TRUE(ReadSegmentData(source, layout.xmpSegments, joined));
    EXPECT_EQ(joined, packet);
}

// Damaged files end the walk short of a whole picture, quickly and without reading past the
// end; such a file is never written.
TEST(JpegWalk, RefusesDamagedFiles)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    const size_t afterJfif = afterSegments(plain, 1);
    const size_t scan = findSegment(plain, 0xDA);
    // Uses at(), so a position outside the file throws instead of writing past the vector.
    const auto setByte = [](Bytes b, size_t at, uint8_t value) {
        b.at(at) = value;
        return b;
    };

    // Some edits hit a single field. The byte at afterJfif + 4 opens the quantisation table, and
    // its upper half is the precision, 0 or 1 in a sound file, so 0x20 makes it 2. The byte at
    // scan + 5 follows marker, length and component count and names the first component. Position
    // 2 + 4 + 5 skips the start of image, marker and length, and "JFIF" with its NUL, and so is
    // the major version. The APP5 segment claims 0x4000 bytes and has one byte of data.
    struct Damage {
        const char* name;
        Bytes jpeg;
    } damages[] = {
        {"cut inside the header",
            Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(afterJfif + 30))},
        {"cut inside the compressed picture", Bytes(plain.begin(), plain.end() - 200)},
        {"a segment running past the end",
            insertAt(Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(afterJfif)), afterJfif,
                {0xFF, 0xE5, 0x40, 0x00, 'x'})},
        {"an APP1 of length 0", insertAt(plain, afterJfif, {0xFF, 0xE1, 0x00, 0x00})},
        {"an APP1 of length 1", insertAt(plain, afterJfif, {0xFF, 0xE1, 0x00, 0x01})},
        {"a comment of length 0", insertAt(plain, afterJfif, {0xFF, 0xFE, 0x00, 0x00})},
        {"a trailer of length 0", withTrailer(plain, 0)},
        {"a trailer longer than the file", withTrailer(plain, 0x7FFFFFF0)},
        {"a quantisation table of a third precision", setByte(plain, afterJfif + 4, 0x20)},
        {"a start of scan naming a missing component", setByte(plain, scan + 5, 0x09)},
        {"an end of image before the scan", insertAt(plain, afterJfif, {0xFF, 0xD9})},
        {"more than a kilobyte of junk between segments", insertAt(plain, afterJfif, Bytes(1500, 0x00))},
        {"no end of image", Bytes(plain.begin(), plain.end() - 2)},
        {"a JFIF segment of version 2", insertAt(setByte(plain, 2 + 4 + 5, 2), afterJfif, {})},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const JpegLayout layout = walk(d.jpeg);
        // Failed and not NotJpeg: each of these still opens with FF D8. The reason must be filled
        // in, since other tests print it when they fail.
        EXPECT_EQ(layout.end, JpegWalkEnd::Failed);
        EXPECT_FALSE(layout.failure.empty());
    }
}

TEST(JpegWalk, TellsAFileThatIsNoJpeg)
{
    // Too short, wrong in its second byte, or another format: without FF D8 at the very start the
    // answer is NotJpeg and not a failed walk.
    for (const Bytes& bytes :
        {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xD9, 0xFF, 0xD8}, Bytes{'G', 'I', 'F', '8'}}) {
        const JpegLayout layout = walk(bytes);
        EXPECT_EQ(layout.end, JpegWalkEnd::NotJpeg);
    }
}

// A segment the walk does not look into is skipped by its length without reading it.
TEST(JpegWalk, SkipsALongSegmentByItsLength)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    // The data is nothing but FF, so a walk that searched it for markers would run into fill
    // bytes. With the 2 bytes of the length field the segment's length is 40000.
    const Bytes jpeg = insertAt(plain, afterSegments(plain, 1), segment(0xE9, std::string(39998, '\xFF')));
    const JpegLayout layout = walk(jpeg);
    EXPECT_TRUE(layout.complete()) << layout.failure;
    // JFIF comes before it and the encoder adds no application segment after it, so the inserted
    // one is the last.
    EXPECT_EQ(layout.lastApplicationSegment.segmentLength, 40000);
    EXPECT_EQ(
        layout.lastApplicationSegment.lengthPosition, static_cast<int64_t>(afterSegments(plain, 1) + 2));
}
