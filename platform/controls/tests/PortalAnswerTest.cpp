#include "platform/portalchooser.h"

#include <gtest/gtest.h>

#include <string>

using platform::controls::PortalAnswer;

// Every way the portal's chooser ends is the user's answer: only a choice of a local file opens
// anything, and no ending brings up the built-in chooser after the portal's.
TEST(PortalAnswers, EveryResponseIsTheUsersAnswer)
{
    struct Case {
        uint32_t response;
        const char* chosen;
        PortalAnswer expected;
    };
    const Case cases[] = {
        {0, "/home/a/Arkiv/bild.jpg", PortalAnswer::Chosen},
        {0, "", PortalAnswer::Cancelled}, // chosen, but no local file (an address of another kind)
        {1, "", PortalAnswer::Cancelled}, // the chooser's Cancel
        {2, "", PortalAnswer::Cancelled}, // Escape or the window's close
        {2, "/home/a/Arkiv/bild.jpg", PortalAnswer::Cancelled},
        {3, "", PortalAnswer::Cancelled}, // an ending this program does not know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.response) + " " + c.chosen);
        EXPECT_EQ(platform::controls::portalAnswerOf(c.response, c.chosen), c.expected);
    }
}
