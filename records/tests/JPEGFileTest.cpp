/*
 * Checks how a JPEG file object answers when it is opened, read and written, for sound, damaged,
 * unreadable, read-only and missing files. The byte fixtures splice faulty segments into a plain
 * JPEG, and tables of cases run each variant through a new object. The validation setting decides
 * whether a damaged file opens at all, while writing to it is refused either way. After a refused
 * write the file is compared byte for byte.
 */
#include "JpegFixtures.h"
#include "TestSettings.h"

#include "records/FileTypes.h"
#include "records/IptcBlocks.h"
#include "records/JPEGFile.h"
#include "records/JpegFormat.h"
#include "records/MetadataFileFactory.h"
#include "records/RecordConstants.h"
#include "records/Settings.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

using namespace jpegfixtures;

namespace {

// Each test gets its own settings, so that "ValidateImageData" is what the test says.
class JPEGFileTest : public ::testing::Test {
protected:
    void validate(bool on) { SetRegistryBool(RecordText::ValidateImageData, on); }

    TestSettings settings;
    testsupport::TempDir dir;
};

// The faulty segment comes after the first one, so the file still begins like a sound JPEG and the
// damage is met only further in.
Bytes damagedCopy(const Bytes& plain)
{
    // An APP1 whose length field says 1: its "end" would lie inside its own header.
    return insertAt(plain, afterSegments(plain, 1), {0xFF, 0xE1, 0x00, 0x01});
}

} // namespace

TEST_F(JPEGFileTest, TheFactoryMakesItForJpegFiles)
{
    EXPECT_NE(dynamic_cast<JPEGFile*>(CreateMetadataFile(FileType::Jpeg).get()), nullptr);
}

TEST_F(JPEGFileTest, OpenAnswersByWhatTheFileIs)
{
    const auto plainPath = dir / "plain.jpg";
    // Width and height differ, so that swapping them would show.
    makeJpeg(plainPath, {}, 40, 30);
    const Bytes plain = testsupport::readBytes(plainPath);

    // Without validation a damaged file opens but has no size, 0 by 0; with it, Open answers
    // BadFile. The case without a start of image does contain the marker FF D8, only not at the
    // front.
    struct Case {
        const char* name;
        Bytes bytes;
        bool validation;
        HandlerResult expected;
        int32_t width, height;
    } cases[] = {
        {"a sound file", plain, false, HandlerResult::Success, 40, 30},
        {"a sound file, validated", plain, true, HandlerResult::Success, 40, 30},
        {"a damaged file", damagedCopy(plain), false, HandlerResult::Success, 0, 0},
        {"a damaged file, validated", damagedCopy(plain), true, HandlerResult::BadFile, 0, 0},
        {"no start of image", Bytes{0xFF, 0xD9, 0xFF, 0xD8}, false, HandlerResult::NotSupported, 0, 0},
        {"an empty file", Bytes{}, false, HandlerResult::NotSupported, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        validate(c.validation);
        const auto path = dir / "case.jpg";
        testsupport::writeBytes(path, c.bytes);
        JPEGFile file;
        EXPECT_EQ(file.Open(path.string(), 0), c.expected);
        // Starting at -1 shows that GetImageSize really writes the zeros, and it answers Success
        // even where Open did not.
        int32_t width = -1, height = -1;
        EXPECT_EQ(file.GetImageSize(width, height), HandlerResult::Success);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // An object takes one file only: a second Open is turned away even when the first found
        // the file bad or of the wrong kind.
        EXPECT_EQ(file.Open(path.string(), 0), HandlerResult::AlreadyOpen);
    }

    JPEGFile missing;
    EXPECT_EQ(missing.Open((dir / "missing.jpg").string(), 0), HandlerResult::CannotOpen);
    // A file that could not be opened at all leaves the object unopened, unlike the cases above.
    EXPECT_EQ(missing.ReadXmpData(), HandlerResult::NotOpen);
    EXPECT_EQ(missing.ReadIPTCData(), HandlerResult::NotOpen);
    EXPECT_EQ(missing.WriteXmpData(), HandlerResult::NotOpen);
}

TEST_F(JPEGFileTest, ReadsTheIptcBlockOutOfThePhotoshopSegment)
{
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    JPEGFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    std::string text;
    // makeCameraLikeJpeg writes this headline but no caption, hence NotFound below.
    EXPECT_EQ(file.GetIPTCText(IptcDataset::Headline, text), HandlerResult::Success);
    EXPECT_EQ(text, "Hamnen");
    EXPECT_EQ(file.GetIPTCText(IptcDataset::Caption, text), HandlerResult::NotFound);
}

// Whatever "ValidateImageData" says, a damaged file, a read-only one and one whose packet cannot
// be read are never written, and stay byte for byte as they were.
TEST_F(JPEGFileTest, WritesNothingIntoFilesItMustNotChange)
{
    const auto plainPath = dir / "plain.jpg";
    makeJpeg(plainPath);
    const Bytes plain = testsupport::readBytes(plainPath);
    // The identifier is right, so the segment counts as a packet, but the XML breaks off inside a
    // tag and cannot be parsed.
    const std::string brokenPacket
        = std::string(JpegIdentifier::Xmp) + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF";

    struct Case {
        const char* name;
        Bytes bytes;
        bool readOnly;
        HandlerResult expected;
    } cases[] = {
        {"a damaged file", damagedCopy(plain), false, HandlerResult::BadFile},
        {"a read-only file", plain, true, HandlerResult::ReadOnly},
        {"an unreadable packet", insertAt(plain, afterSegments(plain, 1), segment(0xE1, brokenPacket)), false,
            HandlerResult::BadFile},
    };
    // With validation on, the damaged file would already be refused by Open and the writes would
    // never be tried.
    validate(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "case.jpg";
        // The case before may have left a read-only file, which could not be written over;
        // removing it needs rights to the directory only.
        std::filesystem::remove(path);
        testsupport::writeBytes(path, c.bytes);
        if (c.readOnly)
            std::filesystem::permissions(
                path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        JPEGFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        // Gives the write something to save. The answer differs from case to case and is not
        // checked.
        file.SetText("Headline", "Ny rubrik");
        if (!c.readOnly) {
            EXPECT_EQ(file.WriteIfLoaded(), c.expected);
        }
        EXPECT_EQ(file.WriteXmpData(), c.expected);
        EXPECT_EQ(testsupport::readBytes(path), c.bytes);
    }

    JPEGFile withoutPacket;
    testsupport::writeBytes(dir / "plain.jpg", plain);
    ASSERT_EQ(withoutPacket.Open((dir / "plain.jpg").string(), 0), HandlerResult::Success);
    // This file is sound and writable, but it has no packet and no text was set, so there is
    // nothing to write and none is added.
    EXPECT_EQ(withoutPacket.WriteXmpData(), HandlerResult::NotSupported);
    EXPECT_EQ(testsupport::readBytes(dir / "plain.jpg"), plain);
}
