/*
 * Checks that system colours and metrics can be changed, that a system brush follows its colour,
 * and that the defaults come back. The settings are shared by the whole process, so a test that
 * changes them calls resetSystemSettings before it ends, or later tests would start from its
 * values.
 */
#include "Canvas.h"
#include "platform/gdi_surface.h"

#include <gtest/gtest.h>

TEST(System, ClassicColoursAreSettableAndBrushesFollow)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetObjectType(face), OBJ_BRUSH) << "system colour brushes are not deleted";

    int changes = 0;
    platform::gdi::setSysColorChangeListener([&changes] { ++changes; });
    const INT element = COLOR_BTNFACE;
    const COLORREF colour = RGB(212, 208, 200);
    ASSERT_TRUE(SetSysColors(1, &element, &colour));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), colour);
    Canvas canvas(2, 2);
    RECT r{0, 0, 2, 2};
    // The brush was fetched before the change, yet it fills with the new colour.
    FillRect(canvas.dc(), &r, face);
    EXPECT_EQ(canvas.at(1, 1), colour);

    // The listener holds a reference to the local changes, so it is detached before the test
    // returns.
    platform::gdi::setSysColorChangeListener(nullptr);
    platform::gdi::resetSystemSettings();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
}

TEST(System, MetricsAreSettableForTests)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
    platform::gdi::setSystemMetric(SM_CXVIRTUALSCREEN, 2560);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
    platform::gdi::resetSystemSettings();
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}
