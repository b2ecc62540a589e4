// PDFs are read through the XMP packet other programs put into them, and never written.

#include "records/PdfFile.h"
#include "records/HandlerResult.h"

#include "RecordTestSupport.h"

#include "testsupport/Tools.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kData = KAVEL_TEST_DATA_DIR;

// A copy of the plain PDF fixture given XMP properties by exiftool, which appends them as an
// incremental update.
std::filesystem::path pdfWithXmp(const testsupport::TempDir& dir, const std::vector<std::string>& assignments)
{
    // The tool rewrites the file it is given, so it gets a copy and the shared fixture stays as it
    // is.
    const auto pdf = dir / "brev.pdf";
    std::filesystem::copy_file(kData / "plain.pdf", pdf);
    // Exiftool accepts -config only as its first argument; the file defines the tags of the kv
    // group that the assignments use.
    std::vector<std::string> argv
        = {"exiftool", "-config", (kData / "kv.exiftool-config").string(), "-q", "-overwrite_original"};
    argv.insert(argv.end(), assignments.begin(), assignments.end());
    argv.push_back(pdf.string());
    const auto result = testsupport::run(argv);
    // An ASSERT cannot stand in a function that returns a value, so a failed run is recorded and
    // the caller goes on with the PDF as it is.
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return pdf;
}

} // namespace

TEST(PdfFile, ARecordReadsThePacketExiftoolPutIntoThePdfAndIsNeverSaved)
{
    REQUIRE_TOOL("exiftool");
    TestSettings settings;
    testsupport::TempDir dir;
    const auto pdf = pdfWithXmp(dir,
        {"-XMP-kv:Matter=Brev fr\xC3\xA5n farfar", "-XMP-kv:Parish=Domkyrko",
            "-XMP-photoshop:Headline=Hamnen"});
    const std::string before = testsupport::readText(pdf);

    auto record = MakeRecord(pdf, FileType::Pdf);
    record->Load();
    EXPECT_EQ(record->m_openResult, HandlerResult::Success);
    EXPECT_EQ(record->m_matter, "Brev fr\xC3\xA5n farfar");
    EXPECT_EQ(record->m_parish, "Domkyrko");
    EXPECT_EQ(record->m_headline, "Hamnen") << "read through the own name's alias";
    EXPECT_TRUE(record->m_readOnly);

    // A changed field gives the save something to write, so the refusal and the unchanged bytes
    // come from the record being read-only, not from a lack of changes.
    record->m_matter = "Annat";
    EXPECT_EQ(record->Save(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readText(pdf), before);
}

TEST(PdfFile, APdfWithoutXmpReadsAsAnEmptyRecord)
{
    TestSettings settings;
    PDFFile file;
    ASSERT_EQ(file.Open((kData / "plain.pdf").string(), 0), HandlerResult::Success);
    // A missing packet is no error: the read succeeds and the file does not count as unreadable.
    // Asking for a single field then answers NotFound.
    EXPECT_EQ(file.ReadXmpData(), HandlerResult::Success);
    EXPECT_FALSE(file.IsXmpUnreadable());
    std::string text;
    EXPECT_EQ(file.GetText("Matter", text), HandlerResult::NotFound);
    EXPECT_EQ(file.SetText("Matter", "x"), HandlerResult::ReadOnly);
    EXPECT_EQ(file.WriteXmpData(), HandlerResult::ReadOnly);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(file.GetImageSize(width, height), HandlerResult::Success);
    // The size query succeeds too, with -1 for both sides in place of a real size; the zeros set
    // above would show if nothing were stored.
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}
