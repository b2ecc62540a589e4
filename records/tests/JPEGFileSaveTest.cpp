/*
 * Checks what saving texts into a JPEG does to the file: a first save, one that fits the packet,
 * one that outgrows it, one that needs an extension, and saves that are refused or killed midway.
 * Most tests go through the fixture's save, which opens, sets and writes with a new JPEGFile. The
 * outcome is then judged from outside, by the raw bytes, the segment layout and the answers of
 * exiftool and djpeg. The last test takes the same road through CImageData.
 */
#include "ChildProcess.h"
#include "JpegFixtures.h"
#include "TestSettings.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/JPEGFile.h"
#include "records/JpegFormat.h"
#include "records/OwnSchema.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace jpegfixtures;

namespace {

class JPEGFileSave : public ::testing::Test {
protected:
    // Opens the file, sets the texts and saves; the save's result.
    // The answer of the first step that failed, else the write's.
    HandlerResult save(
        const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& texts)
    {
        // The object lives for one call only, so the next save starts from what is on disk and not
        // from what an earlier one held in memory.
        JPEGFile file;
        if (const HandlerResult opened = file.Open(path.string(), 0); opened != HandlerResult::Success)
            return opened;
        for (const auto& [name, value] : texts)
            if (const HandlerResult set = file.SetText(name, value); set != HandlerResult::Success)
                return set;
        return file.WriteIfLoaded();
    }

    // googletest makes a new fixture for each test, so neither the settings nor the directory
    // carries over to the next.
    TestSettings settings;
    testsupport::TempDir dir;
};

// The position must lie between 0 and the size; at the size the result is empty.
Bytes from(const Bytes& bytes, int64_t position)
{
    return Bytes(bytes.begin() + position, bytes.end());
}

} // namespace

TEST_F(JPEGFileSave, AFirstSaveAddsOnePacketAndLeavesThePictureAndItsOtherDataAlone)
{
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    const Bytes before = testsupport::readBytes(path);
    const JpegLayout layout = walkFile(path);
    // The decoded picture, the EXIF listing and the warnings are taken before the save and serve
    // as the yardstick after it. The made file may have warnings of its own, so only new ones
    // count as failures.
    const std::string picture = runTool({"djpeg", "-ppm", path.string()});
    const std::string exif = runTool({"exiftool", "-EXIF:all", "-a", "-s", path.string()});
    const auto warningsBefore = warnings(path);

    ASSERT_EQ(save(path, {{OwnSchema::Headline, "Hamnen i Lund"}}), HandlerResult::Success);

    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Hamnen i Lund");
    EXPECT_EQ(runTool({"djpeg", "-ppm", path.string()}), picture);
    EXPECT_EQ(runTool({"exiftool", "-EXIF:all", "-a", "-s", path.string()}), exif);
    for (const std::string& warning : warnings(path))
        EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;

    const Bytes after = testsupport::readBytes(path);
    const JpegLayout saved = walkFile(path);
    ASSERT_TRUE(saved.complete()) << saved.failure;
    ASSERT_EQ(saved.xmpSegments.size(), 1u);
    const JpegSegment& packet = saved.xmpSegments.front();
    EXPECT_EQ(packet.markerPosition(), layout.firstPacketPosition);
    // The segment length counts its own two bytes but not the two of the marker: a segment length
    // of 4000 makes the file 4002 bytes longer.
    EXPECT_EQ(
        static_cast<int64_t>(after.size()), static_cast<int64_t>(before.size()) + packet.segmentLength + 2);
    EXPECT_EQ(from(after, saved.scanDataPosition), from(before, layout.scanDataPosition));
    // Together with the check below this shows a pure insertion: take the new segment out and the
    // old file is left, byte for byte.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + layout.firstPacketPosition),
        Bytes(before.begin(), before.begin() + layout.firstPacketPosition));
    EXPECT_EQ(from(after, packet.end()), from(before, layout.firstPacketPosition));
    // Room to spare: half as much again as the packet needed.
    const std::string text(
        after.begin() + packet.dataPosition, after.begin() + packet.dataPosition + packet.dataLength);
    // The trailer is 19 characters long and has to be the very last thing in the packet, with the
    // padding in front of it.
    EXPECT_EQ(text.rfind("<?xpacket end='w'?>"), text.size() - 19);
    // The search starts just before the trailer and goes back over the padding to the end of the
    // XML. With 2000 bytes of XML and 1000 of padding it stops near 2000 of about 3000, past the
    // half.
    EXPECT_GT(text.find_last_not_of(" \n", text.size() - 20), text.size() / 2);
}

TEST_F(JPEGFileSave, ASecondSaveThatFitsChangesOnlyThePacketAndAGrownOneStaysOneSegment)
{
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    const auto warningsBefore = warnings(path);
    ASSERT_EQ(save(path, {{OwnSchema::Headline, "Hamnen"}}), HandlerResult::Success);
    const Bytes first = testsupport::readBytes(path);
    // The packet's place after the first save; both later saves are measured against it.
    const JpegSegment packet = walkFile(path).xmpSegments.at(0);

    ASSERT_EQ(save(path, {{OwnSchema::Headline, "Hamnen i Lund"}}), HandlerResult::Success);
    const Bytes second = testsupport::readBytes(path);
    // Equal sizes are needed before the loop, which reads both files with the same index.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] != second[i]) {
            EXPECT_GE(static_cast<int64_t>(i), packet.dataPosition);
            EXPECT_LT(static_cast<int64_t>(i), packet.dataPosition + packet.dataLength);
        }
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Hamnen i Lund");

    // The 2000 letters are there to outgrow the spare room while the whole still fits one segment.
    const std::vector<std::pair<std::string, std::string>> values = {
        {OwnSchema::Headline, "Hamnen i Lund en vinterdag " + std::string(2000, 'x')},
        {OwnSchema::City, "Lund"},
        {OwnSchema::Country, "Sverige"},
        {OwnSchema::Matter, "Fartyg i hamnen"},
        {OwnSchema::Parish, "Domkyrkoförsamlingen"},
    };
    ASSERT_EQ(save(path, values), HandlerResult::Success);
    const JpegLayout grown = walkFile(path);
    ASSERT_TRUE(grown.complete()) << grown.failure;
    ASSERT_EQ(grown.xmpSegments.size(), 1u);
    // The grown packet takes the old one's place: its segment starts where it did, and no second
    // one is left behind.
    EXPECT_EQ(grown.xmpSegments[0].lengthPosition, packet.lengthPosition);
    EXPECT_GT(grown.xmpSegments[0].dataLength, packet.dataLength);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), values[0].second);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:City"), "Lund");
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Country"), "Sverige");
    EXPECT_EQ(toolValue(path, "XMP-kv:Matter"), "Fartyg i hamnen");
    EXPECT_EQ(toolValue(path, "XMP-kv:Parish"), "Domkyrkoförsamlingen");
    for (const std::string& warning : warnings(path))
        EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;

    // A record too large for one segment takes an extension; one beyond 16 MB is refused, and
    // the file stays as it was.
    ASSERT_EQ(save(path, {{OwnSchema::ObjectInfo, std::string(70000, 'y')}}), HandlerResult::Success);
    // 70000 bytes cannot fit one segment, whose 16-bit length ends at 65535. The value has to come
    // back whole from the packet and its extension.
    EXPECT_EQ(toolValue(path, "XMP-dc:Description"), std::string(70000, 'y'));
    // This save set only the object info, so the city from the save before must have been carried
    // along.
    EXPECT_EQ(toolValue(path, "XMP-photoshop:City"), "Lund");
    // Taken after the last good save, as the state the refused one must leave. 17 << 20 is
    // 17825792 bytes, above the 16777216 of 16 MB.
    const Bytes beforeRefusal = testsupport::readBytes(path);
    EXPECT_EQ(save(path, {{OwnSchema::ObjectInfo, std::string(17 << 20, 'y')}}), HandlerResult::TooLarge);
    EXPECT_EQ(testsupport::readBytes(path), beforeRefusal);
}

// Some writers leave zero bytes after the packet in its segment. They are no part of it: the
// packet is read and saved in its place, and what the record does not hold stays.
TEST_F(JPEGFileSave, APacketFollowedByZeroBytesIsReadAndSavedInItsPlace)
{
    const auto path = dir / "padded.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    std::string packet = makePacket("Old");
    // The label is a property the record does not hold. Its namespace is declared in the same
    // insertion, or the packet would not be well-formed XML.
    packet.insert(
        packet.find("photoshop:Headline"), "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Label='Kept' ");
    testsupport::writeBytes(path,
        insertAt(plain, afterSegments(plain, 1),
            segment(0xE1, std::string(JpegIdentifier::Xmp) + packet + std::string(2000, '\0'))));
    const auto length = std::filesystem::file_size(path);
    {
        // The block closes this reader before the save opens the file again.
        JPEGFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        std::string headline;
        EXPECT_EQ(file.GetText(OwnSchema::Headline, headline), HandlerResult::Success);
        EXPECT_EQ(headline, "Old");
    }
    ASSERT_EQ(save(path, {{OwnSchema::Headline, "New"}}), HandlerResult::Success);
    // The same file length shows that the save used the segment it found, zero bytes included, and
    // added none.
    EXPECT_EQ(std::filesystem::file_size(path), length);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "New");
    EXPECT_EQ(toolValue(path, "XMP-xmp:Label"), "Kept");
}

TEST_F(JPEGFileSave, AReadOnlyFileIsNotSaved)
{
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const Bytes before = testsupport::readBytes(path);
    JPEGFile file;
    // Opening still succeeds; it is the change and the write that are refused.
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    EXPECT_EQ(file.SetText(OwnSchema::Headline, "Ny"), HandlerResult::ReadOnly);
    EXPECT_EQ(file.WriteXmpData(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readBytes(path), before);
}

// The saving process is killed between the steps of a save that rewrites the file.
TEST_F(JPEGFileSave, ASaveKilledBetweenItsStepsLeavesTheOldOrTheNewFile)
{
    const auto original = dir / "original.jpg";
    makeCameraLikeJpeg(original);
    const Bytes before = testsupport::readBytes(original);
    const auto finished = dir / "finished.jpg";
    std::filesystem::copy_file(original, finished);
    ASSERT_EQ(save(finished, {{OwnSchema::Headline, "Hamnen i Lund"}}), HandlerResult::Success);
    // The killed saves are compared with this file, so equal input has to give equal bytes. A time
    // or a path written into the packet would break the comparison.
    const Bytes after = testsupport::readBytes(finished);

    for (const ReplaceStep step :
        {ReplaceStep::TemporaryWritten, ReplaceStep::TemporarySynced, ReplaceStep::Renamed}) {
        SCOPED_TRACE(static_cast<int>(step));
        const auto path = dir / "saved.jpg";
        testsupport::writeBytes(path, before);
        // SIGKILL cannot be caught, so the save runs in a child process and the test itself lives
        // on.
        const ChildOutcome outcome = RunInChild([&] {
            JPEGFile file;
            file.Open(path.string(), 0);
            file.SetText(OwnSchema::Headline, "Hamnen i Lund");
            // Must be set before the write, since it is called from within it.
            file.SetReplaceObserver([step](ReplaceStep reached) {
                if (reached == step)
                    ::raise(SIGKILL);
            });
            return ResultNumber(file.WriteIfLoaded());
        });
        // Shows that the step was really reached. A save that ran to its end would leave no
        // signal.
        EXPECT_EQ(outcome.signal, SIGKILL);
        // The rename is the turning point: before it the path still holds the old bytes, from then
        // on the complete new ones.
        EXPECT_EQ(testsupport::readBytes(path), step == ReplaceStep::Renamed ? after : before);
        std::filesystem::remove(path);
    }
}

// The record's own road: load, change a field, save, load again.
TEST_F(JPEGFileSave, ARecordSavedIntoAJpegLoadsBackAndAReadOnlyOneIsLeftAlone)
{
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    {
        // The first record ends with its block, so the second one can only know the headline from
        // the file.
        CImageData record(path.string(), "camera.jpg", FileType::Jpeg, nullptr, nullptr);
        record.Load();
        EXPECT_EQ(record.GetField(FieldCode::Width), "64");
        ASSERT_EQ(record.SetField(FieldCode::Headline, "Hamnen i Lund"), HandlerResult::Success);
        EXPECT_EQ(record.Save(), HandlerResult::Success);
    }
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Hamnen i Lund");
    {
        CImageData record(path.string(), "camera.jpg", FileType::Jpeg, nullptr, nullptr);
        record.Load();
        EXPECT_EQ(record.GetField(FieldCode::Headline), "Hamnen i Lund");
    }

    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const Bytes before = testsupport::readBytes(path);
    CImageData record(path.string(), "camera.jpg", FileType::Jpeg, nullptr, nullptr);
    record.Load();
    // The answer is not checked here; what counts is that Save refuses and the bytes stay.
    record.SetField(FieldCode::Headline, "Ny");
    EXPECT_EQ(record.Save(), HandlerResult::ReadOnly);
    EXPECT_EQ(testsupport::readBytes(path), before);
}
