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
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

int Kills()
{
    const char* text = std::getenv("KAVEL_SAVE_KILLS");
    return text ? std::max(1, std::atoi(text)) : 25;
}

// Starts the driver and kills it `delay` after it says it begins to save (or lets it end).
// Answers whether it was killed. Without a delay it lets the driver save and measures how long
// the save took.
bool RunAndKill(const std::vector<std::string>& arguments, std::optional<std::chrono::microseconds> delay,
    std::chrono::microseconds* span = nullptr)
{
    int errors[2];
    if (::pipe(errors) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        return false;
    }
    std::string said;
    char buffer[256];
    while (said.find("@@save\n") == std::string::npos) {
        const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<size_t>(got));
    }
    bool killed = false;
    if (delay) {
        std::this_thread::sleep_for(*delay);
        killed = ::kill(pid, SIGKILL) == 0;
    } else {
        const auto start = std::chrono::steady_clock::now();
        while (said.find("@@saved\n") == std::string::npos) {
            const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            said.append(buffer, static_cast<size_t>(got));
        }
        if (span)
            *span = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    ::close(errors[0]);
    return killed && WIFSIGNALED(status);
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
    ASSERT_FALSE(RunAndKill(savedriver::DriverArguments(c.type, subject, c.headline), std::nullopt, &span));
    ASSERT_GT(testsupport::readBytes(file), std::vector<uint8_t>{}) << "the measuring save wrote the file";

    std::mt19937 random(20261212);
    std::uniform_int_distribution<int64_t> moment(0, span.count());
    int killed = 0;
    int oldRecords = 0;
    for (int round = 0; round < Kills(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testsupport::writeBytes(file, before);
        if (RunAndKill(savedriver::DriverArguments(c.type, subject, c.headline),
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
