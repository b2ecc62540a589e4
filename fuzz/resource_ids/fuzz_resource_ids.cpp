// The build's id helper reads headers, scripts and source files: whatever the bytes, it
// answers numbers, a fault with its line, or a list of faults, never a crash or a hang.
#include "ResourceIdTool.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace kavel::resources;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ids = readIdConstants(text);
    std::string script, error;
    if (!substituteIds(text, ids, script, error) && error.rfind("line ", 0) != 0)
        __builtin_trap(); // a refusal always says where
    CheckInput input;
    input.ids = ids;
    input.resources = listResources(script.empty() ? text : std::string_view(script));
    input.controlIds = dialogControlIds(text);
    input.code.emplace_back("input.cpp", std::string(text));
    checkIds(input);
    return 0;
}
