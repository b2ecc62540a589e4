#include "XKeyTrail.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

using platform::display::XKeyTrail;

namespace {

// Plays events in a few words: "x36+" and "x36-" the X server's press and release of the key
// of X code 36, "s40+" and "s40-" SDL's press and release of the key at place 40, "map36" the
// keys down (here 36) as a window gains the keyboard, "other" any other SDL event, "away" the
// keyboard going to another program. Answers what each SDL key event is: "R" a repeat of a key
// the X server had down, "O" a release of SDL's own, "." neither.
std::string play(const std::string& said)
{
    XKeyTrail trail;
    std::string told;
    std::istringstream words(said);
    std::string word;
    while (words >> word) {
        if (word == "other") {
            trail.sdlEvent();
        } else if (word == "away") {
            trail.forgetKeysDown();
        } else if (word.rfind("map", 0) == 0) {
            std::array<unsigned char, 32> keys{};
            const unsigned code = static_cast<unsigned>(std::stoi(word.substr(3)));
            keys[code / 8] |= static_cast<unsigned char>(1u << (code % 8));
            trail.xKeymap(keys);
        } else {
            const int number = std::stoi(word.substr(1, word.size() - 2));
            const bool down = word.back() == '+';
            if (word[0] == 'x') {
                trail.xKey(static_cast<unsigned>(number), down);
            } else {
                const XKeyTrail::SdlKey key = trail.sdlKey(number, down);
                told += std::string(told.empty() ? "" : " ") + (key.xRepeat ? "R" : key.sdlsOwn ? "O" : ".");
            }
        }
    }
    return told;
}

} // namespace

TEST(XKeyTrail, TellsTheXServersRepeatsAndSdlsOwnReleases)
{
    const struct {
        const char* what;
        const char* said;
        const char* told;
    } cases[] = {
        {"a stroke", "x36+ s40+ x36- s40-", ". ."},
        {"SDL lets go as the keyboard leaves a window", "x36+ s40+ s40-", ". O"},
        // The key was held all along; SDL takes the repeat for a fresh press.
        {"the X server's repeat after SDL let go", "x36+ s40+ s40- x36+ s40+ x36- s40-", ". O R ."},
        {"a press again after a release is no repeat", "x36+ s40+ x36- s40- x36+ s40+", ". . ."},
        {"the X event is for the SDL event right after it only", "x36+ other s40+ x36- other s40-", ". O"},
        {"a key down as the window gained the keyboard", "map36 x36+ s40+", "R"},
        {"a key down as the keyboard came back from another program", "x36+ s40+ away x36+ s40+", ". ."},
        // SDL let go of both keys itself and drops the X server's release of the first, whose
        // key it had let go of: the next release of SDL's own is still its own.
        {"an X release whose SDL release was dropped", "x36+ s40+ x50+ s225+ s40- x36- s225-", ". . O O"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(play(c.said), c.told) << c.what << ": " << c.said;
}
