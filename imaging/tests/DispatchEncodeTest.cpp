/*
 * Checks the way out of a picture: encoding into streams and memory blocks, writing raw pixels of
 * four bytes, and saving to a path. The successful cases mostly decode the result again and
 * compare it with the source. The failing ones pin the message and check that the caller's pointer
 * or an existing file is left as it was. A block that Encode allocates passes to the caller, who
 * releases it with free.
 */
#include "CodecFixtures.h"
#include "FormatFixtures.h"

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "imaging/PictureType.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using codectest::Bytes;
using formatfixtures::FormatFile;

namespace {

constexpr char kUnknownFormat[] = "Encode: Unknown format";

// The blocks are released with std::free, so the default deleter of unique_ptr, which uses delete,
// would not match.
struct FreeBlock {
    void operator()(BYTE* block) const { std::free(block); }
};
using Block = std::unique_ptr<BYTE, FreeBlock>;

// An 8-bit picture of 16 colours, which every format writes without loss.
void MakePalettePicture(CPicture& picture, DWORD width = 10, DWORD height = 7)
{
    // A fixed seed gives the same palette on every run.
    fixtures::Random random(3);
    picture.Create(width, height, 8);
    for (BYTE i = 0; i < 16; ++i)
        picture.SetPaletteColor(i, random.Byte(), random.Byte(), random.Byte());
    // Each row is shifted by 3 against the one below: row 0 starts with index 0, row 1 with 3, and
    // row 6 with 18 % 16 = 2. In the default size no two rows are equal, so swapped or flipped
    // rows show up in a comparison.
    for (LONG y = 0; y < static_cast<LONG>(height); ++y)
        for (LONG x = 0; x < static_cast<LONG>(width); ++x)
            picture.SetPixelIndex(x, y, static_cast<BYTE>((x + 3 * y) % 16));
}

class EncodeFormat : public ::testing::TestWithParam<FormatFile> { };

TEST_P(EncodeFormat, WritesAFileThatDetectionReadsBackWithoutChangingThePicture)
{
    const DWORD code = FormatCode(GetParam().type);
    CPicture picture;
    MakePalettePicture(picture);
    // WBMP stores one bit per pixel and JPEG has no palette, so the picture is converted first.
    // The hash is taken after that, or the conversion itself would count as a change made by
    // Encode.
    if (GetParam().type == CPictureType::Wbmp)
        picture.DecreaseBpp(1, false);
    if (GetParam().type == CPictureType::Jpg)
        picture.IncreaseBpp(24);
    const uint64_t before = codectest::pictureHash(picture);

    BYTE* bytes = nullptr;
    LONG size = 0;
    ASSERT_TRUE(picture.Encode(bytes, size, code)) << picture.GetLastError();
    // Takes ownership only after success; the raw pointer stays usable for the decode below as
    // long as this lives.
    const Block owned(bytes);
    EXPECT_GT(size, 0);
    EXPECT_EQ(codectest::pictureHash(picture), before);

    CPicture decoded;
    ASSERT_TRUE(decoded.Decode(bytes, static_cast<DWORD>(size), 0)) << decoded.GetLastError();
    EXPECT_EQ(decoded.GetType(), code);
    // JPEG loses detail, so only the width is compared there.
    if (GetParam().type == CPictureType::Jpg)
        EXPECT_EQ(decoded.GetWidth(), picture.GetWidth());
    else
        EXPECT_TRUE(codectest::samePixels(picture, decoded));
}

INSTANTIATE_TEST_SUITE_P(EveryRasterFormat, EncodeFormat,
    ::testing::ValuesIn(formatfixtures::RasterFormats()),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Encode, RefusesCodesWithoutAnEncoder)
{
    CPicture picture;
    MakePalettePicture(picture);
    // Code 0 asks Decode to detect, but it names nothing that could be written. The stream stays
    // at size 0, so the refusal comes before any output.
    for (DWORD code : {0u, 10u, 77u}) {
        CMemoryStream stream;
        stream.Open();
        EXPECT_FALSE(picture.Encode(&stream, code));
        EXPECT_STREQ(picture.GetLastError(), kUnknownFormat);
        EXPECT_EQ(stream.Size(), 0);
    }
}

TEST(Encode, EmptyPictureAndNullStreamGetTheirMessages)
{
    CPicture empty;
    CMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(empty.Encode(&stream, FormatCode(CPictureType::Bmp)));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");

    CPicture picture;
    MakePalettePicture(picture);
    // The two null targets reach different overloads, and both have to give the same message.
    EXPECT_FALSE(picture.Encode(static_cast<CByteStream*>(nullptr), FormatCode(CPictureType::Pcx)));
    EXPECT_STREQ(picture.GetLastError(), "null file handler");
    EXPECT_FALSE(picture.Encode(static_cast<FILE*>(nullptr), FormatCode(CPictureType::Tga)));
    EXPECT_STREQ(picture.GetLastError(), "null file handler");
}

TEST(Encode, IntoABlockThatIsNotEmptyIsRefusedAndTheBlockKept)
{
    CPicture picture;
    MakePalettePicture(picture);
    // An array on the stack: an Encode that freed or reallocated the block it was given would
    // break at once. Pointer, size and last byte are all checked.
    BYTE existing[4] = {1, 2, 3, 4};
    BYTE* block = existing;
    LONG size = 4;
    EXPECT_FALSE(picture.Encode(block, size, FormatCode(CPictureType::Bmp)));
    EXPECT_STREQ(picture.GetLastError(), "the buffer must be empty");
    EXPECT_EQ(block, existing);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(existing[3], 4);

    EXPECT_FALSE(picture.Encode2RGBA(block, size));
    EXPECT_STREQ(picture.GetLastError(), "the buffer must be empty");
    EXPECT_EQ(block, existing);
}

TEST(Encode, FailedEncodeIntoABlockLeavesTheCallersPointerNull)
{
    CPicture empty;
    BYTE* block = nullptr;
    // A size of -1 cannot come from a real encode, so finding it again shows that a failure does
    // not write the size.
    LONG size = -1;
    EXPECT_FALSE(empty.Encode(block, size, FormatCode(CPictureType::Gif)));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, -1);
}

TEST(Encode, FullStreamIsReportedWithTheCodecsMessage)
{
    CPicture picture;
    // 64 by 64 pixels of one byte each make 4096 bytes, far more than the 100 given to the stream.
    MakePalettePicture(picture, 64, 64);
    codectest::FullStream full(100);
    EXPECT_FALSE(picture.Encode(&full, FormatCode(CPictureType::Bmp)));
    EXPECT_STRNE(picture.GetLastError(), "");
}

TEST(Encode, SeveralPicturesBecomePagesOrFrames)
{
    CPicture first;
    CPicture second;
    MakePalettePicture(first);
    MakePalettePicture(second, 4, 3);
    CPicture* pages[] = {&first, &second};
    // The host has no pixels of its own. It only runs the encode over the listed pages, and the
    // error message ends up in it.
    CPicture host;

    for (CPictureType type : {CPictureType::Tif, CPictureType::Gif}) {
        CMemoryStream stream;
        stream.Open();
        ASSERT_TRUE(host.Encode(&stream, pages, 2, FormatCode(type))) << host.GetLastError();
        const Bytes bytes = codectest::contentOf(stream);

        CPicture last;
        // Frames count from 0, so 1 selects the second picture. It has to be set before the
        // decode.
        last.SetFrame(1);
        Bytes copy = bytes;
        ASSERT_TRUE(last.Decode(copy.data(), static_cast<DWORD>(copy.size()), FormatCode(type)))
            << last.GetLastError();
        EXPECT_EQ(last.GetNumFrames(), 2);
        // A GIF frame is composed onto the first frame's screen; a TIFF page stands alone.
        EXPECT_EQ(last.GetWidth(), type == CPictureType::Tif ? 4u : 10u);
    }

    CMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(host.Encode(&stream, pages, 2, FormatCode(CPictureType::Bmp)));
    EXPECT_STREQ(host.GetLastError(), "Multipage Encode, Unsupported operation for this format");
}

TEST(Encode2RGBA, WritesFourBytesPerPixelFromTheBottomRowUp)
{
    CPicture colour(2, 2, 24);
    colour.SetPixelColor(0, 0, fixtures::Quad(1, 2, 3));
    colour.SetPixelColor(1, 0, fixtures::Quad(4, 5, 6));
    colour.SetPixelColor(0, 1, fixtures::Quad(7, 8, 9));
    colour.SetPixelColor(1, 1, fixtures::Quad(10, 11, 12));
    BYTE* bytes = nullptr;
    LONG size = 0;
    ASSERT_TRUE(colour.Encode2RGBA(bytes, size));
    Block owned(bytes);
    // Pixel (x, y) starts at byte (y * 2 + x) * 4, so (0, 1) from the upper row starts at byte 8
    // with 7, 8, 9. Without an alpha channel the fourth byte is 0.
    EXPECT_EQ(Bytes(bytes, bytes + size), (Bytes{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}));

    colour.AlphaCreate();
    colour.AlphaSet(1, 0, 128);
    // Encode2RGBA refuses a pointer that is not null. The first block is still held by owned,
    // which frees it at the reset below.
    bytes = nullptr;
    ASSERT_TRUE(colour.Encode2RGBA(bytes, size));
    owned.reset(bytes);
    EXPECT_EQ(size, 16);
    // Byte 3 belongs to pixel (0, 0), which is opaque by default; byte 7 belongs to (1, 0), which
    // was set to 128.
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(bytes[7], 128);

    // An indexed picture writes its palette entries, reserved byte and all.
    CPicture indexed(2, 1, 8);
    indexed.SetPaletteColor(5, 20, 30, 40, 99);
    indexed.SetPixelIndex(1, 0, 5);
    CMemoryStream stream;
    stream.Open();
    ASSERT_TRUE(indexed.Encode2RGBA(&stream));
    EXPECT_EQ(codectest::contentOf(stream), (Bytes{0, 0, 0, 0, 20, 30, 40, 99}));

    CPicture empty;
    EXPECT_FALSE(empty.Encode2RGBA(&stream));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");
}

TEST(Save, WritesAFileThatLoads)
{
    testsupport::TempDir dir;
    CPicture picture;
    MakePalettePicture(picture);
    ASSERT_TRUE(picture.Save((dir / "out.bmp").c_str(), FormatCode(CPictureType::Bmp)));
    CPicture loaded;
    ASSERT_TRUE(loaded.Load((dir / "out.bmp").c_str(), 0));
    EXPECT_EQ(loaded.GetType(), FormatCode(CPictureType::Bmp));
    EXPECT_TRUE(codectest::samePixels(picture, loaded));
}

TEST(Save, FailedEncodeLeavesAnExistingFileAlone)
{
    testsupport::TempDir dir;
    const Bytes original = formatfixtures::MakeFile(CPictureType::Jpg);
    testsupport::writeBytes(dir / "scan.jpg", original);

    CPicture empty;
    // Two failures, an empty picture and a code without an encoder. Opening the target for writing
    // before encoding would already have cut the old file to nothing.
    EXPECT_FALSE(empty.Save((dir / "scan.jpg").c_str(), FormatCode(CPictureType::Jpg)));
    CPicture picture;
    MakePalettePicture(picture);
    EXPECT_FALSE(picture.Save((dir / "scan.jpg").c_str(), 0));
    EXPECT_STREQ(picture.GetLastError(), kUnknownFormat);
    EXPECT_EQ(testsupport::readBytes(dir / "scan.jpg"), original);
}

// A write that fails part way (a full disk, here a file-size limit in a child process) leaves
// the file that was there as it was, and nothing beside it.
TEST(Save, AWriteThatFailsLeavesAnExistingFileAlone)
{
    testsupport::TempDir dir;
    const Bytes original = formatfixtures::MakeFile(CPictureType::Jpg);
    const auto path = dir / "scan.bmp";
    testsupport::writeBytes(path, original);
    CPicture picture;
    MakePalettePicture(picture);

    // The limit holds for a whole process, so it is set in a child and the test run keeps its own.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error that Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The rows alone need more than 64 bytes: 10 pixels padded to 12 bytes, times 7 rows, make
        // 84.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code is 0 when Save fails, as it should here. _exit leaves out the exit
        // handlers and buffered output inherited from the parent.
        _exit(picture.Save(path.c_str(), FormatCode(CPictureType::Bmp)) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports its failure";
    EXPECT_EQ(testsupport::readBytes(path), original);
    // One entry means that only the old file is there; a temporary file left behind would make it
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Saving over a file replaces its content and keeps its permission bits; a link keeps being a
// link to the file that takes the new content.
TEST(Save, ReplacingAFileKeepsItsModeAndALinkToIt)
{
    testsupport::TempDir dir;
    const auto target = dir / "scan.bmp";
    testsupport::writeBytes(target, formatfixtures::MakeFile(CPictureType::Jpg));
    std::filesystem::permissions(target,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    const auto link = dir / "link.bmp";
    // The link's target is relative, so it is resolved from the folder that holds the link.
    std::filesystem::create_symlink("scan.bmp", link);

    CPicture picture;
    MakePalettePicture(picture);
    ASSERT_TRUE(picture.Save(link.c_str(), FormatCode(CPictureType::Bmp)));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    CPicture loaded;
    ASSERT_TRUE(loaded.Load(target.c_str(), 0));
    // The file held a JPEG before, so the bitmap type proves that the new content went through the
    // link into the target.
    EXPECT_EQ(loaded.GetType(), FormatCode(CPictureType::Bmp));
    EXPECT_TRUE(codectest::samePixels(picture, loaded));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Save, PathThatCannotBeOpenedFails)
{
    CPicture picture;
    MakePalettePicture(picture);
    EXPECT_FALSE(picture.Save("/nonexistent/folder/out.bmp", FormatCode(CPictureType::Bmp)));
    EXPECT_FALSE(picture.Save(nullptr, FormatCode(CPictureType::Bmp)));
}

} // namespace
