/*
 * Reads texts out of IPTC blocks and finds resources in 8BIM blocks. ReadIptcDataset is the single
 * step on which the IPTC walks here rest: it checks a dataset whole before handing out a pointer
 * into the block. GetIPTCDataset first walks the block for its character set, then again for the
 * wanted dataset, which datasetText turns into UTF-8. GetIPTCFieldText sits on top and tries the
 * datasets that kFallbacks lists for a record field.
 */
#include "records/IptcBlocks.h"

#include "BlockReader.h"
#include "ByteOrder.h"
#include "IptcDatasetWalk.h"

#include "records/FieldCodes.h"

#include "platform/codepage.h"

#include <cstdio>

namespace {

constexpr size_t kMaxText = 4095;
constexpr uint8_t kMarker = 0x1C;

// At most kMaxText bytes, cut at a character boundary when the text is UTF-8.
std::string limitedText(const uint8_t* data, uint64_t length, bool utf8)
{
    size_t n = static_cast<size_t>(std::min<uint64_t>(length, kMaxText));
    // When the text is cut, data[n] is the first byte left out and still readable. If it continues
    // a character, n moves back to that character's first byte: with 0xC3 at 4094 and 0xA9 at
    // 4095, both are dropped and 4094 bytes remain.
    if (utf8 && n < length)
        while (n > 0 && (data[n] & 0xC0) == 0x80)
            --n;
    return std::string(reinterpret_cast<const char*>(data), n);
}

// Text not marked as UTF-8 is taken as code page 1252; either way the result is made fit for XML.
std::string asUtf8(std::string bytes, bool utf8)
{
    return platform::SanitizeUtf8ForXml(utf8 ? bytes : platform::Cp1252ToUtf8(bytes));
}

// Needs a dataset of at least one byte, since several cases read d[0] unchecked; GetIPTCDataset
// skips empty ones. Datasets outside record 2, and numbers not listed, give an empty text.
std::string datasetText(const IptcDatasetHeader& ds, bool utf8)
{
    if (ds.record != 2)
        return {};
    const uint8_t* d = ds.data;
    const uint64_t n = ds.length;
    char text[64];
    switch (ds.dataset) {
    case 0:
    case 75: // a 16-bit number
        // Bytes 00 02 give "2"; a single byte is taken as the number itself.
        std::snprintf(text, sizeof text, "%d", n >= 2 ? ByteOrder::ReadBig16(d) : d[0]);
        return text;
    case 10: // one character
        return asUtf8(std::string(1, static_cast<char>(d[0])), utf8);
    case 30:
    case 47:
    case 55: // CCYYMMDD
        if (n != 8)
            break;
        // "20240131" becomes "2024-01-31".
        std::snprintf(
            text, sizeof text, "%c%c%c%c-%c%c-%c%c", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
        // The hyphens may fall inside a multi-byte character, so the bytes are converted as code
        // page 1252 whatever the block declares.
        return asUtf8(text, false);
    case 35:
    case 60: // HHMMSS±HHMM, written HH:MM:SS±HH:MM
        if (n != 11)
            break;
        // "143005+0100" becomes "14:30:05+01:00".
        std::snprintf(text, sizeof text, "%c%c:%c%c:%c%c%c%c%c:%c%c", d[0], d[1], d[2], d[3], d[4], d[5],
            d[6], d[7], d[8], d[9], d[10]);
        return asUtf8(text, false);
    case 50:
        return asUtf8(limitedText(d, std::min<uint64_t>(n, 8), utf8), utf8);
    case 130:
    case 135: // two bytes as two numbers
        // The two numbers are written without a separator: bytes 0x33 and 0x59 give "5189". A
        // missing second byte counts as 0.
        std::snprintf(text, sizeof text, "%d%d", d[0], n >= 2 ? d[1] : 0);
        return text;
    case 5:
    case 7:
    case 15:
    case 20:
    case 22:
    case 25:
    case 40:
    case 45:
    case 65:
    case 70:
    case 80:
    case 85:
    case 90:
    case 95:
    case 100:
    case 101:
    case 103:
    case 105:
    case 110:
    case 115:
    case 116:
    case 120:
    case 122:
    case 187:
    case 188:
    case 231:
    case 255:
        break;
    default:
        return {};
    }
    // Plain text, and dates and times of an unexpected length as they stand.
    return asUtf8(limitedText(d, n, utf8), utf8);
}

// The datasets are tried from left to right, and a 0 ends the list. One dataset may serve several
// fields, as City does for both City and Parish.
constexpr IptcFallback kFallbacks[] = {
    {FieldCode::ObjectInfo, {IptcDataset::Caption, 0}},
    {FieldCode::Headline, {IptcDataset::Headline, 0}},
    {FieldCode::Matter, {IptcDataset::ObjectName, 0}},
    {FieldCode::Project, {IptcDataset::FixtureIdentifier, 0}},
    // The country's name first; its code only when the name is missing.
    {FieldCode::Country, {IptcDataset::CountryName, IptcDataset::CountryCode}},
    {FieldCode::ObjectDate, {IptcDataset::DateCreated, 0}},
    {FieldCode::Province, {IptcDataset::ProvinceState, 0}},
    {FieldCode::City, {IptcDataset::City, 0}},
    {FieldCode::Parish, {IptcDataset::City, 0}},
    {FieldCode::Library, {IptcDataset::Source, 0}},
    {FieldCode::Source, {IptcDataset::Source, 0}},
    {FieldCode::Origin, {IptcDataset::Byline, 0}},
    {FieldCode::Scan, {IptcDataset::Credit, 0}},
    {FieldCode::Copyright, {IptcDataset::CopyrightNotice, 0}},
};

} // namespace

// On Malformed the cursor goes back to where the dataset began, while the header may already be
// partly overwritten; its contents count only when the step is Dataset.
IptcStep ReadIptcDataset(BlockReader& reader, IptcDatasetHeader& header)
{
    const size_t start = reader.position();
    uint8_t marker = 0;
    if (!reader.readByte(marker))
        return IptcStep::End;
    if (marker != kMarker) {
        // One zero byte may pad the block to an even length.
        if (marker == 0 && reader.atEnd())
            return IptcStep::End;
        reader.seek(start);
        return IptcStep::Malformed;
    }
    uint64_t length = 0;
    if (!reader.readByte(header.record) || !reader.readByte(header.dataset)
        || !reader.readUnsigned(2, length)) {
        reader.seek(start);
        return IptcStep::Malformed;
    }
    if (length & 0x8000) {
        // Extended: the low 15 bits tell how many bytes hold the length.
        const size_t bytes = static_cast<size_t>(length & 0x7FFF);
        // Bytes 80 04 00 01 00 00 announce a length held in four bytes, which is 65536.
        if (bytes == 0 || bytes > 4 || !reader.readUnsigned(bytes, length)) {
            reader.seek(start);
            return IptcStep::Malformed;
        }
    }
    header.length = length;
    // The header points into the caller's block and copies nothing, so the block must outlive it.
    header.data = reader.here();
    if (!reader.skip(length)) {
        reader.seek(start);
        return IptcStep::Malformed;
    }
    return IptcStep::Dataset;
}

// The first 1:90 dataset decides. A block without one, or one that turns malformed before it,
// counts as not UTF-8.
bool IptcBlockIsUtf8(const uint8_t* block, size_t length)
{
    BlockReader reader(block, length);
    IptcDatasetHeader ds;
    while (ReadIptcDataset(reader, ds) == IptcStep::Dataset)
        if (ds.number() == IptcDataset::CodedCharacterSet)
            return ds.length >= 3 && ds.data[0] == 0x1B && ds.data[1] == '%' && ds.data[2] == 'G';
    return false;
}

// `length` goes in as the size of the block and comes back as the size of the resource; on -1 it
// is unchanged. The result is the offset of the resource's data from the start of the block.
int64_t Find8BIMResource(const uint8_t* block, uint16_t resourceId, uint64_t* length)
{
    if (!block || !length || *length == 0)
        return -1;
    BlockReader reader(block, static_cast<size_t>(*length));
    while (!reader.atEnd()) {
        uint64_t signature = 0;
        uint64_t id = 0;
        uint8_t nameLength = 0;
        uint64_t size = 0;
        // The name and its length byte together fill an even number of bytes: a length of 0 skips
        // 1 more byte, 3 skips 3, and 4 skips 5.
        if (!reader.readUnsigned(4, signature) || !reader.readUnsigned(2, id) || !reader.readByte(nameLength)
            || !reader.skip(nameLength + ((nameLength + 1) % 2)) || !reader.readUnsigned(4, size))
            return -1;
        const size_t dataOffset = reader.position();
        if (!reader.skip(size))
            return -1;
        // A resource with another signature is passed over by its size, and the walk goes on
        // behind it.
        if (signature == 0x3842494D /* "8BIM" */ && id == resourceId) {
            *length = size;
            return static_cast<int64_t>(dataOffset);
        }
        if (size % 2 != 0)
            reader.skip(1); // the padding byte; a block may end without it
    }
    return -1;
}

// `dataset` is record × 256 + dataset, so 2:25 is 537. Without `each` the first match ends the
// walk, and damage behind it goes unnoticed. With `each` the whole block is walked and `text`
// keeps the last match; the result can then be Malformed although `each` was already called.
int GetIPTCDataset(const uint8_t* block, size_t length, int dataset, std::string& text,
    const std::function<void(const std::string&)>& each)
{
    text.clear();
    if (!block || length == 0 || block[0] != kMarker)
        return IptcResult::NotFound;
    const bool utf8 = IptcBlockIsUtf8(block, length);
    BlockReader reader(block, length);
    int result = IptcResult::NotFound;
    while (true) {
        IptcDatasetHeader ds;
        const IptcStep step = ReadIptcDataset(reader, ds);
        if (step == IptcStep::End)
            return result;
        if (step == IptcStep::Malformed)
            return IptcResult::Malformed;
        // Empty datasets count as absent, which also keeps datasetText from reading a byte that is
        // not there.
        if (ds.length == 0 || ds.number() != dataset)
            continue;
        text = datasetText(ds, utf8);
        if (!each)
            return IptcResult::Found;
        each(text);
        result = IptcResult::Found;
    }
}

const IptcFallback* FindIptcFallback(uint32_t fieldCode)
{
    for (const auto& fallback : kFallbacks)
        if (fallback.fieldCode == fieldCode)
            return &fallback;
    return nullptr;
}

// Only NotFound moves on to the next dataset; a malformed block ends the search at once, because
// the next walk would meet the same damage.
int GetIPTCFieldText(const uint8_t* block, size_t length, uint32_t fieldCode, std::string& text)
{
    text.clear();
    const IptcFallback* fallback = FindIptcFallback(fieldCode);
    if (!fallback)
        return IptcResult::NotFound;
    int result = IptcResult::NotFound;
    for (int dataset : fallback->datasets) {
        if (dataset == 0)
            break;
        result = GetIPTCDataset(block, length, dataset, text);
        if (result != IptcResult::NotFound)
            return result;
    }
    return result;
}
