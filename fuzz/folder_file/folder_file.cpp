// A folder's record file is untrusted: whatever bytes ".xmp_folderdata.xml" holds, the handler
// reads a record or refuses, and a save either stores the change (read back the same) or leaves
// the file exactly as it was. The file lies in a folder of its own in memory-backed storage
// where there is one, so that the writes' syncing stays cheap.
#include "../PropertyLines.h"
#include "../ScratchFolder.h"
#include "records/FolderFile.h"
#include "records/HandlerResult.h"
#include "records/ItemData.h"
#include "records/OwnSchema.h"
#include "records/XmpClient.h"

#include "xmptoolkit/XmpMetadata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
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

// The handler may read the packet alone where the text around it can be kept: the record must
// be the one the whole file reads as (zero bytes at its end left out), and a file that does not
// read whole is no record.
void requireReadAsTheWholeFile(FolderFile& file, const std::string& contents)
{
    std::unique_ptr<XmpMetadata> whole = MakeNewXmpMetadata(folder());
    const size_t end = contents.find_last_not_of('\0') + 1;
    bool read = false;
    if (whole && end > 0 && contents.find_first_not_of(" \t\r\n") != std::string::npos) {
        try {
            whole->parse(contents.data(), end, true);
            read = true;
        } catch (const std::exception&) { }
    }
    XmpMetadata* handlers = file.IsXmpUnreadable() ? nullptr : file.GetXmpMetadata(false);
    if (read != (handlers != nullptr) || (read && PropertyLines(*whole) != PropertyLines(*handlers)))
        std::abort();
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
        requireReadAsTheWholeFile(file, before);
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
