// A PDF is untrusted: whatever its bytes, the handler finds the last complete XMP packet of the
// whole file at its usual limits, or none, reads the record from it, and never writes into the
// file. The file lies in memory-backed storage where there is one.
#include "../ScratchFolder.h"
#include "records/HandlerResult.h"
#include "records/ItemData.h"
#include "records/OwnSchema.h"
#include "records/PdfFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string& filePath()
{
    static const std::string path = (scratchfolder::Path("pdf-file") / "document.pdf").string();
    return path;
}

std::string readFile()
{
    std::ifstream in(filePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            std::abort();
    }
    {
        PDFFile file;
        if (file.Open(filePath(), 0) != HandlerResult::Success)
            std::abort();
        int32_t width = 0;
        int32_t height = 0;
        file.GetImageSize(width, height);
        file.ReadXmpData();
        std::string text;
        for (const char* name :
            {OwnSchema::Headline, OwnSchema::Keywords, OwnSchema::Source, OwnSchema::FamilyName})
            file.GetText(name, text);
        std::unique_ptr<ItemList> items;
        file.ReadEventList(OwnSchema::EventList, items);
        // The handler is read-only: a change is refused and nothing reaches the file.
        if (file.SetText(OwnSchema::Headline, "x") != HandlerResult::ReadOnly
            || file.WriteXmpData() != HandlerResult::ReadOnly)
            std::abort();
    }
    if (readFile() != bytes)
        std::abort();
    return 0;
}
