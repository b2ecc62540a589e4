/*
 * Checks what a window looks like right after the program starts, how further windows relate to
 * the first, and how the command line decides what is opened. Small helpers turn menus, list
 * columns, combo entries and icon pixels into plain values that can be compared whole. Each test
 * calls start() and inspects the frame it returns; further windows are opened with the New Window
 * command and reached through the handles in app->m_frameWindows, which does not include the first
 * window.
 */
#include "shelltest/ShellTestSupport.h"

#include "records/FileTypes.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/ShellIds.h"

#include "platform/filefacts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace shelltest;

// Looks the item up by command, which searches the submenus too, so the menu bar's handle is
// enough. An absent item gives "(none)", which lets a test check for absence with the same
// comparison as for a text.
std::string menuText(HMENU menu, UINT id)
{
    char text[256] = {};
    if (::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0)
        return "(none)";
    return text;
}

bool grey(HMENU menu, UINT id)
{
    return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// One column as the user sees it. The defaulted comparison covers all three members, so whole
// vectors of columns can be compared in one expectation.
struct ColumnFacts {
    std::string text;
    int width;
    int format;
    bool operator==(const ColumnFacts&) const = default;
};

// Reads the columns from the control itself, asking for one index after another until the message
// fails, so the number of columns is part of the result and need not be known beforehand.
std::vector<ColumnFacts> columns(CMainFrame& frame)
{
    std::vector<ColumnFacts> facts;
    for (int i = 0;; ++i) {
        char text[64] = {};
        LVCOLUMNA column;
        // The mask selects the fields the control fills in; without LVCF_TEXT the buffer would
        // stay empty. The buffer and its size must be set again for each column, as the structure
        // is made anew each time.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        if (!frame.m_wndList.SendMessage(
                LVM_GETCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)))
            break;
        // Only the alignment bits are kept, so other format flags, such as a sort arrow in the
        // header, do not disturb the comparison.
        facts.push_back({text, column.cx, column.fmt & LVCFMT_JUSTIFYMASK});
    }
    return facts;
}

// Pairs each entry's text with its item data in list order. For the view combo the data is the
// ViewMode value, which is what ties a translated name to its view.
std::vector<std::pair<std::string, DWORD_PTR>> comboEntries(CComboBox& combo)
{
    std::vector<std::pair<std::string, DWORD_PTR>> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.emplace_back(text.str(), combo.GetItemData(i));
    }
    return entries;
}

using StartUpTest = ShellTest;

TEST_F(StartUpTest, TheFirstWindowHasItsTitleIconMenuToolbarStatusBarAndColumns)
{
    CMainFrame& frame = start();
    EXPECT_EQ(windowText(frame), "Kavel");
    EXPECT_EQ(app->m_pMainWnd, &frame);
    // The list of frame windows counts only the further ones, so 0 here means the main window
    // stands alone.
    EXPECT_EQ(app->m_frameWindows.GetSize(), 0) << "one window";
    const auto icon = reinterpret_cast<HICON>(frame.SendMessage(WM_GETICON, ICON_BIG));
    EXPECT_NE(icon, nullptr);
    // LoadIcon returns a shared handle, the same one for each load of a resource, so comparing
    // handles is enough to tell that this is the program's icon.
    EXPECT_EQ(icon, ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_FRAME)));

    HMENU menu = ::GetMenu(frame);
    EXPECT_EQ(menuText(menu, ID_APP_EXIT), "E&xit");
    // The first window offers Exit and no Close; further windows have it the other way round.
    EXPECT_EQ(menuText(menu, ID_FILE_CLOSE), "(none)");
    HMENU edit = ::GetSubMenu(menu, 1);
    // The framework refreshes the enabled state of menu items when a popup is about to open.
    // Sending the message by hand triggers that refresh without showing the menu; the 1 is the
    // position of the Edit menu.
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        EXPECT_TRUE(grey(edit, id)) << id;
    EXPECT_FALSE(grey(edit, ID_EDIT_FIND));

    ASSERT_NE(frame.m_pViewCombo, nullptr);
    const std::vector<std::pair<std::string, DWORD_PTR>> views
        = {{"List", 1}, {"Thumbnails 256x256", 2}, {"Thumbnails 128x128", 3}, {"Thumbnails 96x96", 4},
            {"Thumbnails 48x48", 5}, {"Thumbnails 32x32", 6}, {"Preview", 7}, {"Search Results", 8}};
    EXPECT_EQ(comboEntries(*frame.m_pViewCombo), views);
    EXPECT_EQ(frame.m_pViewCombo->GetCurSel(), 0);
    // This is a position in the combo, counted from 0, whereas the 8 above is the item's data. The
    // two must not be mixed up.
    EXPECT_EQ(frame.m_nSearchResultsItem, 7);
    const std::vector<std::pair<CButton*, std::string>> boxes = {{frame.m_pTiffButton, "TIFF:"},
        {frame.m_pJpegButton, "JPEG:"}, {frame.m_pPdfButton, "PDF:"}, {frame.m_pFoldersButton, "Folders:"}};
    for (const auto& [box, label] : boxes) {
        ASSERT_NE(box, nullptr) << label;
        // The labels carry no count while the window has no records.
        EXPECT_EQ(windowText(*box), label);
        EXPECT_EQ(box->GetCheck(), BST_CHECKED) << label;
        EXPECT_EQ(::GetParent(*box), frame.m_wndToolBar.m_hWnd) << label;
    }

    // Pane 0 holds the message text; panes 1 to 3 are the key-state panes.
    EXPECT_EQ(frame.m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(0), "Ready");

    const std::vector<ColumnFacts> expected = {{"Filename", 200, LVCFMT_LEFT}, {"File Type", 50, LVCFMT_LEFT},
        {"Date", 150, LVCFMT_LEFT}, {"Dimensions", 150, LVCFMT_LEFT}, {"Size", 100, LVCFMT_RIGHT},
        {"Origin", 100, LVCFMT_LEFT}, {"Parish", 100, LVCFMT_LEFT}, {"Information", 300, LVCFMT_LEFT}};
    EXPECT_EQ(columns(frame), expected);
    EXPECT_EQ(frame.m_wndList.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(frame.m_wndList.GetExStyle() & WS_EX_ACCEPTFILES, WS_EX_ACCEPTFILES);
}

// The pixels an icon covers when drawn at 16x16: those that come out the same over black and
// over white.
std::vector<std::pair<POINT, COLORREF>> smallIconPixels(HICON icon)
{
    // One set of 256 colours per background: index 0 over black, index 1 over white. Where the
    // icon is transparent, the background shows through and the two differ; partly transparent
    // pixels differ as well and are left out.
    std::vector<COLORREF> over[2];
    for (int pass = 0; pass < 2; ++pass) {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), 16, 16);
        ::SelectObject(dc, bitmap);
        RECT all{0, 0, 16, 16};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(pass == 0 ? BLACK_BRUSH : WHITE_BRUSH)));
        ::DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                over[pass].push_back(::GetPixel(dc, x, y));
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    std::vector<std::pair<POINT, COLORREF>> pixels;
    // The pixels were read row by row, so the index gives the position back: 37 is x = 37 % 16 = 5
    // and y = 37 / 16 = 2.
    for (int i = 0; i < 256; ++i)
        if (over[0][static_cast<size_t>(i)] == over[1][static_cast<size_t>(i)])
            pixels.push_back({POINT{i % 16, i / 16}, over[0][static_cast<size_t>(i)]});
    return pixels;
}

TEST_F(StartUpTest, TheFirstWindowShowsTheProgramIconAtTheLeftOfItsCaption)
{
    CMainFrame& frame = start();
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_FRAME));
    ASSERT_NE(icon, nullptr);
    const auto pixels = smallIconPixels(icon);
    // Guards the search below: all_of is true for an empty list, so an icon without solid pixels
    // would be "found" at the first position tried.
    ASSERT_GT(pixels.size(), 100U);
    // Somewhere in the caption's left end, all of the small picture is shown.
    const int captionTop = ::GetSystemMetrics(SM_CYFRAME);
    // The exact place depends on the frame's metrics, so each offset from 0 to the frame height
    // plus 4 is tried in both directions. Every solid pixel has to match at the same offset, and
    // both loops stop at the first success.
    bool found = false;
    for (int top = 0; top <= captionTop + 4 && !found; ++top)
        for (int left = 0; left <= captionTop + 4 && !found; ++left)
            found = std::ranges::all_of(pixels, [&](const auto& p) {
                return driver.windowPixel(frame, left + p.first.x, top + p.first.y) == p.second;
            });
    EXPECT_TRUE(found);
}

TEST_F(StartUpTest, InSwedishTheViewsAndColumnsHaveTheirSwedishNames)
{
    // The language must be set before the window is created, as the combo entries and column
    // headings get their texts then.
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    CMainFrame& frame = start();
    CString first, last;
    frame.m_pViewCombo->GetLBText(0, first);
    frame.m_pViewCombo->GetLBText(7, last);
    EXPECT_EQ(first, "Lista");
    EXPECT_EQ(last, "Sök resultat");
    const std::vector<ColumnFacts> shown = columns(frame);
    // An ASSERT, because the expectations below index into the vector and would read past its end
    // if columns were missing.
    ASSERT_EQ(shown.size(), 8u);
    for (size_t i = 0; i < shown.size(); ++i) {
        platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
        // The string ids of the headings follow one another in column order, so the id of column i
        // is the first one plus i.
        const std::string swedish = LoadStringResourceStd(IDS_COLUMN_FILENAME + static_cast<UINT>(i));
        EXPECT_EQ(shown[i].text, swedish);
    }
    platform::user::setInterfaceLanguage(platform::user::Language::English);
    // Without this check the loop would also pass if both languages yielded the same string.
    EXPECT_NE(shown[0].text, LoadStringResourceStd(IDS_COLUMN_FILENAME)) << "not the English name";
}

// The key-state panes of the status bar and the other idle updates reach every window, not the
// first alone: a further window showed "CAP", "NUM" and "SCRL" with every lock off.
TEST_F(StartUpTest, IdleUpdatesReachFurtherWindowsToo)
{
    CMainFrame& first = start();
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    ASSERT_EQ(app->m_frameWindows.GetSize(), 1);
    // The application keeps window handles, not objects. FromHandlePermanent gives the CMainFrame
    // attached to a handle, or null if there is none, hence the check before it is used.
    auto* further = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(further, nullptr);
    // No message loop is running in the test, so the idle step is called directly, with the count
    // of 0 that marks the first idle call after messages.
    app->OnIdle(0);
    for (CMainFrame* frame : {&first, further})
        for (int pane = 1; pane <= 3; ++pane) {
            UINT id = 0, style = 0;
            int width = 0;
            frame->m_wndStatusBar.GetPaneInfo(pane, id, style, width);
            // A pane with SBPS_DISABLED does not draw its text, so the flag must be set on all
            // three panes in both windows while every lock is off.
            EXPECT_NE(style & SBPS_DISABLED, 0u)
                << (frame == &first ? "first" : "further") << " window, pane " << pane << ": no lock is on";
        }
}

TEST_F(StartUpTest, FurtherWindowsAreNumberedCloseThemselvesAndGoWithTheFirst)
{
    CMainFrame& first = start();
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    ASSERT_EQ(app->m_frameWindows.GetSize(), 2);
    auto frameOf = [](HWND window) { return static_cast<CMainFrame*>(CWnd::FromHandlePermanent(window)); };
    CMainFrame* one = frameOf(app->m_frameWindows[0]);
    CMainFrame* two = frameOf(app->m_frameWindows[1]);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->m_nFrameNumber, 1);
    EXPECT_EQ(two->m_nFrameNumber, 2);
    EXPECT_EQ(windowText(*two), "Kavel") << "a new window opens nothing";
    // The same place in the File menu, whatever else the menu holds.
    auto placeOf = [](HWND frame, UINT id) {
        HMENU file = ::GetSubMenu(::GetMenu(frame), 0);
        for (int i = 0; i < ::GetMenuItemCount(file); ++i)
            if (::GetMenuItemID(file, i) == id)
                return i;
        return -1;
    };
    for (CMainFrame* further : {one, two}) {
        HMENU menu = ::GetMenu(*further);
        EXPECT_EQ(menuText(menu, ID_FILE_CLOSE), "&Close");
        EXPECT_EQ(menuText(menu, ID_APP_EXIT), "(none)");
        EXPECT_EQ(placeOf(*further, ID_FILE_CLOSE), placeOf(first, ID_APP_EXIT));
    }
    EXPECT_EQ(menuText(::GetMenu(first), ID_APP_EXIT), "E&xit");

    // The handle is copied while the window still exists, so that it can be asked about after the
    // close without touching the frame object.
    const HWND oneWindow = *one;
    one->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_FALSE(::IsWindow(oneWindow));
    EXPECT_EQ(toolkitTerminations, 0) << "only the first window shuts the toolkit down";
    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    // The closed window keeps its entry: two windows, one of them closed, and one new give 3. The
    // new one is therefore at index 2 and gets number 3, although only two further windows were
    // open at a time.
    ASSERT_EQ(app->m_frameWindows.GetSize(), 3);
    EXPECT_EQ(frameOf(app->m_frameWindows[2])->m_nFrameNumber, 3) << "numbers are never reused";

    // Closing the first window closes the others and ends the loop.
    const HWND firstWindow = first;
    first.SendMessage(WM_CLOSE);
    // Entry 0 was closed earlier and has been checked already; the other two must have gone down
    // together with the first window.
    for (HWND window : {firstWindow, app->m_frameWindows[1], app->m_frameWindows[2]})
        EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(toolkitTerminations, 1);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // Run must come back at once instead of waiting for messages, and the toolkit must not be shut
    // down a second time on the way out.
    EXPECT_EQ(app->Run(), 0) << "the loop ends with the first window";
    EXPECT_EQ(toolkitTerminations, 1);
}

// New Window opens an empty window, whatever the window it was chosen in shows, and its prompt
// in the status bar says so; it once promised a window on the same folder.
TEST_F(StartUpTest, NewWindowOpensAnEmptyWindowAsItsPromptSays)
{
    CMainFrame& first = start();
    std::vector<std::unique_ptr<CImageData>> records;
    // A record in the first window makes the test meaningful: if New Window took over the
    // contents, the record would show up in the second one.
    records.push_back(makeRecord("a.jpg", FileType::Jpeg));
    first.TakeRecords(std::move(records));
    HMENU file = ::GetSubMenu(::GetMenu(first), 0);
    // Imitates the highlighting of the menu item, which is the moment when the frame puts the
    // item's prompt into the status bar. Nothing is chosen yet.
    first.SendMessage(
        WM_MENUSELECT, MAKEWPARAM(ID_FILE_NEW_FRAME, MF_STRING | MF_HILITE), reinterpret_cast<LPARAM>(file));
    EXPECT_EQ(first.m_wndStatusBar.GetPaneText(0),
        "Open another window, empty until a folder or file is opened in it");

    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    driver.pump();
    ASSERT_EQ(app->m_frameWindows.GetSize(), 1);
    auto* further = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(further, nullptr);
    EXPECT_EQ(windowText(*further), "Kavel");
    EXPECT_TRUE(further->m_allRecords.empty());
    EXPECT_EQ(further->m_wndList.GetItemCount(), 0);
    // Opening the new window must not take the record away from the first one either.
    EXPECT_EQ(first.m_allRecords.size(), 1u);
}

TEST_F(StartUpTest, TheStatusBarSaysRecordsAreReadWhileTheWorkerRuns)
{
    CMainFrame& frame = start();
    // Only the flag is set and no worker is started, so the busy state lasts exactly as long as
    // the test wants it to.
    frame.MetadataWorker().SetRunningForTest(true);
    // The idle message is requested by its usual id, and the frame swaps in the other text while
    // the worker counts as running. A command's prompt, requested next, is not replaced.
    frame.SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(0), "Extracting image information...");
    frame.SendMessage(WM_SETMESSAGESTRING, ID_EDIT_FIND);
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(0), "Find the specified text") << "prompts still show";
    frame.MetadataWorker().SetRunningForTest(false);
    frame.SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(frame.m_wndStatusBar.GetPaneText(0), "Ready");
}

TEST_F(StartUpTest, AMissingPathOnTheCommandLineStartsAnEmptyWindow)
{
    // A path that does not exist must end in the same state as no path at all: the bare title, no
    // records and no record window.
    CMainFrame& frame = start({"/no/such/folder"});
    EXPECT_EQ(windowText(frame), "Kavel");
    EXPECT_TRUE(frame.m_allRecords.empty());
    EXPECT_TRUE(openedRecords.empty());
}

TEST_F(StartUpTest, AFolderOnTheCommandLineIsListedAndNothingInItChanges)
{
    testsupport::TempDir folder;
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before it is listed. Its content is no JPEG, yet it must be listed as a record all the same.
    std::ofstream(folder / "a.jpg") << "not really a picture";
    // Records names and sizes, so a file that is added, removed, renamed or resized shows up as a
    // difference. The iterator promises no order, which does not matter with a single file.
    auto listing = [&] {
        std::vector<std::pair<std::string, uintmax_t>> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            entries.emplace_back(entry.path().filename().string(), entry.file_size());
        return entries;
    };
    // Has to be taken before the program starts, since the start already opens the folder.
    const auto before = listing();
    CMainFrame& frame = start({folder.path().string()});
    const std::string name = folder.path().filename().string();
    EXPECT_EQ(windowText(frame), "Kavel - " + name + " (" + folder.path().string() + ")");
    ASSERT_EQ(frame.m_allRecords.size(), 1u);
    EXPECT_EQ(frame.m_wndList.GetItemCount(), 1);
    EXPECT_TRUE(openedRecords.empty()) << "a folder opens no record window";
    EXPECT_EQ(listing(), before);
}

} // namespace
