/*
 * Streams a HandlerResult as the number that ResultNumber gives for it.
 */
#include "records/HandlerResult.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, HandlerResult result)
{
    return out << ResultNumber(result);
}
