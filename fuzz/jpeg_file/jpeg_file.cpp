// Opens any bytes as a JPEG file through the metadata handler, on a copy in memory-backed
// storage where there is one: the walk, the packet and IPTC reads, a property change and a
// save, then the walk of what was saved.
#include "../ScratchFolder.h"
#include "records/ByteSource.h"
#include "records/IptcBlocks.h"
#include "records/JPEGFile.h"
#include "records/JpegStructure.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A save syncs the file and its folder so that a record survives a crash of the machine;
// here the file is scratch in memory, and a sync per input would cost most of each run.
// These take the place of the C library's for this program alone.
extern "C" int fsync(int)
{
    return 0;
}
extern "C" int fdatasync(int)
{
    return 0;
}

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path made = scratchfolder::Path("jpeg-file");
        ::setenv("KAVEL_REGISTRY_FILE", (made / "registry").c_str(), 1);
        return made;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path path = folder() / "picture.jpg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    MemoryByteSource memory(data, size);
    WalkJpeg(memory);

    JPEGFile file;
    if (file.Open(path.string(), 0) == HandlerResult::Success) {
        int32_t width = 0;
        int32_t height = 0;
        file.GetImageSize(width, height);
        std::string text;
        file.GetText("Headline", text);
        file.GetIPTCText(IptcDataset::Headline, text);
        file.SetText("Headline", "Rubrik");
        if (file.WriteIfLoaded() == HandlerResult::Success) {
            std::ifstream saved(path, std::ios::binary);
            StreamByteSource source(saved);
            if (!WalkJpeg(source).complete())
                std::abort(); // a sound file must stay sound
        }
    }
    return 0;
}
