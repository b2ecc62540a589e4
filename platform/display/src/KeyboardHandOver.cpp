#include "KeyboardHandOver.h"

#include <algorithm>
#include <utility>

namespace platform::display {

KeyboardHandOver::KeyboardHandOver(Send send, IsHeld isHeld)
    : m_send(std::move(send))
    , m_isHeld(std::move(isHeld))
{ }

void KeyboardHandOver::key(int place, int virtualKey, bool down, bool repeat)
{
    if (!down) {
        // SDL presses again right after the gain, before any release: its presses are over.
        endPressingAgain();
        m_releasing.push_back(Key{place, virtualKey});
        return;
    }
    auto kept
        = std::find_if(m_kept.begin(), m_kept.end(), [place](const Key& k) { return k.place == place; });
    if (kept != m_kept.end()) {
        // Held all along. SDL presses it again after a gain, or, before the gain (a window
        // manager hands the keyboard over a while after the window is shown), takes its repeat
        // for a fresh press, having let go of it: either is no press of its own.
        m_kept.erase(kept);
        if (!repeat)
            return;
    }
    sendReleases(m_releasing);
    if (repeat && !m_down.contains(virtualKey))
        return;
    send(virtualKey, true);
}

void KeyboardHandOver::keyLetGoBySdl(int place, int virtualKey)
{
    if (!m_isHeld || !m_isHeld(place)) {
        key(place, virtualKey, false, false);
        return;
    }
    endPressingAgain();
    if (std::none_of(m_kept.begin(), m_kept.end(), [place](const Key& k) { return k.place == place; }))
        m_kept.push_back(Key{place, virtualKey});
}

void KeyboardHandOver::send(int virtualKey, bool down)
{
    // A key let go already (said when the keyboard showed it up) is not let go again.
    if (!down && m_down.erase(virtualKey) == 0)
        return;
    if (down)
        m_down.insert(virtualKey);
    m_send(virtualKey, down);
}

void KeyboardHandOver::windowLostKeyboard()
{
    endPressingAgain();
    m_kept.insert(m_kept.end(), m_releasing.begin(), m_releasing.end());
    m_releasing.clear();
}

void KeyboardHandOver::windowGainedKeyboard()
{
    sendReleases(m_releasing);
    m_pressingAgain = true;
}

void KeyboardHandOver::settle()
{
    sendReleases(m_releasing);
    endPressingAgain();
    // Let go on the keyboard while SDL did not tell: whenever that is known, it is said.
    if (m_isHeld)
        releaseKeptLetGo();
}

void KeyboardHandOver::programLostKeyboard()
{
    settle();
    sendReleases(m_kept);
}

void KeyboardHandOver::endPressingAgain()
{
    if (!m_pressingAgain)
        return;
    // A kept key that SDL did not press again was let go while the keyboard was on its way,
    // unless the keyboard holds it still: SDL's press again may come later, after other
    // events, or never, when SDL took the keyboard's word before the key went down for it.
    m_pressingAgain = false;
    if (m_isHeld)
        releaseKeptLetGo();
    else
        sendReleases(m_kept);
}

void KeyboardHandOver::releaseKeptLetGo()
{
    std::vector<Key> released;
    std::erase_if(m_kept, [&](const Key& k) {
        if (m_isHeld(k.place))
            return false;
        released.push_back(k);
        return true;
    });
    sendReleases(released);
}

void KeyboardHandOver::sendReleases(std::vector<Key>& keys)
{
    // Taken first: a key sent may run code that comes back here.
    const std::vector<Key> released = std::exchange(keys, {});
    for (const Key& k : released)
        send(k.virtualKey, false);
}

} // namespace platform::display
