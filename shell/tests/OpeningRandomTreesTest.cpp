/*
 * Builds five random folder trees on disk, opens each in the same main window, and compares the
 * listing with what the test worked out while building. As a tree grows, the paths that should be
 * listed and the bytes of the files written are noted down. Once the worker is through, the first
 * are held against the window's records and the second against the disk, so a file changed by
 * listing or reading shows up too.
 */
#include "OpeningTestSupport.h"

#include "records/FileTypes.h"

#include <random>
#include <set>

namespace {

using namespace shelltest;

// Names as archives hold them: blanks, "%", bytes that are not UTF-8, the longest a file
// system takes, hidden ones, and files of no listed type.
std::string randomName(std::mt19937& random, bool folder)
{
    static const std::vector<std::string> stems
        = {"scan", "a b", " lead", "100%", "%s%n", "bad\xff\xfe", "\xc3", "dot.", ".hidden", "Ö-by"};
    static const std::vector<std::string> extensions
        = {".jpg", ".JPEG", ".tif", ".TIFF", ".pdf", ".txt", "", ".jpg.bak", ".Jpg"};
    std::string name = stems[random() % stems.size()] + std::to_string(random() % 1000);
    // About one name in eight grows by 200 characters, ahead of the extension, so a long name
    // keeps its type.
    if (random() % 8 == 0)
        name.append(200, 'x');
    if (!folder)
        name += extensions[random() % extensions.size()];
    if (name.size() > 255)
        name.erase(0, name.size() - 255);
    return name;
}

class OpeningRandomTreesTest : public OpeningTest { };

TEST_F(OpeningRandomTreesTest, EveryEligibleEntryIsListedOnceAndNoFileChanges)
{
    CMainFrame& frame = start();
    // Fixed seeds, named in the trace, let a failing tree be built again.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        testsupport::TempDir dir;
        std::vector<fs::path> folders{dir.path()};
        // A multiset, so an entry listed twice makes the comparison fail.
        std::multiset<std::string> expected;
        std::map<std::string, std::vector<uint8_t>> contents;
        // Looks at the entry's own name alone: a file inside a hidden folder is still expected.
        auto hiddenBelow = [&](const fs::path& path) { return path.filename().string().front() == '.'; };
        for (int i = 0; i < 60; ++i) {
            const fs::path parent = folders[random() % folders.size()];
            const bool folder = random() % 4 == 0;
            const fs::path path = parent / randomName(random, folder);
            if (fs::exists(path))
                continue;
            if (folder) {
                fs::create_directory(path);
                folders.push_back(path);
                if (!hiddenBelow(path))
                    expected.insert(path.string());
                continue;
            }
            std::vector<uint8_t> bytes(random() % 64);
            // In the other files of two bytes or more, the first two stay zero.
            if (random() % 2 && bytes.size() >= 2) {
                bytes[0] = 0xFF; // the start of a JPEG
                bytes[1] = 0xD8;
            }
            for (size_t b = 2; b < bytes.size(); ++b)
                bytes[b] = static_cast<uint8_t>(random());
            testsupport::writeBytes(path, bytes);
            // Hidden files and those of no listed type are compared afterwards as well.
            contents[path.string()] = bytes;
            if (!hiddenBelow(path) && GetFileTypeFromExtension(path.filename().string()) != FileType::Unknown)
                expected.insert(path.string());
        }
        frame.OpenFolder(dir.path().c_str());
        ASSERT_TRUE(waitForWorker(frame));
        std::multiset<std::string> listed;
        for (const auto& record : frame.m_allRecords)
            listed.insert(record->GetPath());
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(frame.m_wndList.GetItemCount(), static_cast<int>(expected.size()));
        for (const auto& [path, bytes] : contents)
            EXPECT_EQ(testsupport::readBytes(path), bytes) << path;
        frame.ClearRecords();
    }
}

} // namespace
