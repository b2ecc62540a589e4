/*
 * Pins the functions that cut property paths into pieces; these work on strings alone, and no test
 * here builds a tree. Most tests are tables of a path and its expected parts, run in a loop that
 * names the failing path. Outputs are preset with values that no row expects, so a function that
 * leaves one of them unwritten is caught.
 */
#include "text/PathText.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpUtility.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

TEST(SplitPath, ReadsParentLastStepAndSelector)
{
    struct Case {
        std::string path, parent, last;
        int32_t index;
        std::string name, value;
    };
    // The index column tells three things apart: a positive number is the position as written, 0
    // stands for last(), and -1 means that no position was read. Hence [0] and [01] give -1, so
    // that a literal zero is not taken for last(). Name and value are filled by a name=value
    // selector, with or without quotes.
    const Case cases[] = {
        {"", "", "", -1, "", ""},
        {"Keywords/*[3]", "Keywords", "*[3]", 3, "", ""},
        {"Keywords/*[last()]", "Keywords", "*[last()]", 0, "", ""},
        {"*[3]", "", "*[3]", -1, "", ""}, // no "/": the selector is not read
        {"title/*[@xml:lang='x-default']", "title", "*[@xml:lang='x-default']", -1, "@xml:lang", "x-default"},
        {"title/*[@xml:lang=\"fr\"]", "title", "*[@xml:lang=\"fr\"]", -1, "@xml:lang", "fr"},
        {"list/*[Name=plain]", "list", "*[Name=plain]", -1, "Name", "plain"},
        {"list/*[a=']", "list", "*[a=']", -1, "a", ""}, // a lone quote leaves an empty value
        {"Bio/EventList/*[12]/Date", "Bio/EventList/*[12]", "Date", -1, "", ""},
        {"list/*[0]", "list", "*[0]", -1, "", ""},
        {"list/*[01]", "list", "*[01]", -1, "", ""},
        {"list/*[7", "list", "*[7", -1, "", ""}, // no "]": no selector
        {"list/*]7[", "list", "*]7[", -1, "", ""}, // "]" before "[": no selector
        {"list/", "list", "", -1, "", ""},
        {"a/b/", "a/b", "", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The outputs must be cleared even when the path has no such part, so these leftovers must
        // be gone after the call.
        std::string parent = "x", last = "x", name = "x", value = "x";
        int32_t index = 99;
        XmpUtility::SplitPath(c.path, parent, last, index, name, value);
        EXPECT_EQ(parent, c.parent);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(value, c.value);
    }
}

TEST(SplitPath, AnIndexBeyond32BitsIsABadNumber)
{
    std::string parent, last, name, value;
    int32_t index = 0;
    // 2147483647 is the largest int32_t; one more must raise the error, not wrap to a negative
    // index that could pass for "no position".
    EXPECT_NO_THROW(XmpUtility::SplitPath("a/*[2147483647]", parent, last, index, name, value));
    EXPECT_EQ(index, 2147483647);
    EXPECT_THROW(XmpUtility::SplitPath("a/*[2147483648]", parent, last, index, name, value), xmp_bad_number);
    EXPECT_THROW(XmpUtility::SplitPath("a/*[99999999999999999999999]", parent, last, index, name, value),
        xmp_bad_number);
}

TEST(IsAltByLang, RefusesAMissingObject)
{
    EXPECT_THROW(
        XmpUtility::IsAltByLang(nullptr, "ns", "title/*[@xml:lang='x-default']"), XmpKit::not_implemented);
}

TEST(PathText, SplitPropertyPathSeparatesTheItemPart)
{
    struct Case {
        std::string path, property, item;
    };
    // The cut falls before the first step that is more than a plain name: a star, an attribute or
    // a name=value step. What follows stays with the item, so Date is not split off again.
    const Case cases[] = {
        {"Bio/EventList/*[1]/Date", "Bio/EventList", "*[1]/Date"},
        {"title/*[@xml:lang='x-default']", "title", "*[@xml:lang='x-default']"},
        {"a/b", "a/b", ""},
        {"Headline", "Headline", ""},
        {"", "", ""},
        {"a/@xml:lang", "a", "@xml:lang"},
        {"list/x=1/c", "list", "x=1/c"},
        {"list/x=1", "list", "x=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string property = "x", item = "x";
        SplitPropertyPath(c.path, property, item);
        EXPECT_EQ(property, c.property);
        EXPECT_EQ(item, c.item);
    }
}

TEST(PathText, SplitLangAltPathFindsTheLanguage)
{
    struct Case {
        std::string path, array, language;
    };
    // A path without a language selector empties both outputs, while a selector that breaks off
    // still yields the array.
    const Case cases[] = {
        {"title/*[@xml:lang='x-default']", "title", "x-default"}, {"a/b/*[@xml:lang=\"fr\"]", "a/b", "fr"},
        {"title/*[1]", "", ""}, {"title/*[@xml:lang", "title", ""}, // nothing after the name
        {"title/*[@xml:lang=", "title", ""}, // nothing after "="
        {"title/*[@xml:lang='en", "title", "en"}, // no closing quote: to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string array = "x", language = "x";
        SplitLangAltPath(c.path, array, language);
        EXPECT_EQ(array, c.array);
        EXPECT_EQ(language, c.language);
    }
    // The reverse direction writes single quotes, so a path given with double quotes does not come
    // back letter for letter.
    EXPECT_EQ(LangAltItemPath("title", "fr"), "title/*[@xml:lang='fr']");
}

TEST(PathText, SplitQNameAndSplitSteps)
{
    std::string local, prefix;
    SplitQName("dc:title", &local, &prefix);
    EXPECT_EQ(local, "title");
    EXPECT_EQ(prefix, "dc");
    // The prefix still holds "dc" from the call before and must be emptied.
    SplitQName("title", &local, &prefix);
    EXPECT_EQ(local, "title");
    EXPECT_EQ(prefix, "");
    // The first colon alone separates, and a null pointer skips that output.
    SplitQName("a:b:c", &local, nullptr);
    EXPECT_EQ(local, "b:c");

    using Steps = std::vector<std::string>;
    // Slashes inside quotes split as well, as the last row shows. A lone "/" is one step, whereas
    // a leading or trailing slash gives an empty step.
    const std::pair<std::string, Steps> cases[] = {
        {"/", {"/"}},
        {"name", {"name"}},
        {"a/b", {"a", "b"}},
        {"a//b", {"a", "", "b"}},
        {"/a", {"", "a"}},
        {"a/", {"a", ""}},
        {"x/*[f='a/b']", {"x", "*[f='a", "b']"}},
    };
    for (const auto& [path, expected] : cases) {
        // SplitSteps appends to what is there. Were it to clear the vector, the erase below would
        // drop a real step and the comparison would fail.
        Steps steps{"kept"};
        SplitSteps(path, steps);
        steps.erase(steps.begin());
        EXPECT_EQ(steps, expected) << path;
    }
}

} // namespace
