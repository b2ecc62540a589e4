// The save driver killed at random moments of a merged save (a window's edit saved over a file
// changed since it was read): the file reads back whole with the record it held or the merged
// one, and never holds the edit of another picture's record. A file swapped with another
// picture's is left byte for byte. The number of kills per case is KAVEL_SAVE_KILLS (default
// 25; a release check runs 200).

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

namespace fs = std::filesystem;

struct MergeKillCase {
    const char* name;
    int type;
    bool swapped; // the file holds another picture's record; else another program's change
};

void PrintTo(const MergeKillCase& c, std::ostream* out)
{
    *out << c.name;
}

// A file of the kind named `name` in the folder, with a record saved into it (with a UID).
fs::path describedFile(const fs::path& dir, const std::string& name, int type, const std::string& headline)
{
    fs::create_directories(dir);
    fs::path path;
    if (type == FileType::Jpeg) {
        path = dir / (name + ".jpg");
        jpegfixtures::makeJpeg(path, {}, 600, 400);
    } else if (type == FileType::Tiff) {
        path = MakeTiffFixture(dir, TiffFixture{.name = name.c_str()});
    } else {
        path = MakeFolderWithFile(dir / name, XmpPacketWithHeadline("", 2000));
    }
    auto record = MakeRecord(path, type);
    record->Load();
    record->m_headline = headline;
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    return path;
}

fs::path recordFile(const fs::path& path, int type)
{
    return type == FileType::Folder ? path / OwnSchema::FolderFileName : path;
}

bool holds(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class MergedSaveKill : public testing::TestWithParam<MergeKillCase> { };

TEST_P(MergedSaveKill, EveryKilledSaveLeavesTheFilesRecordOrTheMergedOne)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const MergeKillCase& c = GetParam();
    testsupport::TempDir dir;
    const fs::path subject = describedFile(dir.path(), "picture", c.type, "Hamnen");
    const fs::path file = recordFile(subject, c.type);
    // The window's base: the file as it was read, kept aside.
    const fs::path base = describedFile(dir / "base", "picture", c.type, "Hamnen");
    fs::copy_file(file, recordFile(base, c.type), fs::copy_options::overwrite_existing);
    std::string ownUid;
    {
        auto record = MakeRecord(subject, c.type);
        record->Load();
        ownUid = record->m_uid;
        if (c.swapped) {
            const fs::path other = describedFile(dir / "other", "picture", c.type, "Annan");
            fs::copy_file(recordFile(other, c.type), file, fs::copy_options::overwrite_existing);
        } else {
            record->m_city = "Visby"; // another program's change
            ASSERT_EQ(record->Save(), HandlerResult::Success);
        }
    }
    const auto before = testsupport::readBytes(file);
    const std::string edit = "Kajen";
    const auto arguments = savedriver::MergeDriverArguments(c.type, subject, edit, base);

    setenv("KAVEL_REGISTRY_FILE", "/nonexistent/kavel-registry", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::chrono::microseconds span{0};
    ASSERT_FALSE(savedriver::RunAndKill(arguments, std::nullopt, &span));
    {
        auto record = MakeRecord(subject, c.type);
        record->Load();
        EXPECT_EQ(record->m_headline, c.swapped ? "Annan" : edit) << "the measuring save";
    }

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int64_t> moment(0, span.count());
    int killed = 0;
    for (int round = 0; round < savedriver::Kills(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testsupport::writeBytes(file, before);
        if (savedriver::RunAndKill(arguments, std::chrono::microseconds(moment(random))))
            ++killed;
        const auto bytes = testsupport::readBytes(file);
        auto record = MakeRecord(subject, c.type);
        record->Load();
        ASSERT_FALSE(record->m_readOnly) << "the file no longer reads whole";
        if (c.swapped) {
            ASSERT_EQ(bytes, before) << "another picture's record was written";
            ASSERT_FALSE(holds(bytes, edit));
            ASSERT_FALSE(holds(bytes, ownUid));
        } else {
            ASSERT_TRUE(record->m_headline == "Hamnen" || record->m_headline == edit) << record->m_headline;
            ASSERT_EQ(record->m_city, "Visby") << "the other program's change is kept";
            ASSERT_EQ(record->m_uid, ownUid);
        }
        // The next save cleans up whatever the killed one left beside the file.
        record->m_matter = "Efter";
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            ASSERT_NE(entry.path().filename().string().rfind(".kavel-save-", 0), 0u) << entry.path();
    }
    unsetenv("KAVEL_REGISTRY_FILE");
    unsetenv("ASAN_OPTIONS");
    EXPECT_GT(killed, 0);
    RecordProperty("killed", killed);
}

INSTANTIATE_TEST_SUITE_P(Files, MergedSaveKill,
    testing::Values(MergeKillCase{"jpeg", FileType::Jpeg, false},
        MergeKillCase{"jpeg_swapped", FileType::Jpeg, true}, MergeKillCase{"tiff", FileType::Tiff, false},
        MergeKillCase{"tiff_swapped", FileType::Tiff, true}, MergeKillCase{"folder", FileType::Folder, false},
        MergeKillCase{"folder_swapped", FileType::Folder, true}),
    [](const testing::TestParamInfo<MergeKillCase>& test) { return std::string(test.param.name); });

} // namespace
