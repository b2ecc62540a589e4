#pragma once

// The "Image Preview" bar along the bottom of a main window, which preview mode fills with the
// focused record. Only its place exists so far: the bar itself comes with the preview view.

#include "platform/afx.h"

class CImageData;

class CPreviewBar : public CDialogBar {
public:
    void ShowImageData(CImageData* record) { m_pRecord = record; }

    CImageData* m_pRecord = nullptr;
};
