/*
 * Records what controls send to their parent window and gives tests the means to create and
 * operate those controls. The window procedure appends to the single ParentState, and take() hands
 * the collected list to the test. Helpers that create or click pump the driver before they return,
 * so that the effects have been delivered by then. That state outlives a single test, so the
 * fixture resets it when it is built and again when it ends.
 */
#include "ControlTestSupport.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const Notification& n)
{
    return out << "{message " << n.message << ", id " << n.id << ", code " << static_cast<int>(n.code) << "}";
}

Notification command(int id, WORD code)
{
    return Notification{WM_COMMAND, id, code};
}

Notification notify(int id, UINT code)
{
    return Notification{WM_NOTIFY, id, code};
}

ParentState& parentState()
{
    static ParentState state;
    return state;
}

namespace {

LRESULT parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    auto& state = parentState();
    switch (m) {
    case WM_COMMAND:
        state.received.push_back(command(LOWORD(wp), HIWORD(wp)));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        state.received.push_back(notify(static_cast<int>(header->idFrom), header->code));
        // Recorded before the handler runs; the handler's result goes back to the control, which
        // may act on it.
        return state.onNotify ? state.onNotify(header) : 0;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // Copied, because the structure behind lp is valid just while the message is handled.
        state.drawn.push_back(*item);
        state.received.push_back(Notification{WM_DRAWITEM, static_cast<int>(item->CtlID), item->itemState});
        return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll bar control passes its window in lp; a window's own scroll bar passes zero and
        // is recorded with id 0. The low word is the scroll request, and the thumb position in the
        // high word is not kept.
        state.received.push_back(
            Notification{m, lp ? GetDlgCtrlID(reinterpret_cast<HWND>(lp)) : 0, LOWORD(wp)});
        return 0;
    case WM_CTLCOLORSTATIC:
        if (state.staticBrush)
            return reinterpret_cast<LRESULT>(state.staticBrush);
        return DefWindowProcA(w, m, wp, lp);
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

} // namespace

ControlTest::ControlTest()
{
    parentState() = ParentState{};
    InitCommonControls();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "ControlTestParent";
    // A class background may be a system colour's index plus one, so that index 0 differs from no
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.style = CS_DBLCLKS;
    RegisterClassExA(&wc);
    parent = CreateWindowExA(0, "ControlTestParent", "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
        nullptr, nullptr, nullptr);
    driver.pump();
}

ControlTest::~ControlTest()
{
    // The fixture deletes the brush a test put here, so the test must not delete it too.
    if (parentState().staticBrush)
        DeleteObject(parentState().staticBrush);
    parentState() = ParentState{};
}

HWND ControlTest::create(
    const char* className, const char* text, DWORD style, RECT where, int id, DWORD exStyle)
{
    HWND w = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, where.left, where.top,
        where.right - where.left, where.bottom - where.top, parent,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    driver.pump();
    return w;
}

std::vector<Notification> ControlTest::take()
{
    driver.pump();
    return std::exchange(parentState().received, {});
}

std::vector<UINT> ControlTest::takeCodes(UINT message)
{
    std::vector<UINT> codes;
    // Empties the whole list: notifications of other kinds are lost, not kept for a later take().
    for (const Notification& n : take())
        if (n.message == message)
            codes.push_back(n.code);
    return codes;
}

POINT ControlTest::screenOf(HWND window, POINT client) const
{
    ClientToScreen(window, &client);
    return client;
}

void ControlTest::pressAt(HWND window, POINT client)
{
    const POINT at = screenOf(window, client);
    // The move comes first, so that the pointer is already over the spot when the button changes.
    platform::user::inputMouseMove(at);
    platform::user::inputMouseButton(platform::user::MouseButton::Left, true, at);
    driver.pump();
}

void ControlTest::releaseAt(HWND window, POINT client)
{
    const POINT at = screenOf(window, client);
    platform::user::inputMouseMove(at);
    platform::user::inputMouseButton(platform::user::MouseButton::Left, false, at);
    driver.pump();
}

std::string windowTextOf(HWND window)
{
    // One byte more for the closing zero, then cut to the length copied: "200" needs 4 bytes and
    // ends as 3.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}
