// What a TIFF save answers when the disk fails it after the new packet is in use: the sync of
// the switch is told as such (the file holds the new record), and a former packet whose
// blanking failed leaves the file at the next save, so that no removed text stays in it.

#include "RecordTestSupport.h"
#include "SaveDriverRuns.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using savedriver::TracedCall;

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The calls of one name a save made on the file, in order.
std::vector<TracedCall> SaveCallsOnFile(const std::vector<TracedCall>& calls, const std::string& name)
{
    std::vector<TracedCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [&](const TracedCall& call) {
        return call.phase == "save" && call.touchesFile && call.name == name;
    });
    return found;
}

struct TiffSave {
    fs::path file;
    std::vector<TracedCall> calls; // of a save of "Kajen" over "Hemlig uppgift"
    std::vector<uint8_t> before; // the file before that save
};

// A TIFF whose record, saved by the program, has the headline "Hemlig uppgift", and the calls
// of a save of the headline "Kajen" (which takes the blank slot beside the packet).
TiffSave MakeTiffSave(const testsupport::TempDir& dir)
{
    TiffSave save;
    save.file = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan"});
    EXPECT_EQ(
        savedriver::Run(FileType::Tiff, save.file, "Hemlig uppgift").saveResult, HandlerResult::Success);
    save.before = testsupport::readBytes(save.file);
    const auto clean = savedriver::RunTraced(FileType::Tiff, save.file, "Kajen", save.file, "", save.calls);
    EXPECT_EQ(clean.saveResult, HandlerResult::Success) << clean.errors;
    testsupport::writeBytes(save.file, save.before);
    return save;
}

TEST(TiffSaveTruth, APacketWhoseBlankingFailedLeavesAtTheNextSave)
{
    REQUIRE_TOOL("strace");
    TestSettings settings;
    testsupport::TempDir dir;
    const TiffSave save = MakeTiffSave(dir);
    // The write that blanks the former packet is the save's last one; it fails, and so does
    // every write after it.
    const auto writes = SaveCallsOnFile(save.calls, "pwrite64");
    ASSERT_GE(writes.size(), 3u);
    const std::string inject = "pwrite64:error=EIO:when=" + std::to_string(writes.back().index) + "+";
    std::vector<TracedCall> calls;
    const auto faulted = savedriver::RunTraced(FileType::Tiff, save.file, "Kajen", save.file, inject, calls);
    EXPECT_EQ(faulted.saveResult, HandlerResult::Success) << "the new record is in the file, synced";
    ASSERT_TRUE(Holds(testsupport::readBytes(save.file), "Hemlig uppgift")) << "the blanking failed";

    const auto next = savedriver::Run(FileType::Tiff, save.file, "Tredje");
    EXPECT_EQ(next.saveResult, HandlerResult::Success);
    const auto bytes = testsupport::readBytes(save.file);
    EXPECT_FALSE(Holds(bytes, "Hemlig uppgift"));
    EXPECT_FALSE(Holds(bytes, "Kajen"));
    auto record = MakeRecord(save.file, FileType::Tiff);
    record->Load();
    EXPECT_FALSE(record->m_readOnly);
    EXPECT_EQ(record->m_headline, "Tredje");
}

TEST(TiffSaveTruth, ASyncThatFailsIsToldByWhatTheFileHolds)
{
    REQUIRE_TOOL("strace");
    TestSettings settings;
    testsupport::TempDir dir;
    const TiffSave save = MakeTiffSave(dir);
    // The new packet's sync, the switch's and the blanking's.
    const auto syncs = SaveCallsOnFile(save.calls, "fdatasync");
    ASSERT_EQ(syncs.size(), 3u);
    const struct {
        const char* name;
        int sync; // which of them fails
        HandlerResult answer;
        const char* headline; // the file's after the save
    } cases[] = {
        {"before the switch", 0, HandlerResult::WriteFailed, "Hemlig uppgift"},
        {"after the switch", 1, HandlerResult::NotSynced, "Kajen"},
        {"after the blanking", 2, HandlerResult::Success, "Kajen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeBytes(save.file, save.before);
        const std::string inject = "fdatasync:error=EIO:when=" + std::to_string(syncs[c.sync].index);
        std::vector<TracedCall> calls;
        const auto outcome
            = savedriver::RunTraced(FileType::Tiff, save.file, "Kajen", save.file, inject, calls);
        EXPECT_EQ(outcome.saveResult, c.answer) << outcome.errors;
        auto record = MakeRecord(save.file, FileType::Tiff);
        record->Load();
        EXPECT_FALSE(record->m_readOnly);
        EXPECT_EQ(record->m_headline, c.headline);
        if (c.answer == HandlerResult::WriteFailed) {
            EXPECT_EQ(testsupport::readBytes(save.file), save.before);
        }
    }
}

} // namespace
