/*
 * Turns an errno value into text for the user: a linear search of a small table picks a string
 * resource, and an error the table does not hold gets the C library's own wording from strerror.
 */
#include "editor/SystemReasonText.h"

#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <cerrno>
#include <cstring>

namespace {

struct Reason {
    int error;
    UINT text;
};

constexpr Reason kReasons[] = {
    {EACCES, IDS_SYSTEM_EACCES},
    {EPERM, IDS_SYSTEM_EPERM},
    {ENOENT, IDS_SYSTEM_ENOENT},
    {ENOSPC, IDS_SYSTEM_ENOSPC},
    {EDQUOT, IDS_SYSTEM_EDQUOT},
    {EROFS, IDS_SYSTEM_EROFS},
    {EIO, IDS_SYSTEM_EIO},
    {ENAMETOOLONG, IDS_SYSTEM_ENAMETOOLONG},
    {EBUSY, IDS_SYSTEM_EBUSY},
    {ETXTBSY, IDS_SYSTEM_ETXTBSY},
};

} // namespace

std::string SystemReasonText(int error)
{
    for (const Reason& reason : kReasons)
        if (reason.error == error)
            return LoadStringResourceStd(reason.text);
    return std::strerror(error);
}
