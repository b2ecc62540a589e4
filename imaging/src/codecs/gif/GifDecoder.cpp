#include "imaging/PictureGIF.h"

#include "../CodecIo.h"
#include "GifFrameRows.h"
#include "GifLzwDecoder.h"
#include "GifReadAhead.h"
#include "GifRows.h"
#include "GifWrittenRows.h"
#include "imaging/ByteStream.h"
#include "imaging/FileStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr DWORD kGifType = 2;

bool readScreen(CByteStream& stream, CPictureGIF::tag_dscgif& screen)
{
    uint8_t b[13];
    if (!codecio::readExact(stream, b, sizeof b))
        return false;
    std::memcpy(screen.signature, b, 6);
    screen.screenWidth = codecio::get16(b + 6);
    screen.screenHeight = codecio::get16(b + 8);
    screen.packed = b[10];
    screen.background = b[11];
    screen.aspect = b[12];
    return std::memcmp(screen.signature, "GIF8", 4) == 0;
}

bool readImage(CByteStream& stream, CPictureGIF::tag_image& image)
{
    uint8_t b[9];
    if (!codecio::readExact(stream, b, sizeof b))
        return false;
    image.left = codecio::get16(b);
    image.top = codecio::get16(b + 2);
    image.width = codecio::get16(b + 4);
    image.height = codecio::get16(b + 6);
    image.packed = b[8];
    return true;
}

void readTable(CByteStream& stream, BYTE packed, CPictureGIF::tag_TabCol& table)
{
    table.count = static_cast<WORD>(2 << (packed & 7));
    uint8_t b[256 * 3] = {};
    stream.Read(b, 1, table.count * 3u);
    for (int i = 0; i < table.count; ++i)
        table.entries[i] = {b[i * 3], b[i * 3 + 1], b[i * 3 + 2]};
}

// A frame is drawn only when it has pixels and lies wholly on the logical screen.
bool frameFits(const CPictureGIF::tag_image& image, const CPictureGIF::tag_dscgif& screen)
{
    return image.width > 0 && image.height > 0 && image.left + image.width <= screen.screenWidth
        && image.top + image.height <= screen.screenHeight;
}

DWORD depthFor(const CPictureGIF::tag_TabCol& table)
{
    if (table.count <= 2)
        return 1;
    if (table.count <= 16)
        return 4;
    return 8;
}

// Reads the next introducer: ',' '!' or ';', or -1 at the end of the stream. Bytes that
// cannot start a block are passed over until a zero byte makes the next one an
// introducer again.
class IntroducerScanner {
public:
    int next(CByteStream& stream, const CPicture& picture, bool& cancelled)
    {
        for (;;) {
            if (picture.GetEscape() > 0) {
                cancelled = true;
                return -1;
            }
            uint8_t c = 0;
            if (stream.Read(&c, 1, 1) != 1)
                return -1;
            if (m_ready && (c == ',' || c == '!' || c == ';'))
                return c;
            m_ready = c == 0;
        }
    }
    void ready() { m_ready = true; }

private:
    bool m_ready = true;
};

} // namespace

CPictureGIF::CPictureGIF()
    : CPicture(kGifType)
{ }

bool CPictureGIF::Decode(FILE* file)
{
    CFileStream stream(file);
    return Decode(&stream);
}

void CPictureGIF::SetComment(const char* comment)
{
    if (comment == nullptr)
        return;
    std::strncpy(m_comment, comment, 255);
    m_comment[255] = 0;
}

void CPictureGIF::GetComment(char* buffer) const
{
    if (buffer == nullptr)
        return;
    std::strncpy(buffer, m_comment, 255);
    buffer[255] = 0;
}

bool CPictureGIF::DecodeExtension(CByteStream& stream)
{
    uint8_t label = 0;
    if (stream.Read(&label, 1, 1) != 1)
        return false;
    bool ok = true;
    if (label == 0xF9) {
        uint8_t size = 0;
        uint8_t b[4] = {};
        const bool haveSize = stream.Read(&size, 1, 1) == 1;
        const size_t got = stream.Read(b, 1, 4);
        ok = haveSize && size == got;
        if (ok) {
            m_gce.flags = b[0];
            m_gce.delay = codecio::get16(b + 1);
            m_gce.transIndex = b[3];
            if (m_gce.flags & 1)
                SetTransIndex(m_gce.transIndex);
            SetFrameDelay(m_gce.delay);
            m_disposal = (m_gce.flags >> 2) & 7;
        }
    } else if (label == 0xFE) {
        uint8_t size = 0;
        ok = stream.Read(&size, 1, 1) == 1;
        if (ok) {
            const size_t got = stream.Read(m_comment, 1, size);
            m_comment[got] = 0;
        }
    } else if (label == 0xFF) {
        uint8_t size = 0;
        ok = stream.Read(&size, 1, 1) == 1 && size == 11;
        if (ok) {
            uint8_t identifier[11];
            ok = codecio::readExact(stream, identifier, sizeof identifier);
        }
        if (ok) {
            uint8_t n = 0;
            uint8_t data[255] = {};
            ok = stream.Read(&n, 1, 1) == 1 && codecio::readExact(stream, data, n);
            if (ok && n > 2)
                m_loops = codecio::get16(data + 1);
        }
    }
    if (ok) {
        // Skip the remaining sub-blocks up to the terminator.
        uint8_t n = 0;
        while (stream.Read(&n, 1, 1) == 1 && n != 0)
            if (!stream.Seek(n, SEEK_CUR))
                break;
    }
    return ok;
}

namespace {

// Runs the LZW decoder over one frame's data and leaves the stream just after it; when the
// data is damaged, at the next frame introducer found after it.
void decodeFrameData(CByteStream& stream, GifReadAhead& readAhead, GifLzwDecoder& lzw, GifFrameRows& rows,
    const CPictureGIF::tag_image& image)
{
    readAhead.reset();
    const LONG start = stream.Tell();
    int badCodes = 0;
    const int result = lzw.decode(
        readAhead, image.width, [&rows](uint8_t* line, int length) { return rows.put(line, length); },
        badCodes);
    if (badCodes > 0 || result == GifLzwDecoder::kBadCodeSize) {
        // Search for the next frame from the start of this one's data.
        stream.Seek(start, SEEK_SET);
        uint8_t previous = 1;
        uint8_t c = 0;
        while (stream.Read(&c, 1, 1) == 1) {
            if (previous == 0 && c == ',') {
                stream.Seek(-1, SEEK_CUR);
                return;
            }
            previous = c;
        }
        return;
    }
    lzw.skipToTerminator(readAhead);
    stream.Seek(-readAhead.unread(), SEEK_CUR);
}

// The palette a frame of `entries` colours shows: the table's colours, white past them when the
// frame has a transparent index, black where the frame has no table at all.
std::array<RGBQUAD, 256> framePalette(
    const CPictureGIF::tag_TabCol& table, bool hasTable, bool whitePastTable, DWORD entries)
{
    std::array<RGBQUAD, 256> palette{};
    if (!hasTable)
        return palette;
    for (DWORD i = 0; i < entries; ++i) {
        if (i < table.count)
            palette[i] = RGBQUAD{table.entries[i].b, table.entries[i].g, table.entries[i].r, 0};
        else if (whitePastTable)
            palette[i] = RGBQUAD{255, 255, 255, 0};
    }
    return palette;
}

} // namespace

namespace {

// Passes over one frame's image data: the code size byte, then the sub-blocks up to the
// zero terminator, by their lengths alone. Counting frames this way costs a few reads per
// frame however large the frame is.
void skipFrameData(CByteStream& stream)
{
    uint8_t codeSize = 0;
    if (stream.Read(&codeSize, 1, 1) != 1)
        return;
    uint8_t length = 0;
    while (stream.Read(&length, 1, 1) == 1 && length != 0)
        if (!stream.Seek(length, SEEK_CUR))
            return;
}

} // namespace

int CPictureGIF::CountFrames(CByteStream& stream, const tag_dscgif& screen)
{
    const LONG start = stream.Tell();
    // A graphic control block belongs to the frame after it: the ones read while counting must
    // not reach the frames decoded afterwards (a later frame's transparent index would hide the
    // pixels of that index in every frame before it).
    const GraphicControl control = m_gce;
    const LONG disposal = m_disposal;
    const LONG transIndex = GetTransIndex();
    const DWORD delay = GetFrameDelay();
    IntroducerScanner scanner;
    int count = 0;
    bool cancelled = false;
    for (int c = scanner.next(stream, *this, cancelled); c >= 0 && c != ';';
         c = scanner.next(stream, *this, cancelled)) {
        if (c == '!') {
            DecodeExtension(stream);
            scanner.ready();
            continue;
        }
        tag_image image;
        if (!readImage(stream, image))
            break;
        if (!frameFits(image, screen))
            continue;
        ++count;
        if (image.packed & 0x80) {
            tag_TabCol table;
            readTable(stream, image.packed, table);
        }
        skipFrameData(stream);
        scanner.ready();
    }
    stream.Seek(start, SEEK_SET);
    m_gce = control;
    m_disposal = disposal;
    SetTransIndex(transIndex);
    SetFrameDelay(delay);
    return count;
}

bool CPictureGIF::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    tag_dscgif screen;
    if (!readScreen(*stream, screen))
        return false;
    if (GetEscape() == -1) {
        m_header.biWidth = screen.screenWidth;
        m_header.biHeight = screen.screenHeight;
        return true;
    }

    auto table = std::make_unique<tag_TabCol>();
    int trueColorCandidate = 0;
    const bool globalTable = (screen.packed & 0x80) != 0;
    if (globalTable)
        readTable(*stream, screen.packed, *table);
    else if ((GetCodecOption(kGifType) & GIF_DECODE_FRAME_ONLY) == 0)
        trueColorCandidate = 1;

    const int frames = CountFrames(*stream, screen);
    m_info.numFrames = frames;
    if (GetFrame() < 0 || GetFrame() >= frames) {
        if (frames == 0)
            SetLastError("GIF file holds no frame");
        return false;
    }
    if (frames == 1)
        trueColorCandidate = 0;

    auto readAhead = std::make_unique<GifReadAhead>(*stream);
    auto lzw = std::make_unique<GifLzwDecoder>();
    std::unique_ptr<CPictureGIF> trueColor;
    // The palette of the last tile laid on a true-colour screen: its transparent colour.
    std::array<RGBQUAD, 256> tilePalette{};
    DWORD tileEntries = 0;
    IntroducerScanner scanner;
    int frame = 0;
    int previousDisposal = 0;
    LONG firstTransIndex = -1;
    bool cancelled = false;
    bool composed = false;
    const LONG screenHeight = screen.screenHeight;
    std::unique_ptr<GifWrittenRows> written; // of the composed screen, for restores

    for (int c = scanner.next(*stream, *this, cancelled); c >= 0 && c != ';';
         c = scanner.next(*stream, *this, cancelled)) {
        if (c == '!') {
            if (!DecodeExtension(*stream))
                break;
            scanner.ready();
            continue;
        }
        tag_image image;
        if (!readImage(*stream, image))
            break;
        if (!frameFits(image, screen))
            continue;
        // Tiles of a true-colour picture: a first frame smaller than the screen in either
        // direction, and no global table.
        if (frame == 0 && (image.width != screen.screenWidth || image.height != screen.screenHeight))
            ++trueColorCandidate;
        const bool localTable = (image.packed & 0x80) != 0;
        if (localTable)
            readTable(*stream, image.packed, *table);
        const DWORD depth = depthFor(*table);
        const DWORD entries = 1u << depth;
        const std::array<RGBQUAD, 256> palette
            = framePalette(*table, localTable || globalTable, GetTransIndex() != -1, entries);
        const bool interlaced = (image.packed & 0x40) != 0;
        const LONG transIndex = GetTransIndex();
        // Each frame's lines go straight to the picture shown: a frame may be as large as a
        // screen of a hundred megapixels, and only the rows its data reaches change. Rows and
        // the end of a row the data never reached leave the screen as it was, so a frame costs
        // what its data holds, however large it says it is.
        auto rowOffset = [&](const CPicture& target, int row) {
            return static_cast<size_t>(screenHeight - 1 - (image.top + row)) * target.GetEffWidth();
        };

        // A first frame that covers the whole screen is the composed screen itself.
        const bool wholeScreen = frame == 0 && image.left == 0 && image.top == 0
            && image.width == screen.screenWidth && image.height == screen.screenHeight;
        std::unique_ptr<GifFrameRows> rows;
        if (wholeScreen) {
            firstTransIndex = transIndex;
            if (!Create(image.width, image.height, depth, kGifType))
                return false; // Create's message is in the last-error text
            SetPalette(palette.data(), entries);
            written = std::make_unique<GifWrittenRows>(screenHeight, 0); // a new picture is all 0
            rows = std::make_unique<GifFrameRows>(image.width, image.height, interlaced,
                [this, &rowOffset, &written, depth, &image](int row, uint8_t* line, int length) {
                    const size_t bytes = gifPackLine(line, length, static_cast<int>(depth));
                    std::memcpy(
                        GetBits() + rowOffset(*this, row), line, std::min<size_t>(bytes, GetEffWidth()));
                    written->mark(image.top + row);
                });
        } else if (trueColorCandidate < 2) {
            if (frame == 0) {
                if (!Create(screen.screenWidth, screen.screenHeight, depth, kGifType))
                    return false;
                firstTransIndex = transIndex;
                // A new picture is all index 0 already; a screen may take hundreds of megabytes.
                if (m_gce.transIndex != 0)
                    Clear(m_gce.transIndex);
                written = std::make_unique<GifWrittenRows>(screenHeight, m_gce.transIndex);
            } else {
                if (!IsValid() || !written)
                    return false;
                if (previousDisposal == 2)
                    written->clear(*this, static_cast<BYTE>(firstTransIndex));
            }
            rows = std::make_unique<GifFrameRows>(image.width, image.height, interlaced,
                [this, &rowOffset, &written, depth, transIndex, &image](int row, uint8_t* line, int length) {
                    gifPackLine(line, length, static_cast<int>(depth));
                    gifMixRow(static_cast<WORD>(depth), GetBpp(), line, GetBits() + rowOffset(*this, row),
                        image.left, length, transIndex);
                    written->mark(image.top + row);
                });
        } else {
            SetFrame(frames - 1);
            if (!trueColor) {
                trueColor = std::make_unique<CPictureGIF>();
                trueColor->CopyInfo(*this);
                if (!trueColor->Create(screen.screenWidth, screen.screenHeight, 24, kGifType)) {
                    SetLastError(trueColor->GetLastError());
                    return false;
                }
            }
            tilePalette = palette;
            tileEntries = entries;
            CPicture& target = *trueColor;
            rows = std::make_unique<GifFrameRows>(image.width, image.height, interlaced,
                [&target, &rowOffset, &palette, depth, &image](int row, uint8_t* line, int length) {
                    gifColourRow(line, length, static_cast<int>(depth), palette.data(),
                        target.GetBits() + rowOffset(target, row) + 3 * static_cast<size_t>(image.left));
                });
        }

        decodeFrameData(*stream, *readAhead, *lzw, *rows, image);
        scanner.ready();
        if (GetEscape() != 0)
            return false;

        if (!wholeScreen && trueColorCandidate < 2) {
            SetTransIndex(firstTransIndex);
            SetPalette(palette.data(), entries);
        }
        composed = true;
        previousDisposal = (m_gce.flags >> 2) & 7;
        if (frame == GetFrame())
            break;
        ++frame;
    }
    if (cancelled)
        return false;

    if (trueColor) {
        if (m_gce.flags & 1) {
            const auto index = static_cast<BYTE>(GetTransIndex());
            trueColor->SetTransColor(index < tileEntries ? tilePalette[index] : RGBQUAD{});
            trueColor->SetTransIndex(0);
        }
        trueColor->m_info.numFrames = frames;
        Transfer(*trueColor);
    }
    if (!composed || !IsValid()) {
        SetLastError("GIF file holds no readable frame");
        return false;
    }
    return true;
}
