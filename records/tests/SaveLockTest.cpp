// Two processes saving one file never both write it, even where the folder gives no lock: a
// folder the user may write and enter but not list, a lock call the system refuses, a folder
// that cannot be opened. Of each pair exactly one answers 0 and the other 12, and the file
// holds the winner's record whole.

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
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Kind {
    const char* name;
    int type;
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

const Kind kKinds[] = {{"jpeg", FileType::Jpeg}, {"folder", FileType::Folder}, {"tiff", FileType::Tiff}};

std::string KindName(const testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

int PairsFrom(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    return text ? std::max(1, std::atoi(text)) : fallback;
}

// A file of the kind, saved once by the program with the headline, in a folder of its own;
// `subject` is what the record names (the folder, for a folder's record).
struct Subject {
    fs::path subject;
    fs::path file;
};

Subject MakeSubject(const fs::path& folder, const Kind& kind)
{
    Subject made;
    if (kind.type == FileType::Jpeg) {
        fs::create_directories(folder);
        made.subject = folder / "scan.jpg";
        jpegfixtures::makeJpeg(made.subject);
        made.file = made.subject;
    } else if (kind.type == FileType::Tiff) {
        fs::create_directories(folder);
        made.subject = MakeTiffFixture(folder, TiffFixture{.name = "scan"});
        made.file = made.subject;
    } else {
        made.subject = MakeFolderWithFile(folder, XmpPacketWithHeadline("Gammal", 2000));
        made.file = folder / OwnSchema::FolderFileName;
    }
    auto record = MakeRecord(made.subject, kind.type);
    record->Load();
    record->m_headline = "Start";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    return made;
}

std::string MatterOf(const std::string& headline)
{
    return headline + " " + std::string(3000, 'm');
}

// The pair's answers as they should be: one 0, one 12, and the file holding the winner's
// record whole (its matter too, `withMatter`, where the savers wrote one).
void ExpectOneWinner(const Subject& made, int type, const std::string (&headlines)[2],
    const std::optional<HandlerResult> (&answers)[2], bool withMatter)
{
    const int winners = (answers[0] == HandlerResult::Success) + (answers[1] == HandlerResult::Success);
    ASSERT_EQ(winners, 1) << testing::PrintToString(answers[0]) << " " << testing::PrintToString(answers[1]);
    const int winner = answers[0] == HandlerResult::Success ? 0 : 1;
    ASSERT_EQ(answers[1 - winner], HandlerResult::FileChanged);
    auto now = MakeRecord(made.subject, type);
    now->Load();
    ASSERT_FALSE(now->m_readOnly) << "the file reads whole";
    ASSERT_EQ(now->m_headline, headlines[winner]);
    if (withMatter) {
        ASSERT_EQ(now->m_matter, MatterOf(headlines[winner]));
    }
}

// A process that, as the unprivileged user when the tests run as the super-user (who may list
// any folder), loads the record, says so on `loaded`, waits for a byte on `go`, saves its
// headline and exits with the save's answer.
pid_t StartUnprivilegedSaver(
    const fs::path& subject, int type, const std::string& headline, int loaded, int go)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(126);
    auto record = MakeRecord(subject, type);
    record->Load();
    char byte = 'l';
    if (::write(loaded, &byte, 1) != 1 || ::read(go, &byte, 1) != 1)
        ::_exit(100);
    record->m_headline = headline;
    record->m_matter = MatterOf(headline);
    ::_exit(ResultNumber(record->Save()));
}

int ExitCode(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The answer the saver exited with; nothing when it did not exit.
std::optional<HandlerResult> SaveAnswerOf(pid_t pid)
{
    const int code = ExitCode(pid);
    if (code < 0)
        return std::nullopt;
    return static_cast<HandlerResult>(code);
}

class UnlistableFolder : public testing::TestWithParam<Kind> { };

TEST_P(UnlistableFolder, OfTwoProcessesSavingOneFileExactlyOneWins)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const Kind& kind = GetParam();
    testsupport::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const Subject made = MakeSubject(dir / "unlistable", kind);
    const fs::path folder = made.file.parent_path();
    fs::permissions(made.file, fs::perms::all);
    // Written and entered, never listed: the folder can be neither opened nor locked.
    fs::permissions(folder,
        fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write | fs::perms::group_exec
            | fs::perms::others_write | fs::perms::others_exec);

    const int pairs = PairsFrom("KAVEL_SAVE_PAIRS", 100);
    for (int pair = 0; pair < pairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        int loaded[2];
        int go[2];
        ASSERT_EQ(::pipe(loaded), 0);
        ASSERT_EQ(::pipe(go), 0);
        const std::string headlines[2] = {"First " + std::to_string(pair), "Second " + std::to_string(pair)};
        const pid_t savers[2]
            = {StartUnprivilegedSaver(made.subject, kind.type, headlines[0], loaded[1], go[0]),
                StartUnprivilegedSaver(made.subject, kind.type, headlines[1], loaded[1], go[0])};
        char bytes[2];
        ASSERT_EQ(::read(loaded[0], bytes, 1) + ::read(loaded[0], bytes + 1, 1), 2);
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        const std::optional<HandlerResult> answers[2] = {SaveAnswerOf(savers[0]), SaveAnswerOf(savers[1])};
        for (const int fd : {loaded[0], loaded[1], go[0], go[1]})
            ::close(fd);
        ExpectOneWinner(made, kind.type, headlines, answers, true);
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(std::none_of(fs::directory_iterator(folder), fs::directory_iterator(), [](const auto& entry) {
        return entry.path().filename().string().rfind(".kavel-save-", 0) == 0;
    })) << "no temporary file was left";
    RecordProperty("pairs", pairs);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnlistableFolder, testing::ValuesIn(kKinds), KindName);

// A lock call, or the folder's opening, failing in one of the two processes.
struct LockFault {
    const char* name;
    const char* call;
    const char* error;
    bool onFile; // the call is on the file itself, else on its folder
};

void PrintTo(const LockFault& fault, std::ostream* out)
{
    *out << fault.name;
}

const LockFault kLockFaults[] = {
    {"folder_lock_eio", "flock", "EIO", false},
    {"folder_lock_enolck", "flock", "ENOLCK", false},
    {"file_lock_eio", "flock", "EIO", true},
    {"file_lock_enolck", "flock", "ENOLCK", true},
    {"folder_open", "openat", "EACCES", false},
};

// The drivers' common environment: no settings of the user's, no leak check (it cannot run
// under the tracer), and the gate at which both wait after loading.
class GatedEnvironment {
public:
    explicit GatedEnvironment(const fs::path& gate)
    {
        setenv("KAVEL_REGISTRY_FILE", "/nonexistent/kavel-registry", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("KAVEL_SAVE_DRIVER_GATE", gate.c_str(), 1);
    }
    ~GatedEnvironment()
    {
        unsetenv("KAVEL_REGISTRY_FILE");
        unsetenv("ASAN_OPTIONS");
        unsetenv("KAVEL_SAVE_DRIVER_GATE");
    }
};

// Starts the program with its standard output going into the file.
pid_t Spawn(const std::vector<std::string>& argv, const fs::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string TextOf(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How many of the calls the tracer's `-P path` would match come before the save: the fault
// falls on the save's calls, never on the load's.
int CallsBeforeSave(const std::vector<savedriver::TracedCall>& calls, const LockFault& fault)
{
    int before = 0;
    for (const savedriver::TracedCall& call : calls) {
        if (call.phase == "save")
            break;
        if (call.name == fault.call && (fault.onFile ? call.touchesFile : call.onFolderItself))
            ++before;
    }
    return before;
}

class SaveLockFaultPairs : public testing::TestWithParam<std::tuple<Kind, LockFault>> { };

TEST_P(SaveLockFaultPairs, StillLetExactlyOneOfTwoProcessesWin)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    const auto& [kind, fault] = GetParam();
    testsupport::TempDir dir;
    const Subject made = MakeSubject(dir / "shared", kind);
    const fs::path traced = fault.onFile ? made.file : made.file.parent_path();

    std::vector<savedriver::TracedCall> calls;
    ASSERT_EQ(savedriver::RunTraced(kind.type, made.subject, "Start", made.file, "", calls).saveResult,
        HandlerResult::Success);
    const std::string inject = std::string("inject=") + fault.call + ":error=" + fault.error
        + ":when=" + std::to_string(CallsBeforeSave(calls, fault) + 1) + "+";

    const int pairs = PairsFrom("KAVEL_LOCK_FAULT_PAIRS", 8);
    for (int pair = 0; pair < pairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const fs::path gate = dir / ("gate-" + std::to_string(pair));
        fs::create_directory(gate);
        const std::string headlines[2] = {"Traced " + std::to_string(pair), "Plain " + std::to_string(pair)};
        const fs::path log = dir / "trace.txt";
        std::vector<std::string> tracedArgv = {"strace", "-o", log.string(), "-P", traced.string(), "-e",
            std::string("trace=") + fault.call, "-e", inject};
        for (const std::string& arg : savedriver::DriverArguments(kind.type, made.subject, headlines[0]))
            tracedArgv.push_back(arg);
        pid_t drivers[2];
        {
            GatedEnvironment environment(gate);
            drivers[0] = Spawn(tracedArgv, gate / "out-0");
            drivers[1]
                = Spawn(savedriver::DriverArguments(kind.type, made.subject, headlines[1]), gate / "out-1");
        }
        ASSERT_GT(drivers[0], 0);
        ASSERT_GT(drivers[1], 0);
        // Both read the same file before either saves.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto loadedCount = [&] {
            return std::count_if(fs::directory_iterator(gate), fs::directory_iterator(),
                [](const auto& entry) { return entry.path().filename().string().rfind("loaded-", 0) == 0; });
        };
        while (loadedCount() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::ofstream(gate / "go");
        const int exits[2] = {ExitCode(drivers[0]), ExitCode(drivers[1])};
        ASSERT_EQ(exits[0], 0);
        ASSERT_EQ(exits[1], 0);
        ASSERT_NE(TextOf(log).find("(INJECTED)"), std::string::npos) << "the fault fell on the save";
        const std::optional<HandlerResult> answers[2]
            = {savedriver::Parse(0, TextOf(gate / "out-0"), "").saveResult,
                savedriver::Parse(0, TextOf(gate / "out-1"), "").saveResult};
        ExpectOneWinner(made, kind.type, headlines, answers, false);
    }
    RecordProperty("pairs", pairs);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveLockFaultPairs,
    testing::Combine(testing::Values(kKinds[0], kKinds[1]), testing::ValuesIn(kLockFaults)),
    [](const testing::TestParamInfo<std::tuple<Kind, LockFault>>& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

} // namespace
