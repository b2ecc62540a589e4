/*
 * Checks how the environment decides between the desktop and the headless display, and what
 * openDisplay() hands back or throws for a given choice. The tests pin the variables they vary
 * with scoped guards, so the machine's own values are hidden and come back afterwards. The first
 * two tests only ask which kind is chosen; the later ones open a display and finish with
 * resetWindowSystem(), because an opened display is installed as the window system's current one.
 */
#include "platform/DisplayChoice.h"
#include "platform/HeadlessDisplay.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using platform::display::chosenDisplayKind;
using platform::display::DisplayKind;
using platform::display::openDisplay;

namespace {

// Sets (or, with nullopt, removes) an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        // Copied into a string, since the pointer from getenv may go stale once setenv changes the
        // variable. An unset variable leaves m_old empty, which the destructor tells apart from
        // one set to "".
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // Guards for one name may nest: they end in reverse order, so the inner one gives back the
    // value the outer one set.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    // A copy would restore the variable a second time, perhaps over a newer guard's value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DisplayChoice, TheEnvironmentChoosesTheDisplay)
{
    struct Case {
        std::optional<std::string> forced;
        std::optional<std::string> x11;
        std::optional<std::string> wayland;
        DisplayKind kind;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, DisplayKind::Headless},
        {std::nullopt, ":0", std::nullopt, DisplayKind::Desktop},
        {std::nullopt, std::nullopt, "wayland-0", DisplayKind::Desktop},
        {std::nullopt, "", "", DisplayKind::Headless},
        {"", ":0", std::nullopt, DisplayKind::Desktop}, // empty forces nothing
        {"headless", ":0", std::nullopt, DisplayKind::Headless},
        {"desktop", std::nullopt, std::nullopt, DisplayKind::Desktop},
    };
    for (const Case& c : cases) {
        ScopedEnv forced("KAVEL_DISPLAY", c.forced);
        ScopedEnv x11("DISPLAY", c.x11);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(chosenDisplayKind(), c.kind)
            << c.forced.value_or("(unset)") << " " << c.x11.value_or("(unset)") << " "
            << c.wayland.value_or("(unset)");
    }
}

TEST(DisplayChoice, AnUnknownChoiceIsNamedInTheError)
{
    ScopedEnv forced("KAVEL_DISPLAY", "x11");
    try {
        chosenDisplayKind();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // The quotes are part of the text searched for, so the message has to quote the rejected
        // value.
        EXPECT_NE(std::string(e.what()).find("\"x11\""), std::string::npos) << e.what();
    }
}

TEST(DisplayChoice, WithoutADesktopTheHeadlessDisplayIsUsedUnlessTheDesktopIsForced)
{
    ScopedEnv x11("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    {
        ScopedEnv forced("KAVEL_DISPLAY", std::nullopt);
        auto display = openDisplay();
        EXPECT_NE(dynamic_cast<platform::display::HeadlessDisplay*>(display.get()), nullptr);
        EXPECT_EQ(&platform::user::display(), display.get());
    }
    {
        // Forced onto a desktop that cannot be reached: a clear error, not a silent fallback.
        ScopedEnv forced("KAVEL_DISPLAY", "desktop");
        // The outer guards removed DISPLAY, so SDL's X11 driver has no server to connect to.
        ScopedEnv driver("SDL_VIDEODRIVER", "x11");
        EXPECT_THROW(openDisplay(), std::runtime_error);
    }
    {
        // A display named but not answering: SDL's fallbacks that show nothing are no desktop.
        ScopedEnv forced("KAVEL_DISPLAY", "desktop");
        ScopedEnv x11Dead("DISPLAY", ":65000");
        // With no driver named, SDL tries its drivers by itself and could settle on one without a
        // screen.
        ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
        EXPECT_THROW(openDisplay(), std::runtime_error);
    }
    platform::user::resetWindowSystem();
}

TEST(DisplayChoice, TheDesktopsDebuggingOutputReachesStandardErrorOnlyWhenAskedFor)
{
    // SDL's own driver that shows nothing stands in for the desktop, as asked for by name.
    ScopedEnv forced("KAVEL_DISPLAY", "desktop");
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    std::shared_ptr<platform::user::Display> display;
    try {
        display = openDisplay();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << "no stand-in desktop: " << e.what();
    }
    struct Case {
        std::optional<std::string> debug;
        bool shown;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"1", true}}) {
        // Set after the display was opened, and differently in each round, so the last case passes
        // only if the value is not fixed at opening or at the first output.
        ScopedEnv debug("KAVEL_DEBUG", c.debug);
        ::testing::internal::CaptureStderr();
        OutputDebugStringA("width: 12.000000, height: 8.000000\n");
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.shown ? "width: 12.000000, height: 8.000000\n" : "")
            << "KAVEL_DEBUG " << c.debug.value_or("(unset)");
    }
    // Drops the test's own reference first, so it does not keep the display alive past the reset.
    display.reset();
    platform::user::resetWindowSystem();
}

} // namespace
