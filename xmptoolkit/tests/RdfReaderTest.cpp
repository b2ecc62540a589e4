/*
 * Feeds RDF snippets through the XML parser and the reader that turns them into property trees,
 * then compares the result as text. The snippet is wrapped in a packet, parsed into a document and
 * walked by the reader, which fills the two maps it was constructed with; the about value is
 * fetched from the reader once the walk is over. The table test sees the schema trees through a
 * dump, so its expected strings depend on the exact indentation, while the other tests look at the
 * maps, the about value or the thrown error directly.
 */
#include "DomDump.h"

#include "rdf/RDFToNormTrees.h"
#include "xml/XmlParsing.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

// Schema trees are keyed by namespace URI, trees of descriptions with an rdf:ID by that ID.
struct ReadResult {
    TreeMap schemaTrees;
    TreeMap idTrees;
    std::string about;
};

// Parses RDF inside a packet frame that declares the usual prefixes and reads it.
ReadResult read(const std::string& rdf)
{
    Initialize();
    // Snippets can use rdf, dc, photoshop and iX without declaring them. Any other prefix has to
    // be declared in the snippet, and the rows about undeclared prefixes rely on "nope" being
    // absent here.
    const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                               " xmlns:dc='http://purl.org/dc/elements/1.1/'"
                               " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
                               " xmlns:iX='http://ns.adobe.com/iX/1.0/'>"
        + rdf + "</rdf:RDF></x:xmpmeta>";
    auto document = createDocument();
    // An ASSERT macro returns without a value and cannot be used in a function that returns one,
    // so a failed parse is reported and the walk below still runs.
    EXPECT_TRUE(ParseXML(*document, packet.data(), packet.size(), true)) << GetXMLError(*document);
    ReadResult result;
    // The reader writes into the maps of result, so result has to exist before it. The false lets
    // RDF without the x:xmpmeta wrapper through, though the packet here has one.
    RDFToNormTrees reader(result.schemaTrees, result.idTrees, false);
    DOMWalker::walk(reader, document->getDocumentElement());
    result.about = reader.about();
    return result;
}

// The properties of every tree, one indented line per node, each tree headed by its key.
std::string dumpTrees(const TreeMap& trees)
{
    std::string out;
    for (const auto& [key, tree] : trees) {
        // The key line takes the place of the root, whose own name and attributes are not printed;
        // its children start at depth 1 to match.
        out += "[" + key + "]\n";
        for (const Node* child = tree->root().getFirstChild(); child; child = child->getNextSibling())
            dumpNode(*child, 1, out);
    }
    return out;
}

// Drops the about value and the ID trees, so a description with an rdf:ID would add nothing to
// this text.
std::string dumpRead(const std::string& rdf)
{
    return dumpTrees(read(rdf).schemaTrees);
}

// These must equal the heading that dumpTrees writes, brackets and newline included.
const std::string dcKey = "[http://purl.org/dc/elements/1.1/]\n";
const std::string psKey = "[http://ns.adobe.com/photoshop/1.0/]\n";

// In the expected trees the container element and rdf:li are gone: a Bag with the items a and b
// becomes two rdf:Bag elements directly under the property, each with its own text.
TEST(RdfReaderTest, SnippetsReadIntoNormalizedTrees)
{
    // Whether a plain value becomes an array depends on the property. One dc:creator turns into a
    // Seq with one item and repeated dc:subject into a Bag, while photoshop:City stays simple.
    // When an array is given twice, the first decides the kind, so an item from a later Seq joins
    // as rdf:Bag. Numbered members stop at the first gap: with _1, _2 and _4 given, "d" is lost.
    const struct {
        const char* name;
        // The rows with skipped input also carry a dc:format, which shows that the reader picks up
        // again after the part it left out and that nothing of that part remains in the tree.
        std::string rdf;
        // The ntree:f letter tells where a value came from: R for rdf:resource, V for an rdf:value
        // with a qualifier, X for one marked as XML. The rdf:value and iX:is elements do not
        // appear as nodes, whereas a qualifier stays as a child after the text. A language set on
        // the description shows up on the property below it.
        std::string trees;
    } cases[] = {
        {"property attributes", "<rdf:Description rdf:about='' dc:format='image/jpeg'/>",
            dcKey + "  <dc:format>\n    \"image/jpeg\"\n"},
        {"repeated simple subject becomes a Bag",
            "<rdf:Description><dc:subject>a</dc:subject><dc:subject>b</dc:subject></rdf:Description>",
            dcKey + "  <dc:subject>\n    <rdf:Bag>\n      \"a\"\n    <rdf:Bag>\n      \"b\"\n"},
        {"an array given again adds its items to the first, of the first one's kind",
            "<rdf:Description><dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>"
            "<dc:subject><rdf:Seq><rdf:li>b</rdf:li></rdf:Seq></dc:subject></rdf:Description>",
            dcKey + "  <dc:subject>\n    <rdf:Bag>\n      \"a\"\n    <rdf:Bag>\n      \"b\"\n"},
        {"a single creator becomes a Seq", "<rdf:Description><dc:creator>Ann</dc:creator></rdf:Description>",
            dcKey + "  <dc:creator>\n    <rdf:Seq>\n      \"Ann\"\n"},
        {"a simple property of another schema stays simple",
            "<rdf:Description><photoshop:City>Turku</photoshop:City></rdf:Description>",
            psKey + "  <photoshop:City>\n    \"Turku\"\n"},
        {"a lone Alt item gets x-default",
            "<rdf:Description><dc:title><rdf:Alt><rdf:li>T</rdf:li></rdf:Alt></dc:title></rdf:Description>",
            dcKey + "  <dc:title>\n    <rdf:Alt xml:lang=\"x-default\">\n      \"T\"\n"},
        {"two Alt items get nothing",
            "<rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang='en'>T</rdf:li>"
            "<rdf:li xml:lang='fi'>O</rdf:li></rdf:Alt></dc:title></rdf:Description>",
            dcKey
                + "  <dc:title>\n    <rdf:Alt xml:lang=\"en\">\n      \"T\"\n    <rdf:Alt xml:lang=\"fi\">\n "
                  "     \"O\"\n"},
        {"numbered members up to the first gap",
            "<rdf:Description><dc:subject><rdf:Bag rdf:_1='a' rdf:_2='b' "
            "rdf:_4='d'/></dc:subject></rdf:Description>",
            dcKey + "  <dc:subject>\n    <rdf:Bag>\n      \"a\"\n    <rdf:Bag>\n      \"b\"\n"},
        {"rdf:resource", "<rdf:Description><dc:source rdf:resource='urn:x'/></rdf:Description>",
            dcKey + "  <dc:source ntree:f=\"R\">\n    \"urn:x\"\n"},
        {"parseType Resource and the property after it",
            "<rdf:Description><dc:coverage rdf:parseType='Resource'><dc:spatial>S</dc:spatial>"
            "<dc:temporal>T</dc:temporal></dc:coverage><dc:format>F</dc:format></rdf:Description>",
            dcKey
                + "  <dc:coverage>\n    <dc:spatial>\n      \"S\"\n    <dc:temporal>\n      \"T\"\n"
                  "  <dc:format>\n    \"F\"\n"},
        {"rdf:value with a qualifier",
            "<rdf:Description><dc:identifier><rdf:Description><rdf:value>42</rdf:value>"
            "<photoshop:scheme>isbn</photoshop:scheme></rdf:Description></dc:identifier></rdf:Description>",
            dcKey + "  <dc:identifier ntree:f=\"V\">\n    \"42\"\n    <photoshop:scheme>\n      \"isbn\"\n"},
        {"rdf:value marked as XML",
            "<rdf:Description><dc:format rdf:parseType='Resource'><rdf:value>&lt;b&gt;</rdf:value>"
            "<iX:is>XML</iX:is></dc:format></rdf:Description>",
            dcKey + "  <dc:format ntree:f=\"X\">\n    \"<b>\"\n"},
        {"xml:lang on an enclosing element reaches the values below",
            "<rdf:Description xml:lang='fi'><photoshop:City>Turku</photoshop:City></rdf:Description>",
            psKey + "  <photoshop:City xml:lang=\"fi\">\n    \"Turku\"\n"},
        {"xml:lang on a description before its property attributes is a scope",
            "<rdf:Description rdf:about='' xml:lang='en' dc:format='x'/>",
            dcKey + "  <dc:format xml:lang=\"en\">\n    \"x\"\n"},
        {"parseType Literal first leaves no trace",
            "<rdf:Description><dc:rights rdf:parseType='Literal'><b>x</b><i>y</i></dc:rights>"
            "<dc:format>F</dc:format></rdf:Description>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
        {"the Dublin Core 1.0 namespace",
            "<rdf:Description xmlns:dc0='http://purl.org/dc/elements/1.0/'><dc0:format>F</dc0:format>"
            "</rdf:Description>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
        {"a typed node", "<dc:Image rdf:about='' dc:format='F'/>",
            dcKey
                + "  <rdf:type>\n    \"http://purl.org/dc/elements/1.1/Image\"\n  <dc:format>\n    \"F\"\n"},
        {"modern prefixes map onto the toolkit's",
            "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/'><xmp:CreatorTool>T</xmp:CreatorTool>"
            "</rdf:Description>",
            "[http://ns.adobe.com/xap/1.0/]\n  <xap:CreatorTool>\n    \"T\"\n"},
        {"an undeclared prefix is skipped, the rest reads",
            "<rdf:Description><nope:Thing>x</nope:Thing><dc:format>F</dc:format></rdf:Description>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
        {"an undeclared attribute prefix is skipped", "<rdf:Description nope:a='1' dc:format='F'/>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
        {"two values without parseType Resource are skipped",
            "<rdf:Description><dc:coverage><dc:a>1</dc:a><dc:b>2</dc:b></dc:coverage>"
            "<dc:format>F</dc:format></rdf:Description>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
        {"comments and instructions change nothing",
            "<rdf:Description><!-- c --><?pi x?><dc:format>F</dc:format></rdf:Description>",
            dcKey + "  <dc:format>\n    \"F\"\n"},
    };
    // A mismatch does not end the loop, so one run reports each failing row by its name.
    for (const auto& test : cases)
        EXPECT_EQ(dumpRead(test.rdf), test.trees) << test.name;
}

TEST(RdfReaderTest, OnlyTheFirstAboutIsRead)
{
    // The first about value decides. uuid:2 differs, so its dc:source is dropped, while the empty
    // about counts as the same resource and its dc:identifier joins the tree.
    const ReadResult result = read("<rdf:Description rdf:about='uuid:1' dc:format='a'/>"
                                   "<rdf:Description rdf:about='uuid:2' dc:source='b'/>"
                                   "<rdf:Description rdf:about='' dc:identifier='c'/>");
    EXPECT_EQ(result.about, "uuid:1");
    EXPECT_EQ(
        dumpTrees(result.schemaTrees), dcKey + "  <dc:format>\n    \"a\"\n  <dc:identifier>\n    \"c\"\n");
}

TEST(RdfReaderTest, DescriptionsWithAnIdGoToTheirOwnTree)
{
    const ReadResult result = read("<rdf:Description rdf:ID='stamps'><iX:changes><rdf:Bag><rdf:li>a</rdf:li>"
                                   "</rdf:Bag></iX:changes><dc:format>F</dc:format></rdf:Description>");
    EXPECT_TRUE(result.schemaTrees.empty());
    // Stops the test if the key is missing, since at() below would throw.
    ASSERT_EQ(result.idTrees.count("stamps"), 1u);
    // The ID tree reports the iX namespace although the description also holds a dc:format, and no
    // schema tree is made for that property.
    EXPECT_EQ(result.idTrees.at("stamps")->schemaNS(), Ns::IX);
}

TEST(RdfReaderTest, AnArrayFollowedBySimpleOfTheSameNameIsRefused)
{
    // Two simple values or two arrays of one name are merged, but a simple value after an array is
    // not added as an item. The error passes out through the walk, so the whole read fails.
    EXPECT_THROW(read("<rdf:Description><dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>"
                      "<dc:subject>b</dc:subject></rdf:Description>"),
        xmp_bad_xmp);
}

TEST(RdfReaderTest, TheWrapperIsRequiredOnlyWhenAsked)
{
    Initialize();
    // The same kind of RDF as elsewhere, but without the x:xmpmeta element around it.
    const std::string bare = "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                             " xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                             "<rdf:Description dc:format='F'/></rdf:RDF>";
    for (const bool required : {false, true}) {
        auto document = createDocument();
        ASSERT_TRUE(ParseXML(*document, bare.data(), bare.size(), true));
        // New maps in each pass: the first pass fills one, and a shared map would make the check
        // of the second pass fail.
        TreeMap schemaTrees, idTrees;
        RDFToNormTrees reader(schemaTrees, idTrees, required);
        DOMWalker::walk(reader, document->getDocumentElement());
        // When the wrapper is required, the RDF is passed over without an error and the map stays
        // empty; otherwise dc:format is read and it does not.
        EXPECT_EQ(schemaTrees.empty(), required);
    }
}

} // namespace
