/*
 * Creates, copies, moves and releases the memory behind a picture. One block holds the bitmap
 * header, the palette and the bottom-up pixel rows in that order, while the selection and alpha
 * planes are separate allocations of one byte per pixel. Create first calls Destroy, then checks
 * the sizes, then allocates; Copy and CreateFromRows build on it, and Transfer moves a finished
 * block between objects. A ghost borrows its pointers from its body, so Destroy refuses it, and
 * Create and Transfer into it fail too.
 */
#include "imaging/Picture.h"

#include "imaging/ByteStream.h"
#include "imaging/PictureMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kMessageZeroSize[] = "CPicture::Create : width and height must be greater than zero";
constexpr char kMessageTooLarge[] = "PICTURE_MAX_MEMORY exceeded";
constexpr char kMessageNoMemory[] = "CPicture::Create can't allocate memory";
constexpr char kMessageNullStream[] = "null file handler";
constexpr char kMessageEmpty[] = "null image!!!";

// The largest picture accepted: width × height × bits ÷ 256 may not pass this.
constexpr unsigned __int128 kMaxMemoryUnits = 256000000;

// Rounds up to a depth the picture can store: 2 becomes 4, 5 becomes 8, and anything above 8
// becomes 24, even 32, since alpha lives in its own plane.
DWORD NormalisedBpp(DWORD bpp)
{
    if (bpp <= 1)
        return 1;
    if (bpp <= 4)
        return 4;
    if (bpp <= 8)
        return 8;
    return 24;
}

DWORD PaletteEntries(DWORD bpp)
{
    switch (bpp) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

// 3780 pixels per metre is what SetXDPI stores for 96 dpi. The rest of the header is zero, so a
// picture not yet created has no width or height.
void CPicture::InitDefaults(DWORD type)
{
    m_header = BITMAPINFOHEADER{};
    m_header.biXPelsPerMeter = 3780;
    m_header.biYPelsPerMeter = 3780;
    m_info = CPictureInfo{};
    m_info.type = type;
}

CPicture::CPicture(DWORD type)
{
    InitDefaults(type);
}

CPicture::CPicture(DWORD width, DWORD height, DWORD bpp, DWORD type)
{
    InitDefaults(type);
    Create(width, height, bpp, type);
}

CPicture::CPicture(const CPicture& src, bool copyPixels, bool copySelection, bool copyAlpha)
{
    InitDefaults(src.m_info.type);
    Copy(src, copyPixels, copySelection, copyAlpha);
}

CPicture& CPicture::operator=(const CPicture& src)
{
    if (this != &src)
        Copy(src, true, true, true);
    return *this;
}

CPicture::~CPicture()
{
    Destroy();
}

void CPicture::SetLastError(const char* message)
{
    if (message == nullptr)
        message = "";
    std::strncpy(m_info.lastError, message, sizeof(m_info.lastError) - 1);
    m_info.lastError[sizeof(m_info.lastError) - 1] = '\0';
}

// The block starts with its own copy of the header, which must be refreshed when m_header changes.
// A ghost leaves it alone because the block belongs to the body.
void CPicture::SyncHeader()
{
    if (m_block != nullptr && m_info.ghostBody == nullptr)
        std::memcpy(m_block, &m_header, sizeof(m_header));
}

void* CPicture::Create(DWORD width, DWORD height, DWORD bpp, DWORD type)
{
    // The old block goes before the sizes are checked, so a refused size leaves the picture empty;
    // a ghost is turned away here and keeps what it shows.
    if (!Destroy())
        return nullptr;

    // Header sizes are 32-bit signed: anything above that range is a negative size.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        SetLastError(kMessageZeroSize);
        return nullptr;
    }

    bpp = NormalisedBpp(bpp);
    // Two 31-bit sizes times the depth can pass 64 bits, hence the 128-bit product. An
    // m_pixelLimit of 0 means no limit beyond the fixed one.
    const unsigned __int128 bits = static_cast<unsigned __int128>(width) * height * bpp;
    if (bits / 256 > kMaxMemoryUnits || (m_pixelLimit != 0 && uint64_t{width} * height > m_pixelLimit)) {
        SetLastError(kMessageTooLarge);
        return nullptr;
    }

    // Every size the block's users compute in 32 bits must fit: the row width, the image
    // size and the whole block.
    const DWORD colours = PaletteEntries(bpp);
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    const uint64_t effWidth = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    const uint64_t imageSize = effWidth * height;
    const uint64_t blockSize = sizeof(BITMAPINFOHEADER) + 4ull * colours + imageSize;
    if (blockSize > UINT32_MAX) {
        SetLastError(kMessageTooLarge);
        return nullptr;
    }

    m_info.type = type;
    m_info.effWidth = static_cast<DWORD>(effWidth);
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = static_cast<LONG>(width);
    m_header.biHeight = static_cast<LONG>(height);
    m_header.biPlanes = 1;
    m_header.biBitCount = static_cast<WORD>(bpp);
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = static_cast<DWORD>(imageSize);
    m_header.biClrUsed = colours;
    m_header.biClrImportant = 0;

    // Zeroed, so that rows a decoder never fills show black rather than old heap content.
    m_block = AllocatePictureMemory(static_cast<size_t>(blockSize));
    if (m_block == nullptr) {
        SetLastError(kMessageNoMemory);
        return nullptr;
    }

    EmptySelectionBox();
    m_info.nearestValid = false;
    SyncHeader();
    // Pixels follow the palette: in an 8-bit picture they start at byte 40 + 4 * 256 = 1064.
    m_info.pixels = static_cast<BYTE*>(m_block) + sizeof(BITMAPINFOHEADER) + 4 * colours;
    return m_block;
}

bool CPicture::Destroy()
{
    // A ghost owns none of these pointers; returning before any release keeps the body's memory
    // intact when the ghost is destroyed.
    if (m_info.ghostBody != nullptr)
        return false;
    if (m_children != nullptr) {
        for (LONG i = 0; i < m_info.numChildren; ++i)
            delete m_children[i];
        delete[] m_children;
        m_children = nullptr;
        m_info.numChildren = 0;
    }
    std::free(m_selection);
    m_selection = nullptr;
    std::free(m_alpha);
    m_alpha = nullptr;
    ReleasePictureMemory(m_block);
    m_block = nullptr;
    m_info.pixels = nullptr;
    return true;
}

void CPicture::CopyInfoKeepingGeometry(const CPictureInfo& src)
{
    // The pixel pointer, row width and ghost link describe this object's own block, never
    // the source's.
    const DWORD effWidth = m_info.effWidth;
    BYTE* const pixels = m_info.pixels;
    const CPicture* const ghostBody = m_info.ghostBody;
    m_info = src;
    m_info.effWidth = effWidth;
    m_info.pixels = pixels;
    m_info.ghostBody = ghostBody;
}

void CPicture::Copy(const CPicture& src, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (&src == this)
        return;
    CopyInfoKeepingGeometry(src.m_info);
    m_header.biXPelsPerMeter = src.m_header.biXPelsPerMeter;
    m_header.biYPelsPerMeter = src.m_header.biYPelsPerMeter;
    if (Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType()) == nullptr)
        return;

    if (copyPixels && src.m_block != nullptr) {
        // GetSize covers header, palette and pixels, so one copy moves them all, and m_header is
        // then brought in line with the copied header.
        std::memcpy(m_block, src.m_block, GetSize());
        m_header = src.m_header;
    } else if (src.GetPalette() != nullptr && GetPalette() != nullptr) {
        std::memcpy(GetPalette(), src.GetPalette(), 4 * std::min<DWORD>(256, GetNumColors()));
        m_info.nearestValid = false;
    }

    const size_t count = PixelCount();
    if (copySelection && src.m_selection != nullptr) {
        m_selection = static_cast<BYTE*>(std::malloc(count));
        if (m_selection != nullptr) {
            std::memcpy(m_selection, src.m_selection, count);
            m_info.selectionBox = src.m_info.selectionBox;
        }
    }
    if (copyAlpha && src.m_alpha != nullptr) {
        m_alpha = static_cast<BYTE*>(std::malloc(count));
        if (m_alpha != nullptr)
            std::memcpy(m_alpha, src.m_alpha, count);
    }
}

bool CPicture::Transfer(CPicture& from)
{
    if (&from == this)
        return true;
    // A ghost shares its body's block and cannot hand it on.
    if (from.m_info.ghostBody != nullptr)
        return false;
    // Runs before anything is taken, so when this picture is a ghost the source keeps its
    // contents.
    if (!Destroy())
        return false;
    m_header = from.m_header;
    m_info = from.m_info;
    m_block = from.m_block;
    m_selection = from.m_selection;
    m_alpha = from.m_alpha;
    m_children = from.m_children;

    // The source must forget the pointers it handed over, or its destructor would free them a
    // second time.
    from.m_header = BITMAPINFOHEADER{};
    std::memset(static_cast<void*>(&from.m_info), 0, sizeof(from.m_info));
    from.m_block = nullptr;
    from.m_selection = nullptr;
    from.m_alpha = nullptr;
    from.m_children = nullptr;
    return true;
}

// Makes this picture a view of the body: pointers are shared, so the body must keep its block
// while the view is used. A picture that is already a ghost has nothing of its own to release and
// is just pointed at the new body.
void CPicture::Ghost(const CPicture* body)
{
    if (body == nullptr)
        return;
    if (m_info.ghostBody == nullptr)
        Destroy();
    m_header = body->m_header;
    m_info = body->m_info;
    m_block = body->m_block;
    m_selection = body->m_selection;
    m_alpha = body->m_alpha;
    m_children = body->m_children;
    m_info.ghostBody = body;
}

void CPicture::CopyInfo(const CPicture& src)
{
    if (m_block != nullptr)
        return;
    CopyInfoKeepingGeometry(src.m_info);
    m_info.nearestValid = false;
    m_stop = src.m_stop;
    m_pixelLimit = src.m_pixelLimit;
}

void CPicture::Clear(BYTE value)
{
    if (m_block == nullptr)
        return;
    // Turns the value into a byte that repeats it for each pixel packed inside: at 4 bits, 3
    // becomes 3 * 17 = 51, or 0x33. At 24 bits the same byte goes to all three channels, giving a
    // grey.
    if (GetBpp() == 1)
        value = value != 0 ? 255 : 0;
    else if (GetBpp() == 4)
        value = static_cast<BYTE>((value & 15) * 17);
    std::memset(m_info.pixels, value, m_header.biSizeImage);
}

bool CPicture::CreateFromRows(
    RowSource rowOf, const void* context, DWORD width, DWORD height, DWORD bpp, DWORD bytesPerLine, bool flip)
{
    // Checked here because Create would round other depths up, and the source rows would no longer
    // match the stored layout.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    if (Create(width, height, bpp, 0) == nullptr)
        return false;

    if (bpp < 24) {
        SetGrayPalette();
    } else if (bpp == 32) {
        AlphaCreate();
    }

    for (DWORD i = 0; i < height; ++i) {
        const BYTE* src = rowOf(context, i, bytesPerLine);
        // A row the source cannot give keeps the zero pixels Create left there.
        if (src == nullptr)
            continue;
        // With flip, source row 0 goes to the top of the picture: for height 10 it lands on row 9.
        const DWORD row = flip ? height - 1 - i : i;
        BYTE* dst = GetBits(row);
        if (bpp == 32) {
            // Four source bytes become three colour bytes in the picture and one in the alpha
            // plane; a short source line limits the pixels copied.
            const DWORD pixels = std::min<DWORD>(width, bytesPerLine / 4);
            BYTE* alpha = m_alpha != nullptr ? m_alpha + static_cast<size_t>(row) * width : nullptr;
            for (DWORD x = 0; x < pixels; ++x) {
                std::memcpy(dst + 3 * static_cast<size_t>(x), src + 4 * static_cast<size_t>(x), 3);
                if (alpha != nullptr)
                    alpha[x] = src[4 * static_cast<size_t>(x) + 3];
            }
        } else {
            // Source and picture rows may be padded differently, so the shorter length is copied.
            std::memcpy(dst, src, std::min(m_info.effWidth, bytesPerLine));
        }
    }
    return true;
}

bool CPicture::CreateFromArray(
    const BYTE* array, DWORD width, DWORD height, DWORD bpp, DWORD bytesPerLine, bool flip)
{
    if (array == nullptr)
        return false;
    const RowSource rowOf = [](const void* context, DWORD row, DWORD rowBytes) -> const BYTE* {
        return static_cast<const BYTE*>(context) + static_cast<size_t>(row) * rowBytes;
    };
    return CreateFromRows(rowOf, array, width, height, bpp, bytesPerLine, flip);
}

bool CPicture::CreateFromMatrix(
    const BYTE* const* matrix, DWORD width, DWORD height, DWORD bpp, DWORD bytesPerLine, bool flip)
{
    if (matrix == nullptr)
        return false;
    const RowSource rowOf = [](const void* context, DWORD row, DWORD) -> const BYTE* {
        return static_cast<const BYTE* const*>(context)[row];
    };
    return CreateFromRows(rowOf, matrix, width, height, bpp, bytesPerLine, flip);
}

// Returns true when encoding must not go on, with the reason left in lastError.
bool CPicture::EncodeSafeCheck(CByteStream* stream)
{
    if (stream == nullptr) {
        SetLastError(kMessageNullStream);
        return true;
    }
    if (m_block == nullptr) {
        SetLastError(kMessageEmpty);
        return true;
    }
    return false;
}
