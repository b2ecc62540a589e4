// The client utilities that work on a metadata object through its public operations.
#include "startup/ToolkitLock.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpUtility.h"

namespace XmpUtility {

void JoinArrayItems(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& arrayPath,
    const std::string& separator, std::string& text)
{
    XmpKit::ToolkitLock lock;
    // Emptied first, so a missing array gives empty text and no error. A throw further down leaves
    // the items joined so far.
    text.clear();
    if (!PropertyExists(metadata, arrayPath, schemaNS))
        return;
    if (metadata.getContainerKind(schemaNS, arrayPath) == XmpContainerKind::Alternative)
        throw xmp_bad_type();
    const std::unique_ptr<XmpPaths> items = metadata.enumerate(&schemaNS, &arrayPath, 1);
    std::string itemNS, itemPath;
    bool first = true;
    while (items->hasMorePaths()) {
        items->nextPath(itemNS, itemPath);
        XMP_ASSERT(itemNS == schemaNS);
        // Enumerated paths are relative to the array, so they are put behind its path for the
        // calls below.
        const std::string path = arrayPath + "/" + itemPath;
        if (metadata.getForm(schemaNS, path) != XmpPropertyForm::Simple)
            throw xmp_bad_type();
        std::string value;
        uint32_t form = 0;
        metadata.get(schemaNS, path, value, form);
        // A flag and not a test for empty text, because the first item may itself be empty: "" and
        // "b" joined with "," must give ",b".
        if (!first)
            text += separator;
        text += value;
        first = false;
    }
}

// Relies on getForm throwing for a missing property; any other failure counts as missing too. Mind
// the order: the path comes before the namespace.
bool PropertyExists(const XmpMetadata& metadata, const std::string& path, const std::string& schemaNS)
{
    try {
        metadata.getForm(schemaNS, path);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace XmpUtility
