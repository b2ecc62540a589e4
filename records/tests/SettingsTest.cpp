#include "records/Settings.h"
#include "records/RecordConstants.h"

#include "platform/RegistryStore.h"

#include "testsupport/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class SettingsFile {
public:
    SettingsFile() { setenv("KAVEL_REGISTRY_FILE", (m_dir / "registry").c_str(), 1); }
    ~SettingsFile() { unsetenv("KAVEL_REGISTRY_FILE"); }

private:
    testsupport::TempDir m_dir;
};

} // namespace

TEST(Settings, OnlyTheExactTextTrueReadsAsYes)
{
    SettingsFile file;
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
    SettingsFile file;
    SetRegistryBool(RecordText::DoAutoSave, true);
    EXPECT_TRUE(GetRegistryBool(RecordText::DoAutoSave));
    SetRegistryBool(RecordText::DoAutoSave, false);
    EXPECT_FALSE(GetRegistryBool(RecordText::DoAutoSave));
    const auto stored = platform::RegistryStore::current().queryValue(
        std::string("HKEY_CURRENT_USER\\") + RecordText::ProgramKey, RecordText::DoAutoSave);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, 1u) << "REG_SZ";
    EXPECT_EQ(stored->data, (std::vector<uint8_t>{'f', 'a', 'l', 's', 'e', 0}));
    EXPECT_EQ(ReadRegistryValue(RecordText::ProgramKey, "NoSuchValue"), "");
    EXPECT_EQ(ReadRegistryValue("SOFTWARE\\Nobody", RecordText::DoAutoSave), "");
}

TEST(Settings, ValuesReadUpTo2047Characters)
{
    SettingsFile file;
    const std::string fits(2047, 'v');
    WriteRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny0", fits);
    EXPECT_EQ(ReadRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny0"), fits);
    WriteRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny1", fits + "w");
    EXPECT_EQ(ReadRegistryValue("Software\\Kavel\\Kavel\\Find", "FindAny1"), "");
}
