#pragma once

// The program's resource set: the resource script (strings, menus, accelerators, dialogs and
// the version block) and the icons, compiled in at build time. The program registers it once
// at start-up, before it loads any of them.

namespace kavel::resources {

// Makes the program's resources findable by FindResource, LoadString, LoadMenu, LoadIcon and
// the rest; later calls do nothing.
void registerProgramResources();

} // namespace kavel::resources
