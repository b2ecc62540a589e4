/*
 * Assembles EXIF and JPEG bytes for the tests, including blocks that break the format on purpose.
 * The number helpers write in the builder's byte order, addDirectory places directories in m_body
 * at offsets the caller chooses, and tiffBlock fills the header in a copy of it. app1 and
 * jpegWithSegments then wrap that block for a reader. Offsets count from the start of the TIFF
 * block, and overlaps are not checked: a later put overwrites what is there.
 */
#include "ExifBuilder.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace codectest {

// Keeps the low 16 bits: 0x0112 becomes 01 12 in big-endian order and 12 01 in little-endian
// order.
std::vector<uint8_t> ExifBuilder::u16(uint32_t v) const
{
    if (m_bigEndian)
        return {uint8_t(v >> 8), uint8_t(v)};
    return {uint8_t(v), uint8_t(v >> 8)};
}

std::vector<uint8_t> ExifBuilder::u32(uint32_t v) const
{
    if (m_bigEndian)
        return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> ExifBuilder::rational(uint32_t numerator, uint32_t denominator) const
{
    std::vector<uint8_t> bytes = u32(numerator);
    const std::vector<uint8_t> d = u32(denominator);
    bytes.insert(bytes.end(), d.begin(), d.end());
    return bytes;
}

std::vector<uint8_t> ExifBuilder::text(const std::string& s, bool terminate)
{
    std::vector<uint8_t> bytes(s.begin(), s.end());
    if (terminate)
        bytes.push_back(0);
    return bytes;
}

void ExifBuilder::put(uint32_t offset, const std::vector<uint8_t>& bytes)
{
    if (m_body.size() < offset + bytes.size())
        m_body.resize(offset + bytes.size());
    std::memcpy(m_body.data() + offset, bytes.data(), bytes.size());
}

// A directory is a 2-byte count, 12 bytes per entry and a 4-byte link, so one entry at offset 8
// puts the first long value at 8 + 2 + 12 + 4 = 26. The returned offset shows where the next
// directory can start without overlap.
uint32_t ExifBuilder::addDirectory(uint32_t offset, const std::vector<Entry>& entries, uint32_t next)
{
    put(offset, u16(static_cast<uint32_t>(entries.size())));
    uint32_t data = offset + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const uint32_t at = offset + 2 + 12 * static_cast<uint32_t>(i);
        put(at, u16(e.tag));
        put(at + 2, u16(e.format));
        put(at + 4, u32(e.count));
        // Short values are padded with zeros to the 4 bytes of the field; raw ones go in as given,
        // even as an offset that leads nowhere.
        if (e.rawOffset || e.value.size() <= 4) {
            std::vector<uint8_t> field = e.value;
            field.resize(4);
            put(at + 8, field);
        } else {
            put(at + 8, u32(data));
            put(data, e.value);
            data += static_cast<uint32_t>(e.value.size());
        }
    }
    put(offset + 2 + 12 * static_cast<uint32_t>(entries.size()), u32(next));
    if (m_body.size() < data)
        m_body.resize(data);
    return data;
}

std::vector<uint8_t> ExifBuilder::tiffBlock(uint32_t firstOffset) const
{
    std::vector<uint8_t> block = m_body;
    block[0] = block[1] = m_bigEndian ? 'M' : 'I';
    const auto magic = u16(42);
    const auto first = u32(firstOffset);
    std::memcpy(block.data() + 2, magic.data(), 2);
    std::memcpy(block.data() + 4, first.data(), 4);
    return block;
}

std::vector<uint8_t> ExifBuilder::app1(uint32_t firstOffset) const
{
    std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    const auto block = tiffBlock(firstOffset);
    body.insert(body.end(), block.begin(), block.end());
    return segment(0xE1, body);
}

// The length is big-endian in either builder order and counts its own two bytes but not the
// marker: a 4-byte body gives 6. A body can hold at most 65533 bytes.
std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& body)
{
    const size_t length = body.size() + 2;
    if (length > 0xFFFF)
        throw std::length_error("segment too long");
    std::vector<uint8_t> bytes = {0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<uint8_t> jpegWithSegments(const std::vector<std::vector<uint8_t>>& segments)
{
    CPictureJPG picture;
    picture.Create(16, 8, 24, CPictureJPG::kFormat);
    for (DWORD y = 0; y < 8; ++y)
        std::memset(picture.GetBits(y), static_cast<int>(y * 30), picture.GetEffWidth());
    CMemoryStream stream;
    stream.Open();
    if (!picture.Encode(&stream))
        throw std::runtime_error(picture.GetLastError());
    const uint8_t* encoded = stream.GetBuffer(false);
    std::vector<uint8_t> bytes(encoded, encoded + stream.Size());
    // The first two bytes are the start of image, so the given segments come before those the
    // encoder wrote.
    std::vector<uint8_t> result(bytes.begin(), bytes.begin() + 2);
    for (const auto& s : segments)
        result.insert(result.end(), s.begin(), s.end());
    result.insert(result.end(), bytes.begin() + 2, bytes.end());
    return result;
}

} // namespace codectest
