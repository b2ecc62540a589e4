/*
 * Tests the record window's page for a person's names, events and relations by driving the real
 * windows with clicks, keys, drops and commands. A test puts pictures in a folder, may write a
 * record into a.jpg first, opens the record window and turns to the page. Answers to dialogs and
 * message boxes are queued before the action that raises them, and boxTexts collects what the
 * boxes said. Results are then checked in the list rows, in the record in memory and in the file
 * read back.
 */
#include "EditorTestSupport.h"

#include "controls/FolderPicker.h"
#include "controls/SplashWnd.h"
#include "editor/LinkRows.h"
#include "records/BioData.h"
#include "records/EventData.h"
#include "records/RelationData.h"
#include "shell/MainFrameLinks.h"

namespace {

using namespace editortest;

// A record window on a.jpg of a folder {a.jpg, b.jpg, Other/}, turned to its Bio page.
class BioPageTest : public EditorTest {
protected:
    // The preparation runs on the file and is saved before the program starts, so the window meets
    // the data as it would any stored record. Row 0 is a.jpg and row 1 is b.jpg; only the first is
    // opened here.
    CMainFrame& startWith(const std::function<void(CImageData&)>& prepare = nullptr)
    {
        // canonical resolves symbolic links. Tests that need a target path before this has run
        // repeat the same call themselves, so that their spelling and root's agree.
        root = fs::canonical(folder.path());
        for (const char* name : {"a.jpg", "b.jpg"})
            makeJpeg(root / name, 32, 24);
        fs::create_directories(root / "Other");
        if (prepare) {
            auto record = readRecord(root / "a.jpg");
            prepare(*record);
            EXPECT_EQ(record->Save(), HandlerResult::Success);
        }
        CMainFrame& frame = start();
        list(frame, {root / "a.jpg", root / "b.jpg"});
        doubleClickRow(frame, 0);
        return frame;
    }

    CImageProperty& window() { return windowOf(root / "a.jpg"); }

    // The page is a member of the window's sheet, so the reference lasts only as long as that
    // record window. Turning to the page also brings over what the Basic page holds, which some
    // tests rely on.
    CImagePropPage2& bioPage()
    {
        CImageProperty& shown = window();
        shown.m_sheet.SetActivePage(&shown.m_sheet.m_page2);
        driver.pump();
        return shown.m_sheet.m_page2;
    }

    // An event with the code and date, and a link to the path when one is given.
    static std::unique_ptr<CEventData> event(int code, const std::string& date, const std::string& link = {})
    {
        auto made = std::make_unique<CEventData>();
        made->m_code = code;
        made->SetDate(date);
        // No link object is made for an empty path: the tests recognise an unlinked event by a
        // null m_pLink.
        if (!link.empty())
            made->SetLink(std::make_unique<CLinkData>(link, ""));
        return made;
    }

    // The record must have its person data already, but its event list may be missing, so one is
    // made first. With an empty vector the call does no more than that. The events are moved into
    // the list, which owns them afterwards.
    static void addEvents(CImageData& record, std::vector<std::unique_ptr<CEventData>> events)
    {
        if (!record.m_pBio->m_pEvents)
            record.m_pBio->SetEventList(std::make_unique<ItemList>());
        for (auto& made : events)
            record.m_pBio->m_pEvents->push_back(std::move(made));
    }

    // The command is sent, not posted, so a dialog it opens has already closed when SendMessage
    // returns; its answer must be queued before this call. Unlike a mouse click, this does not
    // move the focus to the button. The pump then handles whatever was posted meanwhile.
    void pressOnPage(CWnd& page, UINT button)
    {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, static_cast<int>(button))));
        driver.pump();
    }

    using EditorTest::doubleClickRow;
    // A double click on a row at `x`, apart in time from any click before it. The record window
    // comes to the front first: a message box of the main window leaves that one on top.
    void doubleClickRow(CListCtrl& list, int row, int x)
    {
        ::SetWindowPos(::GetAncestor(list.m_hWnd, GA_ROOT), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        driver.wait(1000);
        driver.doubleClick(list.m_hWnd, rowPoint(list, row, x));
        driver.pump();
    }

    // A path dropped from the desktop where the mouse is.
    void drop(CListCtrl& list, POINT at, const std::string& path)
    {
        driver.moveTo(list.m_hWnd, at);
        driver.dropFiles(list.m_hWnd, at, {path});
        driver.pump();
    }

    // Column 1 shows the text of the code, 2 the date, 3 the name of a relation or the joined
    // place texts of an event, and 4 the information. Column 0 is the link column; its state is
    // read with rowImage instead.
    static std::string cell(CListCtrl& list, int row, int column)
    {
        return static_cast<LPCSTR>(list.GetItemText(row, column));
    }

    // The zeroed LVITEM leaves iSubItem at 0, so this is the image of the first column. Tests
    // compare it with the page's m_nLinkImage and m_nNoLinkImage to see whether a row is shown as
    // linked.
    static int rowImage(CListCtrl& list, int row)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        list.GetItem(&item);
        return item.iImage;
    }

    // A point of the list's row at `x` pixels from its left edge.
    static POINT rowPoint(CListCtrl& list, int row, int x)
    {
        // LVM_GETITEMRECT reads from the left field which rectangle is wanted and then overwrites
        // the whole RECT with the answer. A row from 20 to 37 gives y 28.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        EXPECT_TRUE(::SendMessageA(
            list.m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)));
        return {x, (bounds.top + bounds.bottom) / 2};
    }

    // Selects the entry whose code is `code` in a dialog's code box.
    static void chooseCode(HWND dialog, int code)
    {
        // Entries are found by their item data, so the test does not depend on their order or
        // wording. If no entry has the code, the selection stays as it was. CB_SETCURSEL sends no
        // CBN_SELCHANGE, so the dialog is not told of the choice and has to read it on OK.
        HWND box = ::GetDlgItem(dialog, IDC_BIO_ITEM_CODE);
        const int count = static_cast<int>(::SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (static_cast<int>(::SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == code)
                ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }

    static void setText(HWND dialog, UINT control, const std::string& text)
    {
        ::SetWindowTextA(::GetDlgItem(dialog, static_cast<int>(control)), text.c_str());
    }

    static std::vector<std::string> comboTexts(HWND dialog)
    {
        HWND box = ::GetDlgItem(dialog, IDC_BIO_ITEM_CODE);
        std::vector<std::string> texts;
        const int count = static_cast<int>(::SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT takes no buffer size, so an entry has to fit in 127 bytes and its
            // terminator.
            char text[128] = {};
            ::SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    }

    // Gives -2 when nothing is selected, because -1 is already taken: it is the item data of the
    // prompt entry and the code of an event for which nothing was chosen.
    static int selectedCode(HWND dialog)
    {
        HWND box = ::GetDlgItem(dialog, IDC_BIO_ITEM_CODE);
        const auto selected = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
        return selected < 0
            ? -2
            : static_cast<int>(::SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    }

    // Counts in the order of the record, which differs from the order of the rows once the list
    // has been sorted. The event comes from the record in memory, unsaved edits included, and the
    // index must be within the list. It works only while a window shows a.jpg, since window()
    // finds it by that path.
    CEventData& recordEvent(size_t index)
    {
        return static_cast<CEventData&>(*(*window().GetImageData()->m_pBio->m_pEvents)[index]);
    }

    fs::path root;
};

// Follows one event all the way: from the dialog's boxes to the row, to the change notice and the
// OK button, and through saving to the file read back.
TEST_F(BioPageTest, AnAddedEventShowsItsRowAndIsSavedWithItsLink)
{
    startWith();
    CImagePropPage2& page = bioPage();
    ChangeCounter changes(window().m_hWnd);
    const std::string target = (root / "b.jpg").string();
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        chooseCode(dialog, 77);
        setText(dialog, IDC_BIO_ITEM_DATE, "1923-05-01");
        setText(dialog, IDC_BIO_ITEM_INFORMATION, "Vigda i kyrkan\r\nav kyrkoherden");
        setText(dialog, IDC_BIO_ITEM_LINK, target);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    pressOnPage(page, IDC_BIO_EVENT_ADD);

    ASSERT_EQ(page.m_listEvents.GetItemCount(), 1);
    EXPECT_EQ(cell(page.m_listEvents, 0, 1), "Gift");
    EXPECT_EQ(cell(page.m_listEvents, 0, 2), "1923-05-01");
    // No place texts were given, so only the separators between the three joined parts are left.
    EXPECT_EQ(cell(page.m_listEvents, 0, 3), ", , ");
    // The same text takes three forms: CR LF in the edit box, a blank in the row, and a lone LF in
    // the record, as the check after saving shows.
    EXPECT_EQ(cell(page.m_listEvents, 0, 4), "Vigda i kyrkan av kyrkoherden");
    // Checked first, because a negative index would mean that the image is missing, and the
    // comparison after it could then succeed without any symbol being shown.
    EXPECT_GE(page.m_nLinkImage, 0);
    EXPECT_EQ(rowImage(page.m_listEvents, 0), page.m_nLinkImage);
    // The whole dialog counts as one change, however many boxes were filled in.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(enabled(window(), IDOK));

    press(window(), IDOK);
    auto saved = readRecord(root / "a.jpg");
    ASSERT_TRUE(saved->m_pBio && saved->m_pBio->m_pEvents);
    ASSERT_EQ(saved->m_pBio->m_pEvents->size(), 1u);
    const auto& stored = static_cast<const CEventData&>(*saved->m_pBio->m_pEvents->front());
    EXPECT_EQ(stored.m_code, 77);
    EXPECT_EQ(stored.GetDate(), "1923-05-01");
    EXPECT_EQ(stored.GetInfo(), "Vigda i kyrkan\nav kyrkoherden");
    ASSERT_NE(stored.m_pLink, nullptr);
    EXPECT_EQ(stored.m_pLink->GetURL(), target);
    // The relative address starts from the picture file itself, not from its folder: one step up
    // from a.jpg is the folder, and b.jpg lies there.
    EXPECT_EQ(stored.m_pLink->GetURRL(), "../b.jpg");
}

// With the keyboard alone: the event dialog opened from "+" gives the focus back to "+", and
// Enter there presses "+" again; neither loses the event added (the focus once came back to
// Revert, where Enter threw the edits away).
TEST_F(BioPageTest, AfterTheEventDialogTheFocusIsBackOnPlusWhereEnterPressesIt)
{
    // The focus is set once, at the start. From then on only keys are used, so the second key
    // press reaches "+" only if the closing dialog gave the focus back.
    startWith();
    CImagePropPage2& page = bioPage();
    const HWND plus = ::GetDlgItem(page.m_hWnd, IDC_BIO_EVENT_ADD);
    ::SetFocus(plus);
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        chooseCode(dialog, 77);
        setText(dialog, IDC_BIO_ITEM_DATE, "1923-05-01");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    programKey(VK_SPACE);
    driver.pump();
    ASSERT_EQ(page.m_listEvents.GetItemCount(), 1);
    EXPECT_EQ(::GetFocus(), plus);

    // Counts the dialogs, because a cancelled dialog leaves the same single row as an Enter that
    // did nothing at all.
    int asked = 0;
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        ++asked;
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    programKey(VK_RETURN);
    driver.pump();
    EXPECT_EQ(asked, 1) << "Enter pressed the focused button";
    EXPECT_EQ(::GetFocus(), plus);
    EXPECT_EQ(page.m_listEvents.GetItemCount(), 1);
    EXPECT_TRUE(enabled(window(), IDOK)) << "the edit is still there to save";
    for (const UINT button : {IDC_RECORD_PREVIOUS, IDC_RECORD_NEXT})
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window().m_hWnd, static_cast<int>(button))));
}

TEST_F(BioPageTest, TheCodeBoxesOfferTheListsAndANewItemChoosesNoCode)
{
    startWith();
    CImagePropPage2& page = bioPage();
    int offered = 0;
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        offered = selectedCode(dialog);
        EXPECT_EQ(comboTexts(dialog).front(), "<Select Event>");
        // The prompt counts too, so eleven entries follow it.
        EXPECT_EQ(comboTexts(dialog).size(), 12u);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    pressOnPage(page, IDC_BIO_EVENT_ADD);
    EXPECT_EQ(offered, -1) << "the prompt is selected";
    // OK is accepted with the prompt still selected: the event is added with code -1, and its code
    // column stays empty.
    EXPECT_EQ(recordEvent(0).m_code, -1);
    EXPECT_EQ(cell(page.m_listEvents, 0, 1), "");

    std::vector<std::string> relations;
    driver.display().answerModal(IDD_NEW_RELATION, "", [&](HWND dialog) {
        relations = comboTexts(dialog);
        offered = selectedCode(dialog);
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    pressOnPage(page, IDC_BIO_RELATION_ADD);
    // One prompt, nine relations, a separator and twelve more make 23 entries. The prompt is
    // therefore at 0, the first group at 1 to 9, the separator at 10 and the second group at 11 to
    // 22, which the positions checked below follow.
    ASSERT_EQ(relations.size(), 1u + 9u + 1u + 12u);
    EXPECT_EQ(relations[0], "<Select Relation>");
    EXPECT_EQ(relations[1], "Far");
    EXPECT_EQ(relations[10], "--------------------");
    EXPECT_EQ(relations[11], "Fosterfar");
    EXPECT_EQ(relations[22], "KLON");
    EXPECT_EQ(offered, -1);
    EXPECT_EQ(page.m_listRelations.GetItemCount(), 0) << "Cancel adds nothing";
}

// The name and the information have columns of their own, while parish, place and source do not
// show in the row and are checked in the record instead.
TEST_F(BioPageTest, AnAddedRelationShowsItsTextsInTheirColumns)
{
    startWith();
    CImagePropPage2& page = bioPage();
    driver.display().answerModal(IDD_NEW_RELATION, "", [&](HWND dialog) {
        chooseCode(dialog, 12);
        setText(dialog, IDC_BIO_ITEM_DATE, "1870-03-04");
        setText(dialog, IDC_BIO_ITEM_NAME, "Märta Berg");
        setText(dialog, IDC_BIO_ITEM_PARISH, "Öja");
        setText(dialog, IDC_BIO_ITEM_PLACE, "Gården");
        setText(dialog, IDC_BIO_ITEM_SOURCE, "Husförhör");
        setText(dialog, IDC_BIO_ITEM_INFORMATION, "Änka\r\nfrån 1910");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    pressOnPage(page, IDC_BIO_RELATION_ADD);
    ASSERT_EQ(page.m_listRelations.GetItemCount(), 1);
    EXPECT_EQ(cell(page.m_listRelations, 0, 1), "Mor");
    EXPECT_EQ(cell(page.m_listRelations, 0, 2), "1870-03-04");
    EXPECT_EQ(cell(page.m_listRelations, 0, 3), "Märta Berg");
    EXPECT_EQ(cell(page.m_listRelations, 0, 4), "Änka från 1910");
    EXPECT_EQ(rowImage(page.m_listRelations, 0), page.m_nNoLinkImage);
    const auto& added
        = static_cast<const CRelationData&>(*window().GetImageData()->m_pBio->m_pRelations->front());
    EXPECT_EQ(added.m_code, 12);
    EXPECT_EQ(added.GetParish(), "Öja");
    EXPECT_EQ(added.GetPlace(), "Gården");
    EXPECT_EQ(added.GetSource(), "Husförhör");
    EXPECT_EQ(added.GetInfo(), "Änka\nfrån 1910");
    EXPECT_EQ(added.m_pLink, nullptr) << "an empty link box makes no link";

    // Opened again, the dialog shows the texts it stored, the lines broken for the edit box.
    std::map<UINT, std::string> shown;
    driver.display().answerModal(IDD_NEW_RELATION, "", [&](HWND dialog) {
        for (UINT id : {IDC_BIO_ITEM_NAME, IDC_BIO_ITEM_INFORMATION, IDC_BIO_ITEM_PARISH})
            shown[id] = windowText(::GetDlgItem(dialog, static_cast<int>(id)));
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // At 200 the click is well past the symbols of the link column, so it opens the item's dialog
    // instead of acting on its link. The queued answer only reads the boxes and cancels.
    doubleClickRow(page.m_listRelations, 0, 200);
    EXPECT_EQ(shown[IDC_BIO_ITEM_NAME], "Märta Berg");
    EXPECT_EQ(shown[IDC_BIO_ITEM_INFORMATION], "Änka\r\nfrån 1910");
    EXPECT_EQ(shown[IDC_BIO_ITEM_PARISH], "Öja");
}

// Each box of the event dialog fills its own text of the event, and shows it again when the
// event is opened.
TEST_F(BioPageTest, EachBoxOfTheEventDialogHoldsItsOwnText)
{
    startWith();
    CImagePropPage2& page = bioPage();
    // One table drives filling, checking and reopening. Each box gets a different text, so two
    // boxes wired to each other's field would be noticed. The member pointer names the getter that
    // must return the text, and kept differs from typed only where line breaks are stored as LF.
    const struct {
        UINT box;
        const char* typed;
        std::string (CEventData::*stored)() const;
        const char* kept;
    } texts[] = {
        {IDC_BIO_ITEM_DATE, "1899-12-24", &CEventData::GetDate, "1899-12-24"},
        {IDC_BIO_ITEM_COUNTRY, "Sverige", &CEventData::GetCountry, "Sverige"},
        {IDC_BIO_ITEM_CITY, "Lund", &CEventData::GetCity, "Lund"},
        {IDC_BIO_ITEM_PARISH, "Öja", &CEventData::GetParish, "Öja"},
        {IDC_BIO_ITEM_PLACE, "Gården", &CEventData::GetPlace, "Gården"},
        {IDC_BIO_ITEM_SOURCE, "Husförhör", &CEventData::GetSource, "Husförhör"},
        {IDC_BIO_ITEM_INFORMATION, "Född\r\nhemma", &CEventData::GetInfo, "Född\nhemma"},
    };
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        chooseCode(dialog, 50);
        for (const auto& text : texts)
            setText(dialog, text.box, text.typed);
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    pressOnPage(page, IDC_BIO_EVENT_ADD);
    ASSERT_EQ(page.m_listEvents.GetItemCount(), 1);
    const CEventData& added = recordEvent(0);
    EXPECT_EQ(added.m_code, 50);
    // The box id is printed on failure, since the loop would otherwise not tell which row of the
    // table went wrong.
    for (const auto& text : texts)
        EXPECT_EQ((added.*text.stored)(), text.kept) << text.box;

    std::map<UINT, std::string> shown;
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        for (const auto& text : texts)
            shown[text.box] = windowText(::GetDlgItem(dialog, static_cast<int>(text.box)));
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The second dialog is opened from the row, so its boxes are filled from the stored event.
    // They must match the typed form again, with CR LF back in the information.
    doubleClickRow(page.m_listEvents, 0, 200);
    for (const auto& text : texts)
        EXPECT_EQ(shown[text.box], text.typed) << text.box;
}

TEST_F(BioPageTest, EditingOnlyTheDateKeepsAnUnlistedCodeAndTheLinksTarget)
{
    // Computed from the folder, because root is still empty here: startWith sets it, and the
    // preparation runs inside that call.
    const std::string target = (fs::canonical(folder.path()) / "b.jpg").string();
    startWith([&](CImageData& record) {
        auto unlisted = event(23, "1900", target);
        // The link box shows only the path, so the UID is a mark that the dialog cannot give back.
        // Finding it after OK shows that an unchanged path left the link's other data alone.
        unlisted->m_pLink->SetUID("uid-of-b");
        // The empty vector only makes sure that the event list exists; the event itself is pushed
        // on the next line.
        addEvents(record, {});
        record.m_pBio->m_pEvents->push_back(std::move(unlisted));
    });
    CImagePropPage2& page = bioPage();
    ASSERT_EQ(page.m_listEvents.GetItemCount(), 1);
    int offered = 0;
    std::string link;
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        offered = selectedCode(dialog);
        link = windowText(::GetDlgItem(dialog, IDC_BIO_ITEM_LINK));
        setText(dialog, IDC_BIO_ITEM_DATE, "1901");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    doubleClickRow(page.m_listEvents, 0, 120);
    // Code 23 is not in the usual list. Had the box opened on the prompt instead, OK would have
    // replaced the code with -1, though only the date was edited.
    EXPECT_EQ(offered, 23) << "the item's own code is offered and selected";
    EXPECT_EQ(link, target);
    CEventData& edited = recordEvent(0);
    EXPECT_EQ(edited.GetDate(), "1901");
    EXPECT_EQ(edited.m_code, 23);
    ASSERT_NE(edited.m_pLink, nullptr);
    EXPECT_EQ(edited.m_pLink->GetUID(), "uid-of-b");
    EXPECT_TRUE(enabled(window(), IDOK));
}

// The link column reacts by position. In these tests x 10 hits the left symbol, which removes a
// link, 25 the middle one, which chooses a target or shows it in place, and 45 the right one,
// which opens it in another window; 18 falls between two symbols.
TEST_F(BioPageTest, TheLinkColumnsZonesUnlinkChooseAndFollow)
{
    const fs::path other = fs::canonical(folder.path()) / "Other";
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(50, "1880"));
        events.push_back(event(99, "1950", other.string()));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CListCtrl& rows = page.m_listEvents;
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rowImage(rows, 0), page.m_nNoLinkImage);

    // Between the symbols nothing happens.
    const size_t modals = driver.display().modalLog().size();
    doubleClickRow(rows, 1, 18);
    // Row 0 has no link yet, so its left symbol has nothing to remove and asks nothing. The same
    // spot does ask further down, once a link has been chosen.
    doubleClickRow(rows, 0, 10);
    EXPECT_EQ(driver.display().modalLog().size(), modals);

    // The middle of an unlinked row chooses a target with the folder picker.
    driver.display().answerModal(0, "Select Folder", [&](HWND dialog) {
        ::SetWindowTextA(::GetDlgItem(dialog, folder_picker::kFolderBoxId), (root / "Other").c_str());
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(folder_picker::kOpenButtonId, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, folder_picker::kOpenButtonId)));
    });
    doubleClickRow(rows, 0, 25);
    ASSERT_NE(recordEvent(0).m_pLink, nullptr);
    EXPECT_EQ(recordEvent(0).m_pLink->GetURL(), other.string());
    // As with a file, the relative address counts from a.jpg, so even a subfolder beside it begins
    // with a step up.
    EXPECT_EQ(recordEvent(0).m_pLink->GetURRL(), "../Other");
    EXPECT_EQ(rowImage(rows, 0), page.m_nLinkImage);

    // The left symbol asks, and Yes unlinks.
    answerBox("Remove Link", IDYES);
    doubleClickRow(rows, 0, 10);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "Are you sure you want to remove the link ?");
    EXPECT_EQ(recordEvent(0).m_pLink, nullptr);
    EXPECT_EQ(rowImage(rows, 0), page.m_nNoLinkImage);

    // The right symbol has the main window open the folder in a further window.
    doubleClickRow(rows, 1, 45);
    ASSERT_EQ(app->m_frameWindows.GetSize(), 1);
    EXPECT_EQ(windowText(app->m_frameWindows[0]), "1: Kavel - Other (" + other.string() + ")");
}

// Showing in place means that the record window already open turns to the target. The unsaved link
// must be offered for saving first, or it would be lost with the record left behind.
TEST_F(BioPageTest, TheMiddleSymbolOfALinkedFileShowsTheTargetInPlaceAfterAsking)
{
    const fs::path b = fs::canonical(folder.path()) / "b.jpg";
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(50, "1880"));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    // A link made by a drop, so that the record has changed and the window asks.
    answerBox("Create Link", IDYES);
    drop(page.m_listEvents, rowPoint(page.m_listEvents, 0, 100), b.string());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "Create link to '" + b.string() + "' ?  ");
    ASSERT_NE(recordEvent(0).m_pLink, nullptr);
    EXPECT_EQ(recordEvent(0).m_pLink->GetURL(), b.string());
    EXPECT_EQ(rowImage(page.m_listEvents, 0), page.m_nLinkImage);

    // The window is held by reference from here on: after the double click it shows b.jpg, and
    // window(), which looks for a.jpg, would no longer find it.
    CImageProperty& shown = window();
    answerBox("Save", IDYES);
    doubleClickRow(page.m_listEvents, 0, 25);
    ASSERT_EQ(boxTexts.size(), 2u) << "asked to save first";
    EXPECT_EQ(shown.GetImageData()->GetPath(), b.string());
    EXPECT_EQ(windowText(shown.m_hWnd), "Kavel Record 2 of 2 - b.jpg");
    // Read from disk, this shows that Yes saved a.jpg before the window moved on.
    auto saved = readRecord(root / "a.jpg");
    ASSERT_EQ(saved->m_pBio->m_pEvents->size(), 1u);
    EXPECT_NE(saved->m_pBio->m_pEvents->front()->m_pLink, nullptr);
}

TEST_F(BioPageTest, TheMiddleSymbolBringsForwardTheWindowThatShowsTheTargetAlready)
{
    const fs::path b = fs::canonical(folder.path()) / "b.jpg";
    CMainFrame& frame = startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(77, "1923", b.string()));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CImageProperty& first = window();
    // Row 1 of the main list is b.jpg, so the target now has a window of its own before the link
    // is followed.
    doubleClickRow(frame, 1);
    CImageProperty& other = windowOf(b);
    ASSERT_NE(&other, &first);

    doubleClickRow(page.m_listEvents, 0, 25);
    // Without another window on b.jpg the middle symbol would have turned this window to it; here
    // it has to stay on a.jpg.
    EXPECT_EQ(first.GetImageData()->GetPath(), (root / "a.jpg").string()) << "no second window on b.jpg";
    EXPECT_EQ(&windowOf(b), &other);
    EXPECT_EQ(::GetActiveWindow(), other.m_hWnd);
}

TEST_F(BioPageTest, TheRightSymbolOfALinkedFileOpensItsOneRecordWindow)
{
    const fs::path b = fs::canonical(folder.path()) / "b.jpg";
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(77, "1923", b.string()));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CImageProperty& first = window();
    doubleClickRow(page.m_listEvents, 0, 45);
    CImageProperty& opened = windowOf(b);
    EXPECT_NE(&opened, &first);
    // The pointers are compared, not the paths: the window must work on the same record object as
    // the main list, where b.jpg is at index 1, and not on a second copy of the file.
    EXPECT_EQ(opened.GetImageData(), app->m_pFirstFrame->m_allRecords[1].get()) << "the listed record";
    EXPECT_EQ(::GetActiveWindow(), opened.m_hWnd);

    // Again, from the first window: the same record window comes to the front.
    first.SetForegroundWindow();
    driver.pump();
    doubleClickRow(page.m_listEvents, 0, 45);
    EXPECT_EQ(&windowOf(b), &opened);
    EXPECT_EQ(::GetActiveWindow(), opened.m_hWnd);
    // The two are those of a.jpg and b.jpg; the second double click added none.
    EXPECT_EQ(RecordWindowsOf(app->m_pFirstFrame->m_hWnd).size(), 2u);
}

TEST_F(BioPageTest, AGarbageLinkIsReportedAndChangesNothing)
{
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(77, "1923", "/nowhere"));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    // Reads both pictures whole, so that a before and after comparison catches a write of any kind
    // to either file.
    auto bytes = [this] {
        return std::vector<std::vector<uint8_t>>{
            testsupport::readBytes(root / "a.jpg"), testsupport::readBytes(root / "b.jpg")};
    };
    const auto before = bytes();
    // The cases are a path far too long, bytes that are not valid UTF-8 in both addresses, and an
    // empty address whose relative form does nothing but climb.
    const std::vector<std::pair<std::string, std::string>> garbage = {
        {std::string(5000, 'x'), ""},
        {"/tmp/\xff\xfe/\xc0.jpg", "\xc3("},
        {"", "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\.."},
    };
    for (const auto& [url, urrl] : garbage) {
        // The link is put straight into the record, past the page, so nothing is marked as
        // changed. That is why the OK button can be expected to be disabled at the end.
        recordEvent(0).SetLink(std::make_unique<CLinkData>(url, urrl));
        for (const int x : {25, 45}) {
            SCOPED_TRACE(x);
            boxTexts.clear();
            // The main window's report, and for the middle symbol the page's own after it.
            answerBox("Kavel", IDOK);
            if (x == 25)
                answerBox("Kavel", IDOK);
            doubleClickRow(page.m_listEvents, 0, x);
            ASSERT_EQ(boxTexts.size(), x == 25 ? 2u : 1u);
            // rfind with position 0 tests for a prefix. The failure text is cut to 60 characters
            // because the first case puts 5000 into the message.
            EXPECT_EQ(boxTexts[0].rfind("Cannot find the file '", 0), 0u) << boxTexts[0].substr(0, 60);
            if (x == 25) {
                EXPECT_EQ(boxTexts[1], "File Not Found");
            }
        }
    }
    EXPECT_EQ(app->m_frameWindows.GetSize(), 0);
    // A target that cannot be found must not leave a record behind in the main window either.
    EXPECT_TRUE(app->m_pFirstFrame->m_extraRecords.empty());
    EXPECT_EQ(bytes(), before) << "no file changed";
    EXPECT_FALSE(enabled(window(), IDOK));
}

TEST_F(BioPageTest, ADropBelowTheRowsIsIgnoredAndNoLeavesTheItemAsItWas)
{
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(50, "1880"));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    const size_t modals = driver.display().modalLog().size();
    RECT client{};
    ::GetClientRect(page.m_listEvents.m_hWnd, &client);
    // The list has a single row, so a point three pixels above the lower edge of the client area
    // lies below it. The unchanged modal log shows that no box came up at all, not merely that
    // none was answered.
    drop(page.m_listEvents, {100, client.bottom - 3}, (root / "b.jpg").string());
    EXPECT_EQ(driver.display().modalLog().size(), modals) << "no question";

    answerBox("Create Link", IDNO);
    drop(page.m_listEvents, rowPoint(page.m_listEvents, 0, 100), (root / "b.jpg").string());
    EXPECT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(recordEvent(0).m_pLink, nullptr);
    // No must leave no trace: neither a link nor a page that counts as modified and offers to
    // save.
    EXPECT_FALSE(page.m_bModified);
    EXPECT_FALSE(enabled(window(), IDOK));
}

TEST_F(BioPageTest, ALinkToANameNotInUtf8IsRefusedWithAMessageAndTheLinkStays)
{
    const std::string kept = (fs::canonical(folder.path()) / "b.jpg").string();
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(50, "1880", kept));
        addEvents(record, std::move(events));
    });
    // A name from an old archive, in Latin-1: "Göteborg.jpg".
    const std::string latin1 = (root / "G\xF6teborg.jpg").string();
    // The file really exists under that name, so the refusal can only be about the name and not
    // about a missing target.
    makeJpeg(latin1, 16, 16);
    CImagePropPage2& page = bioPage();

    // Dropped on the row: no question, the reason instead.
    answerBox("Kavel", IDOK);
    drop(page.m_listEvents, rowPoint(page.m_listEvents, 0, 100), latin1);
    ASSERT_EQ(boxTexts.size(), 1u);
    // The name on disk has the single byte F6, while the message shows the letter as the UTF-8
    // pair C3 B6, so the name is converted for display even though it cannot be stored.
    EXPECT_NE(boxTexts[0].find("G\xC3\xB6teborg.jpg' cannot be kept in the record"), std::string::npos)
        << boxTexts[0];
    ASSERT_NE(recordEvent(0).m_pLink, nullptr);
    EXPECT_EQ(recordEvent(0).m_pLink->GetURL(), kept);
    EXPECT_FALSE(page.m_bModified);

    // Typed into the event's dialog: the other texts are taken, the link stays as it was.
    answerBox("Kavel", IDOK);
    driver.display().answerModal(IDD_NEW_EVENT, "", [&](HWND dialog) {
        setText(dialog, IDC_BIO_ITEM_LINK, latin1);
        setText(dialog, IDC_BIO_ITEM_DATE, "1881");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The dialog's OK is not refused as a whole: the date typed in the same dialog goes into the
    // event, and only the link is left out.
    doubleClickRow(page.m_listEvents, 0, 120);
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_NE(boxTexts[1].find("cannot be kept in the record"), std::string::npos) << boxTexts[1];
    EXPECT_EQ(recordEvent(0).GetDate(), "1881");
    ASSERT_NE(recordEvent(0).m_pLink, nullptr);
    EXPECT_EQ(recordEvent(0).m_pLink->GetURL(), kept);

    // What is saved reads back as it was made.
    press(window(), IDOK);
    // The date change made the record savable, so this also proves that the refused name did not
    // reach the file by way of the dialog.
    auto reread = readRecord(root / "a.jpg");
    const auto& events = *reread->m_pBio->m_pEvents;
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(events[0]->m_pLink, nullptr);
    EXPECT_EQ(events[0]->m_pLink->GetURL(), kept);
}

TEST_F(BioPageTest, RemovingNeedsASelectionAndAnItemTheRecordHolds)
{
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(50, "1880"));
        events.push_back(event(55, "1881"));
        events.push_back(event(99, "1950"));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CListCtrl& rows = page.m_listEvents;

    answerBox("Kavel", IDOK);
    pressOnPage(page, IDC_BIO_EVENT_REMOVE);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "No Item Selected");
    EXPECT_EQ(rows.GetItemCount(), 3);

    // The first row's item leaves the record behind the page's back: its row stays.
    ItemList& events = *window().GetImageData()->m_pBio->m_pEvents;
    std::unique_ptr<CItemData> taken = std::move(events.front());
    // The move left an empty pointer at the front, and erasing removes that slot. The event itself
    // lives on in taken, so the row still stands for an existing item that the record no longer
    // lists.
    events.erase(events.begin());
    driver.click(rows.m_hWnd, rowPoint(rows, 0, 120));
    answerBox("Kavel", IDOK);
    pressOnPage(page, IDC_BIO_EVENT_REMOVE);
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], "Cannot remove item");
    EXPECT_EQ(rows.GetItemCount(), 3);
    // Put back in its old place, so that rows and record agree again before the ordinary removal
    // below.
    events.insert(events.begin(), std::move(taken));

    // The middle row goes with its item, and the row after it is selected.
    driver.click(rows.m_hWnd, rowPoint(rows, 1, 120));
    pressOnPage(page, IDC_BIO_EVENT_REMOVE);
    EXPECT_EQ(boxTexts.size(), 2u);
    ASSERT_EQ(rows.GetItemCount(), 2);
    ASSERT_EQ(events.size(), 2u);
    // The events were 1880, 1881 and 1950. With the middle one gone, 1950 moves up to row 1, which
    // is also the row that must now be selected, so a further press of "-" would act on it.
    EXPECT_EQ(cell(rows, 1, 2), "1950");
    EXPECT_EQ(rows.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_TRUE(enabled(window(), IDOK));
}

TEST_F(BioPageTest, RemovingTheLastOfFourEventsLeavesEveryOtherEventInSight)
{
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        for (const char* year : {"1901", "1916", "1925", "1970"})
            events.push_back(event(50, year));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CListCtrl& rows = page.m_listEvents;
    // Scrolling to the last row first is what makes the case: the list stands one row down when
    // that last row is removed.
    rows.EnsureVisible(3, FALSE);
    driver.pump();
    ASSERT_EQ(rows.GetTopIndex(), 1) << "four events are more than the list shows at once";
    driver.click(rows.m_hWnd, rowPoint(rows, 3, 120));
    pressOnPage(page, IDC_BIO_EVENT_REMOVE);
    ASSERT_EQ(rows.GetItemCount(), 3);

    // Three rows fit, so after the removal the list must scroll back to the top; staying at 1
    // would hide the first event above an empty line.
    EXPECT_EQ(rows.GetTopIndex(), 0);
    CRect client;
    rows.GetClientRect(&client);
    for (int row = 0; row < 3; ++row) {
        CRect bounds;
        rows.GetItemRect(row, &bounds, LVIR_BOUNDS);
        // The top index does not tell whether the last row is cut off, so each row's rectangle is
        // checked against the client area.
        EXPECT_TRUE(bounds.top >= 0 && bounds.bottom <= client.bottom) << "row " << row;
    }
    EXPECT_EQ(cell(rows, 0, 2), "1901");
}

// The events are stored as 1950, 1880, 1905, an order that is neither ascending nor descending, so
// a sort that did nothing would show.
TEST_F(BioPageTest, SortingByDateIsAscendingEveryTime)
{
    startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(99, "1950"));
        events.push_back(event(50, "1880"));
        events.push_back(event(77, "1905"));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    CListCtrl& rows = page.m_listEvents;
    HWND header = rows.GetHeaderCtrlHandle();
    auto dates = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < rows.GetItemCount(); ++row)
            shown.push_back(cell(rows, row, 2));
        return shown;
    };
    const std::vector<std::string> ascending{"1880", "1905", "1950"};
    for (int click = 0; click < 2; ++click) {
        // The first two columns take 65 and 150 pixels, and 40 more lands inside the date column's
        // header, at x 255. The second click would reverse the order if the header toggled between
        // directions.
        driver.click(header, {65 + 150 + 40, 5});
        driver.pump();
        EXPECT_EQ(dates(), ascending) << "click " << click + 1;
    }
    // The record keeps its order.
    EXPECT_EQ(recordEvent(0).GetDate(), "1950");
}

TEST_F(BioPageTest, NamesAndTheInformationAreStoredOnSave)
{
    startWith();
    CImagePropPage2& page = bioPage();
    // Counts the change notices the record window receives. Typing four letters and then filling
    // another box must still give one, since the page reports only the step from unchanged to
    // changed.
    ChangeCounter changes(window().m_hWnd);
    driver.click(::GetDlgItem(page.m_hWnd, IDC_BIO_FIRST_NAME), {3, 3});
    driver.typeText("Anna");
    driver.pump();
    EXPECT_EQ(changes.count(), 1) << "once, on the first change";
    EXPECT_TRUE(enabled(window(), IDOK));
    HWND info = ::GetDlgItem(page.m_hWnd, IDC_BIO_OBJECT_INFORMATION);
    ::SetWindowTextA(info, "Född i Öja\r\nflyttade 1920");
    driver.pump();
    EXPECT_EQ(changes.count(), 1);
    press(window(), IDOK);
    EXPECT_FALSE(enabled(window(), IDOK));

    auto saved = readRecord(root / "a.jpg");
    EXPECT_EQ(saved->m_pBio->GetName(FieldCode::FirstName), "Anna");
    EXPECT_EQ(saved->GetField(FieldCode::ObjectInfo), "Född i Öja\nflyttade 1920");
    // A new window's Basic page shows what the Bio page stored.
    window().SendMessage(WM_COMMAND, IDCANCEL);
    // The closed window has to be gone before the row is opened again, because window() finds
    // windows by path and must meet the new one.
    driver.pump();
    doubleClickRow(*app->m_pFirstFrame, 0);
    EXPECT_EQ(windowText(::GetDlgItem(window().m_sheet.m_page1.m_hWnd, IDC_BASIC_OBJECT_INFORMATION)),
        "Född i Öja\r\nflyttade 1920");
}

TEST_F(BioPageTest, ThePageThatChangedTheInformationLastWins)
{
    startWith([](CImageData& record) { record.SetField(FieldCode::ObjectInfo, "förr"); });
    struct Case {
        bool bioLast;
        const char* stored;
    };
    // Both orders are run, so a rule by which one page simply takes precedence would fail one of
    // the cases.
    for (const Case c : {Case{true, "från Bio"}, Case{false, "från Basic"}}) {
        SCOPED_TRACE(c.stored);
        CImageProperty& shown = window();
        HWND basic = ::GetDlgItem(shown.m_sheet.m_page1.m_hWnd, IDC_BASIC_OBJECT_INFORMATION);
        HWND bio = ::GetDlgItem(bioPage().m_hWnd, IDC_BIO_OBJECT_INFORMATION);
        // The order of the vector decides who writes last. Both edit boxes are set through their
        // handles without turning pages in between, so no page switch can carry one text over to
        // the other.
        for (HWND edit : c.bioLast ? std::vector<HWND>{basic, bio} : std::vector<HWND>{bio, basic}) {
            ::SetWindowTextA(edit, edit == bio ? "från Bio" : "från Basic");
            driver.pump();
        }
        press(shown, IDOK);
        EXPECT_EQ(readRecord(root / "a.jpg")->GetField(FieldCode::ObjectInfo), c.stored);
        press(shown, IDC_RECORD_REVERT);
    }
}

TEST_F(BioPageTest, EachPageShowsTheInformationAsTheOtherLeftIt)
{
    startWith([](CImageData& record) { record.SetField(FieldCode::ObjectInfo, "förr"); });
    CImageProperty& shown = window();
    CImagePropPage1& basicPage = shown.m_sheet.m_page1;
    HWND basic = ::GetDlgItem(basicPage.m_hWnd, IDC_BASIC_OBJECT_INFORMATION);
    ::SetWindowTextA(basic, "förr och nu");
    driver.pump();
    // bioPage turns to the page, and by then the text must have been carried over, although
    // nothing has been saved.
    HWND bio = ::GetDlgItem(bioPage().m_hWnd, IDC_BIO_OBJECT_INFORMATION);
    EXPECT_EQ(windowText(bio), "förr och nu") << "the Basic page's change shows on the Bio page";

    ::SetWindowTextA(bio, "förr och nu och sen");
    driver.pump();
    // The same must hold on the way back. Each text extends the one before, so a stale box is told
    // from a current one.
    shown.m_sheet.SetActivePage(&basicPage);
    driver.pump();
    EXPECT_EQ(windowText(basic), "förr och nu och sen");
    press(shown, IDOK);
    EXPECT_EQ(readRecord(root / "a.jpg")->GetField(FieldCode::ObjectInfo), "förr och nu och sen");
}

TEST_F(BioPageTest, TheThumbnailOpensThePictureFullSizeButNotForAFolderOrAPdf)
{
    // startWith is not used here: this test needs a folder and a PDF in the main list beside the
    // picture, and sets root itself.
    root = fs::canonical(folder.path());
    fs::create_directories(root / "Sub");
    testsupport::writeText(root / "doc.pdf", "%PDF-1.4\n");
    makeJpeg(root / "a.jpg", 32, 24);
    CMainFrame& frame = start();
    list(frame, {root / "Sub", root / "doc.pdf", root / "a.jpg"});
    struct Case {
        int row;
        fs::path file;
        long beeps; // information beeps: a picture that cannot be shown
        bool popUp;
    };
    for (const Case& c : {Case{0, root / "Sub", 0, false}, Case{1, root / "doc.pdf", 1, false},
             Case{2, root / "a.jpg", 0, true}}) {
        SCOPED_TRACE(c.file.filename().string());
        // A copy of the log so far. Only beeps after its length are counted below, so those from
        // opening the window or from an earlier case do not matter.
        const auto before = driver.display().beeps();
        doubleClickRow(frame, c.row);
        CImageProperty& shown = windowOf(c.file);
        shown.m_sheet.SetActivePage(&shown.m_sheet.m_page2);
        driver.pump();
        CImagePropPage2& page = shown.m_sheet.m_page2;
        // Sent to the page as the picture control would send it on a double click: its id with the
        // STN_DBLCLK code, and its own handle as LPARAM.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BIO_PICTURE, STN_DBLCLK),
            reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_BIO_PICTURE)));
        driver.pump();
        const auto& beeps = driver.display().beeps();
        EXPECT_EQ(std::count(beeps.begin() + static_cast<long>(before.size()), beeps.end(),
                      static_cast<UINT>(MB_ICONASTERISK)),
            c.beeps);
        EXPECT_EQ(CSplashWnd::GetInstance() != nullptr, c.popUp);
        // A key closes the pop-up; the window is closed after it.
        const HWND handle = shown.m_hWnd;
        // Escape is pressed only when a pop-up is there to take it; otherwise the key would go to
        // the record window.
        if (CSplashWnd::GetInstance()) {
            driver.key(VK_ESCAPE);
            driver.pump();
        }
        EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
        // Only the handle is used from here on, as IsWindow can test it even if the record window
        // has gone, while the reference could not be used then.
        if (::IsWindow(handle))
            ::SendMessageA(handle, WM_COMMAND, IDCANCEL, 0);
        driver.pump();
    }
}

TEST_F(BioPageTest, ARecordWithoutPersonDataShowsNoNames)
{
    startWith([](CImageData& record) {
        record.m_pBio->SetName(FieldCode::FirstName, "Anna");
        record.m_pBio->SetName(FieldCode::FamilyName, "Berg");
    });
    CImagePropPage2& page = bioPage();
    // Shows that the names did reach the boxes, so that the empty ones further down mean they were
    // cleared and not that they were never filled.
    EXPECT_EQ(windowText(::GetDlgItem(page.m_hWnd, IDC_BIO_FIRST_NAME)), "Anna");
    CImageData* record = window().GetImageData();
    // The person data is taken from the record in memory and the same record loaded again. The
    // page must cope with the null pointer, clearing names and rows, and must not count the
    // loading as an edit.
    record->m_pBio.reset();
    window().LoadImageData(record);
    driver.pump();
    EXPECT_EQ(windowText(::GetDlgItem(page.m_hWnd, IDC_BIO_FIRST_NAME)), "");
    EXPECT_EQ(windowText(::GetDlgItem(page.m_hWnd, IDC_BIO_FAMILY_NAME)), "");
    EXPECT_EQ(page.m_listEvents.GetItemCount(), 0);
    EXPECT_FALSE(enabled(window(), IDOK));
}

TEST_F(BioPageTest, AQueuedLinkOfAFolderThatWasClosedIsDropped)
{
    const fs::path other = fs::canonical(folder.path()) / "Other";
    CMainFrame& frame = startWith([&](CImageData& record) {
        std::vector<std::unique_ptr<CEventData>> events;
        events.push_back(event(99, "1950", other.string()));
        addEvents(record, std::move(events));
    });
    CImagePropPage2& page = bioPage();
    // This reference and the event behind it die with the folder's records, so nothing below may
    // use it after OpenFolder.
    CImageData& record = *window().GetImageData();
    // Posted, not yet handled, when the main window opens another folder and its records go.
    link_rows::OnLinkColumnDblClk(page, record, recordEvent(0), 45);
    // Called before any pump, so the posted link message is still in the queue when its record
    // goes. Position 45 would otherwise have opened the folder in a further window, which the
    // empty m_frameWindows rules out.
    frame.OpenFolder(other.c_str());
    driver.pump();
    EXPECT_EQ(app->m_frameWindows.GetSize(), 0) << "the link was not followed";
    // The record window of the closed folder is gone as well, so the message had neither a page
    // nor a record left to work on.
    EXPECT_EQ(FindRecordWindow((root / "a.jpg").string()), nullptr);
}

} // namespace
