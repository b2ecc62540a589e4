/*
 * Checks that text lookups by id follow the interface language, give an empty string for an id
 * that has no text, and use the English text where Swedish has none.
 */
#include "ResourceTest.h"

#include "resources/StringResources.h"

namespace {

using StringResourcesTest = ProgramResourceTest;

TEST_F(StringResourcesTest, StringsComeInTheInterfaceLanguage)
{
    EXPECT_EQ(LoadStringResourceStd(12002), "Do you want save changes ?");
    EXPECT_EQ(LoadStringResource(12002), "Do you want save changes ?");
    EXPECT_EQ(LoadStringResourceStd(999), "") << "an id without a text";
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    EXPECT_EQ(LoadStringResourceStd(12002), "Vill du spara ändringarna?");
    EXPECT_EQ(LoadStringResourceStd(AFX_IDS_IDLEMESSAGE), "Ready") << "a text only English has";
}

} // namespace
