#pragma once

// The one place where an exception that no step expected ends (memory running out, a fault of
// the program): what was being done, the path and the exception's text go to the standard
// error, and the step answers 15. The toolkit's own exceptions are answered where the toolkit
// is asked (ToolkitCalls.h).

#include "records/HandlerResult.h"

#include <string>

// Called inside a catch handler only.
HandlerResult ReportUnexpectedFailure(const char* doing, const std::string& path);

template <typename Step>
HandlerResult CatchUnexpected(const char* doing, const std::string& path, Step&& step)
{
    try {
        return step();
    } catch (...) {
        return ReportUnexpectedFailure(doing, path);
    }
}
