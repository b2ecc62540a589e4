#include "ToolBarFrame.h"

#include "platform/commoncontrols.h"
#include "platform/shell.h"

#include <string>
#include <vector>

namespace {

// Lets a test read the common controls' version again for the next bar it makes.
struct VersionReader : CCustomToolBar {
    using CCustomToolBar::ForgetComCtlVersion;
};

// A bar of plain buttons (B, 23 x 22), plain separators (S, 8 wide) and slots (an edit of the
// given width) described by a pattern such as "BBS" or "B B S E50".
class ToolBarLayout : public ToolBarTest {
protected:
    ToolBarLayout()
    {
        makeFrame(true);
        // No borders or gripper, so that the sizes are the buttons' own.
        bar().SetBarStyle(CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    }
    ~ToolBarLayout() override { platform::controls::resetCommonControlsVersion(); }

    CCustomToolBar& bar() { return frame->bar; }

    void fill(const std::string& pattern)
    {
        UINT id = 100;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == 'B') {
                bar().AddButton(0, nullptr, id++);
            } else if (c == 'S') {
                bar().AddButton(0, nullptr, 0, 0, TBSTYLE_SEP);
            } else if (c == 'H') {
                bar().AddButton(0, nullptr, id);
                bar().GetToolBarCtrl().SendMessage(TB_HIDEBUTTON, id++, TRUE);
            } else if (c == 'E') {
                const int width = std::stoi(pattern.substr(i + 1));
                bar().InsertControl(RUNTIME_CLASS(CEdit), "", CRect(0, 0, width, 18), id++, 0);
                while (i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1])))
                    ++i;
            }
        }
    }

    // The positions of the buttons that end a row, after a committed layout.
    std::vector<int> wraps()
    {
        std::vector<int> at;
        for (int i = 0; i < bar().GetToolBarCtrl().GetButtonCount(); ++i) {
            TBBUTTON button;
            bar().GetToolBarCtrl().GetButton(i, &button);
            if (button.fsState & TBSTATE_WRAP)
                at.push_back(i);
        }
        return at;
    }
};

TEST_F(ToolBarLayout, FixedAndDynamicSizesFollowTheButtonsAndTheLength)
{
    // Nine buttons around one separator: one row is 5 * 23 + 8 + 3 * 23 = 192 wide.
    fill("BBBBBSBBB");
    struct Case {
        const char* what;
        int length;
        DWORD mode;
        CSize size;
        std::vector<int> wraps;
    };
    const Case cases[] = {
        {"docked at the top", -1, LM_HORZ | LM_HORZDOCK | LM_COMMIT, CSize(192, 22), {}},
        {"longer than one row", 300, LM_HORZ | LM_COMMIT, CSize(192, 22), {}},
        // Two rows: the narrowest width with two rows is 100, B4 to B8 in the second.
        {"two rows", 100, LM_HORZ | LM_COMMIT, CSize(100, 44), {3}},
        {"two rows from a longer length", 150, LM_HORZ | LM_COMMIT, CSize(100, 44), {3}},
        // Five rows of at most two buttons; the row ending at the separator leaves its gap.
        {"five rows", 60, LM_HORZ | LM_COMMIT, CSize(46, 5 * 22 + 8), {1, 3, 5, 7}},
        // Docked at a side: one button a row.
        {"docked at the side", -1, LM_VERTDOCK | LM_COMMIT, CSize(23, 8 * 22 + 8), {0, 1, 2, 3, 5, 6, 7}},
        // By height: the narrowest shape no higher than the length.
        {"two rows high", 44, LM_HORZ | LM_LENGTHY | LM_COMMIT, CSize(100, 44), {3}},
        {"three rows high", 74, LM_HORZ | LM_LENGTHY | LM_COMMIT, CSize(69, 74), {2, 5}},
        // No shape of three rows is as high as 66: the narrowest that fits has two.
        {"between two and three rows", 66, LM_HORZ | LM_LENGTHY | LM_COMMIT, CSize(100, 44), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bar().CalcDynamicLayout(c.length, c.mode), c.size);
        EXPECT_EQ(wraps(), c.wraps);
    }
    // The fixed layout: one row, stretched across the frame when asked; a column otherwise.
    EXPECT_EQ(bar().CalcFixedLayout(FALSE, TRUE), CSize(192, 22));
    EXPECT_EQ(bar().CalcFixedLayout(TRUE, TRUE), CSize(32767, 22));
    EXPECT_EQ(bar().CalcFixedLayout(FALSE, FALSE), CSize(23, 8 * 22 + 8));
    EXPECT_EQ(bar().CalcFixedLayout(TRUE, FALSE), CSize(23, 32767));
    // A dock request without a length or commit is the fixed layout for that edge.
    EXPECT_EQ(bar().CalcDynamicLayout(-1, LM_HORZDOCK), CSize(192, 22));
    EXPECT_EQ(bar().CalcDynamicLayout(-1, LM_VERTDOCK | LM_STRETCH), CSize(23, 32767));
}

TEST_F(ToolBarLayout, AWrapFallsToTheLastPlainSeparatorThenToAButtonThatIsNeitherHiddenNorASlot)
{
    struct Case {
        const char* pattern;
        int length;
        CSize size;
        std::vector<int> wraps;
    };
    const Case cases[] = {
        // The separator ends the first row rather than the button before the one that spills.
        {"BSBB", 60, CSize(46, 22 + 8 + 22), {1}},
        // No separator: the slot goes to the next row with the button after it.
        {"BBE50B", 100, CSize(73, 44), {1}},
        // A hidden button is passed over as well.
        {"BHE50B", 80, CSize(73, 44), {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        while (bar().GetToolBarCtrl().GetButtonCount() > 0)
            bar().GetToolBarCtrl().DeleteButton(0);
        fill(c.pattern);
        EXPECT_EQ(bar().CalcDynamicLayout(c.length, LM_HORZ | LM_COMMIT), c.size);
        EXPECT_EQ(wraps(), c.wraps);
    }
}

// Separator widths come back from the saved settings as they were written there: rows of the
// widest ones give a size that did not wrap around, in every layout mode.
TEST_F(ToolBarLayout, RowsOfSeparatorsOfAnyWidthGiveNoNegativeSize)
{
    for (int row = 0; row < 4; ++row) {
        TBBUTTON buttons[2] = {};
        buttons[0].iBitmap = 0x7FFFFFF0;
        buttons[0].fsStyle = TBSTYLE_SEP;
        buttons[1].idCommand = 100 + row;
        buttons[1].fsState = TBSTATE_ENABLED | TBSTATE_WRAP;
        buttons[1].iString = -1;
        bar().GetToolBarCtrl().AddButtons(2, buttons);
    }
    for (DWORD mode :
        {DWORD{LM_HORZ}, DWORD{LM_HORZ | LM_HORZDOCK}, DWORD{LM_VERTDOCK}, DWORD{LM_HORZ | LM_COMMIT}}) {
        const CSize size = bar().CalcDynamicLayout(-1, mode);
        EXPECT_GE(size.cx, 0) << mode;
        EXPECT_GE(size.cy, 0) << mode;
    }
    EXPECT_GE(bar().CalcFixedLayout(FALSE, TRUE).cx, 0);
}

TEST_F(ToolBarLayout, ACommittedLayoutMovesTheControlsToTheirSlots)
{
    fill("BBE50B");
    CWnd* edit = bar().GetDlgItem(102);
    ASSERT_NE(edit, nullptr);
    const CRect oneRow = placeOf(*edit);
    bar().CalcDynamicLayout(100, LM_HORZ | LM_COMMIT);
    CRect slot;
    bar().GetItemRect(2, &slot);
    ASSERT_GE(slot.top, 22) << "the slot is in the second row";
    const CRect wrapped = placeOf(*edit);
    EXPECT_EQ(wrapped.left, slot.left);
    EXPECT_EQ(wrapped.top, slot.top + (slot.Height() - wrapped.Height()) / 2);
    EXPECT_EQ(wrapped.Size(), oneRow.Size()) << "moved, not sized";
    EXPECT_NE(wrapped.TopLeft(), oneRow.TopLeft());

    // A child without a button is put out of sight.
    CEdit stray;
    ASSERT_TRUE(stray.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar(), 999));
    bar().CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    EXPECT_FALSE(stray.IsWindowVisible());
    EXPECT_TRUE(edit->IsWindowVisible());
    EXPECT_EQ(placeOf(*edit), oneRow);
}

TEST_F(ToolBarLayout, AWrappedSeparatorIsAsHighAsTheCommonControlsOfTheTimeMakeIt)
{
    using platform::controls::CommonControlsVersion;
    struct Case {
        CommonControlsVersion answer;
        DWORD version;
        int gap; // below the row the separator ends
    };
    const Case cases[] = {
        {{4, 70, 0, 1, S_OK}, MAKELONG(70, 4), 22 - 3},
        {{4, 71, 0, 1, S_OK}, MAKELONG(71, 4), 22},
        {{6, 0, 0, 2, S_OK}, MAKELONG(0, 6), 8},
        {{6, 0, 0, 2, E_FAIL}, MAKELONG(0, 4), 22 - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        frame->DestroyWindow();
        platform::controls::setCommonControlsVersion(c.answer);
        VersionReader::ForgetComCtlVersion();
        makeFrame(true);
        bar().SetBarStyle(CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
        EXPECT_EQ(CCustomToolBar::GetComCtlVersion(), c.version);
        fill("BBBBBSBBB");
        EXPECT_EQ(bar().CalcFixedLayout(FALSE, FALSE), CSize(23, 8 * 22 + c.gap));
    }
    VersionReader::ForgetComCtlVersion();
}

} // namespace
