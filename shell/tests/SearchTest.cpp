/*
 * Exercises the record search at three levels: CSearchDlg's text and number comparisons alone, its
 * verdict on whole records, and the full search run through the main window's menu commands. The
 * first two levels fill in the dialog's members directly and never show it. The last one starts a
 * frame, hands it four records and scripts the answer to each modal dialog before sending the
 * command that opens it, since that command returns only once the dialog has closed. The outcome
 * is then read from the list's rows, the view combo and the type boxes. Several checks address the
 * frame's records by index, so the order in which they are handed over matters.
 */
#include "shelltest/ShellTestSupport.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/SearchDlg.h"
#include "shell/ShellIds.h"

#include "platform/standardcontrols.h"

namespace {

using namespace shelltest;

// The dialog keeps its modes and operators as plain int members, so the enum values are cast once
// here and the tables below can mix them with numbers that belong to no enumerator.
constexpr int kContains = static_cast<int>(TextMode::Contains);
constexpr int kIs = static_cast<int>(TextMode::Is);
constexpr int kBeginsWith = static_cast<int>(TextMode::BeginsWith);
constexpr int kEndsWith = static_cast<int>(TextMode::EndsWith);
constexpr int kEqual = static_cast<int>(NumberOp::Equal);
constexpr int kNotEqual = static_cast<int>(NumberOp::NotEqual);
constexpr int kAtLeast = static_cast<int>(NumberOp::AtLeast);
constexpr int kAtMost = static_cast<int>(NumberOp::AtMost);
constexpr int kBelow = static_cast<int>(NumberOp::Below);
constexpr int kAbove = static_cast<int>(NumberOp::Above);

// The edits of the dialog by the label beside them.
constexpr int kHeadlineEdit = 1;
// These are indexes into m_strField. A wrong index would still compile and would quietly put the
// condition on another field of the record.
constexpr int kObjectDateEdit = 9;
constexpr int kKeywordEdit = 10;

// MatchText is called without a dialog object, so the outcome depends on its three arguments
// alone. The table also fixes the edges: an empty query matches nothing, and neither does a mode
// outside the four known ones, such as 0 or 5.
TEST(SearchMatchText, ModesFoldTheCaseOfLatinLetters)
{
    struct Case {
        int mode;
        // The text being sought.
        const char* q;
        // The text of the record in which q is sought. The two are not interchangeable: "abcd" is
        // not contained in "abc".
        const char* r;
        bool match;
    };
    // Each mode has rows that another mode would answer differently. "0001" is inside
    // "img_0001.jpg" but does not begin it, and "ab" starts the second word of "xab ab" but not
    // the text, so BeginsWith must refuse both.
    const Case cases[] = {
        {kContains, "abc", "xABCx", true},
        {kContains, "abc", "", false},
        {kContains, "", "abc", false},
        {kContains, "abcd", "abc", false},
        {kBeginsWith, "IMG", "img_0001.jpg", true},
        {kBeginsWith, "0001", "img_0001.jpg", false},
        {kBeginsWith, "ab", "xab ab", false},
        {kEndsWith, ".JPG", "a.jpg", true},
        {kEndsWith, "a.jpg", "jpg", false},
        {kEndsWith, "img", "img_0001.jpg", false},
        {kIs, "a.jpg", "A.JPG", true},
        {kIs, "a.jpg", "a.jpg ", false},
        {kIs, "a", "aa", false},
        // Å, Ä and Ö fold as A to Z do (UTF-8); other characters must be equal byte for byte.
        {kContains, "\xC3\xB6", "\xC3\x96", true},
        {kContains, "sj\xC3\xB6", "Sj\xC3\xB6sala", true},
        {kIs, "\xC3\xA5sa \xC3\xA4ngstr\xC3\xB6m", "\xC3\x85SA \xC3\x84NGSTR\xC3\x96M", true},
        {kBeginsWith, "\xC3\x96ja", "\xC3\xB6ja kyrka", true},
        {kEndsWith, "\xC3\xA9", "Caf\xC3\x89", true},
        {kContains, "\xC3\x97", "2\xC3\xB7", false}, // the signs times and divided by are no letters
        {kContains, "\xC5\x82", "\xC5\x81odz", false}, // beyond Latin-1, exact bytes
        {kContains, "o", "\xC3\xB6", false},
        {kContains, "\xC3\xB6", "o", false},
        {kIs, "[", "{", false},
        {0, "a", "a", false},
        {5, "a", "a", false},
    };
    // The message names the mode and both texts, because the table has many rows and the
    // expectation alone would not tell which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(CSearchDlg::MatchText(c.mode, c.q, c.r), c.match)
            << "mode " << c.mode << " '" << c.q << "' in '" << c.r << "'";
}

// A value of 0 means the condition was left blank, and the answer is then whichever one does not
// affect the total: false when any condition suffices, true when all are needed. Once a value is
// set, a record without a number fails under every operator tested, even NotEqual.
TEST(SearchCompareNumber, AnAbsentValueIsNeutralAndAMissingNumberFails)
{
    CSearchDlg dialog;
    struct Case {
        int op;
        UINT value;
        // Empty when the record has no such number, which is different from holding 0: Below 500
        // accepts a 0 but refuses an empty one.
        std::optional<uint64_t> number;
        bool any; // the answer when matching any condition
        bool all; // and when matching all
    };
    // The two rows beyond 32 bits would change their answer if the number were cut to 32 bits: 5
    // << 32 would become 0 and no longer be above 4000000000, and (1 << 32) + 1 would become 1 and
    // equal the value. The last two rows use operators outside the enum, which fail in both modes.
    const Case cases[] = {
        // No value: no condition, whatever the record holds.
        {kEqual, 0, 5, false, true},
        {kAbove, 0, std::nullopt, false, true},
        // No number in the record: every condition fails.
        {kNotEqual, 640, std::nullopt, false, false},
        {kBelow, 500, std::nullopt, false, false},
        {kEqual, 640, 640, true, true},
        {kEqual, 640, 641, false, false},
        {kNotEqual, 640, 0, true, true},
        {kAtLeast, 100, 100, true, true},
        {kAtLeast, 100, 99, false, false},
        {kAtMost, 100, 100, true, true},
        {kAtMost, 100, 101, false, false},
        {kBelow, 500, 0, true, true},
        {kBelow, 500, 500, false, false},
        {kAbove, 100, 101, true, true},
        {kAbove, 100, 100, false, false},
        // Sizes beyond 32 bits compare whole.
        {kAbove, 4000000000u, uint64_t(5) << 32, true, true},
        {kEqual, 1, (uint64_t(1) << 32) + 1, false, false},
        {4, 1, 1, false, false},
        {11, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        // CompareNumber reads the any/all choice from the dialog, so each row is asked twice with
        // only that member changed. The two answers differ only for a blank value.
        dialog.m_nMatchAll = 0;
        EXPECT_EQ(dialog.CompareNumber(c.op, c.value, c.number), c.any) << c.op << " " << c.value;
        dialog.m_nMatchAll = 1;
        EXPECT_EQ(dialog.CompareNumber(c.op, c.value, c.number), c.all) << c.op << " " << c.value;
    }
}

// A record read from a picture of the size given.
std::unique_ptr<CImageData> picture(
    const std::string& name, int32_t type, int width, int height, uint64_t size)
{
    auto record = makeRecord(name, type, size);
    // Marks the record as successfully read. Records that come straight from makeRecord lack this
    // step, and the number tests rely on the difference: "unread.jpg" is found by its size but by
    // no width or height.
    record->m_openResult = HandlerResult::Success;
    record->m_width = width;
    record->m_height = height;
    return record;
}

// Holds the records a test searches and runs MatchRecord over them. The expected lists are
// compared in order, so they must follow the order in which the test pushed its records.
class SearchMatchRecord : public ::testing::Test {
protected:
    // The names of the records the dialog's conditions let through.
    std::vector<std::string> matches(const CSearchDlg& dialog) const
    {
        std::vector<std::string> names;
        // MatchRecord only borrows the pointer; the fixture goes on owning the record. The dialog
        // is const here, so one set of conditions can be asked repeatedly without being altered.
        for (const auto& record : records)
            if (dialog.MatchRecord(record.get()))
                names.push_back(record->GetFileName());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so this starts out empty every time.
    std::vector<std::unique_ptr<CImageData>> records;
};

// With no conditions, "all of them hold" is true for every record and "one of them holds" is true
// for none. The folder and the PDF are there to show that this does not depend on the type. A null
// record is refused rather than dereferenced.
TEST_F(SearchMatchRecord, NoConditionsListEverythingWhenMatchingAllAndNothingWhenMatchingAny)
{
    records.push_back(picture("a.jpg", FileType::Jpeg, 640, 480, 50'000));
    records.push_back(makeRecord("Sub", FileType::Folder));
    records.push_back(makeRecord("b.pdf", FileType::Pdf, 900));
    CSearchDlg dialog;
    dialog.m_nMatchAll = 1;
    EXPECT_EQ(matches(dialog), (std::vector<std::string>{"a.jpg", "Sub", "b.pdf"}));
    dialog.m_nMatchAll = 0;
    EXPECT_TRUE(matches(dialog).empty());
    EXPECT_FALSE(dialog.MatchRecord(nullptr));
}

TEST_F(SearchMatchRecord, AnyNeedsOneConditionAndAllNeedsEvery)
{
    // The four records separate the two conditions used below: "hit.jpg" meets both, "narrow.jpg"
    // only the headline, "wide.jpg" only the width, and "empty.jpg" neither.
    auto hit = picture("hit.jpg", FileType::Jpeg, 800, 600, 10'000);
    hit->m_headline = "xABCx";
    auto narrow = picture("narrow.jpg", FileType::Jpeg, 90, 600, 10'000);
    narrow->m_headline = "abc";
    auto wide = picture("wide.jpg", FileType::Jpeg, 800, 600, 10'000);
    // Ownership passes to the fixture here, so the fields had to be set beforehand; hit, narrow
    // and wide are null from now on.
    records.push_back(std::move(hit));
    records.push_back(std::move(narrow));
    records.push_back(std::move(wide));
    records.push_back(picture("empty.jpg", FileType::Jpeg, 0, 0, 10'000));

    CSearchDlg dialog;
    // Nothing else is set, so this also relies on the dialog's defaults: the headline is searched
    // with Contains, which finds "abc" inside "xABCx", and one matching condition is enough.
    dialog.m_strField[kHeadlineEdit] = "abc";
    EXPECT_EQ(matches(dialog), (std::vector<std::string>{"hit.jpg", "narrow.jpg"}));

    dialog.m_nWidthOp = kAbove;
    dialog.m_nWidth = 100;
    // The second condition widens the result when any will do: "wide.jpg" has no headline but its
    // width of 800 is above 100.
    EXPECT_EQ(matches(dialog), (std::vector<std::string>{"hit.jpg", "narrow.jpg", "wide.jpg"}));
    dialog.m_nMatchAll = 1;
    // The same two conditions now narrow the result: "narrow.jpg" fails with 90 > 100 and
    // "wide.jpg" fails for want of a headline.
    EXPECT_EQ(matches(dialog), std::vector<std::string>{"hit.jpg"});

    // The file name joins with its own mode.
    dialog.m_strFileName = "H";
    dialog.m_nFileNameMode = kBeginsWith;
    EXPECT_EQ(matches(dialog), std::vector<std::string>{"hit.jpg"});
    // "hit.jpg" does not end in "h", and as all conditions must hold, this one failure outweighs
    // the matching headline and width.
    dialog.m_nFileNameMode = kEndsWith;
    EXPECT_TRUE(matches(dialog).empty());
}

// The numbers are the record's own: the size in KB from its bytes, width and height only
// where the record has pixels and they have been read.
TEST_F(SearchMatchRecord, NumbersCompareTheRecordsBytesAndPixels)
{
    // Sizes are compared in whole KB of 1024 bytes, rounded down: 12,000 bytes give 11, 3,500,000
    // give 3417 and 700 give 0. So "tiny.jpg" still has a size and is below 500 KB, while the
    // folder has none and is missing from that result.
    records.push_back(picture("tiny.jpg", FileType::Jpeg, 640, 480, 700));
    records.push_back(picture("small.jpg", FileType::Jpeg, 640, 480, 12'000));
    records.push_back(picture("large.tif", FileType::Tiff, 4000, 3000, 3'500'000));
    // A PDF that was read but has no pixels. Its -1 must not take part as a number, or it would
    // turn up under "width != 640" and "height <= 480".
    records.push_back(picture("letter.pdf", FileType::Pdf, -1, -1, 80'000));
    records.push_back(makeRecord("unread.jpg", FileType::Jpeg, 200'000));
    records.push_back(makeRecord("Sub", FileType::Folder));

    struct Case {
        const char* what;
        // Pointers to members let one loop set a different pair of value and operator for each
        // row, without a branch for size, width and height.
        UINT CSearchDlg::*value;
        int CSearchDlg::*op;
        int opValue;
        UINT number;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"size < 500 KB", &CSearchDlg::m_nSize, &CSearchDlg::m_nSizeOp, kBelow, 500,
            {"tiny.jpg", "small.jpg", "letter.pdf", "unread.jpg"}},
        {"size = 11 KB", &CSearchDlg::m_nSize, &CSearchDlg::m_nSizeOp, kEqual, 11, {"small.jpg"}},
        {"size >= 3000 KB", &CSearchDlg::m_nSize, &CSearchDlg::m_nSizeOp, kAtLeast, 3000, {"large.tif"}},
        {"width > 100", &CSearchDlg::m_nWidth, &CSearchDlg::m_nWidthOp, kAbove, 100,
            {"tiny.jpg", "small.jpg", "large.tif"}},
        {"width != 640", &CSearchDlg::m_nWidth, &CSearchDlg::m_nWidthOp, kNotEqual, 640, {"large.tif"}},
        {"height <= 480", &CSearchDlg::m_nHeight, &CSearchDlg::m_nHeightOp, kAtMost, 480,
            {"tiny.jpg", "small.jpg"}},
    };
    // A single condition must give the same records in both modes, so each row has one expected
    // list. The dialog is made anew each time to keep the conditions of one row out of the next.
    for (const Case& c : cases)
        for (int all : {0, 1}) {
            CSearchDlg dialog;
            dialog.m_nMatchAll = all;
            dialog.*c.op = c.opValue;
            dialog.*c.value = c.number;
            EXPECT_EQ(matches(dialog), c.found) << c.what << (all ? ", all" : ", any");
        }
}

TEST_F(SearchMatchRecord, EachEditTestsTheFieldItsLabelNames)
{
    auto dated = picture("dated.jpg", FileType::Jpeg, 10, 10, 10);
    // The same text is placed in the object date of one record and in the place of another, so a
    // search that read the wrong field would return "placed.jpg" instead.
    dated->m_objectDate = "1923-05-01";
    auto placed = picture("placed.jpg", FileType::Jpeg, 10, 10, 10);
    placed->m_place = "1923";
    auto tagged = picture("tagged.jpg", FileType::Jpeg, 10, 10, 10);
    tagged->GetKeywords(true)->assign({"Harbour", "Boats"});
    records.push_back(std::move(dated));
    records.push_back(std::move(placed));
    records.push_back(std::move(tagged));

    CSearchDlg dialog;
    dialog.m_strField[kObjectDateEdit] = "1923";
    EXPECT_EQ(matches(dialog), std::vector<std::string>{"dated.jpg"});
    // The date has to be emptied before the keyword is tried. One match is enough here, so a date
    // left in place would still bring in "dated.jpg".
    dialog.m_strField[kObjectDateEdit] = "";
    dialog.m_strField[kKeywordEdit] = "boat";
    // Keywords are compared by Contains as well: "boat" is found in "Boats".
    EXPECT_EQ(matches(dialog), std::vector<std::string>{"tagged.jpg"});
    // Each keyword on its own: a text across two of them is in none.
    dialog.m_strField[kKeywordEdit] = "harbourboats";
    EXPECT_TRUE(matches(dialog).empty());
}

// The type acts as a gate in front of the other conditions and is not one of them. As an ordinary
// condition it would let "plain.tif" through on its type alone when any match will do, although
// its parish is empty.
TEST_F(SearchMatchRecord, TheChosenTypeRestrictsBothModes)
{
    auto tiff = picture("old.tif", FileType::Tiff, 10, 10, 10);
    tiff->m_parish = "Sandby";
    auto jpeg = picture("new.jpg", FileType::Jpeg, 10, 10, 10);
    jpeg->m_parish = "Sandby";
    records.push_back(std::move(tiff));
    records.push_back(std::move(jpeg));
    records.push_back(picture("plain.tif", FileType::Tiff, 10, 10, 10));
    records.push_back(makeRecord("Sub", FileType::Folder));

    for (int all : {0, 1}) {
        CSearchDlg dialog;
        dialog.m_nMatchAll = all;
        dialog.m_nType = FileType::Tiff;
        // With the type as the only choice, even the any mode lists records, unlike a dialog in
        // which nothing at all has been set.
        EXPECT_EQ(matches(dialog), (std::vector<std::string>{"old.tif", "plain.tif"})) << "the type alone";
        // Index 8 is the parish edit. "new.jpg" has the same parish and is kept out by its type
        // alone.
        dialog.m_strField[8] = "sand";
        EXPECT_EQ(matches(dialog), std::vector<std::string>{"old.tif"}) << all;
        dialog.m_nType = FileType::Folder;
        dialog.m_strField[8] = "";
        EXPECT_EQ(matches(dialog), std::vector<std::string>{"Sub"});
    }
}

// Each record carries "berg" in a different spot: the file name, the parish, the place and a
// keyword. Keywords are not among the texts searched, so "r.jpg" must stay out.
TEST_F(SearchMatchRecord, FindAnyLooksAtTheNameAndTheSixteenTextsOnly)
{
    records.push_back(picture("Bergby.jpg", FileType::Jpeg, 10, 10, 10));
    auto parish = picture("p.jpg", FileType::Jpeg, 10, 10, 10);
    parish->m_parish = "Sandberg";
    auto place = picture("q.jpg", FileType::Jpeg, 10, 10, 10);
    place->m_place = "Bergsgatan";
    auto keyword = picture("r.jpg", FileType::Jpeg, 10, 10, 10);
    keyword->GetKeywords(true)->push_back("berg");
    records.push_back(std::move(parish));
    records.push_back(std::move(place));
    records.push_back(std::move(keyword));

    CSearchDlg dialog;
    // Set to 1 on purpose: MatchRecordAnyText switches the dialog to matching any, as checked
    // below. It changes the dialog, so the const helper of the fixture is not used and the loop is
    // written out.
    dialog.m_nMatchAll = 1;
    dialog.m_strFindText = "berg";
    std::vector<std::string> found;
    for (const auto& record : records)
        if (dialog.MatchRecordAnyText(record.get()))
            found.push_back(record->GetFileName());
    EXPECT_EQ(found, (std::vector<std::string>{"Bergby.jpg", "p.jpg", "q.jpg"}));
    EXPECT_EQ(dialog.m_nMatchAll, 0);
    dialog.m_strFindText = "";
    // The empty text is tried on "Bergby.jpg", which matched a moment ago, so the refusal comes
    // from the text and not from the record.
    EXPECT_FALSE(dialog.MatchRecordAnyText(records[0].get()));
    EXPECT_FALSE(dialog.MatchRecordAnyText(nullptr));
}

// The searches through the window's menu commands, with their dialogs answered as a person
// answers them.
class SearchTest : public ShellTest {
protected:
    // Opens a window with four records: 0 "first.jpg", 1 "Bergby.tif", 2 "third.jpg" and 3 "Sub".
    // The tests count on these indexes in m_allRecords, and on the JPEGs being hidden from the
    // folder's own view.
    CMainFrame& startWithArchive()
    {
        CMainFrame& frame = start();
        std::vector<std::unique_ptr<CImageData>> records;
        auto first = picture("first.jpg", FileType::Jpeg, 640, 480, 10'000);
        first->m_headline = "Old ABC school";
        records.push_back(std::move(first));
        records.push_back(picture("Bergby.tif", FileType::Tiff, 640, 480, 10'000));
        auto third = picture("third.jpg", FileType::Jpeg, 640, 480, 10'000);
        third->m_headline = "abc";
        third->m_parish = "Sandberg";
        records.push_back(std::move(third));
        records.push_back(makeRecord("Sub", FileType::Folder));
        frame.TakeRecords(std::move(records));
        // The type boxes hide the JPEGs; the search still looks at every record.
        frame.m_pJpegButton->SetCheck(BST_UNCHECKED);
        // Setting a check box from code sends no click notification, so the handler is called by
        // hand to apply the filter.
        frame.OnTypeFilter();
        return frame;
    }

    // Gives an empty string when nothing is selected, since GetCurSel is then negative and must
    // not be used as an index.
    std::string comboText(CMainFrame& frame)
    {
        CString text;
        if (const int selected = frame.m_pViewCombo->GetCurSel(); selected >= 0)
            frame.m_pViewCombo->GetLBText(selected, text);
        return std::string(text);
    }
};

TEST_F(SearchTest, FindListsTheMatchesAsSearchResults)
{
    CMainFrame& frame = startWithArchive();
    std::vector<std::string> types;
    // The answer has to be registered before the command is sent, as the dialog runs its own modal
    // loop inside that SendMessage. The callback may fill local variables by reference because
    // they outlive the call.
    driver.display().answerModal(IDD_FIND_RECORDS, "", [&](HWND dialog) {
        HWND combo = ::GetDlgItem(dialog, IDC_FIND_TYPE);
        for (int i = 0; i < ::SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
            char text[64] = {};
            ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            types.push_back(text);
        }
        ::SetDlgItemTextA(dialog, IDC_FIND_HEADLINE, "abc");
        driver.click(::GetDlgItem(dialog, IDOK), POINT{5, 5});
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND);
    driver.pump();

    // The archive holds no PDF, and the type list of the dialog has no entry for one.
    EXPECT_EQ(types, (std::vector<std::string>{"All", "JPEG:", "TIFF:", "Folders:"}));
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"first.jpg", "third.jpg"}));
    EXPECT_EQ(frame.m_wndList.GetViewMode(), static_cast<int>(ViewMode::SearchResults));
    EXPECT_EQ(comboText(frame), "Search Results");
    // In this view the boxes count the search results, not the archive: the TIFF and the folder
    // exist but did not match, so both show 0. Unchecking the JPEG box did not keep the two JPEGs
    // out.
    EXPECT_EQ(windowText(*frame.m_pJpegButton), "JPEG: 2");
    EXPECT_EQ(windowText(*frame.m_pTiffButton), "TIFF: 0");
    EXPECT_EQ(windowText(*frame.m_pFoldersButton), "Folders: 0");
    EXPECT_EQ(frame.m_allRecords.size(), 4u) << "the records stay the window's";

    CRect row;
    ASSERT_TRUE(frame.m_wndList.GetItemRect(1, &row, LVIR_BOUNDS));
    driver.doubleClick(frame.m_wndList, {row.left + 20, row.CenterPoint().y});
    ASSERT_EQ(openedRecords.size(), 1u);
    // Row 1 of the results is record 2 of the window, so this fails if the row number is taken as
    // an index into all records.
    EXPECT_EQ(openedRecords[0].second, frame.m_allRecords[2].get());

    // Cancel leaves the results as they are; a search without matches shows none.
    driver.display().answerModal(
        IDD_FIND_RECORDS, "", [&](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND);
    EXPECT_EQ(rowNames(frame).size(), 2u);
    driver.display().answerModal(IDD_FIND_RECORDS, "", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FIND_HEADLINE, "nowhere");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND);
    // A search without matches still replaces the previous two rows, and the view stays on the
    // search results.
    EXPECT_TRUE(rowNames(frame).empty());
    EXPECT_EQ(comboText(frame), "Search Results");
}

TEST_F(SearchTest, AfterFindInThePreviewTheHighlightedRowIsThePreviewedRecord)
{
    CMainFrame& frame = startWithArchive();
    // Brings the JPEGs back, so that "third.jpg" is a row of the folder's view and can be selected
    // before the search.
    frame.m_pJpegButton->SetCheck(BST_CHECKED);
    frame.OnTypeFilter();
    CComboBox& combo = *frame.m_pViewCombo;
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == static_cast<int>(ViewMode::Preview))
            combo.SetCurSel(i);
    // Changing the selection from code sends no CBN_SELCHANGE, so the notification is sent by
    // hand; without it the frame would not learn of the new view.
    frame.SendMessage(
        WM_COMMAND, MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    ASSERT_EQ(rowNames(frame), (std::vector<std::string>{"first.jpg", "Bergby.tif", "third.jpg", "Sub"}));
    frame.m_wndList.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    driver.wait(1000);
    ASSERT_EQ(frame.m_wndPreviewBar.GetImageData(), frame.m_allRecords[2].get());

    driver.display().answerModal(IDD_FIND_RECORDS, "", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FIND_HEADLINE, "abc");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND);
    driver.pump();
    ASSERT_EQ(rowNames(frame), (std::vector<std::string>{"first.jpg", "third.jpg"}));
    // "third.jpg" moves from row 2 to row 1 when the list shrinks to two rows. Selection and focus
    // must follow the record; a row number kept from before would point past the end.
    EXPECT_EQ(frame.m_wndList.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(frame.m_wndList.GetFocusedItem(), 1);
    EXPECT_EQ(frame.m_wndPreviewBar.GetImageData(), frame.m_allRecords[2].get());
}

// The results of a search come in the order the list's header shows, and a header click in
// one view orders the rows of the other views too.
TEST_F(SearchTest, SearchResultsFollowTheListsSort)
{
    CMainFrame& frame = startWithArchive();
    using Names = std::vector<std::string>;
    // The first click on the name column sorts downwards. The JPEGs are still hidden, so only two
    // rows are left to show it.
    clickHeader(frame, 0);
    ASSERT_EQ(rowNames(frame), (Names{"Sub", "Bergby.tif"})) << "names downwards";
    // "b" matches all four records: "Bergby.tif" and "Sub" by name, the two JPEGs by the "ABC" and
    // "abc" in their headlines. The check is therefore purely about their order.
    driver.display().answerModal(IDD_FIND_ANY, "", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FIND_ANY_TEXT, "b");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND_ANY);
    driver.pump();
    // The order ignores case: by plain character codes "first.jpg" would come before "Sub" when
    // sorting downwards, as small letters rank above capitals.
    EXPECT_EQ(rowNames(frame), (Names{"third.jpg", "Sub", "first.jpg", "Bergby.tif"}));
    EXPECT_EQ(headerMarks(frame), "v.......");

    driver.wait(2000); // a second click, not a double-click
    clickHeader(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"Bergby.tif", "first.jpg", "Sub", "third.jpg"}));
    // Item 0 of the view combo is the plain list. The click was made in the search results, yet
    // the order has to hold here too.
    chooseView(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"Bergby.tif", "Sub"})) << "the folder's rows upwards too";
    EXPECT_EQ(headerMarks(frame), "^.......");
    driver.wait(2000);
    clickHeader(frame, 0);
    // Now the other way round: the click was made in the list, and the earlier results, which have
    // survived the change of view, must come back in the new order.
    chooseView(frame, frame.m_nSearchResultsItem);
    EXPECT_EQ(rowNames(frame), (Names{"third.jpg", "Sub", "first.jpg", "Bergby.tif"}));
    EXPECT_EQ(headerMarks(frame), "v.......");
}

TEST_F(SearchTest, AWidthThatIsNoNumberKeepsTheDialogOpen)
{
    CMainFrame& frame = startWithArchive();
    // The log is shared between tests, so it is emptied first; otherwise the count of one message
    // below could include older ones.
    platform::controls::clearMessageBoxLog();
    bool openAfterMessage = false;
    bool focusOnWidth = false;
    driver.display().answerModal(IDD_FIND_RECORDS, "", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FIND_WIDTH, "x");
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        // OK was sent and not posted, so its handling is finished and the state of the dialog can
        // be examined at once. The final OK is posted, which lets this callback return before the
        // dialog closes.
        openAfterMessage = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
        focusOnWidth = ::GetFocus() == ::GetDlgItem(dialog, IDC_FIND_WIDTH);
        // Mended, the search goes through: the type and the width select the TIFF.
        ::SetDlgItemTextA(dialog, IDC_FIND_WIDTH, "600");
        ::SendMessageA(::GetDlgItem(dialog, IDC_FIND_WIDTH_MODE), CB_SETCURSEL, 5, 0); // ">"
        ::SendMessageA(::GetDlgItem(dialog, IDC_FIND_TYPE), CB_SETCURSEL, 2, 0); // "TIFF:"
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND);
    driver.pump();

    const auto& messages = platform::controls::messageBoxLog();
    // One message in all also shows that the second attempt, with 600 in the field, raised none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadStringResourceStd(AFX_IDP_PARSE_UINT));
    EXPECT_TRUE(openAfterMessage);
    EXPECT_TRUE(focusOnWidth);
    // The three pictures are all 640 wide and pass "> 600"; the chosen type leaves only the TIFF.
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"Bergby.tif"});
}

TEST_F(SearchTest, FindAnySearchesNamesAndTextsAndRemembersTheText)
{
    CMainFrame& frame = startWithArchive();
    driver.display().answerModal(IDD_FIND_ANY, "", [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FIND_ANY_TEXT, "berg");
        driver.click(::GetDlgItem(dialog, IDOK), POINT{5, 5});
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND_ANY);
    driver.pump();
    EXPECT_EQ(rowNames(frame), (std::vector<std::string>{"Bergby.tif", "third.jpg"}));
    EXPECT_EQ(comboText(frame), "Search Results");
    // The text is stored under two entries of the section, and both must hold it after a single
    // search.
    EXPECT_EQ(std::string(app->GetProfileString("Find", "FindAny0")), "berg");
    EXPECT_EQ(std::string(app->GetProfileString("Find", "FindAny")), "berg");

    // The next time the text is offered again; an empty text finds nothing.
    std::string offered;
    driver.display().answerModal(IDD_FIND_ANY, "", [&](HWND dialog) {
        char text[64] = {};
        ::GetDlgItemTextA(dialog, IDC_FIND_ANY_TEXT, text, sizeof text);
        // Read before the field is overwritten, so this is the text the dialog itself put there
        // when it opened.
        offered = text;
        ::SetDlgItemTextA(dialog, IDC_FIND_ANY_TEXT, "");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_EDIT_FIND_ANY);
    EXPECT_EQ(offered, "berg");
    EXPECT_TRUE(rowNames(frame).empty());
}

} // namespace
