// What a save leaves in and beside the file: removed values gone from a TIFF's bytes, a JPEG's
// attributes kept through its rewrite, leftover temporary copies cleaned away, truncated TIFFs
// never written.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "TiffFixtures.h"

#include "records/FileEditing.h"
#include "records/HandlerResult.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Looks through the raw bytes instead of parsing the file, so a value also counts as present when
// it lies in space that no structure points to any longer.
bool Contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Each call makes a new record and loads it from the disk, so successive saves build on what the
// file holds and not on an object kept in memory. Only the result of Save comes back; that of Load
// is not looked at here.
HandlerResult SaveWith(
    const std::filesystem::path& path, int type, const std::function<void(CImageData&)>& change)
{
    auto record = MakeRecord(path, type);
    record->Load();
    change(*record);
    return record->Save();
}

TEST(SaveSafety, ARemovedTiffValueLeavesTheFileAndItsSpaceIsReused)
{
    REQUIRE_TOOL("tiffcp");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan", .exiftoolXmp = true});
    // The value is written and then found as plain bytes first. Without that proof the later
    // checks for its absence would also pass if the text were stored in a form the search cannot
    // see.
    ASSERT_EQ(SaveWith(path, FileType::Tiff, [](CImageData& r) { r.m_classified = "Hemligt arkiv 1943"; }),
        HandlerResult::Success);
    ASSERT_TRUE(Contains(testsupport::readBytes(path), "Hemligt arkiv 1943"));
    // Measured once, after the first save, as the yardstick for every size check in the loop.
    const auto grown = std::filesystem::file_size(path);

    // Twenty saves of a record of the same size: the live packet is never written over, the
    // former one is blanked, and the file does not grow after the first of them.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(SaveWith(path, FileType::Tiff,
                      [i](CImageData& r) {
                          r.m_classified.clear();
                          // Counting from 100 keeps the headlines equally long, from "Hamnen 100"
                          // to "Hamnen 119", and none is the beginning of another, so a search for
                          // the former one cannot hit the present one.
                          r.m_headline = "Hamnen " + std::to_string(100 + i);
                      }),
            HandlerResult::Success);
        const auto bytes = testsupport::readBytes(path);
        EXPECT_FALSE(Contains(bytes, "Hemligt arkiv")) << "save " << i;
        EXPECT_FALSE(Contains(bytes, "Old")) << "the other program's packet is blanked too";
        // The first round has no earlier headline to look for; round 1 searches for "Hamnen 100".
        // The size may reach twice the yardstick but no more, however many saves follow.
        if (i > 0) {
            EXPECT_FALSE(Contains(bytes, "Hamnen " + std::to_string(100 + i - 1))) << "save " << i;
            EXPECT_LE(std::filesystem::file_size(path), 2 * grown) << "save " << i;
        }
    }
    // Reading back through a new record shows that the blanking hit only former packets: the live
    // one still gives the headline of round 19.
    auto record = MakeRecord(path, FileType::Tiff);
    record->Load();
    EXPECT_EQ(record->m_headline, "Hamnen 119");
    EXPECT_EQ(record->m_classified, "");
}

TEST(SaveSafety, AJpegRewriteKeepsModeGroupAndExtendedAttributes)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = dir / "picture.jpg";
    jpegfixtures::makeJpeg(path);
    // 0640 differs both from the 0600 that mkstemp gives and from the 0644 usual under a umask of
    // 022, so a mode that was not carried over shows.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string value = "Arkiv 12, låda 3";
    ASSERT_EQ(::setxattr(path.c_str(), "user.kavel.test", value.data(), value.size(), 0), 0)
        << "the test folder must take user attributes";
    // Taken once, after the mode and the attribute are set. Both rounds compare with it, while
    // `previous` is renewed in each round for the inode alone.
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The second round rewrites a file that a save has itself produced, so what was carried over
    // once must be carried over again.
    for (const char* headline : {"Hamnen", "Kajen"}) {
        struct stat previous { };
        ASSERT_EQ(::stat(path.c_str(), &previous), 0);
        ASSERT_EQ(SaveWith(path, FileType::Jpeg, [&](CImageData& r) { r.m_headline = headline; }),
            HandlerResult::Success);
        struct stat after { };
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // The other checks mean something only because of this one: a file written in place would
        // keep its mode, owner and attributes without any copying.
        EXPECT_NE(after.st_ino, previous.st_ino) << "a new file took the name";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        char kept[64] = {};
        const ssize_t length = ::getxattr(path.c_str(), "user.kavel.test", kept, sizeof kept);
        // getxattr answers -1 on failure. The test must stop here, since the cast below would turn
        // that into an enormous length.
        ASSERT_GT(length, 0);
        EXPECT_EQ(std::string(kept, static_cast<size_t>(length)), value);
    }
}

TEST(SaveSafety, ALeftoverCopyGoesAtTheNextSaveUnlessAProcessHoldsIt)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = dir / "picture.jpg";
    jpegfixtures::makeJpeg(path);
    // Two names have six characters after the prefix, one of them free and one locked below. The
    // third has a longer ending and must stay whatever happens.
    testsupport::writeText(dir / ".kavel-save-Ab12Cd", std::string(4096, 'x'));
    testsupport::writeText(dir / ".kavel-save-Held01", "being written");
    testsupport::writeText(dir / ".kavel-save-notours.jpg", "another name");
    // A flock belongs to the open file description, so another open of the same file meets the
    // lock even within this process, which lets the test play the part of a second one. O_CLOEXEC
    // keeps programs started meanwhile from inheriting the descriptor and the lock with it.
    const int held = ::open((dir / ".kavel-save-Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_EQ(SaveWith(path, FileType::Jpeg, [](CImageData& r) { r.m_headline = "Hamnen"; }),
        HandlerResult::Success);
    EXPECT_FALSE(std::filesystem::exists(dir / ".kavel-save-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dir / ".kavel-save-Held01")) << "a save in progress keeps its copy";
    EXPECT_TRUE(std::filesystem::exists(dir / ".kavel-save-notours.jpg"));
    ::close(held);
    // Closing the descriptor gave up the lock, so the held copy is now removed. The count of 1
    // also shows that the copy with the other name was passed over.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / ".kavel-save-Held01"));
}

TEST(SaveSafety, ATiffCutShortIsDamagedAndNeverWritten)
{
    REQUIRE_TOOL("tiffcp");
    TestSettings settings;
    testsupport::TempDir dir;
    // Strips and tiles are located through different TIFF tags, so the check for missing picture
    // data has to work for both.
    const struct {
        const char* name;
        TiffFixture fixture;
    } kinds[] = {{"strips", TiffFixture{.name = "strips", .rewrittenByExiftool = true}},
        {"tiles", TiffFixture{.name = "tiles", .rewrittenByExiftool = true, .tiled = true}}};
    for (const auto& kind : kinds) {
        const auto whole = testsupport::readBytes(MakeTiffFixture(dir.path(), kind.fixture));
        // The directory lies at offset 8 and the picture after it: every cut below leaves the
        // structure readable and the picture short.
        for (const size_t cut : {whole.size() - 1, whole.size() - 100, whole.size() / 2, size_t{400}}) {
            SCOPED_TRACE(std::string(kind.name) + " cut at " + std::to_string(cut));
            const auto path = dir / "cut.tif";
            // Cut from the bytes in memory, so each round starts from the whole picture and not
            // from the previous cut.
            const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
            testsupport::writeBytes(path, truncated);
            auto record = MakeRecord(path, FileType::Tiff);
            record->Load();
            EXPECT_EQ(record->m_openResult, HandlerResult::BadFile);
            EXPECT_TRUE(record->m_readOnly);
            // The edit gives Save something to write; its refusal is then due to the damage and
            // not to a lack of changes.
            record->m_headline = "Hamnen";
            EXPECT_EQ(record->Save(), HandlerResult::BadFile);
            EXPECT_EQ(testsupport::readBytes(path), truncated);
        }
    }
}

} // namespace
