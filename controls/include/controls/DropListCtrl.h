#pragma once

// A list view that takes a file or folder dropped from the desktop: it keeps the first
// dropped path and posts WM_LINKDROPPED_231 to its parent, wParam the control object and
// lParam the row under the cursor or -1. The owner turns drops on with DragAcceptFiles.

#include "platform/afx/CommonControls.h"

#include <string>

extern const UINT WM_LINKDROPPED_231;

class CDropListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CDropListCtrl)
public:
    CDropListCtrl();
    ~CDropListCtrl() override;

    // The last path dropped (at most 259 bytes), kept until the next drop.
    std::string m_strDroppedPath;

    void OnDropFiles(HDROP drop);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
