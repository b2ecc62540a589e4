// Why a record cannot be saved, as its load finds it and as a check before a save finds it
// again.

#include "records/HandlerResult.h"

#include "ChildProcess.h"
#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "TiffFixtures.h"

#include "testsupport/FileModesHold.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A header, one empty object, a trailer and an end mark, with no XMP packet. The record must be
// read-only for being a PDF, whatever it holds.
const char* const kPdf = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";

// The result of Load is not looked at here, because many callers load files that are meant to
// fail; they ask the record for its reason instead.
std::unique_ptr<CImageData> loaded(const fs::path& path, int32_t type)
{
    auto record = MakeRecord(path, type);
    record->Load();
    return record;
}

TEST(ReadOnlyReason, EachCauseIsNamedByTheLoad)
{
    TestSettings settings;
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        int32_t type;
        // Gets a path where nothing exists yet and must create the file or folder there.
        std::function<void(const fs::path&)> make;
        ReadOnlyReason reason;
    };
    // Shared by the cases that start from a sound picture and then spoil it. The lambdas in the
    // table hold a reference to it, so it has to be declared before them.
    const auto picture = [](const fs::path& file) { jpegfixtures::makeJpeg(file); };
    const Case cases[] = {
        {"plain.jpg", FileType::Jpeg, picture, ReadOnlyReason::None},
        {"locked.jpg", FileType::Jpeg,
            [&](const fs::path& file) {
                // The picture has to be written before its mode is set to read-only.
                picture(file);
                ::chmod(file.c_str(), 0444);
            },
            ReadOnlyReason::FileReadOnly},
        {"letter.pdf", FileType::Pdf, [](const fs::path& file) { testsupport::writeText(file, kPdf); },
            ReadOnlyReason::Pdf},
        {"Parish", FileType::Folder, [](const fs::path& folder) { fs::create_directory(folder); },
            ReadOnlyReason::NoFolderFile},
        {"empty.jpg", FileType::Jpeg, [](const fs::path& file) { testsupport::writeText(file, ""); },
            ReadOnlyReason::NotWritableKind},
        {"notes.jpg", FileType::Jpeg, [](const fs::path& file) { testsupport::writeText(file, "a letter"); },
            ReadOnlyReason::NotWritableKind},
        {"cut.jpg", FileType::Jpeg,
            [&](const fs::path& file) {
                // Half a JPEG still begins as one, so its kind is recognised and the reason is
                // Damaged. The empty file and the plain letter do not begin as a JPEG and are
                // named NotWritableKind.
                picture(file);
                fs::resize_file(file, fs::file_size(file) / 2);
            },
            ReadOnlyReason::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        c.make(path);
        const auto record = loaded(path, c.type);
        EXPECT_EQ(record->GetReadOnlyReason(), c.reason);
        // The flag and the reason must agree: a record is read-only exactly when it has a reason
        // other than None.
        EXPECT_EQ(record->m_readOnly, c.reason != ReadOnlyReason::None);
    }
    ::chmod((dir / "locked.jpg").c_str(), 0644);
}

TEST(ReadOnlyReason, AFileNobodyMayReadIsNamedWithItsError)
{
    TestSettings settings;
    // Some users, the superuser above all, can read a file whatever its mode. The load would then
    // succeed and there would be no refusal to name, so the test is skipped.
    const testsupport::FileModesHold modes;
    if (!modes.Holds())
        GTEST_SKIP() << "this superuser reads a file of mode 000";
    testsupport::TempDir dir;
    const fs::path file = dir / "locked.jpg";
    jpegfixtures::makeJpeg(file);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const auto record = loaded(file, FileType::Jpeg);
    EXPECT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::CannotRead);
    EXPECT_EQ(record->m_openError, EACCES);
    // Made readable, it still holds no record: only a new read gives it one.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Success says that the check could be made, not that the record can be saved. The reason
    // stays CannotRead, since saving a record that was never read would not rest on what the file
    // holds.
    EXPECT_EQ(record->RefreshReadOnly(), HandlerResult::Success);
    EXPECT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::CannotRead);
}

// Root may make files anywhere: the folder's refusal is seen by an unprivileged user.
TEST(ReadOnlyReason, AFolderThatTakesNoNewFileIsNamedAndAskedAgain)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path folder = dir / "Parish";
    fs::create_directory(folder);
    const fs::path file = folder / "church.jpg";
    jpegfixtures::makeJpeg(file);
    // The file and the outer folder are opened to everyone because the child runs as another user.
    // That leaves the inner folder's mode as the only thing that can refuse.
    fs::permissions(file, fs::perms::all);
    fs::permissions(dir.path(), fs::perms::all);
    // Lets the child enter the folder and read the file, but not create or rename anything in it.
    const auto readAndExecute = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder, readAndExecute);
    // Assertions made in a child process would not reach this one, so the child answers by exit
    // code: 1 for the load, 2 for the check, 3 for the save, 0 when all three were right.
    const ChildOutcome outcome = RunInChild(
        [&] {
            auto record = loaded(file, FileType::Jpeg);
            if (record->GetReadOnlyReason() != ReadOnlyReason::FolderTakesNoFile)
                return 1;
            // The file itself is writable: asking it alone would call the record writable.
            if (record->RefreshReadOnly() != HandlerResult::Success
                || record->GetReadOnlyReason() != ReadOnlyReason::FolderTakesNoFile)
                return 2;
            return record->Save() == HandlerResult::ReadOnly ? 0 : 3;
        },
        true);
    // Put back before the assertions, which may leave the test early; the temporary folder cannot
    // be emptied while this one refuses changes.
    fs::permissions(folder, fs::perms::all);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 0);
}

// A shared folder (mode 1777) lets only a file's owner, the folder's owner or the superuser
// replace a file, as a save of a JPEG or a folder file does: another user's file there reads
// read-only, though the file itself and the folder take writes. Run as "nobody" in a child, for
// files the superuser hands to another user.
TEST(ReadOnlyReason, AnotherUsersFileInASharedFolderIsNamed)
{
    TestSettings settings;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    // Has to be the user the child runs as: the cases own.jpg and "in own folder.jpg" are writable
    // only because this user owns the file or the folder.
    constexpr uid_t kNobody = 65534;
    constexpr uid_t kSomeoneElse = 65533;
    testsupport::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    struct Case {
        const char* name;
        int32_t type;
        uid_t fileOwner;
        uid_t folderOwner;
        ReadOnlyReason reason;
    };
    // Owner 0 leaves the folder with the superuser. For others.jpg the child then owns neither the
    // file nor the folder and is refused; owning either one, as in the next two JPEG cases, is
    // enough.
    const Case cases[] = {
        {"others.jpg", FileType::Jpeg, kSomeoneElse, 0, ReadOnlyReason::OwnerOnlyFolder},
        {"others folder", FileType::Folder, kSomeoneElse, 0, ReadOnlyReason::OwnerOnlyFolder},
        {"own.jpg", FileType::Jpeg, kNobody, 0, ReadOnlyReason::None},
        {"in own folder.jpg", FileType::Jpeg, kSomeoneElse, kNobody, ReadOnlyReason::None},
        // Written in place, never replaced.
        {"others.tif", FileType::Tiff, kSomeoneElse, 0, ReadOnlyReason::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = dir / (std::string("shared ") + c.name);
        fs::create_directory(shared);
        // The subject is what the record is made from and the file is what a save changes. They
        // are the same for a picture, but for a folder the subject is the folder and the file lies
        // inside it. The TIFF fixture picks its own file name, so both are set anew.
        fs::path subject = shared / c.name;
        fs::path file = subject;
        if (c.type == FileType::Jpeg) {
            jpegfixtures::makeJpeg(file);
        } else if (c.type == FileType::Tiff) {
            subject = file = MakeTiffFixture(shared, TiffFixture{.name = "scan"});
        } else {
            subject = shared;
            file = shared / OwnSchema::FolderFileName;
            testsupport::writeText(file, XmpPacketWithHeadline("Gammal", 2000));
        }
        // Writable by everyone, so that ownership is the only ground left for a refusal.
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        // The leading 1 is the sticky bit. Without it anyone who may write to the folder could
        // replace the file, and no case would be refused.
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const auto before = testsupport::readBytes(file);
        // The record is made, checked and saved wholly within the child, as the user whose rights
        // are being tested.
        const ChildOutcome outcome = RunInChild(
            [&] {
                auto record = loaded(subject, c.type);
                if (record->GetReadOnlyReason() != c.reason)
                    return 1;
                if (record->RefreshReadOnly() != HandlerResult::Success
                    || record->GetReadOnlyReason() != c.reason)
                    return 2;
                // Gives the save a change to write in the refused cases as well as in the allowed
                // ones.
                record->m_headline = "Kajen";
                const HandlerResult saved = record->Save();
                const bool refused = c.reason != ReadOnlyReason::None;
                return saved == (refused ? HandlerResult::ReadOnly : HandlerResult::Success) ? 0 : 3;
            },
            true);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exitCode, 0) << "1: the load, 2: the check, 3: the save answered otherwise";
        // Where the save is allowed the file is meant to change, so its bytes are compared only
        // after a refusal.
        if (c.reason != ReadOnlyReason::None) {
            EXPECT_EQ(testsupport::readBytes(file), before);
        }
    }
}

TEST(ReadOnlyReason, TheCheckBeforeASaveFollowsTheFilesMode)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const fs::path file = dir / "church.jpg";
    jpegfixtures::makeJpeg(file);
    // Locked before the load, so the record starts out read-only and the check has to lift that
    // without a new load.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    auto record = loaded(file, FileType::Jpeg);
    ASSERT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::FileReadOnly);

    // The mode changes behind the record's back; RefreshReadOnly has to ask the file again instead
    // of repeating what the load found.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(record->RefreshReadOnly(), HandlerResult::Success);
    EXPECT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::None);
    record->m_headline = "Hamnen";
    EXPECT_EQ(record->Save(), HandlerResult::Success);

    // The other way round: a record that has just been saved becomes read-only through the check
    // alone, and the next save must leave the bytes as they are.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(record->RefreshReadOnly(), HandlerResult::Success);
    EXPECT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::FileReadOnly);
    const auto before = testsupport::readBytes(file);
    record->m_headline = "Kajen";
    EXPECT_EQ(record->Save(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readBytes(file), before);

    // Gone: the check says so and leaves the record as it was, for the save to tell.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // Brings the reason back to None while the file still exists. The None seen after the removal
    // is then the last good answer, left alone by the failed check.
    EXPECT_EQ(record->RefreshReadOnly(), HandlerResult::Success);
    fs::remove(file);
    EXPECT_EQ(record->RefreshReadOnly(), HandlerResult::CannotOpen);
    EXPECT_EQ(record->GetReadOnlyReason(), ReadOnlyReason::None);

    // What the file itself lacks stays until it is read again.
    testsupport::writeText(dir / "letter.pdf", kPdf);
    auto pdf = loaded(dir / "letter.pdf", FileType::Pdf);
    // The check succeeds here as well, yet the reason does not move: it lies in the kind of file,
    // which no change of mode can lift.
    EXPECT_EQ(pdf->RefreshReadOnly(), HandlerResult::Success);
    EXPECT_EQ(pdf->GetReadOnlyReason(), ReadOnlyReason::Pdf);
}

} // namespace
