#pragma once

// The bridge between libjpeg and a byte stream: one object serves as libjpeg's destination
// manager (encoding) or source manager (decoding), through one buffer. The buffer is large
// because libjpeg-turbo takes its fast entropy decoder only while the buffer still holds 512
// bytes per block of an MCU (3 KB for 4:2:0 colour); with a 4 KB buffer most of a file went
// through the slow one.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

class CByteStream;

struct CJpegStream {
    static constexpr size_t kBufferSize = 64 * 1024;

    jpeg_destination_mgr destination;
    jpeg_source_mgr source;
    CByteStream* stream;
    JOCTET buffer[kBufferSize];
    bool startOfFile;

    // Sets up both parts over the stream; libjpeg is then handed one of them.
    void Attach(CByteStream* byteStream);
};
