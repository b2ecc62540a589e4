// Saving: a codec object laid over the picture as a ghost writes it, so encoding never
// changes the picture itself.

#include "CodecDispatch.h"
#include "WholeFileWrite.h"
#include "imaging/FileStream.h"
#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr char kMessageUnknownFormat[] = "Encode: Unknown format";
constexpr char kMessageNoMultipage[] = "Multipage Encode, Unsupported operation for this format";
constexpr char kMessageBufferInUse[] = "the buffer must be empty";
constexpr char kMessageWriteError[] = "Encode2RGBA: write error";
constexpr char kMessageSaveError[] = "Save: write error";

} // namespace

bool CPicture::Encode(CByteStream* stream, DWORD type)
{
    // True only if an encoder ran and succeeded; false stands both for a code that names no format
    // and for an encoder that gave up.
    const bool known = dispatch::WithCodec(type, [&](auto& codec) {
        codec.Ghost(this);
        if (dispatch::EncodeStream(codec, stream))
            return true;
        // The codec object lives only inside WithCodec, so its message is copied to this picture
        // before it goes.
        SetLastError(codec.GetLastError());
        return false;
    });
    if (known)
        return true;
    // Tells the two failures apart: for a real format the codec's message set above must stay.
    if (type == FormatCode(CPictureType::Any) || type >= kPictureTypeCount)
        SetLastError(kMessageUnknownFormat);
    return false;
}

bool CPicture::Encode(FILE* file, DWORD type)
{
    // A null file travels on as a null stream, so it takes the same path and an unknown type still
    // gets its message.
    if (file == nullptr)
        return Encode(static_cast<CByteStream*>(nullptr), type);
    CFileStream stream(file);
    return Encode(&stream, type);
}

// On success the caller owns the returned block and releases it with free, as Save does. On
// failure buffer and size are left as they came.
bool CPicture::Encode(BYTE*& buffer, LONG& size, DWORD type)
{
    if (buffer != nullptr) {
        SetLastError(kMessageBufferInUse);
        return false;
    }
    CMemoryStream stream;
    stream.Open();
    if (!Encode(&stream, type))
        return false; // the stream frees what it wrote
    size = stream.Size();
    buffer = stream.GetBuffer(true);
    return true;
}

bool CPicture::Encode(CByteStream* stream, CPicture** pictures, int count, DWORD type)
{
    // Takes the codec by reference and reads its message only in the body, which runs after the
    // Encode call in the argument list has finished.
    const auto report = [this](const CPicture& codec, bool ok) {
        if (!ok)
            SetLastError(codec.GetLastError());
        return ok;
    };
    if (type == FormatCode(CPictureType::Tif)) {
        CPictureTIF codec;
        codec.Ghost(this);
        return report(codec, codec.Encode(stream, pictures, count));
    }
    if (type == FormatCode(CPictureType::Gif)) {
        CPictureGIF codec;
        codec.Ghost(this);
        return report(codec, codec.Encode(stream, pictures, count, false));
    }
    SetLastError(kMessageNoMultipage);
    return false;
}

bool CPicture::Encode(FILE* file, CPicture** pictures, int count, DWORD type)
{
    if (file == nullptr)
        return Encode(static_cast<CByteStream*>(nullptr), pictures, count, type);
    CFileStream stream(file);
    return Encode(&stream, pictures, count, type);
}

bool CPicture::Save(const char* path, DWORD type)
{
    if (path == nullptr)
        return false;
    // Encoded in memory first, so that an encode that fails never truncates an existing file.
    BYTE* bytes = nullptr;
    LONG size = 0;
    if (!Encode(bytes, size, type))
        return false;
    // Taken over only after success: a failed encode leaves bytes null, so the early return has
    // nothing to free.
    const std::unique_ptr<BYTE, decltype(&std::free)> encoded(bytes, &std::free);

    switch (WriteWholeFile(path, bytes, static_cast<size_t>(size))) {
    case WholeFileWrite::Written:
        return true;
    // Like a null path, this returns false without setting a message; only a write that failed
    // gets one here.
    case WholeFileWrite::CannotOpen:
        return false;
    case WholeFileWrite::Failed:
        break;
    }
    SetLastError(kMessageSaveError);
    return false;
}

bool CPicture::Encode2RGBA(CByteStream* stream)
{
    // True from this check means stop, the reverse of the Encode methods.
    if (EncodeSafeCheck(stream))
        return false;
    // Red, green, blue and the fourth byte of each pixel, rows from the bottom; no header.
    const LONG width = static_cast<LONG>(GetWidth());
    // One row buffer serves the whole picture, four bytes a pixel with no padding: a width of 3
    // makes 12 bytes.
    std::vector<uint8_t> row(4 * static_cast<size_t>(width));
    for (LONG y = 0; y < static_cast<LONG>(GetHeight()); ++y) {
        for (LONG x = 0; x < width; ++x) {
            const RGBQUAD c = BlindGetPixelColor(x, y);
            uint8_t* out = &row[4 * static_cast<size_t>(x)];
            out[0] = c.rgbRed;
            out[1] = c.rgbGreen;
            out[2] = c.rgbBlue;
            out[3] = c.rgbReserved;
        }
        // With items of size 1 the answer is a byte count, so a short write is noticed at its own
        // row; rows already written stay in the stream.
        if (stream->Write(row.data(), 1, row.size()) != row.size()) {
            SetLastError(kMessageWriteError);
            return false;
        }
    }
    return true;
}

bool CPicture::Encode2RGBA(BYTE*& buffer, LONG& size)
{
    if (buffer != nullptr) {
        SetLastError(kMessageBufferInUse);
        return false;
    }
    CMemoryStream stream;
    stream.Open();
    if (!Encode2RGBA(&stream))
        return false;
    size = stream.Size();
    buffer = stream.GetBuffer(true);
    return true;
}
