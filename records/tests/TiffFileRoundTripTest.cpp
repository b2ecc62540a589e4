// Records saved through the TIFF handler and read back by the handler and by exiftool.
#include "TiffBuilder.h"
#include "TiffFixtures.h"
#include "TiffToolChecks.h"

#include "records/HandlerResult.h"
#include "records/TiffFile.h"

#include "xmptoolkit/XmpMetadata.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// With -s3 exiftool prints the bare value and a newline, which is cut off so that callers can
// compare for equality. A tag that is not there gives an empty text.
std::string exiftoolValue(const std::filesystem::path& file, const std::string& tag)
{
    std::string text = testsupport::run({"exiftool", "-s3", "-" + tag, file.string()}).output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string headline(TIFFFile& file)
{
    std::string value;
    file.GetText("Headline", value);
    return value;
}

// Opens the file, applies the change and saves; the answer of the save.
template <typename Change> HandlerResult save(const std::filesystem::path& path, Change change)
{
    // Each save starts from a fresh object, so what an earlier save left must come from the disk.
    // Open is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TIFFFile file;
    EXPECT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    change(file);
    return file.WriteIfLoaded();
}

// The record's headline is written as photoshop:Headline, where other programs look for it.
void setHeadline(TIFFFile& file, const std::string& headline)
{
    EXPECT_EQ(file.SetText("Headline", headline), HandlerResult::Success);
}

class TiffHandlerSave : public testing::TestWithParam<TiffFixture> { };

// Saves three times over the same copy: two short values, then a value of 4000 characters, then a
// headline of unchanged length. After each save the file is checked against the untouched
// original, so damage that adds up over several saves shows too.
TEST_P(TiffHandlerSave, RecordSavedReadsBackEverywhere)
{
    for (const char* tool : {"ppm2tiff", "tiffcp", "tiffcmp", "tiffinfo", "tiffdump", "exiftool"})
        REQUIRE_TOOL(tool);
    testsupport::TempDir dir;
    const auto original = MakeTiffFixture(dir.path(), GetParam());
    const auto saved = dir / "saved.tif";
    std::filesystem::copy_file(original, saved);

    // The next save leaves Matter alone and must keep it.
    ASSERT_EQ(save(saved,
                  [](TIFFFile& file) {
                      setHeadline(file, "H");
                      EXPECT_EQ(file.SetText("Matter", "Hamnen"), HandlerResult::Success);
                  }),
        HandlerResult::Success);
    ExpectSavedTiffSound(original, saved, "H");
    EXPECT_EQ(exiftoolValue(saved, "XMP-kv:Matter"), "Hamnen");
    {
        TIFFFile file;
        ASSERT_EQ(file.Open(saved.string(), 0), HandlerResult::Success);
        std::string matter;
        EXPECT_EQ(file.GetText("Matter", matter), HandlerResult::Success);
        EXPECT_EQ(matter, "Hamnen");
        EXPECT_EQ(headline(file), "H");
    }

    SCOPED_TRACE("growth");
    // One value of 4000 characters makes the packet grow; exiftool must return it whole, not cut
    // short.
    const std::string project(4000, 'p');
    ASSERT_EQ(save(saved,
                  [&](TIFFFile& file) {
                      setHeadline(file, "H2");
                      EXPECT_EQ(file.SetText("Project", project), HandlerResult::Success);
                  }),
        HandlerResult::Success);
    ExpectSavedTiffSound(original, saved, "H2");
    EXPECT_EQ(exiftoolValue(saved, "XMP-kv:Project"), project);
    EXPECT_EQ(exiftoolValue(saved, "XMP-kv:Matter"), "Hamnen");
    // Only a fixture made with exiftoolXmp is expected to have this title.
    if (GetParam().exiftoolXmp) {
        EXPECT_EQ(exiftoolValue(saved, "XMP-dc:Title"), "Kept") << "what other programs wrote stays";
    }

    SCOPED_TRACE("a change that fits");
    // H2 and H3 have the same length, so the packet fits where it lies. An equal file size shows
    // that nothing was appended.
    const auto length = std::filesystem::file_size(saved);
    ASSERT_EQ(save(saved, [](TIFFFile& file) { setHeadline(file, "H3"); }), HandlerResult::Success);
    EXPECT_EQ(std::filesystem::file_size(saved), length);
    ExpectSavedTiffSound(original, saved, "H3");
}

// The cases differ in byte order, strips or tiles, number of pages and a packet written by
// exiftool beforehand. The name becomes part of the test's name, where GoogleTest takes only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tiff, TiffHandlerSave,
    testing::Values(TiffFixture{.name = "intel_strips"},
        TiffFixture{.name = "motorola_three_tiled_pages_exif_gps",
            .bigEndian = true,
            .tiled = true,
            .pages = 3,
            .exifAndGps = true},
        TiffFixture{.name = "intel_packet_of_exiftool", .exiftoolXmp = true}),
    [](const testing::TestParamInfo<TiffFixture>& test) { return std::string(test.param.name); });

// The packet's entry is retyped in the file, read, and made to grow. The save must update that
// entry and keep its type: a handler that looked for BYTE entries only would add a second one
// beside it.
TEST(TiffHandler, PacketTypedUndefinedIsReadAndUpdatedInPlaceOfASecondEntry)
{
    REQUIRE_TOOL("exiftool");
    REQUIRE_TOOL("tiffdump");
    testsupport::TempDir dir;
    const auto path = MakeTiffFixture(dir.path(), TiffFixture{.name = "undefined", .exiftoolXmp = true});
    {
        // Retype the packet's entry as UNDEFINED, as some writers store it.
        PosixFile io;
        ASSERT_TRUE(io.open(path.string(), PosixFile::Mode::ReadWrite));
        TiffLayout layout;
        ASSERT_EQ(ReadTiffLayout(io, 0, layout), TiffLayoutStatus::Complete);
        const int index = layout.xmpEntryIndex();
        // A negative index means no packet; the cast to size_t below would turn it into a huge
        // number.
        ASSERT_GE(index, 0);
        uint8_t type[2];
        ByteOrder::Write16(type, static_cast<uint16_t>(TiffType::Undefined), layout.order);
        // An entry is 12 bytes: tag at 0, type at 2, count at 4, value at 8. Writing two bytes at
        // 2 changes the type alone, and the count stays right because BYTE and UNDEFINED are both
        // one byte wide.
        ASSERT_TRUE(io.writeAt(layout.directories[0].entryOffset(static_cast<size_t>(index)) + 2, type, 2));
    }
    // Proves that the file is as wanted before the handler touches it.
    ASSERT_NE(testsupport::run({"tiffdump", path.string()}).output.find("700 (0x2bc) UNDEFINED"),
        std::string::npos);

    {
        TIFFFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        EXPECT_EQ(file.ReadXmpData(), HandlerResult::Success);
        EXPECT_EQ(headline(file), "Old");
        setHeadline(file, std::string(3000, 'n'));
        ASSERT_EQ(file.WriteIfLoaded(), HandlerResult::Success);
    }
    const std::string dump = testsupport::run({"tiffdump", path.string()}).output;
    EXPECT_NE(dump.find("700 (0x2bc) UNDEFINED"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("700 (0x2bc) BYTE"), std::string::npos) << dump;
    EXPECT_EQ(ExiftoolHeadline(path), std::string(3000, 'n'));
}

// Packets as other writers store them: typed as text (with or without its closing zero byte)
// or padded with zero bytes. Each is read, and a save keeps what the record does not hold.
TEST(TiffHandler, APacketTypedAsTextOrPaddedWithZerosIsReadAndItsOtherValuesKept)
{
    // The check for the former packet searches for 'Old' with these single quotes.
    const std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                               "rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                               "xmlns:xmp='http://ns.adobe.com/xap/1.0/' photoshop:Headline='Old' "
                               "xmp:Label='Kept'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    struct Case {
        const char* name;
        TiffByteOrder order;
        uint16_t type;
        std::string data;
    };
    // The zero byte is added as a char, since a literal "\0" would add nothing. TiffBuilder::bytes
    // counts the whole string, so the zeros are part of the entry's count.
    const Case cases[] = {
        {"text with its zero byte", TiffByteOrder::Little, 2, packet + '\0'},
        {"text without its zero byte", TiffByteOrder::Big, 2, packet},
        {"bytes padded with zeros", TiffByteOrder::Little, 1, packet + std::string(40, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        TiffBuilder builder(c.order);
        builder.addPage({TiffBuilder::bytes(700, c.type, c.data)});
        const auto path = dir / "scan.tif";
        testsupport::writeBytes(path, builder.build());
        {
            TIFFFile file;
            ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
            EXPECT_EQ(headline(file), "Old");
            EXPECT_FALSE(file.IsXmpUnreadable());
            setHeadline(file, "New");
            ASSERT_EQ(file.WriteIfLoaded(), HandlerResult::Success);
        }
        // The whole file is searched, not just the packet's place, so a copy left behind by a move
        // would be found.
        const auto saved = testsupport::readBytes(path);
        EXPECT_EQ(std::string(saved.begin(), saved.end()).find("'Old'"), std::string::npos)
            << "the former packet is blanked";
        TIFFFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        EXPECT_EQ(headline(file), "New");
        const XmpMetadata* xmp = file.GetXmpMetadata(false);
        ASSERT_NE(xmp, nullptr);
        std::string label;
        uint32_t form = 0;
        EXPECT_TRUE(xmp->get("http://ns.adobe.com/xap/1.0/", "Label", label, form));
        EXPECT_EQ(label, "Kept");
    }
}

// The file changes between the handler's reading and its writing: another program appends
// to it, or puts another file in its place. The packet is not written: neither over what the
// other program wrote nor into a file that no longer has the name.
TEST(TiffHandler, AFileChangedSinceItWasReadIsNotWritten)
{
    testsupport::TempDir dir;
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(700, 1, "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")});
    const auto original = builder.build();
    const auto path = dir / "scan.tif";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "appended to");
        // Each round begins with the original bytes under the name and a handler that has opened
        // them.
        testsupport::writeBytes(path, original);
        TIFFFile file;
        ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
        // Changes the object only; the file is still as it was when the other program steps in.
        setHeadline(file, "New");

        // The same bytes with 64 spaces behind them: the part the handler read, packet included,
        // is unchanged, so comparing that alone would show no difference.
        auto theirs = original;
        theirs.insert(theirs.end(), 64, 0x20);
        const auto kept = dir / "kept.tif";
        if (replaced) {
            // The file read stays reachable under a second name.
            std::filesystem::create_hard_link(path, kept);
            // Written beside the file and then renamed over it, so the name leads to a new file
            // while the one that was read lives on as kept.tif.
            testsupport::writeBytes(dir / "theirs.tif", theirs);
            std::filesystem::rename(dir / "theirs.tif", path);
        } else {
            testsupport::writeBytes(path, theirs);
        }
        EXPECT_EQ(file.WriteIfLoaded(), HandlerResult::FileChanged);
        EXPECT_EQ(testsupport::readBytes(path), theirs);
        if (replaced) {
            // The former file must not have got the packet either.
            EXPECT_EQ(testsupport::readBytes(kept), original);
            std::filesystem::remove(kept);
        }
    }
}

// A file whose entry data lies over the header's pointer to the first directory would have that
// data changed by a save: the save answers that the file is damaged and leaves it as it was.
TEST(TiffHandler, AFileWhoseDataLiesOverTheHeaderIsNotWritten)
{
    testsupport::TempDir dir;
    TiffBuilder builder(TiffByteOrder::Little);
    // With its zero byte the text is 17 bytes, too long for the entry, so the entry holds an
    // offset that can be turned elsewhere.
    builder.addPage({builder.text(305, "a scanner's name")});
    const auto path = dir / "tangled.tif";
    testsupport::writeBytes(path, builder.build());
    {
        PosixFile io;
        ASSERT_TRUE(io.open(path.string(), PosixFile::Mode::ReadWrite));
        TiffLayout layout;
        ASSERT_EQ(ReadTiffLayout(io, 0, layout), TiffLayoutStatus::Complete);
        const auto& entries = layout.directories[0].entries;
        const auto name
            = std::find_if(entries.begin(), entries.end(), [](const TiffEntry& e) { return e.tag == 305; });
        ASSERT_NE(name, entries.end());
        uint8_t offset[4];
        // From offset 2 the 17 bytes run to 18 and so cover bytes 4 to 7, the header's pointer to
        // the first directory. The entry's value field, written below, lies 8 bytes into it.
        ByteOrder::Write32(offset, 2, layout.order);
        ASSERT_TRUE(io.writeAt(
            layout.directories[0].entryOffset(static_cast<size_t>(name - entries.begin())) + 8, offset, 4));
    }
    const auto tangled = testsupport::readBytes(path);

    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    setHeadline(file, "H");
    EXPECT_EQ(file.WriteIfLoaded(), HandlerResult::BadFile);
    EXPECT_EQ(testsupport::readBytes(path), tangled);
}

// The packet breaks off inside a tag, so it cannot be parsed. Reading fails, and both ways of
// writing answer BadFile, so that a packet which may hold another program's values is not replaced
// by one with the headline alone.
TEST(TiffHandler, UnreadablePacketIsNeverWrittenOver)
{
    testsupport::TempDir dir;
    TiffBuilder builder(TiffByteOrder::Little);
    builder.addPage({TiffBuilder::bytes(700, 1, "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF")});
    const auto bytes = builder.build();
    const auto path = dir / "broken.tif";
    testsupport::writeBytes(path, bytes);

    TIFFFile file;
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    std::string text;
    EXPECT_NE(file.GetText("Headline", text), HandlerResult::Success);
    EXPECT_TRUE(file.IsXmpUnreadable());
    file.SetText("Headline", "H");
    EXPECT_EQ(file.WriteIfLoaded(), HandlerResult::BadFile);
    EXPECT_EQ(file.WriteXmpData(), HandlerResult::BadFile);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

} // namespace
