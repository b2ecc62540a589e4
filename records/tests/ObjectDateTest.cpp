// The object date is free text; other programs' date property receives it only when it is a
// date they can take.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"

#include "records/HandlerResult.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectDate, FreeTextStaysOwnAndADateIsSharedWithOtherPrograms)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto path = dir / "picture.jpg";
    jpegfixtures::makeJpeg(path);
    const auto warningsBefore = jpegfixtures::warnings(path);

    const struct {
        const char* text;
        const char* shared; // photoshop:DateCreated as the tool prints it, "" for none
    } cases[] = {{"1923-04-15", "1923:04:15"}, {"ca 1923", ""}, {"1923", "1923"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto record = MakeRecord(path, FileType::Jpeg);
        record->Load();
        record->m_objectDate = c.text;
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        EXPECT_EQ(jpegfixtures::toolValue(path, "XMP-photoshop:DateCreated"), c.shared);
        for (const std::string& warning : jpegfixtures::warnings(path))
            EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;
        auto again = MakeRecord(path, FileType::Jpeg);
        again->Load();
        EXPECT_EQ(again->m_objectDate, c.text);
    }

    // A date another program wrote there is the object date of a file without a record.
    const auto foreign = dir / "foreign.jpg";
    jpegfixtures::makeJpeg(foreign);
    testsupport::runTool(
        {"exiftool", "-q", "-overwrite_original", "-XMP-photoshop:DateCreated=1931:06:01", foreign.string()});
    auto other = MakeRecord(foreign, FileType::Jpeg);
    other->Load();
    EXPECT_EQ(other->m_objectDate, "1931-06-01");
}

} // namespace
