// Records of TIFF files loaded and saved as the browser and the editor do.
#include "TiffBuilder.h"
#include "TiffFixtures.h"
#include "TiffToolChecks.h"

#include "records/HandlerResult.h"

#include "RecordTestSupport.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(TiffRecord, SavedRecordReadsBackAndLeavesThePictureAlone)
{
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto original
        = MakeTiffFixture(dir.path(), TiffFixture{.name = "scan", .bigEndian = true, .exifAndGps = true});
    const auto path = dir / "record.tif";
    // The save goes to a copy, so the untouched original is still there to compare the picture
    // with afterwards.
    std::filesystem::copy_file(original, path);

    auto record = MakeRecord(path, FileType::Tiff);
    record->Load();
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
    EXPECT_FALSE(record->m_readOnly);
    EXPECT_EQ(record->m_width, 48);
    EXPECT_EQ(record->m_height, 32);
    record->m_headline = "Hamnen i Göteborg";
    record->m_parish = "Masthugget";
    EXPECT_EQ(record->Save(), HandlerResult::Success);
    ExpectSavedTiffSound(original, path, "Hamnen i Göteborg");

    // A second record has nothing in memory from the first, so the texts it shows can only have
    // come from the file. The uid must match too: loading a saved picture may not give it another
    // identity.
    auto again = MakeRecord(path, FileType::Tiff);
    again->Load();
    EXPECT_EQ(again->m_headline, "Hamnen i Göteborg");
    EXPECT_EQ(again->m_parish, "Masthugget");
    EXPECT_EQ(again->m_uid, record->m_uid);
}

// Another program wrote the parish as a list: the record shows it, but the toolkit refuses a
// plain text in its place, and the save says that (not that the file is damaged or too large),
// writing nothing.
TEST(TiffRecord, AValueTheToolkitRefusesIsToldAsSuch)
{
    TestSettings settings;
    testsupport::TempDir dir;
    // The parish is an rdf:Bag with one item, under the namespace the record itself reads, so Load
    // finds "Visby" although the property is not plain text.
    const std::string packet = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                               "<rdf:Description rdf:about=\"\" xmlns:kv=\""
        + std::string(OwnSchema::Namespace)
        + "\"><kv:Parish><rdf:Bag><rdf:li>Visby</rdf:li></rdf:Bag></kv:Parish></rdf:Description>"
          "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    TiffBuilder builder(TiffByteOrder::Little);
    // Tag 700 is where TIFF keeps its XMP packet, and type 7 is UNDEFINED, meaning raw bytes.
    builder.addPage({TiffBuilder::bytes(700, 7, packet)});
    const auto path = dir / "listed.tif";
    testsupport::writeBytes(path, builder.build());
    // Taken before Load, so a write by either Load or Save would show in the last comparison.
    const auto before = testsupport::readBytes(path);

    auto record = MakeRecord(path, FileType::Tiff);
    record->Load();
    // Stops the test here if the record is read-only, since Save would then fail for another
    // reason and say nothing about the refused value.
    ASSERT_FALSE(record->m_readOnly);
    EXPECT_EQ(record->m_parish, "Visby");
    record->m_parish = "Klinte";
    EXPECT_EQ(record->Save(), HandlerResult::NotFound);
    EXPECT_EQ(testsupport::readBytes(path), before);
}

TEST(TiffRecord, FilesThatMustNotBeWrittenStayByteIdentical)
{
    TestSettings settings;
    testsupport::TempDir dir;
    TiffBuilder builder(TiffByteOrder::Little);
    // Two pages are needed so that the second directory can be linked back to the first.
    builder.addPage({});
    builder.addPage({});
    const auto good = builder.build();
    auto circular = good;
    const uint32_t second = builder.directoryOffsets()[1];
    // A directory is a 2-byte entry count, 12 bytes for each entry, then the 4-byte offset of the
    // next directory. With six entries that link sits 2 + 72 = 74 bytes in, and pointing it at the
    // first directory closes the loop. The sum depends on an empty page getting exactly six
    // entries; with another number the write would land elsewhere.
    ByteOrder::Write32(
        circular.data() + second + 2 + 12 * 6, builder.directoryOffsets()[0], TiffByteOrder::Little);

    // The last row is only a BigTIFF header: version 43, 8-byte offsets, and a first directory at
    // 16, which is just where these 16 bytes end.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readOnly;
        HandlerResult saveResult;
    } cases[] = {
        {"locked.tif", good, true, HandlerResult::ReadOnly},
        {"circular.tif", circular, true, HandlerResult::BadFile},
        {"bigtiff.tif", {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}, true,
            HandlerResult::NotSupported},
    };
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        testsupport::writeBytes(path, c.bytes);
        // All three rows set readOnly, so each file loses its write permission. The circular and
        // BigTIFF rows still expect their own result from Save, so what is wrong with the format
        // has to win over ReadOnly.
        if (c.readOnly) {
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        auto record = MakeRecord(path, FileType::Tiff);
        record->Load();
        EXPECT_EQ(record->m_readOnly, c.readOnly) << c.name;
        // Gives Save a change to write, so that identical bytes afterwards mean a refusal and not
        // that there was nothing to do.
        record->m_headline = "Hamnen";
        EXPECT_EQ(record->Save(), c.saveResult) << c.name;
        EXPECT_EQ(testsupport::readBytes(path), c.bytes) << c.name;
    }
}

} // namespace
