/*
 * Opens menus over a frame with a striped client area and checks what CMenuLook's hook does to the
 * pop-up windows. The fixture selects the reported system version, opens the File menu by keyboard
 * and runs a check while the modal menu loop holds it open. Where sizes or shadows matter, the
 * menu is first shown without the hook, and that plain rectangle is the base for what is expected
 * with it. The hook count is shared across tests, so the fixture's destructor removes whatever a
 * test leaves installed.
 */
#include "controls/MenuLook.h"

#include "platform/TestDriver.h"
#include "platform/menus.h"
#include "platform/version.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::display::Alt;
using platform::display::TestDriver;

namespace {

constexpr UINT kOpen = 100;

// Stripes under the pop-up, so that a shadow shows what it darkened.
COLORREF stripe(int x, int y)
{
    static const COLORREF colors[]
        = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(250, 250, 100)};
    // Bands 3 pixels wide shift by one colour every 5 rows. The point 4,7 gives 4 / 3 + 7 / 5 = 2,
    // the blue one.
    return colors[(x / 3 + y / 5) % 4];
}

// Forwards the menu messages to CMenuLook, as a window with this look has to do. Menus that are
// not owner-drawn keep the default handling of their keys.
LRESULT frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wp);
        RECT client;
        ::GetClientRect(w, &client);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                ::SetPixelV(dc, x, y, stripe(x, y));
        // A nonzero answer says that the background is done, so the stripes are not painted over.
        return 1;
    }
    // This arrives before the items are measured and drawn, so converting them here is what makes
    // the two messages below come for this menu.
    case WM_INITMENUPOPUP:
        CMenuLook::UpdateMenu(
            CWnd::FromHandle(w), reinterpret_cast<HMENU>(wp), CMenuLook::HasXPLook(w), false);
        return 0;
    case WM_MEASUREITEM:
        CMenuLook::OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
        return TRUE;
    case WM_DRAWITEM:
        return CMenuLook::OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp), w);
    case WM_MENUCHAR:
        // The system has no text of its own to search for a mnemonic in owner-drawn items, so
        // CMenuLook has to match the typed character.
        if (CMenuLook::IsOwnerDrawMenu(reinterpret_cast<HMENU>(lp)))
            return CMenuLook::OnMenuChar(reinterpret_cast<HMENU>(lp), LOWORD(wp), HIWORD(wp));
        return ::DefWindowProcA(w, m, wp, lp);
    default:
        return ::DefWindowProcA(w, m, wp, lp);
    }
}

HWND makeFrame(
    const char* title = "Frame", int x = 40, int y = 40, DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0)
{
    WNDCLASSEXA wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "LookFrame";
    ::RegisterClassExA(&wc);
    // The pop-up belongs to the bar and the bar to the window, so destroying the frame frees both
    // menus.
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuA(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    ::AppendMenuA(file, MF_STRING, kOpen + 1, "&Save");
    ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(file, MF_STRING, kOpen + 2, "E&xit");
    HMENU bar = ::CreateMenu();
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    return ::CreateWindowExA(
        exStyle, "LookFrame", title, style | WS_VISIBLE, x, y, 500, 400, nullptr, bar, nullptr, nullptr);
}

// Runs the system at one version, with the hook installed and uninstalled around the test.
class MenuLookPopup : public ::testing::Test {
protected:
    // The answer is set before the reset, so that a version read afterwards comes from the new
    // answer.
    void useVersion(DWORD major, DWORD minor)
    {
        platform::VersionAnswer answer;
        answer.major = major;
        answer.minor = minor;
        platform::setVersionAnswer(answer);
        CMenuLook::ResetOSVersion();
    }
    ~MenuLookPopup() override
    {
        // A failed ASSERT leaves a test before its own UninstallHook, and some tests install more
        // than once, so this runs until the count is 0.
        while (CMenuLook::HookCount() > 0)
            CMenuLook::UninstallHook();
        platform::resetVersionAnswer();
        CMenuLook::ResetOSVersion();
    }
    // Opens the frame's File menu by keyboard and runs `inside` while it shows.
    void whileOpen(const std::function<void(HWND popup)>& inside)
    {
        // The answer has to be registered before the key is sent, because the menu runs its own
        // loop and returns only once it is closed. An ASSERT failing in `inside` returns from that
        // function alone, so the Escapes still follow.
        driver.display().answerModal(0, "", [&](HWND popup) {
            inside(popup);
            driver.key(VK_ESCAPE);
            // The first Escape closes the pop-up and the second leaves the menu bar.
            driver.key(VK_ESCAPE);
        });
        driver.key('F', Alt);
        driver.pump();
    }
    RECT shownRect()
    {
        // Stays all zero if the menu never opens, since then nothing fills it.
        RECT shown{};
        whileOpen([&](HWND popup) { ::GetWindowRect(popup, &shown); });
        return shown;
    }

    TestDriver driver;
};

} // namespace

TEST_F(MenuLookPopup, PopupsOfTheFrameAreSubclassedAndGrowForTheirShadowExceptOnXP)
{
    struct Case {
        DWORD major, minor;
        int grow;
    };
    // Version 5.1 gets no extra room, while those on either side of it get 4 pixels in both
    // directions. The lift by one pixel is expected for all three.
    for (const Case& c : {Case{5, 0, 4}, Case{5, 1, 0}, Case{6, 0, 4}}) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        useVersion(c.major, c.minor);
        HWND frame = makeFrame();
        CMenuLook::EnableXPLook(frame, true);
        driver.pump();
        const RECT plain = shownRect(); // no hook yet: the converted menu in the system's window
        CMenuLook::InstallHook();
        bool subclassed = false;
        bool recorded = false;
        RECT shown{};
        whileOpen([&](HWND popup) {
            // Subclassing leaves two traces, the saved old procedure in a window property and the
            // new procedure in the window itself, and both have to be there.
            subclassed = ::GetPropA(popup, CMenuLook::kOldProcProp) != nullptr
                && ::GetWindowLongPtrA(popup, GWLP_WNDPROC)
                    == reinterpret_cast<LONG_PTR>(&CMenuLook::MenuWndProc);
            recorded = CMenuLook::FindRecord(popup) != nullptr;
            ::GetWindowRect(popup, &shown);
        });
        EXPECT_TRUE(subclassed);
        EXPECT_TRUE(recorded);
        EXPECT_EQ(shown.left, plain.left);
        EXPECT_EQ(shown.top, plain.top - 1);
        EXPECT_EQ(shown.right - shown.left, plain.right - plain.left + c.grow);
        EXPECT_EQ(shown.bottom - shown.top, plain.bottom - plain.top + c.grow);
        // Needed before the next version, whose plain rectangle must again be measured without the
        // hook.
        CMenuLook::UninstallHook();
        ::DestroyWindow(frame);
    }
}

TEST_F(MenuLookPopup, RepeatedPositionChangesGrowAndLiftAPopupOnlyOnce)
{
    useVersion(5, 0);
    HWND frame = makeFrame();
    CMenuLook::EnableXPLook(frame, true);
    driver.pump();
    const RECT plain = shownRect();
    CMenuLook::InstallHook();
    RECT after{};
    whileOpen([&](HWND popup) {
        // This rectangle is already the grown and lifted one. The calls below hand it back, so
        // code that adjusted every position change would adjust it again.
        RECT r;
        ::GetWindowRect(popup, &r);
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        // Neither size nor move; the same place and size again; a move that keeps the size.
        ::SetWindowPos(popup, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(popup, nullptr, r.left, r.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(popup, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetWindowRect(popup, &after);
    });
    EXPECT_EQ(after.top, plain.top - 1);
    EXPECT_EQ(after.left, plain.left);
    // A plain width of 100 has to end at 104; growing once more for a later call would give 108.
    EXPECT_EQ(after.right - after.left, plain.right - plain.left + 4);
    EXPECT_EQ(after.bottom - after.top, plain.bottom - plain.top + 4);
    ::DestroyWindow(frame);
}

TEST_F(MenuLookPopup, TheFrameIsThreeLinesAndTheShadowDarkensWhatWasUnder)
{
    useVersion(5, 0);
    HWND frame = makeFrame();
    CMenuLook::EnableXPLook(frame, true);
    driver.pump();
    const RECT plain = shownRect();
    // The screen as it is without the pop-up.
    std::vector<COLORREF> under;
    // The grown window is 4 pixels wider and higher than the plain one and starts one pixel
    // higher, so this area covers the pop-up with its shadow.
    const int width = plain.right - plain.left + 4;
    const int height = plain.bottom - plain.top + 4;
    const int left = plain.left;
    const int top = plain.top - 1;
    // Stored row by row, so the pixel x,y of the pop-up is found at y * width + x. This has to
    // happen while no menu is open.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            under.push_back(driver.screenPixel(left + x, top + y));
    CMenuLook::InstallHook();
    const COLORREF light = CMenuLook::ShiftLightSat(::GetSysColor(COLOR_BTNFACE), 75, 0);
    int checked = 0;
    std::vector<std::string> wrong;
    whileOpen([&](HWND popup) {
        RECT r;
        ::GetWindowRect(popup, &r);
        ASSERT_EQ(r.left, left);
        ASSERT_EQ(r.top, top);
        const int middle = top + height / 2;
        EXPECT_EQ(driver.screenPixel(left, middle), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(driver.screenPixel(left + 1, middle), light);
        EXPECT_EQ(driver.screenPixel(left + 2, middle), light);
        EXPECT_EQ(driver.screenPixel(left + width / 2, top), ::GetSysColor(COLOR_3DDKSHADOW));
        // The last 4 columns belong to the shadow, so the frame's right edge lies just before
        // them. In a window 104 wide the shadow takes columns 100 to 103 and the dark line is
        // column 99.
        EXPECT_EQ(driver.screenPixel(left + width - 5, middle), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(driver.screenPixel(left + width / 2, top + height - 5), ::GetSysColor(COLOR_3DDKSHADOW));
        // The coordinates count from the pop-up's own corner, so they index the saved pixels
        // directly and need left and top added only for the screen.
        CMenuLook::ForEachShadowPixel(width, height, [&](int x, int y, int percent) {
            ++checked;
            EXPECT_GE(percent, 78);
            EXPECT_LE(percent, 93);
            const COLORREF want = CMenuLook::Darken(under[static_cast<size_t>(y * width + x)], percent);
            // Mismatches are collected and reported once, as a wrong shadow would otherwise fail
            // at hundreds of pixels.
            if (driver.screenPixel(left + x, top + y) != want)
                wrong.push_back(std::to_string(x) + "," + std::to_string(y));
        });
        // The outer corners beside the bands are left as they were.
        EXPECT_EQ(driver.screenPixel(left + 1, top + height - 1),
            under[static_cast<size_t>((height - 1) * width + 1)]);
        // Row 1, last column: one full row of width pixels, then width - 1 more.
        EXPECT_EQ(
            driver.screenPixel(left + width - 1, top + 1), under[static_cast<size_t>(width + width - 1)]);
    });
    // Guards against a loop that visits few pixels or none, which would leave the list of wrong
    // ones empty. For 104 by 84 more than 376 are required.
    EXPECT_GT(checked, 2 * (width + height));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " shadow pixels wrong, first " << wrong.front();
    ::DestroyWindow(frame);
}

TEST_F(MenuLookPopup, PrintingDrawsTheFrameAndTheShadowFromTheCapturedBackground)
{
    useVersion(5, 0);
    HWND frame = makeFrame();
    CMenuLook::EnableXPLook(frame, true);
    driver.pump();
    const RECT plain = shownRect();
    const int width = plain.right - plain.left + 4;
    const int height = plain.bottom - plain.top + 4;
    std::vector<COLORREF> under;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            under.push_back(driver.screenPixel(plain.left + x, plain.top - 1 + y));
    CMenuLook::InstallHook();
    int wrong = 0;
    whileOpen([&](HWND popup) {
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and one made from it would lose the colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageA(popup, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_CLIENT);
        EXPECT_EQ(::GetPixel(memory, 0, height / 2), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(
            ::GetPixel(memory, 1, height / 2), CMenuLook::ShiftLightSat(::GetSysColor(COLOR_BTNFACE), 75, 0));
        // These points lie outside the frame and the shadow bands, yet they must show the stripes.
        // The new bitmap never held the screen, so the pixels can only come from what was captured
        // before the pop-up appeared.
        for (POINT corner :
            {POINT{0, height - 1}, POINT{3, height - 4}, POINT{width - 1, 0}, POINT{width - 1, height - 1}})
            EXPECT_EQ(::GetPixel(memory, corner.x, corner.y),
                under[static_cast<size_t>(corner.y * width + corner.x)])
                << corner.x << "," << corner.y;
        // A comparison adds 1 for each pixel that differs, so the total has to be 0 in the end.
        CMenuLook::ForEachShadowPixel(width, height, [&](int x, int y, int percent) {
            wrong += ::GetPixel(memory, x, y)
                != CMenuLook::Darken(under[static_cast<size_t>(y * width + x)], percent);
        });
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
    });
    EXPECT_EQ(wrong, 0);
    ::DestroyWindow(frame);
}

TEST_F(MenuLookPopup, HidingOrUninstallingReleasesTheRecordAndRestoresTheProcedure)
{
    HWND frame = makeFrame();
    CMenuLook::EnableXPLook(frame, true);
    driver.pump();
    CMenuLook::InstallHook();
    whileOpen([&](HWND popup) {
        ASSERT_NE(CMenuLook::FindRecord(popup), nullptr);
        ::ShowWindow(popup, SW_HIDE);
        // Hiding alone has to release everything, while the window still exists and can be asked
        // for its property and procedure.
        EXPECT_EQ(CMenuLook::FindRecord(popup), nullptr);
        EXPECT_EQ(::GetPropA(popup, CMenuLook::kOldProcProp), nullptr);
        EXPECT_NE(
            ::GetWindowLongPtrA(popup, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CMenuLook::MenuWndProc));
    });

    CMenuLook::InstallHook(); // the count is 2 now, one hook
    EXPECT_EQ(CMenuLook::HookCount(), 2);
    // Both removals happen while the pop-up is showing. The first only lowers the count from 2 to
    // 1; the second takes the hook away and has to restore the open window as well.
    whileOpen([&](HWND popup) {
        CMenuLook::UninstallHook();
        EXPECT_NE(CMenuLook::FindRecord(popup), nullptr) << "still one installation";
        EXPECT_NE(CMenuLook::HookHandle(), nullptr);
        CMenuLook::UninstallHook();
        EXPECT_EQ(CMenuLook::FindRecord(popup), nullptr);
        EXPECT_EQ(::GetPropA(popup, CMenuLook::kOldProcProp), nullptr);
        EXPECT_EQ(CMenuLook::HookHandle(), nullptr);
    });
    CMenuLook::UninstallHook();
    EXPECT_EQ(CMenuLook::HookCount(), 0) << "removing at 0 does nothing";
    // Starts as true, so the check can pass only if the menu really opened and the property was
    // missing.
    bool subclassed = true;
    whileOpen([&](HWND popup) { subclassed = ::GetPropA(popup, CMenuLook::kOldProcProp) != nullptr; });
    EXPECT_FALSE(subclassed);
    ::DestroyWindow(frame);
}

TEST_F(MenuLookPopup, APopupWhileAnotherWindowIsForegroundKeepsTheSystemFrame)
{
    HWND frame = makeFrame();
    CMenuLook::EnableXPLook(frame, true);
    // The second frame is placed apart from the first and later made the foreground window, while
    // the menu still belongs to the first.
    HWND other = makeFrame("Other", 600, 300);
    driver.pump();
    CMenuLook::InstallHook();
    ::SetForegroundWindow(other);
    driver.pump();
    ASSERT_EQ(::GetForegroundWindow(), other);
    // This menu is attached to no window, so the test has to destroy it itself.
    HMENU context = ::CreatePopupMenu();
    ::AppendMenuA(context, MF_STRING, 7, "&Copy");
    bool subclassed = true;
    driver.display().answerModal(0, "", [&](HWND popup) {
        subclassed = ::GetPropA(popup, CMenuLook::kOldProcProp) != nullptr;
        // One Escape is enough here, as there is no menu bar to leave afterwards.
        driver.key(VK_ESCAPE);
    });
    ::TrackPopupMenu(context, TPM_RETURNCMD, 100, 100, 0, frame, nullptr);
    EXPECT_FALSE(subclassed);
    ::DestroyMenu(context);
    ::DestroyWindow(other);
    ::DestroyWindow(frame);
}

TEST_F(MenuLookPopup, APopupHangingFromItsOpenBarItemIsJoinedToIt)
{
    useVersion(5, 0);
    // Installed once for all three frames; the fixture's destructor takes it away again.
    CMenuLook::InstallHook();
    // However wide the window's border and whatever edge its client area has, the join lies
    // under the open item.
    struct Case {
        const char* name;
        DWORD style, exStyle;
    };
    for (const Case& c : {Case{"sizing border", WS_OVERLAPPEDWINDOW, 0},
             Case{"client edge, as the class library's frames have", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE},
             Case{"dialog border", WS_CAPTION | WS_SYSMENU | WS_DLGFRAME, 0}}) {
        SCOPED_TRACE(c.name);
        HWND frame = makeFrame("Frame", 40, 40, c.style, c.exStyle);
        CMenuLook::EnableXPLook(frame, true);
        // The bar item has to be converted too, since the join continues the outline and the fill
        // of the open item.
        CMenuLook::UpdateMenuBar(CWnd::FromHandle(frame));
        driver.pump();
        RECT item{};
        ::GetMenuItemRect(frame, ::GetMenu(frame), 0, &item);
        const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
        const COLORREF join = CMenuLook::ShiftLightSat(::GetSysColor(COLOR_BTNFACE), 20, 0);
        RECT shown{};
        std::vector<COLORREF> topRow;
        std::vector<COLORREF> barRow;
        driver.display().answerModal(0, "", [&](HWND popup) {
            ::GetWindowRect(popup, &shown);
            for (int x = shown.left; x < shown.right; ++x) {
                topRow.push_back(driver.screenPixel(x, shown.top));
                // The row just above the pop-up still belongs to the bar item and shows the item's
                // outline.
                barRow.push_back(driver.screenPixel(x, shown.top - 1));
            }
            driver.key(VK_ESCAPE);
            driver.key(VK_ESCAPE);
        });
        // The item's rectangle is in screen coordinates, so the click is given without a window.
        driver.click(nullptr, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        driver.pump();
        // Without this check the row vectors would be indexed while empty if the menu had not
        // opened.
        ASSERT_FALSE(topRow.empty()) << "the menu did not open";
        ASSERT_EQ(shown.left, item.left);
        // A rectangle's bottom lies one past its last row, so the item's last row is the pop-up's
        // first, and the two overlap by exactly that row.
        ASSERT_EQ(shown.top + 1, item.bottom) << "the pop-up hangs one pixel into its bar item";
        // The open item is outlined from its left edge to 4 pixels before its right edge; the pop-up's
        // top row takes the item's fill between the outline's two sides and is dark elsewhere.
        const int outlineRight = item.right - 5 - item.left; // in the pop-up's columns
        EXPECT_EQ(barRow[0], dark);
        EXPECT_EQ(barRow[static_cast<size_t>(outlineRight)], dark);
        // The last four columns are the shadow's, which leaves the top rows of its band alone.
        for (int x = 0; x < static_cast<int>(topRow.size()) - 4; ++x)
            EXPECT_EQ(topRow[static_cast<size_t>(x)], x > 0 && x < outlineRight ? join : dark)
                << "column " << x;
        ::DestroyWindow(frame);
    }
}
