#pragma once

// Whether a save that writes a file anew beside the old one (JPEG, folder file) may put the
// new file in the old one's place: the folder must take a new file, and a shared folder that
// lets only a file's owner replace it (the sticky bit, as /tmp and many shared folders have)
// must not hold the file for another user.

#include "records/ReadOnlyReason.h"

#include <string>

// None when this process may replace the file at the path by renaming a new file over it;
// FolderTakesNoFile when its folder takes no new file; OwnerOnlyFolder when the folder is
// sticky and neither the file nor the folder is this user's (the superuser may replace any).
ReadOnlyReason ReplacementRefusal(const std::string& path);
