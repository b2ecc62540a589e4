#pragma once

#include "imaging/ByteStream.h"
#include "imaging/Picture.h"

// Run-length decoders of 8-bit and 4-bit bitmaps into a picture created at the file's size.
// Nothing is written outside the picture: bytes of a run or delta that land beyond a row's
// end or above the last row are dropped. Each returns how many rows, from the first, it may
// have written; the rows above them are untouched.
DWORD decodeBmpRle8(CByteStream& stream, CPicture& picture);
DWORD decodeBmpRle4(CByteStream& stream, CPicture& picture);
