/*
 * Passes the bytes to the platform's PathForDisplay and returns its result.
 */
#include "records/DisplayName.h"

#include "platform/pathdisplay.h"

std::string DisplayName(const std::string& bytes)
{
    return platform::PathForDisplay(bytes);
}
