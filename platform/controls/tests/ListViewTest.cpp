/*
 * Builds list views in report and icon view, gives them items or answers their requests for text,
 * and checks the replies, scroll positions, notifications and drawn pixels. The parent's onNotify
 * callback is where control comes back to a test: answerTexts() installs one that supplies
 * owner-data texts and records the rows asked for, and tests that log notifications or refuse an
 * edit install their own. There is one callback at a time, so a later assignment replaces the
 * earlier. Painting happens when messages are pumped, so a test invalidates or changes the list,
 * pumps, and then looks at pixels or requests. The icon grid tests add a window sized to whole
 * rows, which lets them state scroll positions as row numbers.
 */
#include "ControlTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kId = 501;
constexpr RECT kWhere{0, 0, 400, 300};

class ListViews : public ControlTest {
protected:
    // An empty list of widths gives a list view without columns, as the icon grids use it.
    HWND makeList(DWORD style, std::initializer_list<int> widths = {100, 100, 100})
    {
        HWND list = create("SysListView32", "", style, kWhere, kId);
        int column = 0;
        for (int width : widths) {
            LVCOLUMNA c;
            c.mask = LVCF_WIDTH | LVCF_TEXT;
            c.cx = width;
            // The column structure takes a writable pointer, so the title is kept in a string that
            // lives until the message has been handled.
            std::string title = "Column " + std::to_string(column);
            c.pszText = title.data();
            SendMessageA(
                list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column++), reinterpret_cast<LPARAM>(&c));
        }
        return list;
    }
    // Appends: the present item count is the index of the new row. data becomes the item's lParam,
    // which sorting compares.
    void addItem(HWND list, const char* text, LPARAM data)
    {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The row travels in wParam and the column in iSubItem. Texts are cut to what fits in 64 bytes
    // with the terminator.
    std::string textOf(HWND list, int row, int column = 0)
    {
        char text[64] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The rows asked for since the last call.
    std::set<int> asked;
    // Counts every request, repeats included, whereas asked holds a row once however many of its
    // columns are requested.
    int askedCells = 0;
    void answerTexts()
    {
        parentState().onNotify = [this](NMHDR* header) -> LRESULT {
            if (header->code != LVN_GETDISPINFOA)
                return 0;
            auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
            asked.insert(info->item.iItem);
            ++askedCells;
            // The list supplies the buffer and its size, and snprintf cuts the text to fit. Row 7,
            // column 2 reads "Row 7.2".
            if (info->item.mask & LVIF_TEXT)
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Row %d.%d",
                    info->item.iItem, info->item.iSubItem);
            return 0;
        };
    }
    int rowHeight(HWND list)
    {
        RECT r{};
        // The rectangle's left field says which part is wanted on the way in and holds a
        // coordinate on the way out. The list needs at least one item, since row 0 is measured.
        r.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.bottom - r.top;
    }
};

TEST_F(ListViews, AnOwnerDataListAsksOnlyForTheCellsItShowsAndScrollsToItsEndByKeys)
{
    answerTexts();
    HWND list = makeList(LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    SendMessageA(list, LVM_SETITEMCOUNT, 100000, 0);
    // Setting the count may already have led to requests; they are forgotten so that the figures
    // below belong to one full repaint.
    asked.clear();
    askedCells = 0;
    InvalidateRect(list, nullptr, TRUE);
    driver.pump();
    const int perPage = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(*asked.begin(), 0);
    EXPECT_LE(*asked.rbegin(), perPage) << "at most one partly shown row more";
    // The page count leaves out a partly shown row, so one more is allowed for, times three
    // columns. If ten rows fit whole, rows 0 to 10 may be asked for, at most 33 cells.
    EXPECT_LE(askedCells, (perPage + 1) * 3);

    SetFocus(list);
    driver.key(VK_END);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 99999);
    // The last page is full: the top row is as many rows before the end as fit whole.
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 100000 - perPage);
    asked.clear();
    InvalidateRect(list, nullptr, TRUE);
    driver.pump();
    EXPECT_GE(*asked.begin(), 100000 - perPage);
    EXPECT_EQ(*asked.rbegin(), 99999);
    driver.key(VK_PRIOR);
    EXPECT_LT(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 99999);
    // Paging without Shift moves the selection with the focus and does not extend it.
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViews, FocusMovesAreReportedAsItemChanges)
{
    answerTexts();
    HWND list = makeList(LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL);
    SendMessageA(list, LVM_SETITEMCOUNT, 10, 0);
    const int h = rowHeight(list);
    RECT header{};
    GetWindowRect(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)), &header);
    // The header is a child window at the top of the list, so its height is where row 0 begins in
    // the list's client area.
    const int top = header.bottom - header.top;
    driver.click(list, POINT{20, top + h * 2 + 2});
    std::vector<std::pair<int, UINT>> changes;
    // Installed after the click, so that the click's own changes are not recorded, and in place of
    // the callback that answers texts.
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        if (n->code == LVN_ITEMCHANGED) {
            auto* c = reinterpret_cast<NMLISTVIEW*>(n);
            changes.emplace_back(c->iItem, c->uNewState);
        }
        return 0;
    };
    driver.key(VK_DOWN);
    // Down from row 2 arrives as three changes: row 2 loses the selection and keeps the focus,
    // then loses the focus, and row 3 gains both at once.
    EXPECT_EQ(changes,
        (std::vector<std::pair<int, UINT>>{{2, LVIS_FOCUSED}, {2, 0}, {3, LVIS_SELECTED | LVIS_FOCUSED}}));
}

TEST_F(ListViews, ClicksAndDoubleClicksNameTheItemOrMinusOne)
{
    HWND list = makeList(LVS_REPORT);
    addItem(list, "first", 1);
    addItem(list, "second", 2);
    std::vector<std::pair<UINT, int>> activations;
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        if (n->code == NM_CLICK || n->code == NM_DBLCLK || n->code == NM_RCLICK)
            activations.emplace_back(n->code, reinterpret_cast<NMITEMACTIVATE*>(n)->iItem);
        return 0;
    };
    const int h = rowHeight(list);
    RECT first{};
    first.left = LVIR_BOUNDS;
    // Index 1 is the row named "second"; its top is the base for the points clicked below.
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&first));
    driver.click(list, POINT{20, first.top + 2});
    // Lets the double-click time run out, so the next press begins a new click and does not
    // complete this one.
    driver.wait(GetDoubleClickTime() + 1);
    // Ten row heights further down lies past both items, where the notifications must carry -1.
    driver.doubleClick(list, POINT{20, first.top + 10 * h});
    driver.wait(GetDoubleClickTime() + 1);
    driver.click(list, POINT{20, first.top + 2}, platform::user::MouseButton::Right);
    // A double-click arrives as NM_CLICK for its first press and NM_DBLCLK for its second.
    EXPECT_EQ(activations,
        (std::vector<std::pair<UINT, int>>{{NM_CLICK, 1}, {NM_CLICK, -1}, {NM_DBLCLK, -1}, {NM_RCLICK, 1}}));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 1);
}

TEST_F(ListViews, LabelEditingCanBeRefusedAndTheEditLivesThroughTheEnd)
{
    HWND list = makeList(LVS_REPORT | LVS_EDITLABELS);
    addItem(list, "Stockholm", 1);
    addItem(list, "Locked", 2);
    std::string seenInEdit;
    bool accept = true;
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(n);
        // A nonzero answer forbids the edit, so row 1 is refused and row 0 allowed.
        if (n->code == LVN_BEGINLABELEDITA)
            return info->item.iItem == 1; // refuse the locked row
        if (n->code == LVN_ENDLABELEDITA) {
            // The owner may want to read the edit while it is told of the end, so the window must
            // still exist at this moment and go away afterwards.
            HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
            seenInEdit = IsWindow(edit) ? windowTextOf(edit) : "(gone)";
            // A nonzero answer stores the new text, zero keeps the old one.
            return accept;
        }
        return 0;
    };
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABELA, 1, 0), 0);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABELA, 0, 0));
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(GetFocus(), edit);
    // The edit opens with its text selected, so typing replaces "Stockholm" and is not added to
    // it.
    driver.typeText("Göteborg");
    driver.key(VK_RETURN);
    EXPECT_EQ(seenInEdit, "Göteborg");
    EXPECT_EQ(textOf(list, 0), "Göteborg");
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);

    // The callback holds this variable by reference, so the next edit ends with a refusal without
    // a new callback.
    accept = false;
    SendMessageA(list, LVM_EDITLABELA, 0, 0);
    driver.typeText("Malmö");
    driver.key(VK_RETURN);
    EXPECT_EQ(textOf(list, 0), "Göteborg") << "the owner answered FALSE";
    EXPECT_EQ(takeCodes(WM_NOTIFY).size() > 0, true);
}

// LVM_SORTITEMS passes the lParam of two items and, as the third argument, its own wParam.
// Comparing instead of subtracting avoids overflow and the loss of high bits when an LPARAM is
// narrowed to int.
int compareByData(LPARAM a, LPARAM b, LPARAM descending)
{
    const int order = a < b ? -1 : a > b ? 1 : 0;
    return descending ? -order : order;
}

TEST_F(ListViews, SortingComparesItemDataAndKeepsTheFocusOnItsRow)
{
    HWND list = makeList(LVS_REPORT);
    addItem(list, "three", 3);
    addItem(list, "one", 1);
    addItem(list, "two", 2);
    LVITEMA focus;
    focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus)); // "one"
    // Ascending order is one, two, three. The focus was set on "one" at row 1 and has to follow
    // that item to row 0.
    EXPECT_TRUE(SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(compareByData)));
    EXPECT_EQ(textOf(list, 0), "one");
    EXPECT_EQ(textOf(list, 2), "three");
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
    // The nonzero wParam turns the order round to three, two, one, which takes the selected "one"
    // to row 2.
    SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(compareByData));
    EXPECT_EQ(textOf(list, 0), "three");
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

TEST_F(ListViews, HeaderClicksReachTheListsParent)
{
    HWND list = makeList(LVS_REPORT);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(GetDlgCtrlID(header), 0);
    std::vector<std::pair<UINT, int>> seen;
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        if (n->code == HDN_ITEMCLICKA)
            seen.emplace_back(n->code, reinterpret_cast<NMHEADERA*>(n)->iItem);
        if (n->code == LVN_COLUMNCLICK)
            seen.emplace_back(n->code, reinterpret_cast<NMLISTVIEW*>(n)->iSubItem);
        return 0;
    };
    RECT second{};
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.left, 100);
    // Column 1 spans x 100 to 200, so 150 is its middle, well away from the dividers that start a
    // drag.
    driver.click(header, POINT{150, 5});
    // The header's own notification reaches the list's parent first, then the list adds
    // LVN_COLUMNCLICK for the same column.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{HDN_ITEMCLICKA, 1}, {LVN_COLUMNCLICK, 1}}));
    const auto received = take();
    EXPECT_NE(std::ranges::find(received, notify(0, HDN_ITEMCLICKA)), received.end())
        << "with the header's id 0";

    // The divider at x 100 belongs to column 0; moved 40 pixels to the right it makes that column
    // 140 wide.
    driver.drag(header, POINT{100, 5}, POINT{140, 5});
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 140) << "a divider dragged resizes its column";
}

TEST_F(ListViews, HitTestsInReportAndIconViews)
{
    HWND list = makeList(LVS_REPORT | LVS_SHAREIMAGELISTS);
    for (int i = 0; i < 10; ++i)
        addItem(list, ("Item " + std::to_string(i)).c_str(), i);
    RECT row{};
    row.top = 2; // sub-item 2
    row.left = LVIR_BOUNDS;
    // For this message the top field carries the sub-item and the left field the part wanted; both
    // are overwritten by the rectangle in the answer.
    SendMessageA(list, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    LVHITTESTINFO hit;
    hit.pt = POINT{row.left + 5, row.top + 2};
    EXPECT_EQ(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 3);
    EXPECT_EQ(hit.iSubItem, 2);
    EXPECT_NE(hit.flags & LVHT_ONITEM, 0u);
    // Near the bottom of a window 300 pixels high, below the last of the ten rows.
    hit.pt = POINT{5, 290};
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, LVHT_NOWHERE);

    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR24, 1, 1);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    // Exchanges the view bits alone, so LVS_SHAREIMAGELISTS and the window's other styles stay
    // set.
    SetWindowLongPtrA(list, GWL_STYLE, (GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
    driver.pump();
    RECT icon{};
    icon.left = LVIR_ICON;
    SendMessageA(list, LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&icon));
    EXPECT_EQ(icon.right - icon.left, 32);
    // The centre of a 32-pixel icon. The hit must name the icon here and the label further down,
    // for the same item 5.
    hit.pt = POINT{icon.left + 16, icon.top + 16};
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 5);
    EXPECT_EQ(hit.flags, LVHT_ONITEMICON);
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&label));
    hit.pt = POINT{(label.left + label.right) / 2, label.top + 3};
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 5);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    // LVS_SHAREIMAGELISTS leaves the image list with the caller, so it must still be there to
    // destroy once the list view is gone.
    DestroyWindow(list);
    EXPECT_TRUE(ImageList_Destroy(images)) << "a shared image list outlives the list view";
}

// WM_GETFONT answers null while a control uses its default font, so the stock GUI font stands in.
// The tests draw or measure with the result and compare it with what the list shows.
HGDIOBJ fontOf(HWND control)
{
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
    return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

// Draws the label's text by itself, collects its ink, and looks for the same pixels in the list.
// The string literal is split after \x96 because the d that follows would be read as another
// hexadecimal digit.
TEST_F(ListViews, ASelectedIconLabelShowsEveryPixelOfItsTextInsideTheFocusRectangle)
{
    // The ring of Å, the dots of Ö and the tails of j, p, y and g reach the font's full ascent
    // and descent: the selection's band and its focus rectangle leave them whole.
    const char* text = "\xC3\x85sa \xC3\x96"
                       "dsbyn.jpg"; // "Åsa Ödsbyn.jpg"
    HWND list = create(
        "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS, RECT{0, 0, 200, 220}, kId);
    HIMAGELIST images = ImageList_Create(128, 128, ILC_COLOR24, 1, 1);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    addItem(list, text, 1);
    SetFocus(list);
    LVITEMA select;
    select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    driver.pump();

    // The same text drawn alone, on the band's colour, beside the list.
    const COLORREF band = GetSysColor(COLOR_HIGHLIGHT);
    // Begins 60 pixels to the right of the list, so the list does not cover the sample drawn on
    // the parent.
    const RECT alone{260, 20, 420, 60};
    {
        HDC dc = GetDC(parent);
        HBRUSH brush = CreateSolidBrush(band);
        FillRect(dc, &alone, brush);
        DeleteObject(brush);
        HGDIOBJ old = SelectObject(dc, fontOf(list));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // DrawTextA takes a writable rectangle, so it gets a copy and alone stays constant.
        RECT at = alone;
        DrawTextA(dc, text, -1, &at, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
    }
    // A pixel that differs from the band's colour, placed relative to the sample's corner. Keeping
    // the colour lets smoothed edges be compared too.
    struct Ink {
        int x, y;
        COLORREF colour;
    };
    std::vector<Ink> ink;
    // Starts beyond any row of the sample, as bottom starts before the first, so the first ink
    // found sets both.
    int top = 1000;
    int bottom = -1;
    for (int y = alone.top; y < alone.bottom; ++y)
        for (int x = alone.left; x < alone.right; ++x)
            if (const COLORREF c = driver.windowPixel(parent, x, y); c != band) {
                ink.push_back({x - alone.left, y - alone.top, c});
                top = std::min(top, y - alone.top);
                bottom = std::max(bottom, y - alone.top);
            }
    // all_of is true for an empty range, so without ink the search below would succeed at once and
    // prove nothing.
    ASSERT_FALSE(ink.empty());

    // Somewhere in the label the list shows that ink pixel for pixel, nothing covering any of it.
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    bool whole = false;
    // The exact offset of the text inside the label is not assumed. If the first ink row is 3, dy
    // starts at -5, which puts that row two pixels above the label, and then moves down one pixel
    // at a time until a match or 6.
    for (int dy = -top - 2; dy <= 6 && !whole; ++dy)
        for (int dx = label.left; dx < label.right && !whole; ++dx)
            whole = std::all_of(ink.begin(), ink.end(), [&](const Ink& i) {
                // One differing pixel rejects the position, so a focus rectangle drawn over a
                // letter makes the match fail.
                return driver.windowPixel(list, dx + i.x, label.top + dy + i.y) == i.colour;
            });
    EXPECT_TRUE(whole) << "the label's text is not shown whole (ink rows " << top << " to " << bottom << ")";
    DestroyWindow(list);
    ImageList_Destroy(images);
}

TEST_F(ListViews, AnIconLabelTooLongForItsRoomEndsInAnEllipsisWithinIt)
{
    HWND list = create("SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_ICON, RECT{0, 0, 200, 200}, kId);
    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR24, 1, 1);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    addItem(list, "G\xC3\xA5rdsplan med folk och h\xC3\xA4star vid kyrkan i \xC3\x85sele 1923.jpg", 1);
    driver.pump();
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, fontOf(list));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // Whole lines that fit, by integer division; the limits on the ink below are worked out from
    // it.
    const int lines = (label.bottom - label.top) / metrics.tmHeight;
    ASSERT_EQ(lines, 2) << "the label has room for two lines";
    // The rows with ink, down to a line's height below the label (where the next row starts).
    int first = -1;
    int last = -1;
    for (int y = label.top; y < label.bottom + metrics.tmHeight; ++y)
        for (int x = label.left; x < label.right; ++x)
            if (driver.windowPixel(list, x, y) != GetSysColor(COLOR_WINDOW)) {
                // The first inked row stays once it is found, while last moves on to the lowest
                // one.
                first = first < 0 ? y : first;
                last = y;
            }
    ASSERT_GE(first, label.top);
    // With a line height of 13, for example, the ink must span 14 to 26 rows: more than one line,
    // and no part of a third.
    EXPECT_GT(last - first + 1, metrics.tmHeight) << "the text takes two lines";
    EXPECT_LE(last - first + 1, lines * metrics.tmHeight) << "no third line shows in part";
    DestroyWindow(list);
    ImageList_Destroy(images);
}

TEST_F(ListViews, ASelectedFullRowIsHighlightedAcrossEveryColumn)
{
    HWND list = makeList(LVS_REPORT | LVS_SHOWSELALWAYS);
    // The first argument is the mask of styles to change and the second their new values, so other
    // extended styles are left alone.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    addItem(list, "one", 1);
    addItem(list, "two", 2);
    SetFocus(list);
    LVITEMA select;
    select.state = select.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    driver.pump();
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // x 290 is inside the third column, 200 to 300, which has no text in this row. It is coloured
    // if the highlight runs the full width.
    EXPECT_EQ(driver.windowPixel(list, 290, row.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    // The call before left a coordinate in the left field, so the rectangle is set up again before
    // it is reused.
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&(row = RECT{LVIR_BOUNDS, 0, 0, 0})));
    EXPECT_EQ(driver.windowPixel(list, 290, row.top + 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(ListViews, ASortFlagDrawsAnUpOrDownMarkAtTheRightEndOfItsHeaderItem)
{
    HWND list = makeList(LVS_REPORT);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The widths of the mark's rows, top to bottom, in the text colour at the item's right end
    // inside its edges.
    auto markRows = [&] {
        std::vector<int> rows;
        // Two rows at the top and bottom are left out so that the header item's edges are not
        // counted as part of the mark.
        for (int y = item.top + 2; y < item.bottom - 2; ++y) {
            int width = 0;
            for (int x = item.right - 16; x < item.right - 2; ++x)
                width += driver.windowPixel(header, x, y) == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
            // Rows without the text colour are skipped, so the result gives the mark's shape
            // whatever its height in the header.
            if (width > 0)
                rows.push_back(width);
        }
        return rows;
    };
    struct Case {
        int format;
        std::vector<int> rows;
    };
    // The plain format follows a sorted one on the same header item, so it also shows that an old
    // mark is wiped. In the right-aligned case the title must stay out of the strip, or its pixels
    // would add to the widths.
    const Case cases[] = {
        {HDF_LEFT | HDF_SORTUP, {1, 3, 5, 7}},
        {HDF_LEFT | HDF_SORTDOWN, {7, 5, 3, 1}},
        {HDF_LEFT, {}},
        {HDF_RIGHT | HDF_SORTUP, {1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        HDITEMA set;
        // Naming the format alone keeps the title and the width of the header item as they are.
        set.mask = HDI_FORMAT;
        set.fmt = c.format;
        SendMessageA(header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&set));
        driver.pump();
        EXPECT_EQ(markRows(), c.rows) << "format " << c.format;
    }
}

TEST_F(ListViews, RepaintingTheWholeListLeavesItsHeaderShown)
{
    HWND list = makeList(LVS_REPORT);
    addItem(list, "one", 1);
    driver.pump();
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT band{};
    GetWindowRect(header, &band);
    const int y = (band.bottom - band.top) / 2;
    const COLORREF face = driver.windowPixel(list, 250, y);
    // If the header had the window's background colour, a list painted over it could not be told
    // apart.
    ASSERT_NE(face, GetSysColor(COLOR_WINDOW));
    // A view change within report view repaints the list, not the header: the list must not
    // paint over it.
    const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    SetWindowLongPtrA(list, GWL_STYLE, style);
    driver.pump();
    EXPECT_EQ(driver.windowPixel(list, 250, y), face);
    // The second way to a full repaint: here the whole client area is marked for erasing as well.
    InvalidateRect(list, nullptr, TRUE);
    driver.pump();
    EXPECT_EQ(driver.windowPixel(list, 250, y), face);
}

// An icon view of 50 owner-data items, its window exactly `rows` rows of icons high, so that every
// move by the keys scrolls by whole rows.
class IconGrids : public ListViews {
protected:
    // The row height is known once there are items to measure, so the window gets its final size
    // after the count is set. The focus comes last, so that keys sent by a test arrive at this
    // list.
    HWND makeGrid(DWORD view, int rows)
    {
        answerTexts();
        // No columns are needed in these views; the texts come from answerTexts(), which has to be
        // installed before the list asks.
        HWND list = makeList(view | LVS_OWNERDATA | LVS_SHOWSELALWAYS, {});
        SendMessageA(list, LVM_SETITEMCOUNT, 50, 0);
        RECT first{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        cell = first.bottom - first.top;
        MoveWindow(list, 0, 0, kWhere.right, rows * cell, TRUE);
        driver.pump();
        SetFocus(list);
        return list;
    }
    // The search starts before item 0 and gives -1 when no item has the focus.
    int focused(HWND list)
    {
        return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    }
    // Counts the items whose top equals that of item 0. With five icons a row, items 1 to 4 share
    // it and item 5 does not, which gives 5. The loop also ends when the index passes the last
    // item and the message fails.
    int perLine(HWND list)
    {
        RECT first{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        RECT next{LVIR_BOUNDS, 0, 0, 0};
        int n = 1;
        while (SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&next))
            && next.top == first.top)
            next = RECT{LVIR_BOUNDS, 0, 0, 0}, ++n;
        return n;
    }
    // The index of the first item shown divided by the icons in a row: item 30 at five a row is
    // row 6.
    int topRow(HWND list)
    {
        return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)) / perLine(list);
    }
    // True when the whole of the item lies inside the list's window.
    bool inSight(HWND list, int item)
    {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        RECT client;
        GetClientRect(list, &client);
        return r.top >= 0 && r.bottom <= client.bottom;
    }
    // Height of one row of icons in pixels, set by makeGrid(); the wheel tests use it to aim
    // inside the window.
    int cell = 0;
};

TEST_F(IconGrids, KeysMoveTheFocusThroughTheGridAndKeepItInSight)
{
    struct Case {
        DWORD view;
        int rows; // rows of icons the window shows
        // The item is brought into sight before the key is sent. Item 32 is in row 6, so rows 3 to
        // 6 are shown, and Up to item 27 in row 5 scrolls nothing.
        int from;
        int key;
        // A page is one row less than the window shows: 15 goes three rows on to 30. From 47 it
        // would pass the end, so it stops at 49, whereas Down from 47 finds no row below and
        // stays.
        int to;
        // The first row in sight after the key. Ten rows with four shown end at 6. Down from 17
        // leads to 22 in row 4, one past the rows 0 to 3, so the top becomes 1.
        int topRow;
    };
    // Five icons a row, ten rows.
    const Case cases[] = {
        {LVS_ICON, 4, 0, VK_RIGHT, 1, 0},
        {LVS_ICON, 4, 4, VK_RIGHT, 5, 0}, // to the start of the next row
        {LVS_ICON, 4, 5, VK_LEFT, 4, 0},
        {LVS_ICON, 4, 0, VK_LEFT, 0, 0},
        {LVS_ICON, 4, 49, VK_RIGHT, 49, 6},
        {LVS_ICON, 4, 2, VK_DOWN, 7, 0},
        {LVS_ICON, 4, 17, VK_DOWN, 22, 1}, // the fifth row comes into sight
        {LVS_ICON, 4, 47, VK_DOWN, 47, 6},
        {LVS_ICON, 4, 2, VK_UP, 2, 0},
        {LVS_ICON, 4, 32, VK_UP, 27, 3},
        {LVS_ICON, 4, 0, VK_NEXT, 15, 0}, // to the last row shown first
        {LVS_ICON, 4, 15, VK_NEXT, 30, 3},
        {LVS_ICON, 4, 47, VK_NEXT, 49, 6},
        {LVS_ICON, 4, 49, VK_PRIOR, 34, 6},
        {LVS_ICON, 4, 3, VK_PRIOR, 0, 0},
        {LVS_ICON, 4, 7, VK_END, 49, 6},
        {LVS_ICON, 4, 49, VK_HOME, 0, 0},
        // With a single row in sight a page is still a row, never one icon.
        {LVS_ICON, 1, 0, VK_NEXT, 5, 1},
        {LVS_ICON, 1, 7, VK_PRIOR, 2, 0},
        {LVS_ICON, 1, 3, VK_DOWN, 8, 1},
        {LVS_SMALLICON, 4, 0, VK_NEXT, 15, 0},
        {LVS_SMALLICON, 4, 4, VK_RIGHT, 5, 0},
        {LVS_SMALLICON, 4, 0, VK_END, 49, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", " + std::to_string(c.rows) + " rows, from "
            + std::to_string(c.from) + ", key " + std::to_string(c.key));
        // A new list for each case, so no scroll position or selection is carried over.
        HWND list = makeGrid(c.view, c.rows);
        // The item numbers in the table hold for five icons a row and no other width.
        ASSERT_EQ(perLine(list), 5);
        LVITEMA focus;
        focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        // Focus and selection are set together, so the one selected item counted after the key
        // shows that the old one was let go.
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(c.from), reinterpret_cast<LPARAM>(&focus));
        SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(c.from), FALSE);
        driver.key(c.key);
        EXPECT_EQ(focused(list), c.to);
        EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        EXPECT_TRUE(inSight(list, c.to));
        EXPECT_EQ(topRow(list), c.topRow);
        DestroyWindow(list);
    }
}

TEST_F(IconGrids, TheWheelScrollsAFewRowsANotchButNeverAPageOrMore)
{
    for (const DWORD view : {LVS_ICON, LVS_SMALLICON}) {
        HWND list = makeGrid(view, 4);
        POINT middle{100, 2 * cell};
        driver.wheel(list, middle, -WHEEL_DELTA);
        // One notch moves three rows here. Two more would reach row 9, but with four of ten rows
        // shown the top stops at 6.
        EXPECT_EQ(topRow(list), 3);
        driver.wheel(list, middle, -2 * WHEEL_DELTA);
        EXPECT_EQ(topRow(list), 6) << "no further than the last row";
        driver.wheel(list, middle, WHEEL_DELTA);
        EXPECT_EQ(topRow(list), 3);
        // makeGrid() gives the window the keyboard focus but no item, so -1 is also the state
        // before the wheel was turned.
        EXPECT_EQ(focused(list), -1) << "the wheel moves no focus";
        DestroyWindow(list);
    }
    // Three rows a notch would leap over a window showing two: it moves one, never out of sight.
    HWND tall = makeGrid(LVS_ICON, 2);
    driver.wheel(tall, POINT{100, cell}, -WHEEL_DELTA);
    EXPECT_EQ(topRow(tall), 1);
    DestroyWindow(tall);
}

TEST_F(IconGrids, NewIconSizesKeepTheFirstItemShownAndTheGridWithinItsEnd)
{
    HWND list = makeGrid(LVS_ICON, 4);
    HIMAGELIST large = ImageList_Create(96, 96, ILC_COLOR24, 1, 1);
    HIMAGELIST small = ImageList_Create(32, 32, ILC_COLOR24, 1, 1);
    // Ten rows with four in sight leave row 6 on top, which begins with item 30.
    driver.key(VK_END);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
    // Larger icons may change how many fit in a row, so both sides are divided by the new number.
    // With three in a row, item 30 would be in row 10.
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0) / perLine(list), 30 / perLine(list))
        << "the row of item 30, first shown before";
    EXPECT_TRUE(inSight(list, static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0))));

    driver.key(VK_END);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(small));
    // The smaller icons make the grid shorter, so the old scroll position would lie past its end;
    // it has to come back to the last full window.
    EXPECT_EQ(topRow(list), 6) << "no blank space after the last row";
    EXPECT_TRUE(inSight(list, 49));
    DestroyWindow(list);
    ImageList_Destroy(large);
    ImageList_Destroy(small);
}

// Scrolled to its end, a list that loses rows or grows taller scrolls back as far as it must:
// its first rows are never hidden above the top with no scroll bar to bring them back.
TEST_F(ListViews, FewerRowsOrATallerListScrollBackSoThatNoRowIsHiddenAboveTheTop)
{
    struct Case {
        const char* name;
        DWORD style;
        int rowsLeft;
        bool taller;
    };
    const Case cases[] = {
        {"the last row removed", 0, 3, false},
        {"two rows removed", 0, 2, false},
        {"an owner-data list told of fewer rows", LVS_OWNERDATA, 3, false},
        {"the list made taller", 0, 4, true},
    };
    // Needed by the owner-data case, whose rows have no stored text.
    answerTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = makeList(LVS_REPORT | c.style);
        const bool owner = (c.style & LVS_OWNERDATA) != 0;
        if (owner)
            SendMessageA(list, LVM_SETITEMCOUNT, 4, 0);
        else
            for (const char* text : {"Föd 1901", "Konf 1916", "Vig 1925", "Död 1970"})
                addItem(list, text, 0);
        // Room for three rows, with a little of a fourth.
        RECT header{};
        GetWindowRect(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)), &header);
        // Half a row extra shows part of the fourth row without its counting as a whole one.
        const int threeRows = (header.bottom - header.top) + 3 * rowHeight(list) + rowHeight(list) / 2;
        MoveWindow(list, 0, 0, kWhere.right, threeRows, TRUE);
        SendMessageA(list, LVM_ENSUREVISIBLE, 3, FALSE);
        // Showing row 3 whole in a window for three rows puts row 1 on top. The steps below need
        // this, as row 0 has to be hidden first.
        ASSERT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 1);

        // Two more rows of height give five and a half for four items, so there is nothing left to
        // scroll.
        if (c.taller)
            MoveWindow(list, 0, 0, kWhere.right, threeRows + 2 * rowHeight(list), TRUE);
        else if (owner)
            SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(c.rowsLeft), LVSICF_NOSCROLL);
        else
            while (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > c.rowsLeft)
                SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(c.rowsLeft), 0);
        driver.pump();

        EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
        EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL, 0) << "nothing is left to scroll to";
        RECT first{LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        EXPECT_EQ(first.top, header.bottom - header.top) << "the first row right below the header";
        // Owner-data rows get their text from the callback, so the stored name can be checked in
        // the other cases alone.
        if (!owner) {
            EXPECT_EQ(textOf(list, 0), "Föd 1901");
        }
        DestroyWindow(list);
    }
}

TEST_F(ListViews, ADisabledListNeitherSelectsNorNotifies)
{
    HWND list = makeList(LVS_REPORT);
    addItem(list, "one", 1);
    EnableWindow(list, FALSE);
    // Drops the traffic of creating, filling and disabling the list, so an entry found later comes
    // from the click or the key.
    take();
    driver.click(list, POINT{20, 30});
    driver.key(VK_DOWN);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

} // namespace

TEST_F(ListViews, AReportWiderThanTheListScrollsSidewaysByItsScrollBarAndNoFurther)
{
    HWND narrow = makeList(LVS_REPORT, {100, 100});
    EXPECT_FALSE(GetWindowLong(narrow, GWL_STYLE) & WS_HSCROLL) << "every column fits";
    DestroyWindow(narrow);

    // Three columns of 300 make 900 pixels in a window 400 wide.
    HWND list = makeList(LVS_REPORT, {300, 300, 300});
    addItem(list, "one", 1);
    driver.pump();
    ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL) << "the columns are wider than the list";
    RECT client;
    GetClientRect(list, &client);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    // The range includes its last value, so 900 pixels run from 0 to 899. The page is the visible
    // width.
    EXPECT_EQ(info.nMax, 899);
    EXPECT_EQ(info.nPage, static_cast<UINT>(client.right));
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // The header's position in the list's own coordinates. It becomes negative as the header
    // slides left with the rows.
    auto headerLeft = [&] {
        RECT r;
        GetWindowRect(header, &r);
        POINT p{r.left, r.top};
        ScreenToClient(list, &p);
        return p.x;
    };
    // Refreshes the shared info before reading it, as the position changes with each scroll
    // message.
    auto scrolled = [&] {
        GetScrollInfo(list, SB_HORZ, &info);
        return info.nPos;
    };
    // The furthest position, where the right edge of the last column meets that of the window: 500
    // for a client area 400 wide.
    const int most = 900 - client.right;

    // A page is the full client width, which is still short of the end here, so the position
    // equals that width exactly.
    SendMessageA(list, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(scrolled(), client.right);
    EXPECT_EQ(headerLeft(), -client.right) << "the header moves with the rows";
    SendMessageA(list, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(scrolled(), most);
    SetFocus(list);
    driver.key(VK_RIGHT);
    EXPECT_EQ(scrolled(), most) << "the arrow key stops at the last column's end";
    // One line is 20 pixels sideways, counted back from the end.
    SendMessageA(list, WM_HSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(scrolled(), most - 20);
    SendMessageA(list, WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(scrolled(), 0);
    EXPECT_EQ(headerLeft(), 0);
}
