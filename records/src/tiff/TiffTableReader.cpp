/*
 * Turns a directory entry into the numbers its table holds. Both public methods first note what
 * was asked for and then go through read, which checks type, place and budget before it touches
 * the file; all calls draw on the same budget.
 */
#include "tiff/TiffTableReader.h"

#include "tiff/TiffLayoutReader.h"

TiffTableReader::Answer TiffTableReader::numbers(const TiffEntry& entry, std::vector<uint64_t>& numbers)
{
    // The key is noted before the read, so a table that failed or was over budget also answers
    // ReadBefore the next time.
    if (!m_tablesAsked.insert(keyOf(entry)).second)
        return Answer::ReadBefore;
    return read(entry, numbers);
}

TiffTableReader::Answer TiffTableReader::pair(const TiffEntry& first, const TiffEntry& second,
    std::vector<uint64_t>& firstNumbers, std::vector<uint64_t>& secondNumbers)
{
    if (!m_pairsAsked.insert({keyOf(first), keyOf(second)}).second)
        return Answer::ReadBefore;
    const Answer answer = read(first, firstNumbers);
    // When the first table fails, the second is neither read nor counted.
    return answer == Answer::Read ? read(second, secondNumbers) : answer;
}

TiffTableReader::Answer TiffTableReader::read(const TiffEntry& entry, std::vector<uint64_t>& numbers)
{
    TiffEntry table = entry;
    if (static_cast<TiffType>(table.type) == TiffType::Ifd)
        table.type = static_cast<uint16_t>(TiffType::Long);
    const auto type = static_cast<TiffType>(table.type);
    if (type != TiffType::Short && type != TiffType::Long)
        return Answer::Unreadable;
    if (!table.holdsValue()) {
        // The offset is compared first, so that the subtraction cannot wrap.
        if (table.value > m_size || table.length() > m_size - table.value)
            return Answer::Unreadable;
        // Checked before anything is read: tables that overlap in ever new ways cost no more
        // than the file's own bytes.
        if (table.length() > m_size - m_bytesRead)
            return Answer::OverBudget;
        // Counted even if the read below fails. The sum never passes m_size, so the subtraction
        // above cannot wrap: with 700 of 1000 bytes taken, a table of 400 is refused.
        m_bytesRead += table.length();
    }
    std::vector<uint8_t> data;
    if (!ReadTiffTagData(m_file, m_layout, table, data))
        return Answer::Unreadable;
    const size_t width = type == TiffType::Short ? 2 : 4;
    numbers.clear();
    numbers.reserve(data.size() / width);
    for (size_t at = 0; at + width <= data.size(); at += width)
        numbers.push_back(width == 2 ? ByteOrder::Read16(data.data() + at, m_layout.order)
                                     : ByteOrder::Read32(data.data() + at, m_layout.order));
    return Answer::Read;
}
