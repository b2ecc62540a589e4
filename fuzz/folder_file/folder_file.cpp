// A folder's record file is untrusted: whatever bytes ".xmp_folderdata.xml" holds, the handler
// reads a record or refuses, and a save either stores the change (read back the same) or leaves
// the file exactly as it was. The file lies in a folder of its own in memory-backed storage
// where there is one, so that the writes' syncing stays cheap.
#include "../ScratchFolder.h"
#include "records/FolderFile.h"
#include "records/HandlerResult.h"
#include "records/ItemData.h"
#include "records/OwnSchema.h"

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

const std::string& folder()
{
    static const std::string path = scratchfolder::Path("folder-file").string();
    return path;
}

std::string filePath()
{
    return folder() + "/" + OwnSchema::FolderFileName;
}

void writeFile(const uint8_t* data, size_t size)
{
    std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

std::string readFile()
{
    std::ifstream in(filePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads what a record shows of a folder: texts, a list and the item lists.
void readRecord(FolderFile& file)
{
    std::string text;
    for (const char* name :
        {OwnSchema::Headline, OwnSchema::ObjectDate, OwnSchema::Keywords, OwnSchema::FirstName})
        file.GetText(name, text);
    std::unique_ptr<std::vector<std::string>> list;
    file.GetStringList(OwnSchema::Keywords, list);
    std::unique_ptr<ItemList> items;
    file.ReadEventList(OwnSchema::EventList, items);
    file.ReadRelationList(OwnSchema::RelationList, items);
    file.ReadMultiList(OwnSchema::MultiList, items);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFile(data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    const std::string headline = "Skolan \xC3\xA5r 1921 & <klass> " + std::to_string(size);
    HandlerResult written = HandlerResult::NotOpen;
    {
        FolderFile file;
        if (file.Open(folder(), 0) != HandlerResult::Success)
            return 0;
        file.ReadXmpData();
        readRecord(file);
        if (file.SetText(OwnSchema::Headline, headline) == HandlerResult::Success)
            written = file.WriteIfLoaded();
    }
    if (written != HandlerResult::Success) {
        // A refused save leaves the user's file as it was.
        if (readFile() != before)
            std::abort();
        return 0;
    }
    // A stored change reads back, from a file that is no shorter than before.
    const std::string after = readFile();
    if (after.size() < before.size())
        std::abort();
    FolderFile again;
    std::string text;
    if (again.Open(folder(), 0) != HandlerResult::Success
        || again.GetText(OwnSchema::Headline, text) != HandlerResult::Success || text != headline)
        std::abort();
    return 0;
}
