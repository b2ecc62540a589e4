#pragma once

// The record window's property sheet: the Basic, Bio, Multi and Map pages of one record. The
// class library makes a page's window when the page is first shown, so a page never opened
// loads and stores nothing.

#include "editor/ImagePropPage1.h"
#include "editor/ImagePropPage2.h"
#include "platform/afx.h"

class CImageData;

class CImageProp : public CPropertySheet {
public:
    CImageProp();
    ~CImageProp() override = default;

    BOOL OnInitDialog() override;

    // Gives the record to the pages and asks those with windows to show it; 1 when the sheet
    // has a window, else 0.
    int LoadPages(CImageData* record);
    // Stores every page into the record; true when at least one page stored something.
    bool SavePages(CImageData* record);
    bool IsModified() const;
    void ClearModified();
    // Multi when the record has multi items, else Map when it has map items, else Basic.
    void ChooseActivePage();

    CImagePropPage1 m_page1;
    CImagePropPage2 m_page2;
    // The Multi and Map pages show their templates; their fields come with their own work.
    CPropertyPage m_page3;
    CPropertyPage m_page4;
    CImageData* m_pImageData = nullptr;
};
