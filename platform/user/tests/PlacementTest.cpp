/*
 * Checks that the work area equals the whole screen, and that centredOnWorkArea places a window of
 * a given size over its owner without leaving that area. The cases are built from the screen's
 * measured size, so they hold for other sizes too.
 */
#include "WindowTestSupport.h"

#include "platform/placement.h"
#include "platform/systemparameters.h"

namespace {

using platform::user::centredOnWorkArea;

class Placement : public WindowSystemTest { };

TEST_F(Placement, TheWorkAreaIsTheScreen)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(area.bottom, GetSystemMetrics(SM_CYSCREEN));
    // Without a rectangle to fill, the call must report failure.
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

// Centred over the owner, then moved in: no edge of a window that fits is off the screen, and
// one that does not fit keeps its caption corner on it.
TEST_F(Placement, AWindowIsCentredOverItsOwnerAndMovedOntoTheScreen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        RECT owner; // empty: no owner
        // A hidden owner is passed on like a visible one but must count as none.
        bool visible;
        SIZE size;
        POINT expected;
    };
    // In the first case the owner's centre is (400, 300), and taking off half of 200 by 100 gives
    // (300, 250). In the third the centre is (-100, 80), which gives (-200, 30); only x is moved
    // in, to 0.
    const Case cases[] = {
        {"inside", {200, 150, 600, 450}, true, {200, 100}, {300, 250}},
        {"owner at the top-left corner", {0, 0, 100, 80}, true, {400, 300}, {0, 0}},
        {"owner partly off to the left", {-300, -40, 100, 200}, true, {200, 100}, {0, 30}},
        {"owner at the bottom-right corner", {width - 100, height - 60, width, height}, true, {400, 300},
            {width - 400, height - 300}},
        {"owner off the right edge", {width + 50, 100, width + 250, 300}, true, {200, 100},
            {width - 200, 150}},
        {"larger than the screen", {100, 100, 300, 300}, true, {width + 400, height + 300}, {0, 0}},
        {"hidden owner", {0, 0, 100, 80}, false, {200, 100}, {(width - 200) / 2, (height - 100) / 2}},
        {"no owner", {0, 0, 0, 0}, true, {200, 100}, {(width - 200) / 2, (height - 100) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = nullptr;
        if (c.owner.right > c.owner.left)
            owner = makeWindow("owner", WS_POPUP | (c.visible ? WS_VISIBLE : 0), c.owner);
        // The size is checked as well as the place, since moving a window in must not shrink it,
        // even when it exceeds the screen.
        const RECT place = centredOnWorkArea(c.size, owner);
        EXPECT_EQ(place.left, c.expected.x);
        EXPECT_EQ(place.top, c.expected.y);
        EXPECT_EQ(place.right - place.left, c.size.cx);
        EXPECT_EQ(place.bottom - place.top, c.size.cy);
        if (owner)
            DestroyWindow(owner);
    }
}

} // namespace
