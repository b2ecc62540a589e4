/*
 * Gives metafiles their handles: the two setters parse bytes and register the result, the queries
 * and the player look a handle up, and deleting takes it out of the table. A lookup yields a
 * shared pointer, so a metafile stays alive until the call using it ends, even if its handle is
 * removed meanwhile. Playing goes to the player for the stored format, between a SaveDC and a
 * RestoreDC.
 */
#include "Metafile.h"

#include <cstring>

using namespace platform::gdi;

namespace {

// A null from a reader becomes a null handle here, without an entry in the table.
HENHMETAFILE addMetafile(std::shared_ptr<Metafile> metafile)
{
    if (!metafile)
        return nullptr;
    return handleOf<HENHMETAFILE>(metafileTable().add(std::move(metafile)));
}

SIZE referencePixels(HDC reference)
{
    HDC dc = reference ? reference : GetDC(nullptr);
    SIZE size{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    // Only the screen context borrowed above is given back; one passed in still belongs to the
    // caller.
    if (!reference)
        ReleaseDC(nullptr, dc);
    return size;
}

} // namespace

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* bits, HDC reference, const METAFILEPICT* picture)
{
    if (!bits || size == 0)
        return nullptr;
    return addMetafile(readWindowsMetafile(ByteView(bits, size), picture, referencePixels(reference)));
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits)
{
    if (!bits || size == 0)
        return nullptr;
    return addMetafile(readEnhancedMetafile(ByteView(bits, size)));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE hmetafile, UINT size, ENHMETAHEADER* header)
{
    auto metafile = findMetafile(hmetafile);
    if (!metafile)
        return 0;
    // A null header asks for the size needed, whatever `size` says. A buffer that is too small
    // gets nothing at all, not a partial header.
    if (!header)
        return sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER))
        return 0;
    *header = metafile->header;
    return sizeof(ENHMETAHEADER);
}

UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE hmetafile, UINT count, PALETTEENTRY* entries)
{
    auto metafile = findMetafile(hmetafile);
    // An unknown handle answers GDI_ERROR, which keeps it apart from a metafile with an empty
    // palette, where the answer is 0.
    if (!metafile)
        return GDI_ERROR;
    const auto& palette = metafile->palette;
    if (!entries)
        return static_cast<UINT>(palette.size());
    const size_t copied = std::min<size_t>(count, palette.size());
    std::copy_n(palette.begin(), copied, entries);
    return static_cast<UINT>(copied);
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE hmetafile, const RECT* rect)
{
    auto metafile = findMetafile(hmetafile);
    if (!metafile || !rect || !findDC(dc))
        return FALSE;
    // The records' coordinates are mapped onto the rectangle by the player itself; the context
    // works in device units meanwhile and gets its own state back at the end.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    // The corners are converted while the caller's mapping still applies, so this has to come
    // before the mode is reset below. The target is not sorted: right may end up smaller than
    // left.
    LPtoDP(dc, corners, 2);
    const RECT target{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const int saved = SaveDC(dc);
    if (saved == 0)
        return FALSE;
    // With MM_TEXT and both origins at 0 the page mapping changes nothing, so the device
    // coordinates the player computes arrive as they are.
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    const bool whole = metafile->format == Metafile::Format::Enhanced
        ? playEnhancedMetafile(dc, *metafile, target)
        : playWindowsMetafile(dc, *metafile, target);
    // This runs after a damaged record too; what was drawn up to there stays. The saved number
    // leads back to this level even if others were left open above it.
    RestoreDC(dc, saved);
    return whole ? TRUE : FALSE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hmetafile)
{
    return metafileTable().remove(valueOf(hmetafile)) ? TRUE : FALSE;
}
