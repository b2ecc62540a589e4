#pragma once

// A metafile read from bytes: an enhanced metafile, or a Windows metafile taken as one. The
// bytes are checked when they are read (header, sizes) and again record by record when they
// are played, so that a damaged file is refused or drawn in part, never read past its end.

#include "ByteView.h"
#include "Objects.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

struct Metafile {
    enum class Format { Enhanced, Windows };
    Format format = Format::Enhanced;
    // Enhanced: the whole file. Windows: the standard header and the records after it.
    std::vector<uint8_t> bytes;
    // Enhanced: as stored. Windows: made up from the picture description and the records.
    ENHMETAHEADER header;
    std::vector<PALETTEENTRY> palette;
    // Windows metafiles: the box of a placeable header, in the records' logical units.
    std::optional<RECT> placeableBox;

    ByteView view() const { return ByteView(bytes.data(), bytes.size()); }
};

// Null when the bytes are no metafile of the kind asked for.
std::shared_ptr<Metafile> readEnhancedMetafile(ByteView bytes);
// The bytes start with the standard header, or with a placeable header before it. The
// picture description (mapping mode and extents in hundredths of a millimetre) may be null.
std::shared_ptr<Metafile> readWindowsMetafile(
    ByteView bytes, const METAFILEPICT* picture, SIZE referencePixels);

HandleTable<Metafile>& metafileTable();
inline std::shared_ptr<Metafile> findMetafile(HENHMETAFILE h)
{
    return metafileTable().get(valueOf(h));
}

// Draws every record it can into the rectangle, given in the context's device units, with the
// context set to device units. false when a record was damaged and playing stopped there.
bool playEnhancedMetafile(HDC dc, const Metafile& metafile, const RECT& target);
bool playWindowsMetafile(HDC dc, const Metafile& metafile, const RECT& target);

} // namespace platform::gdi
