#pragma once

// Stand-in for the program's resources until they land: the strings, menu and accelerators
// the main window needs, in English and Swedish.

void registerStandInResources();
