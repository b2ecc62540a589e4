// Metafiles from files are untrusted: whatever the bytes, reading them ends with a metafile or
// a refusal, and playing one draws what it can and stops at damage, never reading past the
// end, crashing or hanging. The bytes are tried as an enhanced metafile, then as a Windows
// metafile the way the picture decoder hands them over.
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>

namespace {

void playOnto(HDC dc, HENHMETAFILE metafile)
{
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    PALETTEENTRY entries[16];
    GetEnhMetaFilePaletteEntries(metafile, 16, entries);
    const RECT target{0, 0, 48, 32};
    PlayEnhMetaFile(dc, metafile, &target);
    DeleteEnhMetaFile(metafile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HDC dc = [] {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        SelectObject(memory, CreateCompatibleBitmap(screen, 48, 32));
        ReleaseDC(nullptr, screen);
        return memory;
    }();
    const UINT length = static_cast<UINT>(size);
    if (HENHMETAFILE metafile = SetEnhMetaFileBits(length, data)) {
        playOnto(dc, metafile);
        return 0;
    }
    const METAFILEPICT picture{MM_ANISOTROPIC, 4800, 3200, nullptr};
    if (HENHMETAFILE metafile = SetWinMetaFileBits(length, data, nullptr, &picture))
        playOnto(dc, metafile);
    return 0;
}
