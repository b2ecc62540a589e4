/*
 * Checks how edits change the stored properties, first on a Data object called directly and then
 * on XmpMetadata objects with change stamps. The direct tests dump the tree of one namespace as
 * text and compare it whole, so an unwanted node fails a test as surely as a missing one. The
 * stamp tests take their times from a clock with predictable readings or from stamps in a packet.
 * The last test compares serialized text and stamps around edits that must be refused, with and
 * without a clock.
 */
#include "DomDump.h"

#include "metadata/Data.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <gtest/gtest.h>

#include <functional>

using namespace XmpKit;

namespace {

// A data object changed directly, as the alias code and the public operations do.
class DataEditingTest : public ::testing::Test {
protected:
    // Dumps the properties of one namespace in tree order. A namespace that has no tree gives a
    // text of its own, because a tree without properties, which gives an empty string, is a
    // different state for some calls.
    std::string properties(const std::string& ns = Ns::DC)
    {
        NormTree* tree = data.tree(ns);
        if (!tree)
            return "<no tree>";
        std::string out;
        for (const Node* child = tree->root().getFirstChild(); child; child = child->getNextSibling())
            dumpNode(*child, 0, out);
        return out;
    }

    // Declared ahead of data, which is constructed with a reference to it: members are built in
    // this order and destroyed in reverse.
    XmpMetadata owner;
    Data data{owner};
};

TEST_F(DataEditingTest, SetInANewNamespaceMakesTheTreeAndTheProperty)
{
    // The namespace has no tree yet, so this write makes both the tree and the property. The
    // second write must replace the text and not add another City.
    data.set(Ns::Photoshop, "City", "Turku", 0, 0);
    EXPECT_EQ(properties(Ns::Photoshop), "<photoshop:City>\n  \"Turku\"\n");
    data.set(Ns::Photoshop, "City", "Pori", 0, 0);
    EXPECT_EQ(properties(Ns::Photoshop), "<photoshop:City>\n  \"Pori\"\n");
}

TEST_F(DataEditingTest, PathsThatNameNoPropertyTakeNoValue)
{
    // Gives the last path in the list an existing plain value to fail on.
    data.set(Ns::DC, "format", "f", 0, 0);
    // An empty path, a wildcard, a bare slash and an item without an array name no property; the
    // last path asks for an item of a value that is no array.
    for (const char* path : {"", "*", "/", "/*[@xml:lang='x-default']", "format/*[last()]"})
        EXPECT_THROW(data.set(Ns::DC, path, "x", 0, 0), xmp_bad_path) << path;
    EXPECT_THROW(data.remove(Ns::DC, "format/*[last()]"), xmp_bad_path); // the text of a value
    EXPECT_EQ(properties(), "<dc:format>\n  \"f\"\n");
}

TEST_F(DataEditingTest, AliasFormsMakeTheArrayOrAddTheItem)
{
    // The fourth argument is the alias form. Form 3 lets a write to item 1 make the missing
    // ordered array around its text.
    data.set(Ns::DC, "creator/*[1]", "Ann", 3, 0);
    EXPECT_EQ(properties(), "<dc:creator>\n  <rdf:Seq>\n    \"Ann\"\n");
    // Item 1 exists now, so the same call replaces its text instead of adding a second item.
    data.set(Ns::DC, "creator/*[1]", "Bea", 3, 0);
    EXPECT_EQ(properties(), "<dc:creator>\n  <rdf:Seq>\n    \"Bea\"\n");

    // Form 1 makes an alternative whose item carries the language named in the path. The next call
    // finds no Finnish item and adds one to the same alternative.
    data.set(Ns::DC, "title/*[@xml:lang='x-default']", "Harbour", 1, 0);
    data.set(Ns::DC, "title/*[@xml:lang='fi']", "Satama", 1, 0);
    // In the dump each item is a node with the name of its container kind, so two rdf:Alt lines
    // are two items of one array, not two arrays.
    EXPECT_EQ(properties(),
        "<dc:creator>\n  <rdf:Seq>\n    \"Bea\"\n"
        "<dc:title>\n  <rdf:Alt xml:lang=\"x-default\">\n    \"Harbour\"\n"
        "  <rdf:Alt xml:lang=\"fi\">\n    \"Satama\"\n");
}

TEST_F(DataEditingTest, InsertItemPlacesTheNewItemBesideTheGivenOne)
{
    // The items run b, then b c, then a b c, and at last a b c with an empty item behind. The flag
    // puts the new item before the given one when true and after it when false.
    data.createFirstItem(Ns::DC, "subject", "b", XmpContainerKind::Unordered, nullptr, nullptr, false, 0);
    data.insertItem(Ns::DC, "subject/*[1]", "c", false, 0);
    data.insertItem(Ns::DC, "subject/*[1]", "a", true, 0);
    data.insertItem(Ns::DC, "subject/*[last()]", "", false, 0);
    // The last rdf:Bag has no line below it, because an item inserted with an empty string gets no
    // text node.
    EXPECT_EQ(properties(),
        "<dc:subject>\n  <rdf:Bag>\n    \"a\"\n  <rdf:Bag>\n    \"b\"\n"
        "  <rdf:Bag>\n    \"c\"\n  <rdf:Bag>\n");
    // The path has to name an item, not the array. An index past the four items is a bad number,
    // and a namespace without a tree is a bad schema.
    EXPECT_THROW(data.insertItem(Ns::DC, "subject", "x", false, 0), xmp_bad_path);
    EXPECT_THROW(data.insertItem(Ns::DC, "subject/*[9]", "x", false, 0), xmp_bad_number);
    EXPECT_THROW(data.insertItem(Ns::Photoshop, "Keywords/*[1]", "x", false, 0), xmp_bad_schema);
    // A plain property is no array either, so it gets the same error as the bare array path.
    data.set(Ns::DC, "format", "f", 0, 0);
    EXPECT_THROW(data.insertItem(Ns::DC, "format", "x", false, 0), xmp_bad_path);
}

TEST_F(DataEditingTest, CreateFirstItemRefusesAnExistingPropertyAndChangesNothing)
{
    data.createFirstItem(Ns::DC, "subject", "", XmpContainerKind::Unordered, nullptr, nullptr, false, 0);
    EXPECT_EQ(properties(), "<dc:subject>\n  <rdf:Bag>\n");
    const std::string before = properties();
    // Asks for another array kind and another text than the array has, so either of them leaking
    // in would show in the dump.
    EXPECT_THROW(
        data.createFirstItem(Ns::DC, "subject", "x", XmpContainerKind::Ordered, nullptr, nullptr, false, 0),
        xmp_bad_path);
    EXPECT_EQ(properties(), before);

    // The qualifier is handed over by pointer to its name and value, so both need to be variables.
    // The calls above pass null pointers for an array item without a qualifier.
    const std::string lang = "xml:lang", language = "x-default";
    data.createFirstItem(
        Ns::DC, "rights", "(c) Ann", XmpContainerKind::Alternative, &lang, &language, true, 0);
    EXPECT_EQ(properties(), before + "<dc:rights>\n  <rdf:Alt xml:lang=\"x-default\">\n    \"(c) Ann\"\n");
}

TEST_F(DataEditingTest, NoArrayIsMadeAtTheTopOfASchema)
{
    // Neither in a schema that has no tree yet nor in one that has: the paths name no property.
    const std::string lang = "xml:lang", language = "x-default";
    // Photoshop comes first, while it has no tree. Setting dc:format again in the second round
    // only replaces the same text.
    for (const char* ns : {Ns::Photoshop, Ns::DC}) {
        data.set(Ns::DC, "format", "f", 0, 0);
        // Each path is tried without and with a qualifier, since the qualified call has more to
        // make before it could fail.
        for (const char* path : {"", "*"}) {
            EXPECT_THROW(
                data.createFirstItem(ns, path, "v", XmpContainerKind::Unordered, nullptr, nullptr, false, 0),
                xmp_bad_path)
                << ns << " " << path;
            EXPECT_THROW(
                data.createFirstItem(ns, path, "v", XmpContainerKind::Alternative, &lang, &language, true, 0),
                xmp_bad_path)
                << ns << " " << path;
        }
    }
    // The expected text is empty and not the one for a missing tree: a tree is there, but without
    // properties.
    EXPECT_EQ(properties(Ns::Photoshop), "");
    EXPECT_EQ(properties(), "<dc:format>\n  \"f\"\n");

    // What the object then writes reads back.
    data.serialize(XmpSerialize::Compact, 0);
    std::string packet;
    // Reads the text in pieces until a count of 0.
    char buffer[4095];
    while (const size_t count = data.readSerialization(buffer, sizeof buffer))
        packet.append(buffer, count);
    XmpMetadata back;
    EXPECT_NO_THROW(back.parse(packet.data(), packet.size(), true)) << packet;
}

TEST_F(DataEditingTest, NoSecondPropertyOrFieldOfANameIsMade)
{
    data.set(Ns::DC, "format", "f", 0, 0);
    // Makes a field inside a structure, so that the rule is tested one level down as well.
    data.set(Ns::DC, "coverage/dc:spatial", "S", 0, 0);
    const std::string before = properties();
    // None of the existing nodes has a language, so the condition in brackets matches nothing.
    // Making the missing match would put a second format or spatial beside the first, and so the
    // write is refused.
    for (const char* path :
        {"format[@xml:lang='en']", "*/format[@xml:lang='en']", "coverage/spatial[@xml:lang='en']"})
        EXPECT_THROW(data.set(Ns::DC, path, "x", 0, 0), xmp_bad_path) << path;
    EXPECT_EQ(properties(), before);
    // A name not there yet is made with its qualifier.
    data.set(Ns::DC, "source[@xml:lang='en']", "s", 0, 0);
    EXPECT_EQ(properties(), before + "<dc:source xml:lang=\"en\">\n  \"s\"\n");
}

TEST_F(DataEditingTest, RemovingTheLastItemRemovesTheArrayButKeepsTheTree)
{
    data.createFirstItem(Ns::DC, "subject", "only", XmpContainerKind::Unordered, nullptr, nullptr, false, 0);
    // The array held one item only. An array without items is not kept, so the property goes as
    // well.
    data.remove(Ns::DC, "subject/*[1]");
    EXPECT_EQ(properties(), "");
    // The empty tree still counts as a known schema, and that decides the next two calls: a
    // missing property is passed over in dc, while photoshop, which never had a tree, is an error.
    EXPECT_NE(data.tree(Ns::DC), nullptr);
    data.remove(Ns::DC, "subject"); // missing: nothing happens
    EXPECT_THROW(data.remove(Ns::Photoshop, "City"), xmp_bad_schema);
}

TEST_F(DataEditingTest, RemovingALanguageAttributeIsRefused)
{
    data.set(Ns::DC, "title/*[@xml:lang='x-default']", "Harbour", 1, 0);
    // The path names the language of item 1, not the item. The refusal must leave that language in
    // place, as it is what finds the item as x-default.
    EXPECT_THROW(data.remove(Ns::DC, "title/*[1]/@xml:lang"), not_implemented);
    EXPECT_EQ(properties(), "<dc:title>\n  <rdf:Alt xml:lang=\"x-default\">\n    \"Harbour\"\n");
}

// A clock that answers a fixed time, one second later on each reading.
class TestClock : public ChangeClock {
public:
    void now(ChangeTime& time) override
    {
        // Fields not set here, the zone among them, must be at their defaults: a clock that
        // reports a zone is refused.
        time = {};
        time.year = 2006;
        time.month = 1;
        time.day = 9;
        time.hour = 10;
        // Readings give 0, 1, 2 and so on with no carry into the minutes, so one clock is good for
        // sixty valid times.
        time.second = static_cast<int16_t>(seconds++);
    }
    int seconds = 0;
};

TEST(ChangeStampTest, ChangesInsideAnArrayStampTheArrayAndSetTheMetadataDate)
{
    TestClock clock;
    // The clock is handed over at construction and is declared first, so it outlives the object
    // that reads it.
    XmpMetadata metadata(clock);
    metadata.createFirstItem(Ns::DC, "subject", "a", XmpContainerKind::Unordered);
    metadata.insertItem(Ns::DC, "subject/*[1]", "b", false);
    metadata.set(Ns::DC, "subject/*[2]", "c");
    ChangeTime time;
    uint32_t kind = 0;
    // The item is asked for, but changes inside an array are stamped on the array, so this path
    // and the bare subject below both find a stamp.
    ASSERT_TRUE(metadata.getChangeStamp(Ns::DC, "subject/*[2]", time, kind));
    // Exactly Set, the kind of the last of the three changes.
    EXPECT_EQ(kind, XmpChangeKind::Set);
    EXPECT_TRUE(metadata.getChangeStamp(Ns::DC, "subject", time, kind));
    std::string date;
    uint32_t form = 0;
    EXPECT_TRUE(metadata.get(Ns::Xap, "MetadataDate", date, form));
    // The last digit of the seconds is left out of the comparison, so the test does not depend on
    // how often the clock was read.
    EXPECT_EQ(date.rfind("2006-01-09T10:00:0", 0), 0u) << date;
    // The date is kept up by the stamping itself and carries no stamp of its own.
    EXPECT_FALSE(metadata.getChangeStamp(Ns::Xap, "MetadataDate", time, kind));

    // Stamps hold times without a zone. The next two lines refuse a property that is not there and
    // a comparison code that is not known.
    ChangeTime zoned;
    zoned.zoneHour = 1;
    EXPECT_THROW(metadata.setChangeStamp(Ns::DC, "subject", zoned), xmp_bad_number);
    EXPECT_THROW(metadata.setChangeStamp(Ns::DC, "format", ChangeTime{}), xmp_no_match);
    EXPECT_THROW(metadata.enumerateChanged(4, ChangeTime{}, 0xFF), xmp_assert_failure);
    // Later than a default time, with the eight low bits of the kind mask set, is used here to
    // list the stamps whatever their kind.
    const std::unique_ptr<XmpPaths> changed
        = metadata.enumerateChanged(XmpTimeCompare::Later, ChangeTime{}, 0xFF);
    // Has to stop the test when there is no list, because the loop below dereferences the pointer.
    ASSERT_NE(changed, nullptr);
    std::vector<std::string> paths;
    std::string ns, path;
    while (changed->hasMorePaths()) {
        changed->nextPath(ns, path);
        paths.push_back(path);
    }
    // The array and its standard alias, each under its own schema.
    EXPECT_EQ(paths, (std::vector<std::string>{"Keywords", "subject"}));
}

TEST(ChangeStampTest, AClockWithAZoneIsRefused)
{
    // The method may be private here, as it is called through the base class.
    class ZonedClock : public ChangeClock {
        void now(ChangeTime& time) override
        {
            time = {};
            time.zoneHour = 2;
        }
    } clock;
    // The object is declared inside the checked statement because the constructor itself has to
    // throw, before any change is made.
    EXPECT_THROW(XmpMetadata metadata(clock), xmp_bad_number);
}

TEST(ChangeStampTest, StampsAreReadFromADescriptionWithAnId)
{
    // The stamps stand in a description whose ID is the namespace they belong to. An entry holds a
    // path, a time, a counter and kind letters, so the first one gives minute 5, counter 7 and the
    // kinds Created and Set. The second entry has none of these fields and must not spoil the
    // first.
    const std::string packet = R"(<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'
 xmlns:iX='http://ns.adobe.com/iX/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/'>
 <rdf:Description dc:format='f'/>
 <rdf:Description rdf:ID='http://purl.org/dc/elements/1.1/'><iX:changes><rdf:Bag>
  <rdf:li>format,2006-01-09T10:05:03Z,7,cs</rdf:li><rdf:li>broken</rdf:li></rdf:Bag></iX:changes></rdf:Description>
</rdf:RDF>)";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    ChangeTime time;
    uint32_t kind = 0;
    ASSERT_TRUE(metadata.getChangeStamp(Ns::DC, "format", time, kind));
    EXPECT_EQ(kind, XmpChangeKind::Created | XmpChangeKind::Set);
    EXPECT_EQ(time.minute, 5);
    EXPECT_EQ(time.counter, 7);
}

TEST(ChangeStampTest, EveryListedPathReadsItsStamp)
{
    // Stamp paths read from a packet are kept as written; the listing gives them back and each
    // must read its stamp, also when the text reads as no path at all or names an item of an
    // array (whose changes are otherwise stamped on the array).
    const std::string packet = R"(<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'
 xmlns:iX='http://ns.adobe.com/iX/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/'>
 <rdf:Description dc:format='f'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>t</rdf:li></rdf:Alt></dc:title>
  <dc:source rdf:parseType='Resource'><dc:part>p</dc:part></dc:source>
  <dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject></rdf:Description>
 <rdf:Description rdf:ID='http://purl.org/dc/elements/1.1/'><iX:changes><rdf:Bag>
  <rdf:li>format,2006-01-09T10:05:03Z,1,s</rdf:li>
  <rdf:li>title/*[@xml:lang='en/GB'],2006-01-09T10:05:04Z,2,s</rdf:li>
  <rdf:li>source/part:,2006-01-09T10:05:05Z,3,s</rdf:li>
  <rdf:li>subject/*[2],2006-01-09T10:05:06Z,4,s</rdf:li>
 </rdf:Bag></iX:changes></rdf:Description>
</rdf:RDF>)";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    const std::unique_ptr<XmpPaths> changed
        = metadata.enumerateChanged(XmpTimeCompare::Later, ChangeTime{}, 0xFF);
    ASSERT_NE(changed, nullptr);
    // The listing gives back three odd texts besides format: a language with a slash in it, a name
    // that ends in a colon and an item of an array.
    std::string ns, path;
    int listed = 0;
    while (changed->hasMorePaths()) {
        changed->nextPath(ns, path);
        ++listed;
        ChangeTime time;
        uint32_t kind = 0;
        bool found = false;
        // The answer is stored in a variable outside the macro, so that a throw and a plain not
        // found are reported apart.
        EXPECT_NO_THROW(found = metadata.getChangeStamp(ns, path, time, kind)) << path;
        EXPECT_TRUE(found) << path;
        EXPECT_EQ(kind, XmpChangeKind::Set) << path;
    }
    // Without this count the loop would also pass if an entry had been dropped while reading the
    // packet.
    EXPECT_EQ(listed, 4);

    // A malformed path without a stamp of its own is still refused.
    ChangeTime time;
    // This path is built like the stamped one with en/GB, but no stamp has this text, so it is
    // read as a path and fails.
    uint32_t kind = 0;
    EXPECT_THROW(metadata.getChangeStamp(Ns::DC, "title/*[@xml:lang='fr/FR']", time, kind), xmp_bad_path);
}

TEST(ChangeStampTest, AStampWithoutKindIsWrittenBackWithTheOthers)
{
    // An entry without kind letters once made the writer drop every stamp of the packet.
    const std::string packet = R"(<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'
 xmlns:iX='http://ns.adobe.com/iX/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/'>
 <rdf:Description dc:format='f' dc:source='s'/>
 <rdf:Description rdf:ID='http://purl.org/dc/elements/1.1/'><iX:changes><rdf:Bag>
  <rdf:li>format,2006-01-09T10:05:03Z,7,cs</rdf:li><rdf:li>source,2006-01-09T10:05:03Z,1,</rdf:li>
 </rdf:Bag></iX:changes></rdf:Description>
</rdf:RDF>)";
    // The entry for dc:source ends right after its last comma, which leaves its kind at 0 while
    // time and counter are still given.
    XmpMetadata first;
    first.parse(packet.data(), packet.size(), true);
    std::string written;
    first.serialize(XmpSerialize::Compact, 0);
    char buffer[4095];
    while (const size_t count = first.readSerialization(buffer, sizeof buffer))
        written.append(buffer, count);
    XmpMetadata again;
    // Both stamps have to pass through the written text. The one with kinds is checked too, since
    // a single odd entry must not cost the others.
    again.parse(written.data(), written.size(), true);
    ChangeTime time;
    uint32_t kind = 0;
    ASSERT_TRUE(again.getChangeStamp(Ns::DC, "format", time, kind)) << written;
    EXPECT_EQ(kind, XmpChangeKind::Created | XmpChangeKind::Set);
    EXPECT_EQ(time.counter, 7);
    ASSERT_TRUE(again.getChangeStamp(Ns::DC, "source", time, kind)) << written;
    // A kind of 0 is still a stamp: the call above found it, and its counter is kept.
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(time.counter, 1);
}

// Drains the pretty form in the same way as the compact one is read above; the loop ends at a
// count of 0.
std::string pretty(XmpMetadata& metadata)
{
    metadata.serialize(XmpSerialize::Pretty, 0);
    std::string text;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}

// Every change stamp with its time and kinds.
std::string stamps(const XmpMetadata& metadata)
{
    std::string out;
    const std::unique_ptr<XmpPaths> stamped
        = metadata.enumerateChanged(XmpTimeCompare::Later, ChangeTime{}, 0xFF);
    std::string ns, path;
    // There may be no list at all, which gives an empty string, so the pointer is tested before
    // each use.
    while (stamped && stamped->hasMorePaths()) {
        stamped->nextPath(ns, path);
        ChangeTime time;
        uint32_t kind = 0;
        metadata.getChangeStamp(ns, path, time, kind);
        // The seconds stand for the whole time, because they are the only field that TestClock
        // changes from one reading to the next.
        out += ns + " " + path + " " + std::to_string(time.second) + " " + std::to_string(kind) + "\n";
    }
    return out;
}

// An edit that is refused leaves the object exactly as it was: no property, item, qualifier or
// alias made on the way to the step that failed, and no change stamp.
TEST(RefusedEditTest, ARefusedEditChangesNothing)
{
    const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                               "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
                               " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                               "<dc:format rdf:resource='urn:f'/><dc:title><rdf:Alt><rdf:li"
                               " xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>"
                               "<photoshop:Headline>H</photoshop:Headline></rdf:Description></rdf:RDF>";
    const struct {
        const char* what;
        // Each lambda has a type of its own; this wrapper lets them stand in one table.
        std::function<void(XmpMetadata&)> edit;
    } refused[] = {
        // A client found this one: the language was made on the resource value, then refused.
        {"qualifier of a resource value", [](XmpMetadata& m) { m.set(Ns::DC, "format/q/@xml:lang", "en"); }},
        {"the same through its alias", [](XmpMetadata& m) { m.set(Ns::Xap, "Format/q/@xml:lang", "en"); }},
        {"a bad step after new ones", [](XmpMetadata& m) { m.set(Ns::DC, "coverage/a/*]", "x"); }},
        {"an index after new steps", [](XmpMetadata& m) { m.set(Ns::DC, "coverage/a/*[2]", "x"); }},
        {"below an existing value", [](XmpMetadata& m) { m.set(Ns::Photoshop, "Headline/q/*]", "x"); }},
        {"an array at a bad path",
            [](XmpMetadata& m) {
                m.createFirstItem(Ns::DC, "coverage/x/*]", "x", XmpContainerKind::Unordered);
            }},
        {"a bad qualifier of a new array",
            [](XmpMetadata& m) { m.createFirstQualifiedItem(Ns::DC, "coverage", "x", "q/*]", "v", true); }},
    };
    // One clock serves all the stamped rounds, so its seconds run on from case to case. This does
    // no harm, as stamps are only compared within a case.
    TestClock clock;
    // Each edit runs without and with a clock, since a stamped object has more to restore.
    for (const bool stamped : {false, true}) {
        for (const auto& [what, edit] : refused) {
            SCOPED_TRACE(std::string(what) + (stamped ? ", stamped" : ""));
            // A new object for each case, so that nothing left by one edit can hide or cause a
            // difference in the next.
            std::unique_ptr<XmpMetadata> metadata
                = stamped ? std::make_unique<XmpMetadata>(clock) : std::make_unique<XmpMetadata>();
            metadata->parse(packet.data(), packet.size(), true);
            // Both texts are taken after the parse and before the edit, so they hold exactly the
            // state that has to come back.
            const std::string before = pretty(*metadata);
            const std::string stampsBefore = stamps(*metadata);
            // The cases fail at different steps, so only the common error class is required.
            EXPECT_THROW(edit(*metadata), xmp_client_fault);
            EXPECT_EQ(pretty(*metadata), before);
            // If a refused edit left this switched off, later writes would reach only the name
            // they are given.
            EXPECT_TRUE(metadata->isFeature(XmpFeature::AliasProcessing));
            EXPECT_EQ(stamps(*metadata), stampsBefore);
        }
    }
}

} // namespace
