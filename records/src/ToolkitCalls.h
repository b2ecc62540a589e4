#pragma once

// The toolkit tells of a request it refuses, or of data it cannot take, by throwing its own
// exceptions: a step that asks it something answers a refusal for those (7 for a step that
// answers a result). Anything else (memory running out, a fault of the program) goes on to the
// caller, up to the one place that logs it and answers a failure (UnexpectedFailure.h).

#include "records/HandlerResult.h"

#include "xmptoolkit/XmpErrors.h"

#include <exception>
#include <type_traits>
#include <utility>

// The step's answer, or what `onRefusal` answers for the toolkit's exception.
template <typename Step, typename OnRefusal>
std::invoke_result_t<Step> AskToolkitOrElse(Step&& step, OnRefusal&& onRefusal)
{
    try {
        return step();
    } catch (const xmp_error& error) {
        return onRefusal(error);
    } catch (const xmp_client_fault& error) {
        return onRefusal(error);
    } catch (const XmpKit::not_implemented& error) {
        return onRefusal(error);
    }
}

// The step's answer, or `refused` when the toolkit refused.
template <typename Step>
std::invoke_result_t<Step> AskToolkitOr(std::invoke_result_t<Step> refused, Step&& step)
{
    return AskToolkitOrElse(std::forward<Step>(step), [&](const std::exception&) { return refused; });
}

template <typename Step> HandlerResult AskToolkit(Step&& step)
{
    return AskToolkitOr(HandlerResult::NotFound, std::forward<Step>(step));
}
