/*
 * Walks a JPEG's markers from the start of image to the start of scan and fills a JpegLayout with
 * the picture's size and the places of its metadata segments. WalkJpeg checks the first two bytes
 * and runs a JpegWalk, which finds a marker, hands it to the method for its kind and leaves the
 * cursor at that segment's end for the next search. A broken rule raises JpegFormatError, which
 * WalkJpeg turns into the layout's end and failure. The compressed picture is not decoded;
 * CheckEndOfImage just looks for the marker that closes it.
 */
#include "records/JpegStructure.h"

#include "JpegCursor.h"
#include "JpegFormatError.h"
#include "JpegImageEnd.h"

#include "records/ByteSource.h"
#include "records/JpegFormat.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kMaxBytesBeforeMarker = 1024;
constexpr int64_t kMaxIdentifier = 256;

// The length field of the segment at the cursor, checked: it counts itself, so it is at least
// 2, and the segment ends inside the file.
struct SegmentHeader {
    int64_t lengthPosition = 0;
    int64_t length = 0;

    int64_t end() const { return lengthPosition + length; }
};

class JpegWalk {
public:
    // The cursor takes its bound from the layout, so fileSize has to be set before the walk is
    // built.
    JpegWalk(ByteSource& source, JpegLayout& layout)
        : m_cursor(source, layout.fileSize)
        , m_source(source)
        , m_layout(layout)
    { }

    // Walks from after the start of image to the start of scan; raises JpegFormatError.
    void run()
    {
        m_cursor.seek(2);
        // Right after the start of image is where a first packet goes when no leading segment
        // moves the place further on.
        m_layout.firstPacketPosition = 2;
        uint8_t code = 0;
        while (nextMarker(code)) {
            if (step(code))
                return;
        }
        // Reached when nextMarker gives up, either at the end of the file or after too many stray
        // bytes.
        throw JpegFormatError("No start of scan");
    }

private:
    // Finds the next marker: a 0xFF byte, at most kMaxBytesBeforeMarker other bytes after the
    // last segment, then any number of 0xFF fill bytes. False when there is none.
    bool nextMarker(uint8_t& code)
    {
        int skipped = 0;
        while (true) {
            if (m_cursor.atEnd())
                return false;
            if (m_cursor.readByte() == 0xFF)
                break;
            if (++skipped >= kMaxBytesBeforeMarker)
                return false;
            m_afterLeadingRun = true; // stray bytes end the run of leading segments
        }
        do {
            if (m_cursor.atEnd())
                return false;
            code = m_cursor.readByte();
        } while (code == 0xFF);
        return true;
    }

    // One marker; true when the walk is over (the start of scan was reached).
    bool step(uint8_t code)
    {
        // Such a marker stands alone: reading a header here would take the bytes after it for a
        // length.
        if (HasNoLength(code)) {
            m_afterLeadingRun = true;
            return false;
        }
        switch (code) {
        case static_cast<uint8_t>(JpegMarker::EndOfImage):
            throw JpegFormatError("End of image before the start of scan");
        case static_cast<uint8_t>(JpegMarker::StartOfScan):
            startOfScan();
            return true;
        case static_cast<uint8_t>(JpegMarker::HuffmanTables):
            huffmanTables();
            break;
        case static_cast<uint8_t>(JpegMarker::QuantisationTables):
            quantisationTables();
            break;
        case static_cast<uint8_t>(JpegMarker::RestartInterval):
            restartInterval();
            break;
        case static_cast<uint8_t>(JpegMarker::App0):
            app0();
            break;
        default:
            if (IsStartOfFrame(code))
                startOfFrame();
            else if (IsApplicationSegment(code))
                applicationSegment(code);
            else
                skipSegment(readHeader());
        }
        return false;
    }

    // Expects the cursor just after the marker code and leaves it on the first byte after the
    // length field. Since the length is at least 2, the callers can subtract 2 from it without
    // going negative.
    SegmentHeader readHeader()
    {
        SegmentHeader header;
        header.lengthPosition = m_cursor.position();
        header.length = m_cursor.readBigEndian16();
        if (header.length < 2)
            throw JpegFormatError("Erroneous JPEG marker length");
        if (header.end() > m_cursor.size())
            throw JpegFormatError("Segment runs past the end of the file");
        return header;
    }

    void skipSegment(const SegmentHeader& header)
    {
        // Seeks from the header, not from where the reads stopped, so a caller may leave part of
        // the segment unread.
        m_cursor.seek(header.end());
        m_afterLeadingRun = true;
    }

    // A segment may join the run of leading segments, after which a first packet goes.
    void endOfLeadingSegment(const SegmentHeader& header, bool mayLead)
    {
        if (!mayLead)
            m_afterLeadingRun = true;
        // With a 16-byte APP0 right after the start of image, the length field is at 4 and the
        // segment ends at 20, so a first packet goes at 20. Once another kind of segment has come
        // between, a later APP0 or Exif segment no longer moves that place.
        if (!m_afterLeadingRun)
            m_layout.firstPacketPosition = header.end();
        m_cursor.seek(header.end());
    }

    void startOfFrame()
    {
        const SegmentHeader header = readHeader();
        m_cursor.readByte(); // sample precision
        m_layout.height = m_cursor.readBigEndian16();
        m_layout.width = m_cursor.readBigEndian16();
        const int components = m_cursor.readByte();
        // The length counts itself (2), the six bytes read above and 3 for each component, so a
        // frame of three components has length 17.
        if (header.length != 3 * components + 8)
            throw JpegFormatError("Bogus SOF marker length");
        m_layout.componentCount = static_cast<uint8_t>(components);
        m_layout.componentIds = {};
        for (int i = 0; i < components; ++i) {
            uint8_t component[3]; // identifier, sampling factors, quantisation table
            m_cursor.readBytes(component, 3);
            // Four identifiers are kept, though componentCount holds the full number; startOfScan
            // limits its search to match.
            if (i < 4)
                m_layout.componentIds[static_cast<size_t>(i)] = component[0];
        }
        skipSegment(header);
    }

    // One segment may hold several tables, each made of a class and index byte, 16 counts and as
    // many symbols as the counts add up to. A length of 31 leaves 29 bytes, which one table with
    // 12 symbols uses up: 29 - 17 - 12 = 0.
    void huffmanTables()
    {
        const SegmentHeader header = readHeader();
        int64_t remaining = header.length - 2;
        while (remaining > 0) {
            if (remaining < 17)
                throw JpegFormatError("DHT count exceeds expected value");
            const uint8_t classAndIndex = m_cursor.readByte();
            int64_t symbols = 0;
            for (int i = 0; i < 16; ++i)
                symbols += m_cursor.readByte();
            remaining -= 17;
            // Checked before the skip, so the symbols cannot run on into the next segment.
            if (symbols > 256 || symbols > remaining)
                throw JpegFormatError("DHT count exceeds expected value");
            m_cursor.skip(symbols);
            remaining -= symbols;
            // Bit 0x10 is the table's class and is taken off before the range check: 0x11 gives
            // index 1, while 0x20 stays 32 and is refused.
            const int index = (classAndIndex & 0x10) ? classAndIndex - 0x10 : classAndIndex;
            if (index < 0 || index > 3)
                throw JpegFormatError("DHT index out of range");
        }
        skipSegment(header);
    }

    // Each table is a precision and index byte and 64 entries of 1 byte (precision 0) or
    // 2 bytes (precision 1).
    void quantisationTables()
    {
        const SegmentHeader header = readHeader();
        int64_t remaining = header.length - 2;
        // The loop would accept a segment without any table, so that case is refused here.
        if (remaining == 0)
            throw JpegFormatError("Bad DQT marker length");
        while (remaining > 0) {
            const uint8_t precisionAndIndex = m_cursor.readByte();
            const int precision = precisionAndIndex >> 4;
            if (precision > 1 || (precisionAndIndex & 0x0F) > 3)
                throw JpegFormatError("Bad DQT table");
            // This is 65 bytes for precision 0 and 129 for precision 1, counting the byte already
            // read; a segment of length 132 thus holds two tables of precision 0.
            const int64_t table = 1 + 64 * (precision + 1);
            if (table > remaining)
                throw JpegFormatError("Bad DQT marker length");
            m_cursor.skip(table - 1);
            remaining -= table;
        }
        skipSegment(header);
    }

    void restartInterval()
    {
        const SegmentHeader header = readHeader();
        // The length field and a two-byte interval; the interval itself is not read.
        if (header.length != 4)
            throw JpegFormatError("Wrong DRI marker length");
        skipSegment(header);
    }

    // Each call replaces the one before, so after the walk the layout holds the last application
    // segment met. Just the length's place and value are set, as no identifier has been read yet.
    void noteApplicationSegment(const SegmentHeader& header)
    {
        m_layout.lastApplicationSegment = JpegSegment{};
        m_layout.lastApplicationSegment.lengthPosition = header.lengthPosition;
        m_layout.lastApplicationSegment.segmentLength = header.length;
    }

    // The first JFIF segment is checked; further APP0 segments (JFIF extensions, the APP0 of
    // video frame grabs) are passed over.
    void app0()
    {
        const SegmentHeader header = readHeader();
        noteApplicationSegment(header);
        const int64_t data = header.length - 2;
        if (!m_layout.jfifSeen && identifierIs(header, JpegIdentifier::Jfif)) {
            uint8_t jfif[14]; // identifier, version (2), units, densities (2 × 2), thumbnail size (2)
            if (data < static_cast<int64_t>(sizeof jfif))
                throw JpegFormatError("Length too short to be JFIF marker (APP0)");
            // identifierIs has put the cursor back to the start of the data, so the identifier is
            // read again here and the version's first byte is at index 5.
            m_cursor.readBytes(jfif, sizeof jfif);
            if (jfif[5] != 1)
                throw JpegFormatError("Major APP0 version must be 1");
            // The thumbnail takes 3 bytes a pixel: a segment of length 16 has data 14 and no
            // thumbnail, and one of 10 by 10 pixels needs 300 bytes more, so length 316.
            if (data - static_cast<int64_t>(sizeof jfif) != 3 * jfif[12] * jfif[13])
                throw JpegFormatError("JFIF thumbnail size does not match the segment length");
            m_layout.jfifSeen = true;
        }
        endOfLeadingSegment(header, true);
    }

    // Sorts the segment by marker code and identifier together. The lists keep file order, which
    // is the order ReadSegmentData later joins them in, while for the multi-picture index the
    // first one found is kept. An unknown segment is still noted as an application segment and
    // then passed over.
    void applicationSegment(uint8_t code)
    {
        const SegmentHeader header = readHeader();
        noteApplicationSegment(header);
        const std::string identifier = readIdentifier(header);
        // readIdentifier stops after the first zero byte, so a constant compared here can match
        // only if it has no zero byte before its last.
        const bool isExif
            = code == static_cast<uint8_t>(JpegMarker::App1) && identifier == JpegIdentifier::Exif;
        if (code == static_cast<uint8_t>(JpegMarker::App1) && identifier == JpegIdentifier::Xmp)
            m_layout.xmpSegments.push_back(segmentAfter(header, identifier.size()));
        else if (code == static_cast<uint8_t>(JpegMarker::App1) && identifier == JpegIdentifier::ExtendedXmp)
            m_layout.extendedXmpSegments.push_back(segmentAfter(header, identifier.size()));
        else if (code == static_cast<uint8_t>(JpegMarker::App13) && identifier == JpegIdentifier::Photoshop)
            m_layout.photoshopSegments.push_back(segmentAfter(header, identifier.size()));
        else if (code == static_cast<uint8_t>(JpegMarker::App2) && identifier == JpegIdentifier::MultiPicture
            && m_layout.multiPictureSegment.lengthPosition < 0)
            m_layout.multiPictureSegment = segmentAfter(header, identifier.size());
        // Besides APP0, an Exif segment is what may extend the leading run; any other application
        // segment ends it.
        endOfLeadingSegment(header, isExif);
    }

    // The bytes of the identifier up to and with its zero byte, at most kMaxIdentifier and
    // never beyond the segment.
    std::string readIdentifier(const SegmentHeader& header)
    {
        std::string identifier;
        // A segment of length 2 has no data, so the limit is 0 and the identifier comes back empty
        // without a read.
        const int64_t limit = std::min(kMaxIdentifier, header.length - 2);
        while (static_cast<int64_t>(identifier.size()) < limit) {
            const char c = static_cast<char>(m_cursor.readByte());
            identifier.push_back(c);
            if (c == '\0')
                break;
        }
        return identifier;
    }

    // Looks ahead from the start of the segment's data and puts the cursor back there whether or
    // not the bytes match. A segment too short for the identifier is answered without reading.
    bool identifierIs(const SegmentHeader& header, std::string_view identifier)
    {
        if (header.length - 2 < static_cast<int64_t>(identifier.size()))
            return false;
        std::string bytes(identifier.size(), '\0');
        m_cursor.readBytes(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
        m_cursor.seek(header.lengthPosition + 2);
        return bytes == identifier;
    }

    // The data starts after the length field and the identifier: with the length field at 22,
    // length 100 and an identifier of 29 bytes, it starts at 53 and is 69 long, ending at 122 with
    // the segment. The identifier was read from inside the segment, so the data length can be 0
    // but not negative.
    static JpegSegment segmentAfter(const SegmentHeader& header, size_t identifierLength)
    {
        JpegSegment segment;
        segment.lengthPosition = header.lengthPosition;
        segment.segmentLength = header.length;
        segment.dataPosition = header.lengthPosition + 2 + static_cast<int64_t>(identifierLength);
        segment.dataLength = header.length - 2 - static_cast<int64_t>(identifierLength);
        return segment;
    }

    // Checks the scan header against the components startOfFrame recorded, then asks for the end
    // of the picture. This is the last step of a walk that succeeds.
    void startOfScan()
    {
        const SegmentHeader header = readHeader();
        const int components = m_cursor.readByte();
        if (components == 0 || components > 4)
            throw JpegFormatError("Bad number of components in SOS marker");
        const auto frameIds = m_layout.componentIds.begin();
        const auto frameIdsEnd = frameIds + std::min<int>(m_layout.componentCount, 4);
        for (int i = 0; i < components; ++i) {
            const uint8_t id = m_cursor.readByte();
            m_cursor.readByte(); // table selectors
            if (std::find(frameIds, frameIdsEnd, id) == frameIdsEnd)
                throw JpegFormatError("SOS names a component the frame does not have");
        }
        m_cursor.skip(3); // spectral selection and successive approximation
        // The length field and component count take 3 bytes, each component 2 and the skipped
        // parameters 3, so three components need length 12.
        if (header.length - 3 - 2 * components - 3 != 0)
            throw JpegFormatError("Non-matching length in SOS marker");
        // Set before the check below, so the position stays in the layout even when no end of
        // image is found.
        m_layout.scanDataPosition = header.end();
        std::string failure;
        if (!CheckEndOfImage(m_source, m_layout.scanDataPosition, m_layout.fileSize, failure))
            throw JpegFormatError(failure);
    }

    JpegCursor m_cursor;
    ByteSource& m_source;
    JpegLayout& m_layout;
    // Once set it stays set for the rest of the walk, which fixes firstPacketPosition.
    bool m_afterLeadingRun = false;
};

} // namespace

JpegLayout WalkJpeg(ByteSource& source)
{
    JpegLayout layout;
    layout.fileSize = source.size();
    uint8_t start[2] = {};
    // A failed read of these two bytes also ends as NotJpeg, so a caller has to ask the source
    // whether it faulted before trusting that answer.
    if (layout.fileSize < 2 || !source.readAt(0, start, 2) || start[0] != 0xFF
        || start[1] != static_cast<uint8_t>(JpegMarker::StartOfImage)) {
        layout.end = JpegWalkEnd::NotJpeg;
        layout.failure = "No start of image";
        return layout;
    }
    try {
        // The walk writes straight into this layout, so after a failure it still holds what was
        // found up to then, such as the size and the segments. A read that fails inside the cursor
        // arrives here as a JpegFormatError too.
        JpegWalk(source, layout).run();
        layout.end = JpegWalkEnd::Complete;
    } catch (const JpegFormatError& error) {
        layout.end = JpegWalkEnd::Failed;
        layout.failure = error.what();
    }
    return layout;
}
