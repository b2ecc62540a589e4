/*
 * Feeds hand-built JPEG streams to CExifInfo and checks the record, the error text and the
 * sections it keeps. ExifBuilder makes the EXIF blocks, jpegWithSegments puts them into a real
 * encoded picture, and walk() runs one decode and returns the outcome. ExactStream holds the input
 * in a block of its exact size, so a read past the end can be noticed. Later tests cover malformed
 * blocks, failures of the marker walk and writing the sections back. Where the error text is
 * empty, only the result tells failure from success.
 */
#include "ExifBuilder.h"

#include "imaging/ExifInfo.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using codectest::ExifBuilder;
using codectest::jpegWithSegments;
using codectest::segment;

namespace {

// Reads a stream that lies in a block of exactly its own size, so that any read past it is
// caught.
class ExactStream {
public:
    explicit ExactStream(const std::vector<uint8_t>& bytes)
        : m_block(new uint8_t[bytes.size()])
        , m_stream(m_block.get(), static_cast<uint32_t>(bytes.size()))
    {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(m_block.get(), bytes.data(), bytes.size());
    }
    CMemoryStream* get() { return &m_stream; }

private:
    // Declared before the stream that reads from it, so it is created first and released last.
    std::unique_ptr<uint8_t[]> m_block;
    CMemoryStream m_stream;
};

// The codec with its reader in view.
class InspectableJPG : public CPictureJPG {
public:
    const CExifInfo* Reader() const { return m_exif.get(); }
};

struct Walk {
    bool result = false;
    tag_ExifInfo record;
    std::string error;
};

// The reader fills w.record through the pointer it is given and is gone when the function returns.
// The error is therefore copied into a string, and the thumbnail pointer is cleared so that no
// caller follows it.
Walk walk(const std::vector<uint8_t>& bytes, int32_t mode = CExifInfo::kReadInfo)
{
    ExactStream stream(bytes);
    Walk w;
    CExifInfo reader(&w.record);
    w.result = reader.DecodeExif(stream.get(), mode);
    w.error = reader.LastError();
    w.record.thumbnail = nullptr; // points into the reader, which ends here
    return w;
}

std::vector<uint8_t> cameraBlock(bool bigEndian)
{
    ExifBuilder b(bigEndian);
    // The first eight bytes name the character code; the text follows, padded with spaces that the
    // reader is expected to strip.
    const std::vector<uint8_t> comment
        = {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'e', 'l', 'l', 'o', ' ', ' ', ' '};
    // IFD0 at 8, the EXIF directory after it, IFD1 (the thumbnail) linked from IFD0.
    const uint32_t exifDir = 200;
    // The fixed offsets leave room for the long values of each directory: the one at 8 ends at
    // 127, before 200, and the one at 200 ends at 362, before 400. Adding entries or longer
    // strings may require moving them, since an overlap would be overwritten silently.
    const uint32_t ifd1 = 400;
    b.addDirectory(8,
        {b.textEntry(0x010F, "Canon"), b.textEntry(0x0110, "EOS 5D"), b.shortEntry(0x0112, 6),
            b.rationalEntry(0x011A, 300, 1), b.rationalEntry(0x011B, 150, 1), b.shortEntry(0x0128, 2),
            b.longEntry(0x8769, exifDir)},
        ifd1);
    b.addDirectory(exifDir,
        {b.rationalEntry(0x829A, 1, 125), b.rationalEntry(0x829D, 28, 10), b.shortEntry(0x8827, 2),
            {0x9000, 7, 4, {'0', '2', '2', '0'}}, b.textEntry(0x9003, "2024:05:01 10:20:30"),
            b.shortEntry(0x9209, 0x19), b.rationalEntry(0x920A, 50, 1), {0x9286, 7, 16, comment}});
    b.addDirectory(ifd1, {b.longEntry(0x0201, 600), b.longEntry(0x0202, 10)});
    b.addDirectory(606, {}); // makes room for the ten bytes of stand-in thumbnail at 600
    return b.app1();
}

} // namespace

// Several fields are converted rather than copied: ISO 2 becomes 400, flash 0x19 becomes 1 and
// unit 2 becomes 1.0. Width, height and process come from the JPEG frame, not from the EXIF block.
// The reader must stay alive here because the record's thumbnail points into it.
TEST(ExifInfo, ReadsCameraFieldsInBothByteOrders)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        ExactStream stream(jpegWithSegments({cameraBlock(bigEndian)}));
        tag_ExifInfo r;
        CExifInfo reader(&r);
        EXPECT_TRUE(reader.DecodeExif(stream.get()));
        EXPECT_TRUE(r.isExif);
        EXPECT_STREQ(r.cameraMake, "Canon");
        EXPECT_STREQ(r.cameraModel, "EOS 5D");
        EXPECT_STREQ(r.dateTimeOriginal, "2024:05:01 10:20:30");
        EXPECT_STREQ(r.exifVersion, "0220");
        EXPECT_EQ(r.orientation, 6);
        EXPECT_EQ(r.isoEquivalent, 400); // a value below 50 is a multiple of ISO 50 over 200
        EXPECT_EQ(r.flashUsed, 1);
        EXPECT_FLOAT_EQ(r.exposureTime, 1.0f / 125);
        EXPECT_FLOAT_EQ(r.fNumber, 2.8f);
        EXPECT_FLOAT_EQ(r.focalLength, 50);
        EXPECT_FLOAT_EQ(r.xResolution, 300);
        EXPECT_FLOAT_EQ(r.yResolution, 150);
        EXPECT_FLOAT_EQ(r.resolutionUnit, 1.0f);
        EXPECT_STREQ(r.comment, "hello");
        EXPECT_EQ(r.width, 16);
        EXPECT_EQ(r.height, 8);
        EXPECT_EQ(r.isColor, 1);
        EXPECT_EQ(r.process, 0xC0);
        ASSERT_NE(r.thumbnail, nullptr);
        EXPECT_EQ(r.thumbnailSize, 10u);
        EXPECT_STREQ(reader.LastError(), "");
    }
}

TEST(ExifInfo, ResolutionUnitsAndOddValues)
{
    struct Case {
        const char* name;
        ExifBuilder::Entry (*entry)(const ExifBuilder&);
        float resolutionUnit;
        int32_t orientation;
        const char* error;
    };
    // The entries are made by functions because the builder that encodes them is created anew for
    // each case. Units are expressed in inches, so a centimetre is 1 / 2.54. An orientation above
    // 8 leaves the field at 0 and sets an error, yet the block still counts as read.
    const Case cases[] = {
        {"centimetre", [](const ExifBuilder& b) { return b.shortEntry(0x0128, 3); }, 0.3937007784843445f, 0,
            ""},
        {"millimetre", [](const ExifBuilder& b) { return b.shortEntry(0x0128, 4); }, 0.03937007859349251f, 0,
            ""},
        {"unknown unit", [](const ExifBuilder& b) { return b.shortEntry(0x0128, 9); }, 0.0f, 0, ""},
        {"orientation 9", [](const ExifBuilder& b) { return b.shortEntry(0x0112, 9); }, 0.0f, 0,
            "Undefined rotation value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExifBuilder b(false);
        b.addDirectory(8, {c.entry(b)});
        const Walk w = walk(jpegWithSegments({b.app1()}));
        EXPECT_TRUE(w.record.isExif);
        EXPECT_FLOAT_EQ(w.record.resolutionUnit, c.resolutionUnit);
        EXPECT_EQ(w.record.orientation, c.orientation);
        EXPECT_EQ(w.error, c.error);
    }
}

TEST(ExifInfo, SmallIsoValuesAreScaledWithoutOverflow)
{
    struct Case {
        uint16_t format;
        uint32_t field;
        int32_t iso;
    };
    // Format 9 is a signed long, so 0x80000000 is negative, falls below 50 and is multiplied, and
    // the result stops at INT32_MIN. 0x7FFFFFFF is not below 50 and passes unchanged.
    const Case cases[] = {
        {3, 2, 400}, // a multiple of ISO 50 over 200
        {3, 100, 100},
        {9, 0xFFFFFFFD, -600}, // signed long -3
        {9, 0x80000000, INT32_MIN}, // the product is held within 32 bits
        {9, 0x7FFFFFFF, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ExifBuilder b(false);
        b.addDirectory(8, {b.rawEntry(0x8827, c.format, 1, c.field)});
        const Walk w = walk(jpegWithSegments({b.app1()}));
        EXPECT_TRUE(w.record.isExif);
        EXPECT_EQ(w.record.isoEquivalent, c.iso);
    }
}

// Every malformed block ends the walk without reading outside the segment (the sections lie
// in blocks of their exact size), and the picture still decodes.
TEST(ExifInfo, MalformedBlocksEndTheWalkSafely)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> app1;
        bool isExif;
        const char* error;
    };
    std::vector<Case> cases;
    {
        ExifBuilder b(false); // IFD0 names itself as the next directory
        b.addDirectory(8, {b.shortEntry(0x0112, 3)}, 8);
        cases.push_back({"directory linked to itself", b.app1(), true, ""});
    }
    {
        ExifBuilder b(true); // the EXIF directory links back to IFD0, which links to it
        b.addDirectory(8, {b.longEntry(0x8769, 40)}, 40);
        b.addDirectory(40, {b.longEntry(0x8769, 8), b.shortEntry(0x8827, 100)}, 8);
        cases.push_back({"directories linked in a loop", b.app1(), true, ""});
    }
    {
        ExifBuilder b(false); // offset + byte count wraps in 32 bits
        b.addDirectory(8, {b.rawEntry(0x010F, 2, 0xFFFFFFF0u, 0x40)});
        cases.push_back(
            {"offset plus count wraps", b.app1(), false, "Illegal pointer offset value in EXIF."});
    }
    {
        ExifBuilder b(false); // 0x20000001 rationals are 8 bytes in 32-bit arithmetic
        // 0x20000001 x 8 is 0x100000008, which leaves 8 in 32 bits. Offset 16 plus 8 would then
        // fit into this 26-byte block, so the size has to be checked before it can wrap.
        b.addDirectory(8, {b.rawEntry(0x011A, 5, 0x20000001u, 0x10)});
        cases.push_back(
            {"components times size wraps", b.app1(), false, "Illegal pointer offset value in EXIF."});
    }
    {
        ExifBuilder b(false); // a value far past the block
        b.addDirectory(8, {b.rawEntry(0x0110, 2, 64, 0x7FFFFFF0u)});
        cases.push_back({"offset past the block", b.app1(), false, "Illegal pointer offset value in EXIF."});
    }
    {
        // An error in the first directory leaves isExif false, but here that directory was read in
        // full, so the flag stays true while the error is still reported.
        ExifBuilder b(false); // the same inside the EXIF directory leaves the block read
        b.addDirectory(8, {b.textEntry(0x010F, "Make"), b.longEntry(0x8769, 60)});
        b.addDirectory(60, {b.rawEntry(0x9003, 2, 20, 0x7FFFFFF0u)});
        cases.push_back(
            {"bad offset in the EXIF directory", b.app1(), true, "Illegal pointer offset value in EXIF."});
    }
    {
        ExifBuilder b(false); // a rational with no components, as the last bytes of the block
        b.addDirectory(8, {b.rawEntry(0x011A, 5, 0, 0)});
        auto app1 = b.app1();
        // The block shrinks from 26 to 22 bytes and the segment from 36 to 32, so the length field
        // must become 30 for the stream to stay in step. Reading a whole 8-byte rational from the
        // entry's last 4 bytes would run past the end.
        app1.resize(app1.size() - 4); // drop the next-directory offset: the entry ends the block
        app1[2] = uint8_t((app1.size() - 2) >> 8);
        app1[3] = uint8_t(app1.size() - 2);
        cases.push_back({"zero-count rational at the end", app1, true, ""});
    }
    {
        ExifBuilder b(false); // 1000 entries in a small block
        b.addDirectory(8, {b.shortEntry(0x0112, 1)});
        auto app1 = b.app1();
        // The directory's count follows 4 bytes of marker and length, 6 of the Exif signature and
        // 8 of the TIFF header. E8 03 is 1000 in little-endian order.
        app1[4 + 6 + 8] = 0xE8;
        app1[4 + 6 + 9] = 0x03;
        cases.push_back({"directory larger than the block", app1, false, "Illegally sized directory"});
    }
    {
        ExifBuilder b(false);
        b.addDirectory(8, {{0x0112, 13, 1, {1, 0, 0, 0}}});
        cases.push_back({"unknown format", b.app1(), false, "Illegal format code in EXIF dir"});
    }
    {
        ExifBuilder b(false); // the EXIF directory link points past the block
        // Offset 65536 cannot lie in the block, as a segment body holds at most 65533 bytes.
        b.addDirectory(8, {b.longEntry(0x8769, 0x10000)});
        cases.push_back({"sub-directory outside", b.app1(), false, "Illegal subdirectory link"});
    }
    cases.push_back(
        {"APP1 of length 6", segment(0xE1, {'E', 'x', 'i', 'f'}), false, "Incorrect Exif header"});
    cases.push_back({"header cut short", segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42}), false,
        "Incorrect Exif header"});
    cases.push_back({"bad byte order", segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'M', 42, 0, 8, 0, 0, 0}),
        false, "Invalid Exif alignment marker."});
    cases.push_back(
        {"bad magic number", segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 43, 0, 8, 0, 0, 0}), false,
            "Invalid Exif start (1)"});

    // Each block is decoded twice, by the reader alone and through the JPEG codec, with a fresh
    // stream each time. Broken metadata must leave the same error text in both and must not stop
    // the picture from decoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> jpeg = jpegWithSegments({c.app1});
        const Walk w = walk(jpeg);
        EXPECT_TRUE(w.result); // the walk still reaches the start of scan
        EXPECT_EQ(w.record.isExif, c.isExif);
        EXPECT_EQ(w.error, c.error);

        ExactStream stream(jpeg);
        InspectableJPG picture;
        EXPECT_TRUE(picture.Decode(stream.get())) << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), 16u);
        ASSERT_NE(picture.Reader(), nullptr);
        EXPECT_STREQ(picture.Reader()->LastError(), c.error);
    }
}

// The carriage return is dropped, the control byte 0x01 becomes a question mark, and the line feed
// and tab stay. The second comment must not replace or extend the first.
TEST(ExifInfo, CommentSegmentIsCleanedAndOnlyTheFirstKept)
{
    const std::vector<uint8_t> first = {'l', 'i', 'n', 'e', '\r', '\n', 't', 'w', 'o', '\x01', '\t', '!'};
    const std::vector<uint8_t> second = {'s', 'e', 'c', 'o', 'n', 'd'};
    const Walk w = walk(jpegWithSegments({segment(0xFE, first), segment(0xFE, second)}));
    EXPECT_TRUE(w.result);
    EXPECT_STREQ(w.record.comment, "line\ntwo?\t!");
}

TEST(ExifInfo, MarkerWalkFailures)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const std::vector<uint8_t> app = segment(0xE5, {1, 2, 3});
    std::vector<std::vector<uint8_t>> many(25, app);
    std::vector<uint8_t> cut = jpegWithSegments({});
    // Start of image and the 18-byte JFIF segment take 20 bytes, so a cut at 30 ends inside the
    // segment after them.
    cut.resize(30);
    const Case cases[] = {
        {"no start of image", {0x00, 0xD8, 0xFF, 0xD9}, ""},
        {"too many sections", jpegWithSegments(many), "Too many sections in jpg file"},
        {"length below 2", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}, "invalid marker"},
        {"segment cut short", cut, "Premature end of file?"},
        {"end of image before a scan", {0xFF, 0xD8, 0xFF, 0xD9}, ""},
        {"seven padding bytes", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE1, 0, 2}, ""},
        {"empty stream", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk w = walk(c.bytes);
        EXPECT_FALSE(w.result);
        EXPECT_FALSE(w.record.isExif);
        EXPECT_EQ(w.error, c.error);
    }
    // Six padding bytes before a marker are allowed.
    std::vector<uint8_t> padded = jpegWithSegments({});
    // Five inserted bytes and the marker's own 0xFF make six in a row; the table above has seven,
    // which is refused.
    padded.insert(padded.begin() + 2, 5, 0xFF);
    EXPECT_TRUE(walk(padded).result);
}

// Writing back needs the image data, so both read flags are set. The sections keep the order of
// the stream, with the scan header next to last and the data after it.
TEST(ExifInfo, KeepsSectionsAndWritesThemBackAroundTheImageData)
{
    const std::vector<uint8_t> jpeg = jpegWithSegments({cameraBlock(false), segment(0xFE, {'h', 'i'})});
    ExactStream stream(jpeg);
    CExifInfo reader;
    ASSERT_TRUE(reader.DecodeExif(stream.get(), CExifInfo::kReadInfo | CExifInfo::kReadImageData));
    // APP0 segments are dropped; the image data is the last section.
    ASSERT_GE(reader.SectionCount(), 4);
    EXPECT_EQ(reader.SectionAt(0).type, 0xE1);
    EXPECT_EQ(reader.SectionAt(1).type, 0xFE);
    EXPECT_EQ(reader.SectionAt(reader.SectionCount() - 2).type, 0xDA);
    EXPECT_EQ(reader.SectionAt(reader.SectionCount() - 1).type, CExifInfo::kImageDataSection);

    CMemoryStream out;
    out.Open();
    ASSERT_TRUE(reader.EncodeExif(&out));
    const uint8_t* written = out.GetBuffer(false);
    const std::vector<uint8_t> bytes(written, written + out.Size());
    // The original without its 18-byte JFIF segment.
    const size_t jfifAt = 2 + cameraBlock(false).size() + 6;
    std::vector<uint8_t> expected(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jfifAt));
    expected.insert(expected.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(jfifAt + 18), jpeg.end());
    EXPECT_EQ(bytes, expected);

    // The default mode stops before the image data, so writing must be refused instead of
    // producing a file without a picture.
    CExifInfo headersOnly;
    ExactStream again(jpeg);
    ASSERT_TRUE(headersOnly.DecodeExif(again.get()));
    CMemoryStream refused;
    refused.Open();
    EXPECT_FALSE(headersOnly.EncodeExif(&refused));
    EXPECT_STREQ(headersOnly.LastError(), "Can't write exif : didn't read all");
}
