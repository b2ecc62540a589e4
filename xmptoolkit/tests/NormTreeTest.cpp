/*
 * Builds small property trees through a fixture and checks them by node identity, flag bits,
 * thrown errors and a text dump. The fixture owns one tree for the Dublin Core namespace, and its
 * helper hands out references into that tree, so tests can compare addresses and must not use a
 * node once a call has removed it. Several tests compare whole dumps, so a change to the dump
 * layout breaks them just as a change in the tree does. The last test walks such a tree with a
 * recording visitor to pin the order of the callbacks.
 */
#include "DomDump.h"

#include "tree/DOMWalker.h"
#include "tree/NormTree.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

class NormTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Initialize(); }

    // Creating through the tree gives a bare name the schema prefix, so "format" becomes
    // dc:format. An empty text skips setText and leaves the element as created. The returned
    // reference is the node now in the tree, so calls can be nested.
    Element& add(Element& parent, const std::string& name, const std::string& text = {})
    {
        Element* element = parent.appendChild(tree->createElement(name));
        if (!text.empty())
            tree->setText(*element, text);
        return *element;
    }

    // Member initializers run while the fixture is constructed, so the tree already exists when
    // SetUp calls Initialize.
    std::unique_ptr<NormTree> tree = NormTree::create(Ns::DC);
};

TEST_F(NormTreeTest, CreateGivesTheRootWithItsNamespaceAndThePrefixOfTheSchema)
{
    EXPECT_EQ(dump(tree->root()),
        "<ntree:ntree ns=\"" + std::string(Ns::DC) + "\" xmlns:ntree=\"kavel:ns:ntree/\">\n");
    ASSERT_EQ(tree->localPrefixes().count("dc"), 1u);
    EXPECT_EQ(tree->localPrefixes().at("dc"), Ns::DC);
}

TEST_F(NormTreeTest, BareAndPrefixedNamesFindTheSameProperty)
{
    Element& format = add(tree->root(), "format", "image/jpeg");
    EXPECT_EQ(format.getNodeName(), "dc:format");
    EXPECT_EQ(tree->findChild(tree->root(), "format"), &format);
    EXPECT_EQ(tree->findChild(tree->root(), "dc:format"), &format);
    EXPECT_EQ(tree->findChild(tree->root(), "*:format"), &format);
    // A known prefix that fits no child is a plain miss and gives null, while an unknown prefix is
    // an error.
    EXPECT_EQ(tree->findChild(tree->root(), "xap:format"), nullptr);
    EXPECT_THROW(tree->findChild(tree->root(), "nosuchprefix:format"), xmp_bad_path);
}

TEST_F(NormTreeTest, FormsAndKindsFollowTheFirstElementChildAndTheValueFlags)
{
    Element& simple = add(tree->root(), "format", "text");
    Element& empty = add(tree->root(), "source");
    Element& seq = add(tree->root(), "creator");
    // An array has no container node: each item sits directly under the property and carries the
    // kind in its own name, here rdf:Seq for Ordered.
    add(seq, "rdf:Seq", "a");
    Element& structure = add(tree->root(), "coverage");
    add(structure, "dc:type", "x");
    Element& resource = add(tree->root(), "relation");
    add(resource, "dc:type", "qualifier");
    // Relation has a dc:type child just like coverage, so without this flag it would count as a
    // structure; the flag wins over the child.
    NormTree::setFlags(resource, XmpValueForm::Resource);

    EXPECT_EQ(PropertyForm(nullptr), XmpPropertyForm::Other);
    EXPECT_EQ(PropertyForm(&simple), XmpPropertyForm::Simple);
    EXPECT_EQ(PropertyForm(&empty), XmpPropertyForm::Simple);
    EXPECT_EQ(PropertyForm(&seq), XmpPropertyForm::Array);
    EXPECT_EQ(ArrayKind(seq), XmpContainerKind::Ordered);
    EXPECT_EQ(PropertyForm(&structure), XmpPropertyForm::Structure);
    EXPECT_EQ(PropertyForm(&resource), XmpPropertyForm::Simple);
    try {
        ArrayKind(structure);
        FAIL() << "a structure has no array kind";
    } catch (const xmp_no_match& error) {
        EXPECT_EQ(error.getDetail(), "Should be caught by caller and filled in.");
    }
    EXPECT_EQ(ItemPosition(*FirstElementChild(seq)), 1u);
    EXPECT_EQ(ItemPosition(simple), 0u);
}

TEST_F(NormTreeTest, FlagsJoinTheOldOnesUnlessCleared)
{
    Element& element = add(tree->root(), "format");
    NormTree::setFlags(element, XmpValueForm::Xml);
    NormTree::setFlags(element, XmpValueForm::Resource);
    EXPECT_EQ(element.getAttribute("ntree:f"), "XR");
    uint32_t flags = 0;
    EXPECT_TRUE(NormTree::getFlags(element, flags));
    EXPECT_EQ(flags, 3u);
    // Zero clears instead of joining: X and R, together 3, both go. getFlags still returns true
    // afterwards, so its result does not tell whether a flag is set.
    NormTree::setFlags(element, 0);
    EXPECT_EQ(element.getAttribute("ntree:f"), "");
    EXPECT_TRUE(NormTree::getFlags(element, flags));
    EXPECT_EQ(flags, 0u);
}

TEST_F(NormTreeTest, PlainValueOnAStructureIsRefusedAndLeavesIt)
{
    Element& structure = add(tree->root(), "coverage");
    add(structure, "dc:type", "x");
    add(structure, "dc:date", "y");
    // Taken before the refused call, to prove that the check happens before either field is
    // touched.
    const std::string before = dump(tree->root());
    EXPECT_THROW(tree->setValue(structure, "text", 0), xmp_bad_path);
    EXPECT_EQ(dump(tree->root()), before);

    // With InValue the same call is allowed: both fields give way to the text, and the element is
    // marked V.
    EXPECT_EQ(tree->setValue(structure, "text", XmpValueForm::InValue), &structure);
    EXPECT_EQ(dump(structure), "<dc:coverage ntree:f=\"V\">\n  \"text\"\n");
}

TEST_F(NormTreeTest, ValueSetOnAnRdfValueChildMovesToItsParent)
{
    Element& property = add(tree->root(), "rights");
    Element& value = add(property, "rdf:value", "old");
    // The rdf:value child is gone afterwards, so callers must go on with the returned parent.
    EXPECT_EQ(tree->setValue(value, "new", 0), &property);
    EXPECT_EQ(dump(property), "<dc:rights>\n  \"new\"\n");
}

TEST_F(NormTreeTest, ValuesAreReadFromTheFirstText)
{
    Element& empty = add(tree->root(), "source");
    // Both outputs start with values that cannot be the answer, so a getter that succeeds without
    // writing them fails the test.
    std::string value = "unchanged";
    uint32_t flags = 9;
    EXPECT_TRUE(NormTree::getValue(empty, value, flags));
    EXPECT_EQ(value, "");
    EXPECT_EQ(flags, 0u);

    Element& structure = add(tree->root(), "coverage");
    add(structure, "dc:type", "x");
    EXPECT_FALSE(NormTree::getValue(structure, value, flags));
}

TEST_F(NormTreeTest, ChildAtCountsFromOneAndRefusesIndexesOutside)
{
    Element& array = add(tree->root(), "subject");
    Element& first = add(array, "rdf:Bag", "a");
    Element& second = add(array, "rdf:Bag", "b");
    EXPECT_EQ(NormTree::childAt(array, 1), &first);
    EXPECT_EQ(NormTree::childAt(array, 2), &second);
    EXPECT_THROW(NormTree::childAt(array, 0), xmp_bad_number);
    EXPECT_THROW(NormTree::childAt(array, 3), xmp_bad_number);
}

TEST_F(NormTreeTest, TopArrayAncestorIsTheOutermostArray)
{
    Element& outer = add(tree->root(), "creator");
    Element& item = add(outer, "rdf:Seq");
    Element& inner = add(item, "dc:inner");
    Element& innerItem = add(inner, "rdf:Bag", "x");
    // The nearest array above innerItem is inner; the search has to go on past it, through item,
    // to outer.
    EXPECT_EQ(tree->topArrayAncestor(innerItem), &outer);
    EXPECT_EQ(tree->topArrayAncestor(tree->root()), nullptr);
}

TEST_F(NormTreeTest, CloneCopiesTheWholeTree)
{
    Element& title = add(tree->root(), "title");
    add(title, "rdf:Alt", "Title").setAttribute("xml:lang", "x-default");
    NormTree::setFlags(add(tree->root(), "relation", "urn:x"), XmpValueForm::Resource);
    const std::unique_ptr<NormTree> copy = tree->clone();
    // Cutting at the first newline leaves the root's own line out of the comparison; all nodes
    // below it must match, with their attributes and flags.
    EXPECT_EQ(dump(copy->root()).substr(dump(copy->root()).find('\n')),
        dump(tree->root()).substr(dump(tree->root()).find('\n')));
    EXPECT_EQ(copy->localPrefixes(), tree->localPrefixes());
}

class RecordingWalker : public DOMWalker {
public:
    bool startElement(Element& element) override
    {
        events += "<" + element.getNodeName();
        // Returning false refuses the element, which is how the walker is told not to descend.
        return element.getNodeName() != "dc:skipped";
    }
    void endElement(Element& element) override { events += ">" + element.getNodeName(); }
    void textNode(Text& text) override { events += "'" + text.getData(); }
    std::string events;
};

TEST_F(NormTreeTest, WalkerSkipsTheChildrenAndEndOfARefusedElement)
{
    add(add(tree->root(), "skipped"), "dc:inside", "x");
    add(tree->root(), "kept", "y");
    RecordingWalker walker;
    DOMWalker::walk(walker, &tree->root());
    // Neither dc:inside with its "x" nor an end event for dc:skipped appears, yet the walk goes on
    // to the next sibling.
    EXPECT_EQ(walker.events, "<ntree:ntree<dc:skipped<dc:kept'y>dc:kept>ntree:ntree");
    EXPECT_THROW(DOMWalker::walk(walker, nullptr), xmp_assert_failure);
}

} // namespace
