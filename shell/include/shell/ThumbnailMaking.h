#pragma once

// Making one thumbnail from a picture file: the decode goes through LoadPictureFile (header
// first, pixel cap), a JPEG or TIFF shrinks as it is decoded, and the result is fitted into the
// box on white.

#include "imaging/Picture.h"

#include <atomic>

class CThumbnailStore;

// The JPEG decode scale (8, 4, 2 or 1) that shrinks a width x height picture the most while its
// fitted thumbnail in the box is still no larger than the decoded picture.
BYTE ChooseJpegScale(LONG width, LONG height, LONG boxWidth, LONG boxHeight);

// Decodes the file and shrinks it to fit boxWidth x boxHeight (a smaller picture keeps its
// size), into `fitted`. False, with `fitted` empty, when the file cannot be decoded (damaged,
// unknown, over the pixel cap), the box is empty, or `stop` turned true, which ends a running
// decode within a band of rows.
bool MakeFittedPicture(CPicture& fitted, const char* path, LONG boxWidth, LONG boxHeight,
    const std::atomic<bool>* stop = nullptr);

// Centres a fitted picture in the box on white, into `thumbnail`.
bool FrameThumbnail(CPicture& fitted, LONG boxWidth, LONG boxHeight, CPicture& thumbnail);

// Decodes the file and fits it into boxWidth x boxHeight on white, into `thumbnail`: the two
// steps above. False, with `thumbnail` empty, where they fail.
bool MakeThumbnail(CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight,
    const std::atomic<bool>* stop = nullptr);

// As MakeThumbnail, but a box the store keeps takes the fitted picture from it when it holds a
// valid one, without a decode, and keeps what a decode made.
bool MakeKeptThumbnail(CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight,
    const CThumbnailStore& store, const std::atomic<bool>* stop = nullptr);
