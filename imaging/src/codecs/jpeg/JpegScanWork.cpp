/*
 * Adds up the blocks that a JPEG stream's scans cover by walking its markers, without decoding a
 * coefficient. Ordinary segments are skipped by their length, a scan header adds the blocks of the
 * components it names, and the entropy-coded data behind it is searched for the marker that ends
 * it. Reads go through one 64 KB buffer that runs ahead of the parser, so the stream's own
 * position says nothing about the parser's until it is put back at the end.
 */
#include "JpegScanWork.h"

#include "imaging/ByteStream.h"

#include <array>
#include <cstdio>

namespace {

// Reads the stream a buffer at a time; -1 at its end.
class BufferedBytes {
public:
    explicit BufferedBytes(CByteStream& stream)
        : m_stream(stream)
    { }
    int next()
    {
        if (m_position == m_fill) {
            m_fill = m_stream.Read(m_buffer.data(), 1, m_buffer.size());
            m_position = 0;
            if (m_fill == 0)
                return -1;
        }
        return m_buffer[m_position++];
    }
    // Passes over `count` bytes; false when the stream ends first.
    bool skip(uint32_t count)
    {
        for (; count > 0; --count)
            if (next() < 0)
                return false;
        return true;
    }

private:
    CByteStream& m_stream;
    std::array<uint8_t, 64 * 1024> m_buffer{};
    size_t m_position = 0;
    size_t m_fill = 0;
};

constexpr int kMarkerSoi = 0xD8;
constexpr int kMarkerEoi = 0xD9;
constexpr int kMarkerSos = 0xDA;
constexpr int kMarkerTem = 0x01;

bool isRestart(int marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Skips entropy-coded data (stuffed zeros and restart markers included) and returns the marker
// that ends it, or -1 at the end of the stream.
int markerAfterScan(BufferedBytes& in)
{
    int byte = in.next();
    for (;;) {
        if (byte < 0)
            return -1;
        if (byte != 0xFF) {
            byte = in.next();
            continue;
        }
        // Extra FF bytes before a code are padding: FF FF D9 returns D9, while FF 00 and FF D3
        // belong to the scan and the search goes on.
        int marker = in.next();
        while (marker == 0xFF)
            marker = in.next();
        if (marker < 0)
            return -1;
        if (marker != 0 && !isRestart(marker))
            return marker;
        byte = in.next();
    }
}

// The next marker between segments, past any bytes that are not one, or -1.
int nextMarker(BufferedBytes& in)
{
    int byte = in.next();
    for (;;) {
        while (byte >= 0 && byte != 0xFF)
            byte = in.next();
        if (byte < 0)
            return -1;
        int marker = in.next();
        while (marker == 0xFF)
            marker = in.next();
        if (marker != 0)
            return marker;
        byte = in.next();
    }
}

// An id the header did not declare, or the -1 of an ended stream, matches nothing and adds 0.
uint64_t componentBlocks(const jpeg_decompress_struct& cinfo, int id)
{
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        if (component.component_id == id)
            return uint64_t{component.width_in_blocks} * uint64_t{component.height_in_blocks};
    }
    return 0;
}

} // namespace

uint64_t JpegScanBlocks(
    CByteStream& stream, int32_t start, const jpeg_decompress_struct& cinfo, uint64_t limit)
{
    const int32_t position = stream.Tell();
    if (!stream.Seek(start, SEEK_SET))
        return 0;
    BufferedBytes in(stream);
    uint64_t blocks = 0;
    int marker = nextMarker(in);
    while (marker >= 0 && marker != kMarkerEoi && blocks <= limit) {
        // These markers have no length field; reading one would swallow the bytes of the next
        // marker.
        if (marker == kMarkerSoi || marker == kMarkerTem || isRestart(marker)) {
            marker = nextMarker(in);
            continue;
        }
        const int high = in.next();
        const int low = in.next();
        if (low < 0)
            break;
        // The length is big-endian and counts its own two bytes, so 2 means an empty segment and
        // less is malformed.
        const int length = high << 8 | low;
        if (length < 2)
            break;
        if (marker != kMarkerSos) {
            if (!in.skip(static_cast<uint32_t>(length - 2)))
                break;
            marker = nextMarker(in);
            continue;
        }
        const int count = in.next();
        // Counts the payload bytes used, beginning with the component count. With three components
        // and a length of 12, the loop ends at 1 + 3 * 2 = 7 and the 3 bytes left of the 10 are
        // skipped below.
        int read = 1;
        for (int i = 0; i < count && read + 2 <= length - 2; ++i, read += 2) {
            const int id = in.next();
            in.next(); // table numbers
            blocks += componentBlocks(cinfo, id);
        }
        if (length - 2 < read || !in.skip(static_cast<uint32_t>(length - 2 - read)))
            break;
        marker = markerAfterScan(in);
    }
    // The caller's libjpeg source has already buffered bytes up to this position and will read on
    // from here.
    stream.Seek(position, SEEK_SET);
    return blocks;
}
