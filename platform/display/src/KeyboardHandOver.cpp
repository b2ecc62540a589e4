#include "KeyboardHandOver.h"

#include <algorithm>
#include <utility>

namespace platform::display {

KeyboardHandOver::KeyboardHandOver(Send send)
    : m_send(std::move(send))
{ }

void KeyboardHandOver::key(int place, int virtualKey, bool down, bool repeat)
{
    if (!down) {
        // SDL presses again right after the gain, before any release: its presses are over.
        endPressingAgain();
        m_releasing.push_back(Key{place, virtualKey});
        return;
    }
    if (m_pressingAgain && !repeat) {
        auto kept
            = std::find_if(m_kept.begin(), m_kept.end(), [place](const Key& k) { return k.place == place; });
        if (kept != m_kept.end()) {
            m_kept.erase(kept); // held all along
            return;
        }
    }
    sendReleases(m_releasing);
    m_send(virtualKey, true);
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
    // A kept key that SDL did not press again was let go while the keyboard was on its way.
    m_pressingAgain = false;
    sendReleases(m_kept);
}

void KeyboardHandOver::sendReleases(std::vector<Key>& keys)
{
    // Taken first: a key sent may run code that comes back here.
    const std::vector<Key> released = std::exchange(keys, {});
    for (const Key& k : released)
        m_send(k.virtualKey, false);
}

} // namespace platform::display
