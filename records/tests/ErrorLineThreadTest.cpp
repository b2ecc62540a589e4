// Several record readers failing at once: what each tells the standard error stays one whole
// line, never pieces of two threads' messages run together.

#include "records/ErrorLine.h"
#include "records/MetadataFileFactory.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Sends the standard error to a file while it lives.
class CapturedErrors {
public:
    // Works on the descriptor, so it catches what any thread of the process writes to it. The old
    // target is duplicated first, because dup2 replaces it.
    explicit CapturedErrors(const std::filesystem::path& file)
        : m_saved(::dup(STDERR_FILENO))
    {
        const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(target, STDERR_FILENO);
        ::close(target);
    }
    // Points the standard error back at the saved target, then closes the spare descriptor.
    ~CapturedErrors()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

private:
    int m_saved;
};

} // namespace

TEST(ErrorLineThread, ReadersFailingAtOnceWriteWholeLines)
{
    testsupport::TempDir dir;
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    // A folder where a picture is expected: the open is refused, and said.
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (int i = 0; i < kThreads; ++i) {
        const auto path = dir / ("picture " + std::to_string(i) + ".jpg");
        std::filesystem::create_directories(path);
        paths.push_back(path.string());
        expected.push_back("Can't open file " + path.string() + ": Invalid argument");
    }
    const auto log = dir / "stderr.txt";
    {
        CapturedErrors captured(log);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // `i` is captured by value, as the loop changes it while the threads run; the rest is
            // shared by reference and outlives them, since they are joined below.
            threads.emplace_back([&, i] {
                for (int round = 0; round < kRounds; ++round) {
                    auto file = CreateMetadataFile(FileType::Jpeg);
                    file->Open(paths[i], 0);
                }
            });
        }
        // Joined before `captured` goes out of scope, so that no late message misses the file.
        for (auto& thread : threads)
            thread.join();
    }
    std::ifstream in(log);
    std::string line;
    std::vector<int> counts(kThreads, 0);
    int strangers = 0;
    while (std::getline(in, line)) {
        // A line must match an expected message from end to end; two messages run together, or one
        // cut in two, count as strangers.
        const auto found = std::find(expected.begin(), expected.end(), line);
        if (found == expected.end())
            ++strangers;
        else
            ++counts[static_cast<size_t>(found - expected.begin())];
    }
    EXPECT_EQ(strangers, 0);
    // Eight threads of 200 rounds: each path's message must be there 200 times, 1,600 lines in
    // all.
    EXPECT_EQ(counts, std::vector<int>(kThreads, kRounds));
}

TEST(ErrorLine, PiecesBecomeOneLine)
{
    testsupport::TempDir dir;
    const auto log = dir / "stderr.txt";
    {
        CapturedErrors captured(log);
        WriteErrorLine({"Can't open file ", "/a/b.jpg", ": ", "Permission denied"});
        // No pieces still make a line, the second newline below.
        WriteErrorLine({});
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Can't open file /a/b.jpg: Permission denied\n\n");
}
