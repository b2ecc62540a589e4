/*
 * Turns raw bytes into a Metafile that can be played: it checks the header, copies the bytes that
 * the file both claims and has, and fills an ENHMETAHEADER. An enhanced metafile brings its header
 * along; a Windows metafile gets one computed from the picture description, its window records or
 * its placeable box, tried in that order. Both readers answer null for a bad header, and what they
 * return is not in the handle table yet: adding it is a step for the caller.
 */
#include "Metafile.h"

#include "EmfFormat.h"
#include "WmfFormat.h"

#include <algorithm>

namespace platform::gdi {

namespace {

constexpr int kReferenceDpi = 96;

RECTL readRectl(ByteView v, size_t offset)
{
    return RECTL{v.s32(offset), v.s32(offset + 4), v.s32(offset + 8), v.s32(offset + 12)};
}

// The palette an enhanced metafile keeps in its end record.
std::vector<PALETTEENTRY> readEndPalette(ByteView file, size_t firstRecord)
{
    // The walk starts behind the header record, whose size the caller passes as the offset of the
    // first record.
    size_t offset = firstRecord;
    while (file.has(offset, 8)) {
        const uint32_t type = file.u32(offset);
        const uint32_t size = file.u32(offset + 4);
        // A size below 8 would not even cover the type and size fields, and a size of 0 would keep
        // the loop in place for ever. Such a record ends the walk without a palette.
        if (size < 8 || size % 4 != 0 || !file.has(offset, size))
            return {};
        if (type == static_cast<uint32_t>(emf::Record::Eof)) {
            const ByteView record = file.sub(offset, size);
            const uint32_t count = record.u32(8);
            // The palette offset counts from the start of the end record, not of the file, so the
            // range is tested against the record alone: 2 entries at offset 16 need its bytes 16
            // to 23.
            const uint32_t at = record.u32(12);
            if (count == 0 || count > 0x10000 || !record.has(at, size_t{count} * 4))
                return {};
            std::vector<PALETTEENTRY> entries(count);
            for (uint32_t i = 0; i < count; ++i) {
                const size_t e = at + size_t{i} * 4;
                entries[i] = PALETTEENTRY{record.u8(e), record.u8(e + 1), record.u8(e + 2), record.u8(e + 3)};
            }
            return entries;
        }
        offset += size;
    }
    return {};
}

// The first window origin and extent the records set, if any.
struct WindowScan {
    POINT origin;
    std::optional<SIZE> extent;
};

WindowScan scanWindow(ByteView records)
{
    WindowScan scan;
    size_t offset = wmf::kHeaderSize;
    bool originSeen = false;
    while (records.has(offset, 6)) {
        // Sizes count 16-bit words, so 5 words are 10 bytes: size (4), function (2) and two
        // parameters of 2 bytes. Widening before doubling keeps 0x80000000 words from wrapping to
        // 0.
        const uint64_t bytes = uint64_t{records.u32(offset)} * 2;
        if (bytes < 6 || !records.has(offset, bytes))
            break;
        const auto function = static_cast<wmf::Record>(records.u16(offset + 4));
        if (function == wmf::Record::Eof)
            break;
        // The flag is needed because a POINT has no value that means unset; the extent is optional
        // and can tell by itself.
        if (bytes >= 10 && function == wmf::Record::SetWindowOrg && !originSeen) {
            // The parameters are stored with y first: offset 6 holds y, offset 8 holds x.
            scan.origin = POINT{records.s16(offset + 8), records.s16(offset + 6)};
            originSeen = true;
        } else if (bytes >= 10 && function == wmf::Record::SetWindowExt && !scan.extent) {
            scan.extent = SIZE{records.s16(offset + 8), records.s16(offset + 6)};
        }
        offset += bytes;
    }
    return scan;
}

} // namespace

// The table is built on the first call and the same one is returned from then on, so adding,
// finding and removing see the same handles.
HandleTable<Metafile>& metafileTable()
{
    static HandleTable<Metafile> table(0x4C);
    return table;
}

std::shared_ptr<Metafile> readEnhancedMetafile(ByteView bytes)
{
    // The length test comes first, so the type is read only when a whole fixed header is there.
    if (!bytes.has(0, emf::kHeaderSize) || bytes.u32(0) != static_cast<uint32_t>(emf::Record::Header))
        return nullptr;
    const uint32_t headerSize = bytes.u32(4);
    const uint32_t total = bytes.u32(48);
    // The header record may be longer than the fixed part, but it has to fit both the buffer and
    // the claimed total, since the records are taken to start right behind it.
    if (headerSize < emf::kHeaderSize || headerSize % 4 != 0 || bytes.u32(40) != emf::kSignature
        || !bytes.has(0, headerSize) || total < headerSize)
        return nullptr;
    auto metafile = std::make_shared<Metafile>();
    metafile->format = Metafile::Format::Enhanced;
    // A file cut short keeps what it has: the records that are whole still play.
    const size_t kept = std::min<size_t>(total, bytes.size());
    // The bytes are copied, so the caller's buffer may go away afterwards. With 1000 bytes claimed
    // and 600 given, 600 are kept, while nBytes in the header still says 1000.
    metafile->bytes.assign(bytes.data(), bytes.data() + kept);

    ENHMETAHEADER& h = metafile->header;
    h.iType = bytes.u32(0);
    h.nSize = headerSize;
    h.rclBounds = readRectl(bytes, 8);
    h.rclFrame = readRectl(bytes, 24);
    h.dSignature = bytes.u32(40);
    h.nVersion = bytes.u32(44);
    h.nBytes = total;
    h.nRecords = bytes.u32(52);
    h.nHandles = bytes.u16(56);
    h.sReserved = bytes.u16(58);
    h.nDescription = bytes.u32(60);
    h.offDescription = bytes.u32(64);
    h.nPalEntries = bytes.u32(68);
    h.szlDevice = SIZEL{bytes.s32(72), bytes.s32(76)};
    h.szlMillimeters = SIZEL{bytes.s32(80), bytes.s32(84)};

    metafile->palette = readEndPalette(metafile->view(), headerSize);
    // The stored count gives way to the number of entries really read, so header and palette
    // agree; a file that lost its end record reports 0.
    h.nPalEntries = static_cast<DWORD>(metafile->palette.size());
    return metafile;
}

std::shared_ptr<Metafile> readWindowsMetafile(
    ByteView bytes, const METAFILEPICT* picture, SIZE referencePixels)
{
    std::optional<RECT> placeableBox;
    if (bytes.u32(0) == wmf::kPlaceableKey) {
        if (!bytes.has(0, wmf::kPlaceableHeaderSize))
            return nullptr;
        placeableBox = RECT{bytes.s16(6), bytes.s16(8), bytes.s16(10), bytes.s16(12)};
        // From here on offsets count from the standard header, whether or not a placeable header
        // came first.
        bytes = bytes.sub(wmf::kPlaceableHeaderSize, bytes.size() - wmf::kPlaceableHeaderSize);
    }
    const uint16_t type = bytes.u16(0);
    if (!bytes.has(0, wmf::kHeaderSize) || (type != 1 && type != 2) || bytes.u16(2) != wmf::kHeaderWords)
        return nullptr;
    // The size field counts words as well, hence the doubling in 64 bits.
    const uint64_t total = uint64_t{bytes.u32(6)} * 2;
    if (total < wmf::kHeaderSize)
        return nullptr;

    auto metafile = std::make_shared<Metafile>();
    metafile->format = Metafile::Format::Windows;
    metafile->placeableBox = placeableBox;
    const size_t kept = static_cast<size_t>(std::min<uint64_t>(total, bytes.size()));
    metafile->bytes.assign(bytes.data(), bytes.data() + kept);

    // The picture's size: as described by the caller, else the window the records set, else
    // the placeable box, taken as pixels of the reference device.
    SIZE pixels{0, 0};
    SIZEL hundredthsMm{0, 0};
    // The extents count as a size just for these two modes, and only when both are positive;
    // otherwise the records are searched.
    const bool scalable = picture && (picture->mm == MM_ANISOTROPIC || picture->mm == MM_ISOTROPIC);
    if (scalable && picture->xExt > 0 && picture->yExt > 0) {
        hundredthsMm = SIZEL{picture->xExt, picture->yExt};
        // 2540 hundredths of a millimetre are one inch, so an extent of 5080 gives 192 pixels. The
        // product is taken in 64 bits, as it can exceed a LONG.
        pixels = SIZE{static_cast<LONG>(int64_t{picture->xExt} * kReferenceDpi / 2540),
            static_cast<LONG>(int64_t{picture->yExt} * kReferenceDpi / 2540)};
    } else {
        const WindowScan scan = scanWindow(metafile->view());
        if (scan.extent)
            pixels = SIZE{std::abs(scan.extent->cx), std::abs(scan.extent->cy)};
        else if (placeableBox)
            pixels = SIZE{std::abs(placeableBox->right - placeableBox->left),
                std::abs(placeableBox->bottom - placeableBox->top)};
        // The same conversion backwards: a window of 960 by -480 gives 960 by 480 pixels and 25400
        // by 12700 hundredths. With neither window nor box both sizes stay 0.
        hundredthsMm = SIZEL{static_cast<LONG>(int64_t{pixels.cx} * 2540 / kReferenceDpi),
            static_cast<LONG>(int64_t{pixels.cy} * 2540 / kReferenceDpi)};
    }

    ENHMETAHEADER& h = metafile->header;
    h.iType = static_cast<DWORD>(emf::Record::Header);
    h.nSize = sizeof(ENHMETAHEADER);
    // Bounds include their last pixel, so a width of 96 ends at 95; an empty picture is held at 0
    // instead of -1.
    h.rclBounds = RECTL{0, 0, std::max<LONG>(pixels.cx - 1, 0), std::max<LONG>(pixels.cy - 1, 0)};
    h.rclFrame = RECTL{0, 0, hundredthsMm.cx, hundredthsMm.cy};
    h.dSignature = emf::kSignature;
    h.nVersion = 0x10000;
    h.nBytes = static_cast<DWORD>(metafile->bytes.size());
    // Handle 0 is reserved in an enhanced metafile, so the count is one more than the number of
    // objects the Windows header gives.
    h.nHandles = static_cast<WORD>(metafile->view().u16(10) + 1);
    h.szlDevice = SIZEL{referencePixels.cx, referencePixels.cy};
    // 254 / 960 is 25.4 / 96 in whole numbers, the millimetres per pixel: 1920 pixels become 508
    // mm.
    h.szlMillimeters = SIZEL{static_cast<LONG>(int64_t{referencePixels.cx} * 254 / (kReferenceDpi * 10)),
        static_cast<LONG>(int64_t{referencePixels.cy} * 254 / (kReferenceDpi * 10))};
    return metafile;
}

} // namespace platform::gdi
