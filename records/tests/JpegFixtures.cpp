/*
 * Makes the JPEGs the tests work on and looks into the results. Pictures come from cjpeg, and
 * exiftool adds the metadata of a camera-like file. Faulty or unusual files are spliced by hand:
 * afterSegments gives a position, segment builds the bytes and insertAt puts them in. Positions
 * are byte offsets from the start of the file, and the first segment lies at 2, behind the
 * start-of-image marker.
 */
#include "JpegFixtures.h"

#include "records/ByteSource.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include "xmptoolkit/XmpUtility.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace jpegfixtures {

// One entry for each line of output; being a set, it lets the callers ask whether a warning was
// there before.
std::set<std::string> warnings(const std::filesystem::path& jpeg)
{
    std::istringstream lines(runTool({"exiftool", "-validate", "-warning", "-a", "-s", jpeg.string()}));
    std::set<std::string> result;
    for (std::string line; std::getline(lines, line);)
        result.insert(line);
    return result;
}

void makeJpeg(
    const std::filesystem::path& jpeg, const std::vector<std::string>& encoderOptions, int width, int height)
{
    // A smooth picture with some detail, so that every quality setting gives real tables.
    std::string picture = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red grows from left to right and green from top to bottom: at width 64 the last
            // column gives 63 * 255 / 64 = 251. Blue wraps around for the detail: x 10 and y 5
            // give 350, kept as 94.
            picture.push_back(static_cast<char>(x * 255 / width));
            picture.push_back(static_cast<char>(y * 255 / height));
            picture.push_back(static_cast<char>((x * y * 7) & 0xFF));
        }
    const std::filesystem::path ppm = jpeg.string() + ".ppm";
    testsupport::writeText(ppm, picture);
    std::vector<std::string> argv = {"cjpeg"};
    argv.insert(argv.end(), encoderOptions.begin(), encoderOptions.end());
    argv.insert(argv.end(), {"-outfile", jpeg.string(), ppm.string()});
    runTool(argv);
    std::filesystem::remove(ppm);
}

void makeColourProfile(const std::filesystem::path& icc, size_t size)
{
    // The bytes start as zeros, so fields not set below read as 0. The size must be at least 132,
    // because the tag count is written at 128 to 131.
    Bytes profile(size);
    const auto put32 = [&profile](size_t at, uint32_t value) {
        // Highest byte first, as ICC profiles store numbers: 140000 becomes 00 02 22 E0.
        for (int i = 0; i < 4; ++i)
            profile[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    const auto putText = [&profile](size_t at, std::string_view text) {
        std::copy(text.begin(), text.end(), profile.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put32(0, static_cast<uint32_t>(size));
    put32(8, 0x02100000); // version 2.1
    putText(12, "mntr");
    putText(16, "RGB ");
    putText(20, "XYZ ");
    putText(36, "acsp");
    put32(128, 0); // no tags
    testsupport::writeBytes(icc, profile);
}

void makeCameraLikeJpeg(const std::filesystem::path& jpeg)
{
    makeJpeg(jpeg);
    const std::filesystem::path icc = jpeg.string() + ".icc";
    // Too large for one segment of at most 65535 bytes, so the profile has to be spread over
    // several.
    makeColourProfile(icc, 140000);
    // The sign <= makes exiftool read the value from a file, so the profile may be removed only
    // after this call.
    runTool({"exiftool", "-q", "-overwrite_original", "-EXIF:Artist=Anna Berg", "-EXIF:Make=Skanner",
        "-EXIF:DateTimeOriginal=1923:04:15 12:00:00", "-ICC_Profile<=" + icc.string(),
        "-IPTC:Headline=Hamnen", "-IPTC:Keywords=hamn", jpeg.string()});
    std::filesystem::remove(icc);
}

std::string toolValue(const std::filesystem::path& file, const std::string& tag)
{
    // -s3 prints the bare value without the tag's name. Line ends are cut only at the end, not
    // inside the value.
    std::string value = runTool({"exiftool", "-s3", "-" + tag, file.string()});
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

Bytes segment(uint8_t marker, std::string_view data)
{
    // The length includes its own two bytes: 300 bytes of data give 302, stored as 01 2E. At most
    // 65533 bytes of data fit the field.
    const size_t length = data.size() + 2;
    Bytes bytes = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

Bytes insertAt(const Bytes& bytes, size_t position, const Bytes& inserted)
{
    // The position may equal the size, which appends; it must not lie beyond it.
    Bytes result(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(position));
    result.insert(result.end(), inserted.begin(), inserted.end());
    result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(position), bytes.end());
    return result;
}

size_t afterSegments(const Bytes& jpeg, int count)
{
    size_t position = 2;
    // Each step adds the marker's two bytes to the stored length: a first segment of length 16
    // leads from 2 to 20. Reading with at() throws if the count runs past the end of the data.
    for (int i = 0; i < count; ++i)
        position += 2 + (static_cast<size_t>(jpeg.at(position + 2)) << 8 | jpeg.at(position + 3));
    return position;
}

size_t findSegment(const Bytes& jpeg, uint8_t marker)
{
    size_t position = 2;
    while (position + 4 <= jpeg.size() && jpeg[position] == 0xFF) {
        // Compared before the scan ends the search, so the scan's own marker 0xDA can be found
        // too. The position is that of the 0xFF in front of the marker.
        if (jpeg[position + 1] == marker)
            return position;
        if (jpeg[position + 1] == 0xDA)
            break;
        position += 2 + (static_cast<size_t>(jpeg[position + 2]) << 8 | jpeg[position + 3]);
    }
    return std::string::npos;
}

JpegLayout walk(const Bytes& jpeg)
{
    MemoryByteSource source(jpeg.data(), jpeg.size());
    return WalkJpeg(source);
}

JpegLayout walkFile(const std::filesystem::path& jpeg)
{
    return walk(testsupport::readBytes(jpeg));
}

std::string makePacket(const std::string& headline, int64_t total)
{
    // The headline goes into the attribute as it is, so it must not hold a double quote, an
    // ampersand or a less-than sign.
    std::string packet
        = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
          "rdf:about=\"\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" photoshop:Headline=\""
        + headline + "\"/></rdf:RDF></x:xmpmeta>";
    std::string header;
    std::string trailer;
    XmpUtility::WrapInXPacket("", true, static_cast<int32_t>(-total), "\n", header, trailer, &packet);
    return packet;
}

} // namespace jpegfixtures
