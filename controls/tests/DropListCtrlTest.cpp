/*
 * Tests a list control that accepts dropped files, keeps the first path and tells its parent page
 * which row was hit. Simulated drops go to lists on a real page; the page records the messages it
 * receives, and a derived list records the drop handles so that their release can be checked. A
 * list must be created by fill before drop is used on it.
 */
#include "controls/DropListCtrl.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// A page that notes every WM_LINKDROPPED_231 with both parameters.
class Page : public CWnd {
public:
    // The first parameter is the address of the list object, not its window handle; the second is
    // the row index, or -1 when no row was hit.
    struct Drop {
        WPARAM list = 0;
        LPARAM row = 0;
    };
    std::vector<Drop> drops;

    BOOL create()
    {
        ::InitCommonControls();
        return CreateEx(0, nullptr, "Page", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LINKDROPPED_231)
            drops.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Notes the drop handles it is given.
class NotingList : public CDropListCtrl {
public:
    std::vector<HDROP> handles;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class runs, because handling the drop finishes the handle.
        if (message == WM_DROPFILES)
            handles.push_back(reinterpret_cast<HDROP>(wParam));
        return CDropListCtrl::WindowProc(message, wParam, lParam);
    }
};

class DropListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.create()); }
    // The lists are locals of the test bodies, so they are gone before the page is destroyed here.
    void TearDown() override { page.DestroyWindow(); }

    void fill(CDropListCtrl& list, const RECT& place, UINT id)
    {
        ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, place, &page, id));
        list.InsertColumn(0, "Event", LVCFMT_LEFT, 200);
        for (const char* row : {"Born", "Married", "Died"})
            list.InsertItem(list.GetItemCount(), row);
        ::DragAcceptFiles(list, TRUE);
    }
    // The middle of a row, in the list's client coordinates.
    static POINT rowPoint(CDropListCtrl& list, int row)
    {
        CRect r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        // Halfway down the row and 20 pixels in from its left edge, well inside the 200-pixel
        // column.
        return POINT{r.left + 20, (r.top + r.bottom) / 2};
    }
    void drop(CDropListCtrl& list, POINT at, const std::vector<std::string>& paths)
    {
        // The cursor is put where the drop happens, so the cursor position and the drop point name
        // the same row.
        driver.moveTo(list, at);
        driver.dropFiles(list, at, paths);
        driver.pump();
    }

    TestDriver driver;
    Page page;
};

TEST_F(DropListCtrlTest, ADropKeepsTheFirstPathAndTellsTheRowUnderTheCursor)
{
    NotingList list;
    fill(list, {10, 10, 310, 210}, 1001);
    drop(list, rowPoint(list, 1), {"/archive/a.jpg", "/archive/b.jpg", "/archive/c.jpg"});
    ASSERT_EQ(page.drops.size(), 1u);
    EXPECT_EQ(page.drops[0].list, reinterpret_cast<WPARAM>(&list));
    EXPECT_EQ(page.drops[0].row, 1);
    EXPECT_EQ(list.m_strDroppedPath, "/archive/a.jpg");

    drop(list, POINT{40, 190}, {"/archive/d.jpg"}); // below the last row
    ASSERT_EQ(page.drops.size(), 2u);
    EXPECT_EQ(page.drops[1].row, -1);
    EXPECT_EQ(list.m_strDroppedPath, "/archive/d.jpg");

    // Every drop is finished: its handle answers nothing afterwards.
    ASSERT_EQ(list.handles.size(), 2u);
    // Index 0xFFFFFFFF asks for the number of files; a handle that is still live would answer at
    // least 1.
    for (HDROP handle : list.handles)
        EXPECT_EQ(::DragQueryFileA(handle, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(DropListCtrlTest, ALongPathIsKeptWhole)
{
    NotingList list;
    fill(list, {10, 10, 310, 210}, 1001);
    std::string path = "/archive";
    // Starts at 8 characters and adds 61 a round: eleven rounds give 679, the twelfth 740. With
    // the file name the path is 749 long, far beyond the classic 260-byte buffer.
    while (path.size() < 700)
        path += "/" + std::string(60, 'x');
    path += "/scan.tif";
    drop(list, rowPoint(list, 0), {path});
    ASSERT_EQ(page.drops.size(), 1u);
    EXPECT_EQ(page.drops[0].row, 0);
    EXPECT_EQ(list.m_strDroppedPath.size(), path.size());
    EXPECT_EQ(list.m_strDroppedPath, path) << "not cut to 259 bytes";
}

TEST_F(DropListCtrlTest, NothingIsToldForANullHandleOrAPathThatCannotBeRead)
{
    NotingList list;
    fill(list, {10, 10, 310, 210}, 1001);
    // A value set beforehand shows that a failed drop leaves the last good path alone.
    list.m_strDroppedPath = "/archive/kept.jpg";
    // Called directly and not through a message, so the null handle is not among those noted; that
    // is why one handle is expected below.
    list.OnDropFiles(nullptr);
    drop(list, rowPoint(list, 0), {""});
    driver.pump();
    EXPECT_TRUE(page.drops.empty());
    EXPECT_EQ(list.m_strDroppedPath, "/archive/kept.jpg");
    ASSERT_EQ(list.handles.size(), 1u);
    EXPECT_EQ(::DragQueryFileA(list.handles[0], 0xFFFFFFFF, nullptr, 0), 0u) << "finished all the same";
}

TEST_F(DropListCtrlTest, TwoListsOnAPageAreToldApartByTheirAddresses)
{
    CDropListCtrl events, relations;
    fill(events, {10, 10, 240, 200}, 1001);
    fill(relations, {250, 10, 490, 200}, 1002);
    // The list created second gets the first drop, so the recorded order can come from the drops
    // alone and not from the order of creation.
    drop(relations, rowPoint(relations, 2), {"/archive/letter.pdf"});
    drop(events, rowPoint(events, 0), {"/archive/photo.tif"});
    ASSERT_EQ(page.drops.size(), 2u);
    EXPECT_EQ(page.drops[0].list, reinterpret_cast<WPARAM>(&relations));
    EXPECT_EQ(page.drops[0].row, 2);
    EXPECT_EQ(page.drops[1].list, reinterpret_cast<WPARAM>(&events));
    EXPECT_EQ(page.drops[1].row, 0);
    EXPECT_EQ(relations.m_strDroppedPath, "/archive/letter.pdf");
    EXPECT_EQ(events.m_strDroppedPath, "/archive/photo.tif");
    EXPECT_TRUE(events.IsKindOf(RUNTIME_CLASS(CDropListCtrl)));
}

} // namespace
