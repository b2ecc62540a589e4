// A program that takes the user's locale for its windows still writes and reads the numbers of
// its records with a decimal point: under Swedish rules "%f" alone would write "0,250000".

#include "records/HandlerResult.h"

#include "RecordEquality.h"
#include "RecordTestSupport.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

// The process runs under Swedish rules, built from the system's locale sources, while the
// object lives.
class SwedishLocale {
public:
    SwedishLocale()
    {
        const auto result
            = testsupport::run({"localedef", "-i", "sv_SE", "-f", "UTF-8", (m_dir / "sv_SE.UTF-8").string()});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        setenv("LOCPATH", m_dir.path().c_str(), 1);
        m_active = std::setlocale(LC_ALL, "sv_SE.UTF-8") != nullptr;
    }
    ~SwedishLocale()
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    bool active() const { return m_active; }

private:
    testsupport::TempDir m_dir;
    bool m_active = false;
};

} // namespace

TEST(SwedishLocale, RegionsAndCoordinatesKeepTheirDecimalPoint)
{
    REQUIRE_TOOL("localedef");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto folder = MakeFolderWithFile(dir / "1923", "");
    auto record = MakeRecord(folder, FileType::Folder);
    record->Load();

    SwedishLocale swedish;
    ASSERT_TRUE(swedish.active());
    char text[32];
    std::snprintf(text, sizeof text, "%f", 0.25);
    ASSERT_STREQ(text, "0,250000") << "the locale is in force";

    auto item = std::make_unique<CMapItem>("Kyrkan");
    item->SetRect(0.25, 0.5, 0.75, 1);
    record->m_pMapData->Append(std::move(item));
    record->m_pCoordinate = std::make_unique<Coordinate>(1, -6400000, 1300000, 0, 25);
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    const std::string saved = testsupport::readText(folder / OwnSchema::FolderFileName);
    EXPECT_NE(saved.find("0.250000"), std::string::npos);
    EXPECT_EQ(saved.find("0,250000"), std::string::npos);
    auto back = MakeRecord(folder, FileType::Folder);
    back->Load();
    ExpectSameRecord(*back, *record);
}
