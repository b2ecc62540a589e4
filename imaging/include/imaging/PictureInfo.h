#pragma once

#include "platform/wintypes.h"

class CPicture;

// The information record of a picture: where it came from, its settings for the codecs,
// transparency, frames, resolution, progress and cancel requests and the last error. It
// outlives the pixels: Destroy keeps it, so a failed operation's message stays readable.
struct CPictureInfo {
    DWORD effWidth = 0; // bytes per pixel row, padded to a multiple of 4
    BYTE* pixels = nullptr; // the first pixel row inside the block; null without one
    const CPicture* ghostBody = nullptr; // the picture this one is a ghost of
    DWORD type = 0; // format code of the codec that produced the picture
    char lastError[256] = {};
    LONG progress = 0;
    LONG escape = 0; // nonzero asks a long operation to stop; -1: header only
    LONG transIndex = -1; // palette index shown as transparent, -1 for none
    RGBQUAD transColor{};
    BYTE jpegQuality = 90;
    BYTE jpegScale = 0;
    LONG frame = 0; // frame or page a decoder is to read
    LONG numFrames = 0;
    DWORD frameDelay = 0;
    LONG xDpi = 96;
    LONG yDpi = 96;
    RECT selectionBox{}; // left, top, right, bottom with y counted upward
    BYTE alphaMax = 255;
    bool alphaPalette = false; // the palette's reserved bytes carry alpha
    bool enabled = true; // when false, drawing draws nothing
    LONG xOffset = 0; // position of a frame on its logical screen
    LONG yOffset = 0;
    DWORD codecOptions[10] = {}; // one per format code
    RGBQUAD nearestColor{}; // last colour asked of GetNearestIndex
    BYTE nearestIndex = 0;
    bool nearestValid = false;
    LONG numChildren = 0;
    DWORD flags = 0; // low 16 bits the caller's, high 16 bits reserved
};
