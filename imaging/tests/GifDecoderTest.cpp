#include "imaging/PictureGIF.h"

#include "CodecTestSupport.h"
#include "GifTestBuilder.h"
#include "imaging/PictureLoading.h"
#include "testsupport/AllocationWatch.h"
#include "testsupport/HostilePictures.h"

#include <gtest/gtest.h>

#include <string>

using namespace codectest;
using giftest::GifBuilder;

namespace {

const std::vector<uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

std::vector<uint32_t> greyRamp(int entries)
{
    std::vector<uint32_t> colours;
    for (int i = 0; i < entries; ++i) {
        const uint32_t v = static_cast<uint32_t>(i * 255 / (entries - 1));
        colours.push_back(v << 16 | v << 8 | v);
    }
    return colours;
}

// Index at (x, y) counted from the top row.
BYTE indexFromTop(const CPicture& p, LONG x, LONG y)
{
    return p.GetPixelIndex(x, static_cast<LONG>(p.GetHeight()) - 1 - y);
}

uint32_t colourFromTop(const CPicture& p, LONG x, LONG y)
{
    const RGBQUAD c = colorAt(p, x, static_cast<LONG>(p.GetHeight()) - 1 - y);
    return static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

} // namespace

TEST(GifDecoder, NetpbmGifsDecodeToTheirSourcePixels)
{
    REQUIRE_TOOL("pamtogif");
    for (int colours : {2, 16, 200}) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(colours) + (interlaced ? " interlaced" : ""));
            CPicture source;
            fillWithColours(source, 19, 13, colours, static_cast<uint32_t>(colours));
            std::vector<std::string> argv = {"pamtogif"};
            if (interlaced)
                argv.push_back("-interlace");
            CPictureGIF decoded;
            ASSERT_TRUE(decode(convert(argv, toPpm(source)), decoded)) << decoded.GetLastError();
            EXPECT_EQ(decoded.GetType(), 2u);
            EXPECT_TRUE(samePixels(source, decoded));
        }
    }
}

TEST(GifDecoder, OnePixelGif87aIsOneBitAndHeaderOnlyModeGivesTheScreen)
{
    const Bytes file = GifBuilder(1, 1, {0x000000, 0xFFFFFF}, "GIF87a").image(0, 0, 1, 1, {1}).end();
    CPictureGIF decoded;
    ASSERT_TRUE(decode(file, decoded));
    EXPECT_EQ(decoded.GetBpp(), 1);
    EXPECT_EQ(decoded.GetNumFrames(), 1);
    EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, 0, 0), fixtures::Quad(255, 255, 255)));

    CPictureGIF header;
    header.SetEscape(-1);
    ASSERT_TRUE(decode(GifBuilder(300, 200, kFourColours).image(0, 0, 1, 1, {1}).end(), header));
    EXPECT_FALSE(header.IsValid());
    EXPECT_EQ(header.GetWidth(), 300u);
    EXPECT_EQ(header.GetHeight(), 200u);

    CPictureGIF foreign;
    EXPECT_FALSE(decode(Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, foreign));
}

TEST(GifDecoder, InterlacedLinesFillRowsInTheFourPasses)
{
    // Line k of the file holds the value k; the passes place them at rows 0, 4, 2, 6, 1, 3,
    // 5, 7 from the top.
    std::vector<uint8_t> lines;
    for (uint8_t k = 0; k < 8; ++k)
        lines.insert(lines.end(), {k, k});
    const Bytes file = GifBuilder(2, 8, greyRamp(16)).image(0, 0, 2, 8, lines, true, {}, 4).end();
    CPictureGIF decoded;
    ASSERT_TRUE(decode(file, decoded));
    const int rowOfLine[8] = {0, 4, 2, 6, 1, 3, 5, 7};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(indexFromTop(decoded, 1, rowOfLine[k]), k) << "line " << k;
}

TEST(GifDecoder, LaterFramesAreLaidOverTheScreenComposedSoFar)
{
    const std::vector<uint8_t> ones(16, 1);
    const std::vector<uint8_t> patch = {2, 0, 0, 2};
    // Frame 1 covers (1, 1) to (2, 2); its index 0 is transparent.
    const Bytes keep = GifBuilder(4, 4, kFourColours)
                           .control(0, -1, 7)
                           .image(0, 0, 4, 4, ones)
                           .control(0, 0, 9)
                           .image(1, 1, 2, 2, patch)
                           .end();
    const Bytes dispose = GifBuilder(4, 4, kFourColours)
                              .control(2, 3)
                              .image(0, 0, 4, 4, ones)
                              .control(0, 0)
                              .image(1, 1, 2, 2, patch)
                              .end();
    struct Case {
        const char* name;
        const Bytes& file;
        int frame;
        BYTE background;
    };
    for (const Case& c : {Case{"first frame", keep, 0, 1}, Case{"second frame", keep, 1, 1},
             Case{"after disposal to background", dispose, 1, 3}}) {
        SCOPED_TRACE(c.name);
        CPictureGIF decoded;
        decoded.SetFrame(c.frame);
        ASSERT_TRUE(decode(c.file, decoded));
        EXPECT_EQ(decoded.GetNumFrames(), 2);
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 4; ++x) {
                BYTE expected = c.background;
                if (c.frame == 1 && ((x == 1 && y == 1) || (x == 2 && y == 2)))
                    expected = 2;
                EXPECT_EQ(indexFromTop(decoded, x, y), expected) << x << "," << y;
            }
    }
    CPictureGIF delayed;
    delayed.SetFrame(1);
    ASSERT_TRUE(decode(keep, delayed));
    EXPECT_EQ(delayed.GetFrameDelay(), 9u);

    CPictureGIF beyond;
    beyond.SetFrame(2);
    EXPECT_FALSE(decode(keep, beyond));
    EXPECT_EQ(beyond.GetNumFrames(), 2);
}

// A frame with a table of its own has the depth of that table, the screen composed so far the
// depth of the earlier one; frames start at any column, inside a byte of packed pixels too.
TEST(GifDecoder, FramesOfEveryDepthAreLaidOverScreensOfEveryDepthAtAnyColumn)
{
    constexpr int kWidth = 29, kHeight = 4;
    constexpr int kTop = 1, kFrameWidth = 19, kFrameHeight = 2;
    auto codeSize = [](int colours) {
        int bits = 2;
        while ((1 << bits) < colours)
            ++bits;
        return bits;
    };
    // Columns inside a byte of packed pixels and on one; no transparent index, or either of
    // the two every depth has.
    for (const int left : {0, 3, 8})
        for (const int transparent : {-1, 0, 1})
            for (const int screenColours : {2, 16, 256})
                for (const int frameColours : {2, 16, 256}) {
                    SCOPED_TRACE(std::to_string(screenColours) + " colours under "
                        + std::to_string(frameColours) + " at column " + std::to_string(left)
                        + ", transparent " + std::to_string(transparent));
                    auto under = [&](int x, int y) { return static_cast<BYTE>((x + 2 * y) % screenColours); };
                    auto over = [&](int x, int y) { return static_cast<BYTE>((3 * x + y) % frameColours); };
                    std::vector<uint8_t> first, second;
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x)
                            first.push_back(under(x, y));
                    for (int y = 0; y < kFrameHeight; ++y)
                        for (int x = 0; x < kFrameWidth; ++x)
                            second.push_back(over(x, y));
                    const Bytes file
                        = GifBuilder(kWidth, kHeight, greyRamp(screenColours))
                              .control(1)
                              .image(0, 0, kWidth, kHeight, first, false, {}, codeSize(screenColours))
                              .control(1, transparent)
                              .image(left, kTop, kFrameWidth, kFrameHeight, second, false,
                                  greyRamp(frameColours), codeSize(frameColours))
                              .end();
                    CPictureGIF decoded;
                    decoded.SetFrame(1);
                    ASSERT_TRUE(decode(file, decoded));
                    const int screenMask = screenColours - 1;
                    for (int y = 0; y < kHeight; ++y)
                        for (int x = 0; x < kWidth; ++x) {
                            BYTE expected = under(x, y);
                            const bool inFrame
                                = x >= left && x < left + kFrameWidth && y >= kTop && y < kTop + kFrameHeight;
                            if (inFrame && over(x - left, y - kTop) != transparent)
                                expected = static_cast<BYTE>(over(x - left, y - kTop) & screenMask);
                            EXPECT_EQ(indexFromTop(decoded, x, y), expected) << x << "," << y;
                        }
                }
}

TEST(GifDecoder, CommentAndLoopingExtensionsAreRead)
{
    const Bytes first(255, 'a');
    const Bytes second(45, 'b');
    for (const char* identifier : {"NETSCAPE2.0", "ANIMEXTS1.0"}) {
        SCOPED_TRACE(identifier);
        const Bytes file = GifBuilder(2, 2, kFourColours)
                               .extension(0xFE, {first, second})
                               .extension(0xFF, {Bytes(identifier, identifier + 11), Bytes{1, 5, 0}})
                               .image(0, 0, 2, 2, {1, 2, 3, 0})
                               .end();
        CPictureGIF decoded;
        ASSERT_TRUE(decode(file, decoded));
        EXPECT_EQ(decoded.GetLoops(), 5);
        char comment[256] = {};
        decoded.GetComment(comment);
        EXPECT_EQ(std::string(comment), std::string(255, 'a'));
        EXPECT_EQ(indexFromTop(decoded, 1, 1), 0);
        EXPECT_EQ(indexFromTop(decoded, 0, 1), 3);
    }
}

TEST(GifDecoder, FramesOutsideTheScreenOrWithoutPixelsAreNeitherCountedNorDrawn)
{
    const Bytes file = GifBuilder(4, 4, kFourColours)
                           .image(3, 0, 2, 2, {2, 2, 2, 2}) // sticks out on the right
                           .rawImage(0, 0, 0, 3, 2, {2, 0x44, 0x01, 0}) // no width
                           .image(0, 0, 4, 4, std::vector<uint8_t>(16, 1))
                           .end();
    CPictureGIF decoded;
    ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
    EXPECT_EQ(decoded.GetNumFrames(), 1);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(indexFromTop(decoded, x, y), 1);
}

TEST(GifDecoder, DamagedFilesEndCleanlyAndOnlyFramesThatWereReadCountAsSuccess)
{
    // Codes (3 bits, then 4): clear, 0, a code past the table, 6, 7, end. The table then
    // holds an entry whose prefix is itself.
    const Bytes cyclic = {3, 0xC4, 0x7D, 0x05, 0};
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    const Case cases[] = {
        {"interlaced frame of height 0",
            GifBuilder(4, 4, kFourColours).rawImage(0, 0, 4, 0, 2, {2, 0x44, 0x01, 0}).raw({}).end(), false},
        {"only a frame of width 0", GifBuilder(4, 4, kFourColours).rawImage(0, 0, 0, 4, 2, {0}).end(), false},
        {"no frame at all", GifBuilder(4, 4, kFourColours).end(), false},
        {"malformed graphic control before the frame",
            GifBuilder(2, 2, kFourColours)
                .raw({0x21, 0xF9, 0x03, 0, 0, 0, 0})
                .image(0, 0, 2, 2, {1, 1, 1, 1})
                .end(),
            false},
        {"cyclic code chain", GifBuilder(64, 64, kFourColours).rawImage(0, 0, 64, 64, 2, cyclic).end(), true},
        {"code size out of range", GifBuilder(2, 2, kFourColours).rawImage(0, 0, 2, 2, 12, {1, 0, 0}).end(),
            true},
        {"data cut short", GifBuilder(8, 8, kFourColours).rawImage(0, 0, 8, 8, 2, {40, 1, 2}).bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureGIF decoded;
        EXPECT_EQ(decode(c.file, decoded), c.decodes) << decoded.GetLastError();
        EXPECT_EQ(decoded.IsValid(), c.decodes);
    }
}

TEST(GifDecoder, AScreenTooLargeToComposeEndsDecodingWithItsMessage)
{
    // Tiles without a global table are composed on a true-colour screen; at 65535 x 65535
    // that picture is beyond the memory limit, so decoding stops there.
    const Bytes file = GifBuilder(65535, 65535, {})
                           .image(0, 0, 1, 1, {1}, false, kFourColours)
                           .image(1, 0, 1, 1, {2}, false, kFourColours)
                           .end();
    CPictureGIF decoded;
    EXPECT_FALSE(decode(file, decoded));
    EXPECT_STREQ(decoded.GetLastError(), "PICTURE_MAX_MEMORY exceeded");
}

TEST(GifDecoder, EveryTruncationOfAnAnimationDecodesOrFailsCleanly)
{
    std::vector<uint8_t> stripes;
    for (int i = 0; i < 64; ++i)
        stripes.push_back(static_cast<uint8_t>(i / 8 % 4));
    const Bytes file = GifBuilder(8, 8, kFourColours)
                           .extension(0xFE, {Bytes(10, 'c')})
                           .control(2, 0)
                           .image(0, 0, 8, 8, stripes, true)
                           .control(1, 3)
                           .image(2, 2, 4, 4, std::vector<uint8_t>(16, 2), false, kFourColours)
                           .end();
    for (size_t length = 0; length <= file.size(); ++length) {
        CPictureGIF decoded;
        decoded.SetFrame(1);
        const bool ok = decode(Bytes(file.begin(), file.begin() + static_cast<long>(length)), decoded);
        EXPECT_EQ(ok, decoded.IsValid()) << length;
    }
}

namespace {

// Frames that fill the whole screen with one colour, LZW coded as tightly as the format allows
// (codes for ever longer runs, then the longest run again and again), so that a file of a few
// hundred kilobytes holds frames of millions of pixels.
Bytes oneColourFrameData(int width, int height, uint8_t colour)
{
    std::vector<std::pair<int, int>> codes = {{4, 3}, {colour, 3}}; // clear, the first pixel
    int64_t left = int64_t{width} * height - 1;
    int next = 6;
    int bits = 3;
    while (left > 0) {
        // Each code names the entry about to be defined: a run one longer than the last.
        if (next < 4096) {
            codes.push_back({next, bits});
            left -= next - 4;
            ++next;
            if (next == (1 << bits) && bits < 12)
                ++bits;
        } else {
            codes.push_back({4095, 12});
            left -= 4095 - 4;
        }
    }
    codes.push_back({5, bits});
    Bytes packed;
    uint32_t acc = 0;
    int filled = 0;
    for (const auto& [code, width_] : codes) {
        acc |= static_cast<uint32_t>(code) << filled;
        filled += width_;
        for (; filled >= 8; filled -= 8, acc >>= 8)
            packed.push_back(static_cast<uint8_t>(acc));
    }
    if (filled > 0)
        packed.push_back(static_cast<uint8_t>(acc));
    Bytes blocks;
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - i);
        blocks.push_back(static_cast<uint8_t>(n));
        blocks.insert(
            blocks.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

// Frames alternate black and white, so a frame shows which one it is.
Bytes animation(int width, int height, int frames)
{
    const Bytes black = oneColourFrameData(width, height, 0);
    const Bytes white = oneColourFrameData(width, height, 1);
    GifBuilder gif(width, height, {0x000000, 0xFFFFFF});
    for (int i = 0; i < frames; ++i)
        gif.rawImage(0, 0, width, height, 2, i % 2 == 0 ? black : white);
    return gif.end();
}

size_t bytesReadToShowFrame(Bytes file, int frame, CPictureGIF& decoded)
{
    CountingStream stream(file.data(), static_cast<uint32_t>(file.size()));
    decoded.SetFrame(frame);
    EXPECT_TRUE(decoded.Decode(&stream)) << decoded.GetLastError();
    return stream.bytesRead();
}

} // namespace

TEST(GifDecoder, FramesAfterTheShownOneAreCountedWithoutDecodingTheirData)
{
    const Bytes single = animation(2000, 2000, 1);
    const Bytes many = animation(2000, 2000, 69);
    CPictureGIF one;
    CPictureGIF first;
    const size_t singleCost = bytesReadToShowFrame(single, 0, one);
    const size_t manyCost = bytesReadToShowFrame(many, 0, first);
    EXPECT_EQ(first.GetNumFrames(), 69);
    // The count reads a length byte per sub-block of the unseen frames, never their codes:
    // beyond the first frame and the decoder's read-ahead, a small part of the file is read.
    EXPECT_LT(manyCost, many.size() / 8) << "one frame " << singleCost << " bytes of " << single.size()
                                         << ", 69 frames " << manyCost << " of " << many.size();
    EXPECT_TRUE(samePixels(one, first));
}

TEST(GifDecoder, TheLastFrameOfALongAnimationMatchesImageMagick)
{
    REQUIRE_TOOL("convert");
    const Bytes file = animation(300, 200, 69);
    CPictureGIF last;
    bytesReadToShowFrame(file, 68, last);
    EXPECT_EQ(last.GetNumFrames(), 69);

    testsupport::TempDir dir;
    const auto path = dir / "animation.gif";
    testsupport::writeBytes(path, file);
    const auto result = testsupport::run({"convert", path.string() + "[68]", "ppm:-"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    CPicture expected;
    fromPpm(Bytes(result.output.begin(), result.output.end()), expected);
    EXPECT_TRUE(samePixels(expected, last));
    EXPECT_EQ(colorAt(last, 0, 0).rgbRed, 0); // frame 68 is a black one
}

// A graphic control block is the frame's after it: a later frame's transparent index leaves the
// pixels of that index in the frames before it, and outside the later frame, as they are. Each
// composed frame is compared with ImageMagick's coalesced one.
TEST(GifDecoder, ALaterFramesTransparentIndexLeavesTheScreenAlone)
{
    REQUIRE_TOOL("convert");
    // Index 2 is all over the first frame; the second frame makes it transparent, the third
    // draws it again with no transparency.
    const std::vector<uint8_t> first = {2, 2, 1, 3, 2, 1, 2, 3, 3, 3, 2, 2, 1, 2, 3, 1};
    const std::vector<uint8_t> patch = {1, 2, 3, 2};
    const std::vector<uint8_t> stripe = {0, 2, 0, 2};
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"kept under the second frame",
            GifBuilder(4, 4, kFourColours)
                .control(1)
                .image(0, 0, 4, 4, first)
                .control(1, 2)
                .image(2, 2, 2, 2, patch)
                .end()},
        {"without a control block of its own",
            GifBuilder(4, 4, kFourColours)
                .image(0, 0, 4, 4, first)
                .control(0, 2)
                .image(2, 2, 2, 2, patch)
                .end()},
        {"a third frame without transparency",
            GifBuilder(4, 4, kFourColours)
                .control(1)
                .image(0, 0, 4, 4, first)
                .control(1, 2)
                .image(2, 2, 2, 2, patch)
                .control(1)
                .image(0, 1, 4, 1, stripe)
                .end()},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const auto path = dir / "frames.gif";
        testsupport::writeBytes(path, c.file);
        const auto result = testsupport::run(
            {"convert", path.string(), "-coalesce", "+adjoin", (dir / "frame%d.ppm").string()});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        CPictureGIF counted;
        counted.SetFrame(0);
        ASSERT_TRUE(decode(c.file, counted));
        for (int frame = 0; frame < counted.GetNumFrames(); ++frame) {
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame));
            CPictureGIF decoded;
            decoded.SetFrame(frame);
            ASSERT_TRUE(decode(c.file, decoded));
            CPicture expected;
            fromPpm(testsupport::readBytes(dir / ("frame" + std::to_string(frame) + ".ppm")), expected);
            EXPECT_TRUE(samePixels(expected, decoded));
        }
    }
}

// A frame's data may end before its last row: the rows it never reached, and the rest of a short
// last line, leave the screen as it was, so that a frame costs what its data holds.
TEST(GifDecoder, RowsTheDataNeverReachedLeaveTheScreenAsItWas)
{
    const std::vector<uint8_t> ones(16, 1);
    const std::vector<uint8_t> sixPixels = {2, 2, 2, 2, 3, 3};
    const std::vector<uint8_t> twoLines = {2, 2, 2, 2, 3, 3, 3, 3};
    struct Case {
        const char* name;
        Bytes file;
        int frame;
        std::vector<uint8_t> expected; // indices, top row first
    };
    const Case cases[] = {
        {"later frame",
            GifBuilder(4, 4, kFourColours)
                .control(1)
                .image(0, 0, 4, 4, ones)
                .image(0, 0, 4, 4, sixPixels)
                .end(),
            1, {2, 2, 2, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"later frame whose index 0 is transparent",
            GifBuilder(4, 4, kFourColours)
                .control(1)
                .image(0, 0, 4, 4, ones)
                .control(1, 0)
                .image(0, 0, 4, 4, sixPixels)
                .end(),
            1, {2, 2, 2, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"interlaced later frame",
            GifBuilder(4, 4, kFourColours)
                .control(1)
                .image(0, 0, 4, 4, ones)
                .image(0, 0, 4, 4, twoLines, true)
                .end(),
            1, {2, 2, 2, 2, 1, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1, 1}},
        {"first frame inside a screen cleared to its transparent index",
            GifBuilder(4, 4, kFourColours).control(0, 2).image(1, 1, 2, 2, {3}).end(), 0,
            {2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureGIF decoded;
        decoded.SetFrame(c.frame);
        ASSERT_TRUE(decode(c.file, decoded)) << decoded.GetLastError();
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 4; ++x)
                EXPECT_EQ(indexFromTop(decoded, x, y), c.expected[static_cast<size_t>(y * 4 + x)])
                    << x << "," << y;
    }

    // Tiles of a true-colour picture leave the black of the new picture.
    const std::vector<uint32_t> grey = {0x808080, 0xFF0000};
    const Bytes tiles = GifBuilder(4, 4, {})
                            .image(0, 0, 4, 2, {1, 1, 1}, false, grey)
                            .image(0, 2, 4, 2, std::vector<uint8_t>(8, 1), false, grey)
                            .end();
    CPictureGIF decoded;
    ASSERT_TRUE(decode(tiles, decoded)) << decoded.GetLastError();
    ASSERT_EQ(decoded.GetBpp(), 24);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(colourFromTop(decoded, x, y), y >= 2 || (y == 0 && x < 3) ? 0xFF0000u : 0u)
                << x << "," << y;
}

// A frame's lines go straight onto the picture shown: decoding holds that picture and little
// more, never a second picture the size of the frame.
TEST(GifDecoder, FramesAreLaidOntoTheScreenWithoutAPictureOfTheirOwn)
{
    constexpr int kSize = 1000;
    constexpr uint64_t kPixels = uint64_t{kSize} * kSize;
    const std::vector<uint8_t> all(kPixels, 1);
    const std::vector<uint8_t> lower(kPixels - kSize, 2);
    const std::vector<uint8_t> half(kPixels / 2, 3);
    const std::vector<uint32_t> colours = greyRamp(256);
    struct Case {
        const char* name;
        Bytes file;
        int frame;
        uint64_t pictureBytes;
    };
    const Case cases[] = {
        {"first frame inside the screen",
            GifBuilder(kSize, kSize, colours).image(0, 1, kSize, kSize - 1, lower, false, {}, 8).end(), 0,
            kPixels},
        {"later frame",
            GifBuilder(kSize, kSize, colours)
                .image(0, 0, kSize, kSize, all, false, {}, 8)
                .image(0, 1, kSize, kSize - 1, lower, false, {}, 8)
                .end(),
            1, kPixels},
        {"tiles of a true-colour picture",
            GifBuilder(kSize, kSize, {})
                .image(0, 0, kSize, kSize / 2, half, false, colours, 8)
                .image(0, kSize / 2, kSize, kSize / 2, half, false, colours, 8)
                .end(),
            0, 3 * kPixels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes copy = c.file;
        CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
        CPictureGIF decoded;
        decoded.SetFrame(c.frame);
        bool ok = false;
        const auto peak = allocationwatch::peakBytes([&] { ok = decoded.Decode(&stream); });
        ASSERT_TRUE(ok) << decoded.GetLastError();
        EXPECT_NE(colourFromTop(decoded, kSize / 2, kSize - 1), 0u);
        if (peak) {
            EXPECT_LT(*peak, c.pictureBytes + (256u << 10));
        }
    }
}

// Disposal to the background clears the screen to the first frame's transparent index before
// the next frame; only rows earlier frames wrote can differ from it, whatever frames without
// data come between.
TEST(GifDecoder, RestoringTheBackgroundClearsEveryRowEarlierFramesWrote)
{
    const std::vector<uint8_t> ones(4, 1);
    const std::vector<uint8_t> twos(4, 2);
    const Bytes noData = {0};
    struct Case {
        const char* name;
        Bytes file;
        int frame;
        std::vector<uint8_t> expected; // indices, top row first
    };
    // A four-colour table gives 4-bit frames; without a transparent index the screen is cleared
    // to index 15, the low bits of -1.
    const Case cases[] = {
        {"no transparent index: the first clear fills the new screen",
            GifBuilder(4, 4, kFourColours)
                .control(2)
                .image(0, 0, 2, 2, ones)
                .control(2)
                .image(2, 2, 2, 2, twos)
                .end(),
            1, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2, 2, 15, 15, 2, 2}},
        {"no transparent index: a later clear takes the rows frame 1 wrote",
            GifBuilder(4, 4, kFourColours)
                .control(2)
                .image(0, 0, 2, 2, ones)
                .control(2)
                .image(2, 2, 2, 2, twos)
                .control(0)
                .image(0, 0, 1, 1, {3})
                .end(),
            2, {3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
        {"transparent index 3: the screen starts and is restored at it",
            GifBuilder(4, 4, kFourColours)
                .control(2, 3)
                .image(0, 0, 2, 2, ones)
                .control(2, 3)
                .image(2, 2, 2, 2, twos)
                .control(0, 3)
                .image(0, 0, 1, 1, {1})
                .end(),
            2, {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {"a whole-screen first frame, then a frame without data",
            GifBuilder(4, 4, kFourColours)
                .control(2)
                .image(0, 0, 4, 4, std::vector<uint8_t>(16, 1))
                .control(2)
                .rawImage(0, 0, 4, 4, 2, noData)
                .control(0)
                .image(1, 1, 1, 1, {2})
                .end(),
            2, {15, 15, 15, 15, 15, 2, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureGIF decoded;
        decoded.SetFrame(c.frame);
        ASSERT_TRUE(decode(c.file, decoded)) << decoded.GetLastError();
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 4; ++x)
                EXPECT_EQ(indexFromTop(decoded, x, y), c.expected[static_cast<size_t>(y * 4 + x)])
                    << x << "," << y;
    }
}

// Frames that hold no pixel data are read by their headers: the stream is read little beyond
// the file's own bytes, however many such frames there are and however large they say they are.
TEST(GifDecoder, FramesWithoutDataCostLittleMoreThanTheirBytes)
{
    for (const int frames : {11, 301}) {
        SCOPED_TRACE(frames);
        const Bytes file = hostilepictures::EmptyFramesGif(3000, 2000, frames);
        CPictureGIF last;
        last.SetCodecOption(CPictureGIF::GIF_DECODE_FRAME_ONLY, 2);
        const size_t read = bytesReadToShowFrame(file, frames - 1, last);
        EXPECT_EQ(last.GetNumFrames(), frames);
        EXPECT_LT(read, 8 * file.size()) << "of " << file.size();
        // Each frame restores the screen to the first frame's transparent index.
        EXPECT_EQ(last.GetBpp(), 1);
        EXPECT_EQ(indexFromTop(last, 0, 0), 1);
        EXPECT_EQ(indexFromTop(last, 2999, 1999), 1);
    }
}

// Tiles of a true-colour picture are assembled into one 24-bit picture whichever frame is asked
// for, unless the caller asks for the frame alone, as the program does when it shows a file.
TEST(GifDecoder, TheFrameOnlyOptionShowsTheFirstTileAlone)
{
    const std::vector<uint32_t> grey = {0x808080, 0xFF0000};
    const Bytes tiles = GifBuilder(4, 4, {})
                            .image(0, 0, 4, 2, std::vector<uint8_t>(8, 1), false, grey)
                            .image(0, 2, 4, 2, std::vector<uint8_t>(8, 1), false, grey)
                            .end();
    CPictureGIF assembled;
    ASSERT_TRUE(decode(tiles, assembled)) << assembled.GetLastError();
    EXPECT_EQ(assembled.GetBpp(), 24);
    EXPECT_EQ(colourFromTop(assembled, 0, 3), 0xFF0000u);

    testsupport::TempDir dir;
    const auto path = dir / "tiles.jpg";
    testsupport::writeBytes(path, tiles);
    CPictureGIF alone;
    alone.SetCodecOption(CPictureGIF::GIF_DECODE_FRAME_ONLY, 2);
    ASSERT_TRUE(decode(tiles, alone)) << alone.GetLastError();
    CPicture shown;
    ASSERT_TRUE(LoadPictureFile(shown, path.string().c_str()));
    for (const CPicture* picture : std::initializer_list<const CPicture*>{&alone, &shown}) {
        EXPECT_EQ(picture->GetType(), 2u);
        EXPECT_EQ(picture->GetBpp(), 1);
        EXPECT_EQ(picture->GetNumFrames(), 2);
        for (LONG y = 0; y < 4; ++y)
            EXPECT_EQ(colourFromTop(*picture, 1, y), y < 2 ? 0xFF0000u : 0x808080u) << y;
    }
}
