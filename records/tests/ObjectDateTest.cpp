// The object date is free text; other programs' date property (photoshop:DateCreated) receives
// it only when it is a date they can take, and only when the object date was changed: their
// own date stays through every other save, and their change of it while a window is open is
// their change of the object date.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"

#include "records/HandlerResult.h"
#include "records/RecordMerge.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

void setDateCreated(const fs::path& file, const std::string& date)
{
    testsupport::runTool(
        {"exiftool", "-q", "-overwrite_original", "-XMP-photoshop:DateCreated=" + date, file.string()});
}

std::string dateCreated(const fs::path& file)
{
    return jpegfixtures::toolValue(file, "XMP-photoshop:DateCreated");
}

std::string ownObjectDate(const fs::path& file)
{
    return jpegfixtures::toolValue(file, "XMP-kv:ObjectDate");
}

} // namespace

TEST(ObjectDate, FreeTextStaysOwnAndADateIsSharedWithOtherPrograms)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = dir / "picture.jpg";
    jpegfixtures::makeJpeg(path);
    const auto warningsBefore = jpegfixtures::warnings(path);

    // One record saved again and again: a date goes to other programs too, a text that is no
    // date leaves their date as it was, an emptied object date removes it.
    const struct {
        const char* text;
        const char* shared; // photoshop:DateCreated as the tool prints it, "" for none
    } cases[] = {{"1923-04-15", "1923:04:15"}, {"ca 1923", "1923:04:15"}, {"1923", "1923"}, {"", ""},
        {"omkring 1920", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        record->m_objectDate = c.text;
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        EXPECT_EQ(dateCreated(path), c.shared);
        for (const std::string& warning : jpegfixtures::warnings(path))
            EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;
        auto again = MakeRecord(path, FileType::Jpeg);
        again->Load();
        EXPECT_EQ(again->m_objectDate, c.text);
    }

    // A date another program wrote there is the object date of a file without a record.
    const auto foreign = dir / "foreign.jpg";
    jpegfixtures::makeJpeg(foreign);
    setDateCreated(foreign, "1931:06:01");
    auto other = MakeRecord(foreign, FileType::Jpeg);
    other->Load();
    EXPECT_EQ(other->m_objectDate, "1931-06-01");
}

TEST(ObjectDate, AnotherProgramsDateStaysUnlessTheObjectDateWasChanged)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    enum class When { BeforeTheLoad, WhileOpen };
    const struct {
        const char* name;
        const char* objectDate; // the record's own, saved before
        When when; // exiftool's change of photoshop:DateCreated to 2019:05:04
        std::function<void(CImageData&)> edit;
        bool asked; // the question names the object date
        std::optional<ConflictChoice> answer;
        const char* shared; // photoshop:DateCreated afterwards
        const char* own; // kv:ObjectDate afterwards
    } cases[] = {
        {"a headline saved after their date", "1923-05-04", When::BeforeTheLoad,
            [](CImageData& r) { r.m_headline = "Hamnen"; }, false, std::nullopt, "2019:05:04", "1923-05-04"},
        {"a text object date after their date", "1923-05-04", When::BeforeTheLoad,
            [](CImageData& r) { r.m_objectDate = "omkring 1920"; }, false, std::nullopt, "2019:05:04",
            "omkring 1920"},
        {"a new date after their date", "1923-05-04", When::BeforeTheLoad,
            [](CImageData& r) { r.m_objectDate = "1930-01-01"; }, false, std::nullopt, "1930:01:01",
            "1930-01-01"},
        {"their date while open, a headline here", "1923-05-04", When::WhileOpen,
            [](CImageData& r) { r.m_headline = "Hamnen"; }, false, std::nullopt, "2019:05:04", "1923-05-04"},
        {"their date while open, a date here, mine kept", "1923-05-04", When::WhileOpen,
            [](CImageData& r) { r.m_objectDate = "1930-01-01"; }, true, ConflictChoice::KeepMine,
            "1930:01:01", "1930-01-01"},
        {"their date while open, a date here, theirs taken", "1923-05-04", When::WhileOpen,
            [](CImageData& r) { r.m_objectDate = "1930-01-01"; }, true, ConflictChoice::TakeTheirs,
            "2019:05:04", "1923-05-04"},
        {"their date while open, a text here, mine kept", "1923-05-04", When::WhileOpen,
            [](CImageData& r) { r.m_objectDate = "omkring 1920"; }, true, ConflictChoice::KeepMine,
            "2019:05:04", "omkring 1920"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto path = dir / "picture.jpg";
        jpegfixtures::makeJpeg(path);
        {
            auto first = MakeRecord(path, FileType::Jpeg);
            first->Load();
            first->m_objectDate = c.objectDate;
            ASSERT_EQ(first->Save(), HandlerResult::Success);
        }
        if (c.when == When::BeforeTheLoad)
            setDateCreated(path, "2019:05:04");
        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        const auto base = CopyRecordContent(*record);
        c.edit(*record);
        if (c.when == When::WhileOpen) {
            setDateCreated(path, "2019:05:04");
            ASSERT_EQ(record->Save(), HandlerResult::FileChanged);
            std::vector<PartConflict> asked;
            const MergedSave saved
                = SaveMerged(*base, *record, [&](const std::vector<PartConflict>& conflicts) {
                      asked = conflicts;
                      return c.answer;
                  });
            EXPECT_EQ(saved.result, HandlerResult::Success);
            ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(asked[0].part, RecordPart::ObjectDate);
                EXPECT_EQ(asked[0].theirs, "2019-05-04");
            }
        } else {
            ASSERT_EQ(record->Save(), HandlerResult::Success);
        }
        EXPECT_EQ(dateCreated(path), c.shared);
        EXPECT_EQ(ownObjectDate(path), c.own);
    }
}
