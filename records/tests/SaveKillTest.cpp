// The save driver killed at random moments of a save: every file reads back whole, with the
// old record or the new one, and the next save leaves no temporary copy behind (nor, in a TIFF
// file, any text of the killed save). The number of
// kills per kind of file is KAVEL_SAVE_KILLS (default 25; a release check runs 200).

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "SaveDriverRuns.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

namespace {

struct KillCase {
    const char* name;
    int type;
    std::string headline;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveKill : public testing::TestWithParam<KillCase> { };

TEST_P(SaveKill, EveryKilledSaveLeavesTheOldRecordOrTheNew)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const KillCase& c = GetParam();
    testsupport::TempDir dir;
    std::filesystem::path subject;
    if (c.type == FileType::Jpeg) {
        subject = dir / "picture.jpg";
        jpegfixtures::makeJpeg(subject, {}, 1200, 900);
    } else if (c.type == FileType::Tiff) {
        subject = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan"});
    } else {
        subject = MakeFolderWithFile(dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
    }
    ASSERT_EQ(savedriver::Run(c.type, subject, "Hamnen").saveResult, HandlerResult::Success);
    const auto file = c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
    const auto folder = file.parent_path();
    const auto before = testsupport::readBytes(file);

    setenv("KAVEL_REGISTRY_FILE", "/nonexistent/kavel-registry", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // How long a save takes, so that the kills fall all over it.
    std::chrono::microseconds span{0};
    ASSERT_FALSE(savedriver::RunAndKill(
        savedriver::DriverArguments(c.type, subject, c.headline), std::nullopt, &span));
    ASSERT_GT(testsupport::readBytes(file), std::vector<uint8_t>{}) << "the measuring save wrote the file";

    std::mt19937 random(20261212);
    std::uniform_int_distribution<int64_t> moment(0, span.count());
    int killed = 0;
    int oldRecords = 0;
    for (int round = 0; round < savedriver::Kills(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testsupport::writeBytes(file, before);
        if (savedriver::RunAndKill(savedriver::DriverArguments(c.type, subject, c.headline),
                std::chrono::microseconds(moment(random))))
            ++killed;
        auto record = MakeRecord(subject, c.type);
        record->Load();
        ASSERT_FALSE(record->m_readOnly) << "the file no longer reads whole";
        ASSERT_TRUE(record->m_headline == "Hamnen" || record->m_headline == c.headline) << record->m_headline;
        oldRecords += record->m_headline == "Hamnen";
        // The next save cleans up whatever the killed one left beside the file.
        record->m_headline = "Hamnen";
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        if (c.type == FileType::Tiff) {
            // Whatever the killed save left in the file's unused space is blanked by now.
            const auto bytes = testsupport::readBytes(file);
            ASSERT_EQ(
                std::search(bytes.begin(), bytes.end(), c.headline.begin(), c.headline.end()), bytes.end())
                << "text of the killed save is left in the file";
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ASSERT_NE(entry.path().filename().string().rfind(".kavel-save-", 0), 0u) << entry.path();
    }
    unsetenv("KAVEL_REGISTRY_FILE");
    unsetenv("ASAN_OPTIONS");
    EXPECT_GT(killed, 0);
    RecordProperty("killed", killed);
    RecordProperty("old_records", oldRecords);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveKill,
    testing::Values(KillCase{"jpeg", FileType::Jpeg, "Kajen"},
        KillCase{"tiff_fitting", FileType::Tiff, "Kajen"},
        KillCase{"tiff_growing", FileType::Tiff, std::string(6000, 'k')},
        KillCase{"folder", FileType::Folder, "Kajen"}),
    [](const testing::TestParamInfo<KillCase>& test) { return std::string(test.param.name); });

} // namespace
