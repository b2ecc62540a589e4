#include "imaging/PictureTGA.h"

#include "../CodecIo.h"
#include "TgaHeader.h"
#include "imaging/ByteStream.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kTgaType = 6;

struct Failure {
    const char* message;
};

struct Pixel {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 255;
};

// One pixel from its file bytes (1, 2, 3 or 4 of them by depth); at 8 bits the byte is an
// index or a grey level and travels in blue.
Pixel toPixel(const uint8_t* b, int depth)
{
    switch (depth) {
    case 15:
    case 16: {
        const uint16_t v = codecio::get16(b);
        return {static_cast<uint8_t>((v & 0x1F) << 3), static_cast<uint8_t>((v >> 2) & 0xF8),
            static_cast<uint8_t>((v >> 7) & 0xF8), 255};
    }
    case 24:
        return {b[0], b[1], b[2], 255};
    case 32:
        return {b[0], b[1], b[2], b[3]};
    default:
        return {b[0], 0, 0, 255};
    }
}

int bytesPerPixel(int depth)
{
    return (depth + 7) / 8;
}

// Places decoded pixels of one file row into the picture, honouring the row order and the
// right-to-left bit of the descriptor.
class RowPlacer {
public:
    RowPlacer(CPicture& picture, const tga::Header& header)
        : m_picture(picture)
        , m_header(header)
        , m_width(header.width)
        , m_mirrored((header.descriptor & tga::kRightToLeft) != 0)
        , m_alpha(header.pixelDepth == 32)
    { }

    void startRow(int fileRow)
    {
        m_y = (m_header.descriptor & tga::kTopToBottom) ? m_header.height - 1 - fileRow : fileRow;
        m_row = m_picture.GetBits(static_cast<DWORD>(m_y));
    }
    void put(int x, const Pixel& p)
    {
        const int column = m_mirrored ? m_width - 1 - x : x;
        if (m_picture.GetBpp() == 8) {
            m_row[column] = p.blue;
            return;
        }
        uint8_t* d = m_row + column * 3;
        d[0] = p.blue;
        d[1] = p.green;
        d[2] = p.red;
        if (m_alpha)
            m_picture.AlphaSet(column, m_y, p.alpha);
    }

private:
    CPicture& m_picture;
    const tga::Header& m_header;
    int m_width;
    bool m_mirrored;
    bool m_alpha;
    int m_y = 0;
    BYTE* m_row = nullptr;
};

// Run-length packets may run across the end of a row; what is left of one carries over.
class RleReader {
public:
    RleReader(CByteStream& stream, int depth)
        : m_stream(stream)
        , m_depth(depth)
        , m_size(bytesPerPixel(depth))
    { }

    void readRow(RowPlacer& row, int width)
    {
        int x = 0;
        while (x < width) {
            if (m_left == 0) {
                uint8_t packet = 0;
                if (m_stream.Read(&packet, 1, 1) != 1)
                    return;
                m_run = (packet & 0x80) != 0;
                m_left = (packet & 0x7F) + 1;
                if (m_run && !readPixel(m_value))
                    return;
            }
            for (; m_left > 0 && x < width; --m_left, ++x) {
                if (!m_run && !readPixel(m_value))
                    return;
                row.put(x, m_value);
            }
        }
    }

    // Pixels of a packet that began on an earlier row are still to come.
    bool pending() const { return m_left > 0; }

private:
    bool readPixel(Pixel& p)
    {
        uint8_t b[4] = {};
        if (m_stream.Read(b, 1, static_cast<size_t>(m_size)) != static_cast<size_t>(m_size))
            return false;
        p = toPixel(b, m_depth);
        return true;
    }

    CByteStream& m_stream;
    int m_depth;
    int m_size;
    bool m_run = false;
    int m_left = 0;
    Pixel m_value;
};

// Bytes of a colour map entry: 15/16, 24 or 32 bits.
int mapEntryBytes(const tga::Header& header)
{
    return header.colorMapEntrySize <= 16 ? 2 : (header.colorMapEntrySize <= 24 ? 3 : 4);
}

// Whether the stream, from where it stands, holds the colour map and every row but the last
// of an uncompressed picture. One that does not fails on the first row it lacks, so the
// check lets it fail before memory is taken for a picture a few bytes may name at 65535 x
// 65535 pixels. A stream that cannot tell its size is left to the rows.
bool holdsRowsBeforeTheLast(CByteStream& stream, const tga::Header& header, int depth)
{
    const int32_t size = stream.Size();
    const int32_t at = stream.Tell();
    if (size < 0 || at < 0)
        return true;
    const uint64_t left = size > at ? static_cast<uint64_t>(size - at) : 0;
    const uint64_t map
        = header.colorMapType != 0 ? static_cast<uint64_t>(header.colorMapLength) * mapEntryBytes(header) : 0;
    const uint64_t rows = static_cast<uint64_t>(header.width) * bytesPerPixel(depth)
        * (static_cast<uint64_t>(header.height) - 1);
    return left >= map + rows;
}

void readColorMap(CByteStream& stream, CPicture& picture, const tga::Header& header)
{
    // Index i of the map becomes palette entry i.
    const int entrySize = mapEntryBytes(header);
    const int depth = entrySize == 2 ? 16 : entrySize * 8;
    std::vector<uint8_t> map(static_cast<size_t>(header.colorMapLength) * entrySize);
    stream.Read(map.data(), 1, map.size());
    for (int i = 0; i < header.colorMapLength; ++i) {
        const Pixel p = toPixel(&map[static_cast<size_t>(i) * entrySize], depth);
        picture.SetPaletteColor(static_cast<BYTE>(i), p.red, p.green, p.blue, 0);
    }
}

} // namespace

CPictureTGA::CPictureTGA()
    : CPicture(kTgaType)
{ }

bool CPictureTGA::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    try {
        uint8_t bytes[tga::kHeaderSize];
        if (!codecio::readExact(*stream, bytes, sizeof bytes))
            throw Failure{"Not a TGA"};
        const tga::Header header = tga::parse(bytes);
        bool rle = false;
        switch (static_cast<tga::ImageType>(header.imageType)) {
        case tga::ImageType::ColorMapped:
        case tga::ImageType::TrueColor:
        case tga::ImageType::Gray:
            break;
        case tga::ImageType::RleColorMapped:
        case tga::ImageType::RleTrueColor:
        case tga::ImageType::RleGray:
            rle = true;
            break;
        default:
            throw Failure{"Unknown TGA image type"};
        }
        if (header.width == 0 || header.height == 0 || header.pixelDepth == 0 || header.colorMapLength > 256)
            throw Failure{"bad TGA header"};
        const int depth = header.pixelDepth;
        if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
            throw Failure{"bad TGA header"};

        if (GetEscape() == -1) {
            // Header-only mode: the size, with no memory taken for the pixels.
            m_header.biWidth = header.width;
            m_header.biHeight = header.height;
            m_header.biBitCount = static_cast<WORD>(depth > 8 ? 24 : depth);
            SetLastError("output dimensions returned");
            return true;
        }
        stream->Seek(header.idLength, SEEK_CUR);
        if (!rle && !holdsRowsBeforeTheLast(*stream, header, depth))
            throw Failure{"corrupted TGA"};
        if (!Create(header.width, header.height, static_cast<DWORD>(depth), kTgaType))
            throw Failure{"TGA Create failed"};
        if (depth == 32)
            AlphaCreate();
        if (GetEscape() != 0)
            throw Failure{"Cancelled"};
        if (header.colorMapType != 0)
            readColorMap(*stream, *this, header);
        const auto type = static_cast<tga::ImageType>(header.imageType);
        if (type == tga::ImageType::Gray || type == tga::ImageType::RleGray)
            SetGrayPalette();

        RowPlacer placer(*this, header);
        RleReader rleReader(*stream, depth);
        const size_t rowBytes = static_cast<size_t>(header.width) * bytesPerPixel(depth);
        std::vector<uint8_t> raw(rle ? 0 : rowBytes);
        for (int fileRow = 0; fileRow < header.height; ++fileRow) {
            if (GetEscape() != 0)
                throw Failure{"Cancelled"};
            if (stream->Eof() && !rleReader.pending())
                throw Failure{"corrupted TGA"};
            placer.startRow(fileRow);
            if (rle) {
                rleReader.readRow(placer, header.width);
                continue;
            }
            const size_t got = stream->Read(raw.data(), 1, rowBytes);
            std::memset(raw.data() + got, 0, rowBytes - got);
            for (int x = 0; x < header.width; ++x)
                placer.put(x, toPixel(&raw[static_cast<size_t>(x) * bytesPerPixel(depth)], depth));
        }
        return true;
    } catch (const Failure& failure) {
        SetLastError(failure.message);
        Destroy();
        return false;
    }
}
