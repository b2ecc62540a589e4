/*
 * Makes TIFF files with libtiff's tools and exiftool, and XMP packets of a chosen length.
 * MakeTiffFixture draws one picture per page, turns each into a TIFF file of its own, joins these
 * with tiffcp and lets exiftool edit the result only if the fixture asks for it.
 */
#include "TiffFixtures.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <vector>

namespace {

using testsupport::runTool;

// An RGB picture whose pixels differ from page to page, so that a comparison notices a
// page that moved or changed.
std::string picture(int seed)
{
    const int width = 48, height = 32;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // On page 0 the first pixel is 0, 70, 140; on page 1 it is 41, 111, 181.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                ppm.push_back(static_cast<char>((x * 5 + y * 3 + c * 70 + seed * 41) % 256));
    return ppm;
}

} // namespace

std::filesystem::path MakeTiffFixture(const std::filesystem::path& dir, const TiffFixture& fixture)
{
    const std::string stem = (dir / fixture.name).string();
    std::vector<std::string> copy{"tiffcp", fixture.bigEndian ? "-B" : "-L"};
    if (fixture.tiled)
        copy.insert(copy.end(), {"-t", "-w", "16", "-l", "16"});
    for (int page = 0; page < fixture.pages; ++page) {
        const std::string ppm = stem + "-" + std::to_string(page) + ".ppm";
        const std::string single = stem + "-" + std::to_string(page) + ".tif";
        testsupport::writeText(ppm, picture(page));
        runTool({"ppm2tiff", ppm, single});
        copy.push_back(single);
    }
    const std::string tif = stem + ".tif";
    // tiffcp takes its last argument as the output, so this must follow the pages, which are
    // joined in the order given.
    copy.push_back(tif);
    runTool(copy);

    std::vector<std::string> exiftool{"exiftool", "-q", "-overwrite_original"};
    if (fixture.rewrittenByExiftool)
        exiftool.push_back("-IFD0:Artist=A scanner");
    if (fixture.exifAndGps)
        exiftool.insert(exiftool.end(),
            {"-EXIF:DateTimeOriginal=1931:06:07 08:09:10", "-GPSLatitude=57.7", "-GPSLatitudeRef=N",
                "-GPSLongitude=11.97", "-GPSLongitudeRef=E"});
    if (fixture.exiftoolXmp)
        exiftool.insert(exiftool.end(), {"-XMP-photoshop:Headline=Old", "-XMP-dc:Title=Kept"});
    // Three arguments mean that no edit was asked for; the file then keeps the layout tiffcp gave
    // it.
    if (exiftool.size() > 3) {
        exiftool.push_back(tif);
        runTool(exiftool);
    }
    return tif;
}

// The headline goes in unescaped, so it must be valid XML text. A packet already longer than the
// length is returned unpadded, never cut.
std::string XmpPacketWithHeadline(const std::string& headline, size_t length)
{
    std::string packet
        = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
          "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'><photoshop:Headline>"
        + headline + "</photoshop:Headline></rdf:Description></rdf:RDF></x:xmpmeta>\n";
    const std::string trailer = "<?xpacket end='w'?>";
    // Room for the trailer is counted in, so a padded packet has exactly the length asked for.
    while (packet.size() + trailer.size() < length)
        packet.push_back(packet.size() % 100 == 99 ? '\n' : ' ');
    return packet + trailer;
}
