/*
 * Keeps the active window, the focus, the mouse capture and the mouse tracking in the state shared
 * through ui(), and tells the windows concerned when these change. Activation changes go through
 * activateWindow, which SetFocus also uses to activate the top-level window before the focus moves
 * into it. Hooks and message handlers can change this state or destroy windows while a change is
 * under way, so handles and state are tested again after such calls. forgetWindow alone clears the
 * state without a message.
 */
#include "Hooks.h"
#include "UiState.h"
#include "WindowManager.h"

namespace platform::user {

namespace {

// The test for windows picked by the code itself or by input. activateWindow does not repeat it,
// so a caller that chooses a window has to ask first.
bool canActivate(const Window& w)
{
    return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !(w.exStyle & WS_EX_NOACTIVATE)
        && !w.destroying && isTopLevel(w);
}

void sendActivateApp(bool active)
{
    // Set before the messages go out, so a handler that calls GetForegroundWindow already gets the
    // new answer.
    ui().appActive = active;
    auto desktop = findWindow(desktopHandle());
    // A copy, because a handler may create, destroy or reorder top-level windows while the loop
    // runs. IsWindow then skips those that are gone.
    const std::vector<HWND> tops = desktop ? desktop->children : std::vector<HWND>{};
    for (HWND top : tops)
        if (IsWindow(top))
            deliver(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

} // namespace

// Null deactivates without asking the hooks. Otherwise a hook may refuse, the old window is told,
// the state changes, the window is raised and is told last.
void activateWindow(HWND window, WPARAM how)
{
    HWND old = ui().active;
    if (old == window)
        return;
    // A nonzero answer refuses the activation while no state has changed and no message has been
    // sent.
    if (window && hasHooks(WH_CBT)
        && callHookChain(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(window), 0))
        return;
    if (old && IsWindow(old)) {
        deliver(old, WM_NCACTIVATE, FALSE, 0);
        deliver(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    // The hook or the old window's handlers may have destroyed the new window. That case continues
    // as a plain deactivation.
    ui().active = window && IsWindow(window) ? window : nullptr;
    if (!ui().active) {
        if (ui().focus) {
            HWND lost = ui().focus;
            // Cleared before the message, so GetFocus already returns null inside the WM_KILLFOCUS
            // handler.
            ui().focus = nullptr;
            deliver(lost, WM_KILLFOCUS, 0, 0);
        }
        if (ui().appActive)
            sendActivateApp(false);
        return;
    }
    if (!ui().appActive)
        sendActivateApp(true);
    auto w = findWindow(window);
    // The front of the desktop's child list is the topmost window. SWP_NOACTIVATE keeps the raise
    // from starting another activation.
    if (w && w->parent) {
        auto desktop = findWindow(w->parent);
        if (desktop && !desktop->children.empty() && desktop->children.front() != window)
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    deliver(window, WM_NCACTIVATE, TRUE, 0);
    deliver(window, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), 0), reinterpret_cast<LPARAM>(old));
}

// With null no window is left out, which is how inputProgramActivated asks for the topmost
// candidate.
void activateAnotherThan(HWND window)
{
    // The owner first, then the topmost other window that may be active.
    auto w = findWindow(window);
    if (w && w->owner) {
        if (auto owner = findWindow(w->owner); owner && canActivate(*owner)) {
            activateWindow(w->owner, WA_ACTIVE);
            return;
        }
    }
    if (auto desktop = findWindow(desktopHandle()))
        for (HWND top : desktop->children)
            if (auto t = findWindow(top); t && top != window && canActivate(*t)) {
                // The walk has to end after this call, since activation can reorder the list being
                // walked.
                activateWindow(top, WA_ACTIVE);
                return;
            }
    activateWindow(nullptr, WA_INACTIVE);
}

namespace {
// The window to return to when the program is activated again. forgetWindow does not clear it, so
// its reader must check that the window still exists.
HWND activeBeforeLeaving = nullptr;
} // namespace

void inputProgramDeactivated()
{
    if (!ui().active)
        return;
    // Saved first, because the next call clears ui().active.
    activeBeforeLeaving = ui().active;
    activateWindow(nullptr, WA_INACTIVE);
}

void inputProgramActivated()
{
    if (ui().active)
        return;
    HWND back = activeBeforeLeaving;
    // Used for one return only, so a later activation cannot pick up an old handle.
    activeBeforeLeaving = nullptr;
    // A window destroyed or hidden in the meantime is not brought back; the topmost window that
    // can be activated takes its place.
    if (back && IsWindow(back) && IsWindowVisible(back))
        activateWindow(back, WA_ACTIVE);
    else
        activateAnotherThan(nullptr);
}

// Removes a window's handle from the shared state so that no field keeps naming it. No focus,
// activation or capture messages are sent.
void forgetWindow(HWND window)
{
    UiState& s = ui();
    if (s.focus == window)
        s.focus = nullptr;
    if (s.active == window)
        s.active = nullptr;
    if (s.capture == window)
        s.capture = nullptr;
    if (s.mouseWindow == window)
        s.mouseWindow = nullptr;
    if (s.trackLeave == window)
        s.trackLeave = nullptr;
    if (s.trackHover == window)
        s.trackHover = nullptr;
    if (s.lastClick.window == window)
        s.lastClick = ClickRecord{};
    if (s.caretWindow == window)
        s.caretWindow = nullptr;
}

// A child stands for its top-level window here. Null means that no window is to stay active.
void inputActivation(HWND window)
{
    if (!window) {
        activateWindow(nullptr, WA_INACTIVE);
        return;
    }
    auto w = findWindow(topLevelOf(window));
    if (!w)
        return;
    if (w->style & WS_DISABLED) {
        // Its modal dialog takes the activation instead.
        if (auto desktop = findWindow(desktopHandle()))
            for (HWND top : desktop->children)
                if (auto t = findWindow(top); t && t->owner == w->handle && canActivate(*t)) {
                    activateWindow(top, WA_ACTIVE);
                    return;
                }
        // Without an owned window that can take over, the activation stays where it is.
        return;
    }
    if (canActivate(*w))
        activateWindow(w->handle, WA_ACTIVE);
}

} // namespace platform::user

using namespace platform::user;

// Null takes the focus away and leaves the activation alone. The result is the previous focus, or
// null when the window is unknown, is the desktop, is refused by a hook or dies during activation.
HWND SetFocus(HWND window)
{
    HWND old = ui().focus;
    if (window) {
        auto w = findWindow(window);
        if (!w || isDesktop(window))
            return nullptr;
        if (hasHooks(WH_CBT)
            && callHookChain(
                WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(old)))
            return nullptr;
        HWND top = topLevelOf(window);
        if (top && ui().active != top)
            activateWindow(top, WA_ACTIVE);
        if (!IsWindow(window))
            return nullptr;
        // Read again, because handlers run by the activation may have moved the focus, even to
        // this very window.
        old = ui().focus;
    }
    if (old == window)
        return old;
    // Stored before either message, so GetFocus inside WM_KILLFOCUS already names the new window.
    ui().focus = window;
    if (old && IsWindow(old))
        deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window. WM_SETFOCUS
    // would then announce a focus the window does not have.
    if (window && ui().focus == window && IsWindow(window))
        deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    return ui().focus;
}

HWND SetActiveWindow(HWND window)
{
    HWND old = ui().active;
    auto w = findWindow(window);
    if (!w)
        return nullptr;
    activateWindow(topLevelOf(window), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    return ui().active;
}

// Null while the program as a whole is inactive.
HWND GetForegroundWindow()
{
    return ui().appActive ? ui().active : nullptr;
}

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    activateWindow(topLevelOf(window), WA_ACTIVE);
    // TRUE says that the window exists; a hook may still have refused the activation.
    return TRUE;
}

HWND SetCapture(HWND window)
{
    HWND old = ui().capture;
    if (!IsWindow(window) || old == window)
        return old;
    // Stored first, so GetCapture inside WM_CAPTURECHANGED returns the new holder.
    ui().capture = window;
    if (old && IsWindow(old))
        deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = ui().capture;
    // Cleared before the message, so a handler that releases the capture again causes no second
    // message.
    ui().capture = nullptr;
    if (old && IsWindow(old))
        deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return ui().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    // Cancelling affects a request only when it belongs to the same window; tracking for another
    // window goes on.
    if (track->dwFlags & TME_CANCEL) {
        if ((track->dwFlags & TME_LEAVE) && ui().trackLeave == track->hwndTrack)
            ui().trackLeave = nullptr;
        if ((track->dwFlags & TME_HOVER) && ui().trackHover == track->hwndTrack)
            stopHoverWait();
        return TRUE;
    }
    if (track->dwFlags & TME_HOVER) {
        if (!IsWindow(track->hwndTrack))
            return FALSE;
        ui().hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        startHoverWait(track->hwndTrack, ui().cursorPos);
    }
    // Hover and leave may be requested in one call, so a hover request continues to this point.
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    auto w = findWindow(track->hwndTrack);
    if (!w)
        return FALSE;
    // Tracking a window the mouse is not in reports the leave at once.
    HWND under = WindowFromPoint(ui().cursorPos);
    // The match is exact: with the mouse over a child of the tracked window, the leave is reported
    // too.
    if (under != track->hwndTrack) {
        PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    ui().trackLeave = track->hwndTrack;
    return TRUE;
}
