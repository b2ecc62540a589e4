/*
 * Drives list boxes and combo boxes with window messages and simulated mouse and keyboard input,
 * then checks the replies, the window text, some drawn pixels and the notifications sent to the
 * parent. A test creates its control, fills it, acts on it and reads the state back with a further
 * message. What the parent receives collects in a log, and take() and takeCodes() hand it over and
 * empty it. Setup steps therefore have to be followed by a take() before a test compares
 * notifications, or their traffic is counted with that of the step under test.
 */
#include "ControlTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

using platform::display::Alt;

namespace {

constexpr int kId = 401;

class Lists : public ControlTest {
protected:
    // The caller passes the add message, CB_ADDSTRING or LB_ADDSTRING, so one helper serves both
    // kinds of control.
    void fill(HWND control, UINT add, std::initializer_list<const char*> items)
    {
        for (const char* item : items)
            SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(item));
        // Drops what the parent has received so far, creation included, so that a later take()
        // shows what the test itself caused.
        take();
    }
    std::string item(HWND control, UINT get, int index)
    {
        // LB_GETTEXT is given no buffer length, so a text has to fit in 255 bytes and its
        // terminator. The zeroed buffer yields an empty string if the control writes nothing.
        char text[256] = {};
        SendMessageA(control, get, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
};

// Items that differ only by case and by prefix.
const std::initializer_list<const char*> kParishes = {"Ås", "ås kyrka", "Åsa", "ÅS", "Borås", "borås"};

TEST_F(Lists, FindingAndSelectingStartAfterTheGivenIndexWrapAndIgnoreCase)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 200, 200}, kId);
    fill(combo, CB_ADDSTRING, kParishes);
    struct Case {
        UINT message;
        int start;
        const char* text;
        LRESULT expected;
    };
    // The search begins at the row after start, so -1 begins at row 0. Exact search for "ås" after
    // 0 passes "ås kyrka" and "Åsa" and stops at "ÅS", row 3; prefix search from the same place
    // stops at row 1. "Å" finds nothing exactly, though four rows begin with it.
    const Case cases[] = {
        {CB_FINDSTRINGEXACT, -1, "ås", 0},
        {CB_FINDSTRINGEXACT, 0, "ås", 3},
        {CB_FINDSTRINGEXACT, 3, "ÅS", 0}, // wraps round to the start
        {CB_FINDSTRINGEXACT, -1, "Å", CB_ERR},
        {CB_FINDSTRINGEXACT, -1, "BORÅS", 4},
        {CB_FINDSTRINGEXACT, 4, "BORÅS", 5},
        {CB_FINDSTRING, -1, "ås", 0},
        {CB_FINDSTRING, 0, "ås", 1},
        {CB_FINDSTRING, 1, "ÅS", 2},
        {CB_FINDSTRING, -1, "x", CB_ERR},
        {CB_SELECTSTRING, 2, "å", 3},
        {CB_SELECTSTRING, -1, "bor", 4},
        {CB_SELECTSTRING, -1, "nowhere", CB_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.start));
        EXPECT_EQ(
            SendMessageA(combo, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
            c.expected);
    }
    // The cases share one combo box and run in order: "bor" selected row 4, and the failing
    // "nowhere" came after it.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4) << "a failed selection leaves the last one";
    EXPECT_EQ(windowTextOf(combo), "Borås");
    EXPECT_TRUE(take().empty()) << "selecting by message notifies nothing";
}

TEST_F(Lists, AComboBoxGivesItsScrollBarsToItsListAndDrawsNoneBesideItsField)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 200, 200}, kId);
    // The style was asked for at creation, but the combo box's own window must not keep it, or
    // room would be reserved beside the field.
    EXPECT_EQ(GetWindowLongPtrA(combo, GWL_STYLE) & WS_VSCROLL, 0);
    RECT window{}, client{};
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right - client.left, window.right - window.left) << "no scroll bar beside the field";
}

TEST_F(Lists, AListBoxsScrollBarComesAndGoesWithItsItems)
{
    HWND list = create("ListBox", "", WS_VSCROLL | WS_BORDER, RECT{10, 10, 200, 100}, kId);
    // Reads the style afresh at each call, since the list box switches the bit as its content
    // changes.
    const auto shown = [&] { return (GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    // Thirty rows overflow a list 100 pixels high, one row or none fits. Alternating them checks
    // both directions, and that emptying the list does not leave the bar stuck.
    for (const int items : {30, 1, 30, 0, 30}) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < items; ++i)
            SendMessageA(
                list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        EXPECT_EQ(shown(), items == 30) << items << " items";
    }
}

TEST_F(Lists, SortedListsInsertInOrderIgnoringCase)
{
    HWND list = create("ListBox", "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 200, 200}, kId);
    fill(list, LB_ADDSTRING, {"Öland", "gotland", "Åland", "Bornholm"});
    EXPECT_EQ(item(list, LB_GETTEXT, 0), "Bornholm");
    EXPECT_EQ(item(list, LB_GETTEXT, 1), "gotland");
    EXPECT_EQ(item(list, LB_GETTEXT, 2), "Åland");
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zeta")), 0)
        << "inserting ignores the order";
    // The rows are now Zeta, Bornholm, gotland, Åland, Öland, so 77 goes to Bornholm. Deleting
    // Zeta leaves four rows, and the data must move up with Bornholm to row 0.
    SendMessageA(list, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 77);
}

TEST_F(Lists, AListBoxNotifiesClicksKeysAndDoubleClicks)
{
    HWND list = create("ListBox", "", LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 200, 120}, kId);
    for (int i = 0; i < 30; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    take();
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Two row heights down, plus two pixels to be inside the row, is the third row, index 2.
    driver.click(list, POINT{20, height * 2 + 2});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    driver.key(VK_DOWN);
    driver.key(VK_END);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 29);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "scrolled to show the selection";
    // Without this pause the first press below could pair with the earlier click and count as a
    // double-click too soon.
    driver.wait(GetDoubleClickTime() + 1);
    // VK_END scrolled the list; with row 0 back at the top, the point at y 2 hits a known row.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    driver.doubleClick(list, POINT{20, 2});
    // The four selection changes are the click on row 2, Down to 3, End to 29 and the first press
    // of the double-click on row 0. The second press adds LBN_DBLCLK alone.
    EXPECT_EQ(takeCodes(WM_COMMAND),
        (std::vector<UINT>{
            LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(Lists, ADropDownListIsPickedFromWithTheMouse)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 200, 200}, kId);
    fill(combo, CB_ADDSTRING, {"Basic", "Bio", "Multi", "Map"});
    RECT field{};
    GetClientRect(combo, &field);
    EXPECT_LT(field.bottom, 40) << "the combo box is only as high as its field";
    driver.click(combo, POINT{20, 8});
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    const int height = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    // The point lies below the combo box's own window, over the dropped list. Two item heights
    // down is index 2, "Multi".
    driver.click(combo, POINT{20, field.bottom + height * 2 + 3});
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(takeCodes(WM_COMMAND),
        (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Lists, KeysMoveTheSelectionAndEscapeGivesUpWhatWasChosenInTheList)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST, RECT{10, 10, 200, 200}, kId);
    fill(combo, CB_ADDSTRING, {"Basic", "Bio", "Multi", "Map"});
    SetFocus(combo);
    // Taking the focus notifies the parent too; that is dropped here so the final comparison
    // starts with the first key.
    take();
    driver.key(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    // A letter moves on to the next item that begins with it: from "Basic" at 0 to "Multi" at 2.
    driver.key('M');
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // Alt+Down opens the list while 2 is selected. That is the selection Escape has to bring back
    // after Down has moved on to 3.
    driver.key(VK_DOWN, Alt);
    driver.key(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    driver.key(VK_ESCAPE);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // Three keys changed the selection. Escape puts 2 back without a further CBN_SELCHANGE and
    // reports the cancel before the closing.
    EXPECT_EQ(takeCodes(WM_COMMAND),
        (std::vector<UINT>{
            CBN_SELCHANGE, CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(Lists, EditChangesAreReportedOnlyForTyping)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWN | CBS_AUTOHSCROLL, RECT{10, 10, 200, 200}, kId);
    fill(combo, CB_ADDSTRING, {"Stockholm", "Uppsala"});
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetWindowTextA(combo, "Lund");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(windowTextOf(combo), "Lund");
    // The click gives the edit the focus so that typing reaches it; its own notifications are
    // dropped by the next line.
    driver.click(combo, POINT{10, 8});
    take();
    driver.typeText("ö");
    EXPECT_EQ(takeCodes(WM_COMMAND), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // The selected index is still 0 from CB_SETCURSEL, whatever text the edit holds, so Down goes
    // to 1, "Uppsala". Replacing the text this way sends no CBN_EDITCHANGE.
    driver.key(VK_DOWN);
    EXPECT_EQ(windowTextOf(combo), "Uppsala") << "a key in the list puts the item into the edit";
    EXPECT_EQ(takeCodes(WM_COMMAND), std::vector<UINT>{CBN_SELCHANGE});
}

TEST_F(Lists, DisabledCombosNeitherDropNorNotify)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST | WS_DISABLED, RECT{10, 10, 200, 200}, kId);
    fill(combo, CB_ADDSTRING, {"One"});
    driver.click(combo, POINT{20, 8});
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lists, TheDropButtonLooksRaisedWithAnArrow)
{
    HWND combo = create("ComboBox", "", CBS_DROPDOWNLIST, RECT{10, 10, 200, 200}, kId);
    RECT client{};
    GetClientRect(combo, &client);
    // The button is as wide as a vertical scroll bar and sits inside a border of two pixels.
    const int buttonLeft = client.right - 2 - GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(driver.windowPixel(combo, buttonLeft, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(driver.windowPixel(combo, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "the sunken field";
    const int midX = (buttonLeft + client.right - 2) / 2;
    const int midY = client.bottom / 2;
    EXPECT_EQ(driver.windowPixel(combo, midX, midY - 2), GetSysColor(COLOR_BTNTEXT)) << "the arrow";
}

} // namespace

TEST_F(Lists, TypingInAListBoxFindsTheWholePrefixTypedWithinASecond)
{
    HWND list = create("ListBox", "", LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 200, 120}, kId);
    // The list has no LBS_SORT, so rows keep this order: bild_001.jpg is row 2, bild_040.jpg row
    // 41 and bok.jpg row 42.
    std::vector<std::string> names = {"../", "Äldre/"};
    for (int i = 1; i <= 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bild_%03d.jpg", i);
        names.push_back(name);
    }
    names.insert(names.end(), {"bok.jpg", "Ängen.jpg", "Ödet.jpg"});
    for (const std::string& name : names)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Gives the list the focus, without which the typed characters would not reach it.
    driver.click(list, POINT{20, 2});
    const auto selected = [&] {
        const auto index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        return index < 0 ? std::string("(none)") : item(list, LB_GETTEXT, static_cast<int>(index));
    };
    struct Case {
        const char* typed; // typed one character after another, without a pause
        const char* expected;
    };
    const Case cases[] = {
        {"bild_010", "bild_010.jpg"},
        {"BILD_04", "bild_040.jpg"}, // letter case does not matter
        {"bo", "bok.jpg"},
        {"bild_0x", "bild_001.jpg"}, // no row matches the whole: the last row found stays
        {"bbb", "bild_003.jpg"}, // one letter again and again steps on from the first match
        {"äng", "Ängen.jpg"},
        {"ö", "Ödet.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Back to row 0, so that a case's result does not depend on where the one before it ended.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        driver.wait(1500); // a pause: what comes next is a new search
        driver.typeText(c.typed);
        EXPECT_EQ(selected(), c.expected);
    }

    // A pause of more than a second starts the search again from the row after the selected.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    driver.wait(1500);
    driver.typeText("bild_01");
    // One millisecond over the limit. The selection stands on bild_010.jpg, so a new search for
    // "b" goes on to bild_011.jpg; the wait of exactly 1000 further down still continues the old
    // text.
    driver.wait(1001);
    driver.typeText("b");
    EXPECT_EQ(selected(), "bild_011.jpg");
    // Within a second the text goes on: "bo" finds the book, where "o" alone finds no row.
    driver.wait(1000);
    driver.typeText("o");
    EXPECT_EQ(selected(), "bok.jpg");
}
