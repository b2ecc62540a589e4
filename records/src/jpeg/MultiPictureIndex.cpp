/*
 * Turns a shift of stored bytes into four-byte edits of a multi-picture index, and writes nothing
 * itself. The reader takes the byte order from the header, then the header leads to a directory,
 * the directory to the picture list, and each picture to its offset field. A number that cannot be
 * read drops every edit, so a half-readable list is never half shifted.
 */
#include "MultiPictureIndex.h"

#include "ByteOrder.h"

namespace {

constexpr uint16_t kEntryTag = 0xB002; // the list of pictures, 16 bytes each
constexpr size_t kIfdEntry = 12;
constexpr size_t kPictureEntry = 16;
constexpr size_t kOffsetInPictureEntry = 8;

// Reads numbers of the index's byte order, each only when it lies whole inside the index.
class IndexReader {
public:
    explicit IndexReader(const std::string& index)
        : m_index(index)
    { }

    // Must come before the other calls, which use the byte order set here.
    bool begin()
    {
        if (m_index.size() < 8)
            return false;
        if (m_index.compare(0, 2, "MM") == 0)
            m_order = ByteOrder::Order::Big;
        else if (m_index.compare(0, 2, "II") != 0)
            return false;
        uint16_t magic = 0;
        return read16(2, magic) && magic == 42;
    }

    bool read16(size_t at, uint16_t& value) const
    {
        // Subtracting after the first test cannot wrap, as at + 2 could for a huge position.
        if (at > m_index.size() || m_index.size() - at < 2)
            return false;
        value = ByteOrder::Read16(m_index.data() + at, m_order);
        return true;
    }

    bool read32(size_t at, uint32_t& value) const
    {
        if (at > m_index.size() || m_index.size() - at < 4)
            return false;
        value = ByteOrder::Read32(m_index.data() + at, m_order);
        return true;
    }

    std::string bytes32(uint32_t value) const
    {
        std::string bytes(4, '\0');
        ByteOrder::Write32(bytes.data(), value, m_order);
        return bytes;
    }

private:
    const std::string& m_index;
    ByteOrder::Order m_order = ByteOrder::Order::Little;
};

} // namespace

std::vector<FileEdit> ShiftMultiPictureOffsets(const std::string& index, int64_t indexPosition, int64_t shift)
{
    IndexReader reader(index);
    uint32_t directory = 0;
    uint16_t entries = 0;
    if (!reader.begin() || !reader.read32(4, directory) || !reader.read16(directory, entries))
        return {};
    for (size_t i = 0; i < entries; ++i) {
        // Entries follow the directory's two-byte count: with the directory at 8, the second
        // starts at 8 + 2 + 12 = 22.
        const size_t entry = directory + 2 + i * kIfdEntry;
        uint16_t tag = 0;
        uint32_t count = 0;
        uint32_t list = 0;
        if (!reader.read16(entry, tag) || !reader.read32(entry + 4, count) || !reader.read32(entry + 8, list))
            return {};
        if (tag != kEntryTag)
            continue;
        std::vector<FileEdit> edits;
        // The count is in bytes: 40 gives pictures at 0 and 16, and the last 8 bytes are ignored.
        for (size_t picture = 0; picture + kPictureEntry <= count; picture += kPictureEntry) {
            const size_t field = static_cast<size_t>(list) + picture + kOffsetInPictureEntry;
            uint32_t offset = 0;
            if (!reader.read32(field, offset))
                return {};
            // Signed 64-bit arithmetic lets the test below see a result under zero or past 32
            // bits.
            const int64_t moved = static_cast<int64_t>(offset) + shift;
            if (offset == 0 || moved <= 0 || moved > UINT32_MAX)
                continue; // the main picture (0), or an offset the change cannot concern
            // The field is counted from the index's start; indexPosition makes it a place in the
            // file.
            edits.push_back({indexPosition + static_cast<int64_t>(field), 4,
                reader.bytes32(static_cast<uint32_t>(moved))});
        }
        return edits;
    }
    return {};
}
