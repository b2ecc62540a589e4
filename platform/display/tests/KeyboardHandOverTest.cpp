#include "KeyboardHandOver.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

using platform::display::KeyboardHandOver;

namespace {

struct NamedKey {
    const char* name;
    int place;
    int virtualKey;
};

constexpr NamedKey kKeys[]
    = {{"Alt", 226, 0x12}, {"F", 9, 'F'}, {"Shift", 225, 0x10}, {"Enter", 40, 0x0D}, {"Down", 81, 0x28}};

const NamedKey* keyNamed(const std::string& name)
{
    for (const NamedKey& k : kKeys)
        if (name == k.name)
            return &k;
    return nullptr;
}

std::string nameOf(int virtualKey)
{
    for (const NamedKey& k : kKeys)
        if (k.virtualKey == virtualKey)
            return k.name;
    return "?";
}

// Plays what SDL says, in a few words: "Alt+" a press, "Alt-" a release, "Alt*" a repeat,
// "lost" and "gained" the keyboard leaving or reaching one of the program's windows, "settle"
// anything else, "away" the keyboard going to another program, "Alt~" a release SDL made by
// itself with no word of the keyboard's; "Alt^" and "Alt_" say that
// the keyboard holds the key, or no longer, ahead of SDL's queued events (without either word
// the hand-over is not told). Answers what the window system heard, in the same words.
std::string play(const std::string& said)
{
    std::string heard;
    std::set<int> held;
    // Without a word of the keyboard's state, the hand-over goes by SDL's timing alone.
    const bool keyboardTells = said.find_first_of("^_") != std::string::npos;
    KeyboardHandOver keyboard(
        [&heard](int virtualKey, bool down) {
            heard += (heard.empty() ? "" : " ") + nameOf(virtualKey) + (down ? "+" : "-");
        },
        keyboardTells ? KeyboardHandOver::IsHeld([&held](int place) { return held.contains(place); })
                      : nullptr);
    std::istringstream words(said);
    std::string word;
    while (words >> word) {
        if (word == "lost") {
            keyboard.windowLostKeyboard();
        } else if (word == "gained") {
            keyboard.windowGainedKeyboard();
        } else if (word == "settle") {
            keyboard.settle();
        } else if (word == "away") {
            keyboard.programLostKeyboard();
        } else {
            const NamedKey* k = keyNamed(word.substr(0, word.size() - 1));
            if (!k) {
                ADD_FAILURE() << "no key in " << word;
                continue;
            }
            const char how = word.back();
            if (how == '^')
                held.insert(k->place);
            else if (how == '_')
                held.erase(k->place);
            else if (how == '~')
                keyboard.keyLetGoBySdl(k->place, k->virtualKey);
            else
                keyboard.key(k->place, k->virtualKey, how != '-', how == '*');
        }
    }
    keyboard.settle();
    return heard;
}

struct HandOverCase {
    const char* what;
    const char* said;
    const char* heard;
};

} // namespace

TEST(KeyboardHandOver, KeysHeldWhileTheKeyboardMovesBetweenTheProgramsWindowsStayHeld)
{
    const HandOverCase cases[] = {
        {"a stroke, its release once nothing follows", "F+ F- settle", "F+ F-"},
        {"a release before the next press", "F+ F- Shift+", "F+ F- Shift+"},
        {"repeats pass", "Down+ Down* Down* Down-", "Down+ Down+ Down+ Down-"},
        // Without a window manager the File menu takes the keyboard as Alt+F opens it.
        {"Alt held while the menu takes the keyboard", "Alt+ F+ F- Alt- lost gained Alt+ settle Alt- settle",
            "Alt+ F+ F- Alt-"},
        // The menu closes, the keyboard goes nowhere, then back to the frame.
        {"Alt held through a menu that comes and goes",
            "Alt+ F+ F- settle Alt- lost gained Alt+ settle Alt- lost settle gained Alt+ settle",
            "Alt+ F+ F-"},
        {"Enter held while a dialog takes the keyboard", "Enter+ Enter- lost gained Enter+ settle", "Enter+"},
        // A window manager gives the question the keyboard a while after it is shown; SDL has
        // let go of Enter meanwhile and takes its first repeat for a fresh press.
        {"Enter held while a window manager hands the keyboard over late",
            "Enter+ Enter- lost settle Enter+ settle Enter* settle gained settle Enter* Enter- settle",
            "Enter+ Enter+ Enter+ Enter-"},
        {"Enter held, let go and pressed anew while the keyboard is on its way",
            "Enter+ Enter- lost settle Enter+ settle gained settle Enter- settle Enter+ settle",
            "Enter+ Enter- Enter+"},
        // SDL says the gain, then other events, and presses Enter again only later: the
        // keyboard has held it all along.
        {"Enter held, SDL's press again coming after other events",
            "Enter^ Enter+ Enter- lost settle gained settle Enter+ settle Enter* Enter- Enter_ settle",
            "Enter+ Enter+ Enter-"},
        {"Enter held and let go while SDL knew nothing of it",
            "Enter^ Enter+ Enter- lost settle gained settle settle Enter_ settle Enter+ settle",
            "Enter+ Enter- Enter+"},
        // Enter let go as the keyboard moves, and the X server's repeat of it, sent before
        // the release, still queued: no press.
        {"a repeat of a key let go meanwhile",
            "Enter^ Enter+ Enter- lost settle Enter_ gained settle Enter* settle Enter- settle",
            "Enter+ Enter-"},
        // SDL lets go of Enter by itself and says the window lost the keyboard only after
        // other events; the X server's repeat of Enter, the question's by then, is a repeat.
        {"SDL's own release told apart from the loss",
            "Enter^ Enter+ Enter~ settle lost settle gained settle Enter* settle Enter_ Enter- settle",
            "Enter+ Enter+ Enter-"},
        {"SDL's own release of a key let go meanwhile", "Enter^ Enter+ Enter_ Enter~ settle",
            "Enter+ Enter-"},
        {"SDL's own release where the keyboard does not tell", "Enter+ Enter~ settle", "Enter+ Enter-"},
        {"a key let go while the keyboard was on its way", "Alt+ Alt- lost settle gained settle",
            "Alt+ Alt-"},
        {"a release just before a gain is a release", "F+ F- gained settle", "F+ F-"},
        {"the keyboard goes to another program", "Shift+ Alt+ Shift- Alt- lost away",
            "Shift+ Alt+ Shift- Alt-"},
        {"a key held as the keyboard comes from another program", "gained Shift+ settle Shift-",
            "Shift+ Shift-"},
        {"Alt pressed anew after the gain is pressed anew", "Alt+ Alt- lost gained Alt+ settle Alt- Alt+",
            "Alt+ Alt- Alt+"},
    };
    for (const HandOverCase& c : cases)
        EXPECT_EQ(play(c.said), c.heard) << c.what << ": " << c.said;
}
