/*
 * Checks property aliases through the public metadata object: a value written, parsed or removed
 * under one name has to show under the other names that stand for the same property. The tests
 * change an XmpMetadata by edits or by parsing a packet, then read it back as a single value, as
 * joined array items or as serialized text. Many of them first register eleven extra aliases in a
 * test namespace, beside the standard ones. The alias tables belong to the toolkit and not to one
 * object, so the fixture initializes the toolkit before each test and terminates it afterwards.
 */
#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

// Packets in the tests below spell this URI out in their xmlns:kv attribute, so the two have to
// change together.
constexpr char kKv[] = "urn:test:kv/";

// Asks a fresh object, so the answer depends on the alias tables and the default features, not on
// stored properties. An unaliased path comes back as an empty list. The alias form is dropped.
TargetList resolve(const std::string& ns, const std::string& path)
{
    XmpMetadata metadata;
    TargetList targets;
    uint8_t form = 0;
    if (!ResolveAliases(metadata, ns, path, targets, form))
        return {};
    return targets;
}

// The result of get is not checked: the preset text stands for a property that get does not fill
// in, so a failed comparison shows a readable word.
std::string value(const XmpMetadata& metadata, const std::string& ns, const std::string& path)
{
    std::string text = "<missing>";
    uint32_t form = 0;
    metadata.get(ns, path, text, form);
    return text;
}

// Takes a non-const object because serialize prepares the text inside it and readSerialization
// then hands it out piece by piece. A count of 0 ends the loop. The buffer is appended by count,
// as it need not end in a null character.
std::string serialized(XmpMetadata& metadata, uint32_t format)
{
    metadata.serialize(format, 0);
    std::string text;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}

// Objects made in a test body are destroyed before TearDown runs, so they never outlive the
// toolkit they were made under.
class AliasTest : public ::testing::Test {
protected:
    void SetUp() override { Initialize(); }
    // Registrations last until shut-down: each test starts from the standard tables.
    void TearDown() override { Terminate(); }

    // The program's own schema and its eleven aliases.
    static void registerProgramAliases()
    {
        // The namespace goes first because the aliases are named in it, and a write to an
        // unregistered namespace is refused with xmp_bad_schema. The prefix kv is the one the
        // serialization tests search for.
        XmpMetadata::registerNamespace(kKv, "kv");
        // The form has to suit the actual path: 0 for a plain property, 1 for the x-default item
        // of an alternative, 2 for a whole array and 3 for the first item of an array. An alias
        // may differ in name from its actual, as Province does from State.
        const struct {
            const char* alias;
            const char* actualNS;
            const char* actualPath;
            uint8_t form;
        } rows[] = {
            {"Headline", Ns::Photoshop, "Headline", 0},
            {"ObjectInfo", Ns::DC, "description/*[@xml:lang='x-default']", 1},
            {"Country", Ns::Photoshop, "Country", 0},
            {"Province", Ns::Photoshop, "State", 0},
            {"City", Ns::Photoshop, "City", 0},
            {"ObjectDate", Ns::Photoshop, "DateCreated", 0},
            {"Keywords", Ns::DC, "subject", 2},
            {"Source", Ns::Photoshop, "Source", 0},
            {"Origin", Ns::DC, "creator/*[1]", 3},
            {"Scan", Ns::Photoshop, "Credit", 0},
            {"Copyright", Ns::DC, "rights/*[@xml:lang='x-default']", 1},
        };
        for (const auto& row : rows)
            XmpMetadata::registerAlias(kKv, row.alias, row.actualNS, row.actualPath, row.form);
    }
};

// The lists are compared element by element, so the order of the targets counts as well: the
// actual stands first, even when the question was asked by an alias.
TEST_F(AliasTest, StandardAliasesResolveToTheirClasses)
{
    using Pair = std::pair<std::string, std::string>;
    // pdf:Author stands for item 1 of dc:creator, so the class holds the matching item of
    // xap:Authors and both simple Author properties.
    EXPECT_EQ(resolve(Ns::Pdf, "Author"),
        (TargetList{Pair{Ns::DC, "creator/*[1]"}, Pair{Ns::Xap, "Authors/*[1]"}, Pair{Ns::Pdf, "Author"},
            Pair{Ns::Xap, "Author"}}));
    // The whole array matches only the alias that is an array itself; the simple Author properties
    // stand for one item and stay out.
    EXPECT_EQ(resolve(Ns::DC, "creator"), (TargetList{Pair{Ns::DC, "creator"}, Pair{Ns::Xap, "Authors"}}));
    // The index is carried over to xap:Authors. Item 2 has no simple alias, since those are tied
    // to item 1.
    EXPECT_EQ(resolve(Ns::DC, "creator/*[2]"),
        (TargetList{Pair{Ns::DC, "creator/*[2]"}, Pair{Ns::Xap, "Authors/*[2]"}}));
    // pdf:Title stands for the x-default item alone, so the English title must not reach it while
    // the default one must, exactly once. Counting that one pair leaves the other targets open.
    const TargetList english = resolve(Ns::DC, "title/*[@xml:lang='en']");
    EXPECT_EQ(std::count(english.begin(), english.end(), Pair{Ns::Pdf, "Title"}), 0);
    const TargetList byDefault = resolve(Ns::DC, "title/*[@xml:lang='x-default']");
    EXPECT_EQ(std::count(byDefault.begin(), byDefault.end(), Pair{Ns::Pdf, "Title"}), 1);
    // photoshop:City gets an alias only from registerProgramAliases, which this test does not
    // call.
    EXPECT_TRUE(resolve(Ns::Photoshop, "City").empty());

    // The switch belongs to the object: the tables still know pdf:Author, yet this object gets no
    // resolution.
    XmpMetadata off;
    off.setFeature(XmpFeature::AliasProcessing, false);
    TargetList targets;
    uint8_t form = 0;
    EXPECT_FALSE(ResolveAliases(off, Ns::Pdf, "Author", targets, form));
}

TEST_F(AliasTest, RefusedRegistrationsChangeNothing)
{
    // Sizes are taken before the attempts, so that a row or class left behind by a refused one
    // shows up at the end.
    const size_t rows = Aliases().rows.size();
    const size_t classes = Aliases().classes.size();
    // In order: an actual that is item 2 where form 3 goes with item 1, a name that is already an
    // alias, a name that already serves as an actual, an actual that is itself an alias, and an
    // alias path that names an array item instead of a property.
    const struct {
        const char* aliasNS;
        const char* alias;
        const char* actualNS;
        const char* actualPath;
    } refused[] = {
        {Ns::Photoshop, "SecondCreator", Ns::DC, "creator/*[2]"},
        {Ns::Pdf, "Author", Ns::DC, "creator/*[1]"},
        {Ns::DC, "creator", Ns::Photoshop, "Credit"},
        {Ns::Photoshop, "Writer", Ns::Pdf, "Author"},
        {Ns::Photoshop, "Items/*[1]", Ns::DC, "subject"},
    };
    for (const auto& row : refused)
        EXPECT_THROW(
            XmpMetadata::registerAlias(row.aliasNS, row.alias, row.actualNS, row.actualPath, 3), xmp_bad_path)
            << row.alias;
    EXPECT_EQ(Aliases().rows.size(), rows);
    EXPECT_EQ(Aliases().classes.size(), classes);
}

TEST_F(AliasTest, WritesReachTheActualAndEveryAlias)
{
    registerProgramAliases();
    XmpMetadata metadata;
    // Written through the alias and read through the actual, then the other way round, as neither
    // direction proves the other.
    metadata.set(kKv, "Headline", "Harbour");
    EXPECT_EQ(value(metadata, Ns::Photoshop, "Headline"), "Harbour");
    metadata.set(Ns::Photoshop, "Headline", "Quay");
    EXPECT_EQ(value(metadata, kKv, "Headline"), "Quay");

    // One new array item has to appear in two shapes: as the text of the simple aliases pdf:Author
    // and kv:Origin, and as item 1 of the array xap:Authors.
    metadata.createFirstItem(Ns::DC, "creator", "Ann", XmpContainerKind::Ordered);
    EXPECT_EQ(value(metadata, Ns::Pdf, "Author"), "Ann");
    EXPECT_EQ(value(metadata, kKv, "Origin"), "Ann");
    EXPECT_EQ(value(metadata, Ns::Xap, "Authors/*[1]"), "Ann");

    // Neither the property nor its array exists yet, so this plain write has to make the
    // alternative together with its x-default item.
    metadata.set(kKv, "Copyright", "(c) Ann");
    EXPECT_EQ(value(metadata, Ns::DC, "rights/*[@xml:lang='x-default']"), "(c) Ann");
    // The alias stands for one item only, but removing the whole array takes that item away and
    // the alias must go with it.
    metadata.remove(Ns::DC, "rights");
    EXPECT_FALSE(XmpUtility::PropertyExists(metadata, "Copyright", kKv));
    EXPECT_FALSE(XmpUtility::PropertyExists(metadata, "rights", Ns::DC));

    // The value form is checked before the namespace: forms 3 and 5 are refused as a bad feature
    // although the namespace is unknown as well. Without them the same call reports the schema.
    EXPECT_THROW(metadata.set("urn:not:registered", "x", "v", 3), xmp_bad_feature);
    EXPECT_THROW(metadata.set("urn:not:registered", "x", "v", 5), xmp_bad_feature);
    EXPECT_THROW(metadata.set("urn:not:registered", "x", "v"), xmp_bad_schema);
}

TEST_F(AliasTest, AnEmptyStepAfterAnAliasNameWritesAsThePathWithoutIt)
{
    registerProgramAliases();
    // What a write leaves, or the error it gives; an internal failure is never the answer.
    auto outcome = [](const std::string& ns, const std::string& path, const std::string& text) {
        // Each write gets an object of its own, so the serialized text holds nothing but the
        // outcome of that write.
        XmpMetadata metadata;
        try {
            metadata.set(ns, path, text);
        } catch (const xmp_assert_failure&) {
            return std::string("internal failure");
        } catch (const std::exception& error) {
            // The message is part of the outcome, so both spellings of a path must be refused for
            // the same stated reason.
            return std::string("refused: ") + error.what();
        }
        return serialized(metadata, XmpSerialize::Compact);
    };
    // The plain path sets the expectation, whether it is a packet or a refusal. The rows put the
    // empty step before an item, at the start of the path and at its end, under standard and
    // program aliases.
    const struct {
        const char* ns;
        const char* withEmptyStep;
        const char* plain;
    } cases[] = {
        {Ns::Pdf, "Subject//*[4]", "Subject/*[4]"},
        {Ns::Pdf, "/Subject//*[1]", "Subject/*[1]"},
        {kKv, "Keywords//*[1]", "Keywords/*[1]"},
        {Ns::Xap, "Authors//*[1]", "Authors/*[1]"},
        {kKv, "Headline/", "Headline"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.ns, c.withEmptyStep, "v"), outcome(c.ns, c.plain, "v")) << c.withEmptyStep;
}

TEST_F(AliasTest, AFailedWriteToTheActualIsReported)
{
    registerProgramAliases();
    // Headline twice in one description: the reader makes it an array, which takes no text.
    const std::string packet
        = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
          "<photoshop:Headline>a</photoshop:Headline><photoshop:Headline>b</photoshop:Headline>"
          "</rdf:Description></rdf:RDF>";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    // Read through the alias before the attempt, because only an unchanged answer matters here,
    // not what a doubled property reads as.
    const std::string before = value(metadata, kKv, "Headline");
    // The actual is an array and takes no text. Its error has to come out of set, or the caller
    // would take the value for stored.
    EXPECT_THROW(metadata.set(kKv, "Headline", "lost?"), xmp_bad_path);
    EXPECT_EQ(value(metadata, kKv, "Headline"), before); // the alias never holds the value alone
}

TEST_F(AliasTest, SwitchingAliasesOnReplacesAnAliasOfAnotherShapeByTheActual)
{
    XmpMetadata metadata;
    // With alias processing off a write stays under the name it is given, which lets pdf:Author
    // and dc:creator disagree.
    metadata.setFeature(XmpFeature::AliasProcessing, false);
    metadata.set(Ns::Pdf, "Author/Part", "a structure takes no text"); // the alias is no simple value
    metadata.createFirstItem(Ns::DC, "creator", "Ann", XmpContainerKind::Ordered);
    // Switching back on brings the class together again: the structure under pdf:Author gives way
    // to the text of the first creator.
    metadata.setFeature(XmpFeature::AliasProcessing, true);
    EXPECT_TRUE(metadata.isFeature(XmpFeature::AliasProcessing));
    EXPECT_EQ(value(metadata, Ns::Pdf, "Author"), "Ann");
    // A further write shows that the members stay linked after the switch. It must reach both
    // simple aliases and the first item of the array alias.
    metadata.set(Ns::DC, "creator/*[1]", "Bea");
    for (const auto& [ns, path] : std::vector<std::pair<std::string, std::string>>{
             {Ns::DC, "creator/*[1]"}, {Ns::Xap, "Author"}, {Ns::Xap, "Authors/*[1]"}, {Ns::Pdf, "Author"}})
        EXPECT_EQ(value(metadata, ns, path), "Bea") << path;
}

TEST_F(AliasTest, ParsingFillsTheAliasesAndTheActualWinsAConflict)
{
    registerProgramAliases();
    // City comes twice, under its actual and under its alias, with different values; the subject
    // comes only under its actual. The text a&amp;amp;b is decoded once by the parser to a&amp;b,
    // and a second decoding on the way to an alias would turn it into a&b.
    const std::string packet
        = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
          " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:kv='urn:test:kv/'"
          " photoshop:City='Turku' kv:City='Pori'>"
          "<dc:subject><rdf:Bag><rdf:li>boat</rdf:li><rdf:li>a&amp;amp;b</rdf:li></rdf:Bag>"
          "</dc:subject></rdf:Description></rdf:RDF>";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    // One of these aliases is standard and the other is registered by this test; both are filled
    // from dc:subject.
    for (const char* ns : {Ns::Xap, kKv}) {
        std::string joined;
        XmpUtility::JoinArrayItems(metadata, ns, "Keywords", "|", joined);
        EXPECT_EQ(joined, "boat|a&amp;b") << ns; // copied as stored, not decoded again
    }
    // The packet also gave kv:City as Pori. The alias takes the value of its actual, not the
    // reverse.
    EXPECT_EQ(value(metadata, kKv, "City"), "Turku");
}

// The pass remembers how it resolved each path from one parse to the next: an alias
// registered in between must still reach the next parse.
TEST_F(AliasTest, AnAliasRegisteredBetweenParsesTakesPartInTheNext)
{
    const std::string packet
        = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>"
          "<dc:subject><rdf:Bag><rdf:li>k1</rdf:li><rdf:li>k2</rdf:li><rdf:li>k3</rdf:li><rdf:li>k4</rdf:li>"
          "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF>";
    // Parsed while only the standard aliases exist, so what is remembered about dc:subject at this
    // point knows nothing of kv:Keywords.
    XmpMetadata before;
    before.parse(packet.data(), packet.size(), true);
    std::string joined;
    XmpUtility::JoinArrayItems(before, Ns::Xap, "Keywords", "|", joined);
    EXPECT_EQ(joined, "k1|k2|k3|k4");

    registerProgramAliases();
    // A new object starts without properties, so kv:Keywords can only be filled by this second
    // parse. The standard alias is checked again, to show that the new one joins it and does not
    // displace it.
    XmpMetadata after;
    after.parse(packet.data(), packet.size(), true);
    for (const char* ns : {Ns::Xap, kKv}) {
        // The string still holds the items joined before.
        joined.clear();
        XmpUtility::JoinArrayItems(after, ns, "Keywords", "|", joined);
        EXPECT_EQ(joined, "k1|k2|k3|k4") << ns;
    }
}

TEST_F(AliasTest, ASimpleAliasLandsOnTheDefaultItemOfAnExistingAlternative)
{
    // pdf:Title stands for the x-default item of dc:title, but the alternative in the packet has
    // only Finnish and Swedish items. The parse has to add a default item, not overwrite one that
    // is there.
    const std::string packet
        = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
          " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Title='Harbour'>"
          "<dc:title><rdf:Alt><rdf:li xml:lang='fi'>Satama</rdf:li><rdf:li xml:lang='sv'>Hamn"
          "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF>";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    EXPECT_EQ(value(metadata, Ns::DC, "title/*[@xml:lang='x-default']"), "Harbour");
    EXPECT_EQ(value(metadata, Ns::DC, "title/*[@xml:lang='fi']"), "Satama");
}

// A qualifier written through the actual or an alias is a qualifier in every member: the
// language of a simple alias once became its value, and a field below the actual landed below
// the language attribute.
TEST_F(AliasTest, QualifiersReachEveryMemberAsQualifiers)
{
    // The value of dc:format is a resource, so the test can tell whether a qualifier write
    // disturbs the text or its resource mark.
    const std::string packet = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                               "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                               "<dc:format rdf:resource='urn:f'/></rdf:Description></rdf:RDF>";
    // The paths reach a qualifier of the property itself and a qualifier of that qualifier,
    // through the actual as well as through the alias.
    const struct {
        const char* ns;
        const char* path;
    } writes[] = {
        {Ns::DC, "format/@xml:lang"},
        {Ns::Xap, "Format/@xml:lang"},
        {Ns::DC, "format/dc:q"},
        {Ns::DC, "format/dc:q/@xml:lang"},
        {Ns::Xap, "Format/dc:q/@xml:lang"},
    };
    for (const auto& [ns, path] : writes) {
        SCOPED_TRACE(path);
        XmpMetadata metadata;
        metadata.parse(packet.data(), packet.size(), true);
        // Gives the deeper paths a dc:q to hang their language on. For the row that names
        // format/dc:q itself, the next write replaces this text.
        metadata.set(Ns::DC, "format/dc:q", "n");
        metadata.set(ns, path, "fi");
        for (const auto& [memberNS, member] : {std::pair{Ns::DC, "format"}, std::pair{Ns::Xap, "Format"}}) {
            std::string text;
            uint32_t form = 0;
            // The property has to be read before its qualifiers: with the value missing, the
            // checks below would say nothing.
            ASSERT_TRUE(metadata.get(memberNS, member, text, form)) << member;
            EXPECT_EQ(text, "urn:f") << member;
            EXPECT_TRUE(form & XmpValueForm::Resource) << member;
            // Keeps the path from its first slash on, so it can be put behind either member:
            // Format/dc:q/@xml:lang leaves /dc:q/@xml:lang, which is then read under format and
            // under Format.
            const std::string own = std::string(path).substr(std::string(path).find('/'));
            EXPECT_EQ(value(metadata, memberNS, member + own), "fi") << member;
        }
        // Equal again, the alias is written once, under the actual.
        const std::string pretty = serialized(metadata, XmpSerialize::Pretty);
        EXPECT_NE(pretty.find("<!-- xap:Format is aliased -->"), std::string::npos) << pretty;
    }
}

TEST_F(AliasTest, AliasesAreWrittenOnceUnderTheActual)
{
    registerProgramAliases();
    XmpMetadata metadata;
    // Only the alias is named in this write, yet the value must be written out under
    // photoshop:Headline.
    metadata.set(kKv, "Headline", "Harbour");
    const std::string pretty = serialized(metadata, XmpSerialize::Pretty);
    EXPECT_NE(pretty.find("  <!-- kv:Headline is aliased -->\n"), std::string::npos) << pretty;
    EXPECT_NE(pretty.find("<photoshop:Headline>Harbour</photoshop:Headline>"), std::string::npos) << pretty;
    // The compact form must not mention the alias at all, whereas the pretty form leaves a comment
    // in its place.
    const std::string compact = serialized(metadata, XmpSerialize::Compact);
    EXPECT_EQ(compact.find("kv:Headline"), std::string::npos) << compact;

    // An alias whose actual holds another value is written as it stands.
    metadata.setFeature(XmpFeature::AliasProcessing, false);
    metadata.set(kKv, "Headline", "Quay");
    const std::string both = serialized(metadata, XmpSerialize::Compact);
    EXPECT_NE(both.find("kv:Headline='Quay'"), std::string::npos) << both;
    EXPECT_NE(both.find("photoshop:Headline='Harbour'"), std::string::npos) << both;
}

TEST_F(AliasTest, RemovingAnAliasRemovesItsActualAndRebuildingReplacesIt)
{
    registerProgramAliases();
    const std::string packet
        = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
          "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'"
          " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:Headline='Old'>"
          "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
          "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>About</rdf:li></rdf:Alt>"
          "</dc:description></rdf:Description></rdf:RDF>";
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    EXPECT_EQ(value(metadata, kKv, "ObjectInfo"), "About");

    // Three shapes of alias are removed: a plain property, the default item of an alternative and
    // a whole array. The only item of dc:description goes, and the array is expected to go with
    // it.
    metadata.remove(kKv, "Headline");
    metadata.remove(kKv, "ObjectInfo");
    metadata.remove(kKv, "Keywords");
    // Looks at the actuals, which were not named in the removals, and at xap:Keywords, a second
    // alias of dc:subject.
    for (const auto& [ns, path] :
        std::vector<std::pair<std::string, std::string>>{
            {Ns::Photoshop, "Headline"}, {Ns::DC, "description"}, {Ns::DC, "subject"}, {Ns::Xap, "Keywords"}})
        EXPECT_FALSE(XmpUtility::PropertyExists(metadata, path, ns)) << path;

    // Builds the array anew through the alias. With false the new item goes after the given one,
    // so y follows x, and none of the removed items may come back.
    metadata.createFirstItem(kKv, "Keywords", "x", XmpContainerKind::Unordered);
    metadata.insertItem(kKv, "Keywords/*[last()]", "y", false);
    std::string joined;
    XmpUtility::JoinArrayItems(metadata, Ns::DC, "subject", ",", joined);
    EXPECT_EQ(joined, "x,y");
    // dc:description is gone by now, so this has to make its alternative again and not just
    // replace a text.
    metadata.set(kKv, "ObjectInfo", "New");
    EXPECT_EQ(value(metadata, Ns::DC, "description/*[@xml:lang='x-default']"), "New");
}

TEST_F(AliasTest, TheRecordWritersRoundTrip)
{
    registerProgramAliases();
    XmpMetadata metadata;
    metadata.setAbout("Kavel XMP");
    metadata.set(kKv, "Headline", "Harbour at dawn");
    metadata.set(kKv, "City", "Turku");
    // Bio has no alias, so this part of the test covers plain nested data: an array of structures
    // inside a structure. The first item is made empty and becomes a structure when its Date is
    // written.
    metadata.createFirstItem(kKv, "Bio/EventList", "", XmpContainerKind::Unordered);
    metadata.set(kKv, "Bio/EventList/*[last()]/Date", "1901");
    // The order matters: last() means the item that is last at the time of the call. The first
    // date goes to item 1, and once this new item stands behind it the same path reaches item 2.
    metadata.insertItem(kKv, "Bio/EventList/*[last()]", "", false);
    metadata.set(kKv, "Bio/EventList/*[last()]/Date", "1902");
    metadata.createFirstItem(kKv, "Keywords", "church", XmpContainerKind::Unordered);
    metadata.insertItem(kKv, "Keywords/*[last()]", "boat", false);

    const std::string body = serialized(metadata, XmpSerialize::Compact);
    // The wrapper is given the address of a copy, so body stays as serialized for the searches
    // below.
    std::string header, trailer, packet = body;
    XmpUtility::WrapInXPacket("", true, -4096, "\n", header, trailer, &packet);
    EXPECT_NE(body.find("photoshop:Headline='Harbour at dawn'"), std::string::npos) << body;
    EXPECT_NE(body.find("<dc:subject>"), std::string::npos) << body;
    EXPECT_EQ(body.find("kv:Headline"), std::string::npos) << body;

    XmpMetadata back;
    // A second object is filled from the text alone, so whatever it answers has survived writing
    // and reading.
    back.parse(packet.data(), packet.size(), true);
    std::string about;
    back.getAbout(about);
    EXPECT_EQ(about, "Kavel XMP");
    // The compact text holds no kv:Headline, so this value can only have been restored from the
    // actual by the parse.
    EXPECT_EQ(value(back, kKv, "Headline"), "Harbour at dawn");
    EXPECT_EQ(value(back, kKv, "City"), "Turku");
    EXPECT_EQ(back.count(kKv, "Bio/EventList/*"), 2);
    EXPECT_EQ(value(back, kKv, "Bio/EventList/*[1]/Date"), "1901");
    EXPECT_EQ(value(back, kKv, "Bio/EventList/*[2]/Date"), "1902");
    std::string keywords;
    // The items have to come back in the order they were inserted, read through the alias although
    // they were written as dc:subject.
    XmpUtility::JoinArrayItems(back, kKv, "Keywords", "\t", keywords);
    EXPECT_EQ(keywords, "church\tboat");
}

} // namespace
