#include "tooltip/HtmlToolTip.h"

#include "platform/TestDriver.h"
#include "platform/gdi_surface.h"

#include <gtest/gtest.h>

using platform::display::TestDriver;

namespace {

struct Placed {
    UINT code;
    POINT anchor;
};

// Balloon sizes: anchor height 16, anchor margin 16, anchor width 12.
Placed place(CHtmlToolTip& tip, UINT direction, POINT point, int width, int height, RECT* body = nullptr)
{
    RECT b{0, 0, width, height};
    RECT text{6, 6, width - 6, height - 6};
    RECT window{};
    POINT anchor{-999, -999};
    const UINT code = tip.PlaceTooltip(direction, point, anchor, b, window, text);
    if (body)
        *body = b;
    return Placed{code, anchor};
}

} // namespace

TEST(ToolTipPlacement, DirectionsFlipCentreAndSlideAtTheScreenEdges)
{
    TestDriver driver(1024, 768);
    CHtmlToolTip tip;
    struct Case {
        const char* name;
        UINT direction;
        POINT point;
        int width;
        UINT code;
        POINT anchor;
    };
    const Case cases[] = {
        {"room everywhere", 16, {500, 400}, 100, 16, {16, 56}},
        {"right edge: the anchor moves to the right end", 16, {1000, 400}, 100, 17, {84, 56}},
        {"too wide to flip: centred, sliding along the edge", 16, {900, 400}, 1000, 18, {876, 56}},
        {"centred near the left edge", 18, {10, 400}, 100, 16, {10, 56}},
        {"centred near the right edge", 18, {1015, 400}, 100, 17, {91, 56}},
        {"centred near the top edge goes below", 18, {500, 30}, 100, 2, {50, 0}},
        {"below near the bottom edge goes above", 2, {500, 740}, 100, 18, {50, 56}},
        {"right of the point near the right edge", 32, {1000, 300}, 100, 48, {116, 16}},
        {"left of the point near the left edge", 48, {50, 300}, 100, 32, {0, 16}},
        {"centred beside the point near the top", 34, {500, 5}, 100, 32, {0, 5}},
        {"a code outside the table", 7, {500, 400}, 100, 7, {-999, -999}},
    };
    for (const Case& c : cases) {
        const Placed placed = place(tip, c.direction, c.point, c.width, 40);
        EXPECT_EQ(placed.code, c.code) << c.name;
        EXPECT_EQ(placed.anchor.x, c.anchor.x) << c.name;
        EXPECT_EQ(placed.anchor.y, c.anchor.y) << c.name;
    }
    // The anchor strip lies above (or left of) the body for the tips below (or right of) the point.
    RECT body{};
    place(tip, 2, POINT{500, 300}, 100, 40, &body);
    EXPECT_EQ(body.top, 16);
    place(tip, 32, POINT{500, 300}, 100, 40, &body);
    EXPECT_EQ(body.left, 16);
    place(tip, 16, POINT{500, 300}, 100, 40, &body);
    EXPECT_EQ(body.top, 0);
}

TEST(ToolTipPlacement, TheRegionHasRoundCornersAndTheAnchorTriangle)
{
    TestDriver driver;
    CHtmlToolTip tip;
    // Anchor on the bottom edge near the left end: the body is 100 x 40, the triangle below it.
    HRGN region = tip.SetWindowRegion(16, POINT{16, 56}, 100, 56);
    struct Case {
        POINT point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, false}, // cut by the round corner
        {{99, 0}, false},
        {{0, 39}, false},
        {{8, 8}, true},
        {{50, 20}, true},
        {{100, 20}, true}, // the round rectangle reaches one pixel past the body
        {{18, 44}, true}, // in the triangle
        {{16, 54}, true}, // near its tip
        {{40, 50}, false}, // beside it
        {{60, 45}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(::PtInRegion(region, c.point.x, c.point.y) != FALSE, c.inside)
            << c.point.x << "," << c.point.y;
    ::DeleteObject(region);

    // Without an anchor the outline is the rounded body over the whole window.
    tip.SetDefaultSizes(false);
    region = tip.SetWindowRegion(16, POINT{0, 40}, 100, 40);
    EXPECT_TRUE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 100, 40));
    ::DeleteObject(region);
}
