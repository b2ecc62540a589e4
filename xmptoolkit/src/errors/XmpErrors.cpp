/*
 * Turns failed assertions and requests for unimplemented features into typed exceptions, the
 * latter naming the request, bare file name and line.
 */
#include "xmptoolkit/XmpErrors.h"

#include <filesystem>

namespace XmpKit {

void AssertFailure()
{
    throw xmp_assert_failure();
}

void NotImplemented(const char* request, const char* file, int line)
{
    const std::string fileName = std::filesystem::path(file).filename().string();
    throw not_implemented(std::string(request) + " in " + fileName + ":" + std::to_string(line));
}

} // namespace XmpKit
