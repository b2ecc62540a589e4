/*
 * Makes two pictures with outside tools, then lets two threads decode them repeatedly. Each worker
 * reads its own TIFF and JPEG bytes and builds a new codec object and stream for each decode. The
 * checks go through one shared failure counter, which is read after both joins.
 */
#include "CodecFixtures.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"
#include "imaging/PictureTIF.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace codectest;

namespace {

template <class Codec> bool decodeOnce(const std::vector<uint8_t>& bytes, DWORD& width)
{
    // The stream is given writable memory, so each decode works on a private copy and the shared
    // input stays untouched.
    std::vector<uint8_t> copy = bytes;
    CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    Codec picture;
    const bool ok = picture.Decode(&stream);
    // Set even when decoding fails, so the caller must test the result first.
    width = picture.GetWidth();
    return ok;
}

} // namespace

// Workers decode different JPEG and TIFF files at the same time; the codecs share no state
// (libtiff's process-wide handlers are set once, by whichever thread opens a TIFF first).
TEST(CodecThreads, TwoWorkersDecodeDifferentFilesAtOnce)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("ppm2tiff");
    testsupport::TempDir dir;
    std::vector<uint8_t> jpeg[2];
    std::vector<uint8_t> tiff[2];
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        // The files differ in width and channels: 80 pixels in colour for 0, 88 in grey for 1. A
        // result crossing between workers would show as a wrong width.
        writePnm(dir / (n + ".ppm"), makeTestRaster(80 + 8 * i, 60, 3 - 2 * i));
        runTool({"cjpeg", "-outfile", (dir / (n + ".jpg")).string(), (dir / (n + ".ppm")).string()});
        runTool({"ppm2tiff", "-c", i == 0 ? "lzw" : "jpeg", (dir / (n + ".ppm")).string(),
            (dir / (n + ".tif")).string()});
        jpeg[i] = testsupport::readBytes(dir / (n + ".jpg"));
        tiff[i] = testsupport::readBytes(dir / (n + ".tif"));
    }
    // Atomic because both workers may increment it at once.
    std::atomic<int> failures{0};
    auto worker = [&](int i) {
        for (int round = 0; round < 10; ++round) {
            DWORD width = 0;
            if (!decodeOnce<CPictureTIF>(tiff[i], width) || width != DWORD(80 + 8 * i))
                ++failures;
            if (!decodeOnce<CPictureJPG>(jpeg[i], width) || width != DWORD(80 + 8 * i))
                ++failures;
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}
