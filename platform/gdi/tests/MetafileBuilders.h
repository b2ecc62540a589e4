/*
 * Produces the bytes of enhanced and Windows metafiles in memory, low byte first. The add
 * functions append one record with its size and padding and return the builder, so calls can be
 * chained; the named helpers lay out a payload and pass it to add. A finish function works on a
 * copy, appends the end record and fills in the totals, so the builder stays unchanged and can go
 * on growing. dib24 makes bitmaps that stretchDib can embed.
 */
#pragma once

// Metafiles put together record by record, for tests that play them.

#include "EmfFormat.h"
#include "WmfFormat.h"
#include "platform/gdi.h"
#include "testsupport/LittleEndianBytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_metafiles {

using littleendian::Put16;
using littleendian::Put32;

// Overwrites four bytes that already exist, low byte first. Nothing checks the range, so at + 4
// must not exceed the size of out.
inline void set32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bottom-up DIB (header, colour table, rows) of 24 bits from rows of COLORREFs, top row first.
inline std::vector<uint8_t> dib24(const std::vector<std::vector<COLORREF>>& rows)
{
    const int height = static_cast<int>(rows.size());
    // The first row sets the width for the header and the padding, so there must be at least one
    // row and all must be equally long.
    const int width = static_cast<int>(rows.front().size());
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    // Compression, image size, both resolutions and both colour counts stay zero, which means
    // plain uncompressed pixels without a colour table.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // DIB rows end on a multiple of four bytes: a width of 3 gives 9 bytes of colour and a stride
    // of 12, a width of 4 needs no padding.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // A positive height in the header means bottom-up, so the last row goes out first.
    for (int y = height - 1; y >= 0; --y) {
        size_t written = 0;
        for (COLORREF c : rows[static_cast<size_t>(y)]) {
            out.push_back(GetBValue(c));
            out.push_back(GetGValue(c));
            out.push_back(GetRValue(c));
            written += 3;
        }
        for (; written < stride; ++written)
            out.push_back(0);
    }
    return out;
}

// An enhanced metafile whose frame is `frame` hundredths of a millimetre on a reference device
// of 10 pixels per millimetre, so that a frame of 1000 x 1000 is 100 x 100 pixels.
class EmfBuilder {
public:
    // Writes the 88 bytes of the header. The handle count must cover the highest object slot that
    // the records use, plus one, since slot 0 is reserved for the metafile itself.
    explicit EmfBuilder(RECTL frame = RECTL{0, 0, 1000, 1000}, uint16_t handles = 8)
    {
        Put32(m_bytes, static_cast<uint32_t>(platform::gdi::emf::Record::Header));
        Put32(m_bytes, platform::gdi::emf::kHeaderSize);
        // Ten pixels per millimetre make one pixel of ten frame units. Bounds include their last
        // pixel, hence the -1: a frame of 0..1000 gives 0..99.
        const RECTL bounds{frame.left / 10, frame.top / 10, frame.right / 10 - 1, frame.bottom / 10 - 1};
        for (LONG v : {bounds.left, bounds.top, bounds.right, bounds.bottom, frame.left, frame.top,
                 frame.right, frame.bottom})
            Put32(m_bytes, static_cast<uint32_t>(v));
        Put32(m_bytes, platform::gdi::emf::kSignature);
        Put32(m_bytes, 0x10000);
        Put32(m_bytes, 0); // bytes, set by finish()
        Put32(m_bytes, 0); // records, set by finish()
        Put16(m_bytes, handles);
        Put16(m_bytes, 0);
        Put32(m_bytes, 0);
        Put32(m_bytes, 0);
        Put32(m_bytes, 0); // palette entries, set by finish()
        // The device is 1000 x 1000 pixels on 100 x 100 millimetres, which is where the ten pixels
        // per millimetre come from.
        for (uint32_t v : {1000u, 1000u, 100u, 100u})
            Put32(m_bytes, v);
        m_records = 1;
    }

    // Parameters are 64 bits wide so that negative coordinates and large unsigned values can stand
    // in one list; the cast keeps the low 32 bits, so -1 is written as 0xFFFFFFFF.
    EmfBuilder& add(platform::gdi::emf::Record type, std::initializer_list<int64_t> params)
    {
        std::vector<uint8_t> payload;
        for (int64_t v : params)
            Put32(payload, static_cast<uint32_t>(v));
        return add(static_cast<uint32_t>(type), payload);
    }
    EmfBuilder& add(uint32_t type, const std::vector<uint8_t>& payload)
    {
        Put32(m_bytes, type);
        // The size counts the 8 bytes of type and size and the padded payload: 5 bytes of payload
        // give 8 + 8 = 16. The loop below adds that same padding, because each record starts at a
        // multiple of four.
        Put32(m_bytes, static_cast<uint32_t>(8 + ((payload.size() + 3) & ~size_t{3})));
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        ++m_records;
        return *this;
    }

    // A StretchDIBits record drawing a DIB into the logical rectangle.
    EmfBuilder& stretchDib(RECTL dest, const std::vector<uint8_t>& dib, int dibWidth, int dibHeight)
    {
        std::vector<uint8_t> p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0); // bounds
        const uint32_t infoSize = 40;
        // Offsets count from the start of the record: 8 bytes of type and size, 16 of bounds and
        // 14 fields of 4 bytes make 80. The DIB header sits there and its pixels at 80 + 40 = 120.
        // The DIB must therefore have a 40-byte header and no colour table, as dib24 makes it.
        const uint32_t fixed = 80;
        for (int64_t v : {int64_t{dest.left}, int64_t{dest.top}, int64_t{0}, int64_t{0}, int64_t{dibWidth},
                 int64_t{dibHeight}, int64_t{fixed}, int64_t{infoSize}, int64_t{fixed + infoSize},
                 int64_t(dib.size() - infoSize), int64_t{DIB_RGB_COLORS}, int64_t{SRCCOPY},
                 int64_t{dest.right - dest.left}, int64_t{dest.bottom - dest.top}})
            Put32(p, static_cast<uint32_t>(v));
        p.insert(p.end(), dib.begin(), dib.end());
        return add(static_cast<uint32_t>(platform::gdi::emf::Record::StretchDIBits), p);
    }

    // An ExtTextOutW record at a reference point, without advances.
    EmfBuilder& textOut(POINT at, const std::u16string& text, UINT options = 0, RECTL box = {})
    {
        std::vector<uint8_t> p;
        for (int i = 0; i < 4; ++i)
            Put32(p, 0); // bounds
        Put32(p, 1); // compatible graphics mode
        Put32(p, 0);
        Put32(p, 0); // scales (floats of 0)
        // The text follows 8 bytes of type and size, 16 of bounds, 12 of mode and scales and 10
        // fields of 4 bytes, 76 in all. The length field counts UTF-16 units, not bytes; an odd
        // count is padded by add.
        const uint32_t stringAt = 76;
        for (int64_t v :
            {int64_t{at.x}, int64_t{at.y}, int64_t(text.size()), int64_t{stringAt}, int64_t{options},
                int64_t{box.left}, int64_t{box.top}, int64_t{box.right}, int64_t{box.bottom}, int64_t{0}})
            Put32(p, static_cast<uint32_t>(v));
        for (char16_t c : text)
            Put16(p, c);
        return add(static_cast<uint32_t>(platform::gdi::emf::Record::ExtTextOutW), p);
    }

    // Writes the slot number and then a LOGFONTW of 92 bytes. The slot is the number by which
    // later records select the font, so it has to be above 0 and below the handle count of the
    // header.
    EmfBuilder& font(uint32_t slot, LONG height, const std::u16string& face)
    {
        std::vector<uint8_t> p;
        Put32(p, slot);
        Put32(p, static_cast<uint32_t>(height));
        for (int i = 0; i < 3; ++i)
            Put32(p, 0);
        Put32(p, FW_NORMAL);
        Put32(p, 0);
        Put32(p, 0);
        // The face fills all 32 units, with zeros after a short name. A name of 32 or more units
        // is cut there and gets no closing zero.
        for (size_t i = 0; i < LF_FACESIZE; ++i)
            Put16(p, i < face.size() ? face[i] : 0);
        return add(static_cast<uint32_t>(platform::gdi::emf::Record::ExtCreateFontIndirectW), p);
    }

    std::vector<uint8_t> finish(const std::vector<PALETTEENTRY>& palette = {}) const
    {
        std::vector<uint8_t> out = m_bytes;
        Put32(out, static_cast<uint32_t>(platform::gdi::emf::Record::Eof));
        // Five fields of 4 bytes plus 4 for each colour: two colours make 28. The colours begin 16
        // bytes into the record, after type, size, count and offset.
        const uint32_t size = static_cast<uint32_t>(20 + 4 * palette.size());
        Put32(out, size);
        Put32(out, static_cast<uint32_t>(palette.size()));
        Put32(out, palette.empty() ? 0 : 16);
        for (const PALETTEENTRY& e : palette) {
            out.push_back(e.peRed);
            out.push_back(e.peGreen);
            out.push_back(e.peBlue);
            out.push_back(e.peFlags);
        }
        // The end record repeats its size as its last field, so that it can be found backwards
        // from the end of the file.
        Put32(out, size);
        // Bytes 48, 52 and 68 are the places in the header that the constructor left at zero. The
        // end record was not counted by add, hence the + 1.
        set32(out, 48, static_cast<uint32_t>(out.size()));
        set32(out, 52, m_records + 1);
        set32(out, 68, static_cast<uint32_t>(palette.size()));
        return out;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_records = 0;
};

// A Windows metafile, with a placeable header when a box is given.
class WmfBuilder {
public:
    WmfBuilder& add(platform::gdi::wmf::Record function, std::initializer_list<int> words)
    {
        std::vector<uint8_t> payload;
        // Each word keeps its low 16 bits, so -1 becomes 0xFFFF. The words go out in the order
        // given; the caller has to follow the parameter order of the record.
        for (int w : words)
            Put16(payload, static_cast<uint32_t>(w) & 0xFFFF);
        return add(function, payload);
    }
    WmfBuilder& add(platform::gdi::wmf::Record function, const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> padded = payload;
        if (padded.size() % 2)
            padded.push_back(0);
        // Sizes count 16-bit words, including 3 for the size and the function: 5 bytes of payload
        // are padded to 6 and give 3 + 3 = 6.
        Put32(m_records, static_cast<uint32_t>(3 + padded.size() / 2));
        Put16(m_records, static_cast<uint16_t>(function));
        m_records.insert(m_records.end(), padded.begin(), padded.end());
        m_largest = std::max<uint32_t>(m_largest, static_cast<uint32_t>(3 + padded.size() / 2));
        return *this;
    }
    WmfBuilder& color(platform::gdi::wmf::Record function, COLORREF c)
    {
        // The low word goes first: RGB(1, 2, 3) is 0x030201 and becomes 0x0201, 0x0003.
        return add(function, {static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)});
    }
    WmfBuilder& pen(int style, int width, COLORREF c)
    {
        // The width is stored as a point, of which the y part, the 0 here, is not used.
        return add(platform::gdi::wmf::Record::CreatePenIndirect,
            {style, width, 0, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)});
    }
    WmfBuilder& brush(int style, COLORREF c, int hatch = 0)
    {
        return add(platform::gdi::wmf::Record::CreateBrushIndirect,
            {style, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), hatch});
    }

    // The standard header and the records with their end record.
    std::vector<uint8_t> finish(uint16_t objects = 8) const
    {
        std::vector<uint8_t> out;
        Put16(out, 1);
        Put16(out, platform::gdi::wmf::kHeaderWords);
        Put16(out, 0x300);
        // 18 bytes of header and 6 of end record surround the records; without any records that is
        // 24 bytes, or 12 words.
        const uint32_t words = static_cast<uint32_t>((18 + m_records.size() + 6) / 2);
        Put32(out, words);
        Put16(out, objects);
        Put32(out, m_largest);
        Put16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        Put32(out, 3);
        Put16(out, 0);
        return out;
    }

    // The same behind a placeable header with a box and units per inch.
    std::vector<uint8_t> finishPlaceable(RECT box, uint16_t unitsPerInch, uint16_t objects = 8) const
    {
        std::vector<uint8_t> out;
        Put32(out, platform::gdi::wmf::kPlaceableKey);
        Put16(out, 0);
        for (LONG v : {box.left, box.top, box.right, box.bottom})
            Put16(out, static_cast<uint32_t>(v) & 0xFFFF);
        Put16(out, unitsPerInch);
        Put32(out, 0);
        // The checksum is the XOR of the ten words before it, so it has to be computed after all
        // the other fields are written.
        uint16_t sum = 0;
        for (size_t i = 0; i < 20; i += 2)
            sum ^= static_cast<uint16_t>(out[i] | (out[i + 1] << 8));
        Put16(out, sum);
        // The size in the standard header leaves out the 22 bytes of the placeable one.
        const auto rest = finish(objects);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

private:
    std::vector<uint8_t> m_records;
    // In words. It starts at 3, the size of the end record, which does not pass through add.
    uint32_t m_largest = 3;
};

} // namespace testing_metafiles
