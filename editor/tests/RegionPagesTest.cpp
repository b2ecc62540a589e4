/*
 * Drives the Multi page (m_page3) and the Map page (m_page4) of the record window with simulated
 * mouse and keys, and compares what the page's list and canvas show with the CImageData held by
 * the window and with the file read again from disk. A test writes its pictures, often saves
 * regions into them first, opens a record by double-clicking its row in the first window, and then
 * works the page's controls. Input goes through driver and is followed by a pump, so that its
 * messages are handled before the checks look. Answers to message boxes and dialogs are set up
 * before the step that opens them, and boxTexts collects what the boxes said. Regions are handled
 * as raw pointers into the record's lists, so they are good only while the record keeps them.
 */
#include "EditorTestSupport.h"
#include "controls/FolderPicker.h"
#include "editor/RegionPage.h"
#include "records/RegionItems.h"

#include <cmath>

namespace {

using namespace editortest;

// A control of the colour dialog: its second row's red.
constexpr int kColourDialogRed = 809;

// open() starts the program, so a test calls it once. Tests that go through several records one
// after another call start() and list() themselves and then double-click the rows.
class RegionPageTest : public EditorTest {
protected:
    // Lists the files in the first window and opens the record of one row.
    CImageProperty& open(const std::vector<fs::path>& files, int row = 0)
    {
        CMainFrame& frame = start();
        list(frame, files);
        doubleClickRow(frame, row);
        return windowOf(files[static_cast<size_t>(row)]);
    }

    // Waits for the picture as well as switching the page, because drawing and zoom depend on the
    // picture's size. The wait must also succeed for files that have no usable picture, since the
    // test of the switched-off tools comes through here too.
    CRegionPage& show(CImageProperty& window, CRegionPage& page)
    {
        window.m_sheet.SetActivePage(&page);
        EXPECT_TRUE(waitForPicture(window));
        return page;
    }

    void pressTool(CIconButton& button)
    {
        driver.click(button.m_hWnd, {5, 5});
        driver.pump();
    }

    // Draws a rectangle on the page's canvas with the rectangle tool.
    void draw(CRegionPage& page, POINT from, POINT to)
    {
        // The pause is longer than the usual double-click time of 500 ms, so the coming press
        // cannot pair with an earlier click.
        driver.wait(1000);
        // The tool is pressed anew for each rectangle, because the page goes back to selecting as
        // soon as one region is drawn.
        pressTool(page.m_btnRectangle);
        driver.drag(page.m_canvas.m_hWnd, from, to);
        driver.pump();
    }

    static std::string cell(CRegionPage& page, int row, int column)
    {
        return static_cast<LPCSTR>(page.m_listItems.GetItemText(row, column));
    }

    // Gives the row's index in the list's images, which the tests compare with m_nLinkImage and
    // m_nNoLinkImage to see whether the row shows a link.
    static int image(CRegionPage& page, int row)
    {
        LVITEM item;
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        page.m_listItems.GetItem(&item);
        return item.iImage;
    }

    // The control copies the title into the local buffer, so cchTextMax must match its size; a
    // title of 64 characters or more would come back cut.
    static std::string columnTitle(CRegionPage& page, int column)
    {
        char text[64] = {};
        LVCOLUMN info;
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        page.m_listItems.SendMessage(
            LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
        return text;
    }

    // The middle of a cell of the list, in the list's coordinates.
    static POINT cellPoint(CRegionPage& page, int row, int column)
    {
        // LVIR_BOUNDS gives the whole row, so the column's left edge is the row's left plus the
        // widths of the columns before it. This holds while the columns stand in their first
        // order.
        CRect bounds;
        page.m_listItems.GetItemRect(row, &bounds, LVIR_BOUNDS);
        int left = bounds.left;
        for (int i = 0; i < column; ++i)
            left += page.m_listItems.GetColumnWidth(i);
        // Across, the point is the column's middle up to a width of 40 and beyond that stays 20
        // from its left edge: a column 30 wide gives 15, one 200 wide gives 20.
        return {left + std::min(20, page.m_listItems.GetColumnWidth(column) / 2),
            (bounds.top + bounds.bottom) / 2};
    }

    // Double-clicks a cell, types into the edit box that opens and ends with `key`.
    void editCell(CRegionPage& page, int row, int column, const std::string& text, int key = VK_RETURN)
    {
        driver.wait(1000);
        driver.doubleClick(page.m_listItems.m_hWnd, cellPoint(page, row, column));
        driver.pump();
        HWND edit = reinterpret_cast<HWND>(page.m_listItems.SendMessage(LVM_GETEDITCONTROL));
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run and may fail as well.
        ASSERT_NE(edit, nullptr) << "no edit box";
        // The box lies over the cell it edits and starts with the cell's text.
        CRect box;
        ::GetWindowRect(edit, &box);
        // GetWindowRect answers in screen coordinates, while cellPoint gives the list's; without
        // the conversion the two could not be compared.
        page.m_listItems.ScreenToClient(&box);
        EXPECT_TRUE(box.PtInRect(cellPoint(page, row, column)));
        EXPECT_EQ(windowText(edit), cell(page, row, column));
        // Nothing clears the box first. The callers count on the old text being replaced: "Gamma"
        // typed over "beta" must give "Gamma", not a mix of both.
        driver.typeText(text);
        driver.key(key);
        driver.pump();
    }

    // A missing list and an empty one both give an empty vector, so a size of 0 does not tell them
    // apart. An entry that is no CRegionItem stays in as a null pointer, which keeps positions
    // equal to those in the record. The record goes on owning the regions.
    std::vector<CRegionItem*> items(CMapData* list)
    {
        std::vector<CRegionItem*> all;
        if (list && list->m_pItems)
            for (auto& item : *list->m_pItems)
                all.push_back(dynamic_cast<CRegionItem*>(item.get()));
        return all;
    }

    // Searches the raw bytes of the file, so it shows what was written without relying on
    // readRecord to interpret it.
    static bool fileHas(const fs::path& file, const std::string& text)
    {
        return testsupport::readText(file).find(text) != std::string::npos;
    }
};

// One window goes from drawing through Save to removal, so each part starts from the state the
// part before left behind.
TEST_F(RegionPageTest, ADrawnRectangleBecomesARowIsSavedAndRemovingItLeavesNoList)
{
    makeJpeg(folder / "a.jpg", 400, 300);
    CImageProperty& window = open({folder / "a.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page3);
    // At zoom 100 a canvas pixel is a picture pixel, which is what makes the fractions expected
    // below computable from the drag.
    EXPECT_EQ(page.m_sliderZoom.GetPos(), 100);
    EXPECT_DOUBLE_EQ(page.m_canvas.m_dZoom, 1.0);
    EXPECT_EQ(page.m_btnSelect.GetCheck(), 1);
    // The colour a new region takes over; the same three numbers are expected in the saved file.
    EXPECT_EQ(page.m_colorBox.GetColor(), RGB(32, 64, 192));
    EXPECT_EQ(columnTitle(page, 0), "Link");
    EXPECT_EQ(columnTitle(page, 1), "Data");
    EXPECT_EQ(columnTitle(page, 2), "#");

    driver.wait(1000);
    pressTool(page.m_btnRectangle);
    EXPECT_EQ(page.m_btnRectangle.GetCheck(), 1);
    EXPECT_EQ(page.m_btnSelect.GetCheck(), 0);
    EXPECT_EQ(page.m_canvas.m_nMode, CBitmapCtrl::RectangleMode);
    // On the 400 x 300 picture this drag gives x from 40/400 = 0.1 to 240/400 = 0.6 and y from
    // 30/300 = 0.1 to 180/300 = 0.6.
    driver.drag(page.m_canvas.m_hWnd, {40, 30}, {240, 180});
    driver.pump();

    CImageData& record = *window.GetImageData();
    ASSERT_EQ(items(record.m_pMultiData.get()).size(), 1u);
    auto* item = dynamic_cast<CMultiItem*>(items(record.m_pMultiData.get())[0]);
    ASSERT_NE(item, nullptr);
    // Regions are kept as fractions of the picture's size, not as pixels, so they do not depend on
    // the zoom.
    EXPECT_DOUBLE_EQ(item->m_rect.x1, 0.1);
    EXPECT_DOUBLE_EQ(item->m_rect.y2, 0.6);
    ASSERT_EQ(page.m_listItems.GetItemCount(), 1);
    EXPECT_GE(page.m_nNoLinkImage, 0);
    EXPECT_EQ(image(page, 0), page.m_nNoLinkImage);
    EXPECT_EQ(cell(page, 0, 1), "New Multi Item");
    EXPECT_EQ(cell(page, 0, 2), "1");
    EXPECT_TRUE(enabled(window, IDOK));
    // The tool serves for one drawing: the canvas and both buttons must go back to selecting
    // together, or the next click in the picture would start another rectangle.
    EXPECT_EQ(page.m_canvas.m_nMode, CBitmapCtrl::SelectMode);
    EXPECT_EQ(page.m_btnSelect.GetCheck(), 1);
    EXPECT_EQ(page.m_btnRectangle.GetCheck(), 0);

    press(window, IDOK);
    EXPECT_FALSE(enabled(window, IDOK));
    {
        auto saved = readRecord(folder / "a.jpg");
        const auto read = items(saved->m_pMultiData.get());
        ASSERT_EQ(read.size(), 1u);
        auto* multi = dynamic_cast<CMultiItem*>(read[0]);
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(multi->GetText(), "New Multi Item");
        EXPECT_EQ(multi->m_page, 1);
        EXPECT_EQ(multi->m_shape, RegionShape::Rect);
        EXPECT_EQ(multi->m_color, (RegionColor{32, 64, 192}));
        // After the way through the file the fractions need to agree only to a millionth, while
        // the check in memory above compares them as doubles.
        for (const auto& [got, want] : {std::pair{multi->m_rect.y1, 0.1}, {multi->m_rect.x1, 0.1},
                 {multi->m_rect.y2, 0.6}, {multi->m_rect.x2, 0.6}})
            EXPECT_NEAR(got, want, 1e-6);
    }
    EXPECT_TRUE(fileHas(folder / "a.jpg", "MultiDataList"));

    // Removing the only region: its row goes, the record keeps no list, the canvas no selection.
    driver.wait(1000);
    driver.click(page.m_listItems.m_hWnd, cellPoint(page, 0, 1));
    driver.pump();
    // The pointer was taken before Save, so this also expects that saving leaves the record's
    // region objects in place and does not replace them.
    EXPECT_EQ(page.m_canvas.m_pSelMultiItem, item) << "a list click selects the region";
    driver.click(page.m_btnRemove.m_hWnd, {3, 3});
    driver.pump();
    EXPECT_EQ(page.m_listItems.GetItemCount(), 0);
    // The list itself must go, not just its last entry; the file is then expected to hold no
    // MultiDataList at all.
    EXPECT_FALSE(record.m_pMultiData);
    // The canvas keeps a plain pointer to the selected region, which must be cleared along with
    // it. From here on the test must not use item either.
    EXPECT_EQ(page.m_canvas.m_pSelMultiItem, nullptr);
    EXPECT_FALSE(page.m_canvas.m_pSelection->m_bValid);
    EXPECT_TRUE(enabled(window, IDOK));
    press(window, IDOK);
    EXPECT_FALSE(fileHas(folder / "a.jpg", "MultiDataList"));
    EXPECT_EQ(items(readRecord(folder / "a.jpg")->m_pMultiData.get()).size(), 0u);

    // With nothing selected, remove says so.
    answerBox("Kavel", IDOK);
    driver.click(page.m_btnRemove.m_hWnd, {3, 3});
    driver.pump();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "No Item Selected");
}

// Selection has to travel both ways: a click on a row selects the region in the canvas, and a
// click in the canvas selects the row.
TEST_F(RegionPageTest, TheMapPageDrawsMapItemsAndListAndCanvasSelectEachOther)
{
    makeJpeg(folder / "map.jpg", 400, 300);
    CImageProperty& window = open({folder / "map.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page4);
    // Map items carry a text but no page number, so the "#" column of the Multi page is absent
    // here.
    EXPECT_EQ(page.m_listItems.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(columnTitle(page, 0), "Link");
    EXPECT_EQ(columnTitle(page, 1), "Map");

    draw(page, {40, 30}, {140, 100});
    draw(page, {200, 150}, {300, 250});
    CImageData& record = *window.GetImageData();
    const auto drawn = items(record.m_pMapData.get());
    ASSERT_EQ(drawn.size(), 2u);
    // Both pages belong to one record, yet drawing on the Map page must leave the Multi list
    // alone.
    EXPECT_EQ(items(record.m_pMultiData.get()).size(), 0u);
    ASSERT_NE(dynamic_cast<CMapItem*>(drawn[0]), nullptr);
    EXPECT_EQ(drawn[0]->GetText(), "New Map Item");
    ASSERT_EQ(page.m_listItems.GetItemCount(), 2);
    EXPECT_EQ(cell(page, 1, 1), "New Map Item");

    driver.wait(1000);
    // Drawing leaves the second region selected, so choosing the first row is a real change, and
    // the canvas click further down has to change it back.
    driver.click(page.m_listItems.m_hWnd, cellPoint(page, 0, 1));
    driver.pump();
    EXPECT_EQ(page.m_canvas.m_pSelMapItem, drawn[0]);

    driver.wait(1000);
    // The point lies inside the second rectangle (200 to 300 across, 150 to 250 down) and outside
    // the first, which ends at 140 and 100.
    driver.click(page.m_canvas.m_hWnd, {250, 200});
    driver.pump();
    EXPECT_EQ(page.m_canvas.m_pSelMapItem, drawn[1]);
    EXPECT_EQ(page.m_listItems.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(page.m_listItems.GetItemState(0, LVIS_SELECTED), 0u);
}

// No row is clicked between drawing and removing: the selection that drawing leaves behind must be
// enough for the remove button.
TEST_F(RegionPageTest, ARegionJustDrawnIsTheListsChosenRowAndMinusRemovesIt)
{
    makeJpeg(folder / "a.jpg", 400, 300);
    CImageProperty& window = open({folder / "a.jpg"});
    // Both pages run in the same window and record, so the second round also starts with a Multi
    // region left over from the first.
    for (CRegionPage* page :
        std::initializer_list<CRegionPage*>{&window.m_sheet.m_page3, &window.m_sheet.m_page4}) {
        SCOPED_TRACE(page == &window.m_sheet.m_page3 ? "Multi" : "Map");
        show(window, *page);
        draw(*page, {40, 30}, {140, 100});
        draw(*page, {200, 150}, {300, 250});
        ASSERT_EQ(page->m_listItems.GetItemCount(), 2);
        // Kept to tell the two regions apart afterwards. Once the region is removed the pointer is
        // compared as an address and must not be followed.
        CRegionItem* second = page->m_canvas.SelectedRegion();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(
            page->m_listItems.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(page->m_listItems.GetItemState(0, LVIS_SELECTED), 0u);

        driver.click(page->m_btnRemove.m_hWnd, {3, 3});
        driver.pump();
        EXPECT_TRUE(boxTexts.empty()) << "no \"No Item Selected\"";
        const CImageData& record = *window.GetImageData();
        const auto left
            = items(page == &window.m_sheet.m_page3 ? record.m_pMultiData.get() : record.m_pMapData.get());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_NE(left[0], second) << "the region drawn last went";
        EXPECT_EQ(page->m_listItems.GetItemCount(), 1);
    }
}

TEST_F(RegionPageTest, InPlaceEditsChangeTheTextOrAWholePageNumberAndEscapeChangesNothing)
{
    makeJpeg(folder / "e.jpg", 400, 300);
    {
        auto record = readRecord(folder / "e.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        // The texts differ in case and the numbers are not those of the rows, so that the orders
        // checked at the end can be told apart. The rectangles may coincide, since the test works
        // in the list alone.
        for (const auto& [text, number] : {std::pair{"beta", 1}, {"Alpha", 2}, {"alpha", 5}}) {
            auto item = std::make_unique<CMultiItem>(text, number);
            item->SetRect(0.1, 0.1, 0.2, 0.2);
            record->m_pMultiData->Append(std::move(item));
        }
        ASSERT_EQ(record->Save(), 0);
    }
    CImageProperty& window = open({folder / "e.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page3);
    CImageData& record = *window.GetImageData();
    // The edits are expected to change this very object, so the pointer is kept over all of them.
    auto* first = dynamic_cast<CMultiItem*>(items(record.m_pMultiData.get())[0]);
    ASSERT_NE(first, nullptr);

    editCell(page, 0, 1, "Gamma");
    EXPECT_EQ(first->GetText(), "Gamma");
    EXPECT_EQ(cell(page, 0, 1), "Gamma");
    EXPECT_TRUE(enabled(window, IDOK));

    editCell(page, 0, 2, "3");
    EXPECT_EQ(first->m_page, 3);
    EXPECT_EQ(first->GetText(), "Gamma");
    EXPECT_EQ(cell(page, 0, 2), "3");
    // The page number is 3 from the edit before, so a lenient reading would show: "2.5" taken as 2
    // or "+4" taken as 4 would change it. The empty string types nothing, so that round ends the
    // edit with the box as it opened.
    for (const char* typed : {"x", "0", "-2", "+4", "2.5", "3x", ""}) {
        SCOPED_TRACE(typed);
        editCell(page, 0, 2, typed);
        EXPECT_EQ(first->m_page, 3);
        EXPECT_EQ(cell(page, 0, 2), "3");
        EXPECT_EQ(first->GetText(), "Gamma");
    }
    editCell(page, 0, 1, "zzz", VK_ESCAPE);
    EXPECT_EQ(first->GetText(), "Gamma");
    EXPECT_EQ(cell(page, 0, 1), "Gamma");

    // The link column opens no edit box.
    driver.wait(1000);
    driver.doubleClick(page.m_listItems.m_hWnd, cellPoint(page, 0, 0));
    driver.pump();
    EXPECT_EQ(page.m_listItems.SendMessage(LVM_GETEDITCONTROL), 0);
    EXPECT_EQ(first->GetText(), "Gamma");

    // "#" leaves the order; "Data" orders the texts by their bytes, capitals first.
    auto order = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < page.m_listItems.GetItemCount(); ++row)
            texts.push_back(cell(page, row, 1));
        return texts;
    };
    HWND header = page.m_listItems.GetHeaderCtrlHandle();
    auto clickHeader = [&](int column) {
        // The header answers in its own coordinates, and the click is sent to the header window,
        // so no conversion is needed.
        CRect place;
        ::SendMessageA(
            header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&place));
        driver.wait(1000);
        driver.click(header, place.CenterPoint());
        driver.pump();
    };
    // The page numbers are now 3, 2 and 5; an order by number would put "Alpha" first and be
    // noticed here.
    clickHeader(2);
    EXPECT_EQ(order(), (std::vector<std::string>{"Gamma", "Alpha", "alpha"}));
    // 'A' is 65, 'G' is 71 and 'a' is 97, so by bytes "Gamma" comes before "alpha". An order that
    // ignores case would put the two alphas side by side.
    clickHeader(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"Alpha", "Gamma", "alpha"}));

    press(window, IDOK);
    auto saved = readRecord(folder / "e.jpg");
    // Sorting moves the rows of the list, not the regions of the record: "Gamma" is shown second
    // by now but is still stored first.
    auto* stored = dynamic_cast<CMultiItem*>(items(saved->m_pMultiData.get())[0]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetText(), "Gamma");
    EXPECT_EQ(stored->m_page, 3);
}

// Keys as the program's own loop hands them out: on both region pages Enter and Escape end an
// in-place edit (keeping or dropping the typed text) and otherwise are the window's Save and
// close, as on the other pages.
TEST_F(RegionPageTest, EnterAndEscapeEndAnInPlaceEditAndOtherwiseSaveAndClose)
{
    // The order matters: row 0 of the list is the Multi file and row 1 the Map file, and both
    // loops pick file and row by the same flag.
    const std::vector<fs::path> files{folder / "multi.jpg", folder / "map.jpg"};
    for (const bool map : {false, true}) {
        const fs::path& file = files[map ? 1 : 0];
        makeJpeg(file, 400, 300);
        auto record = readRecord(file);
        auto regions = std::make_unique<CMapData>();
        std::unique_ptr<CRegionItem> item;
        if (map)
            item = std::make_unique<CMapItem>("Gate");
        else
            item = std::make_unique<CMultiItem>("Gate", 1);
        item->SetRect(0.1, 0.1, 0.2, 0.2);
        regions->Append(std::move(item));
        (map ? record->m_pMapData : record->m_pMultiData) = std::move(regions);
        ASSERT_EQ(record->Save(), 0);
    }
    CMainFrame& frame = start();
    list(frame, files);
    for (const bool map : {false, true}) {
        SCOPED_TRACE(map ? "Map" : "Multi");
        const fs::path& file = files[map ? 1 : 0];
        doubleClickRow(frame, map ? 1 : 0);
        CImageProperty& window = windowOf(file);
        CRegionPage& page = show(window,
            map ? static_cast<CRegionPage&>(window.m_sheet.m_page4)
                : static_cast<CRegionPage&>(window.m_sheet.m_page3));
        CRegionItem* item = items(
            map ? window.GetImageData()->m_pMapData.get() : window.GetImageData()->m_pMultiData.get())[0];
        // Opens the edit box on the text of the only row. As in editCell, the ASSERT inside leaves
        // the lambda and not the test.
        const auto startEdit = [&] {
            driver.wait(1000);
            driver.doubleClick(page.m_listItems.m_hWnd, cellPoint(page, 0, 1));
            driver.pump();
            ASSERT_NE(page.m_listItems.SendMessage(LVM_GETEDITCONTROL), 0) << "no edit box";
        };

        // Escape drops the typed text and leaves the window open, asking nothing.
        startEdit();
        driver.typeText("Wall");
        // programKey stands here in place of driver.key because the point is who gets the key:
        // while an edit is open the window must not take Escape as its own close.
        programKey(VK_ESCAPE);
        driver.pump();
        EXPECT_EQ(FindRecordWindow(file.string()), &window);
        EXPECT_EQ(page.m_listItems.SendMessage(LVM_GETEDITCONTROL), 0);
        EXPECT_EQ(item->GetText(), "Gate");
        EXPECT_TRUE(boxTexts.empty());

        // Enter keeps the typed text and saves nothing yet.
        startEdit();
        // "Well" differs from the "Wall" dropped before, so finding it in the record and later in
        // the file proves that this edit was kept.
        driver.typeText("Well");
        programKey(VK_RETURN);
        driver.pump();
        EXPECT_EQ(page.m_listItems.SendMessage(LVM_GETEDITCONTROL), 0);
        EXPECT_EQ(item->GetText(), "Well");
        EXPECT_EQ(cell(page, 0, 1), "Well");
        EXPECT_TRUE(enabled(window, IDOK));
        // The first Enter must end the edit and nothing more; were it passed on to the window as
        // well, the text would already be in the file.
        EXPECT_FALSE(fileHas(file, "Well"));

        // With the list focused and no edit open, Enter is Save and Escape closes the window.
        ASSERT_EQ(::GetFocus(), page.m_listItems.m_hWnd);
        // The same key now means Save, because the end of the edit has given the focus back to the
        // list.
        programKey(VK_RETURN);
        driver.pump();
        EXPECT_TRUE(fileHas(file, "Well"));
        EXPECT_FALSE(enabled(window, IDOK));
        // Save has left nothing changed, so the window closes without a question. After that
        // window, page and item are no longer to be used; the next round gets its own.
        programKey(VK_ESCAPE);
        driver.pump();
        EXPECT_EQ(FindRecordWindow(file.string()), nullptr);
        EXPECT_TRUE(boxTexts.empty());
    }
}

// Without a mouse: F2 on the chosen row edits its text, wherever the pointer happens to be.
TEST_F(RegionPageTest, F2EditsTheTextOfTheChosenRowWithoutTheMouse)
{
    makeJpeg(folder / "k.jpg", 400, 300);
    {
        auto record = readRecord(folder / "k.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        auto item = std::make_unique<CMultiItem>("Gate", 1);
        item->SetRect(0.1, 0.1, 0.2, 0.2);
        record->m_pMultiData->Append(std::move(item));
        ASSERT_EQ(record->Save(), 0);
    }
    CImageProperty& window = open({folder / "k.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page3);
    CRegionItem* item = items(window.GetImageData()->m_pMultiData.get())[0];
    driver.moveTo(nullptr, POINT{1, 1}); // far from the list
    page.m_listItems.SetFocus();
    // F2 needs a chosen row; Down chooses the only one there is.
    programKey(VK_DOWN);
    programKey(VK_F2);
    driver.pump();
    HWND edit = reinterpret_cast<HWND>(page.m_listItems.SendMessage(LVM_GETEDITCONTROL));
    ASSERT_NE(edit, nullptr) << "no edit box";
    EXPECT_EQ(windowText(edit), "Gate");
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    // The text was selected just before, so typing replaces "Gate" and does not add to it.
    driver.typeText("Wall");
    programKey(VK_RETURN);
    driver.pump();
    EXPECT_EQ(item->GetText(), "Wall");
    EXPECT_EQ(cell(page, 0, 1), "Wall");
}

TEST_F(RegionPageTest, RecolouringTheSelectedRegionEnablesSaveAndIsStored)
{
    makeJpeg(folder / "c.jpg", 400, 300);
    CImageProperty& window = open({folder / "c.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page3);
    // The region stays selected after drawing and after Save, and the colour box works on the
    // selected region. Saving first turns Save grey, so that it can only become enabled again
    // through the new colour.
    draw(page, {40, 30}, {140, 100});
    press(window, IDOK);
    ASSERT_FALSE(enabled(window, IDOK));

    // The answer is set up before the click because the dialog is modal: the click does not get
    // past it until the dialog is closed, and this function runs meanwhile.
    driver.display().answerModal(0, "Color", [this](HWND dialog) {
        driver.click(::GetDlgItem(dialog, kColourDialogRed), POINT{4, 4});
        driver.pump();
        driver.click(::GetDlgItem(dialog, IDOK), POINT{4, 4});
        driver.pump();
    });
    driver.click(page.m_colorBox.m_hWnd, {5, 5});
    driver.pump();
    EXPECT_EQ(page.m_colorBox.GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(enabled(window, IDOK));
    press(window, IDOK);
    auto saved = readRecord(folder / "c.jpg");
    const auto read = items(saved->m_pMultiData.get());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->m_color, (RegionColor{255, 0, 0}));
}

// The picture is 200 x 3000 and starts at a zoom of 10 per cent, which gives the 20 x 300 pixels
// checked below. A zoom is no change of the record, but it must not wipe out the mark of an
// earlier one.
TEST_F(RegionPageTest, ATallPictureStartsSmallAndAZoomAfterADrawingStillAsksToSave)
{
    makeJpeg(folder / "tall.jpg", 200, 3000);
    makeJpeg(folder / "next.jpg", 40, 30);
    CImageProperty& window = open({folder / "tall.jpg", folder / "next.jpg"});
    CRegionPage& page = show(window, window.m_sheet.m_page3);
    EXPECT_EQ(page.m_sliderZoom.GetPos(), 10);
    EXPECT_NEAR(page.m_canvas.m_dZoom, 0.10, 1e-12);
    EXPECT_EQ(page.m_canvas.m_nBitmapWidth, 20);
    EXPECT_EQ(page.m_canvas.m_nBitmapHeight, 300);

    // Given in pixels of the small canvas, so the drag has to stay within 20 x 300. It covers 2/20
    // = 0.1 to 0.9 across and 30/300 = 0.1 to 0.4 down.
    draw(page, {2, 30}, {18, 120});
    ASSERT_EQ(items(window.GetImageData()->m_pMultiData.get()).size(), 1u);
    // A click on the slider's channel pages it and lets the mouse go: the zoom follows.
    CRect slider;
    page.m_sliderZoom.GetClientRect(&slider);
    driver.wait(1000);
    // The point lies 3 pixels above the slider's lower end, away from the thumb that stands at 10,
    // so the click pages the position upwards.
    driver.click(page.m_sliderZoom.m_hWnd, {slider.CenterPoint().x, slider.bottom - 3});
    driver.pump();
    EXPECT_GT(page.m_sliderZoom.GetPos(), 10);
    EXPECT_NEAR(page.m_canvas.m_dZoom, page.m_sliderZoom.GetPos() * 0.01, 1e-12);
    EXPECT_TRUE(page.m_bModified) << "the zoom keeps the change";

    answerBox("Save", IDNO);
    press(window, IDC_RECORD_NEXT);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "Do you want save changes ?");
    // Declining the save does not stop the step to the next record; it drops the change and goes
    // on.
    EXPECT_EQ(window.GetImageData()->m_path, (folder / "next.jpg").string());
    // Declined: the tall picture's file has no region.
    EXPECT_EQ(items(readRecord(folder / "tall.jpg")->m_pMultiData.get()).size(), 0u);
}

TEST_F(RegionPageTest, WithoutAPictureToDrawOnTheToolsAreOffAndADragMakesNothing)
{
    fs::create_directory(folder / "inner");
    testsupport::writeText(folder / "letter.pdf",
        "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    // The first four bytes are those with which a JPEG starts, but no picture follows. The length
    // 24 is 4 bytes, 19 characters and the closing zero.
    testsupport::writeText(folder / "broken.jpg", std::string("\xFF\xD8\xFF\xE0 this is no picture", 24));
    // A bitmap header declaring 65535 x 65535 pixels, and six bytes of them.
    std::string bmp = "BM";
    // Appends a number with its lowest byte first, as bitmap headers have it: put(54, 4) adds 54,
    // 0, 0, 0.
    auto put = [&bmp](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // File size 60 and start of the pixels 54: with "BM" this header takes 14 bytes, the next one
    // 40, and six bytes of pixels follow.
    put(60, 4), put(0, 4), put(54, 4);
    // At 24 bits a pixel the declared size means over four thousand million pixels, so the refusal
    // must come from the header's numbers and not from the size of the file.
    put(40, 4), put(65535, 4), put(65535, 4), put(1, 2), put(24, 2), put(0, 4), put(0, 4), put(0, 4),
        put(0, 4), put(0, 4), put(0, 4);
    bmp.append(6, '\0');
    ASSERT_EQ(bmp.size(), 60u);
    testsupport::writeText(folder / "big.jpg", bmp);
    makeJpeg(folder / "plain.jpg", 400, 300);

    // Five ways to have no picture to draw on. A row's place in cases is also its row in the list
    // of the main window.
    struct Case {
        const char* name;
        fs::path file;
        bool forgetSize; // as an unread record has none
    };
    const Case cases[] = {
        {"folder", folder / "inner", false},
        {"pdf", folder / "letter.pdf", false},
        {"unread", folder / "plain.jpg", true},
        {"undecodable", folder / "broken.jpg", false},
        {"over the pixel cap", folder / "big.jpg", false},
    };
    std::vector<fs::path> files;
    for (const Case& c : cases)
        files.push_back(c.file);
    CMainFrame& frame = start();
    list(frame, files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        doubleClickRow(frame, static_cast<int>(i));
        CImageProperty& window = windowOf(c.file);
        CImageData& record = *window.GetImageData();
        if (c.forgetSize) {
            // plain.jpg could be decoded, so its size is cleared in the window's own record, which
            // is then loaded again for the page to see it.
            record.m_width = record.m_height = 0;
            window.LoadImageData(&record);
        }
        CRegionPage& page = show(window, window.m_sheet.m_page3);
        EXPECT_FALSE(page.m_canvas.CanEditRegions());
        for (CIconButton* tool : {&page.m_btnSelect, &page.m_btnOval, &page.m_btnRectangle})
            EXPECT_FALSE(tool->IsWindowEnabled());
        // Sets the mode directly, since the switched-off button cannot be pressed. The drag then
        // tests that the canvas itself refuses to draw and does not rely on the buttons.
        page.m_canvas.SetMode(CBitmapCtrl::RectangleMode);
        driver.drag(page.m_canvas.m_hWnd, {40, 30}, {240, 180});
        driver.pump();
        EXPECT_EQ(items(record.m_pMultiData.get()).size(), 0u);
        EXPECT_FALSE(enabled(window, IDOK));
        // Closes this record before the next row is opened; nothing was changed, so no question
        // comes up. The references taken in this round end here.
        window.SendMessage(WM_COMMAND, IDCANCEL);
        driver.pump();
    }
}

TEST_F(RegionPageTest, LinksAreMadeByTheLinkColumnOrADropAndFollowedFromTheCanvas)
{
    // Links, titles and questions are compared as whole path strings, so the folder is resolved
    // first; a symbolic link in its path could otherwise make equal places differ.
    const fs::path root = fs::canonical(folder.path());
    fs::create_directory(root / "Other");
    makeJpeg(root / "a.jpg", 400, 300);
    makeJpeg(root / "b.jpg", 40, 30);
    {
        auto record = readRecord(root / "a.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        auto item = std::make_unique<CMultiItem>("Anna", 1);
        item->SetRect(0.1, 0.1, 0.5, 0.5); // (40, 30) to (200, 150)
        record->m_pMultiData->Append(std::move(item));
        ASSERT_EQ(record->Save(), 0);
    }
    CImageProperty& window = open({root / "a.jpg", root / "b.jpg"});
    CRegionPage& page = window.m_sheet.m_page3;
    // A record that has Multi regions opens on the Multi page by itself, so no page is chosen
    // here.
    ASSERT_EQ(window.m_sheet.GetActivePage(), &page);
    CRegionItem& item = *items(window.GetImageData()->m_pMultiData.get()).at(0);
    // Double-clicks at x in the first row, after bringing the record window to the front:
    // following the link opens a further main window, which could lie over the list.
    auto linkColumn = [&](int x) {
        ::SetWindowPos(window.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        CRect bounds;
        page.m_listItems.GetItemRect(0, &bounds, LVIR_BOUNDS);
        driver.wait(1000);
        driver.doubleClick(page.m_listItems.m_hWnd, {x, (bounds.top + bounds.bottom) / 2});
        driver.pump();
    };
    EXPECT_EQ(image(page, 0), page.m_nNoLinkImage);

    // Beside the one symbol of an unlinked row nothing happens; on it, a folder is chosen.
    const size_t modals = driver.display().modalLog().size();
    // At x 10 an unlinked row has no symbol, so no dialog may open. The same place asks to remove
    // the link once there is one.
    linkColumn(10);
    EXPECT_EQ(driver.display().modalLog().size(), modals);
    driver.display().answerModal(0, "Select Folder", [&](HWND dialog) {
        ::SetWindowTextA(::GetDlgItem(dialog, folder_picker::kFolderBoxId), (root / "Other").c_str());
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(folder_picker::kOpenButtonId, BN_CLICKED),
            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, folder_picker::kOpenButtonId)));
    });
    linkColumn(25);
    ASSERT_NE(item.m_pLink, nullptr);
    EXPECT_EQ(item.m_pLink->GetURL(), (root / "Other").string());
    EXPECT_EQ(image(page, 0), page.m_nLinkImage);
    EXPECT_TRUE(enabled(window, IDOK));

    // A double click on the region follows its link: the folder opens in a further main window.
    driver.wait(1000);
    // The point lies inside the region, which spans (40, 30) to (200, 150).
    driver.doubleClick(page.m_canvas.m_hWnd, {100, 100});
    driver.pump();
    // The count covers the further main windows; the one the test started with is not among them.
    ASSERT_EQ(app->m_frameWindows.GetSize(), 1);
    EXPECT_EQ(windowText(app->m_frameWindows[0]), "1: Kavel - Other (" + (root / "Other").string() + ")");

    // The left symbol asks, and Yes unlinks; a file dropped on the row links to it after asking.
    answerBox("Remove Link", IDYES);
    linkColumn(10);
    EXPECT_EQ(item.m_pLink, nullptr);
    EXPECT_EQ(image(page, 0), page.m_nNoLinkImage);
    answerBox("Create Link", IDYES);
    CRect bounds;
    page.m_listItems.GetItemRect(0, &bounds, LVIR_BOUNDS);
    const POINT onRow{100, (bounds.top + bounds.bottom) / 2};
    driver.moveTo(page.m_listItems.m_hWnd, onRow);
    driver.dropFiles(page.m_listItems.m_hWnd, onRow, {(root / "b.jpg").string()});
    driver.pump();
    // Two boxes by now: the question about removing the link and the one about the dropped file.
    // The double-click that followed the link asked nothing.
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], "Create link to '" + (root / "b.jpg").string() + "' ?  ");
    ASSERT_NE(item.m_pLink, nullptr);
    EXPECT_EQ(item.m_pLink->GetURL(), (root / "b.jpg").string());
    EXPECT_EQ(image(page, 0), page.m_nLinkImage);

    press(window, IDOK);
    auto saved = readRecord(root / "a.jpg");
    const auto read = items(saved->m_pMultiData.get());
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0]->m_pLink, nullptr);
    EXPECT_EQ(read[0]->m_pLink->GetURL(), (root / "b.jpg").string());
}

TEST_F(RegionPageTest, ClosingTheWindowWithASelectedRegionsHandlesShownFreesEverything)
{
    makeJpeg(folder / "h.jpg", 400, 300);
    {
        auto record = readRecord(folder / "h.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        auto item = std::make_unique<CMultiItem>("Anna", 1);
        item->SetRect(0.1, 0.1, 0.5, 0.5);
        record->m_pMultiData->Append(std::move(item));
        ASSERT_EQ(record->Save(), 0);
    }
    CImageProperty& window = open({folder / "h.jpg"});
    CRegionPage& page = window.m_sheet.m_page3;
    ASSERT_EQ(window.m_sheet.GetActivePage(), &page);
    driver.click(page.m_canvas.m_hWnd, {100, 100});
    driver.pump();
    // The click selected the region, and the selection has made its handles. The close below has
    // to clear them away while they are still shown.
    ASSERT_TRUE(page.m_canvas.m_pSelection->m_pHandles[0]);
    // Each handle is a small window of its own. Its HWND is kept as a plain value, so that it can
    // be asked about after the C++ objects are gone.
    HWND handle = dynamic_cast<CWinSelectionHandle*>(page.m_canvas.m_pSelection->m_pHandles[0].get())
                      ->m_pWindow->m_hWnd;
    ASSERT_TRUE(::IsWindowVisible(handle));
    // An idle time between, as the program's loop has: the temporary wrappers of drawing
    // objects go then, and nothing may keep one to the end.
    AfxDeleteTempMaps();
    window.SendMessage(WM_COMMAND, IDCANCEL);
    driver.pump();
    // From here window and page must not be used; the lookup by path and the kept HWND tell
    // whether everything went.
    EXPECT_EQ(FindRecordWindow((folder / "h.jpg").string()), nullptr);
    EXPECT_FALSE(::IsWindow(handle));
}

} // namespace
