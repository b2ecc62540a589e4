/*
 * Collects pages as lists of fields and lays them out as one file: an eight-byte header, then for
 * each page its pixels, its long values and its directory. The fields hold bytes already in the
 * builder's order, so build() only has to place them and link each directory to the one before.
 */
#include "TiffBuilder.h"

#include <algorithm>

// The count is of values, not bytes: {640} gives count 1 and two bytes of data.
TiffField TiffBuilder::shorts(uint16_t tag, const std::vector<uint16_t>& values) const
{
    TiffField field{tag, 3, static_cast<uint32_t>(values.size()), std::vector<uint8_t>(2 * values.size())};
    for (size_t i = 0; i < values.size(); ++i)
        ByteOrder::Write16(field.data.data() + 2 * i, values[i], m_order);
    return field;
}

TiffField TiffBuilder::longs(uint16_t tag, const std::vector<uint32_t>& values) const
{
    TiffField field{tag, 4, static_cast<uint32_t>(values.size()), std::vector<uint8_t>(4 * values.size())};
    for (size_t i = 0; i < values.size(); ++i)
        ByteOrder::Write32(field.data.data() + 4 * i, values[i], m_order);
    return field;
}

TiffField TiffBuilder::text(uint16_t tag, const std::string& value) const
{
    TiffField field{tag, 2, static_cast<uint32_t>(value.size() + 1), {value.begin(), value.end()}};
    field.data.push_back(0);
    return field;
}

// The count is the length in bytes, which suits types one byte wide, such as 1, 2 and 7.
TiffField TiffBuilder::bytes(uint16_t tag, uint16_t type, const std::string& value)
{
    return TiffField{tag, type, static_cast<uint32_t>(value.size()), {value.begin(), value.end()}};
}

// The fields given should not repeat the tags added here, since nothing removes duplicates.
void TiffBuilder::addPage(std::vector<TiffField> fields)
{
    fields.push_back(shorts(256, {4}));
    fields.push_back(shorts(257, {1}));
    fields.push_back(shorts(258, {8}));
    fields.push_back(shorts(262, {1}));
    fields.push_back(longs(273, {0})); // patched by build() to the pixels
    fields.push_back(longs(279, {4}));
    m_pages.push_back(std::move(fields));
}

std::vector<uint8_t> TiffBuilder::build()
{
    std::vector<uint8_t> file(8);
    file[0] = file[1] = m_order == TiffByteOrder::Little ? 'I' : 'M';
    ByteOrder::Write16(file.data() + 2, 42, m_order);
    const auto evenUp = [&file] {
        if (file.size() & 1)
            file.push_back(0);
    };
    m_offsets.clear();
    uint32_t previousNext = 4; // where the pointer to the next directory goes
    for (auto& fields : m_pages) {
        std::sort(fields.begin(), fields.end(),
            [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
        const uint32_t pixels = static_cast<uint32_t>(file.size());
        // Four pixels of one byte, as addPage() declares them; raw pages get them too.
        file.insert(file.end(), {0x10, 0x50, 0x90, 0xD0});
        std::vector<uint32_t> values;
        for (auto& field : fields) {
            // A raw page's list of several strip offsets is left as given.
            if (field.tag == 273 && field.type == 4 && field.count == 1)
                ByteOrder::Write32(field.data.data(), pixels, m_order);
            if (field.data.size() <= 4) {
                std::vector<uint8_t> inline4 = field.data;
                // Padding goes after the value: in big-endian order 640 becomes 02 80 00 00, and
                // reading and writing in the same order returns these bytes.
                inline4.resize(4);
                values.push_back(ByteOrder::Read32(inline4.data(), m_order));
            } else {
                evenUp();
                values.push_back(static_cast<uint32_t>(file.size()));
                file.insert(file.end(), field.data.begin(), field.data.end());
            }
        }
        evenUp();
        const uint32_t offset = static_cast<uint32_t>(file.size());
        m_offsets.push_back(offset);
        ByteOrder::Write32(file.data() + previousNext, offset, m_order);
        // May move the buffer, so p is taken afterwards. The new bytes are zero, which ends the
        // chain at the last page.
        file.resize(file.size() + 2 + 12 * fields.size() + 4);
        uint8_t* p = file.data() + offset;
        ByteOrder::Write16(p, static_cast<uint16_t>(fields.size()), m_order);
        for (size_t i = 0; i < fields.size(); ++i) {
            uint8_t* e = p + 2 + 12 * i;
            ByteOrder::Write16(e, fields[i].tag, m_order);
            ByteOrder::Write16(e + 2, fields[i].type, m_order);
            ByteOrder::Write32(e + 4, fields[i].count, m_order);
            ByteOrder::Write32(e + 8, values[i], m_order);
        }
        // With 7 fields the link lies 2 + 84 = 86 bytes into the directory.
        previousNext = static_cast<uint32_t>(offset + 2 + 12 * fields.size());
    }
    return file;
}
