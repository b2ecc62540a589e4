#include "UnexpectedFailure.h"

#include "records/HandlerResult.h"

#include <exception>
#include <iostream>

int ReportUnexpectedFailure(const char* doing, const std::string& path)
{
    std::cerr << "Can't " << doing << ' ' << path << ": ";
    try {
        throw;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    } catch (...) {
        std::cerr << "an exception of an unknown kind\n";
    }
    return HandlerResult::Unexpected;
}
