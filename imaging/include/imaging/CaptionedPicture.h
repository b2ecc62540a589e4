#pragma once

// A stand-in picture for a box that cannot show the real one yet or at all: the given picture
// (a placeholder) fitted into the box on white, and, when a caption is given, the placeholder in
// the upper part of the box and the caption's text, centred and wrapped, under it.

#include "imaging/Picture.h"

// A device bitmap of boxWidth x boxHeight for `dc`, which the caller deletes; null when no
// bitmap can be made. An empty `picture` leaves the box white.
HBITMAP MakeCaptionedBitmap(CPicture& picture, HDC dc, LONG boxWidth, LONG boxHeight, const char* caption);
