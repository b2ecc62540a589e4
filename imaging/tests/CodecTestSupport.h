#pragma once

// Helpers for the codec tests: encoding into and decoding from memory, comparing pixels,
// and making independent fixtures with the netpbm converters.

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include "PictureFixtures.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<uint8_t>;

// Encodes a copy of the picture with the codec class; empty when the encoder failed.
template <class Codec> Bytes encode(const CPicture& picture, std::string* error = nullptr)
{
    Codec codec;
    codec.Copy(picture);
    CMemoryStream stream;
    stream.Open();
    const bool ok = codec.Encode(&stream);
    if (error)
        *error = codec.GetLastError();
    if (!ok)
        return {};
    const auto* data = stream.GetBuffer(false);
    return Bytes(data, data + stream.Size());
}

// Decodes bytes with the codec object, which keeps its settings (frame, escape).
template <class Codec> bool decode(const Bytes& bytes, Codec& codec)
{
    Bytes copy = bytes;
    CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    return codec.Decode(&stream);
}

// A memory stream that counts the bytes read from it.
class CountingStream : public CMemoryStream {
public:
    CountingStream(uint8_t* block, uint32_t size)
        : CMemoryStream(block, size)
    { }
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        const size_t n = CMemoryStream::Read(buffer, size, count);
        m_bytesRead += n * size;
        return n;
    }
    size_t bytesRead() const { return m_bytesRead; }

private:
    size_t m_bytesRead = 0;
};

inline RGBQUAD colorAt(const CPicture& p, LONG x, LONG y)
{
    RGBQUAD c = p.GetPixelColor(x, y, false);
    c.rgbReserved = 0;
    return c;
}

// Same size and the same colour at every pixel.
inline ::testing::AssertionResult samePixels(const CPicture& expected, const CPicture& actual)
{
    if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight())
        return ::testing::AssertionFailure()
            << "size " << actual.GetWidth() << "x" << actual.GetHeight() << ", expected "
            << expected.GetWidth() << "x" << expected.GetHeight();
    for (LONG y = 0; y < static_cast<LONG>(expected.GetHeight()); ++y)
        for (LONG x = 0; x < static_cast<LONG>(expected.GetWidth()); ++x) {
            const RGBQUAD a = colorAt(expected, x, y);
            const RGBQUAD b = colorAt(actual, x, y);
            if (!fixtures::SameColour(a, b))
                return ::testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") is " << int(b.rgbRed) << "," << int(b.rgbGreen)
                    << "," << int(b.rgbBlue) << ", expected " << int(a.rgbRed) << "," << int(a.rgbGreen)
                    << "," << int(a.rgbBlue);
        }
    return ::testing::AssertionSuccess();
}

// Same indices at every pixel.
inline ::testing::AssertionResult sameIndices(const CPicture& expected, const CPicture& actual)
{
    if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight())
        return ::testing::AssertionFailure() << "size differs";
    for (LONG y = 0; y < static_cast<LONG>(expected.GetHeight()); ++y)
        for (LONG x = 0; x < static_cast<LONG>(expected.GetWidth()); ++x)
            if (expected.GetPixelIndex(x, y) != actual.GetPixelIndex(x, y))
                return ::testing::AssertionFailure() << "index differs at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A 24-bit picture whose pixels take the given number of distinct random colours.
inline void fillWithColours(CPicture& picture, DWORD width, DWORD height, int colours, uint32_t seed)
{
    fixtures::Random random(seed);
    std::vector<RGBQUAD> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(fixtures::Quad(random.Byte(), random.Byte(), random.Byte()));
    picture.Create(width, height, 24);
    for (LONG y = 0; y < static_cast<LONG>(height); ++y)
        for (LONG x = 0; x < static_cast<LONG>(width); ++x)
            picture.SetPixelColor(x, y, palette[random.Next() % palette.size()]);
}

// The picture as a binary PPM (rows from the top).
inline std::string toPpm(const CPicture& picture)
{
    std::string out
        = "P6\n" + std::to_string(picture.GetWidth()) + " " + std::to_string(picture.GetHeight()) + "\n255\n";
    for (LONG y = static_cast<LONG>(picture.GetHeight()) - 1; y >= 0; --y)
        for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x) {
            const RGBQUAD c = colorAt(picture, x, y);
            out += static_cast<char>(c.rgbRed);
            out += static_cast<char>(c.rgbGreen);
            out += static_cast<char>(c.rgbBlue);
        }
    return out;
}

// The picture as a plain PBM: a pixel is black (1) when its colour is darker than grey.
inline std::string toPbm(const CPicture& picture)
{
    std::string out
        = "P1\n" + std::to_string(picture.GetWidth()) + " " + std::to_string(picture.GetHeight()) + "\n";
    for (LONG y = static_cast<LONG>(picture.GetHeight()) - 1; y >= 0; --y) {
        for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x)
            out += colorAt(picture, x, y).rgbRed < 128 ? '1' : '0';
        out += '\n';
    }
    return out;
}

// Runs a netpbm converter on the picture file text and returns what it wrote.
inline Bytes convert(const std::vector<std::string>& argv, const std::string& input)
{
    testsupport::TempDir dir;
    const auto path = dir / "input.pnm";
    testsupport::writeText(path, input);
    std::vector<std::string> args = argv;
    args.push_back(path.string());
    const auto result = testsupport::run(args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.errors;
    return Bytes(result.output.begin(), result.output.end());
}

} // namespace codectest

namespace codectest {

// A binary PPM as netpbm writes it ("P6", width, height, 255, rows from the top) as a
// 24-bit picture; an empty picture when the text is not one.
inline void fromPpm(const Bytes& ppm, CPicture& picture)
{
    const std::string text(ppm.begin(), ppm.end());
    size_t pos = 0;
    auto token = [&]() {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        return text.substr(start, pos - start);
    };
    if (token() != "P6")
        return;
    const DWORD width = static_cast<DWORD>(std::stoul(token()));
    const DWORD height = static_cast<DWORD>(std::stoul(token()));
    token();
    ++pos;
    picture.Create(width, height, 24);
    for (LONG y = static_cast<LONG>(height) - 1; y >= 0; --y)
        for (LONG x = 0; x < static_cast<LONG>(width); ++x, pos += 3)
            picture.SetPixelColor(x, y,
                fixtures::Quad(static_cast<BYTE>(text[pos]), static_cast<BYTE>(text[pos + 1]),
                    static_cast<BYTE>(text[pos + 2])));
}

// Decodes a file with a netpbm reader (giftopnm, bmptopnm ...) into a 24-bit picture.
inline void decodeWithTool(const std::string& tool, const Bytes& file, CPicture& picture)
{
    testsupport::TempDir dir;
    const auto path = dir / "input.bin";
    testsupport::writeBytes(path, file);
    const auto result = testsupport::run({tool, path.string()});
    EXPECT_EQ(result.exitCode, 0) << tool << ": " << result.errors;
    fromPpm(Bytes(result.output.begin(), result.output.end()), picture);
}

} // namespace codectest
