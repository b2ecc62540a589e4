/*
 * Prepares the bitmaps of records for the DIB calls: readRecordDib copies and pads the
 * description, narrows it to a band and checks that the rows suffice, and patternBrushOf makes a
 * brush from the result.
 */
#include "MetafileDib.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

bool readRecordDib(HDC dc, ByteView info, ByteView bits, UINT usage, int scans, RecordDib& out)
{
    if (!info.has(0, 4) || info.u32(0) > info.size())
        return false;
    // The largest header the layer reads, bit masks and a full colour table.
    constexpr size_t kLargestDescription = 1024 + 12 + 256 * 4;
    out.header.assign(std::max(info.size(), kLargestDescription), 0);
    std::memcpy(out.header.data(), info.data(), info.size());
    if (scans >= 0 && info.u32(0) >= sizeof(BITMAPINFOHEADER)) {
        // A band of a taller bitmap: describe just the band.
        const LONG height = static_cast<LONG>(info.u32(8));
        // The sign of the height gives the row order and has to survive: -600 with 50 rows becomes
        // -50, still top-down.
        const LONG band = height < 0 ? -scans : scans;
        for (int i = 0; i < 4; ++i)
            out.header[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(band) >> (8 * i));
    }
    // The format is read after the height was patched, so its height below is that of the band.
    auto context = findDC(dc);
    if (!readDibFormat(out.info(), usage, context.get(), out.format))
        return false;
    // Dividing avoids a product that could overflow. With a stride of 400 and 50 rows, 19999 bytes
    // give 49 and are refused.
    return bits.size() / out.format.stride >= static_cast<size_t>(out.format.height);
}

HBRUSH patternBrushOf(HDC dc, ByteView info, ByteView bits, UINT usage)
{
    RecordDib dib;
    if (!readRecordDib(dc, info, bits, usage, -1, dib))
        return nullptr;
    HBITMAP bitmap = CreateDIBitmap(dc, &dib.info()->bmiHeader, CBM_INIT, bits.data(), dib.info(), usage);
    if (!bitmap)
        return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The brush does not need the bitmap once it is created. The brush itself passes to the
    // caller, who has to delete it.
    DeleteObject(bitmap);
    return brush;
}

} // namespace platform::gdi
