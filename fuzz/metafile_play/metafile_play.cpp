// Metafiles from files are untrusted: whatever the bytes, reading them ends with a metafile or
// a refusal, and playing one draws what it can and stops at damage, never reading past the
// end, crashing or hanging. The bytes are tried as an enhanced metafile, then as a Windows
// metafile the way the picture decoder hands them over.
#include "../FontWarmUp.h"
#include "../MappedBlocks.h"
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// The context every input plays into. Making it also draws text once in a few faces, so that
// the font engine has loaded its configuration before any input runs.
HDC target()
{
    static HDC dc = [] {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        SelectObject(memory, CreateCompatibleBitmap(screen, 48, 32));
        ReleaseDC(nullptr, screen);
        for (const char* face : {"Arial", "No such face", "Face \xC3\xA5\xC3\xBF\r"}) {
            LOGFONTA font;
            font.lfHeight = -12;
            std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
            HFONT handle = CreateFontIndirectA(&font);
            HGDIOBJ old = SelectObject(memory, handle);
            TextOutA(memory, 0, 0, "Ag\xC3\xA5", 4);
            SelectObject(memory, old);
            DeleteObject(handle);
        }
        return memory;
    }();
    return dc;
}

void playOnto(HDC dc, HENHMETAFILE metafile)
{
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    PALETTEENTRY entries[16];
    GetEnhMetaFilePaletteEntries(metafile, 16, entries);
    const RECT rect{0, 0, 48, 32};
    PlayEnhMetaFile(dc, metafile, &rect);
    DeleteEnhMetaFile(metafile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::withoutLeakChecks([] { target(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    const UINT length = static_cast<UINT>(size);
    if (HENHMETAFILE metafile = SetEnhMetaFileBits(length, data)) {
        playOnto(target(), metafile);
        return 0;
    }
    const METAFILEPICT picture{MM_ANISOTROPIC, 4800, 3200, nullptr};
    if (HENHMETAFILE metafile = SetWinMetaFileBits(length, data, nullptr, &picture))
        playOnto(target(), metafile);
    return 0;
}
