// A record is saved only into the file it was read from, as it was read: a file renamed, swapped
// with another, or changed by another program since the load answers 12 and keeps every byte;
// of two processes saving one file, one wins whole and the other hears of the change.

#include "ChildProcess.h"
#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* name;
    int type;
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

const Kind kKinds[] = {{"jpeg", FileType::Jpeg}, {"tiff", FileType::Tiff}, {"folder", FileType::Folder}};

// A file (or folder) of the kind in dir whose record, saved by the program, has the headline.
fs::path MakeSubject(
    const fs::path& dir, const Kind& kind, const std::string& name, const std::string& headline)
{
    fs::path subject;
    if (kind.type == FileType::Jpeg) {
        subject = dir / (name + ".jpg");
        jpegfixtures::makeJpeg(subject);
    } else if (kind.type == FileType::Tiff) {
        subject = MakeTiffFixture(dir, TiffFixture{.name = name.c_str()});
    } else {
        subject = MakeFolderWithFile(dir / name, XmpPacketWithHeadline("Gammal", 2000));
    }
    auto record = MakeRecord(subject, kind.type);
    record->Load();
    record->m_headline = headline;
    EXPECT_EQ(record->Save(), HandlerResult::Success) << subject;
    return subject;
}

// The bytes that hold the record: the file, or the folder's file.
std::vector<uint8_t> RecordBytes(const fs::path& subject, const Kind& kind)
{
    return testsupport::readBytes(
        kind.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject);
}

std::unique_ptr<CImageData> Loaded(const fs::path& subject, int type)
{
    auto record = MakeRecord(subject, type);
    record->Load();
    return record;
}

class SaveIdentity : public testing::TestWithParam<Kind> { };

TEST_P(SaveIdentity, FilesSwappedUnderAnOpenRecordAreBothLeftAlone)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path a = MakeSubject(dir.path(), kind, "a", "Record A");
    const fs::path b = MakeSubject(dir.path(), kind, "b", "Record B");
    auto record = Loaded(a, kind.type);
    ASSERT_EQ(record->m_headline, "Record A");
    const std::string uidA = record->m_uid;

    const fs::path aside = dir / "aside";
    fs::rename(a, aside);
    fs::rename(b, a);
    fs::rename(aside, b);
    const auto nowA = RecordBytes(a, kind);
    const auto nowB = RecordBytes(b, kind);

    record->m_headline = "Edited A";
    EXPECT_EQ(record->Save(), HandlerResult::FileChanged);
    EXPECT_EQ(RecordBytes(a, kind), nowA);
    EXPECT_EQ(RecordBytes(b, kind), nowB);
    EXPECT_EQ(Loaded(a, kind.type)->m_headline, "Record B");
    EXPECT_EQ(Loaded(b, kind.type)->m_uid, uidA);
    // The refusal stands until the record reads the file again.
    EXPECT_EQ(record->Save(), HandlerResult::FileChanged);
    EXPECT_EQ(RecordBytes(a, kind), nowA);
}

// The browser reads a listed record's file into a fresh record and hands the reading over: the
// listed record then saves into the file as one that read it itself.
TEST_P(SaveIdentity, ARecordHandedAReadingSavesIntoTheFileItWasRead)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path subject = MakeSubject(dir.path(), kind, "a", "Record A");
    auto listed = MakeRecord(subject, kind.type);
    auto reading = Loaded(subject, kind.type);

    listed->TakeLoadedFrom(*reading);
    listed->m_headline = "Edited A";
    EXPECT_EQ(listed->Save(), HandlerResult::Success);
    EXPECT_EQ(Loaded(subject, kind.type)->m_headline, "Edited A");
    // The fresh record holds what the listed one had: nothing read, nothing to save.
    EXPECT_EQ(reading->Save(), HandlerResult::NotOpen);
}

// A record made ready for another read forgets all the last read gave it, down to the file it
// read: it saves nothing until it is read again, and then saves into the file.
TEST_P(SaveIdentity, ARecordResetForAReadSavesNothingUntilReadAgain)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path subject = MakeSubject(dir.path(), kind, "a", "Record A");
    auto record = Loaded(subject, kind.type);
    const auto before = RecordBytes(subject, kind);
    record->m_flag = true;

    record->ResetForRead();
    EXPECT_EQ(record->m_openResult, std::nullopt);
    EXPECT_EQ(record->m_headline, "");
    EXPECT_EQ(record->m_pBio, nullptr);
    EXPECT_TRUE(record->m_flag) << "the shell's flag stays";
    EXPECT_EQ(record->GetPath(), subject.string());
    EXPECT_EQ(record->Save(), HandlerResult::NotOpen);
    EXPECT_EQ(RecordBytes(subject, kind), before);

    record->Load();
    EXPECT_EQ(record->m_headline, "Record A");
    record->m_headline = "Edited A";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_EQ(Loaded(subject, kind.type)->m_headline, "Edited A");
}

class ChangedByAnotherProgram : public testing::TestWithParam<Kind> { };

TEST_P(ChangedByAnotherProgram, IsRefusedUntilTheRecordIsReadAgain)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path subject = MakeSubject(dir.path(), kind, "scan", "Hamnen");
    const fs::path& file = subject;
    auto record = Loaded(subject, kind.type);

    // Another program writes a field into the file after the load.
    const auto changed = testsupport::run(
        {"exiftool", "-q", "-overwrite_original", "-XMP-photoshop:City=Visby", file.string()});
    ASSERT_EQ(changed.exitCode, 0) << changed.errors;
    const auto theirs = RecordBytes(subject, kind);
    record->m_headline = "Kajen";
    EXPECT_EQ(record->Save(), HandlerResult::FileChanged);
    EXPECT_EQ(RecordBytes(subject, kind), theirs);

    // Read again, the record holds both programs' fields, and saves (twice, as the editor may).
    record->Load();
    EXPECT_EQ(record->m_city, "Visby");
    record->m_headline = "Kajen";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    record->m_parish = "Visby domkyrkoförsamling";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    auto again = Loaded(subject, kind.type);
    EXPECT_EQ(again->m_headline, "Kajen");
    EXPECT_EQ(again->m_city, "Visby");
    EXPECT_EQ(again->m_parish, "Visby domkyrkoförsamling");
    EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:City"), "Visby");
    EXPECT_EQ(jpegfixtures::toolValue(file, "XMP-photoshop:Headline"), "Kajen");

    // A change of nothing but the modification time counts too: the tool may have rewritten
    // the file in the same length.
    struct stat facts { };
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    const timespec times[2]
        = {facts.st_atim, {facts.st_mtim.tv_sec, (facts.st_mtim.tv_nsec + 1) % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    again->m_headline = "Tredje";
    EXPECT_EQ(again->Save(), HandlerResult::FileChanged);
}

// The pairs per kind of file; KAVEL_SAVE_PAIRS overrides.
int Pairs()
{
    const char* text = std::getenv("KAVEL_SAVE_PAIRS");
    return text ? std::max(1, std::atoi(text)) : 200;
}

// A process that loads the record, says so on `loaded`, waits for a byte on `go`, saves its
// own headline and matter and exits with the save's answer.
pid_t StartSaver(const fs::path& subject, int type, const std::string& text, int loaded, int go)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    auto record = MakeRecord(subject, type);
    record->Load();
    char byte = 'l';
    if (::write(loaded, &byte, 1) != 1 || ::read(go, &byte, 1) != 1)
        ::_exit(100);
    record->m_headline = text;
    record->m_matter = text + " " + std::string(3000, 'm');
    ::_exit(ResultNumber(record->Save()));
}

// The answer the saver exited with; nothing when it did not exit.
std::optional<HandlerResult> SaveAnswerOf(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) { }
    if (!WIFEXITED(status))
        return std::nullopt;
    return static_cast<HandlerResult>(WEXITSTATUS(status));
}

TEST_P(SaveIdentity, OfTwoProcessesSavingOneFileExactlyOneWinsWhole)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    const fs::path subject = MakeSubject(dir.path(), kind, "shared", "Start");
    for (int pair = 0; pair < Pairs(); ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        int loaded[2];
        int go[2];
        ASSERT_EQ(::pipe(loaded), 0);
        ASSERT_EQ(::pipe(go), 0);
        const std::string texts[2] = {"First " + std::to_string(pair), "Second " + std::to_string(pair)};
        const pid_t savers[2] = {StartSaver(subject, kind.type, texts[0], loaded[1], go[0]),
            StartSaver(subject, kind.type, texts[1], loaded[1], go[0])};
        char bytes[2];
        ASSERT_EQ(::read(loaded[0], bytes, 1) + ::read(loaded[0], bytes + 1, 1), 2);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        const std::optional<HandlerResult> answers[2] = {SaveAnswerOf(savers[0]), SaveAnswerOf(savers[1])};
        for (const int fd : {loaded[0], loaded[1], go[0], go[1]})
            ::close(fd);

        const int winners = (answers[0] == HandlerResult::Success) + (answers[1] == HandlerResult::Success);
        ASSERT_EQ(winners, 1) << testing::PrintToString(answers[0]) << " "
                              << testing::PrintToString(answers[1]);
        const int winner = answers[0] == HandlerResult::Success ? 0 : 1;
        ASSERT_EQ(answers[1 - winner], HandlerResult::FileChanged);
        const auto now = Loaded(subject, kind.type);
        ASSERT_FALSE(now->m_readOnly) << "the file reads whole";
        ASSERT_EQ(now->m_headline, texts[winner]);
        ASSERT_EQ(now->m_matter, texts[winner] + " " + std::string(3000, 'm'));
    }
    RecordProperty("pairs", Pairs());
}

std::string KindName(const testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveIdentity, testing::ValuesIn(kKinds), KindName);
INSTANTIATE_TEST_SUITE_P(Pictures, ChangedByAnotherProgram, testing::Values(kKinds[0], kKinds[1]), KindName);

// A JPEG or a folder's file is saved through a new file beside it: in a folder that takes no
// new file its record is read-only from the load on, like a read-only file. A TIFF, saved in
// place, stays writable there.
TEST(SaveIdentityFolders, ARecordWhoseFolderTakesNoNewFileLoadsReadOnly)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    fs::permissions(dir.path(), fs::perms::all);
    struct Subject {
        Kind kind;
        fs::path path;
        bool readOnly;
    };
    const Subject subjects[] = {{kKinds[0], MakeSubject(folder, kKinds[0], "a", "Hamnen"), true},
        {kKinds[1], MakeSubject(folder, kKinds[1], "b", "Hamnen"), false},
        {kKinds[2], MakeSubject(folder, kKinds[2], "c", "Hamnen"), true}};
    for (const Subject& subject : subjects) {
        const fs::path file
            = subject.kind.type == FileType::Folder ? subject.path / OwnSchema::FolderFileName : subject.path;
        fs::permissions(file, fs::perms::all);
        if (subject.kind.type == FileType::Folder)
            fs::permissions(subject.path, fs::perms::all);
    }
    fs::permissions(folder,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    // The locked folder holds the JPEG and the TIFF; the folder record's own folder is the
    // locked one's child, so lock that too.
    fs::permissions(subjects[2].path,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);

    for (const Subject& subject : subjects) {
        SCOPED_TRACE(subject.kind.name);
        const auto before = RecordBytes(subject.path, subject.kind);
        // Root may make files anywhere: the load runs as an unprivileged user then.
        const ChildOutcome outcome = RunInChild(
            [&] {
                auto record = Loaded(subject.path, subject.kind.type);
                if (record->m_readOnly != subject.readOnly)
                    return 1;
                record->m_headline = "Kajen";
                const HandlerResult saved = record->Save();
                return saved == (subject.readOnly ? HandlerResult::ReadOnly : HandlerResult::Success) ? 0 : 2;
            },
            true);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exitCode, 0);
        if (subject.readOnly) {
            EXPECT_EQ(RecordBytes(subject.path, subject.kind), before);
        }
    }
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(subjects[2].path, fs::perms::owner_all);
}

} // namespace
