/*
 * Drives the preferences dialog through the real frame window and checks what it shows against
 * what the registry holds. Each test starts a frame, and a shared helper opens the dialog by menu
 * command, records its initial state, applies the requested changes and leaves by a chosen button.
 * The tests then compare that snapshot with the stored text, with the raw bytes of the registry
 * file, or with a picture record loaded afterwards. State passes from one opening to the next only
 * through the program, so a second opening shows what the first one kept.
 */
#include "shelltest/ShellTestSupport.h"

#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "resources/ResourceIds.h"
#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace shelltest;

// What the dialog showed when it opened.
struct Shown {
    bool mergeIptc = false;
    bool coordinates = false;
    bool autoSave = false;
    std::vector<std::string> units;
    std::string unit;
};

// What the person does before leaving the dialog.
struct Changes {
    int mergeIptc = -1; // -1 leaves the box as it is
    int coordinates = -1;
    int autoSave = -1;
    int unit = -1;
    UINT button = IDOK; // 0: the close box
};

bool checked(HWND dialog, int id)
{
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// CB_GETLBTEXT takes no buffer size, so an item must fit in 64 bytes with its terminator. With
// index -1, which CB_GETCURSEL gives when nothing is selected, the message fails and the result is
// empty.
std::string comboItem(HWND combo, int index)
{
    char text[64] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Binary mode keeps line endings untranslated, so comparing two results compares the files
// exactly. A file that can't be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PreferencesTest : public ShellTest {
protected:
    // Opens the dialog through the frame's menu command, notes what it shows, applies the
    // changes and leaves it with the button.
    Shown open(CMainFrame& frame, const Changes& changes = {})
    {
        Shown shown;
        bool answered = false;
        // The answer is registered before the command is sent, because the modal dialog runs
        // inside that SendMessage. The handler captures locals by reference and so must run before
        // this method returns.
        driver.display().answerModal(IDD_PREFERENCES, "", [&](HWND dialog) {
            answered = true;
            shown.mergeIptc = checked(dialog, IDC_SETTINGS_READ_IPTC);
            shown.coordinates = checked(dialog, IDC_SETTINGS_COORDINATES_IN_NAMES);
            shown.autoSave = checked(dialog, IDC_SETTINGS_AUTO_SAVE);
            HWND combo = ::GetDlgItem(dialog, IDC_SETTINGS_LENGTH_UNIT);
            const auto count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; ++i)
                shown.units.push_back(comboItem(combo, i));
            // The state is read completely before the changes below, so Shown never reflects them.
            shown.unit = comboItem(combo, static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0)));
            const std::pair<int, int> boxes[] = {{IDC_SETTINGS_READ_IPTC, changes.mergeIptc},
                {IDC_SETTINGS_COORDINATES_IN_NAMES, changes.coordinates},
                {IDC_SETTINGS_AUTO_SAVE, changes.autoSave}};
            for (const auto& [id, state] : boxes)
                if (state >= 0)
                    ::SendMessageA(::GetDlgItem(dialog, id), BM_SETCHECK, static_cast<WPARAM>(state), 0);
            if (changes.unit >= 0)
                ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(changes.unit), 0);
            // Posted rather than sent, so the dialog closes only after this handler has returned
            // and its controls stay valid until then.
            if (changes.button)
                ::PostMessageA(dialog, WM_COMMAND, changes.button, 0);
            else
                ::PostMessageA(dialog, WM_CLOSE, 0, 0);
        });
        frame.SendMessage(WM_COMMAND, ID_FILE_PREFERENCES);
        EXPECT_TRUE(answered) << "the dialog opened";
        // A modal dialog disables its owner; the frame must be usable again afterwards.
        EXPECT_TRUE(frame.IsWindowEnabled());
        return shown;
    }

    static std::string stored(const char* name) { return ReadRegistryValue(RecordText::ProgramKey, name); }
};

TEST_F(PreferencesTest, OnlyTheTwoStoredBoxesAreKeptAndOnlyOnOk)
{
    CMainFrame& frame = start();
    ASSERT_EQ(stored("MergeIPTCData"), "");

    // autoSave stays at -1 here, yet OK writes "false" for it: both stored boxes are written, not
    // just the changed one.
    Shown first = open(frame, {.mergeIptc = 1, .coordinates = 1, .unit = 2});
    EXPECT_FALSE(first.mergeIptc) << "first run";
    EXPECT_FALSE(first.autoSave) << "first run";
    EXPECT_FALSE(first.coordinates);
    EXPECT_EQ(
        first.units, (std::vector<std::string>{"Millimeters", "Centimeters", "Inches", "Pixels", "Dots"}));
    EXPECT_EQ(first.unit, "Millimeters");
    EXPECT_EQ(stored("MergeIPTCData"), "true");
    EXPECT_EQ(stored("DoAutoSave"), "false");

    Shown second = open(frame, {.mergeIptc = 0, .autoSave = 1});
    EXPECT_TRUE(second.mergeIptc);
    EXPECT_FALSE(second.autoSave);
    EXPECT_FALSE(second.coordinates) << "never stored";
    EXPECT_EQ(second.unit, "Millimeters") << "never stored";
    EXPECT_EQ(stored("MergeIPTCData"), "false");
    EXPECT_EQ(stored("DoAutoSave"), "true");

    Shown third = open(frame);
    EXPECT_FALSE(third.mergeIptc);
    EXPECT_TRUE(third.autoSave);
}

TEST_F(PreferencesTest, LeavingWithoutOkWritesNothing)
{
    CMainFrame& frame = start();
    SetRegistryBool(RecordText::MergeIPTCData, true);
    const std::string before = fileBytes(registry.path());
    // Without this, two failed reads would compare equal and the test would prove nothing.
    ASSERT_FALSE(before.empty());
    // If the first way out had written the cleared box, the second round would open with it
    // unticked.
    for (UINT button : {static_cast<UINT>(IDCANCEL), 0u}) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(
            open(frame, {.mergeIptc = 0, .coordinates = 1, .autoSave = 1, .unit = 4, .button = button})
                .mergeIptc);
        EXPECT_EQ(fileBytes(registry.path()), before);
    }
}

TEST_F(PreferencesTest, OnlyTheExactTextTrueOpensABoxTicked)
{
    CMainFrame& frame = start();
    struct Case {
        std::string text;
        bool ticked;
    };
    // The last case is 4 + 2996 = 3000 bytes and starts with "true", so a comparison of the prefix
    // alone, or one that trims spaces, would fail it.
    const Case cases[] = {{"true", true}, {"TRUE", false}, {"1", false}, {"true ", false}, {"", false},
        {std::string(3000, 't'), false}, {"true" + std::string(2996, ' '), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + " (" + std::to_string(c.text.size()) + " bytes)");
        WriteRegistryValue(RecordText::ProgramKey, RecordText::MergeIPTCData, c.text);
        WriteRegistryValue(RecordText::ProgramKey, RecordText::DoAutoSave, c.text);
        // Cancelling leaves the text just written in place.
        const Shown shown = open(frame, {.button = IDCANCEL});
        EXPECT_EQ(shown.mergeIptc, c.ticked);
        EXPECT_EQ(shown.autoSave, c.ticked);
    }
}

// The setting reaches the records read after the dialog closed, and only those.
TEST_F(PreferencesTest, MergingIptcAppliesToRecordsReadAfterOk)
{
    REQUIRE_TOOL("cjpeg");
    REQUIRE_TOOL("exiftool");
    testsupport::TempDir dir;
    const auto jpeg = dir / "kyrka.jpg";
    // A binary PPM: 8 x 8 pixels at three bytes each need exactly 192 bytes after the header.
    testsupport::writeText(dir / "grey.ppm", "P6\n8 8\n255\n" + std::string(8 * 8 * 3, '\x80'));
    testsupport::runTool({"cjpeg", "-outfile", jpeg.string(), (dir / "grey.ppm").string()});
    // The headline is written only as IPTC, so a filled m_headline shows that merging took place.
    testsupport::runTool({"exiftool", "-q", "-overwrite_original", "-IPTC:Headline=Kyrka", jpeg.string()});

    CMainFrame& frame = start();
    auto before = CMainFrame::MakeImageData(jpeg.c_str());
    ASSERT_TRUE(before);
    before->Load();
    EXPECT_EQ(before->m_headline, "") << "merging is off on a first run";

    open(frame, {.mergeIptc = 1});
    auto after = CMainFrame::MakeImageData(jpeg.c_str());
    ASSERT_TRUE(after);
    after->Load();
    EXPECT_EQ(after->m_headline, "Kyrka");
    EXPECT_EQ(before->m_headline, "") << "a record already read keeps its fields";
}

} // namespace
