// Saves that must not write: the record layer refuses them and the file stays as it was.

#include "records/FieldCodes.h"
#include "records/HandlerResult.h"
#include "records/MetadataFileFactory.h"

#include "RecordTestSupport.h"
#include "TiffBuilder.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// Without a Load the record knows nothing of what the file holds. Writing it would replace unread
// fields with the few set here, so Save answers NotOpen.
TEST(RecordSaveRefusal, ARecordNeverLoadedIsNeverSaved)
{
    testsupport::TempDir dir;
    const auto folder = MakeFolderWithFile(dir / "1923", "");
    auto record = MakeRecord(folder, FileType::Folder);
    record->m_headline = "Hamnen";
    EXPECT_EQ(record->Save(), HandlerResult::NotOpen);
    EXPECT_EQ(testsupport::readText(folder / OwnSchema::FolderFileName), "");
}

// The factory returns null for such a type. Load has to turn that into a result kept in
// m_openResult, and Save then gives the same answer.
TEST(RecordSaveRefusal, ATypeWithoutAHandlerIsReportedNotRaised)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "notes.txt", "text");
    auto record = MakeRecord(dir / "notes.txt", FileType::Unknown);
    EXPECT_EQ(CreateMetadataFile(FileType::Unknown), nullptr);
    EXPECT_NO_THROW(record->Load());
    EXPECT_EQ(record->m_openResult, HandlerResult::NotSupported);
    EXPECT_EQ(record->Save(), HandlerResult::NotSupported);
    EXPECT_EQ(testsupport::readText(dir / "notes.txt"), "text");
}

TEST(RecordSaveRefusal, AFolderWithoutItsFolderFileReadsEmptyAndIsNotGivenOne)
{
    TestSettings settings;
    testsupport::TempDir dir;
    // Only the directory is made; the folder file that would hold the record is absent.
    std::filesystem::create_directories(dir / "1923");
    auto record = MakeRecord(dir / "1923", FileType::Folder);
    record->Load();
    // An absent folder file is no failure to open: the record reads as empty and is marked
    // read-only instead.
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
    EXPECT_TRUE(record->m_readOnly);
    EXPECT_EQ(record->m_width, -1);
    EXPECT_EQ(record->m_height, -1);
    EXPECT_EQ(record->m_headline, "");
    EXPECT_FALSE(record->m_uid.empty()) << "a record without a UID is given a new one";
    // The containers exist after Load even though there was nothing to read into them.
    ASSERT_TRUE(record->m_pBio && record->m_pMultiData && record->m_pMapData);

    record->m_headline = "Hamnen";
    EXPECT_EQ(record->Save(), HandlerResult::ReadOnly);
    EXPECT_FALSE(std::filesystem::exists(dir / "1923" / OwnSchema::FolderFileName));
}

TEST(RecordSaveRefusal, AFolderFileMarkedReadOnlyStaysByteIdentical)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const std::string contents = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                                 "xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                                 "22-rdf-syntax-ns#'/></x:xmpmeta><?xpacket end='w'?>";
    const auto folder = MakeFolderWithFile(dir / "1923", contents);
    const auto file = folder / OwnSchema::FolderFileName;
    // The mode is set before Load because m_readOnly is expected to be true as soon as Load
    // returns.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    auto record = MakeRecord(folder, FileType::Folder);
    record->Load();
    EXPECT_TRUE(record->m_readOnly);
    record->m_headline = "Hamnen";
    EXPECT_EQ(record->Save(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readText(file), contents);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
}

TEST(RecordSaveRefusal, APdfIsReadOnlyAndNeverWritten)
{
    TestSettings settings;
    testsupport::TempDir dir;
    // A bare document with one empty object and no metadata. Load still succeeds, with the size
    // left at -1.
    const std::string pdf = "%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    testsupport::writeText(dir / "brev.pdf", pdf);
    auto record = MakeRecord(dir / "brev.pdf", FileType::Pdf);
    record->Load();
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
    EXPECT_TRUE(record->m_readOnly);
    EXPECT_EQ(record->m_width, -1);
    EXPECT_EQ(record->m_height, -1);
    // The field is assigned directly, so the refusal has to come from Save itself.
    record->m_headline = "Brev";
    EXPECT_EQ(record->Save(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readText(dir / "brev.pdf"), pdf);
}

TEST(RecordSaveRefusal, AJpegWhosePacketCannotBeReadIsNeverWrittenOver)
{
    REQUIRE_TOOL("cjpeg");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto ppm = dir / "grey.ppm";
    // A binary PPM of 8 by 8 pixels: the header is followed by 8 * 8 * 3 = 192 bytes, three for
    // each pixel, all of one grey.
    testsupport::writeText(ppm, "P6\n8 8\n255\n" + std::string(8 * 8 * 3, '\x80'));
    const auto plain = dir / "plain.jpg";
    const auto made = testsupport::run({"cjpeg", "-outfile", plain.string(), ppm.string()});
    ASSERT_EQ(made.exitCode, 0) << made.errors;

    // An XMP segment right after the start of the image whose packet is cut short.
    const std::string data = std::string("http://ns.adobe.com/xap/1.0/", 29)
        + "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Descr";
    // A JPEG segment length counts its own two bytes but not the marker. The 190 bytes of data
    // give 192, written high byte first as 00 C0.
    const size_t length = data.size() + 2;
    const std::string segment
        = std::string{'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)}
        + data;
    const std::string jpeg = testsupport::readText(plain);
    // The first two bytes are the start-of-image marker and must stay in front; the rest of the
    // picture follows the new segment unchanged.
    const std::string broken = jpeg.substr(0, 2) + segment + jpeg.substr(2);
    testsupport::writeText(dir / "broken.jpg", broken);

    auto record = MakeRecord(dir / "broken.jpg", FileType::Jpeg);
    record->Load();
    record->m_headline = "Hamnen";
    EXPECT_EQ(record->Save(), HandlerResult::BadFile);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(testsupport::readText(dir / "broken.jpg") == broken);
}

// The file is away when the record is saved (moved, or its share gone) and comes back: the save
// says it cannot open the file, writes nothing anywhere, and the record keeps taking edits
// that a later save writes.
TEST(RecordSaveRefusal, AFileAwayAtTheSaveIsSavedOnceItIsBack)
{
    TestSettings settings;
    testsupport::TempDir dir;
    const std::string packet = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                               "xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                               "22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                               "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                               "photoshop:Headline='Old'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(700, 1, packet)});
    testsupport::writeBytes(dir / "scan.tif", builder.build());
    MakeFolderWithFile(dir / "1923", packet);
    struct Case {
        const char* name;
        int32_t type;
        std::filesystem::path record;
        // For a picture this is the record's own path. For a folder it lies inside the directory,
        // so moving it away leaves the directory in place.
        std::filesystem::path file; // the file that holds the record
    } cases[] = {
        {"tiff", FileType::Tiff, dir / "scan.tif", dir / "scan.tif"},
        {"folder", FileType::Folder, dir / "1923", dir / "1923" / OwnSchema::FolderFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MakeRecord(c.record, c.type);
        record->Load();
        // Shows that the packet was read before the file goes away; otherwise the later saves
        // could be refused for another reason.
        ASSERT_EQ(record->m_headline, "Old");
        const auto away = dir / "away";
        // The name is free again for the next case because the file is moved back below.
        std::filesystem::rename(c.file, away);

        EXPECT_EQ(record->SetField(FieldCode::Headline, "Mine"), HandlerResult::Success);
        EXPECT_EQ(record->Save(), HandlerResult::CannotOpen);
        // A file that cannot be opened for now must not turn the record read-only, or the second
        // save would be refused as well.
        EXPECT_FALSE(record->m_readOnly);
        EXPECT_FALSE(std::filesystem::exists(c.file)) << "nothing is made in its place";

        std::filesystem::rename(away, c.file);
        // The text differs from the first edit, so the reread shows that the later save wrote the
        // current value.
        EXPECT_EQ(record->SetField(FieldCode::Headline, "Mine again"), HandlerResult::Success);
        EXPECT_EQ(record->Save(), HandlerResult::Success);
        // A new record reads from the disk, so the check does not rest on what the saved one holds
        // in memory.
        auto reread = MakeRecord(c.record, c.type);
        reread->Load();
        EXPECT_EQ(reread->m_headline, "Mine again");
    }
}

// A TIFF packet beyond the bound every container has is not read at all: the record is
// read-only, its save answers "too large", and the file stays as it was. One at the bound is
// read as any other.
TEST(RecordSaveRefusal, ATiffPacketBeyondTheBoundIsNeitherReadNorWritten)
{
    TestSettings settings;
    testsupport::TempDir dir;
    constexpr size_t kBound = 16 * 1024 * 1024;
    const std::string head = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta "
                             "xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                             "22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                             "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                             "photoshop:Headline='Hamnen'/></rdf:RDF></x:xmpmeta>";
    const std::string tail = "<?xpacket end='w'?>";
    // The two lengths sit on either side of the limit: 16777216 bytes is still read, 16777217 is
    // not.
    for (const size_t length : {kBound, kBound + 1}) {
        SCOPED_TRACE(length);
        // Spaces between the metadata and the closing instruction bring the packet to exactly the
        // wanted length while it stays well-formed, so size is the only thing that differs between
        // the rounds.
        const std::string packet = head + std::string(length - head.size() - tail.size(), ' ') + tail;
        TiffBuilder builder(TiffByteOrder::Little);
        builder.addPage({TiffBuilder::bytes(700, 1, packet)});
        const auto path = dir / "large.tif";
        const std::vector<uint8_t> bytes = builder.build();
        testsupport::writeBytes(path, bytes);

        auto record = MakeRecord(path, FileType::Tiff);
        record->Load();
        if (length == kBound) {
            EXPECT_FALSE(record->m_readOnly);
            EXPECT_EQ(record->m_headline, "Hamnen");
            // The packet at the bound is an ordinary one, so the refusal checks below do not apply
            // to it.
            continue;
        }
        EXPECT_TRUE(record->m_readOnly);
        // Nothing of the packet is taken, not even the headline near its start.
        EXPECT_EQ(record->m_headline, "");
        record->m_headline = "Kajen";
        // The record is read-only here too, but the answer names the actual reason rather than
        // ReadOnly.
        EXPECT_EQ(record->Save(), HandlerResult::TooLarge);
        EXPECT_TRUE(testsupport::readBytes(path) == bytes);
    }
}
