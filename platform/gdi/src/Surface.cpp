/*
 * Keeps the pixels of a bitmap and translates between its stored layout of 1, 4, 8, 16, 24 or 32
 * bits and colours in the form 0x00RRGGBB. A constructor either allocates zeroed rows or borrows
 * the caller's, with dibStride() giving the row length. Channel masks then describe 16- and 32-bit
 * pixels, while shallower ones hold palette indices chosen by nearestIndex(). Single pixels and
 * whole rows have separate code for the same layouts, so a change to one layout has to be made in
 * pixel(), setPixel(), readRow() and writeRow() alike.
 */
#include "platform/gdi_surface.h"

#include "platform/zeroedblock.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace platform::gdi {

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes. Zero stands for bad input or a stride beyond 32 bits, but a width of 0 gives
// it too, so callers must tell the two apart.
size_t dibStride(LONG width, int bitsPerPixel)
{
    if (width < 0 || bitsPerPixel <= 0)
        return 0;
    // The product needs 64 bits: the largest LONG width at 32 bits per pixel is close to 2^36.
    const uint64_t bitsPerRow = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel);
    const uint64_t stride = ((bitsPerRow + 31) / 32) * 4;
    if (stride > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<size_t>(stride);
}

namespace {

// A zeroed block, at least a byte so that an empty surface has bits of its own. Only the rows
// that are drawn are touched.
uint8_t* allocateZeroed(size_t bytes)
{
    return static_cast<uint8_t*>(platform::AllocateZeroedBlock(std::max<size_t>(bytes, 1)));
}

// The indexed branches below take any depth that is not 8 or 4 to be 1, which holds because the
// constructors refuse whatever this rejects.
bool validDepth(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Counts the zero bits below the mask, so 0x7C00 gives 10. A zero mask gives 0; without that test
// the loop would not end.
int shiftOf(DWORD mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the unbroken run of ones from the lowest set bit: 0x03E0 shifts down to 0x1F and gives 5.
// Bits above a gap in the mask are not counted.
int widthOf(DWORD mask)
{
    mask >>= shiftOf(mask);
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// One channel of a 16- or 32-bit pixel: where its mask sits and how many bits it spans, worked
// out once for a whole row.
struct Channel {
    explicit Channel(DWORD channelMask)
        : mask(channelMask)
        , shift(shiftOf(channelMask))
        , bits(widthOf(channelMask))
    { }

    // Returns the channel scaled to 8 bits, whatever its width in the pixel.
    uint32_t extract(DWORD value) const
    {
        // An absent channel reads as 0. It must leave here, since with bits at 0 the widening loop
        // below would never advance.
        if (!mask)
            return 0;
        uint32_t v = (value & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        // Widen by repeating the high bits, so that full-scale values become 255.
        uint32_t result = 0;
        int filled = 0;
        // For 5 bits, 0x15 is laid down twice to make the 10-bit 0x2B5, and dropping the 2 surplus
        // bits leaves 0xAD. In the same way 0x1F becomes 255.
        while (filled < 8) {
            result = (result << bits) | v;
            filled += bits;
        }
        return result >> (filled - 8);
    }

    // Goes from 8 bits back to the channel's width by cutting low bits, not by rounding. For 5
    // bits 0xAD >> 3 is 0x15 again, so a narrow channel survives extract() followed by pack().
    // Channels wider than 8 bits get zeros in their extra low bits.
    DWORD pack(uint32_t channel) const
    {
        if (!mask)
            return 0;
        const uint32_t v = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
        return (v << shift) & mask;
    }

    DWORD mask = 0;
    int shift = 0;
    int bits = 0;
};

// Takes three masks in the order red, green, blue and joins the channels into 0x00RRGGBB. Pixel
// bits outside the masks are ignored on reading and come out as 0 on packing.
struct Channels {
    explicit Channels(const DWORD* masks)
        : red(masks[0])
        , green(masks[1])
        , blue(masks[2])
    { }

    uint32_t extract(DWORD value) const
    {
        return (red.extract(value) << 16) | (green.extract(value) << 8) | blue.extract(value);
    }

    DWORD pack(uint32_t rgb) const
    {
        return red.pack((rgb >> 16) & 0xFF) | green.pack((rgb >> 8) & 0xFF) | blue.pack(rgb & 0xFF);
    }

    Channel red;
    Channel green;
    Channel blue;
};

} // namespace

// Blocks from allocateZeroed() have to go back through the matching release call, not through
// delete or free.
void Surface::FreeBlock::operator()(uint8_t* block) const
{
    platform::ReleaseZeroedBlock(block);
}

// Makes a surface that owns its bits. Bad arguments, excessive size and failed allocation each
// throw, so a constructed surface has a non-null m_bits even when it is empty.
Surface::Surface(int width, int height, int bitsPerPixel, bool topDown)
    : m_width(width)
    , m_height(height)
    , m_bpp(bitsPerPixel)
    , m_topDown(topDown)
{
    if (width < 0 || height < 0 || !validDepth(bitsPerPixel))
        throw std::invalid_argument("surface size or depth");
    m_stride = dibStride(width, bitsPerPixel);
    // An empty row has a stride of 0 by right; only with a positive width does 0 mean that the
    // stride did not fit.
    if (width > 0 && m_stride == 0)
        throw std::length_error("surface too large");
    // Multiplied in 64 bits so that the limit is tested on the true size. Exactly 2 GiB passes:
    // 32768 by 16384 at 32 bits is 2^31 bytes, and one more row throws.
    const uint64_t bytes = static_cast<uint64_t>(m_stride) * static_cast<uint64_t>(height);
    if (bytes > (uint64_t{1} << 31))
        throw std::length_error("surface too large");
    m_owned.reset(allocateZeroed(static_cast<size_t>(bytes)));
    if (!m_owned)
        throw std::bad_alloc();
    m_bits = m_owned.get();
    if (bitsPerPixel == 1) {
        m_palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else if (bitsPerPixel <= 8) {
        // An even grey ramp from black to white. With 4 bits n is 16 and each step is 17, so entry
        // 5 is 85; with 8 bits each entry equals its index.
        const int n = 1 << bitsPerPixel;
        m_palette.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const BYTE g = static_cast<BYTE>(i * 255 / (n - 1));
            m_palette[static_cast<size_t>(i)] = RGBQUAD{g, g, g, 0};
        }
    }
    // 16-bit pixels start as 5-5-5. The 24-bit code reads and writes its bytes directly and does
    // not consult the masks.
    if (bitsPerPixel == 16)
        setMasks(0x7C00, 0x03E0, 0x001F);
    else if (bitsPerPixel >= 24)
        setMasks(0xFF0000, 0x00FF00, 0x0000FF);
}

// Borrows the caller's bits: m_owned stays empty, so the memory is not freed here and must outlive
// the surface. It has to hold height rows of m_stride bytes. No palette is built, and while it is
// empty an indexed surface reads as 0.
Surface::Surface(int width, int height, int bitsPerPixel, bool topDown, uint8_t* externalBits)
    : m_width(width)
    , m_height(height)
    , m_bpp(bitsPerPixel)
    , m_topDown(topDown)
{
    if (width < 0 || height < 0 || !validDepth(bitsPerPixel) || !externalBits)
        throw std::invalid_argument("surface size or depth");
    m_stride = dibStride(width, bitsPerPixel);
    if (width > 0 && m_stride == 0)
        throw std::length_error("surface too large");
    m_bits = externalBits;
    if (bitsPerPixel == 16)
        setMasks(0x7C00, 0x03E0, 0x001F);
    else if (bitsPerPixel >= 24)
        setMasks(0xFF0000, 0x00FF00, 0x0000FF);
}

void Surface::setMasks(DWORD red, DWORD green, DWORD blue)
{
    m_masks[0] = red;
    m_masks[1] = green;
    m_masks[2] = blue;
}

// Builds the value byte by byte, lowest byte first, so neither the alignment of the row nor the
// byte order of the host matters. The caller keeps x within the row.
uint32_t Surface::pixel(int x, int y) const
{
    const uint8_t* r = row(y);
    switch (m_bpp) {
    case 32: {
        const uint8_t* p = r + 4 * static_cast<size_t>(x);
        const DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8)
            | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
        // The usual masks already match the result, so masking off the top byte saves working out
        // three channels for each pixel.
        if (m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 && m_masks[2] == 0xFF)
            return v & 0xFFFFFF;
        return Channels(m_masks).extract(v);
    }
    case 24: {
        const uint8_t* p = r + 3 * static_cast<size_t>(x);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
            | (static_cast<uint32_t>(p[2]) << 16);
    }
    case 16: {
        const uint8_t* p = r + 2 * static_cast<size_t>(x);
        const DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
        return Channels(m_masks).extract(v);
    }
    // The leftmost pixel sits in the highest bits of its byte. At 4 bits x = 3 is the low half of
    // byte 1; at 1 bit x = 10 is bit 5 of byte 1.
    default: {
        int index = 0;
        if (m_bpp == 8)
            index = r[x];
        else if (m_bpp == 4)
            index = (r[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else
            index = (r[x / 8] >> (7 - (x & 7))) & 1;
        // A palette may be shorter than the depth allows, so stored indices are checked before
        // use.
        if (static_cast<size_t>(index) >= m_palette.size())
            return 0;
        const RGBQUAD& q = m_palette[static_cast<size_t>(index)];
        return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
    }
    }
}

// Finds the palette entry with the smallest squared distance in RGB. Ties go to the lowest index,
// and an empty palette gives 0. The last answer is remembered, so even this const method writes to
// the surface, and the remembered pair is valid only for the palette it was computed from.
int Surface::nearestIndex(uint32_t rgb) const
{
    if (rgb == m_lastRgb)
        return m_lastIndex;
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const RGBQUAD& q = m_palette[i];
        const int dr = r - q.rgbRed;
        const int dg = g - q.rgbGreen;
        const int db = b - q.rgbBlue;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            // Nothing can beat an exact match, and later duplicates would lose the tie anyway.
            if (d == 0)
                break;
        }
    }
    m_lastRgb = rgb;
    m_lastIndex = best;
    return best;
}

// The counterpart of pixel(): the colour is packed, cut or matched to the palette as the depth
// requires. With the usual 32-bit masks the top byte is written as 0, not kept.
void Surface::setPixel(int x, int y, uint32_t rgb)
{
    uint8_t* r = row(y);
    switch (m_bpp) {
    case 32: {
        uint8_t* p = r + 4 * static_cast<size_t>(x);
        DWORD v = rgb & 0xFFFFFF;
        if (!(m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 && m_masks[2] == 0xFF))
            v = Channels(m_masks).pack(rgb);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
        return;
    }
    case 24: {
        uint8_t* p = r + 3 * static_cast<size_t>(x);
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
        return;
    }
    case 16: {
        uint8_t* p = r + 2 * static_cast<size_t>(x);
        const DWORD v = Channels(m_masks).pack(rgb);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        return;
    }
    default: {
        const int index = nearestIndex(rgb);
        if (m_bpp == 8) {
            r[x] = static_cast<uint8_t>(index);
        } else if (m_bpp == 4) {
            // Two pixels share this byte, so the neighbour's half is kept.
            uint8_t& byte = r[x / 2];
            if (x & 1)
                byte = static_cast<uint8_t>((byte & 0xF0) | index);
            else
                byte = static_cast<uint8_t>((byte & 0x0F) | (index << 4));
        } else {
            uint8_t& byte = r[x / 8];
            // For x = 10 this is 0x20, the third bit from the left; the other seven pixels in the
            // byte stay as they are.
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            byte = static_cast<uint8_t>(index ? (byte | bit) : (byte & ~bit));
        }
        return;
    }
    }
}

// Reads count pixels from the left edge, giving what pixel() gives for each. The caller's buffer
// must hold count values and the row at least as many pixels.
void Surface::readRow(int y, int count, uint32_t* rgb) const
{
    const uint8_t* r = row(y);
    switch (m_bpp) {
    case 32:
        if (m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 && m_masks[2] == 0xFF) {
            for (int x = 0; x < count; ++x, r += 4)
                rgb[x] = static_cast<uint32_t>(r[0]) | (static_cast<uint32_t>(r[1]) << 8)
                    | (static_cast<uint32_t>(r[2]) << 16);
        } else {
            const Channels channels(m_masks);
            for (int x = 0; x < count; ++x, r += 4)
                rgb[x] = channels.extract(static_cast<DWORD>(r[0]) | (static_cast<DWORD>(r[1]) << 8)
                    | (static_cast<DWORD>(r[2]) << 16) | (static_cast<DWORD>(r[3]) << 24));
        }
        return;
    case 24:
        for (int x = 0; x < count; ++x, r += 3)
            rgb[x] = static_cast<uint32_t>(r[0]) | (static_cast<uint32_t>(r[1]) << 8)
                | (static_cast<uint32_t>(r[2]) << 16);
        return;
    case 16: {
        const Channels channels(m_masks);
        for (int x = 0; x < count; ++x, r += 2)
            rgb[x] = channels.extract(static_cast<DWORD>(r[0]) | (static_cast<DWORD>(r[1]) << 8));
        return;
    }
    default: {
        // Indices past the palette's end read as black, as pixel() has them.
        uint32_t colours[256] = {};
        // The palette is flattened into a table covering every possible 8-bit index, so the loops
        // below need no bounds check. Entries beyond 256 could not be reached by a pixel.
        for (size_t i = 0; i < m_palette.size() && i < 256; ++i)
            colours[i] = (static_cast<uint32_t>(m_palette[i].rgbRed) << 16)
                | (static_cast<uint32_t>(m_palette[i].rgbGreen) << 8) | m_palette[i].rgbBlue;
        if (m_bpp == 8)
            for (int x = 0; x < count; ++x)
                rgb[x] = colours[r[x]];
        else if (m_bpp == 4)
            for (int x = 0; x < count; ++x)
                rgb[x] = colours[(r[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
        else
            for (int x = 0; x < count; ++x)
                rgb[x] = colours[(r[x / 8] >> (7 - (x & 7))) & 1];
        return;
    }
    }
}

// Writes count pixels from the left edge as setPixel() would, but works out the masks once per
// row. Pixels past count keep their value.
void Surface::writeRow(int y, int count, const uint32_t* rgb)
{
    uint8_t* r = row(y);
    switch (m_bpp) {
    case 32:
        if (plain32()) {
            for (int x = 0; x < count; ++x, r += 4) {
                r[0] = static_cast<uint8_t>(rgb[x]);
                r[1] = static_cast<uint8_t>(rgb[x] >> 8);
                r[2] = static_cast<uint8_t>(rgb[x] >> 16);
                r[3] = 0;
            }
        } else {
            const Channels channels(m_masks);
            for (int x = 0; x < count; ++x, r += 4) {
                const DWORD v = channels.pack(rgb[x]);
                r[0] = static_cast<uint8_t>(v);
                r[1] = static_cast<uint8_t>(v >> 8);
                r[2] = static_cast<uint8_t>(v >> 16);
                r[3] = static_cast<uint8_t>(v >> 24);
            }
        }
        return;
    case 16: {
        const Channels channels(m_masks);
        for (int x = 0; x < count; ++x, r += 2) {
            const DWORD v = channels.pack(rgb[x]);
            r[0] = static_cast<uint8_t>(v);
            r[1] = static_cast<uint8_t>(v >> 8);
        }
        return;
    }
    case 24:
        for (int x = 0; x < count; ++x, r += 3) {
            r[0] = static_cast<uint8_t>(rgb[x]);
            r[1] = static_cast<uint8_t>(rgb[x] >> 8);
            r[2] = static_cast<uint8_t>(rgb[x] >> 16);
        }
        return;
    default:
        for (int x = 0; x < count; ++x) {
            // Runs of one colour are cheap here, as nearestIndex() answers repeats from its
            // remembered pair.
            const int index = nearestIndex(rgb[x]);
            if (m_bpp == 8) {
                r[x] = static_cast<uint8_t>(index);
            } else if (m_bpp == 4) {
                uint8_t& byte = r[x / 2];
                // Merging matters at the end of a run too: 5 pixels at 4 bits end in the high half
                // of byte 2, and its low half is kept.
                byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | index)
                               : static_cast<uint8_t>((byte & 0x0F) | (index << 4));
            } else {
                uint8_t& byte = r[x / 8];
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
                byte = static_cast<uint8_t>(index ? (byte | bit) : (byte & ~bit));
            }
        }
        return;
    }
}

} // namespace platform::gdi
