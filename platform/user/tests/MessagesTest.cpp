/*
 * Tests how messages reach a window procedure, sent, posted or registered, and what can step in
 * between, such as replaced procedures and hooks. It also covers data kept with a window and the
 * clipboard. Replacement procedures and hooks are plain functions without a context argument, so
 * they share state through variables at namespace scope, which tests clear before use. Sent
 * messages run the procedure inside the call; posted ones wait until the test pumps or fetches
 * them, and several checks turn on that difference.
 */
#include "WindowTestSupport.h"

#include <atomic>
#include <cstring>
#include <thread>

using Names = std::vector<std::string>;

class Messages : public WindowSystemTest { };

namespace {

// Procedures of a subclassing chain write their mark and pass the message on.
std::string trail;
// Each variable keeps the procedure that was in place when the matching replacement was installed.
// The replacement forwards to it, so it must be filled before the next message arrives and is also
// what removal puts back.
WNDPROC firstOld = nullptr;
WNDPROC secondOld = nullptr;

// Leaves its mark before forwarding, so the trail reads from the outermost procedure inwards.
// Other messages pass through unmarked but must be forwarded too, or the window would lose its
// normal handling.
LRESULT firstSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER)
        trail += "first>";
    return CallWindowProcA(firstOld, w, m, wp, lp);
}

LRESULT secondSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER)
        trail += "second>";
    return CallWindowProcA(secondOld, w, m, wp, lp);
}

} // namespace

TEST_F(Messages, ProcedureReplacementsChainAndComeUndoneInReverseOrder)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    Recorder& r = Recorder::instance();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* expectedTrail;
        WNDPROC expectedProc;
    };
    // The steps depend on their order: each starts from the chain the one before left. Removal
    // goes backwards because restoring firstOld while the second replacement was installed would
    // cut both out at once.
    const Step steps[] = {
        {"first installed",
            [&] {
                firstOld = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(firstSubclass)));
            },
            "first>", firstSubclass},
        {"second installed",
            [&] {
                secondOld = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(secondSubclass)));
            },
            "second>first>", secondSubclass},
        {"second removed", [&] { SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(secondOld)); },
            "first>", firstSubclass},
        {"first removed", [&] { SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(firstOld)); },
            "", recordingProc},
    };
    for (const Step& s : steps) {
        s.act();
        // Cleared after the step has acted, so the trail and the log hold only what the one
        // message below causes.
        trail.clear();
        r.clear();
        SendMessageA(w, WM_USER, 0, 0);
        EXPECT_EQ(trail, s.expectedTrail) << s.what;
        EXPECT_EQ(r.of(WM_USER).size(), 1u) << s.what << ": the original procedure is reached once";
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), s.expectedProc) << s.what;
    }
    EXPECT_EQ(firstOld, recordingProc);
    // The second replacement found the first in place, not the original, which is what links the
    // chain.
    EXPECT_EQ(secondOld, firstSubclass);
}

namespace {

HHOOK cbtHook = nullptr;
WNDPROC dialogOriginal = nullptr;
std::vector<std::string> hookSeen;

// Records before it forwards, so the list shows the order in which messages came in, beginning
// with the first the dialog ever gets.
LRESULT dialogSubclass(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    hookSeen.push_back(std::string("subclass:") + messageName(m));
    return CallWindowProcA(dialogOriginal, w, m, wp, lp);
}

// HCBT_CREATEWND arrives when the window has a handle but has had no message yet, so a procedure
// swapped in here sees WM_NCCREATE. The result of the next hook is passed back because a non-zero
// answer would stop the creation.
LRESULT cbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND created = reinterpret_cast<HWND>(wParam);
        const auto* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        char name[16];
        GetClassNameA(created, name, sizeof name);
        hookSeen.push_back(std::string("cbt:") + name + ":" + cbt->lpcs->lpszName);
        if (std::string(name) == "#32770")
            dialogOriginal = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(created, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dialogSubclass)));
    }
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

HHOOK callHook = nullptr;

// Looks at a sent message before its procedure runs. The filter on one number keeps unrelated
// messages out of the list; the call is passed on either way.
LRESULT callWndProcHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message == WM_USER + 5)
        hookSeen.push_back("hook:" + std::to_string(cwp->wParam) + "," + std::to_string(cwp->lParam));
    return CallNextHookEx(callHook, code, wParam, lParam);
}

} // namespace

TEST_F(Messages, ACbtHookSubclassesADialogBeforeItsFirstMessage)
{
    hookSeen.clear();
    // The hook is bound to the current thread, the one that creates the dialog.
    cbtHook = SetWindowsHookExA(WH_CBT, cbtProc, nullptr, GetCurrentThreadId());
    ASSERT_NE(cbtHook, nullptr);
    HWND dialog = CreateWindowExA(
        0, "#32770", "Customize", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // Stops the test before the fixed indexes below could run past the end of the list.
    ASSERT_GE(hookSeen.size(), 3u);
    EXPECT_EQ(hookSeen[0], "cbt:#32770:Customize");
    EXPECT_EQ(hookSeen[1], "subclass:WM_NCCREATE");
    EXPECT_EQ(hookSeen[2], "subclass:WM_NCCALCSIZE");
    EXPECT_TRUE(UnhookWindowsHookEx(cbtHook));
    EXPECT_FALSE(UnhookWindowsHookEx(cbtHook)) << "a removed hook is gone";
    hookSeen.clear();
    CreateWindowExA(0, "#32770", "Later", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::count(hookSeen.begin(), hookSeen.end(), "cbt:#32770:Later"), 0);
}

TEST_F(Messages, ACallWndProcHookSeesASentMessageBeforeTheProcedure)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    hookSeen.clear();
    // Writes to the same list as the hook, so one comparison shows which of the two ran first.
    Recorder::instance().handler = [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 5)
            hookSeen.push_back("procedure:" + std::to_string(wp));
        return std::nullopt;
    };
    callHook = SetWindowsHookExA(WH_CALLWNDPROC, callWndProcHook, nullptr, GetCurrentThreadId());
    SendMessageA(w, WM_USER + 5, 3, 4);
    // Uses other values than the sent message, so the 9 in the list can only stem from this post.
    PostMessageA(w, WM_USER + 5, 9, 9);
    pumpAll();
    EXPECT_EQ(hookSeen, (std::vector<std::string>{"hook:3,4", "procedure:3", "procedure:9"}))
        << "posted messages reach the procedure without the hook";
    UnhookWindowsHookEx(callHook);
}

TEST_F(Messages, SendMessageIsReentrantThreeLevelsDeep)
{
    HWND a = makeWindow("A", WS_POPUP, RECT{0, 0, 10, 10});
    HWND b = makeWindow("B", WS_POPUP, RECT{0, 0, 10, 10});
    std::vector<std::string> order;
    Recorder::instance().handler = [&](HWND w, UINT m, WPARAM depth, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER)
            return std::nullopt;
        order.push_back("enter " + std::to_string(depth));
        LRESULT inner = 0;
        // The two windows take turns, so the first window is entered again while its call at depth
        // 1 is still running. The results add up on the way out: 30 at depth 3, 20 + 30 = 50 at
        // depth 2 and 10 + 50 = 60 at depth 1.
        if (depth < 3)
            inner = SendMessageA(w == a ? b : a, WM_USER, depth + 1, 0);
        order.push_back("leave " + std::to_string(depth));
        return static_cast<LRESULT>(depth) * 10 + inner;
    };
    EXPECT_EQ(SendMessageA(a, WM_USER, 1, 0), 10 + 20 + 30);
    EXPECT_EQ(
        order, (std::vector<std::string>{"enter 1", "enter 2", "enter 3", "leave 3", "leave 2", "leave 1"}));
}

TEST_F(Messages, PostedMessagesFromEightThreadsAllArriveInOrderPerThread)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    constexpr int kThreads = 8;
    constexpr int kEach = 10000;
    // Holds the next number expected from each thread. Only the handler touches it, on the thread
    // that dispatches, so it and the two counters need no lock; the count of failed posts is
    // atomic because the workers share it.
    std::vector<int> next(kThreads, 0);
    int outOfOrder = 0;
    int received = 0;
    Recorder::instance().handler = [&](HWND, UINT m, WPARAM thread, LPARAM number) -> std::optional<LRESULT> {
        if (m != WM_APP)
            return std::nullopt;
        if (next[thread] != number)
            ++outOfOrder;
        // Continues from the number that came, not the one expected, so a single gap counts once
        // instead of spoiling the rest of that thread's run.
        next[thread] = static_cast<int>(number) + 1;
        ++received;
        return 0;
    };
    Recorder::instance().ignored = {WM_APP};
    std::atomic<int> failedPosts{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                if (!PostMessageA(w, WM_APP, static_cast<WPARAM>(t), i))
                    ++failedPosts;
        });
    MSG m;
    // Runs while the workers are still posting. Only the order within a thread is checked, since
    // messages of different threads may mix freely.
    while (received < kThreads * kEach && GetMessageA(&m, nullptr, 0, 0))
        DispatchMessageA(&m);
    for (auto& t : workers)
        t.join();
    Recorder::instance().log.clear(); // the log of 80,000 messages is not needed
    EXPECT_EQ(received, kThreads * kEach);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(failedPosts.load(), 0);
}

TEST_F(Messages, AMessagePostedToAWindowThatIsGoneIsDroppedWithoutEffect)
{
    HWND gone = makeWindow("G", WS_POPUP, RECT{0, 0, 10, 10});
    HWND stays = makeWindow("S", WS_POPUP, RECT{0, 0, 10, 10});
    ASSERT_TRUE(PostMessageA(gone, WM_USER, 1, 0));
    ASSERT_TRUE(PostMessageA(stays, WM_USER, 2, 0));
    // Its message is already queued at this point. It must vanish there, so that pumping delivers
    // only the one for the window that stays.
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageA(gone, WM_USER, 3, 0));
    Recorder& r = Recorder::instance();
    // Drops the messages of the destruction, which would otherwise stand before the one expected.
    r.clear();
    pumpAll();
    EXPECT_EQ(r.names(), (Names{"S:WM_USER"}));
}

TEST_F(Messages, QuitEndsTheLoopWithItsCodeAfterWhatWasPostedBefore)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    PostMessageA(w, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    // WM_QUIT makes GetMessageA return false, which is what ends an ordinary loop. The structure
    // is filled all the same, with the exit code in wParam.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Messages, RegisteredMessagesHaveOneIdPerNameInTheirRange)
{
    const UINT a = RegisterWindowMessageA("WM_LINKLABEL_CLICKED");
    const UINT b = RegisterWindowMessageA("WM_LINKDROPPED_231");
    // The range from 0xC000 to 0xFFFF belongs to registered names, so the ids cannot meet WM_USER
    // or WM_APP numbers.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessageA("WM_LINKLABEL_CLICKED"), a);
    EXPECT_EQ(RegisterWindowMessageA("wm_linklabel_clicked"), a) << "names are compared without case";
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(Messages, PropertiesAreKeptByNameUntilRemoved)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    int look = 0;
    int proc = 0;
    EXPECT_TRUE(SetPropA(w, "MenuLookProp_MenuLook", &look));
    EXPECT_TRUE(SetPropA(w, "MenuLookProp_OldProc", &proc));
    EXPECT_EQ(GetPropA(w, "MenuLookProp_MenuLook"), &look);
    EXPECT_EQ(GetPropA(w, "menulookprop_oldproc"), &proc);
    // Removing hands back the stored pointer, which lets a caller free what it points to. A second
    // removal finds nothing and leaves the other property alone.
    EXPECT_EQ(RemovePropA(w, "MenuLookProp_MenuLook"), &look);
    EXPECT_EQ(GetPropA(w, "MenuLookProp_MenuLook"), nullptr);
    EXPECT_EQ(RemovePropA(w, "MenuLookProp_MenuLook"), nullptr);
    EXPECT_EQ(GetPropA(w, "MenuLookProp_OldProc"), &proc);
}

TEST_F(Messages, WindowLongsTextAndExtraBytes)
{
    WNDCLASSEXA wc;
    wc.lpszClassName = "WithExtra";
    wc.lpfnWndProc = recordingProc;
    // Room for two pointer-sized values, at offsets 0 and 8. Offset 16 is the first one outside.
    wc.cbWndExtra = 16;
    RegisterClassExA(&wc);
    HWND w = makeWindow("Title", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, WS_EX_TOOLWINDOW, "WithExtra");
    // The call returns the previous value, and extra bytes start out as zero.
    EXPECT_EQ(SetWindowLongPtrA(w, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 1234);
    EXPECT_EQ(GetWindowLongPtrA(w, 16), 0) << "outside the extra bytes";
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
    SetWindowLongPtrA(w, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 77);

    char text[8];
    EXPECT_EQ(GetWindowTextLengthA(w), 5);
    // The size includes the terminator, so three bytes give two characters.
    EXPECT_EQ(GetWindowTextA(w, text, 3), 2);
    EXPECT_STREQ(text, "Ti");
    EXPECT_TRUE(SetWindowTextA(w, "Åsa"));
    // The first letter takes two bytes and the others one each, which makes four.
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 4) << "lengths count UTF-8 bytes";
    EXPECT_STREQ(text, "Åsa");
}

TEST_F(Messages, TheClipboardHoldsTextUntilEmptied)
{
    HWND w = makeWindow("W", WS_POPUP, RECT{0, 0, 10, 10});
    const std::string text = "Åsa Öberg, 1923";
    // The clipboard takes movable memory, which has to be locked to get an address. One more byte
    // is allocated for the terminator that ends CF_TEXT.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);

    // The refused call leaves the block with the test, so the same handle can be offered again
    // below. Once accepted it belongs to the clipboard, and the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr) << "the clipboard must be open";
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w)) << "one opening at a time";
    // Emptying also makes the window that opened the clipboard its owner, which
    // GetClipboardOwner() confirms after closing.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardOwner(), w);

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(got))), text);
    // The handle is only lent by the clipboard: it is unlocked here but not freed, and must not be
    // used after the emptying that follows.
    GlobalUnlock(got);
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}
