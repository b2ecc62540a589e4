/*
 * Collects the blocks of a GIF in one byte vector, in the order the methods are called. The
 * constructor writes the header and any global table, the block methods return the builder so that
 * calls chain, and end() gives a finished copy. Order and values go unchecked, so damaged files
 * can be made too; a control block belongs to the image after it, so control() comes before
 * image().
 */
#pragma once

// Builds GIF streams block by block for the decoder tests.

#include "codecs/CodecIo.h"
#include "codecs/gif/GifCompressors.h"
#include "imaging/MemoryStream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;

class GifBuilder {
public:
    // Header and screen descriptor with a global table of the given colours (r, g, b each).
    GifBuilder(
        int width, int height, const std::vector<uint32_t>& globalColors, const char* version = "GIF89a")
    {
        // Copies six characters without the terminator, so version must have at least six.
        m_bytes.insert(m_bytes.end(), version, version + 6);
        put16(width);
        put16(height);
        if (globalColors.empty()) {
            m_bytes.push_back(0);
        } else {
            m_bytes.push_back(static_cast<uint8_t>(0x80 | tableBits(globalColors.size())));
        }
        m_bytes.push_back(0);
        m_bytes.push_back(0);
        table(globalColors);
    }

    // A negative transIndex means no transparent colour: flag bit 0 stays clear and the index byte
    // is 0. Disposal 2 with index 3 gives flags 0x09.
    GifBuilder& control(int disposal, int transIndex = -1, int delay = 0)
    {
        m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 0x04});
        m_bytes.push_back(static_cast<uint8_t>((disposal << 2) | (transIndex >= 0 ? 1 : 0)));
        put16(delay);
        m_bytes.push_back(static_cast<uint8_t>(transIndex >= 0 ? transIndex : 0));
        m_bytes.push_back(0);
        return *this;
    }
    // Raw sub-blocks after an extension label.
    GifBuilder& extension(uint8_t label, const std::vector<Bytes>& blocks)
    {
        m_bytes.push_back(0x21);
        m_bytes.push_back(label);
        for (const Bytes& b : blocks) {
            // The size is one byte, so a block holds at most 255 bytes; an empty block would end
            // the chain early.
            m_bytes.push_back(static_cast<uint8_t>(b.size()));
            m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        }
        m_bytes.push_back(0);
        return *this;
    }
    // A frame of indices given top row first; the code stream comes from the encoder's
    // uncompressed writer unless data is given.
    GifBuilder& image(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
        bool interlaced = false, const std::vector<uint32_t>& localColors = {}, int codeSize = 2)
    {
        m_bytes.push_back(0x2C);
        put16(left);
        put16(top);
        put16(width);
        put16(height);
        uint8_t packed = interlaced ? 0x40 : 0;
        if (!localColors.empty())
            packed |= static_cast<uint8_t>(0x80 | tableBits(localColors.size()));
        m_bytes.push_back(packed);
        table(localColors);
        m_bytes.push_back(static_cast<uint8_t>(codeSize));
        CMemoryStream stream;
        stream.Open();
        codecio::Writer out(stream);
        // All indices go in as one row, so their number need not match width times height. The
        // interlaced argument only sets the flag; the indices are not reordered.
        GifPixelSource pixels(indices.size(), 1,
            [&indices](size_t, uint8_t* to) { std::copy(indices.begin(), indices.end(), to); });
        // GIF codes start one bit wider than the code size stored in the file.
        gifCompressNone(codeSize + 1, pixels, out);
        const uint8_t* data = stream.GetBuffer(false);
        m_bytes.insert(m_bytes.end(), data, data + stream.Size());
        m_bytes.push_back(0);
        return *this;
    }
    // A frame whose code stream is given as raw sub-block bytes (size bytes included).
    GifBuilder& rawImage(int left, int top, int width, int height, uint8_t codeSize, const Bytes& data)
    {
        m_bytes.push_back(0x2C);
        put16(left);
        put16(top);
        put16(width);
        put16(height);
        m_bytes.push_back(0);
        m_bytes.push_back(codeSize);
        // No closing zero-size block is added here; data must bring its own if the stream is to
        // end properly.
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return *this;
    }
    GifBuilder& raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Leaves m_bytes without the trailer, so the builder can still be extended; bytes() shows the
    // stream in that unfinished state.
    Bytes end()
    {
        Bytes out = m_bytes;
        out.push_back(';');
        return out;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    // Finds the smallest n for which 2 << n holds all entries: 5 colours give 2, a table of 8.
    // More than 256 entries would overflow the three-bit field.
    static uint8_t tableBits(size_t entries)
    {
        uint8_t n = 0;
        while ((2u << n) < entries)
            ++n;
        return n;
    }
    void table(const std::vector<uint32_t>& colors)
    {
        if (colors.empty())
            return;
        // The table must have the full size its flags declare, so missing colours are filled with
        // black.
        const size_t entries = 2u << tableBits(colors.size());
        for (size_t i = 0; i < entries; ++i) {
            const uint32_t c = i < colors.size() ? colors[i] : 0;
            m_bytes.insert(m_bytes.end(),
                {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
        }
    }
    void put16(int v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    }

    Bytes m_bytes;
};

} // namespace giftest
