#pragma once

// The shell's string-resource loaders. The string tables belong to the window system's
// resources, which are not built yet: until they are, LoadStringResourceStd answers "" for
// every id. The class-library form, LoadStringResource, comes with the class library.

#include <string>

std::string LoadStringResourceStd(unsigned int id);
