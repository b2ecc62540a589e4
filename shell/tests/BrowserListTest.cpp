/*
 * Drives the main window as a user would, with clicks, keys, drops and menu commands, and checks
 * what then shows: cell texts, row order, header marks, counts, focus and titles. Most tests build
 * records on the heap and hand them to the frame, which filters and sorts them into rows that are
 * read back through helpers such as cellText and rowNames. What a double-click, Enter, a drop or a
 * recent entry opens is collected in openedRecords and openedFolders, so a test compares those
 * lists rather than waiting for a viewer. Two clicks on one header need a wait between them, or
 * they would count as a double-click. The drop test replaces the list's window procedure and
 * shares two globals with the replacement, which it has to undo at its end.
 */
#include "shelltest/ShellTestSupport.h"

#include "platform/userdisplay.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "shell/ListCells.h"
#include "shell/ShellIds.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace shelltest;
using platform::user::Language;

// Kept in 64 bits so that multiples do not wrap: 5 * kGiB is 5368709120, which would be 1 GiB if
// cut to 32 bits.
constexpr uint64_t kGiB = uint64_t(1) << 30;

class BrowserListTest : public ShellTest {
protected:
    // The first window, holding these records.
    CMainFrame& startWith(std::vector<std::unique_ptr<CImageData>> records)
    {
        CMainFrame& frame = start();
        // The frame owns the records from here on; a test may still use raw pointers to them while
        // the frame keeps them.
        frame.TakeRecords(std::move(records));
        return frame;
    }
};

TEST_F(BrowserListTest, CellsShowTheRecordsFields)
{
    std::vector<std::unique_ptr<CImageData>> records;
    // Returns a raw pointer to set fields through. It stays good while the vector grows, because
    // growing moves the unique_ptrs and not the records they hold.
    auto add = [&](std::unique_ptr<CImageData> record) {
        records.push_back(std::move(record));
        return records.back().get();
    };
    // The two sizes straddle the change of unit: 5120 still reads in bytes, while 5121 becomes
    // 5121 / 1024 = 5 KB with the remainder dropped.
    add(makeRecord("small.jpg", FileType::Jpeg, 5120));
    add(makeRecord("larger.jpg", FileType::Jpeg, 5121));
    // 5368709120 bytes over 1024 is 5242880 KB: large files stay in KB, and the size must survive
    // beyond 32 bits.
    add(makeRecord("huge.tif", FileType::Tiff, 5 * kGiB));
    // A folder shows "(None)" for its dimensions even with a width of -1, whereas the PDF below,
    // also at -1, shows the numbers as they are.
    add(makeRecord("Sub", FileType::Folder))->m_width = -1;
    add(makeRecord("unread.tif", FileType::Tiff, 1));
    CImageData* pdf = add(makeRecord("letter.pdf", FileType::Pdf, 700));
    pdf->m_width = pdf->m_height = -1; // as a load leaves a PDF
    CImageData* noted = add(makeRecord("noted.jpg", FileType::Jpeg, 10));
    noted->m_width = 640;
    noted->m_height = 480;
    // The line break must come out as a blank, "a b" in column 7, since a cell has a single line.
    noted->SetField(FieldCode::ObjectInfo, "a\nb");
    noted->SetField(FieldCode::Origin, "Ö-by");
    noted->SetField(FieldCode::Parish, "Sandberg");
    // A name that is not UTF-8 shows with U+FFFD, never as it is.
    add(makeRecord("bad\xff.jpg", FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));

    // Rows are numbered in the order the records were added above, because nothing has been sorted
    // yet.
    struct Case {
        int row;
        int column;
        const char* text;
    };
    const Case cases[] = {
        {0, 4, "5120 Bytes"},
        {1, 4, "5 KB"},
        {2, 4, "5242880 KB"},
        {3, 0, "Sub"},
        {3, 1, "Fold"},
        {3, 3, "(None)"},
        {3, 4, "(None)"},
        {4, 3, "(None)"},
        {4, 1, "Tiff"},
        {5, 3, "-1 x -1"},
        {5, 1, "PDF"},
        {6, 3, "640 x 480"},
        {6, 5, "Ö-by"},
        {6, 6, "Sandberg"},
        {6, 7, "a b"},
        {6, 8, ""},
        {7, 0, "bad\xEF\xBF\xBD.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellText(frame, c.row, c.column), c.text) << "row " << c.row << " column " << c.column;

    // No answer (nullopt) differs from an empty text: row 6 answers column 8 with "", but a row
    // outside the list, on either side, is not answered at all.
    EXPECT_EQ(cellText(frame, 8, 0), std::nullopt) << "a row past the end gets no answer";
    EXPECT_EQ(cellText(frame, -1, 0), std::nullopt);
    // The last argument is the buffer's size with its terminating zero: five bytes leave room for
    // four digits of "5242880 KB", and one byte leaves room for none.
    EXPECT_EQ(cellText(frame, 2, 4, 5), "5242") << "cut to the buffer";
    EXPECT_EQ(cellText(frame, 2, 4, 1), "");
}

TEST_F(BrowserListTest, TheDateFollowsTheInterfaceLanguage)
{
    // TZ=UTC in the tests' environment.
    struct Case {
        int64_t time;
        const char* english;
        const char* swedish;
    };
    // The times all fall on one UTC day that begins at 1136851200. The first is 36900 seconds
    // later, which is 10:15; the second is 79200 later, 22:00 or 10 PM. Midnight and noon are
    // there because a 12-hour clock writes both as 12, and one second past midnight brings the
    // time back.
    const Case cases[] = {
        {1136888100, "1/10/2006 10:15:00 AM", "2006-01-10 10:15:00"},
        {1136930400, "1/10/2006 10:00:00 PM", "2006-01-10 22:00:00"},
        {1136851200, "1/10/2006", "2006-01-10"}, // midnight: the date alone
        {1136851201, "1/10/2006 12:00:01 AM", "2006-01-10 00:00:01"},
        {1136894400, "1/10/2006 12:00:00 PM", "2006-01-10 12:00:00"},
        {-1, "Invalid DateTime", "Invalid DateTime"},
    };
    for (const Case& c : cases) {
        // The formatter takes the language as an argument, so both forms are checked here without
        // a window; the cell further down depends on the language set for the interface.
        EXPECT_EQ(FormatListDate(c.time, Language::English), c.english) << c.time;
        EXPECT_EQ(FormatListDate(c.time, Language::Swedish), c.swedish) << c.time;
    }

    std::vector<std::unique_ptr<CImageData>> records;
    records.push_back(makeRecord("a.jpg", FileType::Jpeg));
    records.back()->m_modificationTime = 1136888100;
    CMainFrame& frame = startWith(std::move(records));
    EXPECT_EQ(cellText(frame, 0, 2), "1/10/2006 10:15:00 AM");
    // The language changes while the window is open, and the same cell must follow without the
    // records being handed over again: its text is made when asked for, not kept from the first
    // time.
    platform::user::setInterfaceLanguage(Language::Swedish);
    EXPECT_EQ(cellText(frame, 0, 2), "2006-01-10 10:15:00");
}

TEST_F(BrowserListTest, HeaderClicksSortStablyAndTheSameColumnTurnsTheOrder)
{
    std::vector<std::unique_ptr<CImageData>> records;
    // The sizes are chosen to catch a comparison in 32 bits: there 4 GiB would become 0 and sort
    // below the 7 bytes of "a".
    struct Row {
        const char* name;
        int32_t width;
        uint64_t size;
    };
    // "b" and "B" have equal keys by name; "c" and "a" have equal widths.
    for (const Row& row :
        {Row{"b", 10, 5 * kGiB}, Row{"c", -1, 4 * kGiB}, Row{"B", 300, 0}, Row{"a", -1, 7}}) {
        records.push_back(makeRecord(row.name, FileType::Jpeg, row.size));
        records.back()->m_width = row.width;
    }
    CMainFrame& frame = startWith(std::move(records));
    using Names = std::vector<std::string>;

    // Descending gives c, b, B, a. The equal keys "b" and "B" stay in the order they were added,
    // so turning the direction must not be done by reversing the rows.
    clickHeader(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"c", "b", "B", "a"})) << "the first click on Filename sorts descending";
    driver.wait(2000); // a second click, not a double-click
    clickHeader(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"a", "b", "B", "c"})) << "equal keys keep their order";
    // No wait is needed before a different header, as two clicks so far apart make no
    // double-click. The direction is still ascending, so the widths run 10, 300 and then the two
    // at -1, which compare as the largest; "a" precedes "c" because the sort by name left them so.
    clickHeader(frame, 3);
    EXPECT_EQ(rowNames(frame), (Names{"b", "B", "a", "c"}))
        << "another column keeps the direction; -1 is large";
    driver.wait(2000);
    clickHeader(frame, 3);
    EXPECT_EQ(rowNames(frame), (Names{"a", "c", "B", "b"})) << "equal widths keep their order";
    // The direction is descending from the click before: 5 GiB, 4 GiB, 7, 0. With sizes cut to 32
    // bits, "a" would come before "c".
    clickHeader(frame, 4);
    EXPECT_EQ(rowNames(frame), (Names{"b", "c", "a", "B"})) << "5 GiB sorts after 4 GiB";
}

// A list control remembers selection and focus by row number, so each reordering or filtering has
// to carry them to the row where the record now stands. The helpers below therefore turn row
// numbers into names before comparing.
TEST_F(BrowserListTest, SelectionAndFocusFollowTheirRecordThroughSortsAndTypeBoxesKeepTheSort)
{
    std::vector<std::unique_ptr<CImageData>> records;
    for (auto [name, type] : {std::pair{"b.jpg", FileType::Jpeg}, std::pair{"c.tif", FileType::Tiff},
             std::pair{"a.jpg", FileType::Jpeg}, std::pair{"d.pdf", FileType::Pdf}})
        records.push_back(makeRecord(name, type));
    CMainFrame& frame = startWith(std::move(records));
    CKavelListCtrl& list = frame.m_wndList;
    using Names = std::vector<std::string>;
    // A row of -1 means that no row matched and reads "none"; a row that gives no text reads "?",
    // so the two cannot be mistaken for each other.
    auto nameAt
        = [&](int row) { return row < 0 ? std::string("none") : cellText(frame, row, 0).value_or("?"); };
    auto selected = [&] { return nameAt(list.GetNextItem(-1, LVNI_SELECTED)); };
    auto focused = [&] { return nameAt(list.GetFocusedItem()); };
    auto marks = [&] { return headerMarks(frame); };
    // Clicks the middle of the box with the mouse, so that the change of the tick and the notice
    // to the frame come about as they do for a user.
    auto toggle = [&](CButton* box) {
        CRect client;
        box->GetClientRect(&client);
        driver.click(*box, client.CenterPoint());
    };
    // The marks have one character a column: a dot for unsorted, "v" for descending and "^" for
    // ascending.
    EXPECT_EQ(marks(), "........") << "the folder's order is no sort";
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(selected(), "c.tif");

    // This sort leaves "c.tif" in row 1, where it was, so it proves nothing about the selection.
    // The ascending one moves it to row 2, and there the selection and focus are checked.
    clickHeader(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"d.pdf", "c.tif", "b.jpg", "a.jpg"}));
    EXPECT_EQ(marks(), "v.......");
    driver.wait(2000);
    clickHeader(frame, 0);
    EXPECT_EQ(rowNames(frame), (Names{"a.jpg", "b.jpg", "c.tif", "d.pdf"}));
    EXPECT_EQ(selected(), "c.tif");
    EXPECT_EQ(focused(), "c.tif");
    EXPECT_EQ(marks(), "^.......");
    clickHeader(frame, 4);
    EXPECT_EQ(marks(), "....^...");
    clickHeader(frame, 0);
    ASSERT_EQ(marks(), "^.......");

    // With the JPEGs gone "c.tif" rises from row 2 to row 0, and ticking the box again sends it
    // back to row 2; the selection has to make both moves.
    toggle(frame.m_pJpegButton);
    EXPECT_EQ(rowNames(frame), (Names{"c.tif", "d.pdf"}));
    EXPECT_EQ(selected(), "c.tif");
    toggle(frame.m_pJpegButton);
    EXPECT_EQ(rowNames(frame), (Names{"a.jpg", "b.jpg", "c.tif", "d.pdf"})) << "the sort stays";
    EXPECT_EQ(selected(), "c.tif");
    EXPECT_EQ(focused(), "c.tif");
    EXPECT_EQ(marks(), "^.......");
    // Row 2, where the selected record stood, now holds "d.pdf". A selection kept by row number
    // would pass to it unnoticed.
    toggle(frame.m_pTiffButton);
    EXPECT_EQ(rowNames(frame), (Names{"a.jpg", "b.jpg", "d.pdf"}));
    EXPECT_EQ(selected(), "none") << "a record no longer shown leaves no row selected";
}

TEST_F(BrowserListTest, RecordNavigationAnswersPositionsFromOne)
{
    std::vector<std::unique_ptr<CImageData>> records;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        records.push_back(makeRecord(name, FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));
    CKavelListCtrl& list = frame.m_wndList;
    CImageData* a = frame.m_shownRecords[0];
    CImageData* b = frame.m_shownRecords[1];
    CImageData* c = frame.m_shownRecords[2];
    // A record the list has never held, as a viewer's record may be once a filter has hidden it.
    // Stepping from it in either direction leads to the first record.
    auto stranger = makeRecord("x.jpg", FileType::Jpeg);

    struct Case {
        const char* what;
        // Both steps have the same signature, so one table can drive them through a member
        // pointer.
        CImageData* (CKavelListCtrl::*step)(const CImageData*, int&, int&) const;
        const CImageData* from;
        CImageData* answer;
        int position; // 0: the outputs stay as they were (99)
    };
    // The ends differ: stepping back from the first record answers null and leaves the outputs
    // alone, while stepping on from the last answers that same record, with position 3 of 3.
    const Case cases[] = {
        {"previous of the first", &CKavelListCtrl::GetPreviousRecord, a, nullptr, 0},
        {"previous of the second", &CKavelListCtrl::GetPreviousRecord, b, a, 1},
        {"previous of a stranger", &CKavelListCtrl::GetPreviousRecord, stranger.get(), a, 1},
        {"next of the first", &CKavelListCtrl::GetNextRecord, a, b, 2},
        {"next of the last", &CKavelListCtrl::GetNextRecord, c, c, 3},
        {"next of a stranger", &CKavelListCtrl::GetNextRecord, stranger.get(), a, 1},
    };
    for (const Case& test : cases) {
        // 99 is no position or count that three records could give, so an output still at 99 was
        // not written.
        int position = 99, count = 99;
        EXPECT_EQ((list.*test.step)(test.from, position, count), test.answer) << test.what;
        EXPECT_EQ(position, test.position ? test.position : 99) << test.what;
        EXPECT_EQ(count, test.position ? 3 : 99) << test.what;
    }
    int position = 99, count = 99;
    list.GetRecordPosition(c, position, count);
    EXPECT_EQ(std::make_pair(position, count), std::make_pair(3, 3));
    position = count = 99;
    // Asking for the position of a stranger leaves both outputs unwritten; it does not fall back
    // to the first record as the steps do.
    list.GetRecordPosition(stranger.get(), position, count);
    EXPECT_EQ(std::make_pair(position, count), std::make_pair(99, 99));

    std::vector<CImageData*> empty;
    list.SetRecords(&empty);
    EXPECT_EQ(list.GetNextRecord(a, position, count), nullptr);
    EXPECT_EQ(list.GetPreviousRecord(a, position, count), nullptr);
    // A null list has to behave as an empty one does: no step and no row leads to a record.
    list.SetRecords(nullptr);
    EXPECT_EQ(list.GetNextRecord(a, position, count), nullptr);
    EXPECT_EQ(list.GetRecordAt(0), nullptr);
}

TEST_F(BrowserListTest, TheViewComboSwitchesTheListAndItsCounts)
{
    std::vector<std::unique_ptr<CImageData>> records;
    records.push_back(makeRecord("a.tif", FileType::Tiff));
    records.push_back(makeRecord("b.jpg", FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));
    EXPECT_EQ(windowText(*frame.m_pTiffButton), "TIFF: 1");

    // The box counts its entries from zero and the view modes count from one: entry 2 is mode 3,
    // the 128-pixel thumbnails, and entry 0 is mode 1.
    chooseView(frame, 2);
    EXPECT_EQ(frame.m_wndList.GetViewMode(), 3);
    EXPECT_EQ(frame.m_wndList.GetStyle() & LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(frame.m_wndList.m_nThumbWidth, 128);
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 2);

    chooseView(frame, frame.m_nSearchResultsItem);
    EXPECT_EQ(frame.m_wndList.GetViewMode(), 8);
    EXPECT_EQ(frame.m_wndList.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    // No search has been made, so this view is empty although the frame still holds both records;
    // going back to entry 0 brings them and their counts back.
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 0);
    for (CButton* box :
        {frame.m_pTiffButton, frame.m_pJpegButton, frame.m_pPdfButton, frame.m_pFoldersButton}) {
        const std::string text = windowText(*box);
        // The blank is part of the comparison, so that a count such as 10 would not pass for 0.
        EXPECT_EQ(text.substr(text.size() - 2), " 0") << text;
    }

    chooseView(frame, 0);
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 2);
    EXPECT_EQ(windowText(*frame.m_pJpegButton), "JPEG: 1");

    // Selecting by code tells nobody: the list stays as it is.
    int selectionChanges = 0;
    // A hook procedure must be a plain function pointer, so the lambda cannot capture the local
    // count. It reaches it through this static pointer, which is set afresh here in case the test
    // runs more than once in a process.
    static int* counter = nullptr;
    counter = &selectionChanges;
    // This kind of hook sees messages sent to windows of this thread before their procedures do. A
    // combo box sends its notices to its parent, so a CBN_SELCHANGE would be counted here.
    HHOOK hook = ::SetWindowsHookExA(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
            if (call->message == WM_COMMAND && HIWORD(call->wParam) == CBN_SELCHANGE)
                ++*counter;
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    frame.SelectViewModeItem(8);
    driver.pump();
    ::UnhookWindowsHookEx(hook);
    // Mode 8 is entry 7. The box has moved but the list is still in mode 1, because setting the
    // selection by code raises no notice.
    EXPECT_EQ(frame.m_pViewCombo->GetCurSel(), 7);
    EXPECT_EQ(selectionChanges, 0);
    EXPECT_EQ(frame.m_wndList.GetViewMode(), 1);
}

// A view chosen in the view box, by the mouse or by keys, hands the keyboard back to the list:
// End then goes to the last row instead of choosing the last view. Keys that only move through
// the closed box leave the keyboard where it is.
TEST_F(BrowserListTest, AViewChosenInTheViewBoxGivesTheKeyboardBackToTheList)
{
    std::vector<std::unique_ptr<CImageData>> records;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        records.push_back(makeRecord(name, FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));
    CComboBox& box = *frame.m_pViewCombo;
    CKavelListCtrl& list = frame.m_wndList;
    // Screen coordinates, as the clicks below name no window: the dropped list is a window of its
    // own, outside the box's client area.
    RECT field{};
    ::GetWindowRect(box.m_hWnd, &field);

    // By the mouse: the box dropped, the third entry (128-pixel thumbnails) clicked.
    driver.click(nullptr, {(field.left + field.right) / 2, (field.top + field.bottom) / 2});
    ASSERT_TRUE(box.GetDroppedState());
    const int itemHeight = static_cast<int>(box.SendMessage(CB_GETITEMHEIGHT, 0, 0));
    // The middle of the third entry: one pixel for the border, two whole entries and half of
    // another. With entries 16 pixels high that is 1 + 32 + 8 = 41 below the field.
    driver.click(nullptr, {field.left + 20, field.bottom + 1 + itemHeight * 2 + itemHeight / 2});
    EXPECT_EQ(list.GetViewMode(), 3);
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    // The same key tells who has the keyboard: in the list End moves the focus to row 2, in the
    // box it would change the view.
    driver.key(VK_END);
    EXPECT_EQ(list.GetViewMode(), 3) << "End chose another view";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);

    // By keys: moving through the closed box keeps the keyboard there; a choice from the
    // dropped box hands it back.
    box.SetFocus();
    driver.key(VK_DOWN);
    EXPECT_EQ(list.GetViewMode(), 4);
    EXPECT_EQ(::GetFocus(), box.m_hWnd);
    // F4 drops the box, Down goes one entry further and Enter takes it: from mode 4 to mode 5.
    driver.key(VK_F4);
    driver.key(VK_DOWN);
    driver.key(VK_RETURN);
    EXPECT_EQ(list.GetViewMode(), 5);
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    driver.key(VK_HOME);
    EXPECT_EQ(list.GetViewMode(), 5) << "Home chose another view";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
}

TEST_F(BrowserListTest, EachTypeBoxShowsItsLabelWithASevenDigitCountWhole)
{
    CMainFrame& frame = start();
    int previousRight = 0;
    for (CButton* box :
        {frame.m_pTiffButton, frame.m_pJpegButton, frame.m_pPdfButton, frame.m_pFoldersButton}) {
        const std::string shown = windowText(*box);
        // Keeps the label up to its first blank and puts a seven-digit count after it, so "TIFF:
        // 0" is measured as "TIFF: 1234567".
        const std::string text = shown.substr(0, shown.find(' ')) + " 1234567";
        auto font = reinterpret_cast<HFONT>(box->SendMessage(WM_GETFONT));
        HDC dc = ::GetDC(box->m_hWnd);
        // WM_GETFONT answers null for a control that was given no font, hence the stock font. The
        // old font goes back before the device context is released.
        HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(box->m_hWnd, dc);
        CRect client, window;
        box->GetClientRect(&client);
        box->GetWindowRect(&window);
        // The client area must hold the check mark, a gap of four pixels and the text, or the last
        // digits would be cut off.
        EXPECT_GE(client.Width(), ::GetSystemMetrics(SM_CXMENUCHECK) + 4 + extent.cx) << text;
        // Both edges are in screen coordinates, and the boxes are visited from left to right, so
        // each is compared with the right edge of the one before.
        EXPECT_GE(window.left, previousRight) << text << " overlaps the box before it";
        previousRight = window.right;
    }
}

TEST_F(BrowserListTest, ADoubleClickOpensTheRecordOfTheRowShownInFilteredSearchResults)
{
    std::vector<std::unique_ptr<CImageData>> records;
    for (auto [name, type] :
        {std::pair{"first.tif", FileType::Tiff}, std::pair{"second.jpg", FileType::Jpeg}})
        records.push_back(makeRecord(name, type));
    CMainFrame& frame = startWith(std::move(records));
    // The search results only point to records that the frame owns through m_allRecords.
    frame.m_searchResults = {frame.m_allRecords[0].get(), frame.m_allRecords[1].get()};
    chooseView(frame, frame.m_nSearchResultsItem);
    ASSERT_EQ(frame.m_wndList.GetItemCount(), 2);

    // Unticking "TIFF:" by a click leaves the JPEG record alone in row 0.
    CRect box;
    frame.m_pTiffButton->GetClientRect(&box);
    driver.click(*frame.m_pTiffButton, box.CenterPoint());
    EXPECT_EQ(frame.m_pTiffButton->GetCheck(), BST_UNCHECKED);
    ASSERT_EQ(rowNames(frame), std::vector<std::string>{"second.jpg"});
    EXPECT_EQ(windowText(*frame.m_pTiffButton), "TIFF: 1") << "the counts stay";

    CRect row;
    ASSERT_TRUE(frame.m_wndList.GetItemRect(0, &row, LVIR_BOUNDS));
    // Row 0 shows "second.jpg", but entry 0 of the search results is still "first.tif". The row
    // must be looked up among the records shown, or the wrong one would open.
    driver.doubleClick(frame.m_wndList, {row.left + 20, row.CenterPoint().y});
    ASSERT_EQ(openedRecords.size(), 1u);
    EXPECT_EQ(openedRecords[0].second->GetFileName(), "second.jpg");

    // While the metadata worker runs, a double-click does nothing.
    frame.MetadataWorker().SetRunningForTest(true);
    driver.doubleClick(frame.m_wndList, {row.left + 20, row.CenterPoint().y});
    frame.MetadataWorker().SetRunningForTest(false);
    EXPECT_EQ(openedRecords.size(), 1u);
    // Nor does one on empty space.
    driver.doubleClick(frame.m_wndList, {row.left + 20, row.bottom + 40});
    EXPECT_EQ(openedRecords.size(), 1u);
}

// Keys as the program's own loop hands them out: offered to the windows from the focus up.
void programKeys(std::initializer_list<int> keys)
{
    for (const int key : keys)
        for (const bool down : {true, false}) {
            platform::user::inputKey(key, down);
            MSG m;
            // The queue is emptied after each press and each release, so the next key meets the
            // focus and selection that the last one left. A message that AfxPreTranslateMessage
            // takes is finished and must not be dispatched as well.
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
                if (!AfxPreTranslateMessage(&m)) {
                    ::TranslateMessage(&m);
                    ::DispatchMessageA(&m);
                }
        }
}

// Without a mouse: the arrows pick a row and Enter opens its record, as a double-click does.
TEST_F(BrowserListTest, EnterOpensTheRecordOfTheRowChosenWithTheArrows)
{
    std::vector<std::unique_ptr<CImageData>> records;
    for (const char* name : {"first.jpg", "second.jpg", "third.jpg"})
        records.push_back(makeRecord(name, FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));
    frame.m_wndList.SetFocus();
    driver.pump();

    programKeys({VK_RETURN});
    EXPECT_TRUE(openedRecords.empty()) << "no row chosen yet";
    // The first Down only chooses row 0, as no row was chosen before; the second goes on to row 1,
    // which Enter opens.
    programKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(openedRecords.size(), 1u);
    EXPECT_EQ(openedRecords[0].second->GetFileName(), "second.jpg");

    // While the metadata worker runs, Enter does nothing, as a double-click does nothing.
    frame.MetadataWorker().SetRunningForTest(true);
    programKeys({VK_RETURN});
    frame.MetadataWorker().SetRunningForTest(false);
    EXPECT_EQ(openedRecords.size(), 1u);
}

// Without a mouse: F6 and Shift+F6 go round the list, the view-mode box and the type boxes,
// where the arrows choose a view and the space bar ticks a box.
TEST_F(BrowserListTest, F6GoesRoundTheListAndTheToolbarsControls)
{
    std::vector<std::unique_ptr<CImageData>> records;
    records.push_back(makeRecord("first.tif", FileType::Tiff));
    records.push_back(makeRecord("second.jpg", FileType::Jpeg));
    CMainFrame& frame = startWith(std::move(records));
    frame.m_wndList.SetFocus();
    driver.pump();
    // Climbs from the focused window through its parents, so that a control also counts as focused
    // when a child window inside it has the keyboard.
    const auto focusedIs = [](CWnd* control) {
        for (HWND at = ::GetFocus(); at; at = ::GetParent(at))
            if (at == control->m_hWnd)
                return true;
        return false;
    };
    struct Step {
        bool back;
        CWnd* control;
    };
    // Once forward round all six stops, back to the list, and then two steps backwards from there.
    const Step steps[] = {{false, frame.m_pViewCombo}, {false, frame.m_pTiffButton},
        {false, frame.m_pJpegButton}, {false, frame.m_pPdfButton}, {false, frame.m_pFoldersButton},
        {false, &frame.m_wndList}, {true, frame.m_pFoldersButton}, {true, frame.m_pPdfButton}};
    for (const Step& step : steps) {
        // Shift is held down around the whole F6 stroke and let go before the next step, which
        // would otherwise go backwards too.
        if (step.back)
            platform::user::inputKey(VK_SHIFT, true);
        programKeys({VK_F6});
        if (step.back)
            platform::user::inputKey(VK_SHIFT, false);
        EXPECT_TRUE(focusedIs(step.control))
            << "after " << (step.back ? "Shift+" : "") << "F6, id " << ::GetDlgCtrlID(step.control->m_hWnd);
    }

    // The space bar on a type box unticks it, as a click does.
    for (int i = 0; i < 6 && !focusedIs(frame.m_pTiffButton); ++i)
        programKeys({VK_F6});
    // The steps ended on the PDF box, four strokes before this one: folders, list, view box, TIFF.
    // The loop's limit of six is one full round, so a broken round fails here and does not hang.
    ASSERT_TRUE(focusedIs(frame.m_pTiffButton));
    programKeys({VK_SPACE});
    EXPECT_EQ(frame.m_pTiffButton->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(rowNames(frame), std::vector<std::string>{"second.jpg"});
}

// Watches the drops that reach the list, to see their handles after.
std::vector<HDROP>* g_drops = nullptr;
// The list's own procedure, to which the watcher passes on what it sees.
WNDPROC g_listProc = nullptr;

// Notes the handle and lets the message go on unchanged, so the list still handles the drop and
// releases it itself.
LRESULT watchDrops(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES && g_drops)
        g_drops->push_back(reinterpret_cast<HDROP>(wParam));
    return ::CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

TEST_F(BrowserListTest, OnlyAFolderDroppedFirstIsOpenedAndEveryDropIsReleased)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    std::ofstream(dir / "picture.jpg") << "x";
    const std::string folder = (dir / "folder").string();
    const std::string file = (dir / "picture.jpg").string();
    const std::string missing = (dir / "missing").string();
    // Over 300 characters, more than the 260 of MAX_PATH, so it does not fit a buffer of that
    // size.
    const std::string tooLong = folder + "/" + std::string(300, 'x');

    CMainFrame& frame = start();
    std::vector<HDROP> drops;
    g_drops = &drops;
    g_listProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchDrops)));
    struct Case {
        std::vector<std::string> paths;
        std::vector<std::string> opened;
    };
    // Only the first path decides: a folder behind a file is not opened, and a file behind a
    // folder does no harm.
    const Case cases[] = {
        {{file}, {}},
        {{missing}, {}},
        {{file, folder}, {}},
        {{tooLong}, {}},
        {{folder, file}, {folder}},
    };
    for (const Case& c : cases) {
        openedFolders.clear();
        drops.clear();
        driver.dropFiles(frame.m_wndList, {50, 60}, c.paths);
        std::vector<std::string> opened;
        for (const auto& [window, path] : openedFolders) {
            EXPECT_EQ(window, &frame);
            opened.push_back(path);
        }
        EXPECT_EQ(opened, c.opened) << c.paths[0];
        ASSERT_EQ(drops.size(), 1u) << c.paths[0];
        // The index 0xFFFFFFFF asks for the number of files in the drop, which was at least one
        // when it was made.
        EXPECT_EQ(::DragQueryFileA(drops[0], 0xFFFFFFFF, nullptr, 0), 0u) << "the drop was released";
    }
    ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
    g_drops = nullptr;
}

TEST_F(BrowserListTest, TheRecentListKeepsFourFoldersAcrossARestartAndOpensInTheWindowUsed)
{
    start();
    // One folder more than the list holds: the newest comes first and the oldest, 1920, falls out.
    for (const char* folder :
        {"/archive/1920", "/archive/1921", "/archive/1922", "/archive/1923", "/archive/1924"})
        app->AddToRecentFileList(folder);
    const CRecentFileList& list = *app->m_pRecentFileList;
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ((std::vector<CString>{list[0], list[1], list[2], list[3]}),
        (std::vector<CString>{"/archive/1924", "/archive/1923", "/archive/1922", "/archive/1921"}));
    stopApp();

    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kavel\\Kavel\\Recent File List", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    char value[256] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(::RegQueryValueExA(key, "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(value, "/archive/1924");
    ::RegCloseKey(key);

    // A restart shows them in the File menu.
    CMainFrame& first = start();
    HMENU file = ::GetSubMenu(::GetMenu(first), 0);
    // The recent entries are filled in when the menu is about to open, so the test announces that
    // before reading their texts.
    first.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[256] = {};
    ::GetMenuStringA(file, ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_NE(std::string(text).find("1924"), std::string::npos) << text;
    ::GetMenuStringA(file, ID_FILE_MRU_FILE1 + 3, text, sizeof text, MF_BYCOMMAND);
    EXPECT_NE(std::string(text).find("1921"), std::string::npos) << text;

    // An entry chosen in the second further window opens there.
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    // The further windows are numbered from zero here, so index 1 is the second.
    // FromHandlePermanent gives the frame object that already belongs to the handle and not a
    // temporary wrapper, which the cast relies on.
    auto* two = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[1]));
    // The second entry is 1923, as the newest, 1924, is the first. The folder must open in the
    // window that got the command, not in the main one.
    two->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(openedFolders.size(), 1u);
    EXPECT_EQ(openedFolders[0].first, two);
    EXPECT_EQ(openedFolders[0].second, "/archive/1923");
    EXPECT_EQ(windowText(*two), "2: Kavel - 1923 (/archive/1923)");
    // Calls the idle work with a rising count until it says there is no more, as the message loop
    // does, since that work could put another title on the window.
    for (LONG count = 0; app->OnIdle(count); ++count) { }
    EXPECT_EQ(windowText(*two), "2: Kavel - 1923 (/archive/1923)") << "idle work keeps the title";
}

} // namespace
