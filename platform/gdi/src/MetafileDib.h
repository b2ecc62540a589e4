#pragma once

// Device-independent bitmaps inside metafile records: the description and the rows, each
// with the size the record gives them.

#include "ByteView.h"
#include "Dib.h"

#include <vector>

namespace platform::gdi {

// A bitmap description copied into a block large enough for any colour table it may claim,
// with the bytes it lacks zeroed, so that reading it never passes the record.
struct RecordDib {
    std::vector<uint8_t> header;
    DibFormat format;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// false when the description is none the layer draws or the rows are fewer than it asks
// for. scans: the rows the record holds when it holds fewer than the description says (a
// band of a taller bitmap), or -1.
bool readRecordDib(HDC dc, ByteView info, ByteView bits, UINT usage, int scans, RecordDib& out);

// A brush for a pattern bitmap of a record, or null.
HBRUSH patternBrushOf(HDC dc, ByteView info, ByteView bits, UINT usage);

} // namespace platform::gdi
