/*
 * Writes readable listings of IPTC and 8BIM blocks for a person to look at. ParseIPTC steps
 * through the datasets with ReadIptcDataset, looks each number up in kLabels and lets formatValue
 * choose a form by the label's Kind. Parse8BIM does its own walk over the resources, with describe
 * giving the title and, for two of them, the value. Both stop at the first entry that does not fit
 * in the block and say so in their last line, so what was read before the damage is still listed.
 */
#include "records/IptcDump.h"

#include "BlockReader.h"
#include "ByteOrder.h"
#include "IptcDatasetWalk.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

// The kind chooses the branch in formatValue: Coded values get their meaning from codedMeaning,
// and of Binary ones only the size is shown.
enum class Kind { Text, Number, Date, Time, Binary, Coded };

struct DatasetLabel {
    int number; // record × 256 + dataset
    const char* label;
    Kind kind;
};

// Being constexpr, it serves both the table and the case labels in codedMeaning. N(2, 5) is 517,
// the same number that IptcDatasetHeader::number() gives.
constexpr int N(int record, int dataset)
{
    return record * 256 + dataset;
}

// The order is free, since labelOf searches from the front and compares numbers. A dataset missing
// here is listed as an unknown tag with its length, so adding a row is enough to have it named.
constexpr DatasetLabel kLabels[] = {
    {N(1, 0), "ModelVersion", Kind::Number},
    {N(1, 5), "Destination", Kind::Text},
    {N(1, 20), "FileFormat", Kind::Number},
    {N(1, 22), "FileFormatVersion", Kind::Number},
    {N(1, 30), "ServiceIdentifier", Kind::Text},
    {N(1, 40), "EnvelopeNumber", Kind::Text},
    {N(1, 50), "ProductID", Kind::Text},
    {N(1, 60), "EnvelopePriority", Kind::Coded},
    {N(1, 70), "DateSent", Kind::Date},
    {N(1, 80), "DateSent", Kind::Time},
    {N(1, 90), "CodedCharacterSet", Kind::Binary},
    {N(2, 0), "RecordVersion", Kind::Number},
    {N(2, 5), "ObjectName", Kind::Text},
    {N(2, 7), "EditStatus", Kind::Text},
    {N(2, 10), "Urgency", Kind::Coded},
    {N(2, 15), "Category", Kind::Text},
    {N(2, 20), "SupplementCategory", Kind::Text},
    {N(2, 22), "FixtureIdentifier", Kind::Text},
    {N(2, 25), "Keyword", Kind::Text},
    {N(2, 30), "ReleaseDate", Kind::Date},
    {N(2, 35), "ReleaseTime", Kind::Time},
    {N(2, 40), "SpecialInstructions", Kind::Text},
    {N(2, 45), "ReferenceService", Kind::Text},
    {N(2, 47), "ReferenceDate", Kind::Date},
    {N(2, 50), "ReferenceNumber", Kind::Text},
    {N(2, 55), "DateCreated", Kind::Date},
    {N(2, 60), "TimeCreated", Kind::Time},
    {N(2, 65), "OriginatingProgram", Kind::Text},
    {N(2, 70), "ProgramVersion", Kind::Text},
    {N(2, 75), "ObjectCycle", Kind::Coded},
    {N(2, 80), "Byline", Kind::Text},
    {N(2, 85), "BylineTitle", Kind::Text},
    {N(2, 90), "City", Kind::Text},
    {N(2, 95), "ProvinceState", Kind::Text},
    {N(2, 100), "CountryCode", Kind::Text},
    {N(2, 101), "CountryName", Kind::Text},
    {N(2, 103), "OriginalTransmRef", Kind::Text},
    {N(2, 105), "Headline", Kind::Text},
    {N(2, 110), "Credit", Kind::Text},
    {N(2, 115), "Source", Kind::Text},
    {N(2, 116), "Copyright Notice", Kind::Text},
    {N(2, 120), "Caption", Kind::Text},
    {N(2, 122), "CaptionWriter", Kind::Text},
    {N(2, 130), "ImageType", Kind::Coded},
    {N(2, 135), "LanguageIdentifier", Kind::Text},
    {N(2, 187), "UniqueImageID", Kind::Text},
    {N(2, 231), "History", Kind::Text},
    {N(2, 255), "CropInfo", Kind::Text},
    {N(3, 0), "DataRecordVersion", Kind::Number},
    {N(3, 10), "PictureNumber", Kind::Binary},
    {N(3, 20), "PixelsPerLine", Kind::Number},
    {N(3, 30), "NumberOfLines", Kind::Number},
    {N(3, 40), "PixelSizeInScanDir", Kind::Number},
    {N(3, 50), "PixelSizePendScanDir", Kind::Number},
    {N(3, 55), "SupplementType", Kind::Number},
    {N(3, 60), "ColorRepresentation", Kind::Coded},
    {N(3, 65), "ColorSequence", Kind::Number},
    {N(3, 70), "ColorCalibrationMatrix", Kind::Binary},
    {N(3, 80), "ColorLUT", Kind::Binary},
    {N(3, 84), "NumberOfPaletteEntries", Kind::Number},
    {N(3, 85), "Palette", Kind::Binary},
    {N(3, 86), "NumberOfBitsPerSample", Kind::Number},
    {N(3, 90), "SamplingStructure", Kind::Number},
    {N(3, 100), "ScanningDirection", Kind::Coded},
    {N(3, 110), "DataCompression", Kind::Coded},
    {N(3, 120), "QuantisationMethod", Kind::Coded},
    {N(3, 125), "EndPoints", Kind::Binary},
    {N(3, 130), "ExcursionTolerance", Kind::Number},
    {N(3, 135), "BitsPerComponent", Kind::Number},
    {N(7, 10), "SizeMode", Kind::Number},
    {N(7, 20), "MaxSubfileSize", Kind::Number},
    {N(7, 90), "ObjectSizeAnnounced", Kind::Number},
    {N(7, 95), "MaximumObjectSize", Kind::Number},
    {N(8, 10), "Subfile", Kind::Binary},
    {N(9, 10), "ConfirmedObjectSize", Kind::Number},
};

// Null tells ParseIPTC to write the unknown-tag line instead of a value.
const DatasetLabel* labelOf(int number)
{
    for (const auto& label : kLabels)
        if (label.number == number)
            return &label;
    return nullptr;
}

// Takes at most the first 8 bytes, as many as the result can hold: 01 02 gives 258, and the ninth
// byte of a longer value is not looked at.
uint64_t bigEndian(const uint8_t* data, uint64_t length)
{
    return ByteOrder::ReadBigUnsigned(data, static_cast<size_t>(std::min<uint64_t>(length, 8)));
}

// Shows at most 4095 bytes. The limit counts bytes before conversion, so the quoted result can be
// longer.
std::string quotedText(const uint8_t* data, uint64_t length, bool utf8)
{
    std::string raw(
        reinterpret_cast<const char*>(data), static_cast<size_t>(std::min<uint64_t>(length, 4095)));
    std::string text;
    // A carriage return directly before a line feed becomes a space and the line feed stays, so a
    // text of several lines still spans several lines. A carriage return elsewhere is kept, also
    // as the last byte, where the bounds check comes before the look ahead.
    for (size_t i = 0; i < raw.size(); ++i)
        text += (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ? ' ' : raw[i];
    return "\"" + platform::SanitizeUtf8ForXml(utf8 ? text : platform::Cp1252ToUtf8(text)) + "\"";
}

// Needs at least one byte, because data[0] is read before the length is looked at. A value that
// its case does not know breaks out of the switch and is written as a plain number at the end: the
// letter 'x' in 2:10 comes out as "120".
std::string codedMeaning(int number, const uint8_t* data, uint64_t length)
{
    const unsigned c = data[0];
    switch (number) {
    case N(1, 60):
    case N(2, 10):
        // The urgency is an ASCII digit, not a binary number, so it is compared with characters;
        // digits without a wording of their own are written as they stand.
        if (c == '1')
            return "1 (most urgent)";
        if (c == '5')
            return "5 (normal)";
        if (c == '8')
            return "8 (least urgent)";
        if (c >= '0' && c <= '9')
            return std::string(1, static_cast<char>(c));
        break;
    case N(2, 75):
        if (c == 'a')
            return "Morning";
        if (c == 'p')
            return "Evening";
        if (c == 'b')
            return "Both Morning and Evening";
        break;
    case N(2, 130): {
        // A single byte lacks the type letter and is written as a number.
        if (length < 2)
            break;
        // The place of a letter here is the index of its name in kNames, so the two must keep the
        // same order and length. The bytes "3F" give "3 components, Full colour composite", as F
        // stands at 9.
        static constexpr std::string_view kTypes = "WYMCKRGBTFLPS";
        static constexpr const char* kNames[] = {"Monochrome", "Yellow", "Magenta", "Cyan", "Black", "Red",
            "Green", "Blue", "Text only", "Full colour composite", "Frame-based", "Page", "Supplemental"};
        const size_t at = kTypes.find(static_cast<char>(data[1]));
        std::string text = std::string(1, static_cast<char>(data[0])) + " components";
        // An unknown letter is left out, and only the number of components is written.
        if (at != std::string_view::npos)
            text += ", " + std::string(kNames[at]);
        return text;
    }
    case N(3, 60):
        return std::to_string(bigEndian(data, length)) + " (colour representation)";
    case N(3, 100): {
        // The value is the index, so the order of the entries matters: 3 gives "right to left,
        // bottom to top". A value of 8 or more is written as its number.
        static constexpr const char* kDirections[] = {"left to right, top to bottom",
            "right to left, top to bottom", "left to right, bottom to top", "right to left, bottom to top",
            "top to bottom, left to right", "bottom to top, left to right", "top to bottom, right to left",
            "bottom to top, right to left"};
        const uint64_t v = bigEndian(data, length);
        return v < 8 ? kDirections[v] : std::to_string(v);
    }
    case N(3, 110):
    case N(3, 120):
        return std::to_string(bigEndian(data, length)) + " (method)";
    default:
        break;
    }
    return std::to_string(bigEndian(data, length));
}

// A break means that the value does not have the length its kind calls for; it then falls through
// to the quoted text, so odd data is shown and not dropped.
std::string formatValue(const DatasetLabel& label, const IptcDatasetHeader& ds, bool utf8)
{
    const uint8_t* d = ds.data;
    const uint64_t n = ds.length;
    char text[64];
    switch (label.kind) {
    case Kind::Number:
        // More than 8 bytes do not fit the 64-bit result and are shown as text.
        if (n <= 8)
            return std::to_string(bigEndian(d, n));
        break;
    case Kind::Date:
        // Only the length is checked, not that the bytes are digits, which is why the result is
        // still made fit for XML. "20240131" gives "2024-01-31".
        if (n == 8) {
            std::snprintf(
                text, sizeof text, "%c%c%c%c-%c%c-%c%c", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
            return platform::SanitizeUtf8ForXml(text);
        }
        break;
    case Kind::Time:
        if (n == 11) {
            // The offset stays in one piece between brackets: "143005+0100" gives "14:30:05
            // [+0100]".
            std::snprintf(text, sizeof text, "%c%c:%c%c:%c%c [%c%c%c%c%c]", d[0], d[1], d[2], d[3], d[4],
                d[5], d[6], d[7], d[8], d[9], d[10]);
            return platform::SanitizeUtf8ForXml(text);
        }
        break;
    case Kind::Coded:
        return codedMeaning(ds.number(), d, n);
    case Kind::Binary:
        return "<" + std::to_string(n) + " bytes>";
    case Kind::Text:
        break;
    }
    return quotedText(d, n, utf8);
}

} // namespace

// A mode other than 1 returns false with nothing written. Otherwise the result is true even when
// the walk stopped early; only the last line of the output tells the two apart.
bool ParseIPTC(const uint8_t* block, size_t length, int mode, std::ostream& out, const std::string& prefix)
{
    if (mode != 1)
        return false;
    // The character set is found in a walk of its own beforehand, since formatValue needs it for
    // each text.
    const bool utf8 = IptcBlockIsUtf8(block, length);
    BlockReader reader(block, length);
    IptcStep step;
    IptcDatasetHeader ds;
    while ((step = ReadIptcDataset(reader, ds)) == IptcStep::Dataset) {
        char head[64];
        std::snprintf(head, sizeof head, "IPTC Tag %02d:%03d -> ", ds.record, ds.dataset);
        out << prefix << head;
        const DatasetLabel* label = labelOf(ds.number());
        // An empty dataset is reported this way even when its number has a label, which keeps
        // codedMeaning from reading a first byte that is not there. An unlabelled 2:26 would read
        // "Unknown tag 538 [0x021A]".
        if (!label || ds.length == 0) {
            char unknown[96];
            std::snprintf(unknown, sizeof unknown, "Unknown tag %d [0x%04X] with length %llu\n", ds.number(),
                static_cast<unsigned>(ds.number()), static_cast<unsigned long long>(ds.length));
            out << unknown;
            continue;
        }
        out << label->label << " = " << formatValue(*label, ds, utf8) << '\n';
    }
    // The loop leaves `step` at what ended it: End for a block read to its end, Malformed for a
    // dataset that does not fit.
    out << prefix
        << (step == IptcStep::End ? "Parsing IPTC data done!\n"
                                  : "Parsing IPTC data stopped before reaching end of data block!\n");
    return true;
}

namespace {

// Null for an id without a title. The saved paths from 2000 to 2997 have no rows here because
// describe handles them before it asks.
const char* resourceTitle(unsigned id)
{
    struct Title {
        unsigned id;
        const char* text;
    };
    static constexpr Title kTitles[] = {
        {1000, "Photoshop 2.0 Image Info"},
        {1001, "Mac OS Print Manager Print Info Record"},
        {1002, "Mac OS X Property List"},
        {1003, "Photoshop 2.0 Indexed Color Table"},
        {1005, "Resolution Info"},
        {1006, "Alpha Channel Name List"},
        {1007, "Display Info Structure"},
        {1008, "Caption String"},
        {1009, "Border Information"},
        {1010, "Background Color"},
        {1011, "Print Flags"},
        {1012, "Grayscale and Multichannel halftoning Info"},
        {1013, "Color Halftoning Information"},
        {1014, "Duotone Halftoning Information"},
        {1015, "Grayscale and Multichannel Transfer Function"},
        {1016, "Color Transfer Functions"},
        {1017, "Duotone Transfer Functions"},
        {1018, "Duotone Image Information"},
        {1019, "Effective Black- and White Dot Range Values"},
        {1020, "Caption [Obsolete]"},
        {1021, "EPS Option"},
        {1022, "QuickMask Information"},
        {1023, "Obsolete [1023]"},
        {1024, "Layer State Information"},
        {1025, "Working Path"},
        {1026, "Mac OS X Property List"},
        {1027, "Obsolete [1027]"},
        {1028, "IPTC/NAA"},
        {1029, "Image Mode for raw format files"},
        {1030, "JPEG Quality"},
        {1032, "Grid & Guide Information"},
        {1033, "Thumbnail Resource"},
        {1034, "Copyright Flag"},
        {1035, "URL"},
        {1036, "Thumbnail Resource"},
        {1037, "Global Lighting Angle"},
        {1038, "Color Samplers Resource"},
        {1039, "ICC Profile"},
        {1040, "Watermark"},
        {1041, "ICCUntaggingByte"},
        {1042, "Effect svisible"},
        {1043, "Spot Halftone"},
        {1044, "Document Specific ID"},
        {1045, "Unicode Alpha Names"},
        {1046, "Indexed Color Table Count"},
        {1047, "Transparent Index"},
        {1049, "Global Altitude"},
        {1050, "Slices"},
        {1051, "Workflow URL"},
        {1052, "Jump To XPEP"},
        {1053, "Alpha Identifiers"},
        {1054, "URL List"},
        {1057, "Version Info"},
        {1058, "EXIF Data 1"},
        {1059, "EXIF Data 3"},
        {1060, "XMP Data"},
        {1061, "Caption Digest"},
        {1062, "Print Scale"},
        {2998, "Name of ClippingPath"},
        {10000, "Print Flags Information"},
    };
    for (const auto& title : kTitles)
        if (title.id == id)
            return title.text;
    return nullptr;
}

// "%d.%03d" of a 16.16 fixed-point number.
std::string fixedPoint(uint64_t value)
{
    char text[32];
    // The fraction is cut to thousandths, not rounded: 0x00488000 gives "72.500", since 0x8000 ×
    // 1000 / 65536 is 500.
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(value >> 16),
        static_cast<int>(((value & 0xFFFF) * 1000) >> 16));
    return text;
}

// Each way out ends the line with a newline, so Parse8BIM adds none after it.
std::string describe(unsigned id, const uint8_t* data, uint64_t size)
{
    char text[160];
    // Saved paths are numbered from 0, so id 2003 is shown as path 3.
    if (id >= 2000 && id <= 2997) {
        std::snprintf(text, sizeof text, "SavedPathStart/End [%u], %llu bytes\n", id - 2000,
            static_cast<unsigned long long>(size));
        return text;
    }
    const char* title = resourceTitle(id);
    if (!title) {
        std::snprintf(text, sizeof text, "Unknown Tag ID: %u [0x%X], length: %llu\n", id, id,
            static_cast<unsigned long long>(size));
        return text;
    }
    // The line grows in a string, and the fixed buffer takes only the short size note at the end.
    std::string line = title;
    // The size check covers each read below, the last of which ends at byte 14. The horizontal
    // value is at 0 with its unit at 4, the vertical value at 8 with its unit at 12; the two bytes
    // after each unit are not shown.
    if (id == 1005 && size >= 16) {
        // Unit 2 means per centimetre; any other value is shown as per inch.
        const auto unit = [](uint64_t u) { return u == 2 ? " pixels/cm" : " pixels/inch"; };
        line += ": " + fixedPoint(bigEndian(data, 4)) + unit(bigEndian(data + 4, 2)) + " x "
            + fixedPoint(bigEndian(data + 8, 4)) + unit(bigEndian(data + 12, 2));
    } else if (id == 1034 && size >= 1) {
        line += data[0] ? ": copyrighted" : ": not copyrighted";
    }
    std::snprintf(text, sizeof text, ", %llu bytes\n", static_cast<unsigned long long>(size));
    return line + text;
}

} // namespace

// A resource is printed only after its header and data have been found to fit in the block, so a
// cut-off one leaves no half-written line. `complete` records why the loop ended and picks the
// closing message.
void Parse8BIM(const uint8_t* block, size_t length, std::ostream& out, const std::string& prefix)
{
    BlockReader reader(block, length);
    bool complete = true;
    while (!reader.atEnd()) {
        uint64_t id = 0;
        uint8_t nameLength = 0;
        uint64_t size = 0;
        // Kept before the cursor moves on; its four bytes are read only after skip(4) has shown
        // that they exist.
        const uint8_t* signature = reader.here();
        if (!reader.skip(4) || !reader.readUnsigned(2, id) || !reader.readByte(nameLength)) {
            complete = false;
            break;
        }
        // The name is copied before its length has been checked, so it is limited to the bytes
        // that remain; if it was cut short, the skip below fails and the walk ends.
        const std::string name(
            reinterpret_cast<const char*>(reader.here()), std::min<size_t>(nameLength, reader.remaining()));
        // A name of even length is followed by one padding byte, because the length byte counts
        // towards an even total: a name of 4 bytes skips 5.
        if (!reader.skip(nameLength + ((nameLength + 1) % 2)) || !reader.readUnsigned(4, size)) {
            complete = false;
            break;
        }
        const uint8_t* data = reader.here();
        if (!reader.skip(size)) {
            complete = false;
            break;
        }
        // Data of odd size is padded to an even one. The result is not looked at because the last
        // resource may end the block without its padding byte.
        if (size % 2)
            reader.skip(1);
        out << prefix;
        // A foreign signature costs only this entry: the cursor already stands behind its data,
        // and the walk goes on. Bytes that cannot be printed are shown as '?'.
        if (std::string_view(reinterpret_cast<const char*>(signature), 4) != "8BIM") {
            char text[80];
            std::snprintf(text, sizeof text, "Unknown 8BIM Tag Type : '%c%c%c%c', should be '8BIM'\n",
                std::isprint(signature[0]) ? signature[0] : '?',
                std::isprint(signature[1]) ? signature[1] : '?',
                std::isprint(signature[2]) ? signature[2] : '?',
                std::isprint(signature[3]) ? signature[3] : '?');
            out << text;
            continue;
        }
        char head[48];
        std::snprintf(head, sizeof head, "8BIM Tag ID %5u [0x%04X]", static_cast<unsigned>(id),
            static_cast<unsigned>(id));
        out << head;
        // The name carries no mark of its encoding and is taken as code page 1252; most of the
        // line's remaining text comes from describe.
        if (!name.empty())
            out << ", Name = '" << platform::SanitizeUtf8ForXml(platform::Cp1252ToUtf8(name)) << "'";
        out << ": " << describe(static_cast<unsigned>(id), data, size);
    }
    out << '\n'
        << prefix
        << (complete ? "Parsing IPTC data done!\n"
                     : "Parsing 8BIM data stopped before reaching end of data block!\n");
}
