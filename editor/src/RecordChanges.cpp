/*
 * Posts a notice to a page's grandparent window when its modified flag goes from false to true,
 * and counts out change stamps from 1.
 */
#include "editor/RecordChanges.h"

#include "editor/EditorMessages.h"

#include "platform/afx.h"

void NoteRecordChange(CWnd& page, bool& modified)
{
    if (!modified) {
        CWnd* sheet = page.GetParent();
        CWnd* window = sheet ? sheet->GetParent() : nullptr;
        if (window && window->GetSafeHwnd())
            window->PostMessage(WM_IMAGEDATA_CHANGED, 0, 0);
    }
    modified = true;
}

uint64_t NextChangeStamp()
{
    static uint64_t stamp = 0;
    return ++stamp;
}
