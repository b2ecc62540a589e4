/*
 * Takes property paths apart from their last step backwards. SplitPath separates that step from
 * its parent and reads an index, or a name and value, from its brackets; IsAltByLang calls it
 * again on each parent until a step selects by @xml:lang. SplitPath calls Initialize and does its
 * work under the toolkit lock.
 */
#include "startup/ToolkitLock.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpToolkit.h"
#include "xmptoolkit/XmpUtility.h"

#include <limits>

namespace XmpUtility {
namespace {

// Reads the digits up to the first other byte, so "12abc" gives 12. The range is checked after
// each digit, long before the 64-bit sum could overflow.
int32_t leadingIndex(const std::string& selector)
{
    int64_t value = 0;
    for (char c : selector) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max())
            throw xmp_bad_number();
    }
    return static_cast<int32_t>(value);
}

} // namespace

// The outputs are cleared before path is read, so path must not be one of them. An index of -1
// means no numeric selector, 0 means "last()".
void SplitPath(const std::string& path, std::string& parent, std::string& last, int32_t& index,
    std::string& selectorName, std::string& selectorValue)
{
    XmpKit::ToolkitLock lock;
    XmpKit::Initialize();
    parent.clear();
    last.clear();
    selectorName.clear();
    selectorValue.clear();
    index = -1;
    if (path.empty())
        return;
    const size_t slash = path.rfind('/');
    // A path of one step is returned whole: brackets in it are not read.
    if (slash == std::string::npos) {
        last = path;
        return;
    }
    parent = path.substr(0, slash);
    last = path.substr(slash + 1);

    const size_t open = last.find('[');
    if (open == std::string::npos)
        return;
    const size_t close = last.find(']', open + 1);
    if (close == std::string::npos)
        return;
    const std::string selector = last.substr(open + 1, close - open - 1);
    if (selector.empty())
        return;
    if (selector.front() >= '1' && selector.front() <= '9') {
        index = leadingIndex(selector);
    } else if (selector == "last()") {
        index = 0;
    } else if (const size_t equals = selector.find('='); equals != std::string::npos) {
        selectorName = selector.substr(0, equals);
        selectorValue = selector.substr(equals + 1);
        // The quotes are dropped: "@xml:lang='fr'" gives the name "@xml:lang" and the value "fr".
        if (!selectorValue.empty() && (selectorValue.front() == '\'' || selectorValue.front() == '"')) {
            selectorValue.erase(0, 1);
            if (!selectorValue.empty())
                selectorValue.pop_back();
        }
    }
}

bool IsAltByLang(
    const XmpMetadata* metadata, const std::string& schemaNS, const std::string& path, std::string* language)
{
    if (!metadata)
        XMP_NOT_IMPLEMENTED("XmpUtility::IsAltByLang(NULL tree)");
    std::string current = path;
    std::string parent, last, name, value;
    int32_t index = -1;
    // The innermost language selector wins, and the loop ends because each parent is shorter than
    // its path.
    while (!current.empty()) {
        SplitPath(current, parent, last, index, name, value);
        if (name == "@xml:lang") {
            if (language)
                *language = value;
            return true;
        }
        current = parent;
    }
    return false;
}

} // namespace XmpUtility
