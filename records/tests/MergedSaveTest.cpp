// A record window's edits saved over a file another program changed since it was read: both
// programs' fields end in the file, a field changed by both is asked about once, and a refusal
// leaves the file as the other program left it.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"
#include "records/RecordMerge.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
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

        std::vector<std::vector<PartConflict>> questions;
        const MergedSave saved = SaveMerged(*base, *record, [&](const std::vector<PartConflict>& parts) {
            questions.push_back(parts);
            return c.answer;
        });
        EXPECT_EQ(saved.result, c.result);
        EXPECT_EQ(saved.cancelled, !c.answer);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked && !questions.empty()) {
            ASSERT_EQ(questions.front().size(), 1u);
            EXPECT_EQ(questions.front()[0].part, RecordPart::Headline);
            EXPECT_EQ(questions.front()[0].mine, "Min");
            EXPECT_EQ(questions.front()[0].theirs, "Deras");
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

namespace {

// A file of the kind with the headline given (none when empty). For a folder, the folder. With
// `ownRecord` the record is saved by this program, so that it holds a UID; else the headline
// is another program's, and the file holds no UID.
fs::path describedFile(const fs::path& dir, const std::string& name, int type, const std::string& headline,
    bool ownRecord = true)
{
    fs::path path;
    if (type == FileType::Jpeg) {
        path = dir / (name + ".jpg");
        jpegfixtures::makeJpeg(path);
    } else if (type == FileType::Tiff) {
        path = MakeTiffFixture(dir, TiffFixture{.name = name.c_str()});
    } else {
        path = MakeFolderWithFile(dir / name, XmpPacketWithHeadline(ownRecord ? "" : headline, 2000));
    }
    if (!ownRecord) {
        if (type != FileType::Folder && !headline.empty())
            exiftool(path, {"-XMP-photoshop:Headline=" + headline});
        return path;
    }
    auto record = MakeRecord(path, type);
    record->Load();
    record->m_headline = headline;
    record->m_matter = name;
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    return path;
}

// The file that holds the record: the folder file for a folder.
fs::path recordFile(const fs::path& path, int type)
{
    return type == FileType::Folder ? path / OwnSchema::FolderFileName : path;
}

std::string typeName(int type)
{
    return type == FileType::Jpeg ? "JPEG" : type == FileType::Tiff ? "TIFF" : "folder";
}

} // namespace

// Two files swapped under their names (a renaming tool, a restored backup of another picture):
// the save over the one the window read writes nothing into the other picture's record, and
// says why; neither file changes. Without a UID in either, the file moved into the name's
// place tells it.
TEST(MergedSave, NothingIsWrittenIntoAnotherPicturesRecord)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    for (const bool ownRecords : {true, false})
        for (const int type : {FileType::Jpeg, FileType::Tiff, FileType::Folder})
            for (const std::string headline : {"", "Hamnen"}) {
                SCOPED_TRACE(typeName(type) + " headline '" + headline + "'"
                    + (ownRecords ? "" : ", records of another program"));
                testsupport::TempDir dir;
                const fs::path a = describedFile(dir.path(), "a", type, headline, ownRecords);
                const fs::path b = describedFile(dir.path(), "b", type, headline, ownRecords);
                auto record = MakeRecord(a, type);
                record->Load();
                const auto base = CopyRecordContent(*record);
                record->m_headline = "Min";

                const fs::path parked = dir / "parked";
                fs::rename(recordFile(a, type), parked);
                fs::rename(recordFile(b, type), recordFile(a, type));
                fs::rename(parked, recordFile(b, type));
                const auto atA = testsupport::readBytes(recordFile(a, type));
                const auto atB = testsupport::readBytes(recordFile(b, type));

                ASSERT_EQ(record->Save(), HandlerResult::FileChanged);
                bool asked = false;
                const MergedSave saved = SaveMerged(*base, *record, [&](const std::vector<PartConflict>&) {
                    asked = true;
                    return ConflictChoice::KeepMine;
                });
                EXPECT_EQ(saved.result, HandlerResult::OtherRecord);
                EXPECT_FALSE(asked);
                EXPECT_EQ(saved.saved, nullptr);
                EXPECT_EQ(testsupport::readBytes(recordFile(a, type)), atA);
                EXPECT_EQ(testsupport::readBytes(recordFile(b, type)), atB);
                EXPECT_EQ(record->m_headline, "Min");
            }
}

// A record another program removed, or replaced by one without a UID: the first takes the
// typing as a new record, and says so; the second is another picture's.
TEST(MergedSave, ARemovedRecordIsSavedAsNewAndAnUnnamedOneIsLeftAlone)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    const struct {
        const char* name;
        std::vector<std::string> otherProgram;
        HandlerResult result;
        const char* headline; // in the file afterwards
    } cases[] = {
        {"removed altogether", {"-xmp:all="}, HandlerResult::Success, "Min"},
        {"replaced by a record without a UID", {"-xmp:all=", "-XMP-photoshop:Headline=Deras"},
            HandlerResult::OtherRecord, "Deras"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path file = describedFile(dir.path(), "a", FileType::Jpeg, "Gammal");
        auto record = MakeRecord(file, FileType::Jpeg);
        record->Load();
        const auto base = CopyRecordContent(*record);
        record->m_headline = "Min";
        exiftool(file, c.otherProgram);
        const auto before = testsupport::readBytes(file);

        const MergedSave saved = SaveMerged(*base, *record, nullptr);
        EXPECT_EQ(saved.result, c.result);
        EXPECT_EQ(saved.newRecord, c.result == HandlerResult::Success);
        EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:Headline"), c.headline);
        if (c.result != HandlerResult::Success) {
            EXPECT_EQ(testsupport::readBytes(file), before);
            continue;
        }
        const auto again = MakeRecord(file, FileType::Jpeg);
        again->Load();
        EXPECT_TRUE(again->m_uidInFile);
        EXPECT_NE(again->m_uid, record->m_uid) << "a new record, not the removed one";
        EXPECT_EQ(again->m_matter, "") << "only the typing";
    }
}

// A file that could not be read whole is no record to compare with: no question, the read's
// failure, nothing written.
TEST(MergedSave, AFileThatDoesNotReadWholeAnswersItsReadFailure)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> otherProgram;
        std::vector<HandlerResult> results; // any of them
        int error;
    } cases[] = {
        {"vanished", [](const fs::path& f) { fs::remove(f); }, {HandlerResult::CannotOpen}, ENOENT},
        {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); },
            {HandlerResult::BadFile, HandlerResult::NotSupported}, 0},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); },
            {HandlerResult::BadFile}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path file = describedFile(dir.path(), "a", FileType::Jpeg, "Gammal");
        auto record = MakeRecord(file, FileType::Jpeg);
        record->Load();
        const auto base = CopyRecordContent(*record);
        record->m_headline = "Min";
        c.otherProgram(file);
        const bool there = fs::exists(file);
        const auto before = there ? testsupport::readBytes(file) : std::vector<uint8_t>();

        bool asked = false;
        const MergedSave saved = SaveMerged(*base, *record, [&](const std::vector<PartConflict>&) {
            asked = true;
            return ConflictChoice::KeepMine;
        });
        EXPECT_FALSE(asked);
        EXPECT_NE(std::find(c.results.begin(), c.results.end(), saved.result), c.results.end())
            << saved.result;
        EXPECT_EQ(saved.saveError, c.error);
        EXPECT_EQ(saved.saved, nullptr);
        EXPECT_EQ(fs::exists(file), there);
        if (there) {
            EXPECT_EQ(testsupport::readBytes(file), before);
        }
    }
}

// A region corner the file holds as "nan" is the same corner at the next save.
TEST(MergedSave, ACornerThatIsNoNumberIsNoConflict)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path file = describedFile(dir.path(), "a", FileType::Jpeg, "Gammal");
    {
        auto record = MakeRecord(file, FileType::Jpeg);
        record->Load();
        auto item = std::make_unique<CMapItem>("Kyrkan");
        item->SetRect(std::nan(""), 0.1, 0.5, 0.5);
        record->m_pMapData->Append(std::move(item));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    auto record = MakeRecord(file, FileType::Jpeg);
    record->Load();
    ASSERT_EQ(record->m_pMapData->Count(), 1u);
    const auto base = CopyRecordContent(*record);
    record->m_city = "Visby";
    exiftool(file, {"-XMP-photoshop:Headline=Deras"});
    bool asked = false;
    const MergedSave saved = SaveMerged(*base, *record, [&](const std::vector<PartConflict>&) {
        asked = true;
        return ConflictChoice::KeepMine;
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(saved.result, HandlerResult::Success);
    EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:Headline"), "Deras");
    EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:City"), "Visby");
}
