#include "registry/NamespaceRegistry.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

using namespace XmpKit;

namespace {

class NamespaceRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        Terminate();
        Initialize();
    }
    void TearDown() override { Terminate(); }
};

TEST_F(NamespaceRegistry, StartsWithTheStandardRows)
{
    const NamespaceTable& table = GetNamespaces();
    EXPECT_EQ(table.size(), 29u);
    EXPECT_EQ(table.at("rdf"), Ns::Rdf);
    EXPECT_EQ(table.at("xap"), "http://ns.adobe.com/xap/1.0/");
    EXPECT_EQ(table.at("dc"), "http://purl.org/dc/elements/1.1/");
    EXPECT_EQ(table.at("iX"), "http://ns.adobe.com/iX/1.0/");
    EXPECT_EQ(table.at("stRit"), "http://ns.adobe.com/xap/1.0/sType/Right#");
    EXPECT_EQ(PrefixOf(Ns::Photoshop), "photoshop");
    EXPECT_EQ(QualifiedName(Ns::DC, "title"), "dc:title");
    EXPECT_EQ(QualifiedName("http://example.com/unknown/", "title"), "title");
    EXPECT_EQ(PrefixOf("http://example.com/unknown/"), "");
}

TEST_F(NamespaceRegistry, RegistrationRules)
{
    struct Case {
        const char* uri;
        const char* prefix;
        const char* expectedPrefix; // under which the URI is registered afterwards; "" = not
    };
    const Case cases[] = {
        {Ns::Rdf, "rdf", "rdf"}, // already there: nothing changes
        {"http://example.com/a/", "dc", "dc_1"}, // prefix taken by another URI
        {"http://example.com/b/", "dc", "dc_2"}, // the next free number
        {Ns::DC, "elements", "dc"}, // a known URI keeps its prefix
        {"http://example.com/c/", "", "_1"}, // no prefix: generated
        {"http://example.com/d/", "kv", "kv"}, // a free prefix is taken
        {"http://example.com/e/", "kv_1", "kv_1"}, // a free prefix that looks generated
        {"http://example.com/f/", "kv", "kv_2"}, // ... is skipped by generation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " as " + c.prefix);
        RegisterNamespace(c.uri, c.prefix);
        EXPECT_EQ(PrefixOf(c.uri), c.expectedPrefix);
    }
    EXPECT_EQ(GetNamespaces().count("elements"), 0u) << "the refused preferred prefix stays free";
    EXPECT_EQ(GetNamespaces().size(), 29u + 6u);

    RegisterNamespace("", "");
    EXPECT_EQ(GetNamespaces().size(), 29u + 6u) << "empty URI and prefix add nothing";
}

TEST_F(NamespaceRegistry, PrefixesNoElementNameCanCarryAreGenerated)
{
    // A packet's declarations register these as well: "xmlns:1" or "xmlns:a:b" are attribute
    // names a parser takes, but no element or attribute name written with them reads back.
    struct Case {
        const char* uri;
        const char* prefix;
        const char* expectedPrefix;
    };
    const Case cases[] = {
        {"http://example.com/a/", "1", "_1"},
        {"http://example.com/b/", "-x", "_2"},
        {"http://example.com/c/", "a:b", "_3"},
        {"http://example.com/d/", "xmlns", "_4"},
        {"http://example.com/e/", "xml", "_5"},
        {"http://example.com/f/", "_a-1.b", "_a-1.b"}, // a name as XML allows it stays
        {"http://example.com/g/", "xmlfoo", "xmlfoo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " as " + c.prefix);
        RegisterNamespace(c.uri, c.prefix);
        EXPECT_EQ(PrefixOf(c.uri), c.expectedPrefix);
    }
}

TEST_F(NamespaceRegistry, RequireNamespaceRefusesUnknownUris)
{
    EXPECT_NO_THROW(RequireNamespace(Ns::Tiff));
    EXPECT_THROW(RequireNamespace("http://example.com/never/"), xmp_bad_schema);
    EXPECT_THROW(RequireNamespace("http://purl.org/dc/elements/1.1"), xmp_bad_schema) << "whole URIs only";
    EXPECT_EQ(GetNamespaces().size(), 29u);
}

TEST_F(NamespaceRegistry, ShutDownForgetsRegistrations)
{
    RegisterNamespace("http://example.com/kavel/", "kv");
    Initialize(); // a second start changes nothing
    EXPECT_EQ(PrefixOf("http://example.com/kavel/"), "kv");
    EXPECT_TRUE(IsInitialized());

    Terminate();
    EXPECT_FALSE(IsInitialized());
    Initialize();
    EXPECT_EQ(PrefixOf("http://example.com/kavel/"), "");
    EXPECT_EQ(GetNamespaces().size(), 29u);
}

TEST_F(NamespaceRegistry, RegistrationStartsTheToolkit)
{
    Terminate();
    RegisterNamespace("http://example.com/kavel/", "kv");
    EXPECT_TRUE(IsInitialized());
    EXPECT_EQ(PrefixOf("http://example.com/kavel/"), "kv");
}

} // namespace
