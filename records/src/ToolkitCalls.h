#pragma once

// The toolkit tells of a request it refuses, or of data it cannot take, by throwing its own
// exceptions: a step that asks it something answers 7 for those. Anything else (memory
// running out, a fault of the program) goes on to the caller, up to the one place that logs it
// and answers a failure (UnexpectedFailure.h).

#include "records/HandlerResult.h"

#include "xmptoolkit/XmpErrors.h"

template <typename Step> int AskToolkit(Step&& step)
{
    try {
        return step();
    } catch (const xmp_error&) {
        return HandlerResult::NotFound;
    } catch (const xmp_client_fault&) {
        return HandlerResult::NotFound;
    } catch (const XmpKit::not_implemented&) {
        return HandlerResult::NotFound;
    }
}
