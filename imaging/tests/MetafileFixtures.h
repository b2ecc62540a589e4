#pragma once

// Placeable Windows metafiles and enhanced metafiles put together record by record.

#include "testsupport/LittleEndianBytes.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace metafiles {

using Bytes = std::vector<uint8_t>;

using littleendian::Put16;
using littleendian::Put32;

inline void Set32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A Windows metafile with a placeable header: box in the records' units, units per inch.
class PlaceableBuilder {
public:
    PlaceableBuilder(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch)
    {
        const uint16_t words[10]
            = {0xCDD7, 0x9AC6, 0, static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                static_cast<uint16_t>(right), static_cast<uint16_t>(bottom), unitsPerInch, 0, 0};
        uint16_t checksum = 0;
        for (uint16_t w : words) {
            Put16(m_bytes, w);
            checksum ^= w;
        }
        Put16(m_bytes, checksum);
        // Standard header: memory metafile, 9 header words, version 0x300, size set by finish().
        Put16(m_bytes, 1);
        Put16(m_bytes, 9);
        Put16(m_bytes, 0x300);
        Put32(m_bytes, 0);
        Put16(m_bytes, 2); // objects
        Put32(m_bytes, 0); // largest record
        Put16(m_bytes, 0);
    }

    // A record of 16-bit parameters, in the order they are stored.
    PlaceableBuilder& add(uint16_t function, std::initializer_list<uint16_t> params)
    {
        Put32(m_bytes, static_cast<uint32_t>(3 + params.size()));
        Put16(m_bytes, function);
        for (uint16_t p : params)
            Put16(m_bytes, p);
        return *this;
    }

    // A solid brush of the colour selected, and the rectangle filled with it without an edge.
    PlaceableBuilder& filledRectangle(
        int16_t left, int16_t top, int16_t right, int16_t bottom, uint32_t colour)
    {
        constexpr uint16_t kCreatePenIndirect = 0x02FA;
        constexpr uint16_t kCreateBrushIndirect = 0x02FC;
        constexpr uint16_t kSelectObject = 0x012D;
        constexpr uint16_t kRectangle = 0x041B;
        constexpr uint16_t kNullPen = 5;
        add(kCreatePenIndirect, {kNullPen, 0, 0, 0, 0}).add(kSelectObject, {0});
        add(kCreateBrushIndirect, {0, static_cast<uint16_t>(colour), static_cast<uint16_t>(colour >> 16), 0});
        add(kSelectObject, {1});
        return add(kRectangle,
            {static_cast<uint16_t>(bottom), static_cast<uint16_t>(right), static_cast<uint16_t>(top),
                static_cast<uint16_t>(left)});
    }

    Bytes finish()
    {
        add(0x0000, {});
        Bytes out = m_bytes;
        Set32(out, 22 + 6, static_cast<uint32_t>((out.size() - 22) / 2));
        return out;
    }

private:
    Bytes m_bytes;
};

// An enhanced metafile of the given bounds (device pixels), whose frame covers them on a
// reference device of ten pixels a millimetre.
class EnhancedBuilder {
public:
    EnhancedBuilder(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Put32(m_bytes, 1);
        Put32(m_bytes, 88);
        for (int32_t v : {left, top, right, bottom})
            Put32(m_bytes, static_cast<uint32_t>(v));
        for (int32_t v : {left, top, right, bottom})
            Put32(m_bytes, static_cast<uint32_t>(static_cast<int64_t>(v) * 10));
        Put32(m_bytes, 0x464D4520); // " EMF"
        Put32(m_bytes, 0x10000);
        Put32(m_bytes, 0); // bytes, set by finish()
        Put32(m_bytes, 0); // records, set by finish()
        Put16(m_bytes, 4);
        Put16(m_bytes, 0);
        for (uint32_t v : {0u, 0u, 0u, 1000u, 1000u, 100u, 100u})
            Put32(m_bytes, v);
    }

    EnhancedBuilder& add(uint32_t type, std::initializer_list<uint32_t> params)
    {
        Put32(m_bytes, type);
        Put32(m_bytes, static_cast<uint32_t>(8 + 4 * params.size()));
        for (uint32_t p : params)
            Put32(m_bytes, p);
        ++m_records;
        return *this;
    }

    EnhancedBuilder& filledRectangle(
        int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
    {
        constexpr uint32_t kSelectObject = 37;
        constexpr uint32_t kCreateBrushIndirect = 39;
        constexpr uint32_t kRectangle = 43;
        constexpr uint32_t kNullPen = 0x80000008;
        add(kSelectObject, {kNullPen});
        add(kCreateBrushIndirect, {1, 0, colour, 0}).add(kSelectObject, {1});
        return add(kRectangle,
            {static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                static_cast<uint32_t>(bottom)});
    }

    Bytes finish()
    {
        add(14, {0, 16, 20});
        Bytes out = m_bytes;
        Set32(out, 48, static_cast<uint32_t>(out.size()));
        Set32(out, 52, m_records);
        return out;
    }

private:
    Bytes m_bytes;
    uint32_t m_records = 1;
};

} // namespace metafiles
