/*
 * Prints an already parsed TIFF layout as text, directory by directory and entry by entry. A value
 * held in the entry itself is printed from there; other data is read from the file and shown in a
 * form chosen by tag first, then by type. Data that cannot be read or has no form of its own
 * leaves a line with the entry's count, and the dump goes on. The layout's byte order is handed
 * down because the data arrives as raw bytes.
 */
#include "tiff/TiffDump.h"

#include "records/IptcDump.h"
#include "records/TiffNames.h"
#include "records/XmpClient.h"

#include "tiff/TiffLayoutReader.h"

#include "xmptoolkit/XmpMetadata.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace {

constexpr size_t kMaxTextShown = 250;
constexpr uint16_t kStripOffsets = 273;
constexpr uint16_t kStripByteCounts = 279;

// Uses a stream of its own, because std::hex would stay set on the caller's and turn its later
// numbers hexadecimal.
std::string hex(uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// The entry keeps its last four bytes as one 32-bit number. Writing it back in the file's order
// restores the bytes as they lay there, so a shorter value is found at the front: a big-endian
// Short 7 is held as 0x00070000, gives the bytes 0, 7, 0, 0, and reads as 7.
void dumpInlineValue(const TiffEntry& entry, TiffByteOrder order, std::ostream& out)
{
    uint8_t bytes[4];
    ByteOrder::Write32(bytes, entry.value, order);
    out << "    Data  = ";
    switch (static_cast<TiffType>(entry.type)) {
    case TiffType::Byte:
    case TiffType::Undefined:
        // As unsigned it prints as a number; a uint8_t would print as a character.
        out << unsigned{bytes[0]};
        break;
    case TiffType::Ascii:
        out << '"';
        for (uint8_t byte : bytes)
            if (byte != 0)
                out << static_cast<char>(byte);
        out << '"';
        break;
    case TiffType::Short:
        out << ByteOrder::Read16(bytes, order);
        break;
    default:
        out << entry.value;
    }
    out << '\n';
}

void dumpNumbers(
    const std::vector<uint8_t>& data, const TiffEntry& entry, TiffByteOrder order, std::ostream& out)
{
    const size_t size = TiffTypeSize(entry.type) == 2 ? 2 : 4;
    // Stops before an incomplete last number.
    for (size_t i = 0; i + size <= data.size(); i += size) {
        const uint32_t number
            = size == 2 ? ByteOrder::Read16(&data[i], order) : ByteOrder::Read32(&data[i], order);
        out << std::setw(8) << number << ' ';
        // Breaks the line after each sixth number: for two-byte numbers the first break comes at i
        // = 10.
        if ((i / size) % 6 == 5)
            out << '\n';
    }
    out << '\n';
}

void dumpPacket(const std::vector<uint8_t>& data, std::ostream& out)
{
    const std::string text(data.begin(), data.end());
    // A packet that does not parse prints nothing here.
    if (auto xmp = ParseSubstring(text, 0, text.size(), "")) {
        std::string pretty;
        SerializeToString(*xmp, pretty, 0, 0);
        out << pretty << '\n';
    }
}

void dumpRationals(const std::vector<uint8_t>& data, TiffByteOrder order, std::ostream& out)
{
    // Each fraction is two 32-bit numbers: 300 and 2 print as "300 / 2  =  150". With a zero
    // denominator the quotient is left out.
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
        const uint32_t numerator = ByteOrder::Read32(&data[i], order);
        const uint32_t denominator = ByteOrder::Read32(&data[i + 4], order);
        out << '"' << numerator << " / " << denominator << "  =  ";
        if (denominator != 0)
            out << static_cast<double>(numerator) / denominator;
        out << "\"\n";
    }
}

void dumpData(RandomAccessFile& file, const TiffLayout& layout, const TiffEntry& entry, std::ostream& out)
{
    // Entry offsets count from the layout's base, so adding it gives the position in the file.
    const uint64_t offset = layout.base + entry.value;
    out << "Data in file at offset " << offset << " (" << hex(offset) << ") :\n";
    std::vector<uint8_t> data;
    if (!ReadTiffTagData(file, layout, entry, data)) {
        out << "\"...\" [" << entry.count << " bytes omitted]\n";
        return;
    }
    // The tags come before the type, so a packet or block gets its own form however its entry is
    // typed.
    if (entry.tag == kStripOffsets || entry.tag == kStripByteCounts)
        dumpNumbers(data, entry, layout.order, out);
    else if (entry.tag == TiffTag::XmlPacket)
        dumpPacket(data, out);
    else if (entry.tag == TiffTag::Iptc)
        ParseIPTC(data.data(), data.size(), 1, out, "");
    else if (entry.tag == TiffTag::Photoshop)
        Parse8BIM(data.data(), data.size(), out, "\t");
    else if (entry.type == static_cast<uint16_t>(TiffType::Ascii)) {
        // Takes at most 250 bytes, before the search for a zero, so a long or unterminated text
        // stays bounded.
        std::string text(
            data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), kMaxTextShown)));
        // Keeps only the part before the first zero; with no zero, find gives npos and the whole
        // text stays.
        text = text.substr(0, text.find('\0'));
        // A bare carriage return would send a terminal back over the same line.
        for (char& c : text)
            if (c == '\r')
                c = '\n';
        out << '"' << text << "\"\n";
    } else if (entry.type == static_cast<uint16_t>(TiffType::Rational))
        dumpRationals(data, layout.order, out);
    else
        out << "\"...\" [" << entry.count << " bytes omitted]\n";
}

} // namespace

void DumpTiff(RandomAccessFile& file, const TiffLayout& layout, const std::string& path, std::ostream& out)
{
    out << "TIFF file dump by Quorlex\n";
    out << "File: " << path << '\n';
    out << (layout.order == TiffByteOrder::Big ? "Motorola" : "Intel") << " format file\n";
    out << layout.directories.size() << " IFD's\n";
    int number = 0;
    for (const TiffDirectory& directory : layout.directories) {
        const uint64_t offset = layout.base + directory.offset;
        out << "IFD " << ++number << " at offset " << offset << " (" << hex(offset) << ")\n";
        out << "There are " << directory.entries.size() << " IFD entries\n\n";
        // Entry numbers start again at 1 in each directory, while directory numbers run on.
        int entryNumber = 0;
        for (const TiffEntry& entry : directory.entries) {
            out << '-' << ++entryNumber << "-----------------------------------\n";
            out << GetTIFFTagName(entry.tag) << '\n';
            out << "    Tag   = " << entry.tag << " (" << hex(entry.tag) << ")\n";
            out << "    Type  = " << GetTIFFTypeName(entry.type) << " (" << entry.type << ")\n";
            out << "    Count = " << entry.count << "\n\n";
            // Decides whether the entry's value is the data itself or an offset to it.
            if (entry.holdsValue())
                dumpInlineValue(entry, layout.order, out);
            else
                dumpData(file, layout, entry, out);
            out << '\n';
        }
    }
}
