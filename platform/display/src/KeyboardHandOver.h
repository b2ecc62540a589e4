#pragma once

// Held keys across the keyboard's moves between the program's own desktop windows.
//
// SDL tells of the keyboard window by window. When the keyboard leaves a window it lets go of
// every key it saw held, just before it says the window lost the keyboard; when a window gains
// it, it presses again, just after saying so, every key that is still down. Without a window
// manager each pop-up (a menu, a tip) takes the keyboard as it is shown, so a person who holds
// Alt and presses F would have the window system see Alt let go and pressed anew while the
// File menu opens: a fresh Alt closes a menu. For the program the keyboard never left, and the
// keys were held all along; only what really changed meanwhile is passed on. A window manager
// hands the keyboard over a while after the window that takes it is shown: the key repeats that
// come meanwhile, which SDL takes for fresh presses, are repeats of the key held all along, so
// that a held Enter that opened a question does not answer it.

#include <functional>
#include <set>
#include <vector>

namespace platform::display {

class KeyboardHandOver {
public:
    // A key as the window system is to hear of it.
    using Send = std::function<void(int virtualKey, bool down)>;
    // Whether a key (by its place) is down on the keyboard now, ahead of the events still
    // queued. Without it a key SDL let go of is taken for let go unless SDL presses it again
    // right after the gain.
    using IsHeld = std::function<bool(int place)>;

    explicit KeyboardHandOver(Send send, IsHeld isHeld = nullptr);

    // A key of the desktop, by its place on the keyboard, as SDL reports it. A repeat of a key
    // the window system was told is up is no press: its own press was let go meanwhile.
    void key(int place, int virtualKey, bool down, bool repeat);
    // SDL let go of a key by itself, with no word of the keyboard's (it does so as the
    // keyboard leaves a window, at times before it says the window lost it): a key the
    // keyboard still holds stays held.
    void keyLetGoBySdl(int place, int virtualKey);
    // One of the program's windows lost the keyboard: the releases just before were SDL's.
    void windowLostKeyboard();
    // One of the program's windows gained the keyboard: the presses just after are SDL's.
    void windowGainedKeyboard();
    // Any other event, or the end of the events at hand: what came before stands as it was said.
    void settle();
    // The keyboard went to another program: nothing is held for the program any more.
    void programLostKeyboard();

private:
    struct Key {
        int place;
        int virtualKey;
    };
    void endPressingAgain();
    // Releases the kept keys the keyboard no longer holds.
    void releaseKeptLetGo();
    void sendReleases(std::vector<Key>& keys);
    void send(int virtualKey, bool down);

    Send m_send;
    IsHeld m_isHeld;
    std::vector<Key> m_releasing; // released, but the loss of the keyboard may follow
    std::vector<Key> m_kept; // let go by SDL as the keyboard left a window: still held here
    bool m_pressingAgain = false; // right after a window gained the keyboard
    std::set<int> m_down; // the virtual keys the window system was told are down
};

} // namespace platform::display
