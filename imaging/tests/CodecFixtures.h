#pragma once

// Fixtures of the codec tests: a generated test picture, portable-anymap files to feed the
// Debian tools and read their output, and pixel comparisons against a picture.

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace codectest {

// A picture in file order: rows top first, channels red, green, blue (or one grey channel).
struct Raster {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 3;
    std::vector<uint8_t> pixels;
    uint8_t at(uint32_t x, uint32_t y, uint32_t c) const
    {
        return pixels[(size_t(y) * width + x) * channels + c];
    }
};

// Smooth gradients with a little deterministic noise, like a scanned photograph.
Raster makeTestRaster(uint32_t width, uint32_t height, uint32_t channels = 3);

void writePnm(const std::filesystem::path& path, const Raster& raster);
Raster readPnm(const std::filesystem::path& path);

// The picture's pixels in file order (rows top first, red/green/blue; grey for indexed
// pictures with a grey palette is given as three equal channels unless channels is 1).
Raster rasterOf(const CPicture& picture, uint32_t channels = 3);

// Fills a picture from a raster: 24 bits for colour, 8 bits with the grey palette for grey.
void fillPicture(CPicture& picture, const Raster& raster, DWORD type);

// Runs a tool and fails the test with its messages when it does not succeed.
void runTool(const std::vector<std::string>& argv);

double psnr(const Raster& a, const Raster& b);
// Number of differing bytes; the rasters must have the same size.
size_t differingBytes(const Raster& a, const Raster& b);

// A memory stream that takes only the first limit bytes written and then refuses, like a
// full disk.
class FullStream : public CMemoryStream {
public:
    explicit FullStream(size_t limit)
        : m_limit(limit)
    {
        Open();
    }
    size_t Write(const void* buffer, size_t size, size_t count) override
    {
        if (m_written + size * count > m_limit)
            return 0;
        m_written += size * count;
        return CMemoryStream::Write(buffer, size, count);
    }
    bool PutC(uint8_t c) override { return Write(&c, 1, 1) == 1; }

private:
    size_t m_limit;
    size_t m_written = 0;
};

// The bytes a memory stream holds.
std::vector<uint8_t> contentOf(CMemoryStream& stream);

// A hash of a picture's whole block and alpha channel, to prove an operation left it alone.
uint64_t pictureHash(const CPicture& picture);

} // namespace codectest
