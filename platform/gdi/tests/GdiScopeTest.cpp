/*
 * Checks that the scope guards of gdiscope select an object or a mode into a device context when
 * constructed and put the former one back when destroyed. Each test notes the context's state,
 * opens an inner block holding the guards, and compares the state after the block. Handles made in
 * the block are copied out first, to show that they are dead afterwards.
 */
#include "platform/gdiscope.h"
#include "Canvas.h"

#include <gtest/gtest.h>

namespace {

LONG currentWeight(HDC dc)
{
    // Starts zeroed, so a failed query answers weight 0, which is neither FW_NORMAL (400) nor
    // FW_BOLD (700).
    LOGFONTA font{};
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
    return font.lfWeight;
}

// Whatever a drawing function selects for its scope, the context has its former objects back
// at the end and nothing made for the scope is left behind.
TEST(GdiScope, MadeObjectsAreSelectedForTheScopeThenUndoneAndDeleted)
{
    Canvas canvas(8, 8);
    const HDC dc = canvas.dc();
    const HGDIOBJ formerPen = GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ formerBrush = GetCurrentObject(dc, OBJ_BRUSH);
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    {
        const gdiscope::SolidPen solidPen(dc, kRed);
        const gdiscope::SolidBrush solidBrush(dc, kBlue);
        pen = solidPen.get();
        brush = solidBrush.get();
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
        // Rectangle outlines with the pen and fills with the brush, so (0, 0) on the border turns
        // red and (4, 4) inside turns blue.
        Rectangle(dc, 0, 0, 8, 8);
    }
    EXPECT_EQ(canvas.at(0, 0), kRed);
    EXPECT_EQ(canvas.at(4, 4), kBlue);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), formerPen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), formerBrush);
    EXPECT_EQ(GetObjectType(pen), 0u) << "the pen is deleted";
    EXPECT_EQ(GetObjectType(brush), 0u) << "the brush is deleted";
}

TEST(GdiScope, ABoldFontIsMadeOnlyWhenTheWeightDiffers)
{
    Canvas canvas(8, 8);
    const HDC dc = canvas.dc();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const HGDIOBJ normal = GetCurrentObject(dc, OBJ_FONT);
    ASSERT_NE(currentWeight(dc), FW_BOLD);
    HGDIOBJ made = nullptr;
    {
        const gdiscope::BoldFont bold(dc, true);
        made = bold.get();
        EXPECT_EQ(currentWeight(dc), FW_BOLD);
        const gdiscope::BoldFont again(dc, true);
        EXPECT_EQ(again.get(), nullptr) << "already bold";
        // The guards end in reverse order, plain before bold, so each one puts back the font it
        // found and the last leaves the normal font.
        const gdiscope::BoldFont plain(dc, false);
        EXPECT_EQ(currentWeight(dc), FW_NORMAL);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), normal);
    EXPECT_EQ(GetObjectType(made), 0u);
}

TEST(GdiScope, TheMixModeGoesBackAtTheEnd)
{
    Canvas canvas(8, 8);
    const HDC dc = canvas.dc();
    const int former = GetROP2(dc);
    {
        const gdiscope::MixMode inverting(dc, R2_NOTXORPEN);
        EXPECT_EQ(GetROP2(dc), R2_NOTXORPEN);
    }
    EXPECT_EQ(GetROP2(dc), former);
}

} // namespace
