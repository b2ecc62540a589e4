/*
 * Drives button windows through the headless display and checks what they tell their parent, which
 * state they keep and how they are painted. The tests create buttons inside the fixture's parent,
 * feed them mouse, keyboard or direct messages, and compare the notifications from take() with an
 * exact list. Since take() empties that list, a comparison covers just what arrived since the one
 * before. Check and pushed states are read back with messages, and the painting is checked by
 * comparing single pixels with system colours.
 */
#include "ControlTestSupport.h"

namespace {

constexpr int kId = 101;
constexpr RECT kWhere{10, 10, 110, 40};
// In the button's own client coordinates, unlike kWhere, which is in the parent's: the button is
// 100 by 30, so this is its middle.
constexpr POINT kInside{50, 15};

class Buttons : public ControlTest { };

// The length of the list is also the number of clicks made; an entry is the check state expected
// after that click.
struct ClickCase {
    DWORD type;
    std::vector<WPARAM> checksAfterEachClick;
};

// One button is made per type and clicked in turn. BS_AUTO3STATE with {1, 2, 0} goes from
// unchecked to checked, then to indeterminate, then back; an automatic radio button stays at 1
// because a second click does not clear it.
TEST_F(Buttons, ClickingNotifiesAndMovesTheCheckAsTheTypeSays)
{
    const ClickCase cases[] = {
        {BS_PUSHBUTTON, {0, 0}},
        {BS_DEFPUSHBUTTON, {0, 0}},
        {BS_CHECKBOX, {0, 0}}, // a manual check box leaves the check to its owner
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0}},
        {BS_AUTORADIOBUTTON, {1, 1}},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, {1, 0}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.type);
        HWND button = create("Button", "Press", c.type | WS_TABSTOP, kWhere, kId);
        for (WPARAM expected : c.checksAfterEachClick) {
            driver.click(button, kInside);
            driver.wait(GetDoubleClickTime() + 1); // two quick clicks would make a double click
            EXPECT_EQ(take(), std::vector{command(kId, BN_CLICKED)});
            EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
        }
        // The next case puts its button at the same place with the same id, so the old one has to
        // go first.
        DestroyWindow(button);
    }
}

// WS_GROUP starts a group, so A and B form one and C begins the next. C is checked before B is
// clicked, so that a button clearing beyond its own group would show up as an unchecked C.
TEST_F(Buttons, AutomaticRadioButtonsClearTheRestOfTheirGroupOnly)
{
    HWND a = create("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 100, 30}, 1);
    HWND b = create("Button", "B", BS_AUTORADIOBUTTON, RECT{10, 30, 100, 50}, 2);
    HWND c = create("Button", "C", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 50, 100, 70}, 3);
    driver.click(a, POINT{5, 5});
    driver.click(c, POINT{5, 5});
    driver.click(b, POINT{5, 5});
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
}

TEST_F(Buttons, ReleasingOutsideTheButtonIsNoClick)
{
    HWND button = create("Button", "Press", BS_PUSHBUTTON, kWhere, kId);
    pressAt(button, kInside);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // Far outside the 100 by 30 button. The release has to end the pushed state all the same,
    // though it sends no notification.
    releaseAt(button, POINT{300, 200});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(Buttons, AHiddenButtonClicksFromMessagesAlone)
{
    HWND button = create("Button", "Hidden", BS_PUSHBUTTON, kWhere, kId);
    ShowWindow(button, SW_HIDE);
    // Sent straight to the window procedure, because a hidden window is not found under the mouse.
    // The zero position is the client area's top left corner, so the release counts as inside. The
    // pair makes one click and BM_CLICK the second.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(button, WM_LBUTTONUP, 0, 0);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(take(), (std::vector{command(kId, BN_CLICKED), command(kId, BN_CLICKED)}));
}

TEST_F(Buttons, DoubleClicksClickTwiceAndRadioButtonsSayDoubleClicked)
{
    HWND push = create("Button", "Push", BS_PUSHBUTTON, kWhere, kId);
    driver.doubleClick(push, kInside);
    EXPECT_EQ(take(), (std::vector{command(kId, BN_CLICKED), command(kId, BN_CLICKED)}));

    HWND radio = create("Button", "Radio", BS_AUTORADIOBUTTON, RECT{10, 50, 110, 70}, kId + 1);
    driver.doubleClick(radio, POINT{20, 10});
    // The order matters here: the double-click notice comes between the two clicks, while the push
    // button above sends just the clicks.
    EXPECT_EQ(take(),
        (std::vector{
            command(kId + 1, BN_CLICKED), command(kId + 1, BN_DOUBLECLICKED), command(kId + 1, BN_CLICKED)}));
}

TEST_F(Buttons, TheSpaceBarClicksTheFocusedButton)
{
    HWND button = create("Button", "Check", BS_AUTOCHECKBOX, kWhere, kId);
    SetFocus(button);
    driver.key(VK_SPACE);
    EXPECT_EQ(take(), std::vector{command(kId, BN_CLICKED)});
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Buttons, DisabledButtonsNeitherReactNorNotify)
{
    HWND button = create("Button", "Check", BS_AUTOCHECKBOX | WS_DISABLED, kWhere, kId);
    // Mouse, BM_CLICK and space bar are tried one after the other; the two checks at the end cover
    // all three.
    driver.click(button, kInside);
    SendMessageA(button, BM_CLICK, 0, 0);
    SetFocus(button);
    driver.key(VK_SPACE);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(Buttons, DialogCodesTellDefaultAndPlainPushButtonsApart)
{
    const std::pair<DWORD, LRESULT> cases[] = {
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    // The codes are compared whole and not by mask, so a flag too many fails as well. A group box
    // answers like a static text, not like a button.
    for (const auto& [type, code] : cases) {
        HWND button = create("Button", "B", type, kWhere, kId);
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), code) << type;
        DestroyWindow(button);
    }
    HWND button = create("Button", "B", BS_PUSHBUTTON, kWhere, kId);
    // The style is changed on a live button, and the dialog code has to follow the new style
    // rather than the one given at creation.
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(Buttons, PushButtonEdgesAreRaisedAndSinkWhilePressed)
{
    HWND button = create("Button", "Press", BS_PUSHBUTTON, kWhere, kId);
    // The last column and row inside the button: 110 - 10 - 1 = 99 and 40 - 10 - 1 = 29.
    const int right = kWhere.right - kWhere.left - 1;
    const int bottom = kWhere.bottom - kWhere.top - 1;
    EXPECT_EQ(driver.windowPixel(button, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(driver.windowPixel(button, right, bottom), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(driver.windowPixel(button, right - 1, bottom - 1), GetSysColor(COLOR_BTNSHADOW));

    pressAt(button, kInside);
    EXPECT_EQ(driver.windowPixel(button, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(driver.windowPixel(button, 1, 1), GetSysColor(COLOR_BTNFACE));
    releaseAt(button, kInside);

    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The style change may leave the repaint waiting; pumping lets it happen before the pixel is
    // read.
    driver.pump();
    EXPECT_EQ(driver.windowPixel(button, 0, 0), GetSysColor(COLOR_WINDOWFRAME))
        << "the default button's frame";
}

TEST_F(Buttons, TheFocusRectangleIsDrawnOnlyWithTheFocus)
{
    HWND button = create("Button", "Press", BS_PUSHBUTTON, kWhere, kId);
    HWND other = create("Button", "Other", BS_PUSHBUTTON, RECT{10, 60, 110, 90}, kId + 1);
    // Gives the focus to the other button first, so that the plain pixel is read while this one is
    // known to be without it.
    SetFocus(other);
    driver.pump();
    EXPECT_EQ(driver.windowPixel(button, 3, 3), GetSysColor(COLOR_BTNFACE));
    SetFocus(button);
    driver.pump();
    EXPECT_NE(driver.windowPixel(button, 3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Buttons, ACheckMarkAppearsInTheBoxWhenChecked)
{
    HWND box = create("Button", "Check", BS_AUTOCHECKBOX, kWhere, kId);
    // The box is 13 pixels high and centred in the button: (30 - 13) / 2 is 8 in whole numbers, so
    // the pixel read in the well is at row 15.
    const int top = (kWhere.bottom - kWhere.top - 13) / 2;
    // The centre of the box's well: white when unchecked, the mark's colour when checked.
    EXPECT_EQ(driver.windowPixel(box, 6, top + 7), GetSysColor(COLOR_WINDOW));
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    driver.pump();
    EXPECT_EQ(driver.windowPixel(box, 6, top + 7), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(driver.windowPixel(box, 0, top), GetSysColor(COLOR_BTNSHADOW)) << "the sunken border";
}

TEST_F(Buttons, OwnerDrawnButtonsAskTheParentWithTheirState)
{
    HWND button = create("Button", "", BS_OWNERDRAW, kWhere, kId);
    // Drops what creating the button already sent, so that the draw requests read below come from
    // the press.
    take();
    pressAt(button, kInside);
    auto drawn = takeCodes(WM_DRAWITEM);
    ASSERT_FALSE(drawn.empty());
    // For WM_DRAWITEM the code of a notification holds the item state. The mask leaves other state
    // bits out of the comparison, and the last request is the one that shows the final state.
    EXPECT_EQ(drawn.back() & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
    releaseAt(button, kInside);
    EXPECT_EQ(parentState().drawn.back().CtlType, ODT_BUTTON);
    EnableWindow(button, FALSE);
    drawn = takeCodes(WM_DRAWITEM);
    ASSERT_FALSE(drawn.empty());
    // Selected is in the mask but not in the expected value: the disabled button must also be
    // drawn as released.
    EXPECT_EQ(drawn.back() & (ODS_SELECTED | ODS_DISABLED), ODS_DISABLED);
}

} // namespace
