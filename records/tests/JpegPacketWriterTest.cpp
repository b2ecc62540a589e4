/*
 * Saves XMP packets into JPEG files on disk and checks the outcome by bytes, by what the metadata
 * tool reads back and by the decoded picture. Most tests make a file in a temporary folder and
 * call writePacket, which walks the file and hands the layout to the writer. A layout's positions
 * hold only for the bytes that were walked, so expected results are built from a layout and a copy
 * of the file taken before the save. Refusals are judged by their result code together with the
 * unchanged file. Saves that are killed or tried under restricted rights run in a child process
 * and report through its signal or exit code.
 */
#include "ChildProcess.h"
#include "JpegFixtures.h"

#include "records/JpegFormat.h"
#include "records/JpegPacketWriter.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace jpegfixtures;

namespace {

// The pixels as PPM text and samples, which carry no metadata: equal strings mean an equal
// picture, whatever happened to the segments around it.
std::string decoded(const std::filesystem::path& jpeg)
{
    return runTool({"djpeg", "-ppm", jpeg.string()});
}

// `from` must not exceed the size, as nothing checks it. The cast is there because iterator
// arithmetic is signed.
Bytes tail(const Bytes& bytes, size_t from)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

// The positions at which two files of one length differ.
std::vector<size_t> differences(const Bytes& a, const Bytes& b)
{
    std::vector<size_t> at;
    // Only the common length is compared, so a caller must check that the sizes agree first. The
    // positions come out in ascending order, which lets a test use the first and the last as
    // bounds.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            at.push_back(i);
    return at;
}

// Walks the file immediately before writing, so the layout fits the bytes on disk. A test that
// needs an outdated layout has to call WriteJpegPacket itself.
PacketWriteResult writePacket(
    const std::filesystem::path& path, const std::string& packet, const ReplaceObserver& observer = {})
{
    return WriteJpegPacket(path, walkFile(path), packet, observer);
}

// Sorted, because a directory iterator promises no order and the tests compare with a fixed list.
std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(JpegPacketSize, FirstPacketsGetHalfAsMuchAgainAndNeverMoreThanOneSegment)
{
    // An odd size rounds up: half of 1001 is 500.5, so 501 is added and the step is 1502.
    EXPECT_EQ(FirstPacketStep(1001), 1502);
    EXPECT_EQ(FirstPacketStep(1000), 1500);
    EXPECT_EQ(FirstPacketStep(0), 0);

    // The length is the smallest multiple of the step that holds the packet, capped at 65504. That
    // cap is 65535, the largest value of the two-byte length field, less its own 2 bytes and the
    // 29 of the identifier. So 50000 by 40000 would give 80000 and is cut to 65504, while 65505
    // has no valid length and gives -1.
    struct Case {
        int64_t unpadded, step, expected;
    } cases[] = {
        {1074, 1502, 1502}, // a 1,001-byte body fits its first step
        {1503, 1502, 3004}, // the smallest multiple that holds it
        {4000, 4000, 4000}, // exactly the present space: the file keeps its length
        {4001, 4000, 8000}, // grown by the present space
        {50000, 40000, 65504}, // padding is cut to what one segment holds
        {65504, 65504, 65504}, // a full segment
        {65505, 1000, -1}, // too large for one segment
        {100, 0, -1}, // no step
        {0, 100, -1}, // nothing to write
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePacketLength(c.unpadded, c.step), c.expected) << c.unpadded << " by " << c.step;
}

TEST(JpegPacketWriter, FirstPacketGoesAfterTheLeadingSegmentsAndLeavesThePictureAlone)
{
    testsupport::TempDir dir;
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    // Bytes, layout, picture, EXIF and warnings are all taken before the save, since the save
    // replaces the file they are read from.
    const Bytes before = testsupport::readBytes(path);
    const JpegLayout layout = walkFile(path);
    ASSERT_TRUE(layout.complete()) << layout.failure;
    const std::string pictureBefore = decoded(path);
    const std::string exifBefore = runTool({"exiftool", "-EXIF:all", "-a", "-s", path.string()});
    const auto warningsBefore = warnings(path);

    // The size is fixed with padding so that the byte counts below can be written out as plain
    // numbers.
    const std::string packet = makePacket("Hamnen i Lund", 1502);
    ASSERT_EQ(packet.size(), 1502u);
    ASSERT_EQ(writePacket(path, packet), PacketWriteResult::Written);

    const Bytes after = testsupport::readBytes(path);
    const size_t at = static_cast<size_t>(layout.firstPacketPosition);
    const Bytes expectedSegment = segment(0xE1, std::string(JpegIdentifier::Xmp) + packet);
    // The file grows by one whole segment: 4 bytes of marker and length, 29 of identifier and 1502
    // of packet, 1535 in all.
    ASSERT_EQ(after.size(), before.size() + 4 + 29 + 1502);
    // The length field is big-endian and counts itself but not the marker: 2 + 29 + 1502 = 1533,
    // stored as 05 FD.
    EXPECT_EQ(after[at + 2] << 8 | after[at + 3], 2 + 29 + 1502);
    // The strictest check: apart from the inserted segment, each byte before and after it is the
    // old one.
    EXPECT_EQ(after, insertAt(before, at, expectedSegment));
    // The compressed picture has moved back by the 1535 inserted bytes, so the new file is read
    // from that much further on.
    EXPECT_EQ(tail(after, static_cast<size_t>(layout.scanDataPosition) + expectedSegment.size()),
        tail(before, static_cast<size_t>(layout.scanDataPosition)));

    // The two headlines differ on purpose. The writer replaces the XMP packet alone, and the IPTC
    // value from the fixture has to survive.
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Hamnen i Lund");
    EXPECT_EQ(toolValue(path, "IPTC:Headline"), "Hamnen");
    EXPECT_EQ(decoded(path), pictureBefore);
    EXPECT_EQ(runTool({"exiftool", "-EXIF:all", "-a", "-s", path.string()}), exifBefore);
    // The fixture may already cause warnings, so only a warning that was absent before the save
    // counts as a failure.
    for (const std::string& warning : warnings(path))
        EXPECT_TRUE(warningsBefore.count(warning)) << "new warning: " << warning;
}

TEST(JpegPacketWriter, APacketThatFitsGoesIntoANewFileAndAGrownOneStaysOneSegment)
{
    testsupport::TempDir dir;
    const auto path = dir / "camera.jpg";
    makeCameraLikeJpeg(path);
    ASSERT_EQ(writePacket(path, makePacket("Hamnen", 1502)), PacketWriteResult::Written);
    const Bytes first = testsupport::readBytes(path);
    const JpegLayout layout = walkFile(path);
    ASSERT_EQ(layout.xmpSegments.size(), 1u);
    // Kept as a copy because the positions of this first packet are the yardstick for both later
    // saves.
    const JpegSegment packetSegment = layout.xmpSegments.front();
    struct stat facts { };
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // The inode tells a replaced file from one written in place, which the bytes alone cannot
    // show.
    const ino_t inode = facts.st_ino;

    // The same length: a new file takes the old one's name (the live packet is never written
    // over), and it differs only inside the packet.
    ASSERT_EQ(writePacket(path, makePacket("Hamnen i Lund en vinterdag", 1502)), PacketWriteResult::Written);
    const Bytes second = testsupport::readBytes(path);
    ASSERT_EQ(second.size(), first.size());
    const auto changed = differences(first, second);
    // Must stop the test when nothing changed, since front() and back() of an empty vector are
    // undefined.
    ASSERT_FALSE(changed.empty());
    // The positions ascend, so if the first and the last lie inside the packet's data, those
    // between them do too.
    EXPECT_GE(static_cast<int64_t>(changed.front()), packetSegment.dataPosition);
    EXPECT_LT(static_cast<int64_t>(changed.back()), packetSegment.dataPosition + packetSegment.dataLength);
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_NE(facts.st_ino, inode);
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Hamnen i Lund en vinterdag");

    // Growth: still one segment, where the old one was, the rest of the file unchanged.
    const std::string longHeadline(2500, 'h');
    // 3004 is two steps of 1502, the length that the size rule gives a packet which has outgrown
    // 1502 bytes.
    const std::string grown = makePacket(longHeadline, 3004);
    ASSERT_EQ(writePacket(path, grown), PacketWriteResult::Written);
    const Bytes third = testsupport::readBytes(path);
    const JpegLayout grownLayout = walkFile(path);
    ASSERT_TRUE(grownLayout.complete()) << grownLayout.failure;
    ASSERT_EQ(grownLayout.xmpSegments.size(), 1u);
    // Nothing in front of the packet may move, so the length field stays where it was although its
    // value changes.
    EXPECT_EQ(grownLayout.xmpSegments.front().lengthPosition, packetSegment.lengthPosition);
    EXPECT_EQ(grownLayout.xmpSegments.front().dataLength, 3004);
    EXPECT_EQ(third.size(), second.size() + 3004 - 1502);
    // Each file is read from the end of its own packet segment. The ends are 1502 bytes apart, and
    // the bytes behind them must agree.
    EXPECT_EQ(tail(third, static_cast<size_t>(grownLayout.xmpSegments.front().end())),
        tail(second, static_cast<size_t>(packetSegment.end())));
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), longHeadline);
    EXPECT_EQ(toolValue(path, "IPTC:Headline"), "Hamnen");
}

// Earlier versions split large packets over several standard segments, which other readers
// cannot read; a save joins them into one.
TEST(JpegPacketWriter, APacketSplitOverSeveralSegmentsIsJoinedIntoOne)
{
    testsupport::TempDir dir;
    const auto path = dir / "split.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    const std::string old = makePacket("Gammal", 2000);
    const std::string id(JpegIdentifier::Xmp);
    const size_t at = afterSegments(plain, 1);
    // Three insertions at one position push each other back, so they are made in reverse. The file
    // then holds the first half, the comment segment and the second half, in that order.
    Bytes jpeg = insertAt(plain, at, segment(0xE1, id + old.substr(1000)));
    jpeg = insertAt(jpeg, at, segment(0xFE, "between"));
    jpeg = insertAt(jpeg, at, segment(0xE1, id + old.substr(0, 1000)));
    testsupport::writeBytes(path, jpeg);

    ASSERT_EQ(writePacket(path, makePacket("Ny", 2000)), PacketWriteResult::Written);
    const Bytes after = testsupport::readBytes(path);
    const JpegLayout layout = walkFile(path);
    ASSERT_TRUE(layout.complete()) << layout.failure;
    ASSERT_EQ(layout.xmpSegments.size(), 1u);
    // The joined packet takes the place of the first half.
    EXPECT_EQ(static_cast<size_t>(layout.xmpSegments.front().markerPosition()), at);
    // The comment that stood between the halves is kept and now follows the packet, and no piece
    // of the second half remains. The expected file is again built back to front.
    EXPECT_EQ(after,
        insertAt(
            insertAt(plain, at, segment(0xFE, "between")), at, segment(0xE1, id + makePacket("Ny", 2000))));
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Ny");
}

TEST(JpegPacketWriter, RefusesWhatCannotBeWrittenSoundlyAndChangesNothing)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const Bytes plain = testsupport::readBytes(path);
    const size_t afterJfif = afterSegments(plain, 1);

    // The damaged files break the structure in different places. Cutting 30 bytes after JFIF ends
    // inside the quantisation tables; a length below 2 cannot even cover the length field itself;
    // dropping the last 100 bytes takes the end of image with it; and tail(plain, 2) removes the
    // opening FF D8. An empty packet shares the TooLarge result, just as an unpadded length of 0
    // gets -1 from ChoosePacketLength.
    struct Refusal {
        const char* name;
        Bytes jpeg;
        std::string packet;
        PacketWriteResult expected;
    } refusals[] = {
        {"a packet larger than one segment", plain, makePacket("x", JpegLimits::MaxXmpPacket + 1),
            PacketWriteResult::TooLarge},
        {"an empty packet", plain, "", PacketWriteResult::TooLarge},
        {"a truncated segment",
            Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(afterJfif + 30)),
            makePacket("x"), PacketWriteResult::Unsound},
        {"an APP1 of length 0", insertAt(plain, afterJfif, {0xFF, 0xE1, 0x00, 0x00}), makePacket("x"),
            PacketWriteResult::Unsound},
        {"an APP1 of length 1", insertAt(plain, afterJfif, {0xFF, 0xE1, 0x00, 0x01}), makePacket("x"),
            PacketWriteResult::Unsound},
        {"a cut picture", Bytes(plain.begin(), plain.end() - 100), makePacket("x"),
            PacketWriteResult::Unsound},
        {"no start of image", tail(plain, 2), makePacket("x"), PacketWriteResult::Unsound},
    };
    // The file is written anew for each case, so one case cannot influence the next. The folder
    // listing shows that a refusal also leaves no temporary file.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        testsupport::writeBytes(path, r.jpeg);
        EXPECT_EQ(writePacket(path, r.packet), r.expected);
        EXPECT_EQ(testsupport::readBytes(path), r.jpeg);
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"plain.jpg"});
    }

    // A file changed by another program since it was walked is not written either.
    testsupport::writeBytes(path, plain);
    // This layout is deliberately taken before the change. writePacket would walk the file again
    // and so hide the difference.
    const JpegLayout layout = walkFile(path);
    Bytes changed = plain;
    // One byte at the end leaves the walked positions pointing at the same bytes, yet the save
    // must be refused, because it would be based on a file that is no longer there.
    changed.push_back(0);
    testsupport::writeBytes(path, changed);
    EXPECT_EQ(WriteJpegPacket(path, layout, makePacket("x")), PacketWriteResult::FileChanged);
    EXPECT_EQ(testsupport::readBytes(path), changed);
}

TEST(JpegPacketWriter, KeepsPermissionsAndLinksAndLeavesNoTemporaryFile)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    // Mode 0640, set explicitly so that the check below does not depend on the mode a new file
    // happens to get.
    std::filesystem::permissions(path,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    const auto link = dir / "link.jpg";
    // The target is relative and so resolves against the folder that holds the link.
    std::filesystem::create_symlink("plain.jpg", link);

    ASSERT_EQ(writePacket(link, makePacket("Genom en länk")), PacketWriteResult::Written);
    // A rename onto the link's own name would have put a regular file there and left plain.jpg
    // with its old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Genom en länk");
    struct stat facts { };
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"link.jpg", "plain.jpg"}));
}

// Root may write any file, so these run as an unprivileged user.
TEST(JpegPacketWriter, ARefusedWriteOfAReadOnlyFileOrFolderChangesNothing)
{
    testsupport::TempDir dir;
    const auto path = dir / "plain.jpg";
    makeJpeg(path);
    const auto withPacket = dir / "with-packet.jpg";
    makeJpeg(withPacket);
    // The packet has to go in while the file is still writable, before the permissions are taken
    // away.
    ASSERT_EQ(writePacket(withPacket, makePacket("Gammal", 1000)), PacketWriteResult::Written);
    const Bytes plain = testsupport::readBytes(path);
    const Bytes packed = testsupport::readBytes(withPacket);
    using std::filesystem::perms;

    // The folder is writable by everyone, the files are not: a rename would still replace them.
    std::filesystem::permissions(dir.path(), perms::all);
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(withPacket, perms::owner_read | perms::group_read | perms::others_read);
    // The result travels as the child's exit code, because what a child process stores in memory
    // does not reach the parent. The enum values must therefore fit in an exit status.
    const auto attempt = [](const std::filesystem::path& file, const std::string& packet) {
        return RunInChild([&] { return static_cast<int>(writePacket(file, packet)); }, true);
    };
    // One file without a packet, one whose packet keeps its 1000 bytes and one that grows to 3000,
    // so each way of saving meets the read-only file.
    for (const auto& [file, packet] : {std::pair{path, makePacket("Ny")},
             std::pair{withPacket, makePacket("Ny", 1000)}, std::pair{withPacket, makePacket("Ny", 3000)}}) {
        const ChildOutcome outcome = attempt(file, packet);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exitCode, static_cast<int>(PacketWriteResult::ReadOnly)) << file;
    }
    EXPECT_EQ(testsupport::readBytes(path), plain);
    EXPECT_EQ(testsupport::readBytes(withPacket), packed);

    // A writable file in a folder that is not: a new file cannot be made beside it.
    std::filesystem::permissions(path, perms::all);
    // Mode 0755: group and others may list and enter the folder but cannot create a name in it, so
    // the file's own full permissions do not help.
    std::filesystem::permissions(dir.path(),
        perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
    const ChildOutcome outcome = attempt(path, makePacket("Ny"));
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, static_cast<int>(PacketWriteResult::ReadOnly));
    EXPECT_EQ(testsupport::readBytes(path), plain);

    // A shared folder with the sticky bit, a file everyone may write: only its owner may
    // replace it, and the writer here is another user (when the tests run with the rights to
    // be one).
    if (::geteuid() != 0)
        return;
    // Mode 1777 on the folder and 0666 on the file: creating a file and opening this one both
    // succeed, and only the rename over another user's file is forbidden.
    std::filesystem::permissions(dir.path(), perms::all | perms::sticky_bit);
    std::filesystem::permissions(path,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write | perms::others_read
            | perms::others_write);
    const ChildOutcome shared = attempt(path, makePacket("Ny"));
    ASSERT_TRUE(shared.exited);
    EXPECT_EQ(shared.exitCode, static_cast<int>(PacketWriteResult::ReadOnly));
    EXPECT_EQ(testsupport::readBytes(path), plain);
    // The two pictures made at the start are the two entries. The empty braces become a default
    // directory iterator, which is the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no file is left beside";
}

// The writing process is killed between the steps of a save: the file is then the old one or
// the new one, byte for byte.
TEST(JpegPacketWriter, ASaveKilledBetweenItsStepsLeavesTheOldOrTheNewFile)
{
    testsupport::TempDir dir;
    const auto original = dir / "original.jpg";
    makeCameraLikeJpeg(original);
    const Bytes before = testsupport::readBytes(original);
    const std::string packet = makePacket("Hamnen i Lund", 1502);
    // An undisturbed save on a copy gives the bytes that a completed save must have.
    const auto finished = dir / "finished.jpg";
    std::filesystem::copy_file(original, finished);
    ASSERT_EQ(writePacket(finished, packet), PacketWriteResult::Written);
    const Bytes after = testsupport::readBytes(finished);

    // The rename is the dividing line: up to it the name still leads to the old file, and from it
    // on to the new one. The references stay valid because `before` and `after` outlive the array.
    struct Kill {
        ReplaceStep step;
        const Bytes& expected;
    } kills[] = {
        {ReplaceStep::TemporaryWritten, before},
        {ReplaceStep::TemporarySynced, before},
        {ReplaceStep::Renamed, after},
    };
    for (const Kill& kill : kills) {
        SCOPED_TRACE(static_cast<int>(kill.step));
        const auto path = dir / "saved.jpg";
        testsupport::writeBytes(path, before);
        // The observer kills the child from within the save, at the chosen step. SIGKILL cannot be
        // caught, so no destructor or clean-up code runs, much as in a sudden end of the process.
        const ChildOutcome outcome = RunInChild([&] {
            writePacket(path, packet, [&](ReplaceStep step) {
                if (step == kill.step)
                    ::raise(SIGKILL);
            });
            return 0;
        });
        // Also proves that the step was reached: without the kill the child would return 0 and the
        // comparison below would say nothing about an interruption.
        EXPECT_EQ(outcome.signal, SIGKILL);
        EXPECT_EQ(testsupport::readBytes(path), kill.expected);
        // Only the saved file is judged. A killed process cannot tidy up, so the folder is not
        // expected to be clean here.
        std::filesystem::remove(path);
    }
}

namespace {

// Numbers of the index in its byte order.
struct IndexBytes {
    bool bigEndian = true;
    std::string bytes;

    // Both orders come from the same two characters: 42 is stored as 00 2A in big-endian order and
    // as 2A 00 in little-endian.
    void put16(uint16_t value)
    {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    // Orders the halves, while put16 orders the bytes within each. In little-endian order
    // 0x20030000 writes its low half first and becomes 00 00 03 20.
    void put32(uint32_t value)
    {
        const uint16_t high = static_cast<uint16_t>(value >> 16);
        const uint16_t low = static_cast<uint16_t>(value);
        put16(bigEndian ? high : low);
        put16(bigEndian ? low : high);
    }
};

// A camera file: the main picture with a multi-picture index (APP2 "MPF") that lists a preview
// stored after the main picture's end, optionally with a packet segment after the index.
Bytes multiPictureJpeg(const Bytes& main, const Bytes& preview, const Bytes& afterIndex, bool bigEndian)
{
    const size_t at = afterSegments(main, 1);
    // The 50 bytes are 8 of header, 2 for the entry count, three directory entries of 12 and 4 for
    // the next directory. Each picture entry takes 16 bytes.
    constexpr size_t kIndexData = 4 + 50 + 32; // identifier, header and directory, two entries
    // Offsets in the index count from here, not from the start of the file: past the marker and
    // length, then past the identifier.
    const size_t header = at + 4 + 4; // the index's byte-order mark
    // The main picture's size once both segments are in it, which is also where the preview
    // begins.
    const size_t mainSize = main.size() + 4 + kIndexData + afterIndex.size();

    // The explicit length keeps the NUL, at which a string made from the bare literal would end.
    IndexBytes index{bigEndian, std::string("MPF\0", 4) + (bigEndian ? "MM" : "II")};
    index.put16(42);
    // The directory starts 8 bytes after the byte-order mark, directly behind this header.
    index.put32(8);
    index.put16(3);
    // Each entry is a tag, a type, a count and a value. The four characters of the version fill
    // the value field as they are, independent of the byte order.
    index.put16(0xB000), index.put16(7), index.put32(4), index.bytes += "0100";
    index.put16(0xB001), index.put16(4), index.put32(1), index.put32(2);
    // The 32 bytes of picture entries do not fit in a value field, so the field holds their
    // offset, 50, just behind the directory.
    index.put16(0xB002), index.put16(7), index.put32(32), index.put32(50);
    index.put32(0);
    index.put32(0x20030000), index.put32(static_cast<uint32_t>(mainSize)), index.put32(0), index.put32(0);
    // With a 1000-byte main picture, `at` 20 and no later segment, mainSize is 1090 and header 28,
    // so the offset is 1062 and 28 + 1062 leads to the preview. Whatever changes the distance
    // between header and preview makes this number wrong.
    index.put32(0x00020002), index.put32(static_cast<uint32_t>(preview.size())),
        index.put32(static_cast<uint32_t>(mainSize - header)), index.put32(0);

    // Inserted first, so that the index, inserted at the same position next, ends up in front of
    // it.
    Bytes file = insertAt(main, at, afterIndex);
    file = insertAt(file, at, segment(0xE2, index.bytes));
    file.insert(file.end(), preview.begin(), preview.end());
    return file;
}

// Extracts the preview through the index's offset, so a stale offset shows up as different bytes.
Bytes previewOf(const std::filesystem::path& jpeg)
{
    const std::string bytes = runTool({"exiftool", "-b", "-MPImage2", jpeg.string()});
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace

// Camera files keep their previews reachable: a first packet goes before the index, and a
// packet after it that grows moves the index's offsets along.
TEST(JpegPacketWriter, KeepsThePreviewsOfACameraFileReachable)
{
    testsupport::TempDir dir;
    const auto mainPath = dir / "main.jpg";
    const auto previewPath = dir / "preview.jpg";
    makeJpeg(mainPath);
    makeJpeg(previewPath, {}, 16, 16);
    const Bytes main = testsupport::readBytes(mainPath);
    const Bytes preview = testsupport::readBytes(previewPath);
    const std::string id(JpegIdentifier::Xmp);

    // A packet placed before the index moves header and preview together, and the offset stays
    // right. Behind the index, going from 600 to 2000 bytes moves the preview 1400 further from
    // the header, and going from 4000 to 2000 brings it 2000 nearer.
    struct Case {
        const char* name;
        Bytes afterIndex;
    } cases[] = {
        {"a first packet", {}},
        {"a packet after the index that grows", segment(0xE1, id + makePacket("Gammal", 600))},
        {"a packet after the index that shrinks", segment(0xE1, id + makePacket("Gammal", 4000))},
    };
    for (const Case& c : cases)
        for (const bool bigEndian : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian index" : ", little-endian index"));
            const auto path = dir / "camera.jpg";
            testsupport::writeBytes(path, multiPictureJpeg(main, preview, c.afterIndex, bigEndian));
            // Checked before the save as well, so that a mistake in the hand-made index is not
            // taken for one of the writer's.
            ASSERT_EQ(previewOf(path), preview) << "the fixture's preview";
            ASSERT_EQ(writePacket(path, makePacket("Ny rubrik", 2000)), PacketWriteResult::Written);
            EXPECT_EQ(toolValue(path, "XMP-photoshop:Headline"), "Ny rubrik");
            EXPECT_EQ(previewOf(path), preview);
        }
}
