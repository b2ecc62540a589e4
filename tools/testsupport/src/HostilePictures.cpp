#include "testsupport/HostilePictures.h"

#include <algorithm>
#include <bit>

namespace hostilepictures {

namespace {

void put16le(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32le(Bytes& out, uint32_t v)
{
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

void put16be(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Entropy-coded bits, most significant first, with a zero stuffed after each 0xFF byte and the
// last byte padded with ones.
class JpegBits {
public:
    explicit JpegBits(Bytes& out)
        : m_out(out)
    { }
    void put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = static_cast<uint8_t>(m_byte << 1 | ((value >> i) & 1));
            if (++m_filled == 8)
                flushByte();
        }
    }
    void finish()
    {
        while (m_filled != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_out.push_back(m_byte);
        if (m_byte == 0xFF)
            m_out.push_back(0);
        m_byte = 0;
        m_filled = 0;
    }
    Bytes& m_out;
    uint8_t m_byte = 0;
    int m_filled = 0;
};

void jpegSegment(Bytes& out, uint8_t marker, const Bytes& body)
{
    out.push_back(0xFF);
    out.push_back(marker);
    put16be(out, static_cast<uint32_t>(body.size() + 2));
    out.insert(out.end(), body.begin(), body.end());
}

// One quantisation table of ones, a DC table whose only code, one bit long, is difference 0, and
// an AC table of the end-of-band codes given, all four bits long.
void jpegTables(Bytes& out, const Bytes& acSymbols)
{
    Bytes dqt = {0};
    dqt.insert(dqt.end(), 64, 1);
    jpegSegment(out, 0xDB, dqt);
    Bytes dc = {0x00, 1};
    dc.insert(dc.end(), 15, 0);
    dc.push_back(0);
    jpegSegment(out, 0xC4, dc);
    Bytes ac = {0x10, 0, 0, 0, static_cast<uint8_t>(acSymbols.size())};
    ac.insert(ac.end(), 12, 0);
    ac.insert(ac.end(), acSymbols.begin(), acSymbols.end());
    jpegSegment(out, 0xC4, ac);
}

void jpegFrame(Bytes& out, uint8_t marker, uint16_t width, uint16_t height, int components)
{
    Bytes sof = {8};
    put16be(sof, height);
    put16be(sof, width);
    sof.push_back(static_cast<uint8_t>(components));
    for (int c = 1; c <= components; ++c)
        sof.insert(sof.end(), {static_cast<uint8_t>(c), 0x11, 0});
    jpegSegment(out, marker, sof);
}

void jpegScanHeader(Bytes& out, const Bytes& componentIds, uint8_t first, uint8_t last)
{
    Bytes sos = {static_cast<uint8_t>(componentIds.size())};
    for (const uint8_t id : componentIds)
        sos.insert(sos.end(), {id, 0x00});
    sos.insert(sos.end(), {first, last, 0});
    jpegSegment(out, 0xDA, sos);
}

} // namespace

Bytes EmptyFramesGif(uint16_t width, uint16_t height, int frames)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    put16le(out, width);
    put16le(out, height);
    out.insert(out.end(), {0, 0, 0}); // no global table
    auto control = [&out] { out.insert(out.end(), {0x21, 0xF9, 4, 2 << 2 | 1, 0, 0, 1, 0}); };
    control();
    // One pixel with a two-colour table: clear, index 0, end at three bits.
    out.insert(out.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255, 2, 2, 0x44, 0x01, 0});
    for (int i = 1; i < frames; ++i) {
        control();
        out.insert(out.end(), {',', 0, 0, 0, 0});
        put16le(out, width);
        put16le(out, height);
        out.insert(out.end(), {0, 2, 0}); // no table, code size 2, no data
    }
    out.push_back(';');
    return out;
}

Bytes ShortBaselineJpeg(uint16_t width, uint16_t height, int dataBytes, int components)
{
    Bytes out = {0xFF, 0xD8};
    jpegTables(out, {0x00}); // end of block
    jpegFrame(out, 0xC0, width, height, components);
    Bytes ids;
    for (int c = 1; c <= components; ++c)
        ids.push_back(static_cast<uint8_t>(c));
    jpegScanHeader(out, ids, 0, 63);
    // Five zero bits a block: difference 0, end of block.
    out.insert(out.end(), static_cast<size_t>(std::max(dataBytes, 0)), 0);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes FlatBaselineJpeg(uint16_t width, uint16_t height, int components)
{
    const uint64_t blocks
        = uint64_t{(width + 7u) / 8} * ((height + 7u) / 8) * static_cast<uint64_t>(components);
    return ShortBaselineJpeg(width, height, static_cast<int>((blocks * 5 + 7) / 8), components);
}

Bytes FlatColourJpeg(uint16_t width, uint16_t height)
{
    Bytes out = {0xFF, 0xD8};
    Bytes dqt = {0};
    dqt.insert(dqt.end(), 64, 1);
    jpegSegment(out, 0xDB, dqt);
    // DC codes: "0" difference 0, "10" a difference of eight more bits.
    Bytes dc = {0x00, 1, 1};
    dc.insert(dc.end(), 14, 0);
    dc.insert(dc.end(), {0, 8});
    jpegSegment(out, 0xC4, dc);
    Bytes ac = {0x10, 0, 0, 0, 1};
    ac.insert(ac.end(), 12, 0);
    ac.push_back(0x00); // end of block, four bits
    jpegSegment(out, 0xC4, ac);
    jpegFrame(out, 0xC0, width, height, 3);
    jpegScanHeader(out, {1, 2, 3}, 0, 63);
    // The first block of each component sets its level (Y 153, Cb 144, Cr 159 with the unit
    // quantiser's eighth); every later block keeps it with a difference of 0, five zero bits.
    JpegBits bits(out);
    for (const uint32_t difference : {200u, 128u, 248u}) {
        bits.put(0b10, 2);
        bits.put(difference, 8);
        bits.put(0, 4);
    }
    constexpr int kFirstBits = 3 * (2 + 8 + 4);
    constexpr int kToByte = (8 - kFirstBits % 8) % 8;
    bits.put(0, kToByte);
    const uint64_t blocks = uint64_t{(width + 7u) / 8} * ((height + 7u) / 8) * 3;
    const uint64_t zeroBits = (blocks - 3) * 5 - kToByte;
    out.insert(out.end(), static_cast<size_t>((zeroBits + 7) / 8), 0);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes ManyScanJpeg(uint16_t width, uint16_t height, int components, int acScans)
{
    Bytes out = {0xFF, 0xD8};
    // End-of-band runs of 2^r to 2^(r+1) - 1 blocks, r from 0 to 14.
    Bytes runs;
    for (uint8_t r = 0; r <= 14; ++r)
        runs.push_back(static_cast<uint8_t>(r << 4));
    jpegTables(out, runs);
    jpegFrame(out, 0xC2, width, height, components);
    const uint32_t blocks = ((width + 7u) / 8) * ((height + 7u) / 8);
    Bytes ids;
    for (int c = 1; c <= components; ++c)
        ids.push_back(static_cast<uint8_t>(c));
    jpegScanHeader(out, ids, 0, 0);
    {
        JpegBits bits(out);
        for (uint64_t i = 0; i < uint64_t{blocks} * static_cast<uint64_t>(components); ++i)
            bits.put(0, 1);
        bits.finish();
    }
    for (int scan = 0; scan < acScans; ++scan) {
        jpegScanHeader(out, {static_cast<uint8_t>(scan % components + 1)}, 1, 63);
        JpegBits bits(out);
        for (uint32_t left = blocks; left > 0;) {
            const uint32_t run = std::min<uint32_t>(left, 32767);
            const int r = std::bit_width(run) - 1;
            bits.put(static_cast<uint32_t>(r), 4);
            bits.put(run - (1u << r), r);
            left -= run;
        }
        bits.finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes ShortBitmap(int32_t width, int32_t height, int dataBytes)
{
    const uint32_t data = static_cast<uint32_t>(std::max(dataBytes, 0));
    Bytes out = {'B', 'M'};
    put32le(out, 54 + data);
    put32le(out, 0);
    put32le(out, 54);
    put32le(out, 40);
    put32le(out, static_cast<uint32_t>(width));
    put32le(out, static_cast<uint32_t>(height));
    put16le(out, 1);
    put16le(out, 24);
    put32le(out, 0); // no compression
    put32le(out, 0); // image size: from the header
    put32le(out, 2835);
    put32le(out, 2835);
    put32le(out, 0);
    put32le(out, 0);
    out.insert(out.end(), data, 0x80);
    return out;
}

} // namespace hostilepictures
