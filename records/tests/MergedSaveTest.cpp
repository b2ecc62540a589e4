// A record window's edits saved over a file another program changed since it was read: both
// programs' fields end in the file, a field changed by both is asked about once, and a refusal
// leaves the file as the other program left it.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"

#include "records/HandlerResult.h"
#include "records/RecordMerge.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void exiftool(const fs::path& file, const std::vector<std::string>& assignments)
{
    std::vector<std::string> argv{"exiftool", "-q", "-overwrite_original"};
    argv.insert(argv.end(), assignments.begin(), assignments.end());
    argv.push_back(file.string());
    const auto done = testsupport::run(argv);
    ASSERT_EQ(done.exitCode, 0) << done.errors;
}

// A change of the modification time alone, as a backup or sync tool makes it.
void touch(const fs::path& file)
{
    struct stat facts { };
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    const timespec times[2] = {facts.st_atim, {facts.st_mtim.tv_sec + 5, facts.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

} // namespace

TEST(MergedSave, KeepsBothProgramsFieldsAndAsksOnlyAboutFieldsBothChanged)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    const std::vector<std::string> cityAndHeadline{
        "-XMP-photoshop:City=Visby", "-XMP-photoshop:Headline=Deras"};
    const struct {
        const char* name;
        std::function<void(const fs::path&)> otherProgram;
        std::optional<ConflictChoice> answer; // nothing: Cancel
        bool asked;
        HandlerResult result;
        const char* headline; // in the file afterwards
        const char* city;
    } cases[] = {
        {"touched", touch, ConflictChoice::KeepMine, false, HandlerResult::Success, "Min", "Slite"},
        {"another field", [](const fs::path& f) { exiftool(f, {"-XMP-photoshop:City=Visby"}); },
            ConflictChoice::KeepMine, false, HandlerResult::Success, "Min", "Visby"},
        {"the same field, mine kept", [&](const fs::path& f) { exiftool(f, cityAndHeadline); },
            ConflictChoice::KeepMine, true, HandlerResult::Success, "Min", "Visby"},
        {"the same field, theirs taken", [&](const fs::path& f) { exiftool(f, cityAndHeadline); },
            ConflictChoice::TakeTheirs, true, HandlerResult::Success, "Deras", "Visby"},
        {"the same field, cancelled", [&](const fs::path& f) { exiftool(f, cityAndHeadline); }, std::nullopt,
            true, HandlerResult::FileChanged, "Deras", "Visby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path file = dir.path() / "a.jpg";
        jpegfixtures::makeJpeg(file);
        exiftool(file, {"-XMP-photoshop:Headline=Gammal", "-XMP-photoshop:City=Slite"});

        auto record = MakeRecord(file, FileType::Jpeg);
        record->Load();
        const auto base = CopyRecordContent(*record);
        record->m_headline = "Min";
        c.otherProgram(file);
        ASSERT_TRUE(record->IsFileChangedSinceRead());
        const auto before = testsupport::readBytes(file);

        std::vector<std::vector<RecordPart>> questions;
        const MergedSave saved = SaveMerged(*base, *record, [&](const std::vector<RecordPart>& parts) {
            questions.push_back(parts);
            return c.answer;
        });
        EXPECT_EQ(saved.result, c.result);
        EXPECT_EQ(saved.cancelled, !c.answer);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked && !questions.empty()) {
            EXPECT_EQ(questions.front(), std::vector<RecordPart>{RecordPart::Headline});
        }
        EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:Headline"), c.headline);
        EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:City"), c.city);
        // The window's own record is only read: its edits and the identity it read stay.
        EXPECT_EQ(record->m_headline, "Min");
        if (!c.answer) {
            EXPECT_EQ(testsupport::readBytes(file), before);
            EXPECT_EQ(saved.saved, nullptr);
            continue;
        }
        ASSERT_NE(saved.saved, nullptr);
        EXPECT_EQ(saved.saved->m_headline, c.headline);
        EXPECT_FALSE(saved.saved->IsFileChangedSinceRead())
            << "the saved record holds the file's new identity";
        // Taken into the window's record, the next save goes straight into the file.
        record->TakeLoadedFrom(*saved.saved);
        record->m_matter = "Efter";
        EXPECT_EQ(record->Save(), HandlerResult::Success);
        EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:City"), c.city);
    }
}

TEST(MergedSave, ChangeSeenBeforeAnySaveAndNotAfterTheRecordsOwn)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "a.jpg";
    jpegfixtures::makeJpeg(file);
    auto record = MakeRecord(file, FileType::Jpeg);
    record->Load();
    EXPECT_FALSE(record->IsFileChangedSinceRead());
    record->m_headline = "Egen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_FALSE(record->IsFileChangedSinceRead());
    touch(file);
    EXPECT_TRUE(record->IsFileChangedSinceRead());
    record->Load();
    EXPECT_FALSE(record->IsFileChangedSinceRead());
    fs::remove(file);
    EXPECT_TRUE(record->IsFileChangedSinceRead());
}
