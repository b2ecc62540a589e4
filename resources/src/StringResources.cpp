#include "resources/StringResources.h"

#include "platform/afx/AppGlobals.h"
#include "platform/userresources.h"

#include <vector>

std::string LoadStringResourceStd(UINT id)
{
    // LoadString cuts a text to its buffer, so the buffer grows until the text fits.
    std::vector<char> buffer(256);
    for (;;) {
        const int length
            = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), static_cast<int>(buffer.size()));
        if (length <= 0)
            return {};
        if (static_cast<size_t>(length) + 4
            < buffer.size()) // a cut text may lose up to three bytes of a character
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

CString LoadStringResource(UINT id)
{
    return CString(LoadStringResourceStd(id).c_str());
}
