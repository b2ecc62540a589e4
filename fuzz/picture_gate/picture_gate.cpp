// Any bytes as a picture file through the program's own gate, the roads every shown picture
// takes: a thumbnail in a box the input's last byte picks (the browser's and the preview bar's
// road), and a load at a scale it picks (the record window's). Whatever the file declares, a
// picture that comes out holds at most the cap's pixels, and a thumbnail is exactly its box.
#include "../ScratchFolder.h"

#include "imaging/Picture.h"
#include "imaging/PictureLoading.h"
#include "shell/ThumbnailMaking.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string& filePath()
{
    static const std::string path = (scratchfolder::Path("picture-gate") / "picture").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }
    const uint8_t choice = size > 0 ? data[size - 1] : 0;
    static constexpr std::array<LONG, 5> kBoxes{256, 128, 96, 48, 32};
    static constexpr std::array<BYTE, 4> kScales{8, 4, 2, 1};

    const LONG box = kBoxes[choice % kBoxes.size()];
    CPicture thumbnail;
    if (MakeThumbnail(thumbnail, filePath().c_str(), box, box)
        && (thumbnail.GetWidth() != static_cast<DWORD>(box)
            || thumbnail.GetHeight() != static_cast<DWORD>(box)))
        std::abort();

    CPicture picture;
    if (LoadPictureFile(picture, filePath().c_str(), 0, kScales[(choice >> 4) % kScales.size()])
        && (!picture.IsValid() || uint64_t{picture.GetWidth()} * picture.GetHeight() > kMaxDecodedPixels))
        std::abort();
    return 0;
}
