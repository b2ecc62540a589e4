#pragma once

// The record window's property sheet: the Basic, Bio, Multi and Map pages of one record. The
// class library makes a page's window when the page is first shown, so a page never opened
// loads and stores nothing.

#include "editor/ImagePropPage1.h"
#include "editor/ImagePropPage2.h"
#include "editor/ImagePropPage3.h"
#include "editor/ImagePropPage4.h"
#include "editor/RecordPicture.h"
#include "platform/afx.h"

#include <array>

class CImageData;

class CImageProp : public CPropertySheet {
public:
    CImageProp();
    ~CImageProp() override = default;

    BOOL OnInitDialog() override;
    // Ctrl+Tab and Ctrl+Shift+Tab show the next or previous page and put the focus on its
    // first field.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Gives the record to the pages and asks those with windows to show it; 1 when the sheet
    // has a window, else 0. Another record than the one shown chooses the page shown; the same
    // record read again keeps it.
    int LoadPages(CImageData* record);
    // Stores every page into the record; true when at least one page stored something.
    bool SavePages(CImageData* record);
    bool IsModified() const;
    void ClearModified();
    // The pages with windows take edits, or only show the record, keeping what they show.
    void ShowReadOnly(bool readOnly);
    // Multi when the record has multi items, else Map when it has map items, else Basic.
    void ChooseActivePage();
    // Enter and Escape typed on a page belong to the record window (Save and close), not to the
    // page: a page leaves them to the window, except Enter on a push button of its own.
    static bool IsRecordWindowKey(const MSG* msg);
    // Ctrl+Tab and Ctrl+Shift+Tab belong to the sheet, whichever page or field has the focus.
    static bool IsSheetKey(const MSG* msg);

    CImagePropPage1 m_page1;
    CImagePropPage2 m_page2;
    CImagePropPage3 m_page3;
    CImagePropPage4 m_page4;
    CImageData* m_pImageData = nullptr;
    // The record's picture, decoded once for all four pages on a worker, and freed (its
    // decode stopped) when the sheet loads another record or goes.
    CRecordPicture m_picture;

protected:
    // The picture worker's notice: the pages with windows show the picture now held.
    afx_msg LRESULT OnPictureReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::array<CRegionPage*, 2> regionPages();
};
