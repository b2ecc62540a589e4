// A failing system call at each step of loading and saving a record, injected by the
// system-call tracer into the save driver: a record that was not read whole is never saved,
// and a save that fails leaves the old file or the new one, byte for byte.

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

using savedriver::TracedCall;

struct FaultCase {
    const char* name;
    int type;
    std::string headline; // the one the driver saves
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// The case's file (or folder) in dir, already saved once by the program so that it carries a
// UID and its packet is the program's own.
std::filesystem::path MakeSubject(const testsupport::TempDir& dir, const FaultCase& c)
{
    std::filesystem::path subject;
    if (c.type == FileType::Jpeg) {
        subject = dir / "picture.jpg";
        jpegfixtures::makeJpeg(subject);
    } else if (c.type == FileType::Tiff) {
        subject = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan"});
    } else {
        subject = MakeFolderWithFile(dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
    }
    const auto first = savedriver::Run(c.type, subject, "Hamnen");
    EXPECT_EQ(first.saveResult, HandlerResult::Success) << first.errors;
    return subject;
}

std::filesystem::path DataFile(const FaultCase& c, const std::filesystem::path& subject)
{
    return c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
}

bool LeftoverIn(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".kavel-save-", 0) == 0)
            return true;
    return false;
}

std::string ErrorFor(const std::string& call)
{
    if (call == "openat")
        return "EACCES";
    if (call == "lseek")
        return "EINVAL";
    if (call == "write" || call == "pwrite64")
        return "ENOSPC";
    return "EIO";
}

class SaveFault : public testing::TestWithParam<FaultCase> { };

TEST_P(SaveFault, EveryFailedCallLeavesTheOldFileOrTheNew)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const FaultCase& c = GetParam();
    testsupport::TempDir dir;
    const auto subject = MakeSubject(dir, c);
    const auto file = DataFile(c, subject);
    const auto folder = file.parent_path();
    const auto before = testsupport::readBytes(file);

    const auto saved = savedriver::Run(c.type, subject, c.headline);
    ASSERT_EQ(saved.saveResult, HandlerResult::Success) << saved.errors;
    const auto after = testsupport::readBytes(file);
    ASSERT_NE(after, before);

    testsupport::writeBytes(file, before);
    std::vector<TracedCall> calls;
    const auto clean = savedriver::RunTraced(c.type, subject, c.headline, file, "", calls);
    ASSERT_EQ(clean.saveResult, HandlerResult::Success) << clean.errors;
    ASSERT_EQ(testsupport::readBytes(file), after) << "the traced run saves as the plain one";

    const std::set<std::string> loadCalls = {"openat", "read", "pread64", "lseek"};
    const std::set<std::string> saveCalls
        = {"write", "pwrite64", "fsync", "fdatasync", "ftruncate", "rename", "renameat", "renameat2"};
    // Reads until the save's first write must all succeed, or nothing is written; later ones
    // (the file read again once written) may fail with the new file in place.
    const auto firstWrite = std::find_if(calls.begin(), calls.end(), [&](const TracedCall& call) {
        return call.phase == "save" && call.touchesFolder && saveCalls.count(call.name) > 0;
    });
    ASSERT_NE(firstWrite, calls.end());
    int loadFaults = 0;
    int saveFaults = 0;
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        const TracedCall& call = *it;
        if (!call.touchesFolder || call.phase.empty())
            continue;
        // Reads of the record's own file before the first write; a failed look into the folder
        // (for leftovers) costs nothing.
        const bool reading = loadCalls.count(call.name) > 0 && it < firstWrite && call.touchesFile;
        if (!reading && saveCalls.count(call.name) == 0
            && (loadCalls.count(call.name) == 0 || it < firstWrite))
            continue;
        const std::string inject
            = call.name + ":error=" + ErrorFor(call.name) + ":when=" + std::to_string(call.index);
        SCOPED_TRACE(call.phase + " " + inject);
        testsupport::writeBytes(file, before);
        std::vector<TracedCall> faulted;
        const auto outcome = savedriver::RunTraced(c.type, subject, c.headline, file, inject, faulted);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        const bool hit = std::any_of(faulted.begin(), faulted.end(),
            [&](const TracedCall& f) { return f.injected && f.phase == call.phase && f.touchesFolder; });
        EXPECT_TRUE(hit) << "the failure fell where it was meant to";
        const auto now = testsupport::readBytes(file);
        if (reading) {
            // A record or packet not read whole is never written.
            ++(call.phase == "load" ? loadFaults : saveFaults);
            EXPECT_NE(outcome.saveResult, HandlerResult::Success);
            EXPECT_TRUE(now == before) << "the file changed";
        } else {
            ++saveFaults;
            // Each answer says what the file holds: 0, 13 and 16 the new record (13: its last
            // sync failed, 16: its folder's), 8 the old file, byte for byte.
            if (outcome.saveResult && SavedIntoFile(*outcome.saveResult)) {
                auto record = MakeRecord(subject, c.type);
                record->Load();
                EXPECT_TRUE(now == after || (!record->m_readOnly && record->m_headline == c.headline))
                    << "a save reported as done left another file";
            } else {
                EXPECT_TRUE(now == before) << "a save reported as failed changed the file";
            }
            // A write, sync or rename the disk refused is told as such, not as a damaged file;
            // only a sync after the new record took the old one's place answers 13 or 16.
            if (outcome.saveResult && SavedIntoFile(*outcome.saveResult)
                && outcome.saveResult != HandlerResult::Success) {
                EXPECT_TRUE(call.name == "fsync" || call.name == "fdatasync" || call.name == "openat");
            } else if (outcome.saveResult != HandlerResult::Success && saveCalls.count(call.name) > 0) {
                EXPECT_EQ(outcome.saveResult, HandlerResult::WriteFailed);
            }
        }
        EXPECT_FALSE(LeftoverIn(folder)) << "a temporary file was left behind";
    }
    EXPECT_GT(loadFaults, 3);
    EXPECT_GT(saveFaults, 1);
    RecordProperty("read_faults", loadFaults);
    RecordProperty("write_faults", saveFaults);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFault,
    testing::Values(FaultCase{"jpeg", FileType::Jpeg, "Kajen"},
        FaultCase{"tiff_fitting", FileType::Tiff, "Kajen"},
        FaultCase{"tiff_growing", FileType::Tiff, std::string(6000, 'k')},
        FaultCase{"folder", FileType::Folder, "Kajen"}),
    [](const testing::TestParamInfo<FaultCase>& test) { return std::string(test.param.name); });

} // namespace
