// A record load over an ordinary file takes no exception on its way: missing fields, the
// common case in an archive, are asked about and answered, never thrown and caught.

#include "JpegFixtures.h"
#include "RecordTestSupport.h"
#include "ThrowCounter.h"
#include "TiffFixtures.h"

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/LinkData.h"
#include "records/MetadataFileFactory.h"
#include "records/RecordConstants.h"
#include "records/Settings.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// How the file to load comes to hold its record.
enum class Contents {
    Nothing, // the picture as the encoder wrote it
    Headline, // a record saved with nothing but a headline
    WholeRecord, // every field, keyword, coordinate and list filled, with links
    OtherProgram, // a packet another program wrote: standard properties only
};

// One load to test. The name becomes part of the test's name, and mergeIptc is written to the
// settings before the file is made.
struct Case {
    const char* name;
    int32_t type;
    Contents contents;
    bool mergeIptc;
};

// GoogleTest finds this overload by the argument's type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// A failed ASSERT_EQ leaves this helper but not its caller, so makeFile would still go on to save
// the partly filled record.
void fillWholeRecord(CImageData& record)
{
    for (const uint32_t code : {FieldCode::ObjectInfo, FieldCode::Headline, FieldCode::Matter,
             FieldCode::Project, FieldCode::Country, FieldCode::ObjectDate, FieldCode::Province,
             FieldCode::City, FieldCode::Parish, FieldCode::Place, FieldCode::Library, FieldCode::Source,
             FieldCode::Origin, FieldCode::Scan, FieldCode::Copyright, FieldCode::Classified})
        ASSERT_EQ(record.SetField(code, "Text"), HandlerResult::Success);
    *record.GetKeywords(true) = {"hamn", "kaj"};
    record.SetCoordinate(std::make_unique<Coordinate>(1, 6175000, 1325000, 0, 10));
    record.m_pBio->SetName(FieldCode::FirstName, "Anna");
    record.m_pBio->SetName(FieldCode::FamilyName, "Berg");
    auto event = std::make_unique<CEventData>();
    event->SetDate("1923");
    event->m_pLink = std::make_unique<CLinkData>("/arkiv/b.jpg", "../b.jpg");
    // The list has to exist before anything is appended; the new one replaces what the pointer
    // held. The map items below follow the same order.
    record.m_pBio->m_pEvents = std::make_unique<ItemList>();
    record.m_pBio->m_pEvents->push_back(std::move(event));
    auto region = std::make_unique<CMapItem>("Kyrkan");
    region->SetRect(0.25, 0.5, 0.75, 1);
    record.m_pMapData->m_pItems = std::make_unique<ItemList>();
    record.m_pMapData->m_pItems->push_back(std::move(region));
}

// Members are built in order and destroyed in reverse, so the settings are in place before the
// folder is made and outlast it.
class LoadThrowsNothing : public testing::TestWithParam<Case> {
protected:
    // Makes the bare file for the type first, then adds the record by the route the contents call
    // for: exiftool for another program's packet, or a load and save through the record classes
    // for our own.
    fs::path makeFile(const Case& c)
    {
        fs::path path;
        switch (c.type) {
        case FileType::Jpeg:
            path = m_dir / "picture.jpg";
            if (c.contents == Contents::OtherProgram)
                jpegfixtures::makeCameraLikeJpeg(path);
            else
                jpegfixtures::makeJpeg(path);
            break;
        case FileType::Tiff:
            // The TIFF fixture gets its foreign packet through this flag, which is why the
            // exiftool call further down is limited to JPEG.
            path = MakeTiffFixture(m_dir.path(),
                TiffFixture{.name = "scan", .exiftoolXmp = c.contents == Contents::OtherProgram});
            break;
        case FileType::Pdf:
            path = m_dir / "letter.pdf";
            fs::copy_file(fs::path(KAVEL_TEST_DATA_DIR) / "plain.pdf", path);
            break;
        // Folder cases land here, as would a type added without a branch of its own.
        default:
            path = MakeFolderWithFile(m_dir / "folder", "");
            break;
        }
        if (c.contents == Contents::OtherProgram && c.type == FileType::Jpeg)
            testsupport::runTool({"exiftool", "-q", "-overwrite_original", "-XMP-dc:Title=Hamnen",
                "-XMP-photoshop:City=Lund", "-XMP-dc:Subject=hamn", path.string()});
        // Loading before the edit makes this an ordinary save over an existing file. The other two
        // kinds of contents skip it, so their files hold no record saved here.
        if (c.contents == Contents::Headline || c.contents == Contents::WholeRecord) {
            const auto record = MakeRecord(path, c.type);
            record->Load();
            record->m_headline = "Hamnen";
            if (c.contents == Contents::WholeRecord)
                fillWholeRecord(*record);
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value. After a failed save the test runs on, already marked as failed.
            EXPECT_EQ(record->Save(), HandlerResult::Success);
        }
        return path;
    }

    TestSettings m_settings;
    testsupport::TempDir m_dir;
};

TEST_P(LoadThrowsNothing, ReadingEveryFieldThrowsNothing)
{
    const Case& c = GetParam();
    // Set before makeFile, so a save made while preparing the file runs under the same setting as
    // the load.
    SetRegistryBool(RecordText::MergeIPTCData, c.mergeIptc);
    // The file is finished before a counter exists, so exceptions thrown while preparing it are
    // not counted.
    const fs::path path = makeFile(c);
    const auto record = MakeRecord(path, c.type);

    // The fields, once the packet is read.
    const auto handler = CreateMetadataFile(c.type);
    ASSERT_EQ(handler->Open(path.string(), 0), HandlerResult::Success);
    // Fetching the packet ahead of the counter keeps opening and parsing out of the first count.
    // If the first count is zero and the second is not, the exception came from outside the field
    // reading.
    handler->GetXmpMetadata(false);
    {
        const ThrowCounter thrown;
        record->ReadMetadata(*handler);
        EXPECT_EQ(thrown.total(), 0) << thrown.summary();
    }

    // The whole load, opening and reading the packet too.
    const ThrowCounter thrown;
    record->Load();
    EXPECT_EQ(thrown.total(), 0) << thrown.summary();
    // A load that gave up early could also throw nothing, so the zero count means something only
    // together with a successful open.
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
}

// The lambda uses the case name as the test name, so each one must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, LoadThrowsNothing,
    testing::Values(Case{"jpeg_without_packet", FileType::Jpeg, Contents::Nothing, false},
        Case{"jpeg_without_packet_merging_iptc", FileType::Jpeg, Contents::Nothing, true},
        Case{"jpeg_headline_only", FileType::Jpeg, Contents::Headline, true},
        Case{"jpeg_whole_record", FileType::Jpeg, Contents::WholeRecord, false},
        Case{"jpeg_other_program", FileType::Jpeg, Contents::OtherProgram, true},
        Case{"tiff_headline_only", FileType::Tiff, Contents::Headline, false},
        Case{"tiff_other_program", FileType::Tiff, Contents::OtherProgram, true},
        Case{"folder_headline_only", FileType::Folder, Contents::Headline, false},
        Case{"pdf", FileType::Pdf, Contents::Nothing, true}),
    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

} // namespace
