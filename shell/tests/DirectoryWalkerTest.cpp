/*
 * Tests a folder walk that is started with Begin and then stepped with Next until it returns kEnd.
 * The helper walk() turns each step into a string of result code and path below the root, so one
 * comparison covers codes, names and order together. The fixture's small tree serves the table of
 * flags and depths. The separate limit tests build trees of their own for deep nesting, long
 * paths, links that lead back, unreadable folders and a start that does not exist.
 */
#include "shell/DirectoryWalker.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes a one-byte file. The parent folders come first because opening a stream creates the file
// but no folder. The stream is a temporary, so the file is closed when the statement ends.
void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Every step of a walk as "result:path below the root", up to the end.
std::vector<std::string> walk(const fs::path& root, unsigned flags, int maxDepth = 0)
{
    DirectoryWalker walker;
    walker.Begin(root.c_str(), "*.*", flags, maxDepth);
    // The slash belongs to the prefix, so "<root>/S/b.tif" is cut to "S/b.tif" with no slash in
    // front.
    const std::string prefix = root.string() + "/";
    std::vector<std::string> steps;
    for (int result = walker.Next(); result != DirectoryWalker::kEnd; result = walker.Next()) {
        std::string path = walker.CurrentPath();
        // Searching backwards from position 0 can match only at the start. A path that does not
        // begin with the root is kept whole and shows up in the comparison.
        if (path.rfind(prefix, 0) == 0)
            path.erase(0, prefix.size());
        // A kLeftFolder step is written as its bare number, "120" in the table below, without a
        // path.
        steps.push_back(std::to_string(result) + (result == DirectoryWalker::kLeftFolder ? "" : ":" + path));
        // A walk that never ends would hang the test. After 1001 steps the list goes back as it is
        // and the comparison fails.
        if (steps.size() > 1000)
            break;
    }
    return steps;
}

// Two files at the root with the folder S between them by name, and T inside S. With two nested
// levels, a maxDepth of 1 and one of 2 give different walks.
class DirectoryWalkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        touch(dir / "a.jpg");
        touch(dir / "S" / "b.tif");
        touch(dir / "S" / "T" / "c.pdf");
        touch(dir / "z.txt");
    }
    testsupport::TempDir dir;
};

TEST_F(DirectoryWalkerTest, FlagsAndDepthDecideWhatIsReportedAndEntered)
{
    struct Case {
        unsigned flags;
        int maxDepth;
        std::vector<std::string> steps;
    };
    // A folder's contents follow the folder itself before its next sibling: z.txt comes after all
    // of S.
    const std::vector<std::string> whole
        = {"101:a.jpg", "102:S", "101:S/b.tif", "102:S/T", "101:S/T/c.pdf", "101:z.txt"};
    // Compare rows to see what one bit changes. From 0x00 to 0x10 the "." and ".." steps go, and
    // from 0x10 to 0x14 S is entered. 0x15 reports files alone though it enters the folders, 0x16
    // folders alone, and 0x4014 adds a step for each folder left. A maxDepth of 0 sets no limit,
    // while 1 enters S and lists T without entering it.
    const Case cases[] = {
        {0x10, 0, {"101:a.jpg", "102:S", "101:z.txt"}},
        {0x00, 0, {"102:.", "102:..", "101:a.jpg", "102:S", "101:z.txt"}},
        {0x01, 0, {"101:.", "101:..", "101:a.jpg", "101:S", "101:z.txt"}},
        {0x14, 0, whole},
        {0x8000, 0, whole},
        {0x8000 | 0x02, 0, whole},
        {0x15, 0, {"101:a.jpg", "101:S/b.tif", "101:S/T/c.pdf", "101:z.txt"}},
        {0x16, 0, {"102:S", "102:S/T"}},
        {0x4014, 0,
            {"101:a.jpg", "102:S", "101:S/b.tif", "102:S/T", "101:S/T/c.pdf", "120", "120", "101:z.txt"}},
        {0x14, 1, {"101:a.jpg", "102:S", "101:S/b.tif", "102:S/T", "101:z.txt"}},
        {0x14, 2, whole},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(dir.path(), c.flags, c.maxDepth), c.steps)
            << "flags " << std::hex << c.flags << " depth " << c.maxDepth;
}

TEST(DirectoryWalkerLimits, AFolderBelowTheLastLevelIsRefusedAndTheWalkGoesOn)
{
    testsupport::TempDir dir;
    fs::path deep = dir.path();
    // The bound is inclusive, so the chain has kMaxLevels + 1 folders, one more than can be
    // entered.
    for (int i = 0; i <= DirectoryWalker::kMaxLevels; ++i)
        deep /= "d";
    touch(deep / "bottom.jpg");
    touch(dir / "after.jpg");
    const auto steps = walk(dir.path(), 0x14);
    // The refused folder gives one step of -160 with its path. The extra 1 in substr drops the
    // slash after the root.
    EXPECT_EQ(std::count(steps.begin(), steps.end(),
                  "-160:" + (deep.string().substr(dir.path().string().size() + 1))),
        1);
    // Every folder of the chain is listed, the refused one too, which therefore has both a 102 and
    // a -160 step.
    EXPECT_EQ(std::count_if(
                  steps.begin(), steps.end(), [](const std::string& s) { return s.rfind("102:", 0) == 0; }),
        DirectoryWalker::kMaxLevels + 1);
    EXPECT_EQ(steps.front(), "101:after.jpg");
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                  [](const std::string& s) { return s.find("bottom") != std::string::npos; }),
        0);
}

TEST(DirectoryWalkerLimits, APathOfMoreThan4000BytesIsWalked)
{
    testsupport::TempDir dir;
    fs::path deep = dir.path();
    // Each level adds a slash and 99 characters, so 40 levels add 4000 bytes before the root and
    // "/x.jpg" are counted. Linux takes paths of up to 4095 bytes, so the root must stay short for
    // touch to open the file.
    for (int i = 0; i < 40; ++i)
        deep /= std::string(99, static_cast<char>('a' + i % 26));
    touch(deep / "x.jpg");
    DirectoryWalker walker;
    walker.Begin(dir.path().c_str(), "*.*", 0x14, 0);
    std::vector<std::string> files;
    for (int result = walker.Next(); result != DirectoryWalker::kEnd; result = walker.Next())
        if (result == DirectoryWalker::kFile)
            files.push_back(walker.CurrentPath());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], (deep / "x.jpg").string());
    EXPECT_GT(files[0].size(), 4000u);
}

TEST(DirectoryWalkerLimits, LinksBackToAnEnteredFolderAreListedButNotEntered)
{
    testsupport::TempDir dir;
    touch(dir / "a.jpg");
    touch(dir / "S" / "b.jpg");
    // A relative target counts from the folder that holds the link: "." is the root here, and ".."
    // in S is the root too. The expected list has nothing below any of the four links. It also
    // shows that order ignores case, as S follows "here".
    fs::create_directory_symlink(".", dir / "here");
    fs::create_directory_symlink(".", dir / "again");
    fs::create_directory_symlink("..", dir / "S" / "up");
    fs::create_directory_symlink("../S", dir / "S" / "same");
    EXPECT_EQ(walk(dir.path(), 0x14),
        (std::vector<std::string>{
            "101:a.jpg", "102:again", "102:here", "102:S", "101:S/b.jpg", "102:S/same", "102:S/up"}));
}

// The walk as a user without rights to the folders made unreadable: the superuser reads
// every folder, so a superuser's test walks in a child process that has given that up.
std::vector<std::string> walkAsUser(const fs::path& root)
{
    if (::geteuid() != 0)
        return walk(root, 0x14);
    int channel[2];
    if (::pipe(channel) != 0)
        return {"no pipe"};
    // The rights are given up in a child because setuid as superuser cannot be undone, and the
    // parent still has to change permissions afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string text;
        // The group goes first: once the user id has changed, the process may no longer change its
        // group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            for (const std::string& step : walk(root, 0x14))
                text += step + "\n";
        else
            text = "no user to become\n";
        (void)!::write(channel[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[256];
    // Reads until the child's end of the pipe is closed, and only then waits for the child.
    // Waiting first could block both if the text filled the pipe.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    std::vector<std::string> steps;
    // Each step ends in a newline, so "a\nb\n" gives two steps and an empty text gives none. The
    // child's failure text also becomes a step and fails the caller's comparison.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        steps.push_back(text.substr(start, end - start));
    return steps;
}

TEST(DirectoryWalkerLimits, AnUnreadableSubFolderIsListedAndTheWalkGoesOn)
{
    testsupport::TempDir dir;
    touch(dir / "A" / "a.jpg");
    touch(dir / "B" / "hidden.jpg");
    touch(dir / "B" / "C" / "deeper.jpg");
    touch(dir / "c.jpg");
    touch(dir / "D" / "d.jpg");
    // The child walks as another user, so the root and all that lies in it are opened to everyone
    // before B alone is closed.
    fs::permissions(dir.path(), fs::perms::all);
    for (const char* folder : {"A", "B", "B/C", "D"})
        fs::permissions(dir / folder, fs::perms::all);
    for (const char* file : {"A/a.jpg", "B/hidden.jpg", "B/C/deeper.jpg", "c.jpg", "D/d.jpg"})
        fs::permissions(dir / file, fs::perms::all);
    fs::permissions(dir / "B", fs::perms::none);
    auto steps = walkAsUser(dir.path());
    fs::permissions(dir / "B", fs::perms::all);
    // Sorted by bytes, which puts capitals before "c.jpg". B is listed with nothing below it, and
    // D's file shows that the walk went on past B.
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps,
        (std::vector<std::string>{"101:A/a.jpg", "101:D/d.jpg", "101:c.jpg", "102:A", "102:B", "102:D"}));

    // The folder the walk begins at, unreadable: nothing at all.
    fs::permissions(dir.path(), fs::perms::none);
    steps = walkAsUser(dir.path());
    fs::permissions(dir.path(), fs::perms::all);
    // The message is built only when the check fails, and then steps has a front.
    EXPECT_TRUE(steps.empty()) << steps.front();
}

// Next returns kEnd before any Begin, after a Begin on a missing folder, and again when called
// once more.
TEST(DirectoryWalkerLimits, AWalkOfNothingEndsAtOnce)
{
    DirectoryWalker walker;
    EXPECT_EQ(walker.Next(), DirectoryWalker::kEnd);
    walker.Begin("/no/such/folder", "*.*", 0x14, 0);
    EXPECT_EQ(walker.Next(), DirectoryWalker::kEnd);
    EXPECT_EQ(walker.Next(), DirectoryWalker::kEnd);
}

} // namespace
