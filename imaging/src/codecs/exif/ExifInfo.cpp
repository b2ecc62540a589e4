/*
 * Walks the segments of a JPEG stream, stores them in m_sections and fills a record with the
 * camera and frame data found in them. DecodeExif hands stored bytes to process_SOFn, process_EXIF
 * or process_COM; process_EXIF follows the directories of its block through ProcessExifDir, which
 * passes each entry to interpretTag. EncodeExif writes the stored sections to a stream and needs
 * an earlier DecodeExif with kReadImageData. The record's thumbnail points into a stored section,
 * so it lasts only as long as that section's bytes.
 */
#include "imaging/ExifInfo.h"

#include "codecs/exif/ExifTag.h"
#include "codecs/exif/JpegMarker.h"
#include "imaging/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int kMaxDirectoryDepth = 8; // deeper links are ignored like a bad sub-directory
constexpr uint32_t kMinExifSegment = 2 + 6 + 8; // length bytes, "Exif\0\0", TIFF header
// The count includes the 0xFF that belongs to the marker itself, so the seventh 0xFF in a row
// fails.
constexpr int kMaxPaddingBytes = 7;

// A value read from the block, limited to the range of the integer field it fills.
int32_t toInt32(double value)
{
    // NaN is caught first because it fails both comparisons below, and casting it or an
    // out-of-range double to an integer is undefined. An unsigned 4294967295 comes out as
    // 2147483647.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A thumbnail offset or length; one that is not a finite number counts as absent (zero).
uint32_t toThumbnailField(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Clamping keeps the cast defined: -1 becomes 0, and a huge value becomes 4294967295, which
    // ProcessExifDir then rejects as outside the block.
    return static_cast<uint32_t>(std::clamp(value, 0.0, 4294967295.0));
}

// Narrows to float within its range: NaN becomes 0, and an infinity, as when exp2 of a shutter
// value underflows to 0 and is divided into 1, becomes the largest float.
float toFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

// Copies a text value of at most `available` bytes into a field, stopping at a zero byte.
template <size_t N> void copyText(char (&field)[N], const uint8_t* value, uint64_t available, size_t maxChars)
{
    // One byte of the field is reserved for the terminator. A value without a zero byte of its own
    // is therefore still terminated, and an empty value clears the field.
    const size_t limit = static_cast<size_t>(std::min<uint64_t>(available, std::min(maxChars, N - 1)));
    size_t n = 0;
    while (n < limit && value[n] != 0) {
        field[n] = static_cast<char>(value[n]);
        ++n;
    }
    field[n] = '\0';
}

bool isTag(uint32_t tag, ExifTag which)
{
    return tag == static_cast<uint32_t>(which);
}

} // namespace

// A caller's record is not owned and must outlive its use here. It is not cleared either: values
// in it stay until a tag or segment overwrites them, and interpretTag takes a nonzero exposureTime
// or fNumber as already known.
CExifInfo::CExifInfo(tag_ExifInfo* record)
{
    if (record) {
        m_record = record;
    } else {
        m_ownRecord = std::make_unique<tag_ExifInfo>();
        m_record = m_ownRecord.get();
    }
}

// JPEG segment fields have the high byte first whatever the byte order of the EXIF block, so
// m_bigEndian plays no part here.
int32_t CExifInfo::Get16m(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

// Follows the byte order that process_EXIF found, so m_bigEndian must be set first. Bytes 01 02
// give 258 in big-endian order and 513 otherwise; the result is never negative.
int32_t CExifInfo::Get16u(const uint8_t* p) const
{
    return m_bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

uint32_t CExifInfo::Get32u(const uint8_t* p) const
{
    if (m_bigEndian)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

int32_t CExifInfo::Get32s(const uint8_t* p) const
{
    return static_cast<int32_t>(Get32u(p));
}

// The last section is left out of the search because after a full read it holds raw image data,
// not a segment. After a header-only read SOS itself is last and is not found, which is how
// EncodeExif notices that the image data was not loaded.
const CExifInfo::Section* CExifInfo::FindSection(int32_t type) const
{
    for (int32_t i = 0; i + 1 < m_sectionCount; ++i)
        if (m_sections[static_cast<size_t>(i)].type == type)
            return &m_sections[static_cast<size_t>(i)];
    return nullptr;
}

// Success means reaching SOS. With kReadImageData the rest of the stream is stored too; without it
// the stream is left just after the SOS header. EXIF and comment segments are read and kept only
// with kReadInfo, the frame header in either mode.
bool CExifInfo::DecodeExif(CByteStream* stream, int32_t readMode)
{
    if (!stream)
        return false;
    const int first = stream->GetC();
    const int second = stream->GetC();
    if (first != 0xFF || second != markerCode(JpegMarker::SOI))
        return false;

    bool commentTaken = false;
    while (m_sectionCount < kMaxSections) {
        int marker = -1;
        for (int count = 1;; ++count) {
            marker = stream->GetC();
            if (marker != 0xFF)
                break;
            if (count >= kMaxPaddingBytes) {
                std::fputs("too many padding bytes\n", stdout);
                return false;
            }
        }
        if (marker < 0) {
            setError("Premature end of file?");
            return false;
        }
        if (marker == markerCode(JpegMarker::EOI)) { // it has no length
            std::fputs("No image in jpeg!\n", stdout);
            return false;
        }
        const int high = stream->GetC();
        const int low = stream->GetC();
        if (high < 0 || low < 0) {
            setError("Premature end of file?");
            return false;
        }
        const uint32_t length = static_cast<uint32_t>((high << 8) | low);
        // The length counts its own two bytes, so a smaller value would make length - 2 below wrap
        // around.
        if (length < 2) {
            setError("invalid marker");
            return false;
        }
        std::vector<uint8_t> data;
        try {
            data.resize(length);
        } catch (const std::bad_alloc&) {
            setError("Could not allocate memory");
            return false;
        }
        // The length bytes are stored with the payload, so EncodeExif can write the section
        // unchanged after its marker. The segment parsers count their offsets from here.
        data[0] = static_cast<uint8_t>(high);
        data[1] = static_cast<uint8_t>(low);
        if (stream->Read(data.data() + 2, 1, length - 2) != length - 2) {
            setError("Premature end of file?");
            return false;
        }

        // The bytes move into the section before they are parsed, because process_EXIF may leave a
        // pointer to them in the record.
        Section& section = m_sections[static_cast<size_t>(m_sectionCount)];
        section.data = std::move(data);
        section.type = marker;
        ++m_sectionCount;
        const uint8_t* bytes = section.data.data();
        bool keep = true;

        if (isStartOfFrame(marker)) {
            process_SOFn(bytes, length, marker);
        } else if (marker == markerCode(JpegMarker::SOS)) {
            if (readMode & kReadImageData) {
                // This leaves the while loop and so ends in the error for too many sections: the
                // image data needs a slot of its own after SOS.
                if (m_sectionCount >= kMaxSections)
                    break;
                const int32_t position = stream->Tell();
                const int32_t end = stream->Size();
                // Everything up to the end of the stream becomes one block, an end marker
                // included, which is why EncodeExif adds none.
                const int64_t rest = static_cast<int64_t>(end) - position;
                if (position < 0 || rest < 0) {
                    setError("could not read the rest of the image");
                    return false;
                }
                std::vector<uint8_t> image;
                try {
                    image.resize(static_cast<size_t>(rest));
                } catch (const std::bad_alloc&) {
                    setError("could not allocate data for entire image");
                    return false;
                }
                if (stream->Read(image.data(), 1, image.size()) != image.size()) {
                    setError("could not read the rest of the image");
                    return false;
                }
                Section& imageData = m_sections[static_cast<size_t>(m_sectionCount)];
                imageData.data = std::move(image);
                imageData.type = kImageDataSection;
                ++m_sectionCount;
            }
            return true;
        } else if (marker == markerCode(JpegMarker::APP0)) {
            keep = false;
        } else if (marker == markerCode(JpegMarker::APP1)) {
            // Six bytes cover the length and the four letters compared. An EXIF block is kept for
            // writing back even if process_EXIF rejects it, and isExif records the outcome; any
            // other APP1 is dropped.
            const bool exif = (readMode & kReadInfo) && length >= 6 && std::memcmp(bytes + 2, "Exif", 4) == 0;
            if (exif)
                m_record->isExif = process_EXIF(bytes + 2, length);
            keep = exif;
        } else if (marker == markerCode(JpegMarker::COM)) {
            keep = (readMode & kReadInfo) && !commentTaken;
            if (keep) {
                process_COM(bytes, static_cast<int32_t>(length));
                commentTaken = true;
            }
        }
        if (!keep) {
            // The segment just stored is the last one, so clearing its slot and stepping back
            // removes it and lets the next segment reuse the slot.
            section = Section{};
            --m_sectionCount;
        }
    }
    setError("Too many sections in jpg file");
    return false;
}

bool CExifInfo::EncodeExif(CByteStream* stream)
{
    if (!stream || !FindSection(markerCode(JpegMarker::SOS))) {
        setError("Can't write exif : didn't read all");
        return false;
    }
    bool ok = stream->PutC(0xFF) && stream->PutC(markerCode(JpegMarker::SOI));
    const int32_t firstType = m_sections[0].type;
    if (firstType != markerCode(JpegMarker::APP1) && firstType != markerCode(JpegMarker::APP0)) {
        // JFIF 1.01, 300 by 300 dots per inch, no thumbnail.
        static const uint8_t kJfif[] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01,
            0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
        ok = ok && stream->Write(kJfif, 1, sizeof kJfif) == sizeof kJfif;
    }
    for (int32_t i = 0; ok && i < m_sectionCount; ++i) {
        const Section& section = m_sections[static_cast<size_t>(i)];
        // Sections are stored without their marker, so it is put back here. The last one is the
        // raw image data and has none.
        if (i + 1 < m_sectionCount)
            ok = stream->PutC(0xFF) && stream->PutC(static_cast<uint8_t>(section.type));
        ok = ok && stream->Write(section.data.data(), 1, section.data.size()) == section.data.size();
    }
    if (!ok)
        setError("Can't write exif : write error");
    return ok;
}

// Keeps the first APP1 and the first comment, in that order whatever it was before. SOS and the
// image data go as well, so EncodeExif refuses to write what is left.
void CExifInfo::DiscardAllButExif()
{
    Section exif;
    Section comment;
    bool haveExif = false;
    bool haveComment = false;
    for (int32_t i = 0; i < m_sectionCount; ++i) {
        Section& section = m_sections[static_cast<size_t>(i)];
        if (!haveExif && section.type == markerCode(JpegMarker::APP1)) {
            // Moving the section hands over its buffer, so a thumbnail pointer into the EXIF block
            // stays valid.
            exif = std::move(section);
            haveExif = true;
        } else if (!haveComment && section.type == markerCode(JpegMarker::COM)) {
            comment = std::move(section);
            haveComment = true;
        }
        section = Section{};
    }
    m_sectionCount = 0;
    if (haveExif)
        m_sections[static_cast<size_t>(m_sectionCount++)] = std::move(exif);
    if (haveComment)
        m_sections[static_cast<size_t>(m_sectionCount++)] = std::move(comment);
}

// The block starts after the two length bytes, which segmentLength still counts. The comment is
// cleared even if the block is then rejected, so a COM text read earlier is lost, while one read
// later replaces the EXIF comment.
bool CExifInfo::process_EXIF(const uint8_t* block, uint32_t segmentLength)
{
    m_record->flashUsed = 0;
    m_record->comment[0] = '\0';
    m_largestDimension = 0;
    // Offsets count from this block's TIFF header, so those noted for an earlier block would
    // wrongly hide directories here.
    m_directoriesRead.clear();
    m_lastReferenced = 0;

    if (segmentLength < kMinExifSegment || std::memcmp(block, "Exif\0\0", 6) != 0) {
        setError("Incorrect Exif header");
        return false;
    }
    const uint8_t* tiff = block + 6;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        m_bigEndian = 0;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        m_bigEndian = 1;
    } else {
        setError("Invalid Exif alignment marker.");
        return false;
    }
    if (Get16u(tiff + 2) != 42) {
        setError("Invalid Exif start (1)");
        return false;
    }
    const uint32_t firstOffset = Get32u(tiff + 4);
    // Two length bytes and the six of the "Exif" prefix come off: a segment of 100 leaves 92
    // bytes, the limit for every offset in the directories.
    const uint32_t length = segmentLength - 8;
    if (!ProcessExifDir(tiff, length, 8, 0))
        return false;
    if (firstOffset > 8 && !ProcessExifDir(tiff, length, firstOffset, 0))
        return false;
    // Computed last because the tags it needs may come in any order. With 1 inch per unit, 2000
    // pixels per unit and a larger side of 3000 pixels, the width is 1.5 inches.
    if (m_record->focalPlaneXRes != 0) {
        m_record->ccdWidth = toFloat(
            static_cast<double>(m_record->focalPlaneUnit) / m_record->focalPlaneXRes * m_largestDimension);
    }
    return true;
}

// Reads one directory: a 16-bit entry count, twelve bytes per entry and, where the block has room,
// the 32-bit offset of the next directory. Results of linked directories are ignored, so damage
// inside one of them does not fail this one; a link that points outside the block does.
bool CExifInfo::ProcessExifDir(const uint8_t* base, uint32_t length, uint32_t dirOffset, int depth)
{
    if (depth > kMaxDirectoryDepth
        || std::find(m_directoriesRead.begin(), m_directoriesRead.end(), dirOffset)
            != m_directoriesRead.end())
        return true; // a loop or a chain too deep: read no further, like an ignored directory
    if (static_cast<uint64_t>(dirOffset) + 2 > length) {
        setError("Illegally sized directory");
        return false;
    }
    const uint32_t entries = static_cast<uint32_t>(Get16u(base + dirOffset));
    // At offset 8 with 10 entries the directory ends at 8 + 2 + 120 = 130. Once this fits, the
    // fixed twelve bytes of each entry lie inside the block.
    const uint64_t dirEnd = static_cast<uint64_t>(dirOffset) + 2 + 12ull * entries;
    if (dirEnd > length) {
        setError("Illegally sized directory");
        return false;
    }
    // Noted before the entries are walked, so a link back here, direct or through other
    // directories, stops at the check above.
    m_directoriesRead.push_back(dirOffset);

    Thumbnail thumbnail;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = base + dirOffset + 2 + 12 * i;
        const uint32_t tag = static_cast<uint32_t>(Get16u(entry));
        const int32_t format = Get16u(entry + 2);
        const uint32_t components = Get32u(entry + 4);
        if (format >= kExifFormatCount) {
            setError("Illegal format code in EXIF dir");
            return false;
        }
        const uint64_t byteCount = static_cast<uint64_t>(components) * kExifFormatBytes[format];
        const uint8_t* value = entry + 8;
        uint64_t valueEnd = static_cast<uint64_t>(value - base) + std::min<uint64_t>(byteCount, 4);
        // Up to four bytes sit in the entry itself, such as a single 16-bit number. Longer values,
        // such as an 8-byte rational, lie elsewhere, and the entry holds their offset.
        if (byteCount > 4) {
            const uint64_t offset = Get32u(entry + 8);
            if (offset + byteCount > length) {
                setError("Illegal pointer offset value in EXIF.");
                return false;
            }
            value = base + offset;
            valueEnd = offset + byteCount;
        }
        m_lastReferenced = std::max(m_lastReferenced, valueEnd);

        interpretTag(tag, format, value, byteCount, thumbnail);

        if (isTag(tag, ExifTag::ExifIfd) || isTag(tag, ExifTag::InteroperabilityIfd)) {
            const uint32_t subOffset = Get32u(entry + 8);
            // Offsets up to 8 point into the TIFF header or at the directory that process_EXIF
            // reads first.
            if (subOffset > 8) {
                if (subOffset >= length) {
                    setError("Illegal subdirectory link");
                    return false;
                }
                ProcessExifDir(base, length, subOffset, depth + 1);
            }
        }
    }

    if (dirEnd + 4 <= length) {
        const uint32_t next = Get32u(base + dirEnd);
        if (next != 0) {
            if (next >= length) {
                setError("Illegal subdirectory link");
                return false;
            }
            ProcessExifDir(base, length, next, depth + 1);
        }
    }

    // Offset and length are separate tags in any order, so they are judged after the loop, and
    // both must come from this directory. Linked directories have been read by now, so a thumbnail
    // here replaces one found in them.
    if (thumbnail.offset != 0 && thumbnail.length != 0
        && static_cast<uint64_t>(thumbnail.offset) + thumbnail.length <= length) {
        m_record->thumbnail = base + thumbnail.offset;
        m_record->thumbnailSize = thumbnail.length;
    }
    return true;
}

// Text tags are handled first, as they need no conversion and may be empty. Numeric tags use just
// the first component of their value, and unknown tags are ignored.
void CExifInfo::interpretTag(
    uint32_t tag, int32_t format, const uint8_t* value, uint64_t byteCount, Thumbnail& thumbnail)
{
    tag_ExifInfo& r = *m_record;
    switch (static_cast<ExifTag>(tag)) {
    case ExifTag::Make:
        copyText(r.cameraMake, value, byteCount, 31);
        return;
    case ExifTag::Model:
        copyText(r.cameraModel, value, byteCount, 39);
        return;
    case ExifTag::ExifVersion:
        copyText(r.exifVersion, value, byteCount, 4);
        return;
    case ExifTag::DateTimeOriginal:
        copyText(r.dateTimeOriginal, value, byteCount, 19);
        return;
    case ExifTag::UserComment:
        readUserComment(value, byteCount);
        return;
    default:
        break;
    }

    // Numeric tags: a value shorter than one component of its format is not read.
    if (byteCount < kExifFormatBytes[format] || kExifFormatBytes[format] == 0)
        return;
    const double v = ConvertAnyFormat(value, format);
    switch (static_cast<ExifTag>(tag)) {
    case ExifTag::Orientation:
        r.orientation = toInt32(v);
        // An orientation outside 1 to 8 sets an error text and is stored as 0, but decoding goes
        // on.
        if (r.orientation < 1 || r.orientation > 8) {
            setError("Undefined rotation value");
            r.orientation = 0;
        }
        break;
    case ExifTag::XResolution:
        r.xResolution = toFloat(v);
        break;
    case ExifTag::YResolution:
        r.yResolution = toFloat(v);
        break;
    case ExifTag::ResolutionUnit:
        if (const float inches = resolutionUnitInches(toInt32(v)); inches != 0)
            r.resolutionUnit = inches;
        break;
    case ExifTag::ThumbnailOffset:
        thumbnail.offset = toThumbnailField(v);
        break;
    case ExifTag::ThumbnailLength:
        thumbnail.length = toThumbnailField(v);
        break;
    case ExifTag::ExposureTime:
        r.exposureTime = toFloat(v);
        break;
    case ExifTag::FNumber:
        r.fNumber = toFloat(v);
        break;
    case ExifTag::ExposureProgram:
        r.exposureProgram = toInt32(v);
        break;
    case ExifTag::IsoSpeedRatings:
        r.isoEquivalent = toInt32(v);
        if (r.isoEquivalent < 50) {
            // Old cameras store a multiple of ISO 50 over 200. A signed value from a damaged
            // block could overflow the product, so it is held within 32 bits.
            r.isoEquivalent = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{r.isoEquivalent} * 200, INT32_MIN, INT32_MAX));
        }
        break;
    case ExifTag::CompressedBitsPerPixel:
        r.compressionLevel = toInt32(v);
        break;
    case ExifTag::ShutterSpeedValue:
        // Fills a gap only: a nonzero ExposureTime wins whichever tag comes first, because it is
        // assigned without a test. A value of 5 gives 1 / 32, or 0.03125 seconds.
        if (r.exposureTime == 0)
            r.exposureTime = toFloat(1.0 / std::exp2(v));
        break;
    case ExifTag::ApertureValue:
    case ExifTag::MaxApertureValue:
        // The same rule protects a direct FNumber. A value of 4 gives 2 to the power 2, an
        // f-number of 4.
        if (r.fNumber == 0)
            r.fNumber = toFloat(std::exp2(v / 2));
        break;
    case ExifTag::BrightnessValue:
        r.brightness = toFloat(v);
        break;
    case ExifTag::ExposureBiasValue:
        r.exposureBias = toFloat(v);
        break;
    case ExifTag::SubjectDistance:
        r.subjectDistance = toFloat(v);
        break;
    case ExifTag::MeteringMode:
        r.meteringMode = toInt32(v);
        break;
    case ExifTag::LightSource:
        r.lightSource = toInt32(v);
        break;
    case ExifTag::Flash:
        // Only the low three bits count: 5 gives 1, 16 gives 0.
        r.flashUsed = (toInt32(v) & 7) != 0 ? 1 : 0;
        break;
    case ExifTag::FocalLength:
        r.focalLength = toFloat(v);
        break;
    case ExifTag::PixelXDimension:
    case ExifTag::PixelYDimension:
        m_largestDimension = std::max(m_largestDimension, toInt32(v));
        break;
    case ExifTag::FocalPlaneXResolution:
        r.focalPlaneXRes = toFloat(v);
        break;
    case ExifTag::FocalPlaneYResolution:
        r.focalPlaneYRes = toFloat(v);
        break;
    case ExifTag::FocalPlaneResolutionUnit:
        if (const float inches = resolutionUnitInches(toInt32(v)); inches != 0)
            r.focalPlaneUnit = inches;
        break;
    default:
        break;
    }
}

// Works on a copy, because the block's own bytes are kept for EncodeExif. Trailing spaces become
// terminators, and an "ASCII" prefix is skipped together with its padding: in "ASCII", three zero
// bytes and "Hello", the text starts at position 8.
void CExifInfo::readUserComment(const uint8_t* value, uint64_t byteCount)
{
    std::vector<uint8_t> text(value, value + byteCount);
    for (auto it = text.rbegin(); it != text.rend() && *it == ' '; ++it)
        *it = 0;
    size_t start = 0;
    if (text.size() >= 5 && std::memcmp(text.data(), "ASCII", 5) == 0) {
        start = text.size(); // nothing unless a position 5 to 9 holds text
        for (size_t i = 5; i < 10 && i < text.size(); ++i) {
            if (text[i] != 0 && text[i] != ' ') {
                start = i;
                break;
            }
        }
    }
    copyText(m_record->comment, text.data() + start, text.size() - start, 199);
}

// The caller must have checked that the value holds at least one component, since nothing is
// bounded here. A double represents every 16-bit and 32-bit integer exactly, and a zero
// denominator yields 0 instead of a division.
double CExifInfo::ConvertAnyFormat(const uint8_t* value, int32_t format) const
{
    switch (static_cast<ExifFormat>(format)) {
    case ExifFormat::Byte:
        return value[0];
    case ExifFormat::SignedByte:
        return static_cast<int8_t>(value[0]);
    case ExifFormat::Short:
        return Get16u(value);
    case ExifFormat::SignedShort:
        return static_cast<int16_t>(Get16u(value));
    case ExifFormat::Long:
        return Get32u(value);
    case ExifFormat::SignedLong:
        return Get32s(value);
    case ExifFormat::Rational:
    case ExifFormat::SignedRational: {
        const int32_t numerator = Get32s(value);
        const int32_t denominator = Get32s(value + 4);
        return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator;
    }
    case ExifFormat::Float: {
        float f;
        std::memcpy(&f, value, sizeof f);
        return f;
    }
    case ExifFormat::Double: {
        double d;
        std::memcpy(&d, value, sizeof d);
        return d;
    }
    default:
        return 0;
    }
}

// The text starts at index 2, after the length bytes. Capping length at the field's size, those
// two included, leaves room for the terminator. A carriage return before a line feed is dropped; a
// lone one, a zero byte or any byte outside printable ASCII other than tab and line feed becomes
// '?'.
void CExifInfo::process_COM(const uint8_t* data, int32_t length)
{
    constexpr int32_t kMaxComment = static_cast<int32_t>(sizeof(tag_ExifInfo::comment));
    length = std::min(length, kMaxComment);
    char text[kMaxComment + 1];
    int32_t n = 0;
    for (int32_t i = 2; i < length; ++i) {
        const uint8_t c = data[i];
        if (c == '\r' && i + 1 < length && data[i + 1] == '\n')
            continue;
        const bool printable = c >= 0x20 && c < 0x7F;
        text[n++] = (printable || c == '\n' || c == '\t') ? static_cast<char>(c) : '?';
    }
    text[n] = '\0';
    std::memcpy(m_record->comment, text, static_cast<size_t>(n) + 1);
}

void CExifInfo::process_SOFn(const uint8_t* data, uint32_t length, int32_t marker)
{
    if (length < 8)
        return; // too short to hold a frame header
    // Offsets count from the length bytes: after the precision at 2 come the height at 3, the
    // width at 5 and the number of components at 7, hence the minimum of 8 bytes.
    m_record->height = Get16m(data + 3);
    m_record->width = Get16m(data + 5);
    m_record->isColor = data[7] == 3 ? 1 : 0;
    m_record->process = marker;
}
