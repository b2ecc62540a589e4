/*
 * Looks up the class library's own texts by id in a small table, choosing Swedish or English by
 * the interface language at each call.
 */
#include "LibraryStrings.h"

#include "platform/afx/AfxIds.h"
#include "platform/userresources.h"

namespace platform::afx {

namespace {

struct LibraryText {
    UINT id;
    const char* english;
    const char* swedish;
};

constexpr LibraryText kTexts[] = {
    {AFX_IDS_HIDE, "&Hide", "&D\xC3\xB6lj"},
};

} // namespace

const char* libraryString(UINT id)
{
    const bool swedish = user::interfaceLanguage() == user::Language::Swedish;
    for (const LibraryText& text : kTexts)
        if (text.id == id)
            return swedish ? text.swedish : text.english;
    // An id outside the table gives null, so callers must check.
    return nullptr;
}

} // namespace platform::afx
