/*
 * Both decoders expand pairs of a count and a value byte into picture rows until the rows are
 * full, the stream ends or an end-of-bitmap escape arrives; none of these is reported as an error.
 * A count above zero repeats the value, while a zero count makes the value an escape or the length
 * of a literal run. RowWriter holds the current row and checks each byte's place, and the decoders
 * keep the position within the row.
 */
#include "BmpRle.h"

#include <algorithm>
#include <cstdint>

namespace {

// Reads one byte; false at the end of the stream.
bool next(CByteStream& stream, uint8_t& b)
{
    return stream.Read(&b, 1, 1) == 1;
}

class RowWriter {
public:
    explicit RowWriter(CPicture& picture)
        : m_picture(picture)
        , m_width(picture.GetEffWidth())
        , m_height(picture.GetHeight())
    { }

    // Byte at the position of the current row, or null outside the picture.
    BYTE* at(uint64_t position) const
    {
        // Tested for each byte, so a run may pass the row's end: the position goes on counting,
        // but nothing is written until an end-of-line escape resets it.
        if (m_row >= m_height || position >= m_width)
            return nullptr;
        return m_picture.GetBits(static_cast<DWORD>(m_row)) + position;
    }
    void nextRow(uint64_t rows = 1) { m_row += rows; }
    bool pastEnd() const { return m_row >= m_height; }
    // Rows only ever advance, so every row written lies below the current one or is it.
    DWORD rowsReached() const { return static_cast<DWORD>(std::min(m_row + 1, m_height)); }

private:
    CPicture& m_picture;
    uint64_t m_width;
    uint64_t m_height;
    // A delta can take this past m_height, which rowsReached() caps: with 10 rows, row 3 reports 4
    // and row 12 reports 10.
    uint64_t m_row = 0;
};

// These values are escapes after a zero count; from 3 up the value is the length of a literal run.
enum Escape : uint8_t { EndOfLine = 0, EndOfBitmap = 1, Delta = 2 };

} // namespace

DWORD decodeBmpRle8(CByteStream& stream, CPicture& picture)
{
    RowWriter rows(picture);
    uint64_t position = 0;
    uint8_t count = 0;
    uint8_t value = 0;
    while (!rows.pastEnd() && next(stream, count) && next(stream, value)) {
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++position)
                if (BYTE* p = rows.at(position))
                    *p = value;
            continue;
        }
        switch (value) {
        case EndOfLine:
            rows.nextRow();
            position = 0;
            break;
        case EndOfBitmap:
            return rows.rowsReached();
        case Delta: {
            uint8_t dx = 0;
            uint8_t dy = 0;
            if (!next(stream, dx) || !next(stream, dy))
                return rows.rowsReached();
            position += dx;
            rows.nextRow(dy);
            break;
        }
        default: // absolute run of value bytes, padded to an even count
            for (int i = 0; i < value; ++i, ++position) {
                uint8_t b = 0;
                if (!next(stream, b))
                    return rows.rowsReached();
                if (BYTE* p = rows.at(position))
                    *p = b;
            }
            // A run of 3 bytes is followed by one filler byte. Left unread, it would be taken for
            // the next count and shift every later pair.
            if (value & 1) {
                uint8_t pad = 0;
                next(stream, pad);
            }
            break;
        }
    }
    return rows.rowsReached();
}

DWORD decodeBmpRle4(CByteStream& stream, CPicture& picture)
{
    RowWriter rows(picture);
    uint64_t position = 0;
    bool lowNibble = false;
    // Pixels alternate between the high and the low nibble of the destination byte.
    auto put = [&](uint8_t source) {
        // Writing the high nibble clears the low one, so the second pixel can be ORed in: 0xA0,
        // then 0x05, gives 0xA5.
        if (BYTE* p = rows.at(position)) {
            if (lowNibble)
                *p = static_cast<BYTE>(*p | (source & 0x0F));
            else
                *p = static_cast<BYTE>(source & 0xF0);
        }
        if (lowNibble)
            ++position;
        lowNibble = !lowNibble;
    };
    uint8_t count = 0;
    uint8_t value = 0;
    while (!rows.pastEnd() && next(stream, count) && next(stream, value)) {
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        switch (value) {
        case EndOfLine:
            rows.nextRow();
            position = 0;
            lowNibble = false;
            break;
        case EndOfBitmap:
            return rows.rowsReached();
        case Delta: {
            uint8_t dx = 0;
            uint8_t dy = 0;
            if (!next(stream, dx) || !next(stream, dy))
                return rows.rowsReached();
            position += dx / 2;
            rows.nextRow(dy);
            break;
        }
        default: { // absolute run of value pixels, two per byte, padded to an even byte count
            uint8_t b = 0;
            if (!next(stream, b))
                return rows.rowsReached();
            for (int i = 0; i < value; ++i) {
                const bool wasLow = lowNibble;
                put(b);
                if (wasLow && i + 1 < value && !next(stream, b))
                    return rows.rowsReached();
            }
            // With two pixels per byte, 5 pixels take three bytes and need a filler, as (5 + 1) &
            // 2 is 2; 3 pixels take two bytes and need none, as (3 + 1) & 2 is 0.
            if ((value + 1) & 2) {
                uint8_t pad = 0;
                next(stream, pad);
            }
            break;
        }
        }
    }
    return rows.rowsReached();
}
