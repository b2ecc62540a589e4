#pragma once

// The files a dragged "text/uri-list" names, as the X drag-and-drop protocol hands them over.

#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

// The local paths of the list's file URIs, in the list's order: one URI a line, lines that
// begin with "#" are comments. A file URI counts when it names no host, "localhost" or
// `hostName` (this machine); its %-escapes are decoded. Any other URI, an escape that is not
// two hexadecimal digits, or one that decodes to a zero byte leaves that line out.
std::vector<std::string> localFilesOfUriList(std::string_view list, std::string_view hostName);

} // namespace platform::display
