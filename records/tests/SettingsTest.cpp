/*
 * Checks how yes/no values and texts pass through the registry functions: what is written is read
 * back through the same helpers, and once straight from the store beneath them. Reading is strict
 * and quiet: whatever is not exactly "true", is absent or is too long comes back as no or as an
 * empty text.
 */
#include "records/Settings.h"
#include "records/RecordConstants.h"

#include "platform/RegistryStore.h"

#include "TestSettings.h"

#include <gtest/gtest.h>

TEST(Settings, OnlyTheExactTextTrueReadsAsYes)
{
    TestSettings settings;
    EXPECT_FALSE(GetRegistryBool(RecordText::MergeIPTCData)) << "a missing key reads as no";
    const struct {
        const char* text;
        bool yes;
    } cases[]
        = {{"true", true}, {"True", false}, {"true ", false}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const auto& c : cases) {
        WriteRegistryValue(RecordText::ProgramKey, RecordText::MergeIPTCData, c.text);
        EXPECT_EQ(GetRegistryBool(RecordText::MergeIPTCData), c.yes) << '"' << c.text << '"';
    }
}

TEST(Settings, YesNoValuesAreStoredAsText)
{
    TestSettings settings;
    SetRegistryBool(RecordText::DoAutoSave, true);
    EXPECT_TRUE(GetRegistryBool(RecordText::DoAutoSave));
    SetRegistryBool(RecordText::DoAutoSave, false);
    EXPECT_FALSE(GetRegistryBool(RecordText::DoAutoSave));
    // Asks the store itself, which wants the root key in front of the path, so the stored form is
    // checked apart from the helpers that wrote it.
    const auto stored = platform::RegistryStore::current().queryValue(
        std::string("HKEY_CURRENT_USER\\") + RecordText::ProgramKey, RecordText::DoAutoSave);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, 1u) << "REG_SZ";
    // The terminating zero is part of the data: six bytes for the five letters of "false".
    EXPECT_EQ(stored->data, (std::vector<uint8_t>{'f', 'a', 'l', 's', 'e', 0}));
    EXPECT_EQ(ReadRegistryValue(RecordText::ProgramKey, "NoSuchValue"), "");
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\Nobody", RecordText::DoAutoSave), "");
}

TEST(Settings, ValuesReadUpTo2047Characters)
{
    TestSettings settings;
    const std::string fits(2047, 'v');
    WriteRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny0", fits);
    EXPECT_EQ(ReadRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny0"), fits);
    // One character more, 2048 in all, reads as empty and not as the first 2047.
    WriteRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny1", fits + "w");
    EXPECT_EQ(ReadRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny1"), "");
}
