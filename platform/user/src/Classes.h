#pragma once

// The registered window classes, the layer's own among them.

#include "Window.h"

namespace platform::user {

// Class names the layer registers itself.
inline constexpr const char* kDesktopClass = "#32769";
inline constexpr const char* kMenuClass = "#32768";
inline constexpr const char* kDialogClass = "#32770";

std::shared_ptr<WindowClass> findClass(LPCSTR nameOrAtom);
// Registers a class of the layer's own (done once per name; later calls do nothing).
void registerSystemClass(const WNDCLASSEXA& windowClass);
void resetClasses();

} // namespace platform::user
