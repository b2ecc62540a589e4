/*
 * Checks the toolkit's exception types: the text from what(), the detail and number they carry,
 * and which base classes catch them. The classes in the table fall into two families, xmp_error
 * and xmp_client_fault, and a handler for one must not catch a member of the other. The detail has
 * its own getter and stays out of what().
 */
#include "xmptoolkit/XmpErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ErrorCase {
    // Throwing inside a function keeps the exact type, where a stored xmp_error object would be
    // sliced to the base.
    std::function<void()> raise;
    const char* codeName;
    bool isDataError; // xmp_error family, else xmp_client_fault
};

TEST(XmpErrors, EveryClassAnswersItsCodeNameInItsFamily)
{
    const ErrorCase cases[] = {
        {[] { throw xmp_no_match("title"); }, "XMP_ERR_NO_MATCH", true},
        {[] { throw xmp_bad_xml("mismatched tag", 3); }, "XMP_ERR_BAD_XML", true},
        {[] { throw xmp_bad_xmp("no XMP/RDF found"); }, "XMP_ERR_BAD_XMP", true},
        {[] { throw xmp_assert_failure(); }, "XMP_ERR_ASSERT", true},
        {[] { throw xmp_bad_path(); }, "XMP_FAULT_BAD_PATH", false},
        {[] { throw xmp_bad_schema(); }, "XMP_FAULT_BAD_SCHEMA", false},
        {[] { throw xmp_bad_type(); }, "XMP_FAULT_BAD_TYPE", false},
        {[] { throw xmp_bad_number(); }, "XMP_FAULT_BAD_NUMBER", false},
        {[] { throw xmp_bad_feature(); }, "XMP_FAULT_BAD_FEATURE", false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.codeName);
        // There is one flag for each family, so a class that lands in the wrong one fails both
        // checks below.
        bool caughtAsData = false;
        bool caughtAsFault = false;
        try {
            c.raise();
        } catch (const xmp_error& e) {
            caughtAsData = true;
            EXPECT_STREQ(e.what(), c.codeName) << "the detail is never appended";
        } catch (const xmp_client_fault& e) {
            caughtAsFault = true;
            EXPECT_STREQ(e.what(), c.codeName);
        }
        EXPECT_EQ(caughtAsData, c.isDataError);
        EXPECT_EQ(caughtAsFault, !c.isDataError);
    }
}

TEST(XmpErrors, DetailAndNumberSurviveCopies)
{
    const xmp_bad_xml original("not well-formed", 3);
    const xmp_bad_xml copy = original;
    EXPECT_EQ(copy.getDetail(), "not well-formed");
    EXPECT_EQ(copy.getNumber(), 3);
    EXPECT_STREQ(copy.what(), "XMP_ERR_BAD_XML");

    xmp_no_match missing("dc:title");
    EXPECT_EQ(missing.getDetail(), "dc:title");
    // Built from a detail alone, the error has the number 0.
    EXPECT_EQ(missing.getNumber(), 0);
    missing.setDetail("other");
    missing.setNumber(7);
    // A handler for xmp_error sees the object through this base, so values set on the derived type
    // have to be readable here.
    const xmp_error& base = missing;
    EXPECT_EQ(base.getDetail(), "other");
    EXPECT_EQ(base.getNumber(), 7);
}

TEST(XmpErrors, StandardBasesCatchBothFamilies)
{
    EXPECT_THROW(throw xmp_assert_failure(), std::runtime_error);
    EXPECT_THROW(throw xmp_bad_feature(), std::logic_error);
    EXPECT_THROW(XmpKit::AssertFailure(), xmp_assert_failure);
}

TEST(XmpErrors, NotImplementedNamesTheRequestAndWhere)
{
    try {
        XMP_NOT_IMPLEMENTED("XmpMetadata::remove (of attribute)");
        FAIL();
    } catch (const XmpKit::not_implemented& e) {
        const std::string message = e.what();
        // rfind from position 0 matches only at the start. The file name comes without folders, so
        // renaming this file breaks the check, while the text after the colon is left open.
        EXPECT_EQ(message.rfind("XmpMetadata::remove (of attribute) in XmpErrorsTest.cpp:", 0), 0u)
            << message;
    } catch (const xmp_error&) {
        FAIL() << "not_implemented is outside the data-error family";
    }
}

} // namespace
