// Opens any bytes as a JPEG file through the metadata handler, on a temporary copy: the walk,
// the packet and IPTC reads, a property change and a save, then the walk of what was saved.
#include "records/ByteSource.h"
#include "records/IptcBlocks.h"
#include "records/JPEGFile.h"
#include "records/JpegStructure.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One folder per process, with its own settings, removed at exit.
struct Scratch {
    std::filesystem::path folder;

    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavel-fuzz-jpeg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        ::setenv("KAVEL_REGISTRY_FILE", (folder / "registry").c_str(), 1);
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    const std::filesystem::path path = scratch.folder / "picture.jpg";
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
