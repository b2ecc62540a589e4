/*
 * Checks CIconButton on button windows: what it reads from a window when subclassing it, what it
 * draws, and how it answers mouse, focus, style and menu messages. The fixture creates a parent,
 * makeButton puts a plain system button on it, and the test attaches a CIconButton to that.
 * Drawing is tested apart from window painting: Canvas hands a DRAWITEMSTRUCT over a memory bitmap
 * to DrawItem, and single pixels are read back. Input arrives through the driver or as hand-built
 * messages, and results are read from the button's members and the commands the parent recorded.
 */
#include "controls/IconButton.h"

#include "ControlsTestSupport.h"
#include "platform/afx/WinThread.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <vector>

using controls_test::ParentWindow;
using platform::display::TestDriver;

namespace {

// Used by makeButton unless a test passes another id; a second button on the same parent takes kId
// + 1, so the two can be told apart.
constexpr UINT kId = 1049;
constexpr COLORREF kRed = RGB(200, 40, 40);

// A 16 x 16 icon in one colour with a black centre, all of it opaque.
HICON makeIcon(COLORREF color)
{
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC on purpose: a fresh memory DC holds a one-pixel monochrome bitmap,
    // and a bitmap compatible with that would lose the colours.
    HBITMAP colours = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Kept to be selected back at the end, because a bitmap still selected into a DC cannot be
    // deleted. Selecting the mask later releases the colour bitmap in the same way.
    HGDIOBJ old = ::SelectObject(dc, colours);
    RECT all{0, 0, 16, 16}, centre{6, 6, 10, 10};
    HBRUSH fill = ::CreateSolidBrush(color);
    ::FillRect(dc, &all, fill);
    ::FillRect(dc, &centre, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(dc, mask);
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))); // opaque everywhere
    ::SelectObject(dc, old);
    ::DeleteObject(fill);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.xHotspot = 8;
    info.yHotspot = 8;
    info.hbmMask = mask;
    info.hbmColor = colours;
    // CreateIconIndirect copies both bitmaps, so the originals can be deleted right after it. The
    // icon itself passes to the caller.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colours);
    ::DeleteObject(mask);
    return icon;
}

// Draws a button into a bitmap of its own, as its parent would ask it to.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        m_bitmap = ::CreateCompatibleBitmap(screen, width, height);
        // The bitmap stays selected for the life of the canvas, so draw and at work on the same
        // pixels; the destructor selects the old one back before deleting it.
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::ReleaseDC(nullptr, screen);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    // The state goes straight into the item: 0 is at rest, ODS_SELECTED is pressed. Hover is not
    // part of it and has to be set in the button's members before the call. The white fill wipes
    // the previous drawing, so a pixel the button leaves unpainted reads white and not as a
    // remnant.
    void draw(CIconButton& button, UINT state)
    {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = kId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = button;
        item.hDC = m_dc;
        item.rcItem = RECT{0, 0, m_width, m_height};
        RECT all{0, 0, m_width, m_height};
        ::FillRect(m_dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        button.DrawItem(&item);
    }
    // Coordinates count from 0, so the last pixel of a 40 x 30 canvas is (39, 29). Outside the
    // bitmap GetPixel gives CLR_INVALID.
    COLORREF at(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

class IconButtonTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use the parent
    // without checking it.
    void SetUp() override { ASSERT_TRUE(parent.create()); }
    void TearDown() override { parent.DestroyWindow(); }

    // The rectangle is in the parent's client coordinates. The default runs from (20, 20) to (60,
    // 50), which is 40 x 30, the size of the canvas such buttons are drawn on. For a child window
    // the menu argument carries the control id.
    HWND makeButton(const char* text, DWORD type, RECT where = {20, 20, 60, 50}, UINT id = kId)
    {
        return ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, where.left,
            where.top, where.right - where.left, where.bottom - where.top, parent,
            reinterpret_cast<HMENU>(id), nullptr, nullptr);
    }

    TestDriver driver;
    ParentWindow parent;
};

TEST_F(IconButtonTest, SubclassingMakesItOwnerDrawnAndReadsItsType)
{
    struct Case {
        DWORD type;
        bool checkBox;
        bool isDefault;
        int typeStyle;
    };
    // A default push button is expected back as the plain push type plus the default flag.
    // BS_AUTORADIOBUTTON is 9, which lacks the value-2 bit of BS_CHECKBOX, so it does not count as
    // a check box.
    const Case cases[] = {
        {BS_AUTORADIOBUTTON, false, false, BS_AUTORADIOBUTTON},
        {BS_CHECKBOX, true, false, BS_CHECKBOX},
        {BS_DEFPUSHBUTTON, false, true, BS_PUSHBUTTON},
        {BS_PUSHBUTTON, false, false, BS_PUSHBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CIconButton button;
        ASSERT_TRUE(button.SubclassWindow(makeButton("", c.type)));
        // Owner drawing takes over the type bits, so the type the window was created with has to
        // be kept in members. BS_OWNERDRAW is 11, or 8 + 2 + 1.
        EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
        EXPECT_EQ(button.m_bCheckBox != FALSE, c.checkBox);
        EXPECT_EQ(button.m_bDefault != FALSE, c.isDefault);
        EXPECT_EQ(button.m_nTypeStyle, c.typeStyle);
        // The owner-draw type has the value-2 bit: reading the style again finds it.
        EXPECT_NE(button.GetStyle() & 0xFF & 2, 0u);
        // Checking works on a check box alone; the other types keep answering 0. BST_INDETERMINATE
        // is 2, yet a check box set to it still answers 1, so no third state shows.
        button.SetCheck(1);
        button.SendMessage(BM_SETCHECK, BST_CHECKED);
        EXPECT_EQ(button.GetCheck(), c.checkBox ? 1 : 0);
        EXPECT_EQ(button.SendMessage(BM_GETCHECK), c.checkBox ? 1 : 0);
        button.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
        EXPECT_EQ(button.GetCheck(), c.checkBox ? 1 : 0);
        button.SendMessage(BM_SETCHECK, BST_UNCHECKED);
        EXPECT_EQ(button.GetCheck(), 0);
        button.DestroyWindow();
    }
}

TEST_F(IconButtonTest, EdgesFollowHoverAndPressInTheFlatLook)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    Canvas canvas(40, 30);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = ::GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        const char* name;
        BOOL hover;
        UINT state;
        BOOL drawBorder;
        COLORREF topLeft, bottomRight;
    };
    // Light at the top left with shadow at the bottom right is raised, the reverse is sunken, and
    // the face colour at both corners means no edge. Hovering raises the button only while
    // m_bDrawBorder is set.
    const Case cases[] = {
        {"resting", FALSE, 0, TRUE, face, face},
        {"hovered: raised", TRUE, 0, TRUE, light, shadow},
        {"hovered without the border", TRUE, 0, FALSE, face, face},
        {"pressed: sunken", FALSE, ODS_SELECTED, TRUE, shadow, light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.m_bHover = c.hover;
        button.m_bDrawBorder = c.drawBorder;
        canvas.draw(button, c.state);
        EXPECT_EQ(canvas.at(0, 0), c.topLeft);
        EXPECT_EQ(canvas.at(39, 29), c.bottomRight);
        EXPECT_EQ(canvas.at(20, 2), face);
    }
    // The raised look has its two-pixel edge at rest.
    button.m_bFlat = FALSE;
    // m_bDrawBorder is still TRUE from the last case. With hover off, the edge below comes from
    // m_bFlat being off: the corners (0, 0) and (39, 29) are its outer ring, (1, 1) and (38, 28)
    // its inner one.
    button.m_bHover = FALSE;
    canvas.draw(button, 0);
    EXPECT_EQ(canvas.at(0, 0), light);
    EXPECT_EQ(canvas.at(1, 1), ::GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.at(39, 29), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(38, 28), shadow);
}

TEST_F(IconButtonTest, TheIconIsCentredWithoutATitleAndAtTheMarginWithOne)
{
    CIconButton plain, titled;
    ASSERT_TRUE(plain.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    // Wide enough to tell the two placements apart: centred, the icon would start at (80 - 16) / 2
    // = 32 across, while beside a title it is expected at 3.
    ASSERT_TRUE(titled.SubclassWindow(makeButton("Pen", BS_PUSHBUTTON, {20, 60, 100, 90}, kId + 1)));
    ASSERT_TRUE(plain.SetIcon(makeIcon(kRed)));
    ASSERT_TRUE(titled.SetIcon(makeIcon(kRed)));
    EXPECT_EQ(plain.m_icons[0].width, 16);
    EXPECT_EQ(plain.m_icons[0].height, 16);

    Canvas canvas(40, 30);
    canvas.draw(plain, 0);
    // (40 - 16) / 2 = 12 across, (30 - 16) / 2 = 7 down.
    EXPECT_EQ(canvas.at(12, 7), kRed);
    // The icon covers 12 to 27 across and 7 to 22 down, so (27, 22) is its last pixel, and (11, 7)
    // and (28, 22) lie just outside.
    EXPECT_EQ(canvas.at(11, 7), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.at(27, 22), kRed);
    EXPECT_EQ(canvas.at(28, 22), ::GetSysColor(COLOR_BTNFACE));
    // Pressed, a push button's image moves by one pixel.
    canvas.draw(plain, ODS_SELECTED);
    EXPECT_EQ(canvas.at(13, 8), kRed);
    EXPECT_NE(canvas.at(12, 7), kRed);

    Canvas wide(80, 30);
    wide.draw(titled, 0);
    EXPECT_EQ(wide.at(3, 7), kRed);
    EXPECT_NE(wide.at(2, 7), kRed);
}

TEST_F(IconButtonTest, GreyAndDarkerCopiesUntilTheMouseIsOver)
{
    const COLORREF colour = RGB(200, 100, 50);
    struct Case {
        const char* name;
        HICON second;
        COLORREF expected;
    };
    // 59.8 + 58.7 + 5.7 = 124.2, cut to a whole number. The darker copy keeps three quarters of
    // each channel, cut as well: 50 gives 37.5, so 37.
    const auto grey = static_cast<BYTE>(0.299 * 200 + 0.587 * 100 + 0.114 * 50); // 124
    const Case cases[] = {
        {"grey", CIconButton::GreyIcon(), RGB(grey, grey, grey)},
        {"darker", CIconButton::DarkerIcon(), RGB(150, 75, 37)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIconButton button;
        ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
        ASSERT_TRUE(button.SetIcon(makeIcon(colour), c.second));
        // Slot 1 holds the derived copy, expected at rest; the icon as given is expected while
        // m_bHover is set.
        ASSERT_NE(button.m_icons[1].icon, nullptr);
        Canvas canvas(40, 30);
        canvas.draw(button, 0);
        EXPECT_EQ(canvas.at(12, 7), c.expected);
        // With the icon starting at (12, 7), this is its own pixel (7, 7), inside the black centre
        // that runs from 6 to 9.
        EXPECT_EQ(canvas.at(19, 14), RGB(0, 0, 0)) << "black stays black";
        button.m_bHover = TRUE;
        canvas.draw(button, 0);
        EXPECT_EQ(canvas.at(12, 7), colour);
        button.DestroyWindow();
    }
    // An icon that cannot be read leaves the button without images.
    CIconButton button;
    EXPECT_FALSE(button.SetIcon(reinterpret_cast<HICON>(static_cast<intptr_t>(0x1234))));
    EXPECT_EQ(button.m_icons[0].icon, nullptr);
    EXPECT_EQ(CIconButton::CreateGrayscaleIcon(nullptr), nullptr);
}

TEST_F(IconButtonTest, ADoubleClickIsTwoClicks)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    driver.click(button, POINT{5, 5});
    // The second click of a double click, as the program's loop takes it from the queue.
    for (UINT message : {UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP)}) {
        // The message is dispatched only if the pre-translate step does not consume it, so the
        // button may deal with the double click at either stage.
        MSG msg = {};
        msg.hwnd = button;
        msg.message = message;
        msg.wParam = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
        msg.lParam = MAKELPARAM(5, 5);
        if (!AfxPreTranslateMessage(&msg))
            ::DispatchMessageA(&msg);
    }
    EXPECT_EQ(parent.clicks(kId), 2);
    // Windows sends BN_DOUBLECLICKED for owner-drawn buttons of its own accord, and a parent that
    // handles only BN_CLICKED would miss the second of two quick clicks.
    for (const auto& c : parent.commands)
        EXPECT_NE(c.code, static_cast<UINT>(BN_DOUBLECLICKED));
    EXPECT_NE(button.m_toolTip.GetSafeHwnd(), nullptr) << "made on first use";
    EXPECT_EQ(button.m_toolTip.SendMessage(TTM_GETMAXTIPWIDTH), 400);
}

TEST_F(IconButtonTest, TheTooltipIsMadeInactiveAndHearsTheButtonsMessages)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    EXPECT_EQ(button.m_toolTip.GetSafeHwnd(), nullptr);
    // Hands one mouse move to PreTranslateMessage without dispatching it, lets the time pass, and
    // tells whether the tip is showing by then.
    auto hoverFor = [&](uint64_t milliseconds) {
        MSG msg = {};
        msg.hwnd = button;
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(5, 5);
        button.PreTranslateMessage(&msg);
        driver.wait(milliseconds);
        return button.m_toolTip.IsWindowVisible() != FALSE;
    };
    EXPECT_FALSE(hoverFor(10));
    ASSERT_NE(button.m_toolTip.GetSafeHwnd(), nullptr);
    // A tool can be added only once the tooltip window exists, which is why a short hover comes
    // first.
    button.m_toolTip.AddTool(&button, "Pen");
    EXPECT_FALSE(hoverFor(2000)) << "inactive: nothing shows";
    button.m_toolTip.Activate(TRUE);
    // The hovers use the same point, so a leave goes in between to make the next move a new entry.
    MSG away = {};
    away.hwnd = button;
    away.message = WM_MOUSELEAVE;
    button.PreTranslateMessage(&away);
    EXPECT_TRUE(hoverFor(2000)) << "the relayed moves reach it";
}

TEST_F(IconButtonTest, TheDefaultStateFollowsTheDialogManagerAndStaysOwnerDrawn)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON),
        static_cast<LRESULT>(DLGC_UNDEFPUSHBUTTON));
    // The dialog manager moves the default button by sending BM_SETSTYLE with a push type. Taken
    // literally, that would overwrite BS_OWNERDRAW and end the button's own drawing, so the
    // request must end up in m_bDefault and in the WM_GETDLGCODE answer, with the type bits
    // unchanged.
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.m_bDefault);
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON),
        static_cast<LRESULT>(DLGC_DEFPUSHBUTTON));
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(button.m_bDefault);
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    button.SendMessage(BM_SETSTYLE, BS_CHECKBOX, TRUE); // not a push type: the default state stays
    EXPECT_FALSE(button.m_bDefault);
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST_F(IconButtonTest, TheHoverEndsOnLeavingLosingFocusCancellingOrDeactivating)
{
    CIconButton button, next;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    ASSERT_TRUE(next.SubclassWindow(makeButton("", BS_PUSHBUTTON, {70, 20, 110, 50}, kId + 1)));
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"leave", WM_MOUSELEAVE, 0},
        {"focus lost", WM_KILLFOCUS, 0},
        {"cancel mode", WM_CANCELMODE, 0},
        {"deactivated", WM_ACTIVATE, WA_INACTIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages below end the hover while the pointer still rests on the button, so each
        // round first moves it off to get a fresh entry.
        driver.moveTo(parent, POINT{5, 5});
        driver.moveTo(button, POINT{10, 10});
        ASSERT_TRUE(button.m_bHover);
        button.SendMessage(c.message, c.wParam);
        EXPECT_FALSE(button.m_bHover);
    }
    // Moving off onto the parent ends it too.
    driver.moveTo(button, POINT{10, 10});
    EXPECT_TRUE(button.m_bHover);
    // (300, 200) is clear of both buttons. Pumping lets a queued leave message arrive before the
    // check.
    driver.moveTo(parent, POINT{300, 200});
    driver.pump();
    EXPECT_FALSE(button.m_bHover);

    // Disabled, it gives the focus to the next tab stop; one without the focus leaves it alone.
    button.SetFocus();
    // Set by hand, so that the check after disabling shows the hover being cleared there and not
    // by a mouse message.
    button.m_bHover = TRUE;
    button.EnableWindow(FALSE);
    EXPECT_EQ(::GetFocus(), next.m_hWnd);
    EXPECT_FALSE(button.m_bHover);
    button.EnableWindow(TRUE);
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 120, 20, 80, 20, parent,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(1060)), nullptr, nullptr);
    ::SetFocus(edit);
    button.EnableWindow(FALSE);
    EXPECT_EQ(::GetFocus(), edit) << "the user typing elsewhere keeps the focus";

    // Two colours are spoilt first, one background and one text, so the loop shows them being
    // reset. Even indexes are backgrounds and odd ones text.
    button.m_crColors[CIconButton::BackColorIn] = RGB(1, 2, 3);
    button.m_crColors[CIconButton::TextColorFocus] = RGB(4, 5, 6);
    button.SendMessage(WM_SYSCOLORCHANGE);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(button.m_crColors[i], ::GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT)) << i;
}

TEST_F(IconButtonTest, ACheckBoxButtonTogglesOnClicksAndDrawsPressedWhileChecked)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_AUTORADIOBUTTON)));
    // Needed because subclassing does not take a radio button for a check box.
    button.m_bCheckBox = TRUE; // as the pages do for their tool buttons
    driver.click(button, POINT{5, 5});
    EXPECT_EQ(button.GetCheck(), 1);
    EXPECT_EQ(parent.clicks(kId), 1) << "the parent still hears the click";
    EXPECT_EQ(::GetFocus(), button.m_hWnd);
    Canvas canvas(40, 30);
    // State 0 carries no ODS_SELECTED, so the sunken corner has to come from the check.
    canvas.draw(button, 0);
    EXPECT_EQ(canvas.at(0, 0), ::GetSysColor(COLOR_BTNSHADOW)) << "pressed while checked";
    driver.click(button, POINT{5, 5});
    EXPECT_EQ(button.GetCheck(), 0);
}

TEST_F(IconButtonTest, ItsOwnCursorAnswersTheCursorQuestion)
{
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    // A copy is a handle of its own, unlike the cursor LoadCursor shares, which must not be
    // destroyed.
    button.m_hCursor = static_cast<HCURSOR>(::CopyIcon(::LoadCursorA(nullptr, IDC_HAND)));
    ASSERT_NE(button.m_hCursor, nullptr);
    EXPECT_EQ(button.SendMessage(
                  WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        TRUE);
    EXPECT_EQ(::GetCursor(), button.m_hCursor);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Windows asks the parent for a button's background brush, so the question goes there with the
    // button's handle. A null brush paints nothing.
    EXPECT_EQ(parent.SendMessage(
                  WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button.m_hWnd)),
        reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));
    ::DeleteDC(dc);
}

TEST_F(IconButtonTest, MenuMessagesReachTheOwnerDrawnMenuOnlyWhenItHoldsOne)
{
    ASSERT_TRUE(platform::user::addResourceScript("menu 4300\n  popup \"&Tools\"\n    item \"&Pen\" 1049\n"
                                                  "    item \"&Oval\" 1051\n  end\nend\n"));
    CIconButton button;
    ASSERT_TRUE(button.SubclassWindow(makeButton("", BS_PUSHBUTTON)));
    // Nothing loaded: the default handling, which measures nothing.
    MEASUREITEMSTRUCT item;
    item.CtlType = ODT_MENU;
    item.itemID = 1051;
    button.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.itemHeight, 0u);
    CMenu foreign;
    foreign.CreatePopupMenu();
    foreign.AppendMenu(MF_STRING, 1, "&Oval");
    EXPECT_EQ(
        button.SendMessage(WM_MENUCHAR, MAKEWPARAM('o', MF_POPUP), reinterpret_cast<LPARAM>(foreign.m_hMenu)),
        0);

    ASSERT_TRUE(button.m_menuPopup.LoadMenu(4300));
    // The popup is item 0 of the loaded menu, and "&Oval" is at position 1 in it. The item data
    // read from there is what lets the button recognise the item as its own.
    HMENU tools = ::GetSubMenu(button.m_menuPopup, 0);
    MENUITEMINFOA info;
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(tools, 1, TRUE, &info));
    item.itemData = info.dwItemData;
    button.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_GE(item.itemHeight, 15u);
    EXPECT_GT(item.itemWidth, 16u);
    // The low word is the position of the item to run, 1 for "&Oval"; the high word tells Windows
    // to execute it. The foreign menu above has the same letter but gets 0, the default answer.
    EXPECT_EQ(button.SendMessage(WM_MENUCHAR, MAKEWPARAM('o', MF_POPUP), reinterpret_cast<LPARAM>(tools)),
        MAKELRESULT(1, MNC_EXECUTE));
    // An item of another menu is not measured by this one.
    MEASUREITEMSTRUCT stranger;
    stranger.CtlType = ODT_MENU;
    stranger.itemData = reinterpret_cast<ULONG_PTR>(&stranger);
    button.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(stranger.itemHeight, 0u);
    // Registered scripts outlive the button, so they are removed before other tests run.
    platform::user::clearResourceScripts();
}

} // namespace
