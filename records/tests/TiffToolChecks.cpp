/*
 * Runs the TIFF tools and exiftool as separate programs and turns their exit codes and printed
 * text into test expectations. The helpers reduce that text to something comparable: a count of
 * lines, a text without headings, one bare value. The expectations do not end the function, so
 * after one tool complains the others are still asked.
 */
#include "TiffToolChecks.h"

#include "testsupport/Tools.h"

#include <sstream>

namespace {

size_t countLinesStartingWith(const std::string& text, const std::string& start)
{
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0;
    return count;
}

// tiffcmp names each further directory it compares; anything else is a difference.
std::string withoutDirectoryHeadings(const std::string& text)
{
    std::istringstream lines(text);
    std::string rest;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Directory ", 0) != 0)
            rest += line + "\n";
    return rest;
}

// Group and tag names stand beside the values, so comparing two of these texts also shows a tag
// that was added, lost or moved to another group.
std::string exifAndGps(const std::filesystem::path& file)
{
    return testsupport::run({"exiftool", "-s", "-G", "-EXIF:all", "-GPS:all", file.string()}).output;
}

} // namespace

std::string ExiftoolHeadline(const std::filesystem::path& file)
{
    std::string text = testsupport::run({"exiftool", "-s3", "-XMP-photoshop:Headline", file.string()}).output;
    // The tool ends its line with a newline, which would spoil the comparison with a plain
    // headline. Without a headline the text is empty and stays so.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void ExpectSavedTiffSound(
    const std::filesystem::path& original, const std::filesystem::path& saved, const std::string& headline)
{
    // tiffcmp reads scanlines only: tiled pages are compared through stripped copies.
    const auto stripped = [](const std::filesystem::path& tif) {
        const auto copy = tif.string() + ".strips.tif";
        // The copy stays beside its source, so one left by an earlier check of the same file goes
        // first.
        std::filesystem::remove(copy);
        const auto result = testsupport::run({"tiffcp", "-s", tif.string(), copy});
        EXPECT_EQ(result.exitCode, 0) << "tiffcp -s " << tif << ": " << result.errors;
        return copy;
    };
    // The original alone decides, so both files take the same way.
    const bool tiled
        = testsupport::run({"tiffinfo", original.string()}).output.find("Tile Width") != std::string::npos;
    const auto compared = tiled ? testsupport::run({"tiffcmp", stripped(original), stripped(saved)})
                                : testsupport::run({"tiffcmp", original.string(), saved.string()});
    EXPECT_EQ(compared.exitCode, 0) << "tiffcmp: " << compared.output << compared.errors;
    EXPECT_EQ(withoutDirectoryHeadings(compared.output), "") << "tiffcmp";

    const auto info = testsupport::run({"tiffinfo", "-D", saved.string()});
    EXPECT_EQ(info.exitCode, 0) << "tiffinfo -D: " << info.errors;
    EXPECT_EQ(info.errors, "") << "tiffinfo -D";

    EXPECT_EQ(ExiftoolHeadline(saved), headline);
    const auto warnings = testsupport::run({"exiftool", "-s3", "-Warning", "-Error", saved.string()});
    EXPECT_EQ(warnings.output, "") << "exiftool";
    EXPECT_EQ(exifAndGps(saved), exifAndGps(original)) << "EXIF or GPS values changed";

    const auto dump = testsupport::run({"tiffdump", saved.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.errors;
    // The dump may show the tag by name or by bare number (700 is 0x2bc). A line can start in only
    // one of these ways, so the sum counts no entry twice.
    EXPECT_EQ(countLinesStartingWith(dump.output, "XMLPacket (700)")
            + countLinesStartingWith(dump.output, "700 (0x2bc)"),
        1u)
        << dump.output;
}
