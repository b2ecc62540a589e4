// The handler's typed access to the properties of the own schema.

#include "records/Coordinate.h"
#include "records/OwnSchema.h"
#include "records/XmpClient.h"

#include "HandlerTestFile.h"
#include "IptcDatasetBytes.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

namespace {

// Passed to the XMP object where a test reads or changes the packet without the handler; the
// handler's own calls take just the property name.
const std::string kNs = OwnSchema::Namespace;

// Each test gets its own directory and handler. A test calls open() at most once, because a
// handler that already has a file refuses a second Open.
class MetadataFileAccess : public testing::Test {
protected:
    // A handler over a file holding the given packet text.
    HandlerTestFile& open(const std::string& contents)
    {
        testsupport::writeText(m_dir / "packet.xmp", contents);
        // EXPECT rather than ASSERT, since the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(m_file.Open((m_dir / "packet.xmp").string(), 0), HandlerResult::Success);
        return m_file;
    }

    // Declared before the handler so that it is destroyed after it: the handler lets go of its
    // file before the directory goes.
    testsupport::TempDir m_dir;
    HandlerTestFile m_file;
};

} // namespace

TEST_F(MetadataFileAccess, AHandlerWithoutAFileAnswersNotFoundAndCreatesNothing)
{
    HandlerTestFile file;
    // A marker value: it shows that a read answering NotFound leaves the caller's string as it
    // was, for properties here and for IPTC text in the last line.
    std::string text = "kept";
    EXPECT_EQ(file.GetText(OwnSchema::Headline, text), HandlerResult::NotFound);
    EXPECT_EQ(text, "kept");
    std::unique_ptr<std::vector<std::string>> list;
    EXPECT_EQ(file.GetStringList(OwnSchema::Keywords, list), HandlerResult::NotFound);
    std::unique_ptr<Coordinate> coordinate;
    EXPECT_EQ(file.GetCoordinate(OwnSchema::Coordinate, coordinate), HandlerResult::NotFound);
    // Removing asks for the property to be absent, which already holds, so this succeeds. Setting
    // a coordinate has nowhere to put it and answers NotFound.
    EXPECT_EQ(file.RemoveProperty(OwnSchema::Headline), HandlerResult::Success);
    const Coordinate point(1, 2, 3, 4, 5);
    EXPECT_EQ(file.SetCoordinate(OwnSchema::Coordinate, &point), HandlerResult::NotFound);
    // Asked after the failed setter on purpose: a packet created on the way to that failure would
    // show up here.
    EXPECT_EQ(file.GetXmpMetadata(false), nullptr);
    EXPECT_EQ(file.WriteIfLoaded(), HandlerResult::NotFound);
    EXPECT_EQ(file.GetIPTCText(0x0269, text), HandlerResult::NotFound);
}

TEST_F(MetadataFileAccess, SetTextCreatesAPacketNamedForTheProgram)
{
    HandlerTestFile& file = open("");
    ASSERT_EQ(file.SetText(OwnSchema::Matter, "Hamnen & kajen"), HandlerResult::Success);
    XmpMetadata* xmp = file.GetXmpMetadata(false);
    ASSERT_NE(xmp, nullptr);
    std::string about;
    xmp->getAbout(about);
    EXPECT_EQ(about, "Kavel XMP");
    std::string text;
    EXPECT_EQ(file.GetText(OwnSchema::Matter, text), HandlerResult::Success);
    EXPECT_EQ(text, "Hamnen & kajen") << "texts that look like character references survive";
    // The text itself contains an escaped ampersand. It has to come back letter for letter;
    // unescaping once too often would turn it into "a & b".
    EXPECT_EQ(file.SetText(OwnSchema::Project, "a &amp; b"), HandlerResult::Success);
    EXPECT_EQ(file.GetText(OwnSchema::Project, text), HandlerResult::Success);
    EXPECT_EQ(text, "a &amp; b");

    EXPECT_EQ(file.RemoveProperty(OwnSchema::Matter), HandlerResult::Success);
    EXPECT_EQ(file.GetText(OwnSchema::Matter, text), HandlerResult::NotFound);
    EXPECT_EQ(file.RemoveProperty(OwnSchema::Matter), HandlerResult::Success) << "removing what is gone";
}

// The two reads treat an empty item differently. Joined text keeps its place, so "a", "" and "b"
// give two tabs in a row, while the list drops it and holds two items.
TEST_F(MetadataFileAccess, BagsReadAsTabJoinedTextAndAsListsWithoutEmptyItems)
{
    HandlerTestFile& file = open("");
    ASSERT_EQ(file.SetStringList("Tags", {"a", "", "b"}), HandlerResult::Success);
    std::string text;
    EXPECT_EQ(file.GetText("Tags", text), HandlerResult::Success);
    EXPECT_EQ(text, "a\t\tb");
    std::unique_ptr<std::vector<std::string>> list;
    EXPECT_EQ(file.GetStringList("Tags", list), HandlerResult::Success);
    // Fatal, because the next check dereferences the pointer and Success alone does not promise a
    // list.
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<std::string>{"a", "b"}));

    // Replacing rewrites the whole list; an empty list removes it and leaves a list read
    // before alone.
    ASSERT_EQ(file.SetStringList("Tags", {"c"}), HandlerResult::Success);
    EXPECT_EQ(file.GetStringList("Tags", list), HandlerResult::Success);
    EXPECT_EQ(*list, (std::vector<std::string>{"c"}));
    ASSERT_EQ(file.SetStringList("Tags", {}), HandlerResult::Success);
    EXPECT_EQ(file.GetText("Tags", text), HandlerResult::NotFound);
    // With a packet present, a missing list still answers Success and the pointer keeps its old
    // content, here "c". A caller that must tell missing from present has to pass in an empty
    // pointer; GetText answers NotFound for the same name.
    EXPECT_EQ(file.GetStringList("Tags", list), HandlerResult::Success);
    EXPECT_EQ(*list, (std::vector<std::string>{"c"}));

    // Ordered arrays are no bag: their text is not joined.
    file.GetXmpMetadata(false)->createFirstItem(kNs, "Steps", "one", XmpContainerKind::Ordered);
    EXPECT_EQ(file.GetText("Steps", text), HandlerResult::NotFound);
}

TEST_F(MetadataFileAccess, ACoordinateReadsItsMissingFieldsAsZero)
{
    HandlerTestFile& file = open("");
    const Coordinate point(2, 6400000, 1300000, -5, 10);
    ASSERT_EQ(file.SetText(OwnSchema::Headline, "x"), HandlerResult::Success);
    ASSERT_EQ(file.SetCoordinate(OwnSchema::Coordinate, &point), HandlerResult::Success);
    std::unique_ptr<Coordinate> read;
    ASSERT_EQ(file.GetCoordinate(OwnSchema::Coordinate, read), HandlerResult::Success);
    ASSERT_TRUE(read);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas would otherwise split the macro's arguments.
    EXPECT_EQ((std::vector{read->m_type, read->m_x, read->m_y, read->m_z, read->m_r}),
        (std::vector{2, 6400000, 1300000, -5, 10}));

    XmpMetadata& xmp = *file.GetXmpMetadata(false);
    // Takes the fields out behind the handler's back and leaves X alone, giving a structure that
    // exists but is incomplete.
    for (const char* field : {"Type", "Y", "Z", "R"})
        xmp.remove(kNs, std::string("Coordinate/") + field);
    // The pointer still holds the full coordinate from the first read, so the zeros expected below
    // also prove that no old field value shines through.
    ASSERT_EQ(file.GetCoordinate(OwnSchema::Coordinate, read), HandlerResult::Success);
    EXPECT_EQ((std::vector{read->m_type, read->m_x, read->m_y, read->m_z, read->m_r}),
        (std::vector{0, 6400000, 0, 0, 0}));

    // A null coordinate removes it; a missing one leaves the pointer alone.
    ASSERT_EQ(file.SetCoordinate(OwnSchema::Coordinate, nullptr), HandlerResult::Success);
    // Remembers the address, not the values, so that even an equal coordinate put in its place
    // would be noticed.
    const Coordinate* kept = read.get();
    EXPECT_EQ(file.GetCoordinate(OwnSchema::Coordinate, read), HandlerResult::Success);
    EXPECT_EQ(read.get(), kept);
}

TEST_F(MetadataFileAccess, APacketThatDoesNotParseIsMarkedAndNeverWrittenOver)
{
    // An empty or blank file simply has no packet, whereas the last two have one that cannot be
    // read. In the Latin-1 case the lone byte 0xF6 is not valid UTF-8.
    const struct {
        const char* what;
        std::string packet;
        bool unreadable;
    } cases[] = {
        {"nothing", "", false},
        {"blanks", "  \n\t\r\n ", false},
        {"broken XML", "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF", true},
        {"a Latin-1 byte", "<x:xmpmeta xmlns:x='adobe:ns:meta/'>G\xF6teborg</x:xmpmeta>", true},
    };
    for (const auto& c : cases) {
        HandlerTestFile file;
        testsupport::writeText(m_dir / "case.xmp", c.packet);
        ASSERT_EQ(file.Open((m_dir / "case.xmp").string(), 0), HandlerResult::Success);
        // Null in all four cases, so the pointer cannot tell a missing packet from a broken one;
        // that is what IsXmpUnreadable, asked next, is for.
        EXPECT_EQ(file.GetXmpMetadata(false), nullptr) << c.what;
        EXPECT_EQ(file.IsXmpUnreadable(), c.unreadable) << c.what;
        // Setting a text succeeds even over an unreadable packet. The refusal comes at the write,
        // as BadFile, so a caller has to look at that result too; the blank files get a different
        // answer there.
        ASSERT_EQ(file.SetText(OwnSchema::Headline, "new"), HandlerResult::Success);
        EXPECT_EQ(file.WriteIfLoaded(), c.unreadable ? HandlerResult::BadFile : HandlerResult::NotSupported)
            << c.what;
    }
}

TEST_F(MetadataFileAccess, IptcTextComesFromTheBlockAsUtf8)
{
    HandlerTestFile& file = open("");
    // 2:105 Headline in Windows-1252, and 2:25 twice.
    file.iptcBlock = IptcDataset(105, "G\xF6teborg") + IptcDataset(25, "a") + IptcDataset(25, "b");
    std::string text;
    // The high byte of the tag is the record and the low byte the dataset: 0x0269 is 2:105, as
    // 0x69 is 105.
    EXPECT_EQ(file.GetIPTCText(0x0269, text), HandlerResult::Success);
    // The single byte 0xF6 has become the two bytes 0xC3 0xB6, which are the same letter in UTF-8.
    EXPECT_EQ(text, "G\xC3\xB6teborg");
    std::vector<std::string> keywords;
    // 0x0219 is 2:25. The callback runs once per dataset with that number, in the order of the
    // block, so repeated values are not merged.
    EXPECT_EQ(file.ForEachIPTCValue(0x0219, [&](const std::string& value) { keywords.push_back(value); }),
        HandlerResult::Success);
    EXPECT_EQ(keywords, (std::vector<std::string>{"a", "b"}));
    text = "kept";
    // 0x0278 is 2:120, which the block does not hold; the marker text must survive.
    EXPECT_EQ(file.GetIPTCText(0x0278, text), HandlerResult::NotFound);
    EXPECT_EQ(text, "kept");
}

TEST_F(MetadataFileAccess, OwnAliasesWriteTheStandardProperties)
{
    HandlerTestFile& file = open("");
    ASSERT_EQ(file.SetText(OwnSchema::Headline, "Hamnen"), HandlerResult::Success);
    ASSERT_EQ(file.SetText(OwnSchema::ObjectInfo, "Bild"), HandlerResult::Success);
    ASSERT_EQ(file.SetStringList(OwnSchema::Keywords, {"hamn", "kaj"}), HandlerResult::Success);
    // Reads the packet under the standard namespaces, since asking the handler again would prove
    // just that it finds its own writes.
    XmpMetadata& xmp = *file.GetXmpMetadata(false);
    std::string value;
    uint32_t form = 0;
    EXPECT_TRUE(xmp.get(XmpKit::Ns::Photoshop, "Headline", value, form));
    EXPECT_EQ(value, "Hamnen");
    // The description is stored as a language alternative, so the path picks the item marked
    // x-default and not the array.
    EXPECT_TRUE(xmp.get(XmpKit::Ns::DC, "description/*[@xml:lang='x-default']", value, form));
    EXPECT_EQ(value, "Bild");
    EXPECT_EQ(xmp.count(XmpKit::Ns::DC, "subject/*"), 2);

    // An alias works for removal as well: taking away the own name has to take away the standard
    // property behind it.
    EXPECT_EQ(file.RemoveProperty(OwnSchema::Headline), HandlerResult::Success);
    EXPECT_FALSE(xmp.get(XmpKit::Ns::Photoshop, "Headline", value, form));
}

TEST_F(MetadataFileAccess, TheSchemaIsRegisteredAgainAfterAToolkitShutDown)
{
    // The fixture's own handler was built before this point, so the test makes a new one after the
    // shut-down and does not use open().
    XmpKit::Terminate();
    // The shut-down forgot the namespace and aliases; the next handler registers them again.
    HandlerTestFile file;
    testsupport::writeText(m_dir / "packet.xmp", "");
    ASSERT_EQ(file.Open((m_dir / "packet.xmp").string(), 0), HandlerResult::Success);
    ASSERT_EQ(file.SetText(OwnSchema::Headline, "Hamnen"), HandlerResult::Success);
    std::string value;
    uint32_t form = 0;
    // Finding the text under the Photoshop namespace proves the alias is back; a registered
    // namespace alone would leave it under the own schema.
    EXPECT_TRUE(file.GetXmpMetadata(false)->get(XmpKit::Ns::Photoshop, "Headline", value, form));
    EXPECT_EQ(value, "Hamnen");
}

TEST_F(MetadataFileAccess, AReadingPassAnswersAsSingleReadsDoAndSeesTheSettersWrites)
{
    HandlerTestFile& file = open("");
    const Coordinate point(1, 2, 3, 4, 5);
    ASSERT_EQ(file.SetText(OwnSchema::Headline, "Hamnen"), HandlerResult::Success);
    ASSERT_EQ(file.SetStringList(OwnSchema::Keywords, {"kaj", "båt"}), HandlerResult::Success);
    ASSERT_EQ(file.SetCoordinate(OwnSchema::Coordinate, &point), HandlerResult::Success);
    // Set directly in the PDF namespace, so that a name exists in the packet that the own schema
    // does not have.
    file.GetXmpMetadata(false)->set(XmpKit::Ns::Pdf, "Producer", "skanner");

    // Every kind of answer: a text, a bag, a structure, a name only another schema holds, a
    // missing name, paths below names.
    struct Answers {
        HandlerResult text = HandlerResult::Success;
        std::string value;
        size_t items = 0;
        HandlerResult coordinate = HandlerResult::Success;
        bool hasCoordinate = false;
        // Compares all five members, so one EXPECT_EQ covers the results and what came with them.
        bool operator==(const Answers&) const = default;
    };
    // Puts the same name to all three getters, whatever its kind. The pointers are new on each
    // call because a missing value leaves them untouched; null afterwards therefore means that
    // nothing was read.
    const auto read = [&](const std::string& name) {
        Answers answers;
        answers.text = file.GetText(name, answers.value);
        std::unique_ptr<std::vector<std::string>> list;
        file.GetStringList(name, list);
        answers.items = list ? list->size() : 0;
        std::unique_ptr<Coordinate> coordinate;
        answers.coordinate = file.GetCoordinate(name, coordinate);
        answers.hasCoordinate = coordinate != nullptr;
        return answers;
    };
    const std::string names[] = {OwnSchema::Headline, OwnSchema::Keywords, OwnSchema::Coordinate, "Producer",
        OwnSchema::Matter, "Bio/EventList", "Coordinate/X"};
    for (const std::string& name : names) {
        // Read before the pass begins, since the pass lasts until the end of the loop body. The
        // second read inside it catches an answer that changes once the name has been asked for.
        const Answers alone = read(name);
        const MetadataFile::ReadingPass pass(file);
        EXPECT_EQ(read(name), alone) << name;
        EXPECT_EQ(read(name), alone) << name << ", asked again";
    }

    // A write within a pass and one through the object after it are both read back.
    {
        const MetadataFile::ReadingPass pass(file);
        std::string text;
        // The miss is asked for first on purpose: if a pass remembered it past the SetText that
        // follows, the next read would still answer NotFound.
        EXPECT_EQ(file.GetText(OwnSchema::Matter, text), HandlerResult::NotFound);
        ASSERT_EQ(file.SetText(OwnSchema::Matter, "Fiske"), HandlerResult::Success);
        EXPECT_EQ(file.GetText(OwnSchema::Matter, text), HandlerResult::Success);
        EXPECT_EQ(text, "Fiske");
        ASSERT_EQ(file.RemoveProperty(OwnSchema::Headline), HandlerResult::Success);
        EXPECT_EQ(file.GetText(OwnSchema::Headline, text), HandlerResult::NotFound);
    }
    // This write bypasses the handler's setters, so it is made between two passes: the block above
    // has ended the last one, and the next begins after it and must see the new value.
    file.GetXmpMetadata(false)->set(kNs, OwnSchema::Project, "Strand");
    const MetadataFile::ReadingPass pass(file);
    std::string text;
    EXPECT_EQ(file.GetText(OwnSchema::Project, text), HandlerResult::Success);
    EXPECT_EQ(text, "Strand");
}
