// A read the system refuses (a failing disk), injected by the system-call tracer at each read
// of a record's file while the record is loaded and while it is saved: the answer is
// ReadFailed with the system's reason, never "damaged" or "not a kind Kavel writes", and the
// file stays as it was, unless the new record was already in its place.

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

namespace {

namespace fs = std::filesystem;
using savedriver::TracedCall;

struct ReadFaultCase {
    const char* name;
    int type;
};

void PrintTo(const ReadFaultCase& c, std::ostream* out)
{
    *out << c.name;
}

bool IsRead(const TracedCall& call)
{
    return (call.name == "read" || call.name == "pread64") && call.touchesFolder && !call.phase.empty();
}

// The save's first change in the folder: a write into the file or a new one, or a rename.
bool IsChange(const TracedCall& call)
{
    return call.phase == "save" && call.touchesFolder
        && (call.name == "write" || call.name == "pwrite64" || call.name.rfind("rename", 0) == 0);
}

class ReadFault : public testing::TestWithParam<ReadFaultCase> { };

TEST_P(ReadFault, EveryRefusedReadAnswersReadFailedWithTheSystemsReason)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const ReadFaultCase& c = GetParam();
    testsupport::TempDir dir;
    fs::path subject;
    if (c.type == FileType::Jpeg) {
        subject = dir / "picture.jpg";
        jpegfixtures::makeJpeg(subject);
    } else if (c.type == FileType::Tiff) {
        subject = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan"});
    } else {
        subject = MakeFolderWithFile(dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
    }
    // Saved once, so that the file holds a packet of the program's own to read.
    ASSERT_EQ(savedriver::Run(c.type, subject, "Hamnen").saveResult, HandlerResult::Success);
    const fs::path file = c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
    const auto before = testsupport::readBytes(file);

    std::vector<TracedCall> calls;
    const auto clean = savedriver::RunTraced(c.type, subject, "Kajen", file, "", calls);
    ASSERT_EQ(clean.saveResult, HandlerResult::Success) << clean.errors;
    testsupport::writeBytes(file, before);
    const auto firstChange = std::find_if(calls.begin(), calls.end(), IsChange);
    ASSERT_NE(firstChange, calls.end());

    int loadReads = 0;
    int saveReads = 0;
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        if (!IsRead(*it))
            continue;
        const std::string inject = it->name + ":error=EIO:when=" + std::to_string(it->index);
        SCOPED_TRACE(it->phase + " " + inject);
        testsupport::writeBytes(file, before);
        std::vector<TracedCall> faulted;
        const auto outcome = savedriver::RunTraced(c.type, subject, "Kajen", file, inject, faulted);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
        ASSERT_TRUE(std::any_of(faulted.begin(), faulted.end(), [&](const TracedCall& f) {
            return f.injected && f.phase == it->phase && f.touchesFolder;
        })) << "the failure fell where it was meant to";
        if (it->phase == "load") {
            ++loadReads;
            EXPECT_EQ(outcome.openResult, HandlerResult::ReadFailed);
            EXPECT_EQ(outcome.openError, EIO);
            EXPECT_TRUE(outcome.readOnly);
        } else {
            ++saveReads;
        }
        // The file holds the new record only when the read fell after it took the old one's
        // place (a read of the file as written); before that the save answers the read.
        if (outcome.saveResult && SavedIntoFile(*outcome.saveResult)) {
            EXPECT_EQ(it->phase, "save");
            EXPECT_GT(it, firstChange);
            auto record = MakeRecord(subject, c.type);
            record->Load();
            EXPECT_EQ(record->m_headline, "Kajen");
            continue;
        }
        EXPECT_EQ(outcome.saveResult, HandlerResult::ReadFailed);
        EXPECT_EQ(outcome.saveError, EIO);
        EXPECT_EQ(testsupport::readBytes(file), before) << "the file changed";
    }
    EXPECT_GT(loadReads, 0);
    EXPECT_GT(saveReads, 0);
    RecordProperty("load_reads", loadReads);
    RecordProperty("save_reads", saveReads);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFault,
    testing::Values(ReadFaultCase{"jpeg", FileType::Jpeg}, ReadFaultCase{"tiff", FileType::Tiff},
        ReadFaultCase{"folder", FileType::Folder}),
    [](const testing::TestParamInfo<ReadFaultCase>& test) { return std::string(test.param.name); });

} // namespace
