/*
 * Checks what the platform layer reports about files on disk: their facts and times, wildcard
 * listings, and the splitting of paths. Each test that touches the disk builds its own temporary
 * folder and compares the answers with what it put there. A listing is driven by _findfirst, then
 * _findnext until it fails, then _findclose, and the handle is refused once closed. Failures are
 * told by the return value, and for listings by errno as well.
 */
#include "platform/filefacts.h"
#include "platform/findfile.h"
#include "platform/pathparts.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets the access time along with the modification time, both to a whole second. A failed ASSERT
// leaves only this helper, so the calling test runs on with the old time.
void setModified(const std::filesystem::path& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Collects the names in the order the listing gives them, which the tests compare as it stands. No
// match gives an empty vector. A listing that runs out must leave ENOENT in errno, which tells its
// end from another failure.
std::vector<std::string> listNames(const std::string& pattern)
{
    std::vector<std::string> names;
    _finddata_t data;
    const intptr_t handle = _findfirst(pattern.c_str(), &data);
    if (handle == -1)
        return names;
    do
        names.push_back(data.name);
    while (_findnext(handle, &data) == 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_findclose(handle), 0);
    return names;
}

} // namespace

TEST(FileFacts, SizesAndTimesAre64Bit)
{
    testsupport::TempDir dir;
    const auto big = dir / "big.tif";
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // Five billion bytes is more than 32 bits can hold, so a size cut to a DWORD anywhere on
        // the way would show.
        ASSERT_EQ(::ftruncate(fd, 5'000'000'000LL), 0); // sparse
        ::close(fd);
    }
    // This lies past 2147483647, the last second a signed 32-bit time can hold.
    setModified(big, 4102444800); // 2100-01-01

    const auto facts = platform::GetFileFacts(big.string());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size, 5'000'000'000u);
    EXPECT_EQ(facts->modificationTime, 4102444800);
    EXPECT_FALSE(facts->directory);

    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByPath(big.c_str(), &info));
    // The size is split into two 32-bit halves: 5000000000 is 1 * 4294967296 + 705032704.
    EXPECT_EQ(info.nFileSizeHigh, 1u);
    EXPECT_EQ(info.nFileSizeLow, static_cast<DWORD>(5'000'000'000LL - 4294967296LL));
    EXPECT_EQ(platform::FileTimeToSeconds(info.ftLastWriteTime), 4102444800);

    const auto folder = platform::GetFileFacts(dir.path().string());
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->directory);
    EXPECT_EQ(folder->size, 0u);
    EXPECT_FALSE(platform::GetFileFacts((dir / "missing").string()));
    EXPECT_FALSE(GetFileInformationByPath((dir / "missing").c_str(), &info));
}

TEST(FileFacts, ReadOnlyMeansThisUserMayNotWrite)
{
    testsupport::TempDir dir;
    const auto file = dir / "locked.jpg";
    testsupport::writeText(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const bool mayWrite = ::geteuid() == 0; // the superuser writes whatever the mode says
    EXPECT_EQ(platform::GetFileFacts(file.string())->readOnly, !mayWrite);
    // The attribute call must agree with GetFileFacts about the same file, including when the
    // superuser runs the test.
    EXPECT_EQ((GetFileAttributes(file.c_str()) & FILE_ATTRIBUTE_READONLY) != 0, !mayWrite);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_FALSE(platform::GetFileFacts(file.string())->readOnly);
}

TEST(FileFacts, FileTimesBeforeAndAfter1970)
{
    // FILETIME counts 100-nanosecond steps from 1601, and 116444736000000000 of them reach 1970.
    // Parts of a second round down, not towards zero: half a second before 1970 is -1, while 0.9
    // seconds after it is still 0.
    const struct {
        uint64_t intervals;
        int64_t seconds;
    } cases[] = {
        {116'444'736'000'000'000ULL, 0},
        {116'444'736'009'000'000ULL, 0}, // 00:00:00.9
        {116'444'735'995'000'000ULL, -1}, // 1969-12-31 23:59:59.5
        {116'444'736'000'000'000ULL + 4102444800ULL * 10'000'000ULL, 4102444800},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        // The cast keeps the low 32 bits; the shift below moves the upper half into the other
        // field.
        ft.dwLowDateTime = static_cast<DWORD>(c.intervals);
        ft.dwHighDateTime = static_cast<DWORD>(c.intervals >> 32);
        EXPECT_EQ(platform::FileTimeToSeconds(ft), c.seconds) << c.intervals;
    }
    // One day before 1970, there and back, covers the negative range in both directions.
    EXPECT_EQ(platform::FileTimeToSeconds(platform::SecondsToFileTime(-86400)), -86400);
}

TEST(FindFile, ListsDotsFirstThenNamesWithoutRegardToCase)
{
    testsupport::TempDir dir;
    for (const char* name : {"b.jpg", "A.tif", "c", "B.JPG", "_x.pdf", "a.tif"})
        testsupport::writeText(dir / name, "data");
    std::filesystem::create_directory(dir / "Sub");

    // "_" comes before the letters, as it does when names are compared in lower case; in ASCII it
    // stands after the capitals. Names that differ only in case come with the capital first, so
    // the order doesn't depend on how the folder stores them.
    const std::vector<std::string> expected
        = {".", "..", "_x.pdf", "A.tif", "a.tif", "B.JPG", "b.jpg", "c", "Sub"};
    EXPECT_EQ(listNames((dir.path() / "*").string()), expected);
    // "*.*" finds every name, even "c" and "Sub", which have no dot.
    EXPECT_EQ(listNames((dir.path() / "*.*").string()), expected);
    EXPECT_EQ(listNames((dir.path() / "*.jpg").string()), (std::vector<std::string>{"B.JPG", "b.jpg"}));
    EXPECT_EQ(listNames((dir.path() / "?.TIF").string()), (std::vector<std::string>{"A.tif", "a.tif"}));
    // A backslash is a character of the names sought, not a separator.
    testsupport::writeText(dir / "Sub\\b.jpg", "data");
    // The folder "Sub" exists too and is empty, so taking the backslash as a separator would look
    // in there and find nothing.
    EXPECT_EQ(listNames(dir.path().string() + "/Sub\\*.jpg"), (std::vector<std::string>{"Sub\\b.jpg"}));
}

TEST(FindFile, EntriesCarryTheirFacts)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "pic.jpg", "12345");
    setModified(dir / "pic.jpg", 1136798100);
    std::filesystem::create_directory(dir / "sub");

    _finddata_t data;
    const intptr_t handle = _findfirst((dir.path() / "*").c_str(), &data);
    ASSERT_NE(handle, -1);
    // Passes over "." and "..", which come first. The ASSERT ends the test if the listing runs out
    // before the name turns up.
    while (std::string(data.name) != "pic.jpg")
        ASSERT_EQ(_findnext(handle, &data), 0);
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(data.time_write, 1136798100);
    EXPECT_EQ(data.attrib & _A_SUBDIR, 0u);
    // "sub" sorts right after "pic.jpg", so the next entry is the folder. It reports a size of 0,
    // whatever the file system gives for it.
    ASSERT_EQ(_findnext(handle, &data), 0);
    EXPECT_STREQ(data.name, "sub");
    EXPECT_NE(data.attrib & _A_SUBDIR, 0u);
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(_findclose(handle), 0);
}

TEST(FindFile, FailuresAnswerMinusOne)
{
    testsupport::TempDir dir;
    _finddata_t data;
    errno = 0;
    // A folder that doesn't exist and a pattern without a match give the same answer, -1 with
    // ENOENT.
    EXPECT_EQ(_findfirst((dir.path() / "missing" / "*").c_str(), &data), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_findfirst((dir.path() / "*.jpg").c_str(), &data), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_findfirst(nullptr, &data), -1);
    EXPECT_EQ(errno, EINVAL);

    const intptr_t handle = _findfirst((dir.path() / "*").c_str(), &data);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(_findclose(handle), 0);
    EXPECT_EQ(_findnext(handle, &data), -1) << "a closed listing is refused";
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_findclose(handle), -1);
    // A number that no _findfirst call here returned must be refused like a closed handle.
    EXPECT_EQ(_findnext(12345, &data), -1);
}

TEST(PathParts, SplitsAtTheLastSlashOnly)
{
    // The slash is dropped from the folder unless the folder is the root itself: "/hamn.jpg" gives
    // "/", not an empty string. A path without a slash has an empty folder, and one that ends in a
    // slash has an empty name.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/arkiv/1923/hamn.jpg", "/arkiv/1923", "hamn.jpg"},
        {"/hamn.jpg", "/", "hamn.jpg"},
        {"hamn.jpg", "", "hamn.jpg"},
        {"/arkiv/1923/", "/arkiv/1923", ""},
        {"/", "/", ""},
        {"", "", ""},
        // A backslash belongs to the name it stands in.
        {"/arkiv/a\\b.jpg", "/arkiv", "a\\b.jpg"},
        {"C:\\arkiv\\hamn.jpg", "", "C:\\arkiv\\hamn.jpg"},
        {"/arkiv\\1923/hamn.jpg", "/arkiv\\1923", "hamn.jpg"},
    };
    for (const auto& c : cases) {
        const platform::PathParts parts = platform::SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
    // Decoded text splits alike.
    const auto drawn = platform::SplitPath(std::u32string_view(U"/arkiv/\u00e5\\b.jpg"));
    EXPECT_EQ(drawn.folder, U"/arkiv");
    EXPECT_EQ(drawn.name, U"\u00e5\\b.jpg");
}
