/*
 * Checks decoding by format code and by detection from the content, fed from memory blocks,
 * streams, file handles, paths and resources. The parameterised suites put the raster fixtures,
 * pictures of 12 by 8 pixels, through detection and the typed decoders. The plain tests settle
 * what a failure leaves behind: whose message is kept, and whether the former pixels and settings
 * survive. Decode takes a format code at its word, while Load goes on to detection when the typed
 * attempt fails or the code names no format.
 */
#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "FormatFixtures.h"

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "imaging/PictureGIF.h"
#include "imaging/PictureType.h"
#include "platform/gdi.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <unistd.h>

using codectest::Bytes;
using formatfixtures::FormatFile;

namespace {

// Detection's own message. An equal text shows that detection gave the answer, a different one
// that a typed decoder did.
constexpr char kUnknownFormat[] = "Decode: Unknown or wrong format";

// The bytes come by value, so Decode gets a writable block of its own and callers may pass const
// fixtures or temporaries.
bool DecodeBytes(CPicture& picture, Bytes bytes, DWORD type)
{
    return picture.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

// A picture the tests can tell apart from anything a decode would produce.
void MakeFormerPicture(CPicture& picture)
{
    // The width of 5 differs from the fixtures' 12, so the width alone tells whether the former
    // picture stayed or was replaced. The quality of 42 is a caller's setting that has to outlast
    // both outcomes.
    fixtures::FillRandom(picture, 5, 3, 24, false, 7);
    picture.SetJpegQuality(42);
}

// Only the TEST_P cases use this class; the plain TEST cases of the same name derive from
// ::testing::Test. In a test filter the parameterised ones carry the prefix EveryRasterFormat/, so
// the pattern Detection.* selects the plain ones alone.
class Detection : public ::testing::TestWithParam<FormatFile> { };

TEST_P(Detection, FindsTheFormatFromItsContent)
{
    const Bytes file = formatfixtures::MakeFile(GetParam().type);
    ASSERT_FALSE(file.empty());
    CPicture picture;
    ASSERT_TRUE(DecodeBytes(picture, file, FormatCode(CPictureType::Any))) << picture.GetLastError();
    EXPECT_EQ(picture.GetType(), FormatCode(GetParam().type));
    EXPECT_EQ(picture.GetWidth(), 12u);
    EXPECT_EQ(picture.GetHeight(), 8u);
    // Bottom-left white in every format; JPEG within its loss.
    const RGBQUAD corner = picture.GetPixelColor(0, 0);
    EXPECT_GE(corner.rgbRed, 250);
    EXPECT_GE(corner.rgbBlue, 250);
}

// A suite of its own because it is instantiated with a shorter list of formats than Detection.
class EmbeddedDetection : public ::testing::TestWithParam<FormatFile> { };

TEST_P(EmbeddedDetection, FindsThePictureWhereTheStreamStandsInsideALargerOne)
{
    const Bytes file = formatfixtures::MakeFile(GetParam().type);
    // The picture starts at offset 37 and is followed by 50 foreign bytes. A decoder that seeks to
    // offset 0 of the stream lands among the 'x' bytes, and one that measures from the end of the
    // stream is off by 50.
    Bytes larger(37, 'x');
    larger.insert(larger.end(), file.begin(), file.end());
    larger.insert(larger.end(), 50, 'y');
    CMemoryStream stream(larger.data(), static_cast<uint32_t>(larger.size()));
    // The position at the time of the call marks where the picture starts, so the seek has to come
    // before Decode.
    ASSERT_TRUE(stream.Seek(37, SEEK_SET));

    CPicture picture;
    ASSERT_TRUE(picture.Decode(&stream, FormatCode(CPictureType::Any))) << picture.GetLastError();
    EXPECT_EQ(picture.GetType(), FormatCode(GetParam().type));
    EXPECT_EQ(picture.GetWidth(), 12u);
}

TEST_P(Detection, TypedDecodeOfAnotherFormatFailsWithItsDecodersMessage)
{
    const Bytes file = formatfixtures::MakeFile(GetParam().type);
    // Every other format's decoder refuses the file, and says so in its own words.
    for (const FormatFile& other : formatfixtures::RasterFormats()) {
        if (other.type == GetParam().type)
            continue;
        // A new picture for each decoder, so the message can only come from this one attempt.
        CPicture picture;
        EXPECT_FALSE(DecodeBytes(picture, file, FormatCode(other.type)))
            << other.name << " took a " << GetParam().name;
        EXPECT_STRNE(picture.GetLastError(), kUnknownFormat);
    }
}

TEST_P(Detection, HeaderOnlyPassGivesTheSizeWithoutPixels)
{
    // What a caller asks before it decodes, so that it can refuse a huge picture in time.
    const Bytes file = formatfixtures::MakeFile(GetParam().type);
    for (const DWORD type : {FormatCode(GetParam().type), FormatCode(CPictureType::Any)}) {
        CPicture picture;
        // With an escape of -1 set before the call, Decode succeeds once the size is known: width
        // and height are filled in, but IsValid stays false because there are no pixels.
        picture.SetEscape(-1);
        ASSERT_TRUE(DecodeBytes(picture, file, type)) << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), 12u);
        EXPECT_EQ(picture.GetHeight(), 8u);
        EXPECT_FALSE(picture.IsValid());
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which binds the names in the fixture table too.
const auto kFormatName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    EveryRasterFormat, Detection, ::testing::ValuesIn(formatfixtures::RasterFormats()), kFormatName);

// TIFF files address their parts from the start of the stream, so they cannot sit inside one.
std::vector<FormatFile> FormatsThatCanBeEmbedded()
{
    std::vector<FormatFile> formats;
    for (const FormatFile& format : formatfixtures::RasterFormats())
        if (format.type != CPictureType::Tif)
            formats.push_back(format);
    return formats;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRasterFormat, EmbeddedDetection, ::testing::ValuesIn(FormatsThatCanBeEmbedded()), kFormatName);

// The same text goes both ways: detection answers with its general message, the JPEG decoder with
// one of its own that is not empty.
TEST(Detection, RefusesTextWithItsOwnMessageOrTheTypedDecoders)
{
    const std::string text = "Dear reader,\nthis is a letter and no picture at all.\n";
    const Bytes bytes(text.begin(), text.end());

    CPicture detected;
    EXPECT_FALSE(DecodeBytes(detected, bytes, FormatCode(CPictureType::Any)));
    EXPECT_STREQ(detected.GetLastError(), kUnknownFormat);

    CPicture typed;
    EXPECT_FALSE(DecodeBytes(typed, bytes, FormatCode(CPictureType::Jpg)));
    EXPECT_STRNE(typed.GetLastError(), kUnknownFormat);
    EXPECT_STRNE(typed.GetLastError(), "");
}

TEST(Detection, CodesThatNameNoFormatAreRefusedWithoutReading)
{
    Bytes file = formatfixtures::MakeFile(CPictureType::Bmp);
    // The file is a valid bitmap, so falling back to detection would succeed and show up here. The
    // count of zero bytes read proves that the code is turned down before the stream is touched.
    // Load treats 12 differently, see UnnamedCodeDetects.
    for (DWORD code : {10u, 12u, 0xFFFFFFFFu}) {
        codectest::CountingStream stream(file.data(), static_cast<uint32_t>(file.size()));
        CPicture picture;
        EXPECT_FALSE(picture.Decode(&stream, code));
        EXPECT_STREQ(picture.GetLastError(), kUnknownFormat);
        EXPECT_EQ(stream.bytesRead(), 0u);
    }
}

TEST(Detection, NullStreamIsRefused)
{
    CPicture picture;
    // The casts choose between the stream and the file handle overloads; a bare nullptr would fit
    // both.
    EXPECT_FALSE(picture.Decode(static_cast<CByteStream*>(nullptr), 0));
    EXPECT_FALSE(picture.Decode(static_cast<FILE*>(nullptr), 3));
    EXPECT_FALSE(picture.IsValid());
}

TEST(Detection, FailedDecodeLeavesTheFormerPictureAndSettings)
{
    CPicture picture;
    MakeFormerPicture(picture);
    const uint64_t before = codectest::pictureHash(picture);
    const Bytes garbage(300, 0x5A);

    // Code 0 takes the detection path and the others take typed ones. All rounds share one
    // picture, so damage done by one would also show in the next. The former picture was filled
    // and not decoded, which is why its type is 0 throughout.
    for (DWORD type : {0u, 1u, 3u, 5u}) {
        EXPECT_FALSE(DecodeBytes(picture, garbage, type));
        EXPECT_EQ(codectest::pictureHash(picture), before) << "type " << type;
        EXPECT_EQ(picture.GetWidth(), 5u);
        EXPECT_EQ(picture.GetJpegQuality(), 42);
        EXPECT_EQ(picture.GetType(), 0u);
    }
}

TEST(Detection, SuccessfulDecodeReplacesThePixelsAndKeepsTheCallersSettings)
{
    CPicture picture;
    MakeFormerPicture(picture);
    ASSERT_TRUE(DecodeBytes(picture, formatfixtures::MakeFile(CPictureType::Gif), 0));
    EXPECT_EQ(picture.GetWidth(), 12u);
    EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Gif));
    // The quality belongs to the caller, so it stays although pixels, size and type now come from
    // the file.
    EXPECT_EQ(picture.GetJpegQuality(), 42);
}

TEST(Detection, TypedDecodeOfAFrameBeyondTheLastTellsHowManyThereAre)
{
    CPicture picture;
    // Frames count from 0 and the fixture has a single one, so 3 lies beyond the end. The decode
    // fails, yet the frame count is still filled in, so a caller can learn the valid range from
    // the failure.
    picture.SetFrame(3);
    EXPECT_FALSE(
        DecodeBytes(picture, formatfixtures::MakeFile(CPictureType::Gif), FormatCode(CPictureType::Gif)));
    EXPECT_EQ(picture.GetNumFrames(), 1);
    EXPECT_FALSE(picture.IsValid());
}

// A constructor returns no result, so IsValid is how a caller learns whether loading worked.
TEST(Detection, LoadingConstructorsLoadOrLeaveAnEmptyPicture)
{
    Bytes jpeg = formatfixtures::MakeFile(CPictureType::Jpg);
    const CPicture fromBlock(jpeg.data(), static_cast<DWORD>(jpeg.size()), 0);
    EXPECT_TRUE(fromBlock.IsValid());
    EXPECT_EQ(fromBlock.GetType(), FormatCode(CPictureType::Jpg));

    CMemoryStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    // JPEG bytes under the GIF code stay refused: the stream constructor does not fall back to
    // detection.
    const CPicture fromStream(&stream, FormatCode(CPictureType::Gif));
    EXPECT_FALSE(fromStream.IsValid());

    testsupport::TempDir dir;
    testsupport::writeBytes(dir / "scan.jpg", jpeg);
    const CPicture fromPath((dir / "scan.jpg").c_str(), 0);
    EXPECT_TRUE(fromPath.IsValid());
    FILE* file = std::fopen((dir / "scan.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const CPicture fromHandle(file, FormatCode(CPictureType::Jpg));
    // The handle remains the caller's. A constructor that closed it would make this a second close
    // of the same handle.
    std::fclose(file);
    EXPECT_TRUE(fromHandle.IsValid());
}

TEST(LoadFile, AJpegNamedAsTiffLoadsAsJpeg)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir / "scan.tif", formatfixtures::MakeFile(CPictureType::Jpg));
    CPicture picture;
    // Both the file name and the code say TIFF. The typed attempt fails, detection then finds the
    // JPEG, and the type reports what was found and not what was asked for.
    ASSERT_TRUE(picture.Load((dir / "scan.tif").c_str(), FormatCode(CPictureType::Tif)))
        << picture.GetLastError();
    EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Jpg));
    EXPECT_EQ(picture.GetWidth(), 12u);
}

TEST(LoadFile, WhenDetectionFailsTooTheTypedDecodersMessageStays)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "notes.jpg", "not a picture, only some notes about one");

    CPicture typed;
    EXPECT_FALSE(typed.Load((dir / "notes.jpg").c_str(), FormatCode(CPictureType::Jpg)));
    CPicture jpegOnly;
    const std::string text = "not a picture, only some notes about one";
    // The expected message comes from a plain typed decode of the same text, so the decoder's
    // wording can change without breaking this test.
    EXPECT_FALSE(DecodeBytes(jpegOnly, Bytes(text.begin(), text.end()), FormatCode(CPictureType::Jpg)));
    EXPECT_STREQ(typed.GetLastError(), jpegOnly.GetLastError());

    CPicture detected;
    EXPECT_FALSE(detected.Load((dir / "notes.jpg").c_str(), 0));
    EXPECT_STREQ(detected.GetLastError(), kUnknownFormat);

    // A code that names no format has no typed attempt: detection's message is the answer.
    CPicture unnamed;
    EXPECT_FALSE(unnamed.Load((dir / "notes.jpg").c_str(), 12));
    EXPECT_STREQ(unnamed.GetLastError(), kUnknownFormat);
}

TEST(LoadFile, UnnamedCodeDetects)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir / "scan.pcx", formatfixtures::MakeFile(CPictureType::Pcx));
    CPicture picture;
    EXPECT_TRUE(picture.Load((dir / "scan.pcx").c_str(), 12));
    EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Pcx));
}

TEST(LoadFile, MissingPathFailsAndKeepsTheFormerMessageAndPixels)
{
    CPicture picture;
    MakeFormerPicture(picture);
    const uint64_t before = codectest::pictureHash(picture);
    const std::string text = "x";
    // This failed decode plants a known message. A missing path sets none of its own, so the
    // planted one must still be there after each load below.
    EXPECT_FALSE(DecodeBytes(picture, Bytes(text.begin(), text.end()), 0));
    for (DWORD type : {0u, 3u}) {
        EXPECT_FALSE(picture.Load("/nonexistent/folder/scan.jpg", type));
        EXPECT_STREQ(picture.GetLastError(), kUnknownFormat);
        EXPECT_EQ(codectest::pictureHash(picture), before);
    }
    EXPECT_FALSE(picture.Load(nullptr, 0));
}

TEST(LoadResource, PlaceholderPicturesAreJpegs)
{
    // Each placeholder is loaded twice, once as a JPEG by code and once by detection, and both
    // ways have to agree on the type.
    for (WORD id : {1038, 1039}) {
        const HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "DEFAULT_IMG");
        ASSERT_NE(resource, nullptr) << id;
        CPicture picture;
        ASSERT_TRUE(picture.LoadResource(resource, FormatCode(CPictureType::Jpg))) << picture.GetLastError();
        EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Jpg));
        EXPECT_GT(picture.GetWidth(), 0u);

        CPicture detected;
        EXPECT_TRUE(detected.LoadResource(resource, 0, nullptr));
        EXPECT_EQ(detected.GetType(), FormatCode(CPictureType::Jpg));
    }
}

TEST(LoadResource, UnknownResourceCannotBeLoaded)
{
    const HRSRC missing = FindResource(nullptr, MAKEINTRESOURCE(4711), "DEFAULT_IMG");
    EXPECT_EQ(missing, nullptr);
    CPicture picture;
    // The null handle from the failed lookup is passed straight on, so LoadResource itself has to
    // turn it down and leave its message.
    EXPECT_FALSE(picture.LoadResource(missing, FormatCode(CPictureType::Jpg)));
    EXPECT_STREQ(picture.GetLastError(), "Unable to load resource!");
    EXPECT_FALSE(picture.IsValid());
}

} // namespace

TEST(LoadFile, OnlyPlainFilesAreOpenedAndNoneIsWaitedFor)
{
    // A named pipe, a folder and a link to either under picture names, as a folder tree may
    // hold them: each fails at once, for any type code, and the former picture stays.
    testsupport::TempDir dir;
    // No process has the pipe open for writing, so an ordinary blocking open for reading would
    // wait without end.
    ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.tif");
    std::filesystem::create_symlink(dir / "pipe.jpg", dir / "link.jpg");
    std::filesystem::create_symlink(dir / "folder.tif", dir / "link.tif");
    for (const char* name : {"pipe.jpg", "folder.tif", "link.jpg", "link.tif"}) {
        for (const DWORD type : {0u, FormatCode(CPictureType::Jpg), FormatCode(CPictureType::Tif)}) {
            SCOPED_TRACE(::testing::Message() << name << " as " << type);
            CPicture picture;
            MakeFormerPicture(picture);
            const uint64_t before = codectest::pictureHash(picture);
            const std::string path = (dir / name).string();
            // The load runs on a thread of its own so that the test can stop waiting after ten
            // seconds. The lambda holds references to locals of this round; that works because a
            // future from std::async waits in its destructor until the thread has finished.
            auto load = std::async(std::launch::async, [&] { return picture.Load(path.c_str(), type); });
            if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "the load waited on the pipe";
                // Writers that come and go at once let each waiting open end and read nothing.
                while (load.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
                    // A non-blocking open for writing fails while no reader is at the pipe, so a
                    // negative result is normal here and the loop tries again. Without this
                    // release the future's destructor would hang the whole test run.
                    const int writer = ::open((dir / "pipe.jpg").c_str(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0)
                        ::close(writer);
                }
                continue;
            }
            EXPECT_FALSE(load.get());
            EXPECT_EQ(codectest::pictureHash(picture), before);
        }
    }
}
