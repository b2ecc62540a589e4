/*
 * Checks how paths are resolved against a small tree: what each step form selects, which error a
 * bad path raises, what create mode adds and how a node is turned back into a path. The fixture
 * keeps plain pointers to the nodes it builds, while the tree owns them. In lookups, malformed
 * steps raise xmp_bad_path, positions outside an array raise xmp_bad_number, and a name that is
 * not there gives null; the tests hold these three outcomes apart. Some tests also add to the
 * tree, so the order of statements within them matters.
 */
#include "tree/NormTree.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

// dc:title with the items x-default and fr, dc:subject with two items.
class PathEvaluationTest : public ::testing::Test {
protected:
    // The order of insertion is part of the setup: x-default must be the first title item and
    // "two" the last subject, because later tests address them by position and by last().
    void SetUp() override
    {
        Initialize();
        title = add(tree->root(), "title");
        defaultTitle = add(*title, "rdf:Alt", "Title");
        defaultTitle->setAttribute("xml:lang", "x-default");
        frenchTitle = add(*title, "rdf:Alt", "Titre");
        frenchTitle->setAttribute("xml:lang", "fr");
        subject = add(tree->root(), "subject");
        firstSubject = add(*subject, "rdf:Bag", "one");
        secondSubject = add(*subject, "rdf:Bag", "two");
    }

    Element* add(Element& parent, const std::string& name, const std::string& text = {})
    {
        Element* element = parent.appendChild(tree->createElement(name));
        if (!text.empty())
            tree->setText(*element, text);
        return element;
    }

    std::unique_ptr<NormTree> tree = NormTree::create(Ns::DC);
    Element* title = nullptr;
    Element* defaultTitle = nullptr;
    Element* frenchTitle = nullptr;
    Element* subject = nullptr;
    Element* firstSubject = nullptr;
    Element* secondSubject = nullptr;
};

TEST_F(PathEvaluationTest, LookupSelectsWhatEachStepFormNames)
{
    // A null on the right means no match without an error. Languages match without regard to case
    // but as a whole, so 'FR' finds fr and 'f' finds nothing. Leading zeros are allowed, so 002 is
    // 2, and the name before a position is not checked, as x[1] shows. A bare "*" stays on the
    // array and "@*" stays on the element.
    const std::vector<std::pair<std::string, Node*>> rows = {
        {"title", title},
        {"dc:title", title},
        {"dc:title/", title},
        {"dc:title/*[@xml:lang='x-default']", defaultTitle},
        {"dc:title/*[@xml:lang='FR']", frenchTitle},
        {"dc:title/*[@xml:lang=\"fr\"]", frenchTitle},
        {"dc:title/rdf:Alt[@xml:lang='fr']", nullptr}, // X is compared with local names as written
        {"dc:title/Alt[@xml:lang='fr']", frenchTitle},
        {"dc:title/*[@xml:lang='f']", nullptr},
        {"dc:subject/*[2]", secondSubject},
        {"dc:subject/*[002]", secondSubject},
        {"dc:subject/x[1]", firstSubject},
        {"dc:subject/*[last()]", secondSubject},
        {"dc:subject/*", subject},
        {"dc:subject/*/", subject},
        {"", &tree->root()},
        {"*", &tree->root()},
        {"/", nullptr},
        {"dc:creator", nullptr},
        {"dc:creator/*[1]", nullptr},
        {"dc:subject/*[1]/@*", firstSubject},
    };
    for (const auto& [path, expected] : rows)
        EXPECT_EQ(tree->find(path, false), expected) << path;

    // last() takes the last child whatever its kind; a step below a text node is no path.
    Element* format = add(tree->root(), "format", "image/png");
    EXPECT_EQ(tree->find("dc:format/*[last()]", false), format->getFirstChild());
    EXPECT_THROW(tree->find("dc:format/*[last()]/x", false), xmp_bad_path);

    // An attribute step gives the attribute node itself, not its element, so callers must look at
    // the node type before casting.
    Node* language = tree->find("dc:title/*[1]/@xml:lang", false);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->getNodeType(), ATTRIBUTE_NODE);
    EXPECT_EQ(language->getNodeValue(), "x-default");
}

TEST_F(PathEvaluationTest, ItemsOfALongArrayAreFoundInAnyOrderAndAfterChanges)
{
    // Reads jump about a long array, which changes between them: each read must give the item
    // now at that position, however the previous reads were answered.
    std::vector<std::string> expected = {"one", "two"};
    for (int i = 3; i <= 200; ++i) {
        add(*subject, "rdf:Bag", "item " + std::to_string(i));
        expected.push_back("item " + std::to_string(i));
    }
    auto valueAt = [&](size_t n) {
        Node* node = tree->lookup("subject/*[" + std::to_string(n) + "]");
        std::string value;
        uint32_t flags = 0;
        return node && NormTree::getValue(static_cast<Element&>(*node), value, flags) ? value : "<none>";
    };
    // Mixes neighbours, a repeated position, both ends and long jumps in either direction.
    // Position 200 stays valid in each round because one item leaves and one enters between
    // rounds.
    const size_t order[] = {100, 101, 99, 3, 150, 150, 200, 1, 57, 120, 58, 199, 2, 80};
    for (int round = 0; round < 3; ++round) {
        for (const size_t n : order)
            ASSERT_EQ(valueAt(n), expected[n - 1]) << "round " << round << ", item " << n;
        // Between rounds an item goes from the middle and one comes in near the front.
        subject->removeChild(tree->itemAt(*subject, 90));
        // The vector must follow the tree step by step: position 90 is index 89, and inserting
        // before position 5 is index 4. After the first change, old items 5 to 89 sit one place
        // higher while those after 90 are back where they were, so position 57 now holds "item 56"
        // and position 100 still "item 100".
        expected.erase(expected.begin() + 89);
        Element* added = subject->insertBefore(tree->createElement("rdf:Bag"), tree->itemAt(*subject, 5));
        tree->setText(*added, "new " + std::to_string(round));
        expected.insert(expected.begin() + 4, "new " + std::to_string(round));
    }
    // One past the end and zero must both come back from lookup as a miss, although find raises
    // xmp_bad_number for such positions.
    EXPECT_EQ(valueAt(expected.size() + 1), "<none>");
    EXPECT_EQ(valueAt(0), "<none>");
}

TEST_F(PathEvaluationTest, FieldPredicatesMatchTheFirstTextOfAField)
{
    Element* events = add(tree->root(), "coverage");
    Element* first = add(*events, "rdf:Seq");
    add(*first, "dc:date", "1901");
    Element* second = add(*events, "rdf:Seq");
    add(*second, "dc:date", "1902");
    // The bare field name in a predicate takes the schema prefix too, so date matches dc:date. The
    // result is the item that holds the field, not the field.
    EXPECT_EQ(tree->find("coverage/*[date='1902']", false), second);
    EXPECT_EQ(tree->find("coverage/*[date='1903']", false), nullptr);
    EXPECT_EQ(tree->find("coverage/*/date", false), nullptr); // "*" stays on the array
    EXPECT_EQ(tree->find("coverage/*[1]/date", false), FirstElementChild(*first));
}

TEST_F(PathEvaluationTest, MalformedStepsAndIndexesAreRefused)
{
    // Covers letters mixed with digits, unknown functions, quotes that do not pair, a missing
    // bracket or value, and text after the closing bracket. Nothing may follow an attribute step,
    // not even the empty step of a trailing slash, although "dc:title/" is accepted.
    const char* badPaths[] = {
        "dc:subject/*[x1]",
        "dc:subject/*[1x]",
        "comment()",
        "dc:subject/*[first()]",
        "dc:title/*[@xml:lang='fr\"]",
        "dc:subject/*[1]x",
        "dc:subject/@*/x",
        "dc:subject/@*/",
        "dc:title/*[1]/@xml:lang/x",
        "dc:subject/*[@xml:lang=]",
        "dc:subject/[1",
        "a=b",
    };
    for (const char* path : badPaths)
        EXPECT_THROW(tree->find(path, false), xmp_bad_path) << path;

    // The array has two items, so valid positions are 1 and 2. The last index is far too large for
    // any position and must end in the same error, not wrap round to a small number.
    const char* badIndexes[] = {"dc:subject/*[3]", "dc:subject/*[0]", "dc:subject/*[99999999999999999999]"};
    for (const char* path : badIndexes)
        EXPECT_THROW(tree->find(path, false), xmp_bad_number) << path;
}

TEST_F(PathEvaluationTest, LookupBelowNothingSelectsNothingUnlessStrictMeetsAnAttribute)
{
    // The first argument is the strict switch. It makes a difference for an attribute step below a
    // missing element: null without it, an error with it.
    EXPECT_EQ(tree->evaluate(false, "dc:creator/x/y", false), nullptr);
    EXPECT_EQ(tree->evaluate(false, "dc:creator/@xml:lang", false), nullptr);
    EXPECT_THROW(tree->evaluate(true, "dc:creator/@xml:lang", false), xmp_bad_path);
}

TEST_F(PathEvaluationTest, CreateModeMakesMissingNamesAndLanguageItems)
{
    Node* created = tree->find("dc:coverage/dc:spatial", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getNodeName(), "dc:spatial");
    EXPECT_EQ(created->getParentNode()->getNodeName(), "dc:coverage");

    // Each bare name gets the schema prefix as it is created, on both levels.
    Node* two = tree->find("source/format", true);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getNodeName(), "dc:format");
    EXPECT_EQ(two->getParentNode()->getNodeName(), "dc:source");

    // The new item takes the kind of the array it joins, rdf:Alt, goes to the end and already
    // carries the requested language.
    Node* german = tree->find("dc:title/*[@xml:lang='de']", true);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->getNodeName(), "rdf:Alt");
    EXPECT_EQ(german, title->getLastChild());
    EXPECT_EQ(static_cast<Element*>(german)->getAttribute("xml:lang"), "de");

    Node* attribute = tree->find("dc:subject/*[1]/@xml:lang", true);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(firstSubject->getAttribute("xml:lang"), "");
}

TEST_F(PathEvaluationTest, CreateModeRefusesWhatItCannotMake)
{
    add(tree->root(), "rights");
    // The element is still empty, so no existing item tells which kind of array it is.
    EXPECT_THROW(tree->find("dc:rights/*[@xml:lang='x-default']", true), xmp_bad_path);
    tree->find("dc:coverage/dc:spatial", true);
    EXPECT_THROW(tree->find("dc:coverage/*[@xml:lang='x-default']", true), xmp_bad_path); // no array
    EXPECT_THROW(tree->find("dc:rights/*[last()]", true), xmp_bad_path);
    EXPECT_THROW(tree->find("dc:subject/*[date='1']", true), xmp_bad_path);
    // A position is not a request to append: 3 is just past the two items and is still refused.
    EXPECT_THROW(tree->find("dc:subject/*[3]", true), xmp_bad_number);
    // Names no XML reader would take back are never created.
    for (const char* path : {"dc:a b", "dc:1x", "dc:a<b", "x:", "dc:\xDEsub", "rdf:li", "dc:coverage/rdf:Bag",
             "xap:CreatorTool", "dc:subject/*[1]/@a b", "dc:title/*[@a&b='v']"})
        EXPECT_THROW(tree->find(path, true), xmp_bad_path) << path;
    // Here \xC3\xA4 is a complete UTF-8 sequence; in the refused "\xDEsub" the lead byte has no
    // continuation byte after it.
    EXPECT_NE(tree->find("dc:\xC3\xA4rende", true), nullptr); // letters beyond ASCII are fine
    // The same xap name is refused at the top level by the loop above, where the tree's own schema
    // is required.
    EXPECT_NE(tree->find("dc:coverage/xap:CreatorTool", true), nullptr); // fields may be of any schema
    // An unknown prefix fails the lookup among children, or the creation below an empty element.
    EXPECT_THROW(tree->find("nosuchprefix:thing", true), xmp_bad_path);
    // Depends on dc:rights still being empty after all the refused calls above.
    EXPECT_THROW(tree->find("dc:rights/nosuchprefix:thing", true), xmp_bad_schema);
}

TEST_F(PathEvaluationTest, CanonicalPathsUseLanguagesForAlternativesAndPositionsElsewhere)
{
    // The target comes either as a node with an empty path or as a path with a null node. The
    // result drops the schema prefix, and last() becomes the actual position.
    EXPECT_EQ(tree->pathOf({}, secondSubject), "subject/*[2]");
    EXPECT_EQ(tree->pathOf({}, frenchTitle), "title/*[@xml:lang='fr']");
    EXPECT_EQ(tree->pathOf("dc:subject/*[last()]", nullptr), "subject/*[2]");
    EXPECT_EQ(tree->pathOf("dc:title/*[1]/@xml:lang", nullptr), "title/*[@xml:lang='x-default']/@xml:lang");
    EXPECT_THROW(tree->pathOf("dc:creator", nullptr), xmp_no_match);
    add(tree->root(), "format", "image/png");
    EXPECT_THROW(tree->pathOf("dc:format/*[last()]", nullptr), xmp_bad_path); // a text
}

TEST_F(PathEvaluationTest, CountItemsNeedsAStarAndAnArray)
{
    size_t count = 0;
    EXPECT_TRUE(tree->countItems("subject/*", count));
    EXPECT_EQ(count, 2u);
    // Without the star the answer is false even though the property is an array with items.
    EXPECT_FALSE(tree->countItems("subject", count));
    EXPECT_FALSE(tree->countItems("creator/*", count));
}

} // namespace
