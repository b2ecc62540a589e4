#include "Metafile.h"
#include "WmfFormat.h"

namespace platform::gdi {

bool playWindowsMetafile(HDC, const Metafile& metafile, const RECT&)
{
    const ByteView file = metafile.view();
    size_t offset = wmf::kHeaderSize;
    while (file.has(offset, 6)) {
        const uint64_t size = uint64_t{file.u32(offset)} * 2;
        if (size < 6 || !file.has(offset, size))
            return false;
        if (static_cast<wmf::Record>(file.u16(offset + 4)) == wmf::Record::Eof)
            return true;
        offset += size;
    }
    return false;
}

} // namespace platform::gdi
