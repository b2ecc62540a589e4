#pragma once

// Making one thumbnail from a picture file: the decode goes through LoadPictureFile (header
// first, pixel cap), a JPEG shrinks as it is decoded, and the result is fitted into the box on
// white.

#include "imaging/Picture.h"

// The JPEG decode scale (8, 4, 2 or 1) that shrinks a width x height picture the most while its
// fitted thumbnail in the box is still no larger than the decoded picture.
BYTE ChooseJpegScale(LONG width, LONG height, LONG boxWidth, LONG boxHeight);

// Decodes the file and fits it into boxWidth x boxHeight on white, into `thumbnail`. False,
// with `thumbnail` empty, when the file cannot be decoded (damaged, unknown, over the pixel
// cap) or the box is empty.
bool MakeThumbnail(CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight);
