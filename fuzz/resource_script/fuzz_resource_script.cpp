// Resource scripts are files: whatever the bytes, reading ends with resources or a fault
// with its line, never a crash or a hang.
#include "ResourceScript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto script = platform::user::readResourceScript(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!script && error.empty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
