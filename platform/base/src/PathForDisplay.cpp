#include "platform/pathdisplay.h"

#include "platform/codepage.h"

namespace platform {

namespace {

std::string displayPart(std::string_view part)
{
    return IsValidUtf8(part) ? std::string(part) : Cp1252ToUtf8(part);
}

} // namespace

std::string PathForDisplay(std::string_view bytes)
{
    // Each name of a path is read on its own: a folder named in UTF-8 may hold a file whose
    // name is Windows-1252. No byte of either encoding's characters but "/" itself is a "/".
    std::string shown;
    std::string_view rest = bytes;
    for (size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        shown += displayPart(rest.substr(0, slash));
        shown += '/';
        rest.remove_prefix(slash + 1);
    }
    return shown + displayPart(rest);
}

} // namespace platform
