#include "records/DisplayName.h"

#include "platform/codepage.h"

std::string DisplayName(const std::string& bytes)
{
    return platform::IsValidUtf8(bytes) ? bytes : platform::Cp1252ToUtf8(bytes);
}
