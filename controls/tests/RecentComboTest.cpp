/*
 * Puts a CRecentCombo in a child window and checks what it leaves in its list, its edit field, the
 * registry and an archive. A typical test seeds values with store(), calls LoadHistory, changes
 * the combo through AddString or its window text, calls SaveHistory and reads the values back with
 * stored(). LoadHistory has to come before SaveHistory, because it supplies the section and prefix
 * that saving writes to. The last tests compare the exact bytes that Serialize writes and reads.
 */
#include "controls/RecentCombo.h"

#include "ControlsTestSupport.h"
#include "platform/RegistryStore.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using controls_test::ParentWindow;
using controls_test::RegistryFile;
using controls_test::TestApp;
using platform::display::TestDriver;

namespace {

// LoadHistory is given only "History_Basic". The rest of this path must match where the combo
// resolves that name, or stored() would look under another key and find nothing.
constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Kavel\\Kavel\\History_Basic";

class RecentComboTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent.create()); }
    void TearDown() override { parent.DestroyWindow(); }

    // A failed ASSERT here returns from make() alone: the failure is recorded, but the calling
    // test carries on with a combo that has no window.
    void make(CRecentCombo& combo, DWORD type = CBS_DROPDOWN, UINT id = 100)
    {
        ASSERT_TRUE(combo.Create(type | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 200, 150), &parent, id));
    }
    static std::vector<std::string> items(const CRecentCombo& combo)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.push_back(text.str());
        }
        return texts;
    }
    static std::string text(const CWnd& window)
    {
        CString t;
        window.GetWindowText(t);
        return t.str();
    }
    // Gives nullopt for a missing value and "" for an empty one. The tests rely on the difference
    // to tell a deleted entry from a blank one.
    static std::optional<std::string> stored(const std::string& name)
    {
        return platform::RegistryStore::current().queryString(kSection, name);
    }
    static void store(const std::string& name, const std::string& value)
    {
        platform::RegistryStore::current().createKey(kSection);
        ASSERT_EQ(platform::RegistryStore::current().setString(kSection, name, value),
            platform::RegistryStatus::Ok);
    }

    // Members are destroyed in reverse order, so the registry outlives the driver, the application
    // and the parent. The parent's window comes and goes in SetUp and TearDown, while all four
    // exist.
    RegistryFile registry;
    TestDriver driver;
    TestApp app;
    ParentWindow parent;
};

// The list holds ten entries, newest at index 0. Adding "text 11" pushes out "text 1", so index i
// holds text 11 - i, from "text 11" at 0 to "text 2" at 9.
TEST_F(RecentComboTest, ElevenTextsKeepTheNewestTenAndSavingDropsTheEleventhValue)
{
    // Title0 to Title9 are absent, so the load stops at once and never sees this value. Saving
    // must still remove it, as it is the first slot after the ten it writes.
    store("Title10", "left over");
    CRecentCombo combo;
    make(combo);
    EXPECT_EQ(combo.LoadHistory("History_Basic", "Title", TRUE, nullptr), "");
    for (int i = 1; i <= 11; ++i)
        combo.AddString(("text " + std::to_string(i)).c_str());
    ASSERT_EQ(combo.GetCount(), 10);
    EXPECT_EQ(items(combo).front(), "text 11");
    EXPECT_EQ(items(combo).back(), "text 2");
    EXPECT_EQ(combo.GetCurSel(), 0);

    combo.SaveHistory(TRUE);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(stored("Title" + std::to_string(i)), "text " + std::to_string(11 - i));
    EXPECT_EQ(stored("Title10"), std::nullopt);
    EXPECT_EQ(stored("Title"), "text 11"); // the last text under the prefix itself
}

// Only spaces are trimmed at the ends: "  Enköping\t " keeps its tab. " uppsala " trims to
// "uppsala", matches "Uppsala" without regard to case and replaces it at index 0 in the new
// spelling.
TEST_F(RecentComboTest, AddingTrimsBlanksAndMovesACaseOnlyDuplicateToTheTop)
{
    CRecentCombo combo;
    make(combo);
    combo.AddString("Uppsala");
    combo.AddString("  Enköping\t ");
    combo.AddString("Sala");
    EXPECT_EQ(combo.AddString(" uppsala "), 0);
    EXPECT_EQ(items(combo), (std::vector<std::string>{"uppsala", "Sala", "Enköping\t"}));
}

// Stored values are numbered from 0, and the first missing number ends both the reading and the
// clean-up. With Title5 absent, loading yields Title0 to Title4. Saving three texts writes Title0
// to Title2, deletes Title3 and Title4, and stops at Title5, so Title6 to Title14 survive.
TEST_F(RecentComboTest, SavingDeletesStaleValuesUpToTheFirstGap)
{
    for (int i = 0; i < 15; ++i)
        if (i != 5)
            store("Title" + std::to_string(i), "old " + std::to_string(i));
    CRecentCombo combo;
    make(combo);
    combo.LoadHistory("History_Basic", "Title", FALSE, nullptr);
    EXPECT_EQ(combo.GetCount(), 5); // the gap ends the history
    // Clears the list but not the section and prefix taken by LoadHistory, so the save below still
    // knows where to write.
    combo.ResetContent();
    for (const char* t : {"c", "b", "a"})
        combo.AddString(t);
    combo.SaveHistory(FALSE);
    EXPECT_EQ(stored("Title0"), "a");
    EXPECT_EQ(stored("Title2"), "c");
    EXPECT_EQ(stored("Title3"), std::nullopt);
    EXPECT_EQ(stored("Title4"), std::nullopt);
    for (int i = 6; i < 15; ++i)
        EXPECT_EQ(stored("Title" + std::to_string(i)), "old " + std::to_string(i));
    EXPECT_EQ(stored("Title"), std::nullopt); // no restore-last, no last text
}

TEST_F(RecentComboTest, TheLastTextGoesUnderTheGivenNameElseThePrefixElseLast)
{
    // A null and an empty lastName both fall back to the prefix. An empty prefix is valid too:
    // entries are then named by number alone, and the last text goes under "Last".
    struct Case {
        const char* prefix;
        const char* lastName;
        const char* expectedName;
        const char* firstEntry;
    };
    const Case cases[] = {
        {"Title", nullptr, "Title", "Title0"},
        {"Title", "", "Title", "Title0"},
        {"FindAny", "FindLast", "FindLast", "FindAny0"},
        {"", nullptr, "Last", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedName);
        // Without this, "Kalmar" saved by the previous case could satisfy the checks of the next.
        platform::RegistryStore::current().deleteTree(kSection);
        CRecentCombo combo;
        make(combo);
        combo.LoadHistory("History_Basic", c.prefix, TRUE, c.lastName);
        // The text is set in the edit field and never added. SaveHistory(TRUE) puts it at the top
        // of the list itself, which is why the first entry is expected to hold it as well.
        combo.SetWindowText("Kalmar");
        combo.SaveHistory(TRUE);
        EXPECT_EQ(stored(c.expectedName), "Kalmar");
        EXPECT_EQ(stored(c.firstEntry), "Kalmar");
        combo.DestroyWindow();
    }
}

// Until a load has succeeded there is nowhere to save to, and SaveHistory does not even create the
// key.
TEST_F(RecentComboTest, SavingBeforeLoadingWritesNothing)
{
    CRecentCombo combo;
    make(combo);
    combo.AddString("Uppsala");
    combo.SaveHistory(TRUE);
    EXPECT_FALSE(platform::RegistryStore::current().keyExists(kSection));
    // A load without a section or prefix changes nothing either.
    EXPECT_EQ(combo.LoadHistory("", "Title"), "");
    // A null prefix is refused, unlike an empty one. A refused load also leaves the list alone, so
    // "Uppsala" is still there.
    EXPECT_EQ(combo.LoadHistory("History_Basic", nullptr), "");
    EXPECT_EQ(combo.GetCount(), 1);
    combo.SaveHistory(TRUE);
    EXPECT_FALSE(platform::RegistryStore::current().keyExists(kSection));
}

TEST_F(RecentComboTest, LoadingRestoresTheLastTextBySelectionOrAsWindowText)
{
    store("Title0", "Uppsala");
    store("Title1", "Sala");
    struct Case {
        DWORD type;
        const char* last;
        int selected;
        const char* text;
    };
    // A last text found in the list, ignoring case, is selected and shown in the list's spelling:
    // "SALA" selects index 1 and shows "Sala". One that is not found leaves no selection and
    // appears as window text only in a CBS_DROPDOWN combo.
    const Case cases[] = {
        {CBS_DROPDOWN, "SALA", 1, "Sala"},
        {CBS_DROPDOWN, "Kalmar", -1, "Kalmar"},
        {CBS_DROPDOWNLIST, "Kalmar", -1, ""}, // it is asked to, but shows only items
        {CBS_SIMPLE, "Kalmar", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        store("Title", c.last);
        CRecentCombo combo;
        make(combo, c.type);
        // The return value is the text as stored, "SALA" and not "Sala", whether or not the combo
        // could show it.
        EXPECT_EQ(combo.LoadHistory("History_Basic", "Title", TRUE, nullptr), c.last);
        EXPECT_EQ(items(combo), (std::vector<std::string>{"Uppsala", "Sala"}));
        EXPECT_EQ(combo.GetCurSel(), c.selected);
        EXPECT_EQ(text(combo), c.text);
        combo.DestroyWindow();
    }
    // Without restore-last, the answer is the value that ended the reading.
    CRecentCombo combo;
    make(combo);
    // Title0 and Title1 exist, so reading ends at the missing Title2 and the answer is empty.
    EXPECT_EQ(combo.LoadHistory("History_Basic", "Title", FALSE, nullptr), "");
    // An unknown section is a valid load that finds nothing: the two items from the line above are
    // cleared, whereas a refused load would have kept them.
    EXPECT_EQ(combo.LoadHistory("Nothing here", "Title", TRUE, nullptr), "");
    EXPECT_EQ(combo.GetCount(), 0);
}

// Three combos run in turn, so the history passes between them through the registry alone. The
// second tries to save blanks, and the third must still read both entries in order.
TEST_F(RecentComboTest, ABlankOnlyTextNeverEndsTheStoredHistory)
{
    {
        CRecentCombo combo;
        make(combo);
        combo.LoadHistory("History_Basic", "Title", TRUE, nullptr);
        combo.AddString("Uppsala");
        combo.AddString("Sala");
        combo.SaveHistory(TRUE);
        combo.DestroyWindow();
    }
    {
        CRecentCombo combo;
        make(combo);
        combo.LoadHistory("History_Basic", "Title", TRUE, nullptr);
        combo.SetWindowText("   ");
        // Blanks trim to nothing, and an empty text is rejected with CB_ERR instead of taking a
        // slot.
        EXPECT_EQ(combo.AddString("   "), CB_ERR);
        combo.SaveHistory(TRUE);
        combo.DestroyWindow();
    }
    CRecentCombo combo;
    make(combo);
    combo.LoadHistory("History_Basic", "Title", TRUE, nullptr);
    EXPECT_EQ(items(combo), (std::vector<std::string>{"Sala", "Uppsala"}));
}

// An empty value does not end the reading as a missing one does, but it uses up one of the ten
// slots. Title0 to Title9 are read, giving nine items. Title10 is out of reach, so the last value
// read is "v9".
TEST_F(RecentComboTest, AnEmptyStoredValueIsPassedOver)
{
    store("Title0", "");
    for (int i = 1; i <= 10; ++i)
        store("Title" + std::to_string(i), "v" + std::to_string(i));
    CRecentCombo combo;
    make(combo);
    EXPECT_EQ(combo.LoadHistory("History_Basic", "Title", FALSE, nullptr), "v9");
    EXPECT_EQ(items(combo), (std::vector<std::string>{"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"}));
}

// Sorting would break the newest-first order, so Create drops CBS_SORT unless the constructor was
// given TRUE.
TEST_F(RecentComboTest, SortingIsClearedUnlessAllowed)
{
    CRecentCombo plain;
    CRecentCombo sorted(TRUE);
    make(plain, CBS_DROPDOWN | CBS_SORT, 101);
    make(sorted, CBS_DROPDOWN | CBS_SORT, 102);
    EXPECT_EQ(plain.GetStyle() & CBS_SORT, 0u);
    EXPECT_EQ(sorted.GetStyle() & CBS_SORT, static_cast<DWORD>(CBS_SORT));
    // CreateObject builds the combo on the heap through its runtime class, and the caller owns the
    // result.
    CObject* made = RUNTIME_CLASS(CRecentCombo)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CComboBox)));
    delete made;
}

std::vector<BYTE> storeHistory(CRecentCombo& combo)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        combo.Serialize(archive);
        // Closing flushes the archive's buffer into the file; data() read before that could miss
        // bytes.
        archive.Close();
    }
    return file.data();
}

// A dialog template may give the combo the sorted style, which a subclassed combo keeps: the
// history still lists newest first, and the oldest entry is the one that goes.
TEST_F(RecentComboTest, ASortedTemplatesComboKeepsTheHistoryOrder)
{
    // Deliberately not alphabetical, so an insertion that followed the sorted style would change
    // the order and fail the comparison.
    const std::vector<std::string> history
        = {"Öja", "Visby", "Alva", "Hemse", "Burs", "Klinte", "Roma", "Dalhem", "Eke", "Akebäck"};
    for (size_t i = 0; i < history.size(); ++i)
        store("Title" + std::to_string(i), history[i]);
    // Creating the window directly avoids the combo's own Create, which would have cleared
    // CBS_SORT.
    const HWND window = ::CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT,
        10, 10, 190, 140, parent.m_hWnd, reinterpret_cast<HMENU>(103), nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CRecentCombo combo;
    ASSERT_TRUE(combo.SubclassWindow(window));
    ASSERT_NE(combo.GetStyle() & CBS_SORT, 0u);

    combo.LoadHistory("History_Basic", "Title", TRUE, nullptr);
    EXPECT_EQ(items(combo), history);
    combo.SetWindowText("Ystad");
    combo.SaveHistory(TRUE);
    std::vector<std::string> expected = {"Ystad"};
    // "Ystad" makes eleven, so "Akebäck", the oldest, drops out although sorting would place it
    // near the front.
    expected.insert(expected.end(), history.begin(), history.end() - 1);
    EXPECT_EQ(items(combo), expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stored("Title" + std::to_string(i)), expected[i]);

    // Read back from an archive, the order holds too.
    const std::vector<BYTE> bytes = storeHistory(combo);
    combo.ResetContent();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    combo.Serialize(archive);
    EXPECT_EQ(items(combo), expected);
    combo.DestroyWindow();
}

TEST_F(RecentComboTest, SerializingRoundTripsByteForByte)
{
    const std::string longText(300, 'x');
    CRecentCombo combo;
    make(combo, CBS_DROPDOWN, 101);
    combo.AddString("Sala");
    combo.AddString(longText.c_str());
    combo.SetWindowText("Uppsala");
    const std::vector<BYTE> bytes = storeHistory(combo);

    // The layout is a 16-bit item count, low byte first, then the items, then the current text. A
    // string has a one-byte length; for 300 characters that byte is 0xFF and a 16-bit length
    // follows, 0x012C, stored as 2C 01. The count is 3 because storing first moves the window text
    // "Uppsala" into the list.
    std::vector<BYTE> expected = {3, 0, 7, 'U', 'p', 'p', 's', 'a', 'l', 'a', 0xFF, 0x2C, 0x01};
    expected.insert(expected.end(), longText.begin(), longText.end());
    for (int c : {4, int('S'), int('a'), int('l'), int('a'), 7, int('U'), int('p'), int('p'), int('s'),
             int('a'), int('l'), int('a')})
        expected.push_back(static_cast<BYTE>(c));
    EXPECT_EQ(bytes, expected);

    CRecentCombo copy;
    make(copy, CBS_DROPDOWN, 102);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    copy.Serialize(archive);
    EXPECT_EQ(items(copy), items(combo));
    EXPECT_EQ(copy.GetCurSel(), 0);
    // Storing again adds no second "Uppsala", since the current text is already the top item.
    EXPECT_EQ(storeHistory(copy), bytes);
}

TEST_F(RecentComboTest, LoadingAcceptsWideStringsAndRefusesATruncatedArchive)
{
    // Two items, the second stored as 16-bit characters, then a current text not in the list.
    const std::vector<BYTE> bytes = {2, 0, 2, 'a', 'b', 0xFF, 0xFE, 0xFF, 3, 'L', 0, 0xE5, 0, 'n', 0, 1, 'z'};
    CRecentCombo combo;
    make(combo);
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive archive(&file, CArchive::load);
        combo.Serialize(archive);
    }
    EXPECT_EQ(items(combo), (std::vector<std::string>{"ab", "Lån"}));
    EXPECT_EQ(text(combo), "z");
    const std::vector<BYTE> restored = storeHistory(combo);
    // "z" was not in the list, so storing puts it on top and the count grows to 3. "Lån" is
    // written back as UTF-8, where å takes two bytes and the length becomes 4.
    EXPECT_EQ(restored, (std::vector<BYTE>{3, 0, 1, 'z', 2, 'a', 'b', 4, 'L', 0xC3, 0xA5, 'n', 1, 'z'}));

    // The cuts fall inside the item count, inside "ab", just after the wide string's length, and
    // just before the final 'z'.
    for (size_t cut : {size_t{1}, size_t{4}, size_t{9}, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        CMemFile file(bytes.data(), static_cast<UINT>(cut));
        CArchive archive(&file, CArchive::load);
        // No cause has the value -1 here, so a load that fails to throw is caught by the check
        // below.
        int cause = -1;
        try {
            combo.Serialize(archive);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile);
    }
}

} // namespace
