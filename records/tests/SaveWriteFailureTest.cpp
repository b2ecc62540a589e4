// A save whose writes the disk refuses (full, or failing) answers that the file could not be
// written, not that it is damaged, and leaves the file as it was; once the disk takes writes
// again the same record saves.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "TiffFixtures.h"

#include "records/HandlerResult.h"

#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, no file of the process may grow beyond `bytes`: every write past that
// fails, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_before.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

struct Case {
    const char* name;
    int32_t type;
    bool savedBefore; // the file holds a packet of the program's own already
    std::string headline;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class SaveWriteFailure : public testing::TestWithParam<Case> {
protected:
    std::filesystem::path makeSubject(const Case& c)
    {
        std::filesystem::path subject;
        if (c.type == FileType::Jpeg) {
            subject = m_dir / "picture.jpg";
            jpegfixtures::makeJpeg(subject);
        } else if (c.type == FileType::Tiff) {
            subject = MakeTiffFixture(m_dir.path(), TiffFixture{.name = "scan"});
        } else {
            subject = MakeFolderWithFile(m_dir / "1923", XmpPacketWithHeadline("Gammal", 2000));
        }
        if (c.savedBefore) {
            auto record = MakeRecord(subject, c.type);
            record->Load();
            record->m_headline = "Gammal";
            EXPECT_EQ(record->Save(), HandlerResult::Success);
        }
        return subject;
    }

    TestSettings m_settings;
    testsupport::TempDir m_dir;
};

TEST_P(SaveWriteFailure, SaysTheFileCouldNotBeWrittenAndLeavesItAsItWas)
{
    const Case& c = GetParam();
    const auto subject = makeSubject(c);
    const auto file = c.type == FileType::Folder ? subject / OwnSchema::FolderFileName : subject;
    const auto before = testsupport::readBytes(file);
    auto record = MakeRecord(subject, c.type);
    record->Load();
    ASSERT_FALSE(record->m_readOnly);
    record->m_headline = c.headline;

    {
        const FileSizeLimit full(1);
        ASSERT_TRUE(full.set());
        EXPECT_EQ(record->Save(), HandlerResult::WriteFailed);
        EXPECT_EQ(record->m_saveError, EFBIG) << "the system's reason is passed on";
    }
    EXPECT_EQ(testsupport::readBytes(file), before) << "the file changed";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind(".kavel-save-", 0), 0u) << "a copy was left behind";
    EXPECT_FALSE(record->m_readOnly) << "the record keeps taking edits";

    ASSERT_EQ(record->Save(), HandlerResult::Success);
    auto reread = MakeRecord(subject, c.type);
    reread->Load();
    EXPECT_EQ(reread->m_headline, c.headline);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveWriteFailure,
    testing::Values(Case{"jpeg_first_packet", FileType::Jpeg, false, "Kajen"},
        Case{"jpeg_packet_rewritten", FileType::Jpeg, true, "Kajen"},
        Case{"tiff_fitting", FileType::Tiff, true, "Kajen"},
        Case{"tiff_growing", FileType::Tiff, true, std::string(6000, 'k')},
        Case{"folder_file", FileType::Folder, false, "Kajen"}),
    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

} // namespace
