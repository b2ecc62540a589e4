#pragma once

// libtiff over a byte stream: the client read, write, seek, close, size and map procedures,
// and the opening of a libtiff handle on a stream. libtiff's own warnings and errors are
// kept quiet: the codec reports with its own messages.

#include <tiffio.h>

class CByteStream;

// Opens libtiff on the stream with a libtiff mode text ("r", "a" ...); null when it fails.
TIFF* TiffOpenOnCByteStream(CByteStream* stream, const char* mode);
