#pragma once

// The desktop's own file chooser, where a desktop portal answers on the session bus: the
// chooser a user knows from every other program, with the desktop's places and search. The
// built-in choosers stand in where there is none (no session bus, no portal, a headless
// display).

#include "platform/gditypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::controls {

struct PortalFilter {
    std::string name;
    std::vector<std::string> patterns; // "*.jpg": matched in any letter case
};

struct PortalRequest {
    HWND owner = nullptr; // kept disabled while the chooser is open; its window is the parent
    std::string title; // empty: the built-in chooser's title
    bool folder = false; // choose a folder rather than a file
    std::string startFolder;
    std::vector<PortalFilter> filters; // the first is chosen at the start
};

enum class PortalAnswer { Unavailable, Cancelled, Chosen };

// Shows the portal's chooser and waits for it, keeping the program's windows painted.
// Unavailable when the call for it fails (no portal, an error, no answer within five seconds)
// or the portal ends while its chooser is up, so the caller shows its built-in chooser
// instead; the portal's chooser is then closed.
PortalAnswer chooseThroughPortal(const PortalRequest& request, std::string& chosen);

// The answer of a chooser that ended with the portal's response code and the path of the
// file or folder it gave (empty when none, or not a local one).
PortalAnswer portalAnswerOf(uint32_t response, const std::string& chosen);

// The filters of a file dialog's filter text ("Name\0*.a;*.b\0...\0\0").
std::vector<PortalFilter> portalFilters(const char* filterText);

// A local file's path from its "file://" address (percent escapes decoded); empty when the
// address is not a local file's.
std::string pathFromFileAddress(const std::string& address);

} // namespace platform::controls
