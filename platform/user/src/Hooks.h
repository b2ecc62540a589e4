#pragma once

#include "platform/user.h"

namespace platform::user {

// Runs a hook chain of the calling thread from its newest hook; 0 when it has none.
LRESULT callHookChain(int kind, int code, WPARAM wParam, LPARAM lParam);
bool hasHooks(int kind);
void resetHooks();

} // namespace platform::user
