/*
 * Checks a store that keeps fitted pictures on disk, one PNG entry for each picture file and box
 * size, and gives an entry back only while it still belongs to the file. Keep writes the entry
 * under the name EntryOf gives, with the file's URI and modification time inside; Fetch must find
 * both in agreement with the file before it returns the pixels, while Holds goes by the file times
 * alone. The tests set modification times by hand, so the order of writing a file, setting its
 * time and keeping its thumbnail matters.
 */
#include "shell/ThumbnailStore.h"

#include "records/Md5.h"
#include "shell/ThumbnailMaking.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

// A 24-bit picture whose every pixel differs from its neighbours.
CPicture patterned(DWORD width, DWORD height)
{
    CPicture picture;
    picture.Create(width, height, 24);
    // Each channel is masked to a byte, so the values wrap: at x 7, y 0 red is 259 & 255, which is
    // 3. The pattern reveals shifted, swapped or lossily stored pixels that a flat colour would
    // hide.
    for (DWORD y = 0; y < height; ++y)
        for (DWORD x = 0; x < width; ++x)
            picture.SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y),
                RGB((x * 37 + y) & 0xFF, (y * 53 + x * 3) & 0xFF, (x * y) & 0xFF));
    return picture;
}

// The sizes are compared first, which also keeps every coordinate inside both pictures. The
// reserved byte is left out.
bool samePixels(const CPicture& a, const CPicture& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (LONG y = 0; y < static_cast<LONG>(a.GetHeight()); ++y)
        for (LONG x = 0; x < static_cast<LONG>(a.GetWidth()); ++x) {
            const RGBQUAD p = a.GetPixelColor(x, y);
            const RGBQUAD q = b.GetPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
        }
    return true;
}

class ThumbnailStoreTest : public ::testing::Test {
protected:
    std::string source(const std::string& name)
    {
        const fs::path path = files / name;
        // The store is handed a finished picture, so these bytes need not decode. The temporary
        // stream closes at the end of the statement, before a caller sets the time; a later write
        // would move the time again.
        std::ofstream(path) << "a picture's bytes";
        return path.string();
    }
    static void setModified(const std::string& path, time_t seconds)
    {
        const utimbuf times{seconds, seconds};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
    static unsigned modeOf(const fs::path& path)
    {
        // Zeroed, so that a file that cannot be looked up gives mode 0, which matches no expected
        // mode.
        struct stat facts { };
        ::stat(path.c_str(), &facts);
        return facts.st_mode & 0777;
    }

    testsupport::TempDir files;
    testsupport::TempDir cache;
    CThumbnailStore store{cache.path() / "thumbnails"};
};

TEST(ThumbnailStoreNaming, TheUriEscapesWhatAPathMayNotCarryAsIs)
{
    // Escapes go byte by byte, so the two bytes of the UTF-8 letter become %C3%B6, while slashes
    // stay. In the last row b and .. cancel out, so that both spellings of the path give one URI.
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/archive/scan 1.tif", "file:///archive/scan%201.tif"},
        {"/archive/\xC3\xB6land/a.jpg", "file:///archive/%C3%B6land/a.jpg"},
        {"/a/100%/b#c?.jpg", "file:///a/100%25/b%23c%3F.jpg"},
        {"/a/./b/../c.jpg", "file:///a/c.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CThumbnailStore::UriOf(c.path), c.uri) << c.path;
}

TEST_F(ThumbnailStoreTest, AKeptPictureComesBackWithItsKeysInAPrivateEntry)
{
    const std::string path = source("scan one.tif");
    setModified(path, 1700000000);
    for (const int box : {128, 256}) {
        SCOPED_TRACE(box);
        const CPicture fitted = patterned(static_cast<DWORD>(box), static_cast<DWORD>(box * 2 / 3));
        ASSERT_TRUE(store.Keep(path, box, fitted));

        // Named as every program that shares the folder names it.
        std::string digest;
        // Two hexadecimal digits for each byte, high half first: 0xA7 gives a7.
        for (const uint8_t byte : Md5(CThumbnailStore::UriOf(path))) {
            static const char kHex[] = "0123456789abcdef";
            digest += kHex[byte >> 4];
            digest += kHex[byte & 15];
        }
        const fs::path entry
            = cache.path() / "thumbnails" / (box == 256 ? "large" : "normal") / (digest + ".png");
        EXPECT_EQ(store.EntryOf(path, box), entry);
        ASSERT_TRUE(fs::exists(entry));
        EXPECT_EQ(modeOf(entry), 0600u);
        EXPECT_EQ(modeOf(entry.parent_path()), 0700u);
        EXPECT_EQ(modeOf(entry.parent_path().parent_path()), 0700u);

        StoredThumbnail stored;
        ASSERT_TRUE(ReadStoredThumbnail(testsupport::readBytes(entry), stored));
        EXPECT_EQ(stored.uri, "file://" + fs::path(path).parent_path().string() + "/scan%20one.tif");
        EXPECT_EQ(stored.modified, 1700000000);

        CPicture fetched;
        ASSERT_TRUE(store.Fetch(path, box, fetched));
        EXPECT_TRUE(samePixels(fetched, fitted));
    }
    // Only the two sizes the folders are for; nothing is left beside the entries.
    EXPECT_FALSE(store.Keep(path, 96, patterned(96, 64)));
    EXPECT_FALSE(store.Keep(path, 128, patterned(200, 100))) << "larger than the box";
    // One entry for each box of the loop. A refused picture that was written anyway, or a
    // temporary file left behind, would raise the count.
    size_t kept = 0;
    for (const auto& item : fs::recursive_directory_iterator(cache.path()))
        kept += item.is_regular_file();
    EXPECT_EQ(kept, 2u);
}

TEST_F(ThumbnailStoreTest, AStaleForeignOrDamagedEntryCountsAsMissing)
{
    const std::string path = source("a.jpg");
    const std::string other = source("b.jpg");
    setModified(path, 1600000000);
    // Both files get the same time, so an entry copied from the other file cannot be told by its
    // time; the URI it carries has to give it away.
    setModified(other, 1600000000);
    const CPicture fitted = patterned(128, 96);
    const fs::path entry = store.EntryOf(path, 128);

    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"the file changed since", [&] { setModified(path, 1600000123); }},
        {"another file's entry",
            [&] { fs::copy_file(store.EntryOf(other, 128), entry, fs::copy_options::overwrite_existing); }},
        {"cut short",
            [&] {
                std::vector<uint8_t> bytes = testsupport::readBytes(entry);
                bytes.resize(bytes.size() / 2);
                testsupport::writeBytes(entry, bytes);
            }},
        {"not a picture",
            [&] {
                testsupport::writeBytes(entry, {'n', 'o', 'p', 'e'});
            }},
        {"the file is gone", [&] { fs::remove(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a good state: the file is written anew, its time set back after
        // the write, and Keep replaces the spoiled entry. The Fetch before the spoiling proves the
        // entry was good, so the later failure comes from the spoiling.
        std::ofstream(path) << "a picture's bytes";
        setModified(path, 1600000000);
        ASSERT_TRUE(store.Keep(path, 128, fitted));
        ASSERT_TRUE(store.Keep(other, 128, patterned(100, 100)));
        CPicture fetched;
        ASSERT_TRUE(store.Fetch(path, 128, fetched));
        c.spoil();
        EXPECT_FALSE(store.Fetch(path, 128, fetched));
        // The picture from the first Fetch was still in this object, so a failed Fetch must also
        // empty it.
        EXPECT_FALSE(fetched.IsValid());
    }
}

TEST_F(ThumbnailStoreTest, AStoreThatCannotBeWrittenKeepsNothing)
{
    const std::string path = source("a.jpg");
    // A store whose folder lies under a plain file cannot be made, whoever runs the test.
    testsupport::writeBytes(cache.path() / "blocked", {'x'});
    const CThumbnailStore blocked(cache.path() / "blocked" / "thumbnails");
    EXPECT_FALSE(blocked.Keep(path, 128, patterned(64, 64)));
    CPicture fetched;
    EXPECT_FALSE(blocked.Fetch(path, 128, fetched));
    // Nor does a store without a home.
    const CThumbnailStore nowhere{fs::path()};
    EXPECT_FALSE(nowhere.Keep(path, 128, patterned(64, 64)));
    // A file no one may read is never kept (when the test runs as a user that rules bind).
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0);
        EXPECT_FALSE(store.Keep(path, 128, patterned(64, 64)));
        EXPECT_FALSE(fs::exists(store.EntryOf(path, 128)));
    }
}

} // namespace

// Whether an entry is there is told from the two files' times alone: an entry older than the
// file's last change, or of a box the store does not keep, is not held.
TEST_F(ThumbnailStoreTest, AnEntryIsHeldOnlyWhenWrittenSinceTheFileChanged)
{
    // Entries are written at the real time, so the table uses offsets of an hour or more from now,
    // far longer than the test takes.
    const time_t now = ::time(nullptr);
    const struct {
        const char* name;
        int box;
        bool kept;
        time_t modifiedAfterKeep;
        bool held;
    } cases[] = {
        {"kept after the file changed", 128, true, now - 3600, true},
        {"the large folder", 256, true, now - 3600, true},
        {"never kept", 128, false, now - 3600, false},
        {"the file changed since", 128, true, now + 3600, false},
        {"a box the store does not keep", 96, true, now - 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = source(std::string(c.name) + ".jpg");
        setModified(path, now - 7200);
        if (c.kept)
            store.Keep(path, c.box, patterned(64, 48));
        // Set after Keep, so the file's time no longer equals the one recorded in the entry. An
        // hour ago still counts as held, because the entry was written later than that; an hour
        // ahead makes the entry the older one.
        setModified(path, c.modifiedAfterKeep);
        EXPECT_EQ(store.Holds(path, c.box), c.held);
    }
    const std::string gone = source("gone.jpg");
    ASSERT_TRUE(store.Keep(gone, 128, patterned(64, 48)));
    fs::remove(gone);
    EXPECT_FALSE(store.Holds(gone, 128)) << "the file is gone";
    EXPECT_FALSE(CThumbnailStore({}).Holds(source("nowhere.jpg"), 128)) << "a store without a folder";
}
