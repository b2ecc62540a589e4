/*
 * Builds every byte of a TIFF except its pixels in memory, then puts them into a sparse file.
 * LayOutScan gathers the tags as Field values, adds up their sizes to fix where the pixels, tag
 * data and directory go, patches the strip tables with those positions, and only then serialises
 * the entries. WriteScan takes the result and can be called repeatedly with it, since it leaves
 * the pieces unchanged.
 */
#include "SyntheticScan.h"

#include "testsupport/LittleEndianBytes.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t kWidth = 2480; // A4 at 300 dots per inch
constexpr uint32_t kRowsPerStrip = 8;

using littleendian::Put16;
using littleendian::Put32;

// One directory entry before it has a place in the file. The count is in values of the type, not
// in bytes: three shorts have count 3 and six bytes of data.
struct Field {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> data; // little-endian
};

Field longs(uint16_t tag, const std::vector<uint32_t>& values)
{
    Field f{tag, 4, static_cast<uint32_t>(values.size()), {}};
    for (uint32_t v : values)
        Put32(f.data, v);
    return f;
}

Field shorts(uint16_t tag, const std::vector<uint16_t>& values)
{
    Field f{tag, 3, static_cast<uint32_t>(values.size()), {}};
    for (uint16_t v : values)
        Put16(f.data, v);
    return f;
}

// The count includes the closing zero byte, so a date of 19 characters is stored with count 20.
Field text(uint16_t tag, const std::string& s)
{
    Field f{tag, 2, static_cast<uint32_t>(s.size() + 1), {s.begin(), s.end()}};
    f.data.push_back(0);
    return f;
}

std::string packetText(size_t length)
{
    std::string packet
        = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'><photoshop:Headline>The harbour, "
          "1931</photoshop:Headline></rdf:Description></rdf:RDF></x:xmpmeta>\n";
    const std::string trailer = "<?xpacket end='w'?>";
    // Spaces fill the gap before the trailer so that the whole packet comes to the length asked;
    // the max keeps the markup from being cut.
    packet.resize(std::max(packet.size(), length - trailer.size()), ' ');
    return packet + trailer;
}

} // namespace

ScanBytes LayOutScan(const SyntheticScan& scan)
{
    const uint32_t rowBytes = kWidth * 3;
    const auto height = static_cast<uint32_t>(scan.pixelBytes / rowBytes);
    // Rounded up, so that leftover rows get a strip: 50 MB gives 7046 whole rows and 881 strips,
    // the last with 6 rows.
    const uint32_t strips = (height + kRowsPerStrip - 1) / kRowsPerStrip;
    const uint64_t pixels = uint64_t{height} * rowBytes;

    // TIFF wants entries in ascending tag order, and the patching below finds tags 273 and 279 by
    // index (6 and 9). A field added before them shifts both.
    std::vector<Field> fields{longs(254, {0}), longs(256, {kWidth}), longs(257, {height}),
        shorts(258, {8, 8, 8}), shorts(259, {1}), shorts(262, {2}), longs(273, std::vector<uint32_t>(strips)),
        shorts(277, {3}), longs(278, {kRowsPerStrip}),
        longs(279, std::vector<uint32_t>(strips, kRowsPerStrip * rowBytes)),
        Field{282, 5, 1, {44, 1, 0, 0, 1, 0, 0, 0}}, Field{283, 5, 1, {44, 1, 0, 0, 1, 0, 0, 0}},
        shorts(296, {2}), text(305, "Kavel synthetic scanner"), text(306, "2026:12:12 10:00:00")};
    if (scan.packetLength > 0) {
        const std::string packet = packetText(scan.packetLength);
        fields.push_back(Field{700, 1, static_cast<uint32_t>(packet.size()), {packet.begin(), packet.end()}});
    }
    if (scan.iptcLength > 0) {
        std::vector<uint8_t> iptc{0x1C, 0x02, 0x69, 0x00, 0x20};
        // The block never gets shorter than 37 bytes, five of header and 0x20 of value, however
        // small the length asked.
        iptc.resize(std::max<size_t>(scan.iptcLength, iptc.size() + 0x20), 'i');
        fields.push_back(Field{33723, 7, static_cast<uint32_t>(iptc.size()), iptc});
    }

    // Tag data, then the directory (libtiff), or the directory, then tag data (exiftool).
    uint64_t tagDataSize = 0;
    // Must count as the serialising loop does: values of up to four bytes sit in the entry, longer
    // ones are padded to an even size.
    for (const Field& f : fields)
        if (f.data.size() > 4)
            tagDataSize += f.data.size() + (f.data.size() & 1);
    // Entry count, 12 bytes per entry, link to the next directory. With both blocks, 17 fields
    // make 210 bytes, so a leading directory puts the tag data at 218.
    const uint64_t directorySize = 2 + 12 * fields.size() + 4;
    const uint64_t pixelStart = scan.directoryFirst ? 8 + directorySize + tagDataSize : 8;
    const uint64_t directoryAt = scan.directoryFirst ? 8 : pixelStart + pixels + tagDataSize;
    uint64_t dataAt = scan.directoryFirst ? 8 + directorySize : pixelStart + pixels;

    for (uint32_t i = 0; i < strips; ++i) {
        const auto offset = static_cast<uint32_t>(pixelStart + uint64_t{i} * kRowsPerStrip * rowBytes);
        // Overwrites the zero placeholders without changing their size, so the positions worked
        // out above still hold.
        std::copy_n(reinterpret_cast<const uint8_t*>(&offset), 4, fields[6].data.begin() + 4 * i);
    }
    // The last strip holds only the rows that are left, so that no strip reaches past the pixels.
    if (strips > 0) {
        const auto last = static_cast<uint32_t>((height - (strips - 1) * kRowsPerStrip) * rowBytes);
        std::copy_n(reinterpret_cast<const uint8_t*>(&last), 4, fields[9].data.begin() + 4 * (strips - 1));
    }
    std::vector<uint8_t> header{'I', 'I'};
    Put16(header, 42);
    Put32(header, static_cast<uint32_t>(directoryAt));

    std::vector<uint8_t> directory;
    std::vector<uint8_t> tagData;
    Put16(directory, static_cast<uint16_t>(fields.size()));
    const uint64_t tagDataStart = dataAt;
    for (const Field& f : fields) {
        Put16(directory, f.tag);
        Put16(directory, f.type);
        Put32(directory, f.count);
        if (f.data.size() <= 4) {
            std::vector<uint8_t> value = f.data;
            value.resize(4);
            directory.insert(directory.end(), value.begin(), value.end());
        } else {
            Put32(directory, static_cast<uint32_t>(dataAt));
            tagData.insert(tagData.end(), f.data.begin(), f.data.end());
            if (f.data.size() & 1)
                tagData.push_back(0);
            dataAt += f.data.size() + (f.data.size() & 1);
        }
    }
    // A zero link marks this directory as the last.
    Put32(directory, 0);

    ScanBytes bytes;
    bytes.pieces = {{0, header}, {directoryAt, directory}, {tagDataStart, tagData}};
    // Whichever part lies last sets the length: the directory, or the pixels when the directory
    // leads.
    bytes.length = std::max(directoryAt + directory.size(), pixelStart + pixels);
    return bytes;
}

bool WriteScan(const std::string& path, const ScanBytes& bytes)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Cutting to zero first drops old contents, so the range grown back reads as zeros.
    bool ok = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.length)) == 0;
    for (const auto& [position, piece] : bytes.pieces)
        ok = ok
            && ::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(position))
                == static_cast<ssize_t>(piece.size());
    // The close comes first in the condition so that the descriptor is released even after a
    // failed write.
    return ::close(fd) == 0 && ok;
}
