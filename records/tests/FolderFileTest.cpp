// A folder's record saved into its folder file and loaded back.

#include "records/EventData.h"
#include "records/HandlerResult.h"
#include "records/RelationData.h"

#include "RecordEquality.h"
#include "RecordTestSupport.h"

#include "testsupport/FileModesHold.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include <unistd.h>

namespace {

// Saves are compared with these bytes exactly, so the quotes, the UTF-8 byte order mark in the
// begin attribute and the line feed at the end all count. A packet written with double quotes
// would fail the tests even though it is the same XML.
const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n";
// No line feed follows it: tests take the last kTrailer.size() bytes of a file or packet and
// expect exactly this text.
const std::string kTrailer = "<?xpacket end='w'?>";

// A folder file of exactly `length` bytes holding an empty packet and blank padding.
std::string emptyPacket(size_t length)
{
    // An RDF element without descriptions, so a load finds valid XML with no property in it.
    const std::string body = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>\n";
    // The blanks make up what header, body and trailer leave of the length. The length must be at
    // least the sum of those three: the subtraction is unsigned, so a smaller one would wrap round
    // to a huge count of blanks.
    return kHeader + body + std::string(length - kHeader.size() - body.size() - kTrailer.size(), ' ')
        + kTrailer;
}

// exiftool's "-s -G1" lines "[group] tag : value" as "group:tag" -> value.
std::map<std::string, std::string> exiftoolTags(const std::string& output)
{
    std::map<std::string, std::string> tags;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // In "[XMP-photoshop] City   : Visby" the key becomes "XMP-photoshop:City" and the value
        // "Visby". The first " : " divides the line, so a value that has another " : " in it stays
        // whole.
        const size_t close = line.find(']');
        const size_t colon = line.find(" : ");
        // The test for an empty line stands before line[0] is compared. Lines without a group or a
        // separator are passed over, so a message among the output does not become a tag.
        if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos)
            continue;
        std::string tag = line.substr(close + 1, colon - close - 1);
        // Exiftool pads the tag names into a column, so blanks are cut at both ends. For a name of
        // blanks alone the first erase removes everything, and the second then starts at npos + 1,
        // which is 0, and is harmless.
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        tags[line.substr(1, close - 1) + ":" + tag] = line.substr(colon + 3);
    }
    return tags;
}

std::unique_ptr<CLinkData> link(const std::string& url, const std::string& urrl, const std::string& uid)
{
    // Either address and the UID may be empty: fill() gives one relation a link with nothing but
    // its first address.
    auto data = std::make_unique<CLinkData>(url, urrl);
    data->SetUID(uid);
    return data;
}

// Gives a region its place, shape and colour and hands it back under its own type. Ownership
// passes through, so the caller can go on filling it, as fill() does with the church's link,
// before it is appended.
template <class Region>
std::unique_ptr<Region> region(std::unique_ptr<Region> item, int32_t shape, RegionColor color)
{
    // Eighths and quarters have exact binary values, so these numbers need no rounding when they
    // are written as text and read back.
    item->SetRect(0.125, 0.25, 0.5, 0.75);
    item->m_shape = shape;
    item->m_color = color;
    return item;
}

// Every field of a record filled, lists with items of each kind.
void fill(CImageData& record)
{
    // Each field gets its own number, so two fields swapped by a save or a load do not compare
    // equal. The text has a two-byte letter and the characters XML must escape. The order of the
    // list matters: m_city is the eighth and becomes "Fält 8 <&>", which the exiftool test expects
    // word for word.
    int n = 0;
    for (std::string* text : {&record.m_objectInfo, &record.m_headline, &record.m_matter, &record.m_project,
             &record.m_country, &record.m_objectDate, &record.m_province, &record.m_city, &record.m_parish,
             &record.m_place, &record.m_library, &record.m_source, &record.m_origin, &record.m_scan,
             &record.m_copyright, &record.m_classified})
        *text = "F\xC3\xA4lt " + std::to_string(++n) + " <&>";
    // Replaces the numbered text of the loop. The date stays in the list above all the same,
    // because taking it out would move the city from 8 to 7.
    record.m_objectDate = "ca 1920";
    // A fixed UID in place of the one the record was given at its load, so the round trip has to
    // carry this value and not make a new one.
    record.m_uid = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    record.m_objectType = 3;
    record.m_pKeywords
        = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"hamn", "kaj", "b\xC3\xA5t"});
    record.m_pCoordinate = std::make_unique<Coordinate>(1, 6400000, 1300000, 0, 25);

    record.m_pBio = std::make_unique<CBioData>();
    record.m_pBio->SetName(FieldCode::FirstName, "Anna");
    // The f is written as \x66 because a hex escape takes in every hex digit that follows: "\xB6f"
    // would be read as one escape too large for a char. The g after it is no hex digit and can
    // stand as it is.
    record.m_pBio->SetName(FieldCode::FamilyName, "L\xC3\xB6\x66gren");
    record.m_pBio->m_firstNameNumber = 2;
    record.m_pBio->m_familyNameNumber = 7;
    auto events = std::make_unique<ItemList>();
    // The birth has its text fields and a complete link set, while the death below has a code and
    // a date alone. A load must therefore keep the two apart and leave the fields of the second
    // empty.
    auto birth = std::make_unique<CEventData>();
    birth->m_code = 50;
    birth->SetDate("1901-02-03");
    birth->SetCountry("Sverige");
    birth->SetCity("G\xC3\xB6teborg");
    birth->SetParish("Domkyrko");
    birth->SetPlace("Hamnen");
    birth->SetInfo("Info");
    birth->SetSource("Kyrkbok");
    birth->SetLink(link("/arkiv/1901/fodd.jpg", "../1901/fodd.jpg", "UID-BIRTH"));
    events->push_back(std::move(birth));
    auto death = std::make_unique<CEventData>();
    death->m_code = 99;
    death->SetDate("1970");
    events->push_back(std::move(death));
    record.m_pBio->SetEventList(std::move(events));
    auto relations = std::make_unique<ItemList>();
    // The relations differ in code and name but share date and parish, so a load that mixes up the
    // order of the list shows in the first two.
    for (int32_t code : {11, 12}) {
        auto relation = std::make_unique<CRelationData>();
        relation->m_code = code;
        relation->SetName(code == 11 ? "Karl" : "Berta");
        relation->SetDate("1870");
        relation->SetParish("Masthugg");
        relations->push_back(std::move(relation));
    }
    // Goes to Berta, the last one added, so one relation has a link and the other has none. It
    // must come before the list is moved into the record below.
    relations->back()->SetLink(link("/arkiv/berta", "", ""));
    record.m_pBio->SetRelationList(std::move(relations));

    // Both region lists are CMapData; what differs is the kind of item put into them, CMultiItem
    // with a number here and CMapItem further down.
    record.m_pMultiData = std::make_unique<CMapData>();
    record.m_pMultiData->Append(
        region(std::make_unique<CMultiItem>("Sida ett", 1), RegionShape::Rect, {255, 0, 0}));
    record.m_pMultiData->Append(
        region(std::make_unique<CMultiItem>("Sida tv\xC3\xA5", 2), RegionShape::Oval, {0, 128, 255}));
    record.m_pMapData = std::make_unique<CMapData>();
    auto church = region(std::make_unique<CMapItem>("Kyrkan"), RegionShape::Oval, {10, 20, 30});
    // Set before Append, which takes the item over and leaves church null.
    church->SetLink(link("/arkiv/kyrkan.jpg", "../kyrkan.jpg", "UID-CHURCH"));
    record.m_pMapData->Append(std::move(church));
    record.m_pMapData->Append(region(std::make_unique<CMapItem>("Torget"), RegionShape::Rect, {1, 2, 3}));
}

// Tests write a folder file, load a record from it, edit and save that record, then look at the
// result in two ways: the bytes on disk through file(), and a second record from reloaded(). Both
// go by m_folder, which folderRecord() sets; a test that builds its folder by hand must set
// m_folder itself before it calls either.
class FolderFile : public testing::Test {
protected:
    // A loaded record of a folder whose folder file holds the contents.
    std::unique_ptr<CImageData> folderRecord(const std::string& contents)
    {
        // The folder's name is the same at each call, so a test that loops over several contents
        // works on one path and must finish with a record before it asks for the next.
        m_folder = MakeFolderWithFile(m_dir / "1923", contents);
        auto record = MakeRecord(m_folder, FileType::Folder);
        record->Load();
        // Success here means that the file was opened, not that its packet could be read: the
        // tests with broken contents pass this check too and find m_readOnly set afterwards. It is
        // an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(record->m_openResult, HandlerResult::Success);
        return record;
    }
    std::filesystem::path file() const { return m_folder / OwnSchema::FolderFileName; }
    std::unique_ptr<CImageData> reloaded() const
    {
        // A new record, not a second Load() of the saved one, so a field that did not reach the
        // file cannot be hidden by what the old record still has in memory.
        auto record = MakeRecord(m_folder, FileType::Folder);
        record->Load();
        return record;
    }

    TestSettings m_settings;
    testsupport::TempDir m_dir;
    std::filesystem::path m_folder;
};

} // namespace

TEST_F(FolderFile, AFullRecordSavedIntoTheFolderFileLoadsBackTheSame)
{
    // Starts from an empty file, so everything the second record holds must come from this one
    // save.
    auto record = folderRecord("");
    fill(*record);
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    ExpectSameRecord(*reloaded(), *record);
}

TEST_F(FolderFile, ExiftoolReadsTheSavedFolderFile)
{
    REQUIRE_TOOL("exiftool");
    auto record = folderRecord("");
    fill(*record);
    // Short values make these two lines of output easy to compare; the city and the keywords keep
    // what fill() gave them.
    record->m_headline = "H";
    record->m_matter = "M";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    // The -G1 option prints the specific group, such as XMP-photoshop, which tells the namespaces
    // apart in the keys below.
    const auto result = testsupport::run({"exiftool", "-s", "-G1", "-XMP-photoshop:Headline",
        "-XMP-kv:Matter", "-XMP-rdf:About", "-XMP-dc:Subject", "-XMP-photoshop:City", file().string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const auto tags = exiftoolTags(result.output);
    // at() throws for a tag that exiftool did not print, so a missing property fails the test just
    // as a wrong value does.
    EXPECT_EQ(tags.at("XMP-photoshop:Headline"), "H") << result.output;
    EXPECT_EQ(tags.at("XMP-kv:Matter"), "M");
    EXPECT_EQ(tags.at("XMP-rdf:About"), "Kavel XMP");
    // Exiftool joins the items of a list with a comma and a blank, so this shows three separate
    // keywords in their order.
    EXPECT_EQ(tags.at("XMP-dc:Subject"), "hamn, kaj, b\xC3\xA5t");
    // The city's number from fill(), with the escaped characters turned back into plain ones by a
    // reader other than the program's own.
    EXPECT_EQ(tags.at("XMP-photoshop:City"), "F\xC3\xA4lt 8 <&>");
}

TEST_F(FolderFile, AFolderFileKeepsItsLengthWhileThePacketFitsAndGrowsByWholeLengths)
{
    auto record = folderRecord(emptyPacket(3000));
    record->m_headline = "Hamnen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    // The headline takes its room from the padding, so the length stays the same.
    EXPECT_EQ(std::filesystem::file_size(file()), 3000u);
    EXPECT_EQ(reloaded()->m_headline, "Hamnen");

    // The text alone is as long as the whole file, so with the markup round it the packet cannot
    // fit. The length then goes from 3000 to 6000, two whole lengths, and not to just what the
    // packet needs.
    record->m_objectInfo = std::string(3000, 'x');
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_EQ(std::filesystem::file_size(file()), 6000u);
    EXPECT_EQ(reloaded()->m_objectInfo, std::string(3000, 'x'));

    // A shorter record leaves the file at its length, the rest padding.
    record->m_objectInfo.clear();
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_EQ(std::filesystem::file_size(file()), 6000u);
    EXPECT_EQ(reloaded()->m_objectInfo, "");
}

TEST_F(FolderFile, TextAfterThePacketStaysAfterItThroughSaves)
{
    // The comment contains the end instruction's own text. A search for the last one in the file
    // would take the packet to reach into the comment.
    const std::string comment = "\n<!-- Arkivets anteckning: r\xC3\xB6r ej <?xpacket end='w'?> -->\n";
    auto record = folderRecord(emptyPacket(3000) + comment);
    record->m_headline = "Hamnen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    std::string text = testsupport::readText(file());
    EXPECT_EQ(text.size(), 3000 + comment.size()) << "the packet keeps its length";
    EXPECT_EQ(text.substr(3000), comment);
    EXPECT_EQ(reloaded()->m_headline, "Hamnen");

    record->m_objectInfo = std::string(3000, 'x');
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    text = testsupport::readText(file());
    // What doubles is the packet's length, 3000 to 6000, and not that of the file. The comment is
    // added once, after it.
    EXPECT_EQ(text.size(), 6000 + comment.size());
    EXPECT_EQ(text.substr(6000), comment);
    EXPECT_EQ(reloaded()->m_objectInfo, std::string(3000, 'x'));
}

TEST_F(FolderFile, WhatStandsAroundThePacketStaysByteForByteThroughSaves)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Names the rdf:RDF tag before the packet begins, so a plain text search for that tag would
    // find the wrong place.
    const std::string note = "<!-- Mappen Hamnen 1923, r\xC3\xB6r ej <rdf:RDF> -->\n";
    const std::string document
        = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
          "<photoshop:City>Visby</photoshop:City></rdf:Description></rdf:RDF></x:xmpmeta>";
    const std::string wrapped = kHeader + document + "\n" + std::string(500, ' ') + kTrailer;
    // The three parts are joined into one file; before and after must come back unchanged, while
    // packet may be replaced. Among them are a byte order mark, CR LF line ends, a processing
    // instruction, an empty comment and a comment that quotes the end instruction.
    const struct {
        const char* what;
        std::string before;
        std::string packet;
        std::string after;
    } cases[] = {
        {"a declaration and a comment before a wrapped packet", declaration + note, wrapped, "\n"},
        {"a comment after a packet without the wrapper", "", document, "\n" + note},
        {"both around a packet without the wrapper", "\xEF\xBB\xBF" + declaration + "\n" + note + "\t\n",
            document, "\r\n<?archive checked='1923'?>\n<!-- slut -->\n\n"},
        {"a declaration, a comment and white space around a wrapped packet",
            declaration + "  " + note + "<!---->", wrapped, "  \n" + note + "<!-- <?xpacket end='w'?> -->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = folderRecord(c.before + c.packet + c.after);
        // If the load had refused the file, the save would fail for that reason and say nothing
        // about the text around the packet.
        ASSERT_FALSE(record->m_readOnly);
        ASSERT_EQ(record->m_city, "Visby");
        // One save that fits the packet's space (when it has any) and one that outgrows it.
        for (const std::string& headline : {std::string("Hamnen"), std::string(3000, 'h')}) {
            record->m_headline = headline;
            ASSERT_EQ(record->Save(), HandlerResult::Success);
            const std::string text = testsupport::readText(file());
            // Keeps the unsigned subtractions below from wrapping when a save has lost some of the
            // text.
            ASSERT_GE(text.size(), c.before.size() + c.after.size());
            EXPECT_EQ(text.substr(0, c.before.size()), c.before);
            EXPECT_EQ(text.substr(text.size() - c.after.size()), c.after);
            // What remains between the two kept parts must be the packet alone. It has to begin
            // with the header and end with the trailer, also where the packet came without a
            // wrapper.
            const std::string packet
                = text.substr(c.before.size(), text.size() - c.before.size() - c.after.size());
            EXPECT_EQ(packet.substr(0, kHeader.size()), kHeader);
            EXPECT_EQ(packet.substr(packet.size() - kTrailer.size()), kTrailer);
            const auto back = reloaded();
            EXPECT_EQ(back->m_headline, headline);
            // The city was read and not edited, so it must be carried over into each new packet.
            EXPECT_EQ(back->m_city, "Visby");
        }
    }
}

// XML allows the end instruction inside the document too. The text after it is then the rest of
// the document, whose record the new packet holds: written again after that packet it would
// leave a file that no longer reads.
TEST_F(FolderFile, AnEndInstructionInsideTheDocumentLeavesNothingAfterTheNewPacket)
{
    // The document is cut into pieces so that the end instruction can be put in at each of the
    // joints below.
    const std::string frame = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>";
    const std::string rdf = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    const std::string description
        = "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>";
    const std::string city = "<photoshop:City>Visby</photoshop:City>";
    const std::string ends = "</rdf:Description></rdf:RDF></x:xmpmeta>\n";
    const std::map<std::string, std::string> files = {
        {"among the properties", kHeader + frame + rdf + description + kTrailer + city + ends},
        {"before the document", kHeader + kTrailer + "\n" + frame + rdf + description + city + ends},
        {"in the frame, a comment after it",
            kHeader + frame + rdf + description + city + "</rdf:Description></rdf:RDF>" + kTrailer
                + "</x:xmpmeta>\n<!-- anteckning -->\n"},
        {"among the properties, zero bytes after the document",
            kHeader + frame + rdf + description + kTrailer + city + ends + std::string(10, '\0')},
    };
    for (const auto& [where, contents] : files) {
        SCOPED_TRACE(where);
        auto record = folderRecord(contents);
        // The city stands after the end instruction in the first case, so the load has to read on
        // past it. The last case also has ten zero bytes after the document, which must not make
        // it unreadable.
        ASSERT_EQ(record->m_city, "Visby");
        record->m_headline = "Hamnen";
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        const std::string text = testsupport::readText(file());
        // With nothing kept outside the packet, the whole old file is the length that is
        // multiplied, and the remainder is 0.
        EXPECT_EQ(text.size() % contents.size(), 0u) << "the file grows by whole lengths";
        // The trailer ends the file in each case, so not even the closing comment of the third one
        // may follow the packet.
        EXPECT_EQ(text.substr(text.size() - kTrailer.size()), kTrailer);
        const auto back = reloaded();
        EXPECT_EQ(back->m_headline, "Hamnen");
        EXPECT_EQ(back->m_city, "Visby");
    }
}

// The packet is read on its own when the text around it is kept; the file then must read as
// that packet does. Where the whole file is no XML the record is unreadable, and where the
// declaration names another encoding the new packet (written in UTF-8) stands alone.
TEST_F(FolderFile, TextAroundThePacketIsKeptOnlyWhereTheWholeFileReadsAsThePacket)
{
    const std::string city
        = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
          "photoshop:City='G\xC3\xB6teborg'/></rdf:RDF></x:xmpmeta>\n";
    const std::string packet = kHeader + city + std::string(500, ' ') + kTrailer;
    // The packet is the same good one in each file; the trouble lies around it: a double hyphen
    // inside a comment, loose text after the document, a declaration that is not at the start, one
    // after the packet, and a second root element. A file with a DOCTYPE is refused as well.
    for (const std::string& contents :
        {packet + "\n<!-- arkiv -- anteckning -->\n", packet + "\nanteckning\n",
            "<!-- arkiv -->\n<?xml version='1.0'?>\n" + packet, packet + "\n<?xml version='1.0'?>\n",
            packet + "\n<anteckning/>\n", "<!DOCTYPE x:xmpmeta>\n" + packet}) {
        SCOPED_TRACE(contents.substr(contents.size() - 30));
        auto record = folderRecord(contents);
        EXPECT_TRUE(record->m_readOnly) << "the file is no XML";
        record->m_headline = "Hamnen";
        EXPECT_EQ(record->Save(), HandlerResult::BadFile);
        // The refused save must leave the file byte for byte as it was.
        EXPECT_EQ(testsupport::readText(file()), contents);
    }

    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>\n<!-- Hamnen -->\n";
    // This packet has the same bytes in Latin-1 and in UTF-8, so the city reads right either way.
    // The declaration must go even so, for the sake of what is saved next.
    const std::string ascii = kHeader
        + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
          "photoshop:City='Visby'/></rdf:RDF></x:xmpmeta>\n"
        + kTrailer;
    const struct {
        const char* what;
        std::string contents;
        std::string city;
    } encodings[] = {
        {"a Latin-1 city",
            latin1
                + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                  "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                  "<rdf:Description rdf:about='' "
                  "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
                  "photoshop:City='G\xF6teborg'/></rdf:RDF></x:xmpmeta>\n",
            "G\xC3\xB6teborg"},
        {"a city in plain letters", latin1 + ascii, "Visby"},
    };
    for (const auto& c : encodings) {
        SCOPED_TRACE(c.what);
        auto record = folderRecord(c.contents);
        ASSERT_FALSE(record->m_readOnly);
        // The record holds UTF-8 whatever the file was written in: the single byte F6 becomes C3
        // B6.
        EXPECT_EQ(record->m_city, c.city);
        // The letter å is written as C3 A5. Under the old Latin-1 declaration those bytes would be
        // read back as two other letters.
        record->m_headline = "Hamnen p\xC3\xA5 Gotland";
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        const std::string text = testsupport::readText(file());
        // The header at position 0 shows that both the declaration and the comment before the
        // packet are gone.
        EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
        const auto back = reloaded();
        EXPECT_EQ(back->m_headline, "Hamnen p\xC3\xA5 Gotland");
        EXPECT_EQ(back->m_city, c.city);
    }
}

TEST_F(FolderFile, ThePaddingStopsWhereReadingStopsAndALargerRecordIsRefused)
{
    constexpr size_t kReadLimit = 16 * 1024 * 1024; // the longest folder file read back
    const std::string comment = "\n<!-- Arkivets anteckning -->\n";
    // The packet is 9 MiB, and the text of 10 MiB set below does not fit in it. Doubling would
    // give 18 MiB, over the 16 MiB limit, so the packet gets 16 MiB less the comment's length and
    // the file comes to exactly the limit.
    auto record = folderRecord(emptyPacket(9 * 1024 * 1024) + comment);
    // Twice the packet's length would pass the limit: the packet takes what is left below it.
    record->m_objectInfo = std::string(10 * 1024 * 1024, 'x');
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    std::string text = testsupport::readText(file());
    EXPECT_EQ(text.size(), kReadLimit);
    EXPECT_EQ(text.substr(text.size() - comment.size()), comment);
    auto back = reloaded();
    // A file of exactly the limit must still be read; if it were refused, a save would have made a
    // file that cannot be edited again.
    EXPECT_FALSE(back->m_readOnly);
    EXPECT_EQ(back->m_objectInfo.size(), 10u * 1024 * 1024);

    // The text alone fills the limit, so with any markup round it the packet is too long. The
    // comparison after the save shows that the refusal came without a change to the file.
    back->m_objectInfo = std::string(kReadLimit, 'y');
    EXPECT_EQ(back->Save(), HandlerResult::TooLarge);
    EXPECT_EQ(testsupport::readText(file()), text);
}

TEST_F(FolderFile, AnEmptyFolderFileTakesTheLengthOfItsFirstPacket)
{
    auto record = folderRecord("");
    record->m_headline = "Hamnen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    // An empty file has no length to multiply, so the first save sets it. The same record saved
    // again must fit into that space and leave the size alone.
    const auto first = std::filesystem::file_size(file());
    const std::string text = testsupport::readText(file());
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(text.substr(text.size() - kTrailer.size()), kTrailer);
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_EQ(std::filesystem::file_size(file()), first);
}

TEST_F(FolderFile, APacketThatCannotBeReadIsNeverWrittenOver)
{
    // The first is a packet that breaks off in the middle of a tag. The second names no encoding
    // and so counts as UTF-8, in which the byte F6 before a t is not valid.
    for (const std::string& contents :
        std::vector<std::string>{kHeader + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF",
            "<?xml version='1.0'?><notes>G\xF6teborg</notes>"}) {
        auto record = folderRecord(contents);
        EXPECT_TRUE(record->m_readOnly) << "its record takes no edits";
        EXPECT_EQ(record->SetField(FieldCode::Headline, "Hamnen"), HandlerResult::ReadOnly);
        // Assigned directly, past the refusal of SetField(), to show that Save() checks for itself
        // and does not rely on the record being unchanged.
        record->m_headline = "Hamnen";
        EXPECT_EQ(record->Save(), HandlerResult::BadFile);
        EXPECT_EQ(testsupport::readText(file()), contents);
    }
}

TEST_F(FolderFile, EmptiedNamesAndListsStayEmptyAfterALoad)
{
    auto record = folderRecord("");
    fill(*record);
    // The full record goes into the file first, so the second save has old values to remove and
    // not just empty ones to leave out.
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    record->m_pBio->SetName(FieldCode::FirstName, "");
    record->m_pBio->SetName(FieldCode::FamilyName, "");
    // The lists are emptied in different ways: this one is cleared but still exists, the multi
    // data is deleted as a whole, and the map data stays while its item list becomes null. Save()
    // has to manage each of these states.
    record->m_pBio->m_pEvents->clear();
    record->DeleteMultiData(); // the editor deletes a list whose last item it removed
    record->m_pMapData->m_pItems.reset();
    record->DeleteKeywords();
    record->m_headline.clear();
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    const auto back = reloaded();
    EXPECT_EQ(back->m_pBio->GetName(FieldCode::FirstName), "");
    EXPECT_EQ(back->m_pBio->GetName(FieldCode::FamilyName), "");
    // An empty event list comes back as a null pointer, as the keywords do, whereas the two region
    // lists come back as objects with a count of 0. Code that reads a loaded record must allow for
    // both.
    EXPECT_EQ(back->m_pBio->m_pEvents, nullptr);
    EXPECT_EQ(back->m_pMultiData->Count(), 0u);
    EXPECT_EQ(back->m_pMapData->Count(), 0u);
    EXPECT_EQ(back->m_pKeywords, nullptr);
    EXPECT_EQ(back->m_headline, "");
    // The number belongs to the emptied family name and must outlast it.
    EXPECT_EQ(back->m_pBio->m_familyNameNumber, 7);
}

TEST_F(FolderFile, ARecordWithoutAUidIsGivenOneThatTheSaveKeeps)
{
    auto record = folderRecord("");
    // A copy, because the Load() below works on the same record and could change the field.
    const std::string uid = record->m_uid;
    // The length of a UID in its usual form: 8-4-4-4-12 digits and four hyphens.
    ASSERT_EQ(uid.size(), 36u);
    record->Load();
    EXPECT_EQ(record->m_uid, uid) << "a reload keeps the record's UID";
    // The file has no UID yet, so this second record cannot know the first one's. After the save
    // below the same call must give the first one's UID.
    EXPECT_NE(reloaded()->m_uid, uid) << "a new record is given another until one is saved";
    ASSERT_EQ(record->Save(), HandlerResult::Success);
    EXPECT_EQ(reloaded()->m_uid, uid);
}

TEST_F(FolderFile, TheFolderFileIsReplacedWholeKeepingItsModeAndItsLink)
{
    // The folder file is a link to a file kept elsewhere, readable by its group only.
    const auto target = m_dir / "shared.xmp";
    testsupport::writeText(target, emptyPacket(3000));
    std::filesystem::permissions(target,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    // Set by hand in place of folderRecord(), since the link has to be there before the record
    // loads; file() in the next lines depends on it.
    m_folder = m_dir / "1923";
    std::filesystem::create_directories(m_folder);
    std::filesystem::create_symlink(target, file());

    auto record = MakeRecord(m_folder, FileType::Folder);
    record->Load();
    record->m_headline = "Hamnen";
    ASSERT_EQ(record->Save(), HandlerResult::Success);

    // A save that put its new file in the link's place would turn the link into a plain file and
    // leave the target with the old packet. The mode and length checked below are therefore those
    // of the target.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
            | std::filesystem::perms::group_read);
    EXPECT_EQ(std::filesystem::file_size(target), 3000u);
    EXPECT_EQ(reloaded()->m_headline, "Hamnen");
    // The two entries are the folder 1923 and shared.xmp. The listing does not go down into 1923,
    // so it shows what was left beside the target of the link.
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        leftovers.push_back(entry.path().filename().string());
    EXPECT_EQ(leftovers.size(), 2u) << "no temporary file is left beside the folder file";
}

// The standard error carries faults only: a folder without its folder file is the usual case
// and says nothing, while a folder file that cannot be read is told, with the reason, and the
// record keeps that reason for whoever shows it.
TEST_F(FolderFile, OnlyAFileThatCannotBeReadIsToldOnTheStandardError)
{
    const std::filesystem::path bare = m_dir / "1924";
    std::filesystem::create_directory(bare);
    auto folder = MakeRecord(bare, FileType::Folder);
    // GoogleTest allows one capture of the standard error at a time, so each capture is ended by
    // its GetCapturedStderr() before the next begins.
    testing::internal::CaptureStderr();
    folder->Load();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The reason is kept in the record even where nothing is printed.
    EXPECT_EQ(folder->m_openError, ENOENT);

    struct Case {
        const char* folder;
        int error;
    };
    const testsupport::FileModesHold modes;
    for (const Case c : {Case{"1925", EACCES}, Case{"1926", ELOOP}}) {
        // The link to itself needs no such condition, because it cannot be resolved whatever
        // rights the user has.
        if (c.error == EACCES && !modes.Holds())
            continue; // this superuser reads a file of mode 000
        m_folder = m_dir / c.folder;
        std::filesystem::create_directory(m_folder);
        if (c.error == EACCES) {
            MakeFolderWithFile(m_folder, "");
            // Taken away after the file is written, since a mode without any rights would keep the
            // test itself from filling it.
            std::filesystem::permissions(file(), std::filesystem::perms::none);
        } else {
            // The target is a bare file name, which is looked up in the link's own folder and so
            // leads back to the link. Opening it fails with ELOOP.
            std::filesystem::create_symlink(OwnSchema::FolderFileName, file()); // a link to itself
        }
        auto record = MakeRecord(m_folder, FileType::Folder);
        testing::internal::CaptureStderr();
        record->Load();
        const std::string told = testing::internal::GetCapturedStderr();
        // The message must name both the file and the system's text for the error, so that a
        // reader knows which folder is meant and why it failed.
        EXPECT_NE(told.find(file().string()), std::string::npos) << told;
        EXPECT_NE(told.find(std::strerror(c.error)), std::string::npos) << told;
        EXPECT_EQ(record->m_openError, c.error);
        std::error_code ignored; // a link to itself takes no mode
        // Setting a mode follows links, so it fails for the folder 1926; this overload puts the
        // failure into the error code and does not throw.
        std::filesystem::permissions(file(), std::filesystem::perms::owner_all, ignored);
    }
}
