/*
 * Reads one parsed packet through the query calls: get, count, getForm, getContainerKind,
 * enumerate and the XmpUtility helpers. The fixture parses it anew for each test, so no test sees
 * another's state. Much of the checking is about how a miss is reported, which differs by call:
 * get and PropertyExists answer false, JoinArrayItems clears its output for an absent property,
 * and the others throw an error that depends on what was missing.
 */
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

#include <functional>

using namespace XmpKit;

namespace {

// Each property has a different shape: simple value, language alternative, bag, sequence,
// structure, resource reference, qualified value, and a bag that mixes a simple item with a
// structure. Adding a property changes the enumeration lists and the count of eight below.
const std::string kPacket = R"(<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>
 <rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/jpeg'>
  <dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour</rdf:li><rdf:li xml:lang='fi'>Satama</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>boat</rdf:li><rdf:li>church</rdf:li><rdf:li>sea</rdf:li></rdf:Bag></dc:subject>
  <dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>
  <dc:coverage rdf:parseType='Resource'><dc:spatial>Turku</dc:spatial></dc:coverage>
  <dc:source rdf:resource='urn:x'/>
  <dc:identifier xml:lang='en'>id</dc:identifier>
  <dc:relation><rdf:Bag><rdf:li>a</rdf:li><rdf:li rdf:parseType='Resource'><dc:x>1</dc:x></rdf:li></rdf:Bag></dc:relation>
 </rdf:Description>
</rdf:RDF>)";

class MetadataQueryTest : public ::testing::Test {
protected:
    void SetUp() override { metadata.parse(kPacket.data(), kPacket.size(), true); }

    XmpMetadata metadata;
};

TEST_F(MetadataQueryTest, GetAnswersSimpleValuesAndAttributes)
{
    // Items count from 1, so [2] is church and last() is sea. The language selector ignores case:
    // FI finds the item marked fi. A value given by rdf:resource comes back as its URI with the
    // Resource form.
    const struct {
        const char* path;
        const char* value;
        uint32_t form;
    } found[] = {
        {"format", "image/jpeg", 0},
        {"title/*[@xml:lang='x-default']", "Harbour", 0},
        {"title/*[@xml:lang='FI']", "Satama", 0},
        {"subject/*[2]", "church", 0},
        {"subject/*[last()]", "sea", 0},
        {"coverage/spatial", "Turku", 0},
        {"source", "urn:x", XmpValueForm::Resource},
    };
    for (const auto& row : found) {
        std::string value;
        // Starts at a value no row expects, so a form of 0 proves that get wrote it.
        uint32_t form = 99;
        EXPECT_TRUE(metadata.get(Ns::DC, row.path, value, form)) << row.path;
        EXPECT_EQ(value, row.value) << row.path;
        EXPECT_EQ(form, row.form) << row.path;
    }
    std::string value;
    uint32_t form = 99;
    EXPECT_TRUE(metadata.get(Ns::DC, "title/*[2]/@xml:lang", value, form));
    EXPECT_EQ(value, "fi");
    EXPECT_EQ(form, 99u); // an attribute has no form of its own
}

TEST_F(MetadataQueryTest, GetOfAnythingElseAnswersFalseAndLeavesTheOutputs)
{
    // A structure or an array exists but has no value of its own, so get answers false as it does
    // for an absent property. An index past the end, a malformed index and an unknown namespace
    // also give false, not an exception.
    const std::pair<const char*, const char*> missing[] = {
        {Ns::DC, "rights"},
        {Ns::DC, "coverage"},
        {Ns::DC, "subject"},
        {Ns::DC, "subject/*[9]"},
        {Ns::DC, "subject/*[x]"},
        {Ns::Photoshop, "City"},
        {"urn:unknown", "format"},
        {Ns::DC, "title/*[@xml:lang='de']"},
    };
    for (const auto& [ns, path] : missing) {
        std::string value = "kept";
        uint32_t form = 7;
        EXPECT_FALSE(metadata.get(ns, path, value, form)) << path;
        EXPECT_EQ(value, "kept");
        EXPECT_EQ(form, 7u);
    }
}

TEST_F(MetadataQueryTest, CountFormAndKindOverPaths)
{
    EXPECT_EQ(metadata.count(Ns::DC, "subject/*"), 3);
    EXPECT_EQ(metadata.count(Ns::DC, "title/*"), 2);
    EXPECT_THROW(metadata.count(Ns::DC, "subject"), xmp_bad_path);
    EXPECT_THROW(metadata.count("urn:nothing", "subject"), xmp_bad_path); // the shape is checked first
    EXPECT_THROW(metadata.count("urn:nothing", "subject/*"), xmp_bad_schema);
    EXPECT_THROW(metadata.count(Ns::DC, "coverage/*"), xmp_bad_path);
    // An absent array is an error here, not a count of 0.
    EXPECT_THROW(metadata.count(Ns::DC, "rights/*"), xmp_bad_path);

    EXPECT_EQ(metadata.getForm(Ns::DC, "format"), XmpPropertyForm::Simple);
    EXPECT_EQ(metadata.getForm(Ns::DC, "coverage"), XmpPropertyForm::Structure);
    EXPECT_EQ(metadata.getForm(Ns::DC, "subject"), XmpPropertyForm::Array);
    EXPECT_EQ(metadata.getForm(Ns::DC, "identifier/@xml:lang"), XmpPropertyForm::Simple);
    EXPECT_EQ(metadata.getContainerKind(Ns::DC, "title"), XmpContainerKind::Alternative);
    EXPECT_EQ(metadata.getContainerKind(Ns::DC, "subject"), XmpContainerKind::Unordered);
    EXPECT_EQ(metadata.getContainerKind(Ns::DC, "creator"), XmpContainerKind::Ordered);
    EXPECT_THROW(metadata.getForm(Ns::Photoshop, "City"), xmp_bad_schema);
    EXPECT_THROW(metadata.getContainerKind(Ns::Photoshop, "City"), xmp_bad_schema);

    // Wrapping the queries in lambdas delays them until the try block below. A kind is asked of a
    // simple value, a structure and an absent property, and all three fail alike, with the path as
    // detail.
    const std::vector<std::pair<std::string, std::function<void()>>> noMatch = {
        {"rights", [&] { metadata.getForm(Ns::DC, "rights"); }},
        {"format", [&] { metadata.getContainerKind(Ns::DC, "format"); }},
        {"coverage", [&] { metadata.getContainerKind(Ns::DC, "coverage"); }},
        {"rights", [&] { metadata.getContainerKind(Ns::DC, "rights"); }},
    };
    for (const auto& [path, query] : noMatch) {
        try {
            query();
            ADD_FAILURE() << path;
        } catch (const xmp_no_match& error) {
            EXPECT_EQ(error.getDetail(), path);
        }
    }
}

TEST_F(MetadataQueryTest, EnumerationListsLeavesWithQualifiersFirst)
{
    // A null enumeration also gives an empty list here, so the checks on null further down look at
    // the pointer directly.
    auto collect = [](std::unique_ptr<XmpPaths> paths) {
        std::vector<std::string> out;
        std::string ns, path;
        while (paths && paths->hasMorePaths()) {
            paths->nextPath(ns, path);
            out.push_back(path);
        }
        return out;
    };
    const std::string dc = Ns::DC;
    // Depth 0 goes down to the leaves. The language of a title item becomes its selector, while
    // the language of identifier is listed as a path of its own, before the value it qualifies.
    EXPECT_EQ(collect(metadata.enumerate(&dc, nullptr, 0)),
        (std::vector<std::string>{"format", "title/*[@xml:lang='x-default']", "title/*[@xml:lang='fi']",
            "subject/*[1]", "subject/*[2]", "subject/*[3]", "creator/*[1]", "coverage/spatial", "source",
            "identifier/@xml:lang", "identifier", "relation/*[1]", "relation/*[2]/x"}));
    EXPECT_EQ(collect(metadata.enumerate(&dc, nullptr, 1)),
        (std::vector<std::string>{
            "format", "title", "subject", "creator", "coverage", "source", "identifier", "relation"}));
    const std::string subject = "subject";
    EXPECT_EQ(
        collect(metadata.enumerate(&dc, &subject, 1)), (std::vector<std::string>{"*[1]", "*[2]", "*[3]"}));
    const std::string root = "/";
    EXPECT_EQ(collect(metadata.enumerate(&dc, &root, 1)).size(), 8u);
    const std::string missing = "rights";
    EXPECT_THROW(metadata.enumerate(&dc, &missing, 0), xmp_bad_path);
    const std::string other = Ns::Photoshop;
    EXPECT_THROW(metadata.enumerate(&other, nullptr, 0), xmp_bad_schema);

    XmpMetadata empty;
    EXPECT_EQ(empty.enumerateAll(0), nullptr);
    // Setting and removing a property leaves its namespace known to the object, so enumerate
    // returns an empty enumeration where an unused namespace would throw.
    empty.set(dc, "format", "x");
    empty.remove(dc, "format");
    const std::unique_ptr<XmpPaths> none = empty.enumerate(&dc, nullptr, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->hasMorePaths());
}

TEST_F(MetadataQueryTest, JoiningArrayItems)
{
    std::string text = "old";
    XmpUtility::JoinArrayItems(metadata, Ns::DC, "subject", "\t", text);
    EXPECT_EQ(text, "boat\tchurch\tsea");
    XmpUtility::JoinArrayItems(metadata, Ns::DC, "creator", ", ", text);
    EXPECT_EQ(text, "Ann");
    // The text still holds Ann from the call before, so this shows that an absent array clears it.
    XmpUtility::JoinArrayItems(metadata, Ns::DC, "rights", "\t", text);
    EXPECT_EQ(text, "");
    XmpUtility::JoinArrayItems(metadata, Ns::Photoshop, "Keywords", "\t", text);
    EXPECT_EQ(text, "");
    // An alternative array is refused by type, while a simple value counts as no match.
    EXPECT_THROW(XmpUtility::JoinArrayItems(metadata, Ns::DC, "title", "\t", text), xmp_bad_type);
    EXPECT_THROW(XmpUtility::JoinArrayItems(metadata, Ns::DC, "format", "\t", text), xmp_no_match);
    EXPECT_THROW(XmpUtility::JoinArrayItems(metadata, Ns::DC, "relation", "\t", text), xmp_bad_type);
    EXPECT_EQ(text, "a"); // the items before the structure were joined already

    // The path comes before the namespace here, the reverse of get. The structure coverage exists
    // although get answers false for it, and a malformed index is false, not an error.
    EXPECT_TRUE(XmpUtility::PropertyExists(metadata, "coverage", Ns::DC));
    EXPECT_TRUE(XmpUtility::PropertyExists(metadata, "identifier/@xml:lang", Ns::DC));
    EXPECT_FALSE(XmpUtility::PropertyExists(metadata, "rights", Ns::DC));
    EXPECT_FALSE(XmpUtility::PropertyExists(metadata, "City", Ns::Photoshop));
    EXPECT_FALSE(XmpUtility::PropertyExists(metadata, "subject/*[x]", Ns::DC));
}

} // namespace
