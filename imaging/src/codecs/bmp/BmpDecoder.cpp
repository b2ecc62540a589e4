#include "imaging/PictureBMP.h"

#include "../CodecIo.h"
#include "BitmapInfo.h"
#include "BmpRle.h"
#include "imaging/ByteStream.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr DWORD kBmpType = 1;
constexpr uint16_t kSignature = 0x4D42; // "BM"
constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kLongHeaderSize = 64;
// Headers that carry the red, green and blue masks themselves, right after the first 40
// bytes (with an alpha mask from 56 bytes on): the 52- and 56-byte forms and the 108- and
// 124-byte ones that most programs now write for pictures with alpha.
constexpr DWORD kMaskHeaderSizes[] = {52, 56, 108, 124};

enum class Compression : DWORD { None = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// The failing step's message; the decoder's single exit turns it into the result.
struct Failure {
    const char* message;
};

// Bytes of one row of pixel data as the file stores it.
uint64_t fileRowBytes(uint32_t width, WORD bits)
{
    if (bits == 32)
        return uint64_t{width} * 4;
    if (bits == 16)
        return (uint64_t{width} + 1) / 2 * 4;
    return bitmapinfo::rowBytes(width, bits);
}

// Whether the stream holds every row but the last of uncompressed pixel data starting at
// `dataStart`. A header of a few bytes may name 65535 x 65535 pixels; one whose data falls
// short is refused before memory is taken for its picture. A stream that cannot tell its
// size is left to the rows.
bool holdsRowsBeforeTheLast(CByteStream& stream, int64_t dataStart, uint64_t rowBytes, uint64_t rows)
{
    const int32_t size = stream.Size();
    if (size < 0 || dataStart < 0)
        return true;
    const uint64_t left = size > dataStart ? static_cast<uint64_t>(size - dataStart) : 0;
    return left >= rowBytes * (rows - 1);
}

bool carriesMasks(DWORD headerSize)
{
    return std::find(std::begin(kMaskHeaderSizes), std::end(kMaskHeaderSizes), headerSize)
        != std::end(kMaskHeaderSizes);
}

// One colour field of a 32-bit pixel, widened or narrowed to 8 bits.
class Field32 {
public:
    // False for an empty mask, which names no colour.
    bool set(uint32_t mask)
    {
        if (mask == 0)
            return false;
        m_mask = mask;
        m_shift = std::countr_zero(mask);
        m_width = std::popcount(mask);
        return true;
    }
    BYTE expand(uint32_t pixel) const
    {
        const uint32_t value = (pixel & m_mask) >> m_shift;
        return static_cast<BYTE>(m_width >= 8 ? value >> (m_width - 8) : value << (8 - m_width));
    }

private:
    uint32_t m_mask = 0;
    int m_shift = 0;
    int m_width = 0;
};

LONG dotsPerInch(LONG pixelsPerMetre)
{
    return static_cast<LONG>(std::floor(pixelsPerMetre * 0.0254 + 0.5));
}

// Turns a picture read top row first the right way up. Only the first `held` rows hold data;
// the rest are as created, cleared, so pairs of two such rows need no exchange, and a file
// of a few bytes naming a huge picture costs only the rows it holds.
void flipRows(CPicture& picture, DWORD held)
{
    const DWORD height = picture.GetHeight();
    held = std::min(held, height);
    const size_t bytes = picture.GetEffWidth();
    std::vector<BYTE> swap(bytes);
    auto exchange = [&](DWORD y) {
        BYTE* a = picture.GetBits(y);
        BYTE* b = picture.GetBits(height - 1 - y);
        std::memcpy(swap.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, swap.data(), bytes);
    };
    // Row y pairs with row height - 1 - y: the pair holds data when y < held or when
    // y >= height - held.
    const DWORD half = height / 2;
    const DWORD low = std::min(held, half);
    for (DWORD y = 0; y < low; ++y)
        exchange(y);
    for (DWORD y = std::max(low, height - held); y < half; ++y)
        exchange(y);
}

// The rows, from the first, that `bytes` of data reach into.
DWORD rowsHeld(uint64_t bytes, uint64_t stride)
{
    return static_cast<DWORD>((bytes + stride - 1) / stride);
}

// Reads up to count bytes into the picture's rows, never more than they hold; rows the file
// does not fill stay as created, cleared. Returns the bytes read.
uint64_t readRows(CByteStream& stream, CPicture& picture, uint64_t count)
{
    const uint64_t size = static_cast<uint64_t>(picture.GetEffWidth()) * picture.GetHeight();
    return stream.Read(picture.GetBits(0), 1, static_cast<size_t>(std::min(count, size)));
}

} // namespace

CPictureBMP::CPictureBMP()
    : CPicture(kBmpType)
{ }

bool CPictureBMP::ReadBitmapInfo(CByteStream* stream, BITMAPINFOHEADER* header)
{
    if (stream == nullptr || header == nullptr)
        return false;
    uint8_t b[bitmapinfo::kSize] = {};
    if (!codecio::readExact(*stream, b, 4))
        return false;
    const DWORD size = codecio::get32(b);
    if (size == kCoreHeaderSize) {
        if (!codecio::readExact(*stream, b + 4, 8))
            return false;
        *header = BITMAPINFOHEADER{};
        header->biSize = size;
        header->biWidth = codecio::get16(b + 4);
        header->biHeight = codecio::get16(b + 6);
        header->biPlanes = codecio::get16(b + 8);
        header->biBitCount = codecio::get16(b + 10);
    } else {
        if (size < bitmapinfo::kSize || !codecio::readExact(*stream, b + 4, bitmapinfo::kSize - 4))
            return false;
        *header = bitmapinfo::parse(b);
        const bool bitFields = header->biCompression == static_cast<DWORD>(Compression::BitFields)
            && (header->biBitCount == 16 || header->biBitCount == 32);
        if (size > bitmapinfo::kSize && size != kLongHeaderSize && !(carriesMasks(size) && bitFields)) {
            // Other longer headers are accepted only when they describe a plain bitmap.
            const uint64_t expected
                = ((static_cast<uint64_t>(header->biBitCount) * static_cast<uint32_t>(header->biWidth) + 31)
                      / 32)
                * static_cast<uint32_t>(header->biHeight) * 4;
            if (header->biSizeImage != expected || header->biPlanes != 1 || header->biCompression != 0
                || header->biClrUsed != 0)
                return false;
        }
        if (size > bitmapinfo::kSize
            && !stream->Seek(static_cast<int32_t>(size - bitmapinfo::kSize), SEEK_CUR))
            return false;
    }
    if (header->biSizeImage == 0) {
        const uint64_t image
            = bitmapinfo::rowBytes(static_cast<uint32_t>(header->biWidth), header->biBitCount)
            * static_cast<uint32_t>(header->biHeight);
        header->biSizeImage = static_cast<DWORD>(std::min<uint64_t>(image, UINT32_MAX));
    }
    if (header->biClrUsed == 0 && header->biBitCount <= 8)
        header->biClrUsed = 1u << header->biBitCount;
    return true;
}

bool CPictureBMP::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    try {
        const LONG start = stream->Tell();
        uint8_t fileHeader[14];
        if (!codecio::readExact(*stream, fileHeader, sizeof fileHeader))
            throw Failure{"Not a BMP"};
        DWORD dataOffset = codecio::get32(fileHeader + 10);
        if (codecio::get16(fileHeader) != kSignature) {
            // A bare bitmap: the information header comes first.
            dataOffset = 0;
            stream->Seek(start, SEEK_SET);
        }

        const LONG infoStart = stream->Tell();
        BITMAPINFOHEADER info;
        if (!ReadBitmapInfo(stream, &info))
            throw Failure{"Error reading BMP info"};
        const bool core = info.biSize == kCoreHeaderSize;
        // Negative heights are stored top row first. Widths must be positive, and the
        // smallest height has no positive counterpart.
        if (info.biWidth <= 0 || info.biHeight == 0 || info.biHeight == INT_MIN)
            throw Failure{"Error reading BMP info"};
        const bool topDown = info.biHeight < 0;
        if (topDown)
            info.biHeight = -info.biHeight;
        switch (info.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw Failure{"compression type not supported"};
        }

        if (GetEscape() == -1) {
            // Header-only mode: the size is all the caller wants.
            m_header.biWidth = info.biWidth;
            m_header.biHeight = info.biHeight;
            m_header.biBitCount = info.biBitCount > 8 ? 24 : info.biBitCount; // the picture's depth
            SetLastError("output dimensions returned");
            return true;
        }

        // Rows stored as they are; run-length data may rightly end early.
        const bool plainRows = info.biCompression == static_cast<DWORD>(Compression::None)
            || (info.biCompression == static_cast<DWORD>(Compression::BitFields)
                && (info.biBitCount == 16 || info.biBitCount == 32));
        if (plainRows) {
            const int64_t paletteBytes
                = info.biBitCount <= 8 ? static_cast<int64_t>(info.biClrUsed) * (core ? 3 : 4) : 0;
            const int64_t dataStart
                = dataOffset != 0 ? int64_t{start} + dataOffset : stream->Tell() + paletteBytes;
            if (!holdsRowsBeforeTheLast(*stream, dataStart,
                    fileRowBytes(static_cast<uint32_t>(info.biWidth), info.biBitCount),
                    static_cast<uint32_t>(info.biHeight)))
                throw Failure{"BMP file holds less data than its picture needs"};
        }
        if (!Create(static_cast<DWORD>(info.biWidth), static_cast<DWORD>(info.biHeight), info.biBitCount,
                kBmpType))
            throw Failure{"Can't allocate memory"};
        m_header.biXPelsPerMeter = info.biXPelsPerMeter;
        m_header.biYPelsPerMeter = info.biYPelsPerMeter;
        if (BITMAPINFOHEADER* stored = static_cast<BITMAPINFOHEADER*>(m_block)) {
            stored->biXPelsPerMeter = info.biXPelsPerMeter;
            stored->biYPelsPerMeter = info.biYPelsPerMeter;
        }
        m_info.xDpi = dotsPerInch(info.biXPelsPerMeter);
        m_info.yDpi = dotsPerInch(info.biYPelsPerMeter);

        if (GetEscape() != 0)
            throw Failure{"Cancelled"};

        if (IsIndexed()) {
            const DWORD stored = std::min<DWORD>(info.biClrUsed, GetNumColors());
            const DWORD entrySize = core ? 3 : 4;
            std::vector<uint8_t> entries(static_cast<size_t>(stored) * entrySize);
            stream->Read(entries.data(), 1, entries.size());
            RGBQUAD* palette = GetPalette();
            for (DWORD i = 0; i < stored; ++i)
                palette[i] = RGBQUAD{
                    entries[i * entrySize], entries[i * entrySize + 1], entries[i * entrySize + 2], 0};
            for (DWORD i = 0; i < GetNumColors(); ++i)
                palette[i].rgbReserved = 0;
            const uint64_t rest = static_cast<uint64_t>(info.biClrUsed - stored) * entrySize;
            if (rest > 0)
                stream->Seek(static_cast<int32_t>(std::min<uint64_t>(rest, INT32_MAX)), SEEK_CUR);
        }

        if (GetEscape() != 0)
            throw Failure{"Cancelled"};

        const auto compression = static_cast<Compression>(info.biCompression);
        auto moveToData = [&] {
            if (dataOffset != 0)
                stream->Seek(static_cast<int32_t>(start + dataOffset), SEEK_SET);
        };
        const uint64_t width = static_cast<uint32_t>(info.biWidth);
        const uint64_t height = static_cast<uint32_t>(info.biHeight);
        DWORD held = 0; // rows, from the first, that the data reached
        // The red, green and blue masks of a bit-field picture: inside the longer headers,
        // right after a 40-byte one.
        auto readMasks = [&](uint32_t(&masks)[3]) {
            const LONG after = stream->Tell();
            const bool inHeader = carriesMasks(info.biSize);
            if (inHeader)
                stream->Seek(infoStart + static_cast<LONG>(bitmapinfo::kSize), SEEK_SET);
            uint8_t b[12];
            if (!codecio::readExact(*stream, b, sizeof b))
                throw Failure{"Error reading BMP info"};
            for (int i = 0; i < 3; ++i)
                masks[i] = codecio::get32(b + 4 * i);
            if (inHeader)
                stream->Seek(after, SEEK_SET);
        };
        switch (info.biBitCount) {
        case 32: {
            if (compression != Compression::None && compression != Compression::BitFields)
                throw Failure{"unknown compression"};
            // Blue, green, red and an unused byte per pixel, unless the longer headers name
            // other masks; masks after a 40-byte header are passed over like the older
            // readers do.
            uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
            if (compression == Compression::BitFields && carriesMasks(info.biSize))
                readMasks(masks);
            Field32 red, green, blue;
            if (!red.set(masks[0]) || !green.set(masks[1]) || !blue.set(masks[2]))
                throw Failure{"unknown compression"};
            moveToData();
            // Rows need no padding.
            std::vector<uint8_t> row(static_cast<size_t>(width * 4));
            for (uint64_t y = 0; y < height; ++y) {
                const size_t got = stream->Read(row.data(), 1, row.size());
                // Past the end of the data the rows stay black, as the new picture is: a file
                // of a few bytes may name a hundred megapixels.
                if (got == 0)
                    break;
                held = static_cast<DWORD>(y + 1);
                std::memset(row.data() + got, 0, row.size() - got);
                BYTE* dest = GetBits(static_cast<DWORD>(y));
                for (uint64_t x = 0; x < width; ++x) {
                    const uint32_t pixel = codecio::get32(row.data() + x * 4);
                    dest[x * 3] = blue.expand(pixel);
                    dest[x * 3 + 1] = green.expand(pixel);
                    dest[x * 3 + 2] = red.expand(pixel);
                }
            }
            break;
        }
        case 24:
            if (compression != Compression::None)
                throw Failure{"unknown compression"};
            moveToData();
            held = rowsHeld(readRows(*stream, *this, info.biSizeImage), GetEffWidth());
            break;
        case 16: {
            uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
            if (compression == Compression::BitFields)
                readMasks(masks);
            if (masks[0] > 0xFFFF || masks[1] > 0xFFFF || masks[2] > 0xFFFF)
                throw Failure{"unknown compression"};
            moveToData();
            // The 16-bit rows are read into the picture's own rows and widened in place; rows
            // past the end of the data stay black, as the new picture is.
            const uint64_t stride = (width + 1) / 2 * 4;
            held = rowsHeld(readRows(*stream, *this, stride * height), stride);
            if (!Bitfield2RGB(GetBits(0), static_cast<WORD>(masks[0]), static_cast<WORD>(masks[1]),
                    static_cast<WORD>(masks[2]), 16, held))
                throw Failure{"unknown compression"};
            break;
        }
        default: // 1, 4 and 8 bits
            moveToData();
            switch (compression) {
            case Compression::None:
                held = rowsHeld(readRows(*stream, *this, info.biSizeImage), GetEffWidth());
                break;
            case Compression::Rle8:
                held = decodeBmpRle8(*stream, *this);
                break;
            case Compression::Rle4:
                held = decodeBmpRle4(*stream, *this);
                break;
            default:
                throw Failure{"compression type not supported"};
            }
            break;
        }
        if (topDown)
            flipRows(*this, held);
        return true;
    } catch (const Failure& failure) {
        SetLastError(failure.message);
        Destroy();
        return false;
    }
}
