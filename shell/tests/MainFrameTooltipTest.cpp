#include "shelltest/ShellTestSupport.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "resources/ResourceIds.h"
#include "shell/MainFrameTooltip.h"
#include "tooltip/HtmlDrawer.h"

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"

namespace {

using namespace shelltest;

// One row of the tip's table as the tip's text writes it.
std::string row(const std::string& label, const std::string& value)
{
    return "\t<tr><td width=60>" + label + ": </td><td width=250>" + value + "</td></tr>";
}

// The tip of /archive/kyrka.jpg whose Headline is "Kyrka" and whose Matter is `matter`.
std::string expectedTip(const std::string& matter)
{
    return "\t<center><b>kyrka.jpg</b></center><br></hr><br>"
           "\t<center>/archive/kyrka.jpg</center><br>"
           "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >"
        + row("Headline", "Kyrka") + row("Matter", matter) + row("Project", "") + row("Date", "")
        + row("Country", "") + row("Province", "") + row("City", "") + row("Parish", "") + row("Place", "")
        + row("Library", "") + row("Source", "") + row("Origin", "") + row("Scan", "") + row("Copyright", "")
        + row("Classified", "")
        + "\t</tr>"
          "\t</table>"
          "\t<br>"
          "\t<center><b>Object Information</b></center>"
          "\t<br><br><left></left><br>"
          "\t";
}

// What the tip's drawer makes of a text at the tip's width: its size and its tables' rows.
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<std::vector<int>> tableRows; // the heights of each table's rows

    bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    out << layout.width << " x " << layout.height << ",";
    for (const auto& rows : layout.tableRows)
        out << " a table of " << rows.size() << " rows";
    return out;
}

Layout layOut(const std::string& html)
{
    CHtmlDrawer drawer;
    drawer.SetMaxWidth(256);
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    drawer.MeasureHtml(dc, html, size);
    DeleteDC(dc);
    Layout layout{size.cx, size.cy, {}};
    for (const HtmlTableInfo& table : drawer.GetMeasuredTables())
        layout.tableRows.push_back(table.rowHeights);
    return layout;
}

using MainFrameTooltipTest = ShellTest;

TEST_F(MainFrameTooltipTest, TheTipIsTheTemplateFilledWithTheRecordsTexts)
{
    auto record = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(record->SetField(FieldCode::Headline, "Kyrka"), HandlerResult::Success);
    const std::string tip = CMainFrame::GetItemTooltip(record.get());
    EXPECT_EQ(tip, expectedTip(""));

    // A text that is not UTF-8 is held decoded, as the record window shows it, and the tip
    // shows the same.
    ASSERT_EQ(record->SetField(FieldCode::Matter, "Kyrka \xC3"), HandlerResult::Success);
    EXPECT_EQ(CMainFrame::GetItemTooltip(record.get()), expectedTip("Kyrka \xEF\xBF\xBD"));
    EXPECT_EQ(CMainFrame::GetItemTooltip(nullptr), "");
}

TEST_F(MainFrameTooltipTest, APathThatIsNotUtf8IsShownAsTheListShowsIt)
{
    auto record = makeRecord("Kyrkg\xE5rd/kyrka.jpg", FileType::Jpeg);
    const std::string tip = CMainFrame::GetItemTooltip(record.get());
    EXPECT_NE(tip.find("<center>/archive/Kyrkgård/kyrka.jpg</center>"), std::string::npos) << tip;
}

TEST_F(MainFrameTooltipTest, ARecordsTextNeverChangesTheTipsLayout)
{
    auto plain = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(plain->SetField(FieldCode::Headline, "Kyrka"), HandlerResult::Success);
    auto tagged = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(tagged->SetField(FieldCode::Headline, "Kyrka"), HandlerResult::Success);
    ASSERT_EQ(tagged->SetField(FieldCode::Matter, "<b>x & y</table>"), HandlerResult::Success);

    const std::string tip = CMainFrame::GetItemTooltip(tagged.get());
    EXPECT_EQ(tip, expectedTip("&lt;b&gt;x &amp; y&lt;/table&gt;"));
    const Layout layout = layOut(tip);
    EXPECT_EQ(layout, layOut(CMainFrame::GetItemTooltip(plain.get())));
    ASSERT_EQ(layout.tableRows.size(), 1u);
    EXPECT_EQ(layout.tableRows[0].size(), 15u);
    EXPECT_NE(layOut(expectedTip("<b>x & y</table>")), layout) << "the text unescaped ends the table early";
}

TEST(TooltipText, TagCharactersAreEscapedAndTheRestKept)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Kyrka i Lund", "Kyrka i Lund"},
        {"<>&", "&lt;&gt;&amp;"},
        {"&lt;", "&amp;lt;"},
        {"100% \"r\xC3\xA4tt\"\n", "100% \"r\xC3\xA4tt\"\n"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeTooltipText(text), escaped) << '"' << text << '"';
}

// The list's answer to its tip, over a list of four rows whose last columns are narrow, so
// that the rows end inside the window.
class ListTipTest : public ShellTest {
protected:
    CMainFrame& startWithRows()
    {
        CMainFrame& frame = start();
        std::vector<std::unique_ptr<CImageData>> records;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
            records.push_back(makeRecord(name, FileType::Jpeg));
            records.back()->SetField(FieldCode::Headline, std::string("Headline of ") + name);
        }
        frame.TakeRecords(std::move(records));
        for (int column = 4; column < 8; ++column)
            frame.m_wndList.SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), 20);
        driver.pump();
        return frame;
    }

    // A cell's rectangle in the list's client area.
    static RECT cellRect(CMainFrame& frame, int row, int column)
    {
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        EXPECT_TRUE(frame.m_wndList.SendMessage(
            LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
        return cell;
    }

    static POINT toScreen(CMainFrame& frame, POINT point)
    {
        ::ClientToScreen(frame.m_wndList.m_hWnd, &point);
        return point;
    }
};

TEST_F(ListTipTest, OverACellTheTipShowsItsRowAtTheCellsCorner)
{
    CMainFrame& frame = startWithRows();
    RECT window{};
    ::GetWindowRect(frame.m_wndList.m_hWnd, &window);
    ASSERT_EQ(toScreen(frame, {0, 0}).x, window.left) << "a list without a border";

    const RECT cell = cellRect(frame, 2, 3);
    POINT point = toScreen(frame, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    std::string text = "earlier";
    ASSERT_TRUE(frame.AnswerListTip(frame.m_wndList.m_hWnd, point, text));
    EXPECT_EQ(text, CMainFrame::GetItemTooltip(frame.m_wndList.GetRecordAt(2)));
    EXPECT_NE(text.find("Headline of c.jpg"), std::string::npos);
    const POINT corner = toScreen(frame, {cell.left, cell.top});
    EXPECT_EQ(point.x, corner.x + 1);
    EXPECT_EQ(point.y, corner.y + 1);
}

TEST_F(ListTipTest, ElsewhereNothingChanges)
{
    CMainFrame& frame = startWithRows();
    const RECT cell = cellRect(frame, 2, 3);
    const RECT last = cellRect(frame, 2, 7);
    RECT headerItem{};
    ::SendMessageA(
        frame.m_wndList.GetHeaderCtrlHandle(), HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&headerItem));
    RECT client{};
    ::GetClientRect(frame.m_wndList.m_hWnd, &client);
    ASSERT_LT(last.right + 10, client.right) << "the rows end inside the list";
    const POINT overCell = toScreen(frame, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    struct Case {
        const char* name;
        HWND tool;
        POINT point;
        bool workerRuns = false;
    };
    const Case cases[] = {
        {"over the header", frame.m_wndList.m_hWnd,
            toScreen(
                frame, {(headerItem.left + headerItem.right) / 2, (headerItem.top + headerItem.bottom) / 2})},
        {"right of the items", frame.m_wndList.m_hWnd,
            toScreen(frame, {last.right + 10, (cell.top + cell.bottom) / 2})},
        {"below the last row", frame.m_wndList.m_hWnd,
            toScreen(frame, {overCell.x, cellRect(frame, 3, 3).bottom + 30})},
        {"while the worker runs", frame.m_wndList.m_hWnd, overCell, true},
        {"from another window", frame.m_hWnd, overCell},
        {"without a window", nullptr, overCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.MetadataWorker().SetRunningForTest(c.workerRuns);
        POINT point = c.point;
        std::string text = "earlier";
        EXPECT_FALSE(frame.AnswerListTip(c.tool, point, text));
        EXPECT_EQ(text, "earlier");
        EXPECT_EQ(point.x, c.point.x);
        EXPECT_EQ(point.y, c.point.y);
        frame.MetadataWorker().SetRunningForTest(false);
    }
}

// The window's own tip, driven as the program's loop drives it: every message is offered to
// the window before translation, and the virtual clock moves a millisecond at a time.
class FrameTipTest : public ListTipTest {
protected:
    void pumpThroughApp()
    {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (app->PreTranslateMessage(&m))
                continue;
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    void rest(POINT screen, int milliseconds)
    {
        platform::user::inputMouseMove(screen);
        for (int i = 0; i < milliseconds; ++i) {
            pumpThroughApp();
            driver.clock().advance(1);
        }
        pumpThroughApp();
    }
    static bool tipVisible(CMainFrame& frame)
    {
        return ::IsWindowVisible(frame.m_wndToolTip.GetSafeHwnd()) != FALSE;
    }
};

TEST_F(FrameTipTest, TheTipIsSetUpForTheListAlone)
{
    CMainFrame& frame = start();
    CHtmlToolTip& tip = frame.m_wndToolTip;
    ASSERT_NE(tip.GetSafeHwnd(), nullptr);
    EXPECT_EQ(tip.GetDefaultTransparency(), 12u);
    EXPECT_EQ(tip.GetDrawer().GetMaxWidth(), 256);
    EXPECT_EQ(tip.GetDrawer().GetCssStyles(), "body {font-size: 10pt; color:black; font-family:Tahoma}");
    const int sizes[9] = {0, 0, 6, 6, 0, 0, 0, 0, 0};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(tip.GetSize(index), sizes[index]) << "size " << index;
    const auto* tools = tip.ToolsOf(frame.m_wndList.m_hWnd);
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->size(), 1u);
    EXPECT_TRUE(tools->front().text.empty());
    EXPECT_TRUE(::IsRectEmpty(&tools->front().rect));
    EXPECT_EQ(tip.ToolsOf(frame.m_hWnd), nullptr);
}

// The notification as the tip sends it, and the same from a window that is not the tip.
TEST_F(FrameTipTest, TheWindowAnswersItsOwnTipsNotificationOnly)
{
    CMainFrame& frame = startWithRows();
    const RECT cell = cellRect(frame, 2, 3);
    const POINT overCell = toScreen(frame, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    const POINT corner = toScreen(frame, {cell.left + 1, cell.top + 1});
    const std::string rowTip = CMainFrame::GetItemTooltip(frame.m_wndList.GetRecordAt(2));
    struct Case {
        const char* name;
        HWND from;
        UINT_PTR id;
        bool answered;
    };
    const Case cases[] = {
        {"from the tip", frame.m_wndToolTip.m_hWnd, 0, true},
        {"from the list", frame.m_wndList.m_hWnd, 0, false},
        {"from the tip with another id", frame.m_wndToolTip.m_hWnd, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINT point = overCell;
        TooltipToolInfo info;
        info.text = "earlier";
        TooltipDisplayNotify notify;
        notify.hdr.hwndFrom = c.from;
        notify.hdr.idFrom = c.id;
        notify.hdr.code = CHtmlToolTip::kDisplayNotify;
        notify.toolWindow = frame.m_wndList.m_hWnd;
        notify.point = &point;
        notify.info = &info;
        EXPECT_EQ(frame.SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&notify)), 0);
        EXPECT_EQ(info.text, c.answered ? rowTip : "earlier");
        const POINT expected = c.answered ? corner : overCell;
        EXPECT_EQ(point.x, expected.x);
        EXPECT_EQ(point.y, expected.y);
    }
}

TEST_F(FrameTipTest, RestingOverARowShowsItsRecordAndOverTheHeaderNothing)
{
    CMainFrame& frame = startWithRows();
    for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row)
        frame.m_wndList.GetRecordAt(row)->m_openResult = HandlerResult::Success;
    const RECT cell = cellRect(frame, 1, 2);
    RECT headerItem{};
    ::SendMessageA(
        frame.m_wndList.GetHeaderCtrlHandle(), HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&headerItem));

    rest(
        toScreen(frame, {(headerItem.left + headerItem.right) / 2, (headerItem.top + headerItem.bottom) / 2}),
        2000);
    EXPECT_FALSE(tipVisible(frame)) << "over the header";
    rest(toScreen(frame, {(cell.left + cell.right) / 2, cellRect(frame, 3, 2).bottom + 30}), 2000);
    EXPECT_FALSE(tipVisible(frame)) << "below the last row";

    rest(toScreen(frame, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}), 2000);
    ASSERT_TRUE(tipVisible(frame));
    const TooltipToolInfo& shown = frame.m_wndToolTip.GetShownTool();
    EXPECT_EQ(shown.text, CMainFrame::GetItemTooltip(frame.m_wndList.GetRecordAt(1)));
    EXPECT_NE(shown.text.find("Headline of b.jpg"), std::string::npos);
    EXPECT_EQ(shown.behaviour, 25u);
    EXPECT_EQ(shown.direction, 18u);
    EXPECT_EQ(shown.transparency, 12u);
    EXPECT_EQ(shown.beginColor, RGB(220, 220, 255));
    EXPECT_EQ(shown.endColor, RGB(220, 220, 250));

    // Back over the header the tip goes and does not come again.
    rest(
        toScreen(frame, {(headerItem.left + headerItem.right) / 2, (headerItem.top + headerItem.bottom) / 2}),
        2000);
    EXPECT_FALSE(tipVisible(frame)) << "back over the header";
}

// The tip tells of the row under the pointer and must leave both in sight: above the row, its
// body ending at the cell's corner, where the screen has room there; below the row where it has
// none (it once hung from the cell's corner over the row and the pointer, and the rows it
// covered could then get no tip of their own). Either way it stays on the screen.
TEST_F(FrameTipTest, TheTipLeavesItsRowAndThePointerInSight)
{
    CMainFrame& frame = startWithRows();
    for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row)
        frame.m_wndList.GetRecordAt(row)->m_openResult = HandlerResult::Success;
    // Where the cell lies below the frame's top, and how tall the tip of its row is.
    ::SetWindowPos(frame, nullptr, 0, 0, 800, 320, SWP_NOZORDER | SWP_NOACTIVATE);
    driver.pump();
    const int cellTop = toScreen(frame, {0, cellRect(frame, 1, 2).top}).y;
    const int cellBottom = toScreen(frame, {0, cellRect(frame, 1, 2).bottom}).y;
    const RECT tipBody
        = frame.m_wndToolTip.MeasureBody(CMainFrame::GetItemTooltip(frame.m_wndList.GetRecordAt(1)));
    const int tipHeight = tipBody.bottom - tipBody.top;
    ASSERT_LT(cellTop + 1, tipHeight) << "no room above the row with the frame at the top";
    enum class Place { Above, Below, OnTheScreen };
    struct Case {
        const char* name;
        int frameTop;
        int screenHeight;
        Place place;
    };
    const int screen = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int tall = 2 * tipHeight + 200;
    const Case cases[] = {
        {"room above the row", tipHeight + 20, screen, Place::Above},
        {"no room above the row", 0, screen, Place::Below},
        // Room above the row's bottom edge, but not above the cell's corner.
        {"room above the row's bottom only", tipHeight - (cellTop + cellBottom) / 2, tall, Place::Below},
        {"no room above or below the row", (screen - cellTop - cellBottom) / 2, screen, Place::OnTheScreen},
    };
    struct ScreenHeight {
        int before = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
        ~ScreenHeight() { platform::gdi::setSystemMetric(SM_CYVIRTUALSCREEN, before); }
    } keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::gdi::setSystemMetric(SM_CYVIRTUALSCREEN, c.screenHeight);
        frame.m_wndToolTip.HideTooltip(); // the last case's tip would lie over the moved frame
        ::SetWindowPos(frame, nullptr, 0, c.frameTop, 800, 320, SWP_NOZORDER | SWP_NOACTIVATE);
        driver.pump();
        RECT headerItem{};
        ::SendMessageA(
            frame.m_wndList.GetHeaderCtrlHandle(), HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&headerItem));
        rest(toScreen(
                 frame, {(headerItem.left + headerItem.right) / 2, (headerItem.top + headerItem.bottom) / 2}),
            2000);
        ASSERT_FALSE(tipVisible(frame));

        const RECT cell = cellRect(frame, 1, 2);
        const POINT pointer = toScreen(frame, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        const POINT cellTopLeft = toScreen(frame, {cell.left, cell.top});
        const POINT cellBottomRight = toScreen(frame, {cell.right, cell.bottom});
        rest(pointer, 2000);
        ASSERT_TRUE(tipVisible(frame));
        RECT window{};
        ::GetWindowRect(frame.m_wndToolTip.m_hWnd, &window);
        RECT body = frame.m_wndToolTip.GetBodyRect();
        ::OffsetRect(&body, window.left, window.top);
        // The row below the cell's top line, which the tip's body may touch.
        RECT rowOnScreen = {0, cellTopLeft.y + 1, 10000, cellBottomRight.y};
        RECT overlap{};
        if (c.place != Place::OnTheScreen) {
            EXPECT_FALSE(::IntersectRect(&overlap, &body, &rowOnScreen))
                << "the body " << body.left << "," << body.top << "-" << body.right << "," << body.bottom
                << " covers the row " << rowOnScreen.top << "-" << rowOnScreen.bottom;
            EXPECT_FALSE(::PtInRect(&window, pointer)) << "the tip lies under the pointer";
        }
        if (c.place == Place::Above) {
            EXPECT_EQ(body.bottom, cellTopLeft.y + 1) << "at the cell's corner";
        } else if (c.place == Place::Below) {
            EXPECT_EQ(body.top, cellBottomRight.y) << "from the row's bottom edge";
        }
        EXPECT_GE(body.top, 0);
        EXPECT_LE(body.bottom, c.screenHeight);
    }
}

} // namespace

// A tip is for the window the person works in: a modal dialog that opens (as Preferences chosen
// with the mouse, the pointer left resting over a row) puts away the tip that is shown and the
// one whose wait has begun, and none opens while it runs, however long the pointer rests.
TEST_F(FrameTipTest, AModalDialogPutsTheTipAwayAndNoneOpensWhileItRuns)
{
    CMainFrame& frame = startWithRows();
    for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row)
        frame.m_wndList.GetRecordAt(row)->m_openResult = HandlerResult::Success;
    const RECT cell = cellRect(frame, 1, 2);
    int x = (cell.left + cell.right) / 2;
    for (const bool tipShown : {true, false}) {
        SCOPED_TRACE(tipShown ? "a shown tip" : "a tip on its way");
        // A fresh point each time, so that the rest asks for a tip again.
        const POINT overRow = toScreen(frame, {x++, (cell.top + cell.bottom) / 2});
        rest(overRow, tipShown ? 2000 : 200);
        ASSERT_EQ(tipVisible(frame), tipShown);
        bool shownWhileOpen = true;
        driver.display().answerModal(IDD_PREFERENCES, "", [&](HWND) {
            driver.wait(3000);
            shownWhileOpen = tipVisible(frame);
            driver.key(VK_ESCAPE);
        });
        frame.SendMessage(WM_COMMAND, ID_FILE_PREFERENCES);
        driver.pump();
        EXPECT_FALSE(shownWhileOpen);
        EXPECT_FALSE(tipVisible(frame)) << "after it closed, with the pointer still";
        rest(toScreen(frame, {x++, cellRect(frame, 3, 2).bottom + 30}), 600); // away from the rows
    }
}
