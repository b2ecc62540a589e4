// Link areas, the hovered link and its repaint request, activating links, the animation of
// image strips and the string resources.
#include "HtmlLayoutSupport.h"

#include "platform/RegistryStore.h"
#include "platform/TestDriver.h"
#include "platform/shell.h"
#include "platform/userresources.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Two different numbers, so that the one window can tell a repaint request from a link message.
constexpr UINT kRepaint = WM_USER + 101;
constexpr UINT kLinkMessage = WM_APP + 2;

// wParam is kept signed because a repaint request carries the hovered link's number, which is -2
// when the pointer is over no link.
struct Received {
    UINT message = 0;
    intptr_t wParam = 0;
    LPARAM lParam = 0;
    std::string text;
};
// A window procedure has no test object to write to, so its records and the repaint hook are
// globals; SetUp resets both.
std::vector<Received> g_received;
std::function<void()> g_onRepaint;

LRESULT receiver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRepaint) {
        g_received.push_back({message, static_cast<intptr_t>(wParam), lParam, {}});
        // The hook runs while the drawer is still inside the call that asked for the repaint,
        // which lets a test lay out and draw again at that very moment.
        if (g_onRepaint)
            g_onRepaint();
        return 0;
    }
    if (message == kLinkMessage) {
        // For a link message wParam is a pointer to the target's text. It is copied at once, so
        // the record does not depend on how long the drawer keeps that text.
        g_received.push_back({message, 0, lParam, reinterpret_cast<const char*>(wParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

POINT centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Adds a real window to the layout fixture, so that repaint requests and link messages have
// somewhere to arrive.
class HtmlLinksTest : public HtmlLayoutTest {
protected:
    void SetUp() override
    {
        HtmlLayoutTest::SetUp();
        g_received.clear();
        g_onRepaint = nullptr;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = receiver;
        windowClass.lpszClassName = "HtmlLinkReceiver";
        // This runs again for each test under the same class name, and the result is not looked
        // at; the check that counts is the one on the window below.
        RegisterClassA(&windowClass);
        window = CreateWindowExA(
            0, "HtmlLinkReceiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        platform::controls::clearShellLog();
        platform::controls::clearWinExecLog();
    }
    void TearDown() override
    {
        // A hook captures locals of the test body by reference, and these are gone by now, so it
        // must not be callable while the window is destroyed.
        g_onRepaint = nullptr;
        DestroyWindow(window);
    }
    std::vector<intptr_t> repaints() const
    {
        std::vector<intptr_t> links;
        for (const Received& r : g_received)
            if (r.message == kRepaint)
                links.push_back(r.wParam);
        return links;
    }

    platform::display::TestDriver driver;
    HWND window = nullptr;
};

} // namespace

TEST_F(HtmlLinksTest, EveryDrawnPieceOfALinkHasAnAreaWithItsEdgesIncluded)
{
    // The bold part splits the first link into two pieces, "ab " and "cd", which share link number
    // 0. The text between the links gets no area, so three areas are expected for two links.
    layout("<a href=one>ab <b>cd</b></a> x <a msg=two>ef</a>");
    const auto& areas = drawer.GetLinkAreas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].link, 0);
    EXPECT_EQ(areas[1].link, 0);
    EXPECT_EQ(areas[2].link, 1);
    EXPECT_EQ(areas[0].kind, kHtmlLinkHref);
    EXPECT_EQ(areas[2].kind, kHtmlLinkMessage);
    EXPECT_EQ(areas[1].target, "one");
    EXPECT_EQ(areas[2].target, "two");
    EXPECT_EQ(areas[0].rect.right, areas[1].rect.left);
    const RECT last = areas[2].rect;
    struct Case {
        POINT point;
        int area;
    };
    // Edges belong to an area, so its right and bottom coordinates still hit and one pixel further
    // misses with -1. The last point lies in the plain " x " between the links.
    const Case cases[] = {
        {{areas[0].rect.left, areas[0].rect.top}, 0},
        {{areas[0].rect.right, areas[0].rect.bottom}, 0}, // shared with the next piece: the first wins
        {{areas[1].rect.right, areas[1].rect.bottom}, 1},
        {{last.right, last.bottom}, 2},
        {{last.right + 1, last.top}, -1},
        {{last.left, last.bottom + 1}, -1},
        {{(areas[1].rect.right + last.left) / 2, last.top}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawer.FindLinkArea(c.point), c.area) << c.point.x << "," << c.point.y;

    // A wrapped link has an area on each line, all with one number.
    layout("<a href=w>aaaa bbbb cccc</a>", 60, 60);
    ASSERT_GE(drawer.GetLinkAreas().size(), 2u);
    for (const auto& a : drawer.GetLinkAreas())
        EXPECT_EQ(a.link, 0);
}

TEST_F(HtmlLinksTest, TheHoveredLinkAsksForARepaintOnlyWhenItChanges)
{
    drawer.SetCallbackRepaint(window, kRepaint, 0);
    // The link with an empty target still takes a number, 1, and the line break gives the third
    // link two areas, so three links make four areas.
    layout("<a href=one>Aaa</a> <a href=>Bbb</a> <a href=three>C<br>c</a>");
    ASSERT_EQ(drawer.GetLinkAreas().size(), 4u);
    ASSERT_NE(drawer.GetHandCursor(), nullptr);
    const auto& areas = drawer.GetLinkAreas();
    struct Step {
        POINT point;
        bool hand;
        std::vector<intptr_t> repaints; // all since the start
    };
    // The list grows just when the link number changes: 0 on entering the first link, nothing for
    // a second point in it, then 1 and 2, nothing on the other line of link 2, and -2 on leaving.
    // Staying outside adds nothing more.
    const Step steps[] = {
        {centre(areas[0].rect), true, {0}},
        {POINT{areas[0].rect.left, areas[0].rect.top}, true, {0}},
        {centre(areas[1].rect), false, {0, 1}}, // a link without a target keeps the arrow
        {centre(areas[2].rect), true, {0, 1, 2}},
        {centre(areas[3].rect), true, {0, 1, 2}}, // the same link on the next line
        {POINT{290, 200}, false, {0, 1, 2, -2}},
        {POINT{291, 200}, false, {0, 1, 2, -2}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.point.x) + "," + std::to_string(s.point.y));
        EXPECT_EQ(drawer.OnSetCursor(s.point), s.hand);
        EXPECT_EQ(repaints(), s.repaints);
    }
    EXPECT_EQ(drawer.GetHoveredLink(), -2);

    // Without a window the hover still changes, silently.
    drawer.SetCallbackRepaint(nullptr, kRepaint, 0);
    g_received.clear();
    // The hover goes from -2 to 0, a change that would have sent a request had a window been set.
    EXPECT_TRUE(drawer.OnSetCursor(centre(areas[0].rect)));
    EXPECT_EQ(drawer.GetHoveredLink(), 0);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(HtmlLinksTest, ARepaintThatLaysTheTextOutAgainLeavesTheCursorSound)
{
    drawer.SetCallbackRepaint(window, kRepaint, 0);
    // Two hundred links replace a single one, so the list of areas is rebuilt at a very different
    // size in the middle of OnSetCursor. A reference into the old list held across the request
    // would dangle.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "<a href=l" + std::to_string(i) + ">" + std::to_string(i) + "</a> ";
    layout("<a href=first>first</a>");
    // Taken before the hook can run, because afterwards area(0) belongs to the new text.
    const POINT point = centre(area(0));
    // The tooltip answers the request by measuring and painting at once: the areas are made anew.
    g_onRepaint = [&] {
        measure(many, 256);
        draw(256);
    };
    // The answer must come from the link that was hit before the text was laid out again.
    EXPECT_TRUE(drawer.OnSetCursor(point));
    EXPECT_EQ(repaints(), (std::vector<intptr_t>{0}));
    // Shows that the hook really did its work: the first text has a single link.
    EXPECT_GT(drawer.GetLinkAreas().size(), 100u);
}

TEST_F(HtmlLinksTest, AClickOpensTheTargetOrSendsTheMessage)
{
    layout("<a href=https://example.org/x>go</a> <a msg=note>note</a> <a href=>none</a>");
    ASSERT_EQ(drawer.GetLinkAreas().size(), 3u);
    drawer.OnLButtonDown(centre(area(0)));
    ASSERT_EQ(platform::controls::shellLog().size(), 1u);
    // The last argument of the last logged call is the target.
    EXPECT_EQ(platform::controls::shellLog().back().back(), "https://example.org/x");

    // A message link without a receiver does nothing; with one it gets the target's text.
    drawer.OnLButtonDown(centre(area(1)));
    EXPECT_TRUE(g_received.empty());
    drawer.SetCallbackLinkMessage(window, kLinkMessage, 5);
    drawer.OnLButtonDown(centre(area(1)));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].text, "note");
    EXPECT_EQ(g_received[0].lParam, 5);

    // An empty target and a point off every link do nothing.
    drawer.OnLButtonDown(centre(area(2)));
    drawer.OnLButtonDown(POINT{290, 200});
    // Both counts are those from before the two clicks.
    EXPECT_EQ(platform::controls::shellLog().size(), 1u);
    EXPECT_EQ(g_received.size(), 1u);
}

TEST_F(HtmlLinksTest, TheWebPageHandlerGetsTheTargetQuotedOrNothing)
{
    testsupport::TempDir dir;
    // Set before the store is first used here, so that the keys below go to a file in the
    // temporary directory.
    setenv("KAVEL_REGISTRY_FILE", (dir.path() / "registry").c_str(), 1);
    // The handler is found in two steps: .htm names the class htmlfile, and that class holds the
    // command to run. Both must be present for a handler to count.
    auto setHandler = [](const char* command) {
        auto& store = platform::RegistryStore::current();
        store.createKey("HKEY_CLASSES_ROOT\\.htm");
        store.createKey("HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command");
        store.setString("HKEY_CLASSES_ROOT\\.htm", "", "htmlfile");
        store.setString("HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command", "", command);
    };
    struct Target {
        const char* name;
        std::string value;
        bool refused;
    };
    // A quote inside the target would close the quoted argument and turn -evil into an argument of
    // its own, so that target must be refused. The overlong one has 9 + 600 + 4 = 613 characters.
    const Target targets[] = {
        {"plain", "/missing/page.htm", false},
        {"blanks", "/missing/my page.htm", false},
        {"quote", "/missing/a\" -evil \"b.htm", true},
        {"overlong", "/missing/" + std::string(600, 'x') + ".htm", true},
    };
    // The arguments are listed without the target, which the loop appends as the last one.
    struct Handler {
        const char* command;
        const char* line; // %s stands for the target
        std::vector<std::string> arguments;
    };
    // The command is cut at %1, together with a quote before it, and the quoted target is put at
    // the end. Thus "%1 -x" loses its -x, and two blanks stand before the target: the one left
    // from the command and the one added with the target. A command without %1 is kept whole and
    // gets one blank.
    const Handler handlers[] = {
        {R"("/opt/web/browser" -nohome "%1")", R"("/opt/web/browser" -nohome  "%s")",
            {"/opt/web/browser", "-nohome"}},
        {R"(/opt/web/browser %1 -x)", R"(/opt/web/browser  "%s")", {"/opt/web/browser"}},
        {R"(/opt/web/browser -new)", R"(/opt/web/browser -new "%s")", {"/opt/web/browser", "-new"}},
    };
    for (const Handler& h : handlers) {
        setHandler(h.command);
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(h.command) + " / " + t.name);
            platform::controls::clearWinExecLog();
            const intptr_t result = drawer.OpenLink(t.value, SW_SHOW);
            if (t.refused) {
                EXPECT_EQ(result, SE_ERR_FNF);
                EXPECT_TRUE(platform::controls::winExecLog().empty());
                continue;
            }
            // As with ShellExecute, a result above 32 means success.
            EXPECT_GT(result, 32);
            ASSERT_EQ(platform::controls::winExecLog().size(), 1u);
            // With the third handler, "/missing/my page.htm" gives a line ending in -new
            // "/missing/my page.htm", and the blank must not split it: three arguments are
            // expected, not four.
            std::string line = h.line;
            line.replace(line.find("%s"), 2, t.value);
            EXPECT_EQ(platform::controls::winExecLog()[0].commandLine, line);
            std::vector<std::string> arguments = h.arguments;
            arguments.push_back(t.value);
            EXPECT_EQ(platform::controls::winExecLog()[0].arguments, arguments);
        }
    }
    // No handler: the shell's own answer.
    platform::RegistryStore::current().deleteTree("HKEY_CLASSES_ROOT\\htmlfile");
    // The .htm key still names htmlfile, but the command under that class is gone, so the lookup
    // stops halfway.
    platform::controls::clearWinExecLog();
    EXPECT_EQ(drawer.OpenLink("/missing/page.htm", SW_SHOW), SE_ERR_FNF);
    EXPECT_TRUE(platform::controls::winExecLog().empty());
    // Later tests in the same process must not go on using the temporary file.
    unsetenv("KAVEL_REGISTRY_FILE");
}

TEST_F(HtmlLinksTest, StripsWithASpeedAdvanceEveryFewTicksAndWrap)
{
    // Four frames of 10 by 10, the first two red and the last two blue.
    HBITMAP strip = makeBitmap(40, 10, [](int x, int) { return x < 20 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    drawer.RegisterHandle(7, strip);
    EXPECT_FALSE(drawer.OnTimer());
    // Three strips: one with a speed, one fixed on frame 2, and one with a speed but a handle that
    // was not registered. The fixed one gets no animation, so two are expected.
    layout("<ilst handle=7 cx=10 speed=2><ilst handle=7 cx=10 index=2><ilst handle=99 speed=1>");
    ASSERT_EQ(drawer.GetAnimations().size(), 2u);
    // This reference is used across the ticks and a draw, so neither may rebuild the list of
    // animations.
    const HtmlAnimation& animation = drawer.GetAnimations()[0];
    EXPECT_EQ(animation.frameCount, 4);
    EXPECT_EQ(drawer.GetAnimations()[1].frameCount, 0) << "a strip that did not load never changes";
    // Each pair is the answer of OnTimer and the frame after it. Speed 2 changes the frame on
    // every second tick, so eight ticks pass through four frames and return to 0. The unloaded
    // strip has speed 1 but must not make the odd ticks answer true.
    const std::vector<std::pair<bool, int>> ticks
        = {{false, 0}, {true, 1}, {false, 1}, {true, 2}, {false, 2}, {true, 3}, {false, 3}, {true, 0}};
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(drawer.OnTimer(), ticks[i].first) << "tick " << i + 1;
        EXPECT_EQ(animation.currentFrame, ticks[i].second) << "tick " << i + 1;
        // After the fourth tick the frame is 2, which starts at x = 20 in the strip, where it is
        // blue. The second strip is drawn from x = 10, so (11, 1) lies in it.
        if (i == 3) {
            draw();
            EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 255)) << "the third frame is drawn";
            EXPECT_EQ(canvas.at(11, 1), RGB(0, 0, 255)) << "the strip without a speed keeps its frame";
        }
    }
    draw();
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 0, 0));
    // The test made the bitmap and deletes it after the last draw that needs it.
    DeleteObject(strip);
}

TEST_F(HtmlLinksTest, ResourceStringsSplitAtLineFeeds)
{
    // The script contains a backslash and an n, which must be loaded as a line feed.
    ASSERT_TRUE(platform::user::addResourceScript("strings\n  7001 \"a\\nb\"\n  7002 \"one line\"\nend\n"));
    struct Case {
        UINT id;
        int index;
        const char* text;
    };
    // The index counts lines from 0. An index past the last line gives an empty string, as do an
    // unknown id and id 0.
    const Case cases[] = {
        {7001, 0, "a"},
        {7001, 1, "b"},
        {7001, 2, ""},
        {7002, 0, "one line"},
        {7002, 1, ""},
        {7099, 0, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawer.GetResourceString(c.id, c.index), c.text) << c.id << "/" << c.index;
    EXPECT_EQ(drawer.LoadResourceString(7001), "a\nb");
    EXPECT_EQ(drawer.LoadResourceString(0), "");
    // The "string" tag draws it as one piece.
    layout("<a href=x><string idres=7002></a>");
    EXPECT_EQ(area(0).right - area(0).left, FontProbe(16).width("one line"));
}
