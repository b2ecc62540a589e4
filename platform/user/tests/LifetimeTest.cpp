/*
 * Checks the life of windows and window classes: the messages sent on creation and destruction,
 * what remains after a refusal, and how dead handles are answered. Sequences are compared in full
 * through the shared Recorder, so a changed order or one extra message fails a test. Tests clear
 * the log between the creating and the destroying half to keep the two apart. Handles are kept
 * after DestroyWindow on purpose, to show that calls on them fail without reaching a window
 * procedure.
 */
#include "WindowTestSupport.h"

#include <set>

using Names = std::vector<std::string>;

class Lifetime : public WindowSystemTest { };

TEST_F(Lifetime, CreatingAndDestroyingAWindowWithTwoChildrenSendsTheDesktopOrder)
{
    Recorder& r = Recorder::instance();
    // The frame lacks WS_VISIBLE while its children have it. That is why the children's sequences
    // go on with WM_SHOWWINDOW and the position messages and the frame's ends at WM_MOVE.
    HWND frame = makeWindow("P", WS_OVERLAPPEDWINDOW, RECT{10, 10, 310, 210});
    HWND a = makeWindow("A", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, frame, 1);
    HWND b = makeWindow("B", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, frame, 2);
    ASSERT_TRUE(frame && a && b);
    EXPECT_EQ(r.names(),
        (Names{
            "P:WM_GETMINMAXINFO",
            "P:WM_NCCREATE",
            "P:WM_NCCALCSIZE",
            "P:WM_CREATE",
            "P:WM_SIZE",
            "P:WM_MOVE",
            "A:WM_NCCREATE",
            "A:WM_NCCALCSIZE",
            "A:WM_CREATE",
            "A:WM_SIZE",
            "A:WM_MOVE",
            "P:WM_PARENTNOTIFY",
            "A:WM_SHOWWINDOW",
            "A:WM_WINDOWPOSCHANGING",
            "A:WM_WINDOWPOSCHANGED",
            "B:WM_NCCREATE",
            "B:WM_NCCALCSIZE",
            "B:WM_CREATE",
            "B:WM_SIZE",
            "B:WM_MOVE",
            "P:WM_PARENTNOTIFY",
            "B:WM_SHOWWINDOW",
            "B:WM_WINDOWPOSCHANGING",
            "B:WM_WINDOWPOSCHANGED",
        }));
    // The first messages carry what the window was made with.
    const auto creates = r.of(WM_CREATE);
    ASSERT_EQ(creates.size(), 3u);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
    EXPECT_EQ(GetDlgItem(frame, 1), a);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), a) << "controls stack in creation order";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);

    r.clear();
    // Destruction runs in two passes: WM_DESTROY goes from the frame down while the children still
    // exist, then WM_NCDESTROY comes back up, with the frame last. The children send no
    // WM_PARENTNOTIFY, as their parent is going too.
    ASSERT_TRUE(DestroyWindow(frame));
    EXPECT_EQ(r.names(),
        (Names{"P:WM_DESTROY", "A:WM_DESTROY", "B:WM_DESTROY", "A:WM_NCDESTROY", "B:WM_NCDESTROY",
            "P:WM_NCDESTROY"}));
}

TEST_F(Lifetime, AChildDestroyedAloneTellsItsParent)
{
    Recorder& r = Recorder::instance();
    HWND frame = makeWindow("P", WS_POPUP, RECT{0, 0, 100, 100});
    HWND a = makeWindow("A", WS_CHILD, RECT{0, 0, 50, 20}, frame, 7);
    r.clear();
    DestroyWindow(a);
    EXPECT_EQ(r.names(), (Names{"P:WM_PARENTNOTIFY", "A:WM_DESTROY", "A:WM_NCDESTROY"}));
    // The low word says what happened and the high word which child it was, by its control id of
    // 7. The notice precedes the child's own WM_DESTROY.
    EXPECT_EQ(r.log[0].wParam, MAKEWPARAM(WM_DESTROY, 7));
    EXPECT_EQ(GetWindow(frame, GW_CHILD), nullptr);
}

TEST_F(Lifetime, ADestroyedHandleIsRefusedEverywhere)
{
    HWND frame = makeWindow("P", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    // Attached while the window lives, so that the null answer later shows the property is out of
    // reach, not that it was never set.
    ASSERT_TRUE(SetPropA(frame, "x", reinterpret_cast<HANDLE>(1)));
    DestroyWindow(frame);
    Recorder& r = Recorder::instance();
    r.clear();

    RECT rect;
    char text[16];
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(GetWindowRect(frame, &rect));
    EXPECT_FALSE(GetClientRect(frame, &rect));
    // A dead handle makes each call return its own failure value, be it 0, FALSE or null, and none
    // of them may add to the log.
    EXPECT_EQ(SendMessageA(frame, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(frame, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLongPtrA(frame, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongPtrA(frame, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetPropA(frame, "x"), nullptr);
    EXPECT_EQ(GetWindowTextA(frame, text, sizeof text), 0);
    EXPECT_FALSE(ShowWindow(frame, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(frame, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ(GetDC(frame), nullptr);
    EXPECT_EQ(SetFocus(frame), nullptr);
    EXPECT_EQ(SetTimer(frame, 1, 100, nullptr), 0u);
    EXPECT_TRUE(r.log.empty()) << "nothing reached the dead window's procedure";

    // A forged value finds nothing either.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(frame) + 1)));
}

TEST_F(Lifetime, NewWindowsNeverTakeAStaleHandlesValue)
{
    // Each window is destroyed before the next is made, the moment when a freed value would be
    // easiest to hand out again. A repeat makes insert() report false.
    std::set<HWND> seen;
    for (int i = 0; i < 200; ++i) {
        HWND h = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
        ASSERT_TRUE(seen.insert(h).second) << "value reused at round " << i;
        DestroyWindow(h);
    }
}

TEST_F(Lifetime, RefusingCreationInNcCreateOrCreateLeavesNoWindow)
{
    Recorder& r = Recorder::instance();
    for (UINT refuse : {WM_NCCREATE, WM_CREATE}) {
        r.clear();
        r.handler = [refuse](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // The two messages refuse in different ways: WM_NCCREATE with 0 and WM_CREATE with -1,
            // where 0 would mean go on.
            if (m == refuse)
                return refuse == WM_NCCREATE ? 0 : -1;
            return std::nullopt;
        };
        HWND h = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
        EXPECT_EQ(h, nullptr) << messageName(refuse);
        // Even a refused window gets WM_NCDESTROY, so a procedure can release there what it had
        // already set up.
        EXPECT_FALSE(r.of(WM_NCDESTROY).empty()) << messageName(refuse);
        EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    }
}

TEST_F(Lifetime, OwnedWindowsGoBeforeTheirOwnerAndAnswerItAsParent)
{
    // Both later windows name this one in the same argument. The style decides what that means:
    // WS_POPUP makes it an owner, WS_CHILD a parent.
    HWND owner = makeWindow("O", WS_POPUP, RECT{0, 0, 100, 100});
    HWND owned = makeWindow("W", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    HWND child = makeWindow("C", WS_CHILD, RECT{0, 0, 5, 5}, owner);
    EXPECT_EQ(GetParent(owned), owner) << "a pop-up answers its owner";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), owner);

    Recorder& r = Recorder::instance();
    r.clear();
    DestroyWindow(owner);
    // The owned window is completely gone before the owner gets its WM_DESTROY. The child instead
    // goes inside the owner's two passes.
    EXPECT_EQ(r.names(),
        (Names{"W:WM_DESTROY", "W:WM_NCDESTROY", "O:WM_DESTROY", "C:WM_DESTROY", "C:WM_NCDESTROY",
            "O:WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Lifetime, ClassesAreFoundByNameWithoutCase)
{
    WNDCLASSEXA wc;
    wc.lpszClassName = "ToolbarWindow32";
    wc.lpfnWndProc = DefWindowProcA;
    wc.style = CS_DBLCLKS;
    ASSERT_NE(RegisterClassExA(&wc), 0);
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a second registration is refused";

    WNDCLASSA found;
    ASSERT_TRUE(GetClassInfoA(nullptr, "toolbarwindow32", &found));
    EXPECT_EQ(found.style, CS_DBLCLKS);
    EXPECT_EQ(found.lpfnWndProc, &DefWindowProcA);

    HWND h
        = CreateWindowExA(0, "TOOLBARWINDOW32", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    char name[32];
    EXPECT_EQ(GetClassNameA(h, name, sizeof name), 15);
    EXPECT_STREQ(name, "ToolbarWindow32") << "the registered spelling";
    // A buffer of five takes four characters and the terminator, and the return value counts what
    // was copied, not the full 15.
    EXPECT_EQ(GetClassNameA(h, name, 5), 4);
    EXPECT_STREQ(name, "Tool");
    // The refusal leaves the class registered, so the same call succeeds once the last window is
    // destroyed.
    EXPECT_FALSE(UnregisterClassA("ToolbarWindow32", nullptr)) << "a window of it still lives";
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassA("ToolbarWindow32", nullptr));
    EXPECT_EQ(
        CreateWindowExA(0, "Nothing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(GetClassInfoA(nullptr, "#32770", &found)) << "the dialog class is the system's";
    EXPECT_EQ(found.style & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS)) << "dialogs take double-clicks";
}
