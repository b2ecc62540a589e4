// Loads any bytes as a picture file the way the program does: from a file through the file
// stream, the format found by detection or named (the input's last byte picks which; a wrong
// name falls back to detection). The header-only pass comes first and only pictures within the
// harnesses' cap are decoded whole.
#include "../PictureFuzzing.h"
#include "../ScratchFolder.h"

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "imaging/PictureType.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& filePath()
{
    static const std::string path = (scratchfolder::Path("picture-file") / "picture").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }
    const DWORD type = size > 0 ? data[size - 1] % kPictureTypeCount : FormatCode(CPictureType::Any);

    CPicture header;
    header.SetEscape(-1);
    if (!header.Load(filePath().c_str(), type) || !picturefuzzing::Fits(header))
        return 0;
    CPicture picture;
    if (picture.Load(filePath().c_str(), type)
        && picturefuzzing::PixelCount(picture) <= picturefuzzing::kMaxEncodedPixels) {
        // Written back in the format it was found in, as a save of the same picture would.
        CMemoryStream out;
        out.Open();
        picture.Encode(&out, picture.GetType());
    }
    return 0;
}
