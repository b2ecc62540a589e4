// The metadata workers of several windows load records while the editor saves others: loads
// and saves from many threads at once give the same records as one after the other.

#include "records/HandlerResult.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(RecordStorageThread, LoadsAndSavesFromManyThreadsAtOnce)
{
    TestSettings settings;
    testsupport::TempDir dir;
    constexpr int kFolders = 4;
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                               "rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:Matter='M' "
                               "kv:UID='U'/></rdf:RDF></x:xmpmeta>";
    for (int i = 0; i < kFolders; ++i)
        MakeFolderWithFile(dir / std::to_string(i), packet);
    // A folder without its file: every save is refused without writing.
    std::filesystem::create_directories(dir / "empty");

    std::vector<std::thread> threads;
    std::vector<int> failures(kFolders, 0);
    for (int i = 0; i < kFolders; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) {
                auto record = MakeRecord(dir / std::to_string(i), FileType::Folder);
                record->Load();
                auto empty = MakeRecord(dir / "empty", FileType::Folder);
                empty->Load();
                if (record->m_matter != "M" || record->m_uid != "U"
                    || empty->Save() != HandlerResult::ReadOnly)
                    ++failures[i];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kFolders, 0));
}
