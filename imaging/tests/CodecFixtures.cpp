/*
 * Gives codec tests repeatable images, moves them between Raster, binary PGM or PPM files and
 * CPicture, and measures how far two results differ. A Raster holds its rows from the top down
 * with interleaved channels, red first, while CPicture counts rows from the bottom, so fillPicture
 * and rasterOf both flip the row number. Failures are reported in two ways: readPnm throws, while
 * fillPicture and runTool record a fatal gtest failure and return.
 */
#include "CodecFixtures.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace codectest {

// The seed restarts at the same value on each call, so equal dimensions and channels give
// identical pixels, and tests can compare results between calls.
Raster makeTestRaster(uint32_t width, uint32_t height, uint32_t channels)
{
    Raster raster{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < channels; ++c) {
                seed = seed * 1103515245u + 12345u;
                // The remainder is 0 to 8, so the noise lies between -4 and 4.
                const int noise = static_cast<int>((seed >> 16) % 9) - 4;
                // Red ramps from 0 at the left to 255 at the last column, green does the same
                // downwards, and blue is a smooth wave. The inner test avoids dividing by zero
                // when a side is one pixel long.
                const int base = c == 0 ? int(x * 255 / (width > 1 ? width - 1 : 1))
                    : c == 1            ? int(y * 255 / (height > 1 ? height - 1 : 1))
                                        : int(128 + 100 * std::sin(x / 7.0) * std::cos(y / 9.0));
                // Without the clamp, 255 + 4 = 259 would wrap to 3 and put a dark speck in a
                // bright area.
                raster.pixels[(size_t(y) * width + x) * channels + c]
                    = static_cast<uint8_t>(std::clamp(base + noise, 0, 255));
            }
        }
    }
    return raster;
}

void writePnm(const std::filesystem::path& path, const Raster& raster)
{
    std::ostringstream header;
    header << (raster.channels == 1 ? "P5" : "P6") << "\n"
           << raster.width << " " << raster.height << "\n255\n";
    const std::string text = header.str();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), raster.pixels.begin(), raster.pixels.end());
    testsupport::writeBytes(path, bytes);
}

Raster readPnm(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = testsupport::readBytes(path);
    size_t pos = 0;
    // At the end of the data this returns an empty string, which makes std::stoul throw.
    auto token = [&]() {
        while (pos < bytes.size() && std::isspace(bytes[pos]))
            ++pos;
        std::string t;
        while (pos < bytes.size() && !std::isspace(bytes[pos]))
            t += static_cast<char>(bytes[pos++]);
        return t;
    };
    const std::string magic = token();
    Raster raster;
    raster.channels = magic == "P5" ? 1 : 3;
    if (magic != "P5" && magic != "P6")
        throw std::runtime_error("not a binary PGM or PPM: " + path.string());
    raster.width = static_cast<uint32_t>(std::stoul(token()));
    raster.height = static_cast<uint32_t>(std::stoul(token()));
    if (std::stoul(token()) != 255)
        throw std::runtime_error("not an 8-bit anymap: " + path.string());
    ++pos; // the single white space after the maximum value
    const size_t size = size_t(raster.width) * raster.height * raster.channels;
    if (bytes.size() < pos + size)
        throw std::runtime_error("short anymap: " + path.string());
    raster.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
        bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return raster;
}

Raster rasterOf(const CPicture& picture, uint32_t channels)
{
    Raster raster{picture.GetWidth(), picture.GetHeight(), channels, {}};
    raster.pixels.resize(size_t(raster.width) * raster.height * channels);
    for (uint32_t y = 0; y < raster.height; ++y) {
        for (uint32_t x = 0; x < raster.width; ++x) {
            // In a picture 3 rows high, raster row 0 comes from picture row 2.
            const RGBQUAD colour
                = picture.GetPixelColor(static_cast<LONG>(x), static_cast<LONG>(raster.height - 1 - y));
            uint8_t* out = &raster.pixels[(size_t(y) * raster.width + x) * channels];
            out[0] = colour.rgbRed;
            if (channels == 3) {
                out[1] = colour.rgbGreen;
                out[2] = colour.rgbBlue;
            }
        }
    }
    return raster;
}

void fillPicture(CPicture& picture, const Raster& raster, DWORD type)
{
    // A fatal assertion leaves only this function, so the caller carries on after a failed Create.
    ASSERT_TRUE(picture.Create(raster.width, raster.height, raster.channels == 1 ? 8 : 24, type));
    if (raster.channels == 1)
        picture.SetGrayPalette();
    for (uint32_t y = 0; y < raster.height; ++y) {
        BYTE* row = picture.GetBits(raster.height - 1 - y);
        for (uint32_t x = 0; x < raster.width; ++x) {
            if (raster.channels == 1) {
                row[x] = raster.at(x, y, 0);
            } else {
                // 24-bit rows store blue, green, red, the reverse of the raster's order.
                row[3 * x] = raster.at(x, y, 2);
                row[3 * x + 1] = raster.at(x, y, 1);
                row[3 * x + 2] = raster.at(x, y, 0);
            }
        }
    }
}

void runTool(const std::vector<std::string>& argv)
{
    const testsupport::CommandResult result = testsupport::run(argv);
    ASSERT_EQ(result.exitCode, 0) << argv[0] << ": " << result.errors;
}

// Returns decibels, higher meaning closer: a difference of 1 in every byte gives about 48.1.
// Mismatched or empty rasters score 0, and identical ones 99, since their zero error cannot be
// divided by.
double psnr(const Raster& a, const Raster& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = double(a.pixels[i]) - double(b.pixels[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.pixels.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Rasters of different sizes return the larger size, which is never 0, so a mismatch cannot pass
// for equality.
size_t differingBytes(const Raster& a, const Raster& b)
{
    if (a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

std::vector<uint8_t> contentOf(CMemoryStream& stream)
{
    const uint8_t* block = stream.GetBuffer(false);
    if (!block || stream.Size() <= 0)
        return {};
    return {block, block + stream.Size()};
}

uint64_t pictureHash(const CPicture& picture)
{
    uint64_t hash = 1469598103934665603ull;
    // Each call continues from the hash so far, so the order of the blocks matters as well as
    // their bytes.
    auto mix = [&](const uint8_t* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    if (picture.GetDIB())
        mix(static_cast<const uint8_t*>(picture.GetDIB()), picture.GetSize());
    if (picture.AlphaIsValid())
        mix(picture.AlphaGetPointer(), size_t(picture.GetWidth()) * picture.GetHeight());
    return hash;
}

} // namespace codectest
