/*
 * Looks up embedded resources by name and type, reads their size and bytes, and checks that
 * unknown ones yield null or zero. Sets can be added with registerResources and are then found by
 * the same calls.
 */
#include "platform/gdi.h"
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <string>

TEST(Resource, PlaceholderPicturesAreJpegs)
{
    for (WORD id : {1038, 1039}) {
        HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), "DEFAULT_IMG");
        ASSERT_NE(found, nullptr) << id;
        const DWORD size = SizeofResource(nullptr, found);
        HGLOBAL data = LoadResource(nullptr, found);
        const auto* bytes = static_cast<const uint8_t*>(LockResource(data));
        ASSERT_NE(bytes, nullptr);
        // The size has to be known to be large enough before the bytes are indexed from the end. A
        // JPEG starts with the marker FF D8 and ends with FF D9.
        ASSERT_GT(size, 1000u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        EXPECT_EQ(bytes[size - 2], 0xFF);
        EXPECT_EQ(bytes[size - 1], 0xD9);
    }
    EXPECT_NE(FindResource(nullptr, "#1038", "default_img"), nullptr) << "names and types ignore case";
}

TEST(Resource, UnknownResourcesAreNotFound)
{
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1040), "DEFAULT_IMG"), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1038), "OTHER"), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(Resource, RegisteredSetsAreFound)
{
    // Static storage keeps the table and its bytes valid after this test has returned.
    static const unsigned char bytes[] = {1, 2, 3};
    static const platform::gdi::EmbeddedResource entries[] = {{"#10", "ABOUT", bytes, 3}};
    platform::gdi::registerResources({entries, 1});
    // The type is asked for as the integer 10 although it was registered as the text "#10".
    HRSRC found = FindResource(nullptr, "about", MAKEINTRESOURCE(10));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 3u);
    EXPECT_EQ(static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)))[2], 3);
}
