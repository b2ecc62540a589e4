#include "records/StringResources.h"

std::string LoadStringResourceStd(unsigned int)
{
    return {}; // no string tables yet (see the header)
}
