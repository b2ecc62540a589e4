// Loading: files, resources and memory blocks decoded by a format's codec or by detection.

#include "CodecDispatch.h"
#include "imaging/FileStream.h"
#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char kMessageUnknownFormat[] = "Decode: Unknown or wrong format";
constexpr char kMessageNullStream[] = "null file handler";
constexpr char kMessageNoResource[] = "Unable to load resource!";

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Opens a picture file for reading. Only a plain file is taken: opening a named pipe would wait
// for a writer that never comes, and a device or folder is no picture. The open itself does
// not wait either.
FileHandle OpenPictureFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat facts { };
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return FileHandle(file);
}

bool IsFormat(DWORD type)
{
    return type != FormatCode(CPictureType::Any) && type < kPictureTypeCount;
}

} // namespace

CPicture::CPicture(const char* path, DWORD type)
{
    InitDefaults(type);
    Load(path, type);
}

CPicture::CPicture(FILE* file, DWORD type)
{
    InitDefaults(type);
    Decode(file, type);
}

CPicture::CPicture(CByteStream* stream, DWORD type)
{
    InitDefaults(type);
    Decode(stream, type);
}

CPicture::CPicture(BYTE* buffer, DWORD size, DWORD type)
{
    InitDefaults(type);
    Decode(buffer, size, type);
}

bool CPicture::Decode(CByteStream* stream, DWORD type)
{
    if (stream == nullptr) {
        SetLastError(kMessageNullStream);
        return false;
    }

    // The decoder works on a fresh object with this picture's settings, so that this picture
    // keeps its pixels until a decode has succeeded.
    const auto decodeAs = [this, stream](DWORD format, bool report) {
        return dispatch::WithCodec(format, [&](auto& codec) {
            codec.CopyInfo(*this);
            if (dispatch::DecodeStream(codec, *stream))
                return Transfer(codec);
            if (report) {
                SetLastError(codec.GetLastError());
                if (dispatch::CountsFrames(format))
                    m_info.numFrames = codec.GetNumFrames();
            }
            return false;
        });
    };

    if (IsFormat(type))
        return decodeAs(type, true);
    if (type != FormatCode(CPictureType::Any)) {
        SetLastError(kMessageUnknownFormat);
        return false;
    }

    // Detection starts where the stream stands and returns there after each refusal, so a
    // picture inside a larger stream is found too.
    const int32_t start = stream->Tell();
    for (const CPictureType format : dispatch::kDetectionOrder) {
        if (decodeAs(FormatCode(format), false))
            return true;
        stream->Seek(start, SEEK_SET);
    }
    SetLastError(kMessageUnknownFormat);
    return false;
}

bool CPicture::Decode(FILE* file, DWORD type)
{
    if (file == nullptr)
        return Decode(static_cast<CByteStream*>(nullptr), type);
    CFileStream stream(file);
    return Decode(&stream, type);
}

bool CPicture::Decode(BYTE* buffer, DWORD size, DWORD type)
{
    CMemoryStream stream(buffer, size);
    return Decode(&stream, type);
}

bool CPicture::Load(const char* path, DWORD type)
{
    if (path == nullptr)
        return false;
    if (IsFormat(type)) {
        FileHandle file = OpenPictureFile(path);
        if (!file)
            return false;
        if (Decode(file.get(), type))
            return true;
    }

    // A file whose name lies about its format still loads: detection finds its decoder. When
    // detection fails as well, the typed decoder's message says more than detection's.
    const std::string typedMessage = GetLastError();
    FileHandle file = OpenPictureFile(path);
    if (!file)
        return false;
    const bool found = Decode(file.get(), FormatCode(CPictureType::Any));
    if (!found && IsFormat(type))
        SetLastError(typedMessage.c_str());
    return found;
}

bool CPicture::LoadShrunk(const char* path, LONG boxWidth, LONG boxHeight)
{
    if (path == nullptr)
        return false;
    FileHandle file = OpenPictureFile(path);
    if (!file)
        return false;
    unsigned char magic[4] = {};
    const bool tiff = std::fread(magic, 1, sizeof magic, file.get()) == sizeof magic
        && ((magic[0] == 'I' && magic[1] == 'I' && (magic[2] == 42 || magic[2] == 43) && magic[3] == 0)
            || (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && (magic[3] == 42 || magic[3] == 43)));
    if (!tiff)
        return Load(path, FormatCode(CPictureType::Any));
    std::rewind(file.get());
    CFileStream stream(file.get());
    CPictureTIF codec;
    codec.CopyInfo(*this);
    if (codec.DecodeShrunk(&stream, boxWidth, boxHeight))
        return Transfer(codec);
    SetLastError(codec.GetLastError());
    m_info.numFrames = codec.GetNumFrames();
    return false;
}

bool CPicture::LoadResource(HRSRC resource, DWORD type, HMODULE module)
{
    const DWORD size = SizeofResource(module, resource);
    const HGLOBAL data = ::LoadResource(module, resource);
    if (data == nullptr) {
        SetLastError(kMessageNoResource);
        return false;
    }
    auto* bytes = static_cast<BYTE*>(LockResource(data));
    if (bytes == nullptr)
        return false;
    // Decoding only reads: the stream over the resource's bytes never writes to them.
    return Decode(bytes, size, type);
}
