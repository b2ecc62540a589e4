/*
 * Checks how CCustomToolBar::InsertControl places child controls among its buttons. Each control
 * normally gets a separator slot with its own id and width, and the control window is laid over
 * that slot. The tests compare the two sides, slot data from the bar and window rectangles from
 * placeOf, after creation, after docking to the sides and back, and when creation is refused. They
 * start from makeFrame, which gives a bar already filled with a combo box and four check boxes, or
 * an empty bar when passed true.
 */
#include "ToolBarFrame.h"

#include "platform/commoncontrols.h"

// A combo box of the program's own that can be made by name, one that cannot, and window
// classes known only by their runtime class.
class CViewCombo : public CComboBox {
    DECLARE_DYNCREATE(CViewCombo)
};
IMPLEMENT_DYNCREATE(CViewCombo, CComboBox)

class CFixedCombo : public CComboBox {
    DECLARE_DYNAMIC(CFixedCombo)
};
IMPLEMENT_DYNAMIC(CFixedCombo, CComboBox)

class CRegisteredPane : public CWnd {
    DECLARE_DYNCREATE(CRegisteredPane)
};
IMPLEMENT_DYNCREATE(CRegisteredPane, CWnd)

class CUnknownPane : public CWnd {
    DECLARE_DYNCREATE(CUnknownPane)
};
IMPLEMENT_DYNCREATE(CUnknownPane, CWnd)

namespace {

// Slots count as buttons here, since the toolbar control stores separators in the same list.
int buttonCount(CCustomToolBar& bar)
{
    return bar.GetToolBarCtrl().GetButtonCount();
}

// Asks by command id, not by index, so a slot must carry the id of its control.
bool slotHidden(CCustomToolBar& bar, UINT id)
{
    return bar.GetToolBarCtrl().IsButtonHidden(static_cast<int>(id)) != 0;
}

class InsertControl : public ToolBarTest { };

TEST_F(InsertControl, EachControlSitsInASlotAsWideAsItAtTheLeftEdgeCentredWithTheBarsFont)
{
    ASSERT_TRUE(makeFrame());
    CCustomToolBar& bar = frame->bar;
    ASSERT_NE(frame->combo, nullptr);
    EXPECT_EQ(buttonCount(bar), 6);
    // Without clipping, the bar would paint over the controls that lie on it.
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);
    const HFONT barFont = reinterpret_cast<HFONT>(bar.SendMessage(WM_GETFONT));
    ASSERT_NE(barFont, nullptr);

    struct Expected {
        CWnd* control;
        UINT id;
        int width;
    };
    const Expected controls[] = {
        {frame->combo, kViewCombo, 170},
        {frame->boxes[0], kTiffBox, 80},
        {frame->boxes[1], kJpegBox, 80},
        {frame->boxes[2], kPdfBox, 80},
        {frame->boxes[3], kFoldersBox, 100},
    };
    // Starts below any slot's left edge, so the first comparison holds.
    int previousRight = -1;
    for (const Expected& e : controls) {
        SCOPED_TRACE(e.id);
        ASSERT_NE(e.control, nullptr);
        const int index = bar.CommandToIndex(e.id);
        ASSERT_GE(index, 0);
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetButtonInfo(index, id, style, width);
        // GetButtonInfo packs the style into the low word and the state into the high word, so the
        // state is masked off.
        EXPECT_EQ(style & 0xFFFF, TBBS_SEPARATOR);
        EXPECT_EQ(width, e.width);
        CRect slot;
        bar.GetItemRect(index, &slot);
        EXPECT_EQ(slot.Width(), e.width);
        EXPECT_GE(slot.left, previousRight) << "slots follow each other in insertion order";
        previousRight = slot.right;

        const CRect place = placeOf(*e.control);
        EXPECT_EQ(place.left, slot.left);
        // Half of the spare height goes above the control: 16 pixels in a slot 22 high would start
        // 3 down. A control as tall as the slot or taller stays at the slot's top and is not moved
        // above it.
        const int centred = (slot.Height() - place.Height()) / 2;
        EXPECT_EQ(place.top, centred > 0 ? slot.top + centred : slot.top);
        EXPECT_EQ(e.control->GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        EXPECT_TRUE(e.control->IsWindowVisible());
        EXPECT_EQ(reinterpret_cast<HFONT>(e.control->SendMessage(WM_GETFONT)), barFont);
    }
    // The 16-pixel boxes are lower than the buttons, so they are moved down into the middle.
    CRect boxSlot;
    bar.GetItemRect(bar.CommandToIndex(kTiffBox), &boxSlot);
    EXPECT_EQ(placeOf(*frame->boxes[0]).top, boxSlot.top + (boxSlot.Height() - 16) / 2);
    EXPECT_GT((boxSlot.Height() - 16) / 2, 0);
    // The check boxes keep the style they were given.
    EXPECT_EQ(frame->boxes[1]->GetStyle() & 0x0F, static_cast<DWORD>(BS_CHECKBOX));
}

TEST_F(InsertControl, TheObjectIsOfTheClassAskedForWhenItCanBeMadeElseOfItsBase)
{
    ASSERT_TRUE(makeFrame(true));
    CCustomToolBar& bar = frame->bar;
    CWnd* own
        = bar.InsertControl(RUNTIME_CLASS(CViewCombo), "", CRect(0, 0, 120, 200), 500, CBS_DROPDOWNLIST);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsKindOf(RUNTIME_CLASS(CViewCombo)));
    CWnd* fixed
        = bar.InsertControl(RUNTIME_CLASS(CFixedCombo), "", CRect(0, 0, 120, 200), 501, CBS_DROPDOWNLIST);
    ASSERT_NE(fixed, nullptr);
    // Being of the base class but not of the class asked for is what proves the fallback.
    EXPECT_FALSE(fixed->IsKindOf(RUNTIME_CLASS(CFixedCombo)));
    EXPECT_TRUE(fixed->IsKindOf(RUNTIME_CLASS(CComboBox)));
    CWnd* edit = bar.InsertControl(RUNTIME_CLASS(CEdit), "", CRect(0, 0, 60, 18), 502, ES_AUTOHSCROLL);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CEdit)));
    char className[32] = {};
    ::GetClassNameA(edit->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "Edit");

    // A window class named like the runtime class.
    WNDCLASSA paneClass{};
    paneClass.lpfnWndProc = ::DefWindowProcA;
    paneClass.lpszClassName = "CRegisteredPane";
    ASSERT_NE(::RegisterClassA(&paneClass), 0);
    CWnd* pane = bar.InsertControl(RUNTIME_CLASS(CRegisteredPane), "pane", CRect(0, 0, 40, 20), 503, 0);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CRegisteredPane)));
    ::GetClassNameA(pane->m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "CRegisteredPane");
    EXPECT_EQ(buttonCount(bar), 4);
}

TEST_F(InsertControl, AClassThatMakesNoWindowAddsNothing)
{
    ASSERT_TRUE(makeFrame());
    CCustomToolBar& bar = frame->bar;
    const int before = buttonCount(bar);
    // Child windows are counted as well as buttons, because a refused control could leave a stray
    // window behind without a slot.
    const int children = [&] {
        int n = 0;
        for (HWND c = ::GetWindow(bar.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            ++n;
        return n;
    }();
    // The first has no window class, the second is not a window at all, and the third is no class.
    CRuntimeClass* refused[] = {RUNTIME_CLASS(CUnknownPane), RUNTIME_CLASS(CFont), nullptr};
    for (CRuntimeClass* runtimeClass : refused) {
        EXPECT_EQ(bar.InsertControl(runtimeClass, "x", CRect(0, 0, 40, 20), 600, 0), nullptr);
        EXPECT_EQ(buttonCount(bar), before);
        EXPECT_EQ(bar.CommandToIndex(600), -1);
    }
    int after = 0;
    for (HWND c = ::GetWindow(bar.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ++after;
    EXPECT_EQ(after, children);
}

TEST_F(InsertControl, ControlsHideOnTheLeftOrRightEdgeAndComeBackCentredAtTheTop)
{
    ASSERT_TRUE(makeFrame());
    CCustomToolBar& bar = frame->bar;
    const UINT slots[] = {kViewCombo, kTiffBox, kJpegBox, kPdfBox, kFoldersBox};
    // Taken before any docking, to compare with the place after the round trip.
    CRect topPlace = placeOf(*frame->boxes[3]);

    for (UINT side : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        SCOPED_TRACE(side);
        frame->dock(side);
        ASSERT_EQ(::GetDlgCtrlID(::GetParent(bar.m_hWnd)), static_cast<int>(side));
        for (UINT id : slots)
            EXPECT_TRUE(slotHidden(bar, id)) << id;
        EXPECT_FALSE(frame->combo->IsWindowVisible());
        for (CButton* box : frame->boxes)
            EXPECT_FALSE(box->IsWindowVisible());
        // The slots take no room: the bar is as narrow as its borders and one separator row.
        CRect barArea;
        bar.GetWindowRect(&barArea);
        // 40 is less than the narrowest control on the bar, so a single slot still taking room
        // would break this limit.
        EXPECT_LT(barArea.Width(), 40);
        EXPECT_LT(bar.CalcDynamicLayout(-1, LM_VERTDOCK).cy, 60);

        // A control inserted while the bar stands on the side starts hidden too.
        CWnd* late = bar.InsertControl(RUNTIME_CLASS(CEdit), "", CRect(0, 0, 50, 18), 700 + side, 0);
        ASSERT_NE(late, nullptr);
        EXPECT_TRUE(slotHidden(bar, 700 + side));
        EXPECT_FALSE(late->IsWindowVisible());
    }

    frame->dock(AFX_IDW_DOCKBAR_TOP);
    for (UINT id : slots)
        EXPECT_FALSE(slotHidden(bar, id)) << id;
    EXPECT_TRUE(frame->combo->IsWindowVisible());
    for (CButton* box : frame->boxes)
        EXPECT_TRUE(box->IsWindowVisible());
    CRect slot;
    bar.GetItemRect(bar.CommandToIndex(kFoldersBox), &slot);
    EXPECT_EQ(slot.Width(), 100);
    const CRect back = placeOf(*frame->boxes[3]);
    EXPECT_EQ(back.left, slot.left);
    EXPECT_EQ(back.top, slot.top + (slot.Height() - 16) / 2);
    // The edits inserted meanwhile come later in the order, so they do not shift this box.
    EXPECT_EQ(back, topPlace);
    CRect barArea;
    bar.GetWindowRect(&barArea);
    // The original slots alone need 170 + 3 * 80 + 100 = 510 pixels.
    EXPECT_GT(barArea.Width(), 500) << "the slots take their room again";
}

TEST_F(InsertControl, WithoutASlotOfItsOwnAControlTakesTheButtonOfItsId)
{
    ASSERT_TRUE(makeFrame(true));
    CCustomToolBar& bar = frame->bar;
    bar.AddButton(0, nullptr, 101);
    bar.AddButton(0, nullptr, 510);
    bar.AddButton(0, nullptr, 102);
    // The last argument, FALSE, asks for no new slot. The button with id 510, at index 1, becomes
    // a separator as wide as the control, 64, and the count stays at 3.
    CWnd* edit = bar.InsertControl(RUNTIME_CLASS(CEdit), "", CRect(0, 0, 64, 18), 510, 0, FALSE);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(buttonCount(bar), 3);
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetButtonInfo(1, id, style, width);
    EXPECT_EQ(id, 510u);
    EXPECT_EQ(style & 0xFFFF, TBBS_SEPARATOR);
    EXPECT_EQ(width, 64);
    CRect slot;
    bar.GetItemRect(1, &slot);
    EXPECT_EQ(placeOf(*edit).left, slot.left);

    // Without a button of its id the control is made and shown, but placed nowhere in particular.
    CWnd* loose = bar.InsertControl(RUNTIME_CLASS(CEdit), "", CRect(300, 2, 340, 20), 511, 0, FALSE);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(buttonCount(bar), 3);
    EXPECT_TRUE(loose->IsWindowVisible());
    // With no slot to follow, the control keeps the corner of the rectangle it was given.
    EXPECT_EQ(placeOf(*loose).TopLeft(), CPoint(300, 2));
}

} // namespace
