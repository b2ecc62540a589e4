/*
 * Checks the lines a flat bar draws along its edges by reading single pixels of its window. The
 * tests switch the system colours to three easily told apart, let the driver pump the messages and
 * compare the edges with what the border styles call for. One test takes the docked bar through
 * several styles; the other compares it with a bar that never docks. The fixture saves the system
 * colours first and restores them at the end.
 */
#include "ToolBarFrame.h"

#include "platform/commoncontrols.h"

namespace {

// The three colours stand in the same order as the fixture's elements: highlight, shadow, face.
constexpr COLORREF kLight = RGB(250, 240, 230);
constexpr COLORREF kDark = RGB(40, 50, 60);
constexpr COLORREF kFace = RGB(200, 210, 220);

class ToolBarPaint : public ToolBarTest {
protected:
    ToolBarPaint()
    {
        for (int i = 0; i < 3; ++i)
            saved[i] = ::GetSysColor(elements[i]);
    }
    ~ToolBarPaint() override { ::SetSysColors(3, elements, saved); }

    // Every window hears of the change.
    void newColours()
    {
        const COLORREF colours[] = {kLight, kDark, kFace};
        ::SetSysColors(3, elements, colours);
    }
    void repaint(CCustomToolBar& bar, DWORD style)
    {
        bar.SetBarStyle(style);
        // Neither moves nor sizes the bar; SWP_FRAMECHANGED makes the window work out its
        // non-client area again for the new style.
        bar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        // RDW_FRAME includes the non-client area in the repaint, and RDW_UPDATENOW paints before
        // the call returns, so the pixels can be read next.
        bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        driver.pump();
    }
    struct Edges {
        COLORREF left, top, right, bottom;
        bool operator==(const Edges&) const = default;
    };
    Edges edges(CCustomToolBar& bar)
    {
        CRect area;
        bar.GetWindowRect(&area);
        const int w = area.Width(), h = area.Height();
        // Each edge is read at its middle, away from the corners where two borders meet. The last
        // column and row are w - 1 and h - 1.
        return {driver.windowPixel(bar, 0, h / 2), driver.windowPixel(bar, w / 2, 0),
            driver.windowPixel(bar, w - 1, h / 2), driver.windowPixel(bar, w / 2, h - 1)};
    }

    const INT elements[3] = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE};
    COLORREF saved[3] = {};
};

TEST_F(ToolBarPaint, AFlatBarDrawsItsBordersByItsStyleInTheColoursOfTheLastChange)
{
    makeFrame(true); // no controls over the edges to be read
    CCustomToolBar& bar = frame->bar;
    bar.AddButton(0, nullptr, 101);
    bar.AddButton(0, nullptr, 102);
    frame->RecalcLayout();
    driver.pump();
    // Read before the colours change, so the first check holds for whatever shadow colour the
    // system started with.
    const COLORREF oldShadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(edges(bar).bottom, oldShadow);
    newColours();
    driver.pump();
    EXPECT_EQ(edges(bar).bottom, kDark) << "the colour change repaints";

    const DWORD dock = CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC;
    struct Case {
        const char* what;
        DWORD borders;
        Edges expected;
    };
    const Case cases[] = {
        {"all, raised", CBRS_BORDER_ANY | CBRS_BORDER_3D, {kLight, kLight, kDark, kDark}},
        {"all, flat", CBRS_BORDER_ANY, {kDark, kDark, kDark, kDark}},
        {"the program's: bottom, raised", CBRS_BORDER_BOTTOM | CBRS_BORDER_3D, {kFace, kFace, kFace, kDark}},
        {"left and top only", CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_3D,
            {kLight, kLight, kFace, kFace}},
        {"none", 0, {kFace, kFace, kFace, kFace}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the whole bar style, so no border is left over from the case before.
        repaint(bar, dock | c.borders);
        EXPECT_EQ(edges(bar), c.expected);
    }
}

TEST_F(ToolBarPaint, ABarThatNeverDocksHasAnEtchedLineAtTheTop)
{
    makeFrame(true);
    CCustomToolBar loose;
    // Unlike the frame's bar, this one gets no EnableDocking call.
    ASSERT_TRUE(loose.CreateEx(frame, TBSTYLE_FLAT,
        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CRect(0, 0, 0, 0), 59402));
    loose.AddButton(0, nullptr, 101);
    newColours();
    frame->RecalcLayout();
    driver.pump();
    CRect area;
    loose.GetWindowRect(&area);
    // Makes sure that the two rows of the etched line and the bottom border are separate rows.
    ASSERT_GT(area.Height(), 4);
    EXPECT_EQ(driver.windowPixel(loose, area.Width() / 2, 0), kDark);
    EXPECT_EQ(driver.windowPixel(loose, area.Width() / 2, 1), kLight);
    EXPECT_EQ(driver.windowPixel(loose, area.Width() / 2, area.Height() - 1), kDark);

    // The docked bar has no such line.
    repaint(frame->bar, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    EXPECT_EQ(driver.windowPixel(frame->bar, 30, 0), kFace);
    loose.DestroyWindow();
}

} // namespace
