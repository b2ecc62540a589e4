/*
 * Three ways of turning a frame's pixel indices into a GIF code stream that an ordinary LZW
 * decoder can read. Each pulls indices from the pixel source until it gives -1 and passes codes to
 * a bit packer, which cuts them into sub-blocks. The stream does not state code widths, so a
 * writer must widen and clear at exactly the codes where the decoder does. The LZW and
 * uncompressed writers share one class for this, while the run-length writer keeps its own counts.
 */
#include "GifCompressors.h"

#include <array>
#include <utility>

// m_at starts at the row's end so that the first next() reads row 0. A width of 0 also zeroes the
// row count, or next() would index an empty buffer.
GifPixelSource::GifPixelSource(size_t width, size_t rows, RowReader readRow)
    : m_row(width)
    , m_at(width)
    , m_rows(width == 0 ? 0 : rows)
    , m_readRow(std::move(readRow))
{ }

bool GifPixelSource::readNextRow()
{
    if (m_rowsRead == m_rows)
        return false;
    m_readRow(m_rowsRead++, m_row.data());
    m_at = 0;
    return true;
}

namespace {

constexpr int kMaxBits = 12;
constexpr int kTableSize = 1 << kMaxBits; // 4096 codes
constexpr int kHashSize = 5003;

// Code output shared by the LZW and the uncompressed writers: the code size grows as the
// decoder's table grows, and returns to the initial size after a clear code.
class LzwCodeOutput {
public:
    // With initBits 9 the clear code is 256, the end code 257, the first free code 258 and the
    // last 9-bit code 511. initBits must be at least 3: with 2, the first free code 4 would
    // already exceed the limit 3.
    LzwCodeOutput(int initBits, codecio::Writer& out)
        : m_writer(out, 254)
        , m_initBits(initBits)
        , m_bits(initBits)
        , m_maxCode((1 << initBits) - 1)
        , m_clear(1 << (initBits - 1))
    {
        m_nextFree = firstFree();
    }

    int clearCode() const { return m_clear; }
    int endCode() const { return m_clear + 1; }
    int firstFree() const { return m_clear + 2; }
    int nextFree() const { return m_nextFree; }
    void takeCode() { ++m_nextFree; }

    void output(int code)
    {
        m_writer.put(code, m_bits);
        // The test follows the write, so the code just sent keeps the old width. Callers count an
        // entry only after sending its code: when m_nextFree is 512 here, the decoder adds entry
        // 511 on reading this code, and both sides use 10 bits for the next.
        if (m_nextFree > m_maxCode || m_clearPending) {
            if (m_clearPending) {
                m_bits = m_initBits;
                m_maxCode = (1 << m_bits) - 1;
                m_clearPending = false;
            } else {
                ++m_bits;
                // At 12 bits the limit is 4096, which m_nextFree can reach but not pass, so no
                // 13th bit is added.
                m_maxCode = m_bits == kMaxBits ? kTableSize : (1 << m_bits) - 1;
            }
        }
        if (code == endCode())
            m_writer.finish();
    }
    // Starts the table again: the clear code goes out at the current size.
    void clearTable()
    {
        m_nextFree = firstFree();
        m_clearPending = true;
        output(m_clear);
    }

private:
    GifCodeWriter m_writer;
    int m_initBits;
    int m_bits;
    int m_maxCode;
    int m_clear;
    int m_nextFree = 0;
    bool m_clearPending = false;
};

} // namespace

void gifCompressLzw(int initBits, GifPixelSource& pixels, codecio::Writer& out)
{
    LzwCodeOutput codes(initBits, out);
    std::array<int32_t, kHashSize> keys;
    std::array<uint16_t, kHashSize> values{};
    keys.fill(-1);

    codes.output(codes.clearCode());
    // prefix is the code of the string matched so far. With initBits 3, pixels 1 1 1 give codes 4,
    // 1, 6, 5, where 6 is the new entry for 1 1. An empty source is written as one index 0.
    int prefix = pixels.next();
    if (prefix < 0)
        prefix = 0;
    for (int pixel = pixels.next(); pixel >= 0; pixel = pixels.next()) {
        const int32_t key = (pixel << kMaxBits) + prefix;
        int index = (pixel << 4) ^ prefix;
        bool found = false;
        while (keys[index] >= 0) {
            if (keys[index] == key) {
                found = true;
                break;
            }
            // From a nonzero slot i this moves to 2i modulo 5003 (3000 goes to 997), and from 0 to
            // 5002. Doubling modulo this prime reaches all nonzero slots, and at most 4090 are
            // filled between clears, so the search ends.
            index -= index == 0 ? 1 : kHashSize - index;
            if (index < 0)
                index += kHashSize;
        }
        if (found) {
            prefix = values[index];
            continue;
        }
        codes.output(prefix);
        prefix = pixel;
        if (codes.nextFree() < kTableSize) {
            values[index] = static_cast<uint16_t>(codes.nextFree());
            keys[index] = key;
            codes.takeCode();
        } else {
            // Emptying the keys is enough, as a value is read only where a key matched. prefix
            // already holds the pixel that starts the next string.
            keys.fill(-1);
            codes.clearTable();
        }
    }
    codes.output(prefix);
    codes.output(codes.endCode());
}

// Entries are counted although none is used, because the decoder still adds them and widens its
// reads. The held-back pixel becomes the last code, after which no entry is counted.
void gifCompressNone(int initBits, GifPixelSource& pixels, codecio::Writer& out)
{
    LzwCodeOutput codes(initBits, out);
    codes.output(codes.clearCode());
    int previous = pixels.next();
    if (previous < 0)
        previous = 0;
    for (int pixel = pixels.next(); pixel >= 0; pixel = pixels.next()) {
        codes.output(previous);
        previous = pixel;
        if (codes.nextFree() < kTableSize)
            codes.takeCode();
        else
            codes.clearTable();
    }
    codes.output(previous);
    codes.output(codes.endCode());
}

namespace {

// Writes only codes whose strings are runs of one pixel value. After a clear, codes for
// runs of length 1, 2, 3 ... are emitted in turn; each such code is exactly the entry the
// decoder is about to add (or has just added), so the decoder's table then holds runs of
// that pixel of every length up to the longest emitted, which later runs of the same pixel
// reuse until the next clear.
class RleCompressor {
public:
    // For initBits 9 the width grows after 255 codes, when the decoder has added entries 258 to
    // 511. The usual forced clear at 254 comes just before that and keeps codes at 9 bits.
    // m_maxCodes, here 3837, is the limit during long runs and clears before a 13th bit is due.
    RleCompressor(int initBits, codecio::Writer& out)
        : m_writer(out, 255)
        , m_initBits(initBits)
        , m_clear(1 << (initBits - 1))
        , m_firstRun(m_clear + 2)
        , m_initialBump(m_clear - 1)
        , m_initialForcedClear(initBits <= 3 ? 9 : m_clear - 2)
        , m_maxCodes(kTableSize - (m_clear + 3))
    {
        reset();
    }

    void run(GifPixelSource& pixels)
    {
        m_writer.put(m_clear, m_bits);
        int pixel = -1;
        int count = 0;
        for (int value = pixels.next(); value >= 0; value = pixels.next()) {
            if (value == pixel) {
                ++count;
                continue;
            }
            if (count > 0)
                flush(pixel, count);
            pixel = value;
            count = 1;
        }
        if (count > 0)
            flush(pixel, count);
        m_writer.put(m_clear + 1, m_bits);
        m_writer.finish();
    }

private:
    void reset()
    {
        m_bits = m_initBits;
        m_bump = m_initialBump;
        m_forcedClear = m_initialForcedClear;
        m_count = 0;
        m_tableLength = 0;
        m_justCleared = true;
    }
    void outputClear()
    {
        m_writer.put(m_clear, m_bits);
        reset();
    }
    void outputPlain(int code)
    {
        m_justCleared = false;
        m_writer.put(code, m_bits);
        ++m_count;
        if (m_count >= m_bump) {
            ++m_bits;
            m_bump += 1 << (m_bits - 1);
        }
        if (m_count >= m_forcedClear)
            outputClear();
    }
    // The decoder's first entry after a clear is the run of 2, so with m_firstRun 258 a run of 4
    // is code 260.
    int runCode(int pixel, int length) const { return length == 1 ? pixel : m_firstRun + length - 2; }

    static int isqrt(unsigned x)
    {
        if (x < 2)
            return static_cast<int>(x);
        unsigned r = 1;
        while (r * r <= x / 4)
            r <<= 1;
        for (;;) {
            const unsigned next = (r + x / r) / 2;
            if (next == r || next == r + 1)
                break;
            r = next;
        }
        while (r * r > x)
            --r;
        while ((r + 1) * (r + 1) <= x)
            ++r;
        return static_cast<int>(r);
    }
    // Codes needed for a run of n pixels emitted from a clear with at most codes codes
    // before the table is full.
    static int triangleCount(int n, int codes)
    {
        // One full table covers 1 + 2 + ... + codes pixels; the rest needs the smallest k with k(k
        // + 1) / 2 >= rest. For 12 pixels k starts at 4, which covers 10, and is raised to 5.
        const int perTriangle = codes * (codes + 1) / 2;
        int cost = (n / perTriangle) * codes;
        const int rest = n % perTriangle;
        if (rest > 0) {
            int k = (isqrt(static_cast<unsigned>(8 * rest + 1)) - 1) / 2;
            while (k * (k + 1) < 2 * rest)
                ++k;
            cost += k;
        }
        return cost;
    }

    void flush(int pixel, int n)
    {
        if (n == 1)
            outputPlain(pixel);
        else if (m_justCleared)
            flushFromClear(pixel, n);
        else if (m_tableLength > 1 && m_tablePixel == pixel)
            flushWithTable(pixel, n);
        else
            flushClearOrRepeat(pixel, n);
    }
    void flushFromClear(int pixel, int n)
    {
        m_forcedClear = m_maxCodes;
        m_tablePixel = pixel;
        int length = 1;
        while (n > 0) {
            // Twelve pixels are sent as lengths 1, 2, 3, 4 and 2; the last piece reuses an entry
            // and leaves m_tableLength at 4.
            const int take = length <= n ? length : n;
            outputPlain(runCode(pixel, take));
            n -= take;
            if (m_justCleared) {
                // The table filled up: start the lengths again after the clear.
                m_forcedClear = m_maxCodes;
                m_tablePixel = pixel;
                length = 1;
            } else if (take == length) {
                m_tableLength = length;
                ++length;
            }
        }
        resetForcedClear();
    }
    void flushWithTable(int pixel, int n)
    {
        const int repeats = n / m_tableLength;
        const int leftover = n % m_tableLength;
        const int needed = repeats + (leftover > 0 ? 1 : 0);
        // Starts afresh when the codes would fill the table or when a clear with growing lengths
        // is shorter. At m_tableLength 2, 20 pixels need 10 codes against 1 + 6, so it clears; at
        // 4, 10 pixels need 3 against 5, so the table stays.
        if (m_count + needed >= m_maxCodes || 1 + triangleCount(n, m_maxCodes) < needed) {
            outputClear();
            flushFromClear(pixel, n);
            return;
        }
        // The table codes stay valid only until the next clear, so none is forced meanwhile.
        m_forcedClear = m_maxCodes;
        const int tableCode = runCode(pixel, m_tableLength);
        for (int i = 0; i < repeats; ++i)
            outputPlain(tableCode);
        if (leftover > 0)
            outputPlain(runCode(pixel, leftover));
        resetForcedClear();
    }
    void flushClearOrRepeat(int pixel, int n)
    {
        // Clearing pays from a run of 5 (1 + 3 codes against 5). Shorter runs go out as plain
        // pixels, which stay valid even if a clear falls among them.
        if (1 + triangleCount(n, m_maxCodes) < n) {
            outputClear();
            flushFromClear(pixel, n);
            return;
        }
        for (int i = 0; i < n; ++i)
            outputPlain(pixel);
    }
    // A long run may have passed the usual limit; the clear then follows at once and brings back
    // the initial code width.
    void resetForcedClear()
    {
        m_forcedClear = m_initialForcedClear;
        if (m_count >= m_forcedClear)
            outputClear();
    }

    GifCodeWriter m_writer;
    const int m_initBits;
    const int m_clear;
    const int m_firstRun;
    const int m_initialBump;
    const int m_initialForcedClear;
    const int m_maxCodes;
    int m_bits = 0;
    int m_bump = 0;
    int m_forcedClear = 0;
    int m_count = 0;
    int m_tableLength = 0;
    int m_tablePixel = -1;
    bool m_justCleared = true;
};

} // namespace

void gifCompressRle(int initBits, GifPixelSource& pixels, codecio::Writer& out)
{
    RleCompressor(initBits, out).run(pixels);
}
