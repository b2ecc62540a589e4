/*
 * Exercises the document tree through its public calls: linking, moving, replacing and removing
 * nodes, attributes, character data, cloning and lifetime. Many tests start from one small tree
 * and compare its text dump with an expected string, so a misplaced node shows up directly. Nodes
 * outside a tree are held by unique_ptr; linking one hands it to the tree and yields a raw
 * pointer, and removing or replacing hands it back. Refusals are mostly compared by exception
 * code. The lifetime tests build their own documents, so that they can delete one while nodes are
 * still held.
 */
#include "DomDump.h"

#include "dom/Document.h"
#include "dom/NodeMaking.h"
#include "xmptoolkit/XmpErrors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace XmpKit;

namespace {

// Gives 0 when the operation throws nothing, so comparing with a non-zero code also proves that it
// threw. An exception of an unrelated type passes through and fails the test.
uint16_t codeOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const DOMException& e) {
        return e.code();
    }
    return 0;
}

// The document owns the tree; the four raw pointers only refer into it. After a node is removed,
// its pointer stays usable only as long as the returned unique_ptr still holds the node. A fresh
// tree is built for each test, so changes do not carry over.
class Dom : public ::testing::Test {
protected:
    // <root><a><a1/></a><b/></root>
    void SetUp() override
    {
        root = doc->appendChild(doc->createElement("root"));
        a = root->appendChild(doc->createElement("a"));
        a1 = a->appendChild(doc->createElement("a1"));
        b = root->appendChild(doc->createElement("b"));
    }

    std::unique_ptr<Document> doc = createDocument();
    Element* root = nullptr;
    Element* a = nullptr;
    Element* a1 = nullptr;
    Element* b = nullptr;
};

TEST_F(Dom, InsertingLinksAndMovesNodes)
{
    root->insertBefore(doc->createElement("first"), a);
    root->appendChild(a1); // moves: a no longer lists it
    EXPECT_FALSE(a->hasChildNodes());
    EXPECT_EQ(a1->getParentNode(), root);
    EXPECT_EQ(dump(*root), "<root>\n  <first>\n  <a>\n  <b>\n  <a1>\n");
    EXPECT_EQ(root->getChildNodes().getLength(), 4u);
    EXPECT_EQ(root->getChildNodes().item(3), a1);
    EXPECT_EQ(root->getChildNodes().item(4), nullptr);
    EXPECT_EQ(a1->getPreviousSibling(), b);
    EXPECT_EQ(root->getLastChild(), a1);

    // The displaced node comes back to the caller, which is why b can still be read on the next
    // lines: old keeps it alive.
    std::unique_ptr<Node> old = root->replaceChild(doc->createTextNode("t"), b);
    EXPECT_EQ(old.get(), b);
    EXPECT_EQ(b->getParentNode(), nullptr);
    EXPECT_EQ(dump(*root), "<root>\n  <first>\n  <a>\n  \"t\"\n  <a1>\n");
    EXPECT_EQ(root->replaceChild(a, a), nullptr) << "the same node twice changes nothing";
}

TEST_F(Dom, AppendNewLinksAsTheLastChild)
{
    const uint64_t version = root->childVersion();
    Element* c = root->appendNew<Element>("c");
    Text* t = b->appendNew<Text>("t");
    EXPECT_EQ(dump(*root), "<root>\n  <a>\n    <a1>\n  <b>\n    \"t\"\n  <c>\n");
    EXPECT_EQ(c->getParentNode(), root);
    EXPECT_EQ(c->getPreviousSibling(), b);
    EXPECT_EQ(c->getNextSibling(), nullptr);
    EXPECT_EQ(root->getLastChild(), c);
    EXPECT_EQ(root->childCount(), 3u);
    EXPECT_NE(root->childVersion(), version);
    EXPECT_EQ(b->getFirstChild(), t);
    EXPECT_EQ(t->getPreviousSibling(), nullptr);
    EXPECT_EQ(c->getOwnerDocument(), doc.get());
    // A linked node belongs to the tree: removing it hands it back like any other.
    std::unique_ptr<Node> removed = root->removeChild(c);
    EXPECT_EQ(root->getLastChild(), b);
}

TEST_F(Dom, RefusedInsertionsAndRemovalsChangeNothing)
{
    const std::string before = dump(*doc);
    auto other = createDocument();
    // Both are passed with std::move below and must still be held here afterwards, so an insertion
    // may take the node only after its checks have passed.
    std::unique_ptr<Element> foreign = other->createElement("foreign");
    std::unique_ptr<Element> fresh = doc->createElement("fresh");

    const std::pair<uint16_t, std::function<void()>> cases[] = {
        {3, [&] { root->insertBefore(a, a); }}, // before itself
        {3, [&] { a1->appendChild(root); }}, // an ancestor
        {3, [&] { a->appendChild(a); }}, // itself
        {4, [&] { root->appendChild(std::move(foreign)); }}, // another document's node
        {8, [&] { root->insertBefore(std::move(fresh), a1); }}, // reference is a grandchild
        {8, [&] { root->removeChild(a1); }}, // a grandchild
        {8, [&] { root->replaceChild(b, a1); }},
    };
    // The cases share one tree, so the dump after each also guards the next: a half-done move
    // would show as a difference from before.
    for (const auto& [code, operation] : cases) {
        EXPECT_EQ(codeOf(operation), code);
        EXPECT_EQ(dump(*doc), before);
    }
    EXPECT_NE(foreign, nullptr) << "a refused node stays with its holder";
    EXPECT_NE(fresh, nullptr);

    std::unique_ptr<Attr> attribute = doc->makeAttribute("x", "1");
    EXPECT_EQ(codeOf([&] { root->appendChild(std::move(attribute)); }), 3);

    Text* text = b->appendChild(doc->createTextNode("t"));
    EXPECT_EQ(codeOf([&] { text->appendChild(doc->createElement("under")); }), 3)
        << "a text holds no children";
    EXPECT_FALSE(text->hasChildNodes());
    EXPECT_EQ(text->getLastChild(), nullptr);
}

// The last child is reached through the first one: every change at either end or in the
// middle must leave the list reading the same both ways.
TEST_F(Dom, SiblingLinksReadTheSameBothWays)
{
    // Reads the names from both ends, putting each name met on the way back in front so that both
    // strings run first to last. Agreement gives the plain names; otherwise the result holds both,
    // so the failure message shows where the links disagree.
    const auto bothWays = [](const Node& parent) {
        std::string forward, backward;
        for (const Node* n = parent.getFirstChild(); n; n = n->getNextSibling())
            forward += n->getNodeName();
        for (const Node* n = parent.getLastChild(); n; n = n->getPreviousSibling())
            backward.insert(0, n->getNodeName());
        return forward == backward ? forward : forward + ", backwards " + backward;
    };
    Element* list = root->appendChild(doc->createElement("list"));
    // A new element before `before` holding one child per letter of `members`.
    const auto groupBefore = [&](Node& parent, Node* before, const std::string& members) {
        Element* group = parent.insertBefore(doc->createElement("group"), before);
        for (const char member : members)
            group->appendChild(doc->createElement(std::string(1, member)));
        return group;
    };
    // The steps run in order on the same list, each starting from what the one before left, so
    // moving or dropping one can change the expected text of those after it. For example, from
    // "be", inserting the last child before the first gives "eb", and appending the first then
    // gives "be" again.
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[&] { list->appendChild(doc->createElement("c")); }, "c"},
        {[&] { list->insertBefore(doc->createElement("a"), list->getFirstChild()); }, "ac"},
        {[&] { list->insertBefore(doc->createElement("b"), list->getLastChild()); }, "abc"},
        {[&] { list->appendChild(doc->createElement("d")); }, "abcd"},
        {[&] { list->removeChild(list->getFirstChild()); }, "bcd"},
        {[&] { list->removeChild(list->getLastChild()); }, "bc"},
        {[&] { list->appendChild(doc->createElement("e")); }, "bce"},
        {[&] { list->removeChild(list->getFirstChild()->getNextSibling()); }, "be"},
        {[&] { list->insertBefore(list->getLastChild(), list->getFirstChild()); }, "eb"},
        {[&] { list->appendChild(list->getFirstChild()); }, "be"},
        {[&] { list->removeChild(list->getLastChild()); }, "b"},
        {[&] { list->removeChild(list->getFirstChild()); }, ""},
        {[&] { list->appendChild(doc->createElement("f")); }, "f"},
        // A group in the list gives way to its members: as the only child, first, in the
        // middle, last, and without members.
        {[&] { list->replaceWithChildren(groupBefore(*list, list->getFirstChild(), "hi")); }, "hif"},
        {[&] { list->replaceWithChildren(groupBefore(*list, nullptr, "gk")); }, "hifgk"},
        {[&] { list->replaceWithChildren(groupBefore(*list, list->getFirstChild(), "a")); }, "ahifgk"},
        {[&] { list->replaceWithChildren(groupBefore(*list, list->getLastChild(), "jm")); }, "ahifgjmk"},
        {[&] { list->replaceWithChildren(groupBefore(*list, list->getFirstChild()->getNextSibling(), "")); },
            "ahifgjmk"},
        {[&] {
             // The list is emptied first so that the group is its only child, with no sibling on
             // either side to link the members to.
             while (list->getFirstChild())
                 list->removeChild(list->getFirstChild());
             Node* only = groupBefore(*list, nullptr, "nop");
             list->replaceWithChildren(only);
         },
            "nop"},
    };
    for (const auto& [step, expected] : steps) {
        step();
        EXPECT_EQ(bothWays(*list), expected);
        EXPECT_EQ(list->childCount(), expected.size());
        // The first child gives access to the last one, but that must not show through as a
        // previous sibling.
        EXPECT_EQ(list->getFirstChild() ? list->getFirstChild()->getPreviousSibling() : nullptr, nullptr);
        // Members taken out of a group must point to the list, not to the group they came from.
        for (const Node* n = list->getFirstChild(); n; n = n->getNextSibling())
            EXPECT_EQ(n->getParentNode(), list);
    }
}

TEST_F(Dom, RemovedNodesPassToTheCaller)
{
    std::unique_ptr<Node> removed = root->removeChild(a);
    EXPECT_EQ(removed->getParentNode(), nullptr);
    // a stood before b, so its sibling link has to be cleared on removal; otherwise it would still
    // point into the tree.
    EXPECT_EQ(removed->getNextSibling(), nullptr);
    EXPECT_EQ(root->getFirstChild(), b);
    EXPECT_EQ(removed->getFirstChild(), a1) << "the subtree goes with it";
    b->appendChild(std::move(removed));
    EXPECT_EQ(dump(*root), "<root>\n  <b>\n    <a>\n      <a1>\n");
}

TEST_F(Dom, AttributesKeepTheirOrderAndAreReplacedInPlace)
{
    EXPECT_EQ(root->getAttribute("missing"), "");
    EXPECT_EQ(root->getAttributes(), nullptr) << "reading makes no attribute map";

    root->setAttribute("x", "1");
    root->setAttribute("y", "2");
    root->setAttribute("x", "3");
    ASSERT_NE(root->getAttributes(), nullptr);
    EXPECT_EQ(root->getAttributes()->getLength(), 2u);
    // The first 18 characters are exactly the root's start tag; the lines of its children are cut
    // off.
    EXPECT_EQ(dump(*root).substr(0, 18), "<root x=\"3\" y=\"2\">");

    Attr* x = root->getAttributeNode("x");
    EXPECT_EQ(x->getFirstChild()->getNodeType(), TEXT_NODE) << "the value is a text child";
    EXPECT_EQ(x->getNodeValue(), "3");
    EXPECT_EQ(x->getParentNode(), nullptr);
    EXPECT_FALSE(x->getSpecified());

    // A name already present is refused here with 11, whereas setNamedItem on the map replaces the
    // attribute and returns the old one.
    EXPECT_EQ(codeOf([&] { root->setAttributeNode(doc->makeAttribute("y", "9")); }), 11);
    std::unique_ptr<Attr> old = root->getAttributes()->setNamedItem(doc->makeAttribute("x", "4"));
    EXPECT_EQ(old.get(), x);
    EXPECT_EQ(root->getAttributes()->item(0)->getValue(), "4") << "same position";

    auto other = createDocument();
    EXPECT_EQ(codeOf([&] { root->getAttributes()->setNamedItem(other->makeAttribute("z", "")); }), 4);
    // The two removals from the map differ in code: 11 for a name that is present, 8 for one that
    // is not found.
    EXPECT_EQ(codeOf([&] { root->getAttributes()->removeNamedItem("x"); }), 11);
    EXPECT_EQ(codeOf([&] { root->getAttributes()->removeNamedItem("none"); }), 8);
    EXPECT_EQ(codeOf([&] { root->removeAttribute("x"); }), 11);
    // An empty name is reported as xmp_assert_failure, so the exception type is checked here
    // instead of a code.
    EXPECT_THROW(root->getAttributes()->setNamedItem(doc->makeAttribute("", "v")), xmp_assert_failure);
}

TEST_F(Dom, CharacterDataByByteOffsets)
{
    Text* text = root->appendChild(doc->createTextNode("abcdef"));
    // A count past the end is cut to what is left, so 10 from offset 2 gives four bytes. An offset
    // equal to the length, 6, is still valid and gives an empty text; 7 is refused.
    EXPECT_EQ(text->substringData(2, 10), "cdef");
    EXPECT_EQ(text->substringData(6, 1), "");
    EXPECT_EQ(codeOf([&] { text->substringData(7, 1); }), 1);
    EXPECT_EQ(codeOf([&] { text->setNodeValue("x"); }), 7);
    EXPECT_EQ(codeOf([&] { text->splitText(1); }), 11);

    // Deleting 100 bytes from offset 2 stops at the end and leaves "ab"; inserting at offset 4,
    // the length, appends.
    const struct {
        std::function<void(Text&)> edit;
        std::string expected;
    } cases[] = {
        {[](Text& t) { t.insertData(2, "x"); }, "abxcd"},
        {[](Text& t) { t.deleteData(1, 2); }, "ad"},
        {[](Text& t) { t.deleteData(2, 100); }, "ab"},
        {[](Text& t) { t.replaceData(1, 2, "XYZ"); }, "aXYZd"},
        {[](Text& t) { t.appendData("e"); }, "abcde"},
        {[](Text& t) { t.insertData(4, "!"); }, "abcd!"},
    };
    for (const auto& c : cases) {
        text->setData("abcd");
        c.edit(*text);
        EXPECT_EQ(text->getData(), c.expected);
        EXPECT_EQ(text->getNodeValue(), c.expected);
    }
    text->setData("abcd");
    EXPECT_EQ(codeOf([&] { text->insertData(5, "x"); }), 1);
    EXPECT_EQ(codeOf([&] { text->deleteData(5, 1); }), 1);
    EXPECT_EQ(text->getData(), "abcd");

    ProcessingInstruction* pi = root->appendChild(doc->createProcessingInstruction("target", "data"));
    EXPECT_EQ(pi->getTarget(), "target");
    pi->setData("new");
    EXPECT_EQ(pi->getNodeValue(), "new");
}

TEST_F(Dom, CloningCopiesFlagsAttributesAndOnDemandChildren)
{
    a->setAttribute("x", "1");
    // Parent and child get different flags, so the deep copy below shows that each node keeps its
    // own.
    a->setNodeFlags(0x3);
    a1->setNodeFlags(0x2);
    a1->appendChild(doc->createTextNode("text"));

    std::unique_ptr<Node> deep = a->cloneNode(true);
    EXPECT_EQ(dump(*deep), dump(*a));
    EXPECT_EQ(deep->getNodeFlags(), 0x3u);
    EXPECT_EQ(deep->getFirstChild()->getNodeFlags(), 0x2u);
    EXPECT_EQ(deep->getParentNode(), nullptr);
    EXPECT_EQ(deep->getOwnerDocument(), doc.get());

    static_cast<Element*>(deep.get())->setAttribute("x", "changed");
    EXPECT_EQ(a->getAttribute("x"), "1") << "attributes are copies";

    // A shallow copy keeps attributes and flags but no children. Clearing 0x1 from the copied 0x3
    // leaves 0x2.
    std::unique_ptr<Node> shallow = a->cloneNode(false);
    EXPECT_EQ(dump(*shallow), "<a x=\"1\">\n");
    EXPECT_TRUE(shallow->testNodeFlags(0x1));
    shallow->clearNodeFlags(0x1);
    EXPECT_EQ(shallow->getNodeFlags(), 0x2u);
    EXPECT_FALSE(shallow->testNodeFlags(0x1));

    // Even a deep clone of the document comes out without children, and the copy refuses to create
    // elements.
    std::unique_ptr<Node> docCopy = doc->cloneNode(true);
    EXPECT_FALSE(docCopy->hasChildNodes());
    EXPECT_EQ(codeOf([&] { static_cast<Document&>(*docCopy).createElement("x"); }), 11);
}

TEST_F(Dom, DocumentQueriesAndUnsupportedKinds)
{
    EXPECT_EQ(doc->getDocumentElement(), root);
    EXPECT_EQ(doc->getOwnerDocument(), nullptr);
    EXPECT_EQ(root->getOwnerDocument(), doc.get());
    EXPECT_EQ(doc->getNodeName(), "#document");
    EXPECT_EQ(doc->getDoctype(), nullptr);
    EXPECT_EQ(codeOf([&] { doc->createComment("c"); }), 11);
    EXPECT_EQ(codeOf([&] { doc->createAttribute("c"); }), 11);
    EXPECT_EQ(codeOf([&] { doc->createDocumentFragment(); }), 11);

    // A count cannot be -1, so these start values prove that CountChildren writes its results,
    // including the 0 elements of the childless b, where it returns false.
    int elements = -1, texts = -1;
    root->appendChild(doc->createTextNode("t"));
    EXPECT_TRUE(CountChildren(root, elements, texts));
    EXPECT_EQ(elements, 2);
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(CountChildren(b, elements, texts));
    EXPECT_EQ(elements, 0);
    EXPECT_EQ(countElementChildren(root), 2u);
    EXPECT_STREQ(NodeTypeName(PROCESSING_INSTRUCTION_NODE), "PROCESSING_INSTRUCTION_NODE");
    EXPECT_STREQ(NodeTypeName(40), "NONE");

    const DOMImplementation& implementation = doc->getImplementation();
    EXPECT_TRUE(implementation.hasFeature("XML", ""));
    // The feature name is matched in either letter case, and an empty version asks for no version
    // in particular.
    EXPECT_TRUE(implementation.hasFeature("xml", "1.0"));
    EXPECT_FALSE(implementation.hasFeature("xml", "2"));
    EXPECT_FALSE(implementation.hasFeature("html", ""));
}

TEST(DomLifetime, NodesHeldOutsideTheTreeOutliveTheirDocument)
{
    // Removed, replaced and never linked nodes stay usable after their document is deleted,
    // and are freed by their holder (AddressSanitizer reports a use after free or a leak).
    auto doc = createDocument();
    Element* root = doc->appendChild(doc->createElement("root"));
    Element* kept = root->appendChild(doc->createElement("kept"));
    kept->setAttribute("x", "1");
    kept->appendChild(doc->createTextNode(std::string(100, 'v')));
    // Three nodes end up outside the tree here: a replaced attribute, a removed element and one
    // never linked. They are the ones that must outlive the document.
    std::unique_ptr<Attr> replaced = kept->getAttributes()->setNamedItem(doc->makeAttribute("x", "2"));
    std::unique_ptr<Node> removed = root->removeChild(kept);
    std::unique_ptr<Element> fresh = doc->createElement("fresh");
    // What stays in the tree goes with the document, long texts included (LeakSanitizer).
    Element* gone = root->appendChild(doc->createElement("gone"));
    gone->setAttribute("long", std::string(50, 'a'));
    gone->appendChild(doc->createTextNode(std::string(60, 't')));
    gone->appendChild(doc->createProcessingInstruction("pi", std::string(70, 'd')));
    doc.reset();

    // The owner must read as null, since a pointer to the deleted document would dangle.
    EXPECT_EQ(removed->getOwnerDocument(), nullptr);
    EXPECT_EQ(static_cast<Element&>(*removed).getAttribute("x"), "2");
    EXPECT_EQ(replaced->getValue(), "1");
    // Cloning, linking and setting attributes still have to work with no document left.
    fresh->appendChild(removed->cloneNode(true));
    fresh->setAttribute("y", "3");
    EXPECT_EQ(dump(*fresh), "<fresh y=\"3\">\n  <kept x=\"2\">\n    \"" + std::string(100, 'v') + "\"\n");
    removed.reset();
    fresh.reset();
    replaced.reset();

    // Storage given back is taken again by later nodes of the same document.
    auto reused = createDocument();
    Element* top = reused->appendChild(reused->createElement("top"));
    for (int i = 0; i < 1000; ++i) {
        Element* item = top->appendChild(reused->createElement("item"));
        item->setAttribute("n", std::to_string(i));
        // The returned unique_ptr is dropped at once, which frees the item with its attribute, so
        // item must not be used after this. A thousand rounds thus give storage back and ask for
        // it again, with one item linked at a time.
        top->removeChild(item);
    }
    EXPECT_FALSE(top->hasChildNodes());
}

TEST(DomLifetime, DeepAndWideTreesAreFreedWithoutRecursion)
{
    auto doc = createDocument();
    Node* node = doc->appendChild(doc->createElement("root"));
    // Each round goes one level deeper, so the chain ends 200000 elements below the root. Freeing
    // it with one nested call per level could exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        node = node->appendChild(doc->createElement("deep"));
    Node* wide = doc->getDocumentElement()->appendChild(doc->createElement("wide"));
    for (int i = 0; i < 200000; ++i)
        wide->appendChild(doc->createTextNode("x"));
    doc.reset(); // AddressSanitizer reports any node left behind
}

} // namespace
