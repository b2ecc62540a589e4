/*
 * Binds libtiff's client callbacks to a CByteStream. The opening function silences the global
 * handlers, opens the handle with per-handle quiet ones, and passes the stream as the opaque
 * handle that each I/O callback casts back. The stream is borrowed, so it must outlive the TIFF
 * handle made on it.
 */
#include "codecs/tiff/TiffClient.h"

#include "imaging/ByteStream.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {

CByteStream* streamOf(thandle_t handle)
{
    return static_cast<CByteStream*>(handle);
}

tmsize_t TiffReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    if (size <= 0)
        return 0;
    return static_cast<tmsize_t>(streamOf(handle)->Read(buffer, 1, static_cast<size_t>(size)));
}

tmsize_t TiffWriteProc(thandle_t handle, void* buffer, tmsize_t size)
{
    if (size <= 0)
        return 0;
    return static_cast<tmsize_t>(streamOf(handle)->Write(buffer, 1, static_cast<size_t>(size)));
}

// The stream's offsets are 32-bit: an offset beyond them fails instead of wrapping.
toff_t TiffSeekProc(thandle_t handle, toff_t offset, int whence)
{
    // toff_t is unsigned, so a backward move arrives as a huge number; the cast turns it back
    // into, say, -8 before the range check.
    const auto signedOffset = static_cast<int64_t>(offset);
    if (signedOffset > std::numeric_limits<int32_t>::max()
        || signedOffset < std::numeric_limits<int32_t>::min())
        return static_cast<toff_t>(-1);
    CByteStream* stream = streamOf(handle);
    if (!stream->Seek(static_cast<int32_t>(signedOffset), whence))
        return static_cast<toff_t>(-1);
    if (whence == SEEK_SET)
        return offset;
    const int32_t position = stream->Tell();
    return position < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(position);
}

int TiffCloseProc(thandle_t)
{
    return 0;
} // the stream belongs to the caller

toff_t TiffSizeProc(thandle_t handle)
{
    const int32_t size = streamOf(handle)->Size();
    // A negative size must not reach the unsigned toff_t, where -1 would read as an enormous file.
    return size < 0 ? 0 : static_cast<toff_t>(size);
}

int TiffMapProc(thandle_t, void**, toff_t*)
{
    // Zero tells libtiff that no mapping exists, so it works through the read and seek procedures
    // and has nothing to unmap.
    return 0;
}

void TiffUnmapProc(thandle_t, void*, toff_t)
{ }

int quietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    // Nonzero marks the message as handled, which stops libtiff from passing it on to the global
    // handler.
    return 1;
}

void quietGlobalHandler(const char*, const char*, va_list)
{ }

// The process-wide handlers catch the few messages libtiff reports without a handle. They
// are set once, before the first handle is opened on any thread.
void silenceGlobalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(quietGlobalHandler);
        TIFFSetWarningHandler(quietGlobalHandler);
    });
}

} // namespace

TIFF* TiffOpenOnCByteStream(CByteStream* stream, const char* mode)
{
    if (!stream)
        return nullptr;
    silenceGlobalHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // Set through the options rather than on the finished handle, so that messages raised during
    // the opening itself are caught too.
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* tif = TIFFClientOpenExt("TIFF IMAGE", mode, static_cast<thandle_t>(stream), TiffReadProc,
        TiffWriteProc, TiffSeekProc, TiffCloseProc, TiffSizeProc, TiffMapProc, TiffUnmapProc, options);
    // libtiff takes over the settings while opening, so the options are freed whether or not a
    // handle came back.
    TIFFOpenOptionsFree(options);
    return tif;
}
