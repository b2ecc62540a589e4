/*
 * Checks that control wrappers handle owner-draw messages sent to their parent, and that the combo
 * box and button helpers return sound results at their limits. The parent window receives
 * WM_DRAWITEM and WM_MEASUREITEM and reflects them to the control object, whose virtual records
 * the call. The structures are filled by hand, so no real painting is needed.
 */
#include "platform/TestDriver.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/StandardControls.h"
#include "platform/commoncontrols.h"

#include <gtest/gtest.h>

#include <vector>

using platform::display::TestDriver;

namespace {

class PictureButton : public CButton {
public:
    std::vector<UINT> drawn;
    void DrawItem(DRAWITEMSTRUCT* item) override { drawn.push_back(item->itemState); }
};

class HistoryCombo : public CComboBox {
public:
    UINT measured = 0;
    // Writes the height into the sender's structure, which is how the answer gets back to the
    // test.
    void MeasureItem(MEASUREITEMSTRUCT* item) override
    {
        item->itemHeight = 21;
        measured = item->itemID;
    }
};

TEST(ControlWrappersTest, OwnerDrawMessagesReachTheControlsThemselves)
{
    TestDriver driver;
    InitCommonControls();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    PictureButton button;
    HistoryCombo combo;
    ASSERT_TRUE(button.CreateEx(0, WC_BUTTONA, "", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 20, 20), &parent, 7));
    ASSERT_TRUE(combo.CreateEx(0, WC_COMBOBOXA, "", WS_CHILD, CRect(0, 30, 80, 50), &parent, 8));

    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = 7;
    draw.hwndItem = button;
    draw.itemState = ODS_SELECTED;
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&draw)), TRUE);
    EXPECT_EQ(button.drawn, (std::vector<UINT>{ODS_SELECTED}));

    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = 8;
    measure.itemID = 3;
    // This structure holds no window handle, so the combo box has to be found through its control
    // id, 8.
    parent.SendMessage(WM_MEASUREITEM, 8, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 21u);
    EXPECT_EQ(combo.measured, 3u);

    combo.AddString("Uppsala");
    combo.AddString("Enköping");
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, "Enköping");
    // Index 5 is past the two strings. The text still holds "Enköping", so the empty result shows
    // that the failed read cleared it.
    combo.GetLBText(5, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(combo.GetCount(), 2);
    CButton box; // only check boxes and radio buttons keep a check
    ASSERT_TRUE(
        box.CreateEx(0, WC_BUTTONA, "", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 60, 80, 80), &parent, 9));
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(box.GetCheck(), 1);
    button.SetCheck(BST_CHECKED);
    EXPECT_EQ(button.GetCheck(), 0);
    EXPECT_TRUE(CRuntimeClass::FromName("CComboBox")->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    // Child windows go with their parent, while the wrapper objects are still in scope.
    parent.DestroyWindow();
}

} // namespace
