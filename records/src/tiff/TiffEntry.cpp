/*
 * Gives the byte size of TIFF value types and finds directory entries by tag.
 */
#include "records/TiffEntry.h"

#include <utility>

uint32_t TiffTypeSize(uint16_t type)
{
    switch (static_cast<TiffType>(type)) {
    case TiffType::Byte:
    case TiffType::Ascii:
    case TiffType::SByte:
    case TiffType::Undefined:
        return 1;
    case TiffType::Short:
    case TiffType::SShort:
        return 2;
    case TiffType::Long:
    case TiffType::SLong:
    case TiffType::Float:
    case TiffType::Ifd:
        return 4;
    case TiffType::Rational:
    case TiffType::SRational:
    case TiffType::Double:
        return 8;
    }
    // A type number read from a file can be anything; 0 marks one not listed above.
    return 0;
}

// Type 0 matches any type, and the first of several matches wins.
const TiffEntry* TiffDirectory::find(uint16_t tag, uint16_t type) const
{
    for (const TiffEntry& entry : entries)
        if (entry.tag == tag && (type == 0 || entry.type == type))
            return &entry;
    return nullptr;
}

TiffEntry* TiffDirectory::find(uint16_t tag, uint16_t type)
{
    // std::as_const picks the const overload; without it this would call itself endlessly.
    return const_cast<TiffEntry*>(std::as_const(*this).find(tag, type));
}
