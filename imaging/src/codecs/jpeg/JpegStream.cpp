/*
 * Implements the callbacks through which libjpeg pulls compressed bytes from a byte stream or
 * pushes them to one. Attach installs them and empties the buffer state; libjpeg later passes back
 * only its own struct, from which a callback finds the enclosing object. Fatal failures leave
 * through ERREXIT, so the error manager must be in place first. Both directions share one buffer,
 * so an object can serve only one of them at a time.
 */
#include "codecs/jpeg/JpegStream.h"

#include "imaging/ByteStream.h"

#include <jerror.h>

namespace {

CJpegStream* fromDestination(j_compress_ptr cinfo)
{
    // libjpeg knows only the address of the destination member; stepping back by its offset gives
    // the whole object, so cinfo->dest must point into a CJpegStream.
    return reinterpret_cast<CJpegStream*>(
        reinterpret_cast<char*>(cinfo->dest) - offsetof(CJpegStream, destination));
}

CJpegStream* fromSource(j_decompress_ptr cinfo)
{
    return reinterpret_cast<CJpegStream*>(
        reinterpret_cast<char*>(cinfo->src) - offsetof(CJpegStream, source));
}

void initDestination(j_compress_ptr cinfo)
{
    CJpegStream* self = fromDestination(cinfo);
    self->destination.next_output_byte = self->buffer;
    self->destination.free_in_buffer = CJpegStream::kBufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    CJpegStream* self = fromDestination(cinfo);
    // libjpeg calls this with the buffer full and its counters possibly stale, so the whole buffer
    // is written without looking at free_in_buffer.
    if (self->stream->Write(self->buffer, 1, CJpegStream::kBufferSize) != CJpegStream::kBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    self->destination.next_output_byte = self->buffer;
    self->destination.free_in_buffer = CJpegStream::kBufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    CJpegStream* self = fromDestination(cinfo);
    const size_t filled = CJpegStream::kBufferSize - self->destination.free_in_buffer;
    if (filled > 0 && self->stream->Write(self->buffer, 1, filled) != filled)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    self->stream->Flush();
    if (self->stream->Error() != 0)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void initSource(j_decompress_ptr cinfo)
{
    fromSource(cinfo)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    CJpegStream* self = fromSource(cinfo);
    size_t count = self->stream->Read(self->buffer, 1, CJpegStream::kBufferSize);
    // An empty stream is a fatal error, but one that ends later only earns a warning.
    if (count == 0) {
        if (self->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // An end-of-image marker lets libjpeg finish what it has read.
        self->buffer[0] = 0xFF;
        self->buffer[1] = JPEG_EOI;
        count = 2;
    }
    self->source.next_input_byte = self->buffer;
    self->source.bytes_in_buffer = count;
    self->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    CJpegStream* self = fromSource(cinfo);
    // Skipping 70000 bytes with 1000 buffered leaves 69000; a full refill of 65536 leaves 3464 to
    // step over. Past the end of the stream each refill still supplies two bytes, so the loop
    // ends.
    while (static_cast<size_t>(count) > self->source.bytes_in_buffer) {
        count -= static_cast<long>(self->source.bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    self->source.next_input_byte += count;
    self->source.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: the buffer is part of the object and the stream is the caller's.
void termSource(j_decompress_ptr)
{ }

} // namespace

void CJpegStream::Attach(CByteStream* byteStream)
{
    stream = byteStream;
    startOfFile = true;
    destination.next_output_byte = nullptr;
    destination.free_in_buffer = 0;
    destination.init_destination = initDestination;
    destination.empty_output_buffer = emptyOutputBuffer;
    destination.term_destination = termDestination;
    source.next_input_byte = nullptr;
    source.bytes_in_buffer = 0;
    source.init_source = initSource;
    source.fill_input_buffer = fillInputBuffer;
    source.skip_input_data = skipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
}
