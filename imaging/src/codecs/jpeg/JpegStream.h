#pragma once

// The bridge between libjpeg and a byte stream: one object serves as libjpeg's destination
// manager (encoding) or source manager (decoding), through a 4096-byte buffer.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

class CByteStream;

struct CJpegStream {
    static constexpr size_t kBufferSize = 4096;

    jpeg_destination_mgr destination;
    jpeg_source_mgr source;
    CByteStream* stream;
    JOCTET buffer[kBufferSize];
    bool startOfFile;

    // Sets up both parts over the stream; libjpeg is then handed one of them.
    void Attach(CByteStream* byteStream);
};
