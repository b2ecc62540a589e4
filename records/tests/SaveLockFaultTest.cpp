// A failing system call where a save locks its folder or cleans up the temporary files that
// killed saves left there (opening and listing the folder, its lock, closing what was opened)
// never holds a save up nor makes it lie: each ends within two seconds with an answer that
// says how the file is, and the next save in the folder succeeds.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "SaveDriverRuns.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;
using savedriver::TracedCall;

struct LockCase {
    const char* name;
    int type;
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string ErrorFor(const std::string& call)
{
    if (call == "openat")
        return "EACCES";
    if (call == "fcntl")
        return "ENOMEM";
    if (call == "flock")
        return "ENOLCK";
    return "EIO";
}

class SaveLockFault : public testing::TestWithParam<LockCase> { };

TEST_P(SaveLockFault, EverySaveEndsSoonAndTellsTheTruth)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const LockCase& c = GetParam();
    testsupport::TempDir dir;
    fs::path subject;
    if (c.type == FileType::Jpeg) {
        subject = dir / "picture.jpg";
        jpegfixtures::makeJpeg(subject);
    } else {
        subject = MakeFolderWithFile(dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
    }
    const fs::path file = c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
    const fs::path folder = file.parent_path();
    // What a killed save leaves: the clean-up has work to do at every save.
    const auto leaveTemporary = [&] { testsupport::writeText(folder / ".kavel-save-x1Y2z3", "left"); };

    // Saved once before, so that every save below replaces the program's own packet alike.
    ASSERT_EQ(savedriver::Run(c.type, subject, "Hamnen").saveResult, HandlerResult::Success);
    leaveTemporary();
    std::vector<TracedCall> calls;
    const auto clean = savedriver::RunTraced(c.type, subject, "Kajen 0", file, "", calls);
    ASSERT_EQ(clean.saveResult, HandlerResult::Success) << clean.errors;
    EXPECT_FALSE(fs::exists(folder / ".kavel-save-x1Y2z3")) << "the leftover was cleaned up";

    const std::set<std::string> faulted = {"openat", "fcntl", "flock", "close"};
    std::set<std::string> namesHit;
    int run = 0;
    for (const TracedCall& call : calls) {
        if (call.phase != "save" || !call.onFolderItself || faulted.count(call.name) == 0)
            continue;
        const std::string inject
            = call.name + ":error=" + ErrorFor(call.name) + ":when=" + std::to_string(call.index);
        SCOPED_TRACE(inject);
        leaveTemporary();
        const auto before = testsupport::readBytes(file);
        const std::string headline = "Kajen " + std::to_string(++run);
        std::vector<TracedCall> traced;
        const auto outcome = savedriver::RunTraced(c.type, subject, headline, file, inject, traced);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_TRUE(std::any_of(traced.begin(), traced.end(),
            [](const TracedCall& t) { return t.injected && t.phase == "save"; }));
        namesHit.insert(call.name);
        EXPECT_LT(outcome.saveMilliseconds, 2000);

        auto record = MakeRecord(subject, c.type);
        record->Load();
        if (outcome.saveResult && SavedIntoFile(*outcome.saveResult)) {
            EXPECT_EQ(record->m_headline, headline) << "the answer says the new record is in the file";
        } else {
            EXPECT_EQ(outcome.saveResult, HandlerResult::WriteFailed);
            EXPECT_EQ(testsupport::readBytes(file), before) << "the answer says the file is as it was";
        }
        // A clean-up skipped now is done by the next save, which nothing holds up.
        const auto next = savedriver::Run(c.type, subject, "Nästa");
        EXPECT_EQ(next.saveResult, HandlerResult::Success) << next.errors;
        EXPECT_LT(next.saveMilliseconds, 2000);
        EXPECT_FALSE(fs::exists(folder / ".kavel-save-x1Y2z3"));
    }
    EXPECT_EQ(namesHit, faulted) << "every kind of call failed somewhere";
    RecordProperty("faults", run);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveLockFault,
    testing::Values(LockCase{"jpeg", FileType::Jpeg}, LockCase{"folder", FileType::Folder}),
    [](const testing::TestParamInfo<LockCase>& test) { return std::string(test.param.name); });

} // namespace
