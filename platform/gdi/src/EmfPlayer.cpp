#include "EmfFormat.h"
#include "Metafile.h"

namespace platform::gdi {

bool playEnhancedMetafile(HDC, const Metafile& metafile, const RECT&)
{
    const ByteView file = metafile.view();
    size_t offset = 0;
    while (file.has(offset, 8)) {
        const uint32_t type = file.u32(offset);
        const uint32_t size = file.u32(offset + 4);
        if (size < 8 || size % 4 != 0 || !file.has(offset, size))
            return false;
        if (type == static_cast<uint32_t>(emf::Record::Eof))
            return true;
        offset += size;
    }
    return false;
}

} // namespace platform::gdi
