/*
 * Turns the exception being handled into one error line and a result code.
 */
#include "UnexpectedFailure.h"

#include "records/ErrorLine.h"
#include "records/HandlerResult.h"

#include <exception>

HandlerResult ReportUnexpectedFailure(const char* doing, const std::string& path)
{
    try {
        // Rethrowing lets the handlers below sort the exception by type; with none being handled,
        // this would end the program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        WriteErrorLine({"Can't ", doing, " ", path, ": ", error.what()});
    } catch (...) {
        WriteErrorLine({"Can't ", doing, " ", path, ": an exception of an unknown kind"});
    }
    return HandlerResult::Unexpected;
}
