// A save's answer names what happened: a file that could not be opened again, read or written
// answers the code of that failure with the system's reason, never "changed since it was read"
// or "damaged"; a folder that could not be synced answers a code of its own; a folder that
// cannot be opened to be synced is synced through its file system.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "SaveDriverRuns.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

namespace fs = std::filesystem;
using savedriver::TracedCall;
using Calls = std::vector<TracedCall>;

// What is left of the folder's calls once the record's own file and the folder itself are taken
// away. With the folder /d, a call on /d/picture.jpg (the file) or on /d is refused, and one on
// another name under /d passes.
bool IsTemporary(const TracedCall& call)
{
    return call.touchesFolder && !call.touchesFile && !call.onFolderItself;
}

// The position of the n-th (from 1) opening of the save's temporary file: the first makes it,
// the second reads it back.
Calls::const_iterator TemporaryOpening(const Calls& calls, int n)
{
    return std::find_if(calls.begin(), calls.end(), [&](const TracedCall& call) {
        // n goes down only for a call that passed the tests before it, so the order of the
        // conditions matters: with n = 2 the first match leaves 1 and the second leaves 0 and is
        // returned.
        return call.phase == "save" && call.name == "openat" && IsTemporary(call) && --n == 0;
    });
}

// Calls of the load never match. Started from calls.end() it answers calls.end(), so a selector
// whose anchor is missing ends in the test's check of `where`.
Calls::const_iterator FirstFrom(
    Calls::const_iterator from, const Calls& calls, const std::function<bool(const TracedCall&)>& wanted)
{
    return std::find_if(
        from, calls.end(), [&](const TracedCall& call) { return call.phase == "save" && wanted(call); });
}

// Where in a plain save's calls the failure is to fall.
using Selector = std::function<Calls::const_iterator(const Calls&)>;

Calls::const_iterator ReopenForReplacement(const Calls& calls)
{
    const auto temporary = TemporaryOpening(calls, 1);
    // Searches backwards from the call just before the temporary's opening, so the last opening of
    // the file is taken and not an earlier one.
    const auto reopen = std::find_if(std::make_reverse_iterator(temporary), calls.rend(),
        [](const TracedCall& call) { return call.name == "openat" && call.touchesFile; });
    // base() lies one past the call found, hence the step back.
    return reopen == calls.rend() ? calls.end() : std::prev(reopen.base());
}

// The file's pread64 calls made before the temporary exists are passed over.
Calls::const_iterator CopyRead(const Calls& calls)
{
    return FirstFrom(TemporaryOpening(calls, 1), calls,
        [](const TracedCall& call) { return call.name == "pread64" && call.touchesFile; });
}

Calls::const_iterator ReadBack(const Calls& calls)
{
    return FirstFrom(TemporaryOpening(calls, 2), calls,
        [](const TracedCall& call) { return call.name == "read" && IsTemporary(call); });
}

Calls::const_iterator CopyWrite(const Calls& calls)
{
    // The search can start at the first call: a write counts as the temporary's only through a
    // descriptor that its opening gave.
    return FirstFrom(calls.begin(), calls,
        [](const TracedCall& call) { return call.name == "write" && IsTemporary(call); });
}

Calls::const_iterator FolderSync(const Calls& calls)
{
    return FirstFrom(calls.begin(), calls,
        [](const TracedCall& call) { return call.name == "fsync" && call.onFolderItself; });
}

Calls::const_iterator FolderOpenForSync(const Calls& calls)
{
    const auto sync = FolderSync(calls);
    // Of several openings of the folder, the one nearest before the sync is taken.
    const auto open = std::find_if(std::make_reverse_iterator(sync), calls.rend(),
        [](const TracedCall& call) { return call.name == "openat" && call.onFolderItself; });
    return open == calls.rend() ? calls.end() : std::prev(open.base());
}

// One failure to inject and what the save must then answer. `where` finds the call in the trace of
// a run without faults, and `call` must be the name of what it finds.
struct AnswerCase {
    const char* name;
    int type;
    const char* call; // the failing call, as the tracer names it
    const char* error;
    Selector where;
    HandlerResult answer;
    int reason; // errno the record gives for the answer
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

const AnswerCase kCases[] = {
    {"jpeg_reopen", FileType::Jpeg, "openat", "EIO", ReopenForReplacement, HandlerResult::CannotOpen, EIO},
    {"jpeg_copy_read", FileType::Jpeg, "pread64", "EIO", CopyRead, HandlerResult::ReadFailed, EIO},
    {"jpeg_read_back", FileType::Jpeg, "read", "EIO", ReadBack, HandlerResult::ReadFailed, EIO},
    {"jpeg_copy_write", FileType::Jpeg, "write", "ENOSPC", CopyWrite, HandlerResult::WriteFailed, ENOSPC},
    {"jpeg_folder_sync", FileType::Jpeg, "fsync", "EIO", FolderSync, HandlerResult::FolderNotSynced, EIO},
    {"jpeg_folder_unopened", FileType::Jpeg, "openat", "EACCES", FolderOpenForSync, HandlerResult::Success,
        0},
    {"folder_reopen", FileType::Folder, "openat", "EIO", ReopenForReplacement, HandlerResult::CannotOpen,
        EIO},
    {"folder_folder_sync", FileType::Folder, "fsync", "EIO", FolderSync, HandlerResult::FolderNotSynced, EIO},
};

class SaveAnswers : public testing::TestWithParam<AnswerCase> { };

// Saves three times: plainly, traced without a fault to find the call's number, and traced with
// that call failing. The number carries over only while both traced runs make the same calls up to
// the failure.
TEST_P(SaveAnswers, NameWhatHappened)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const AnswerCase& c = GetParam();
    testsupport::TempDir dir;
    fs::path subject;
    if (c.type == FileType::Jpeg) {
        // RunTraced puts its log one level above the file's folder, so this extra folder keeps the
        // log inside dir.
        fs::create_directories(dir / "scans");
        subject = dir / "scans" / "picture.jpg";
        jpegfixtures::makeJpeg(subject);
    } else {
        subject = MakeFolderWithFile(dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
    }
    const fs::path file = c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
    ASSERT_EQ(savedriver::Run(c.type, subject, "Hamnen").saveResult, HandlerResult::Success);

    Calls calls;
    ASSERT_EQ(
        savedriver::RunTraced(c.type, subject, "Hamnen", file, "", calls).saveResult, HandlerResult::Success);
    const auto where = c.where(calls);
    ASSERT_NE(where, calls.end()) << "the plain save makes the call";
    ASSERT_EQ(where->name, c.call);
    // A selected openat with index 7 and the error EIO gives "openat:error=EIO:when=7"; the index
    // counts from the start of the process, the load included.
    const std::string inject
        = std::string(c.call) + ":error=" + c.error + ":when=" + std::to_string(where->index);

    const auto before = testsupport::readBytes(file);
    Calls faulted;
    // The headline differs from the one already in the file, so loading the record again tells the
    // new one from the old.
    const auto outcome = savedriver::RunTraced(c.type, subject, "Kajen", file, inject, faulted);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    // Without this, the case that expects Success would pass even if the failure never fell.
    ASSERT_TRUE(std::any_of(faulted.begin(), faulted.end(), [](const TracedCall& t) { return t.injected; }));
    EXPECT_EQ(outcome.saveResult, c.answer);
    EXPECT_EQ(outcome.saveError, c.reason);
    auto record = MakeRecord(subject, c.type);
    record->Load();
    if (SavedIntoFile(c.answer)) {
        EXPECT_EQ(record->m_headline, "Kajen");
    } else {
        EXPECT_EQ(testsupport::readBytes(file), before) << "nothing was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveAnswers, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<AnswerCase>& test) { return std::string(test.param.name); });

} // namespace
