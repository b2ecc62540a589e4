#pragma once

// What the Multi and Map pages of the record window share: the record's picture on a
// picture canvas with the record's regions, the list of those regions, a zoom slider, three
// drawing tools, a colour box and a remove button. The pages differ only in which of the
// record's two region lists they edit (and the Multi page's page-number column). Regions are
// edited in the record at once; the page keeps the list, the controls and a modified flag.

#include "controls/ColorBox.h"
#include "controls/DropListCtrl.h"
#include "controls/IconButton.h"
#include "editor/BitmapCtrl.h"
#include "platform/afx.h"

#include <memory>
#include <string>

class CImageData;
class CMapData;
class CRegionItem;

class CRegionPage : public CPropertyPage {
    DECLARE_DYNAMIC(CRegionPage)
public:
    ~CRegionPage() override;

    BOOL OnInitDialog() override;
    // Enter and Escape go to the record window (Save and close) and Ctrl+Tab to the sheet as on
    // the other pages, except while a region's text is edited in place: then they end that edit.
    BOOL PreTranslateMessage(MSG* msg) override;

    // 1 when the page has a window and shows the record, else 0 (nothing done).
    int LoadImageData();
    // True when the page has a window and a record; the regions went into the record as
    // they were edited, so nothing else is stored.
    bool SaveImageData();
    // Gives the record to the page and its canvas.
    void SetImageData(CImageData* record);
    // The record window's picture is ready: the canvas shows it, and the drawing tools follow.
    void ShowPicture();

    CThemedIconButton m_btnRectangle;
    CThemedIconButton m_btnOval;
    CThemedIconButton m_btnSelect;
    CDropListCtrl m_listItems;
    CBitmapCtrl m_canvas;
    CSliderCtrl m_sliderZoom;
    CImageList m_imageList;
    CButton m_btnRemove;
    CColorBox m_colorBox;
    int m_nLinkImage = -1;
    int m_nNoLinkImage = -1;
    int m_nEditColumn = -1;
    bool m_bModified = false;
    CImageData* m_pImageData = nullptr;

protected:
    CRegionPage(UINT templateId, int kind);

    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnSelectTool();
    afx_msg void OnOvalTool();
    afx_msg void OnRectangleTool();
    afx_msg void OnColour();
    afx_msg void OnRemove();
    afx_msg void OnZoomReleased(NMHDR* header, LRESULT* result);
    afx_msg void OnListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnHeaderClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnSelectRegion(WPARAM item, LPARAM);
    afx_msg LRESULT OnRefreshList(WPARAM, LPARAM);
    afx_msg LRESULT OnRegionChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnOpenRegion(WPARAM item, LPARAM);
    afx_msg LRESULT OnLinkDropped(WPARAM list, LPARAM row);
    afx_msg LRESULT OnFillEditBox(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void FillList();
    void AddItemRow(CRegionItem* item, int row);
    void ZoomUpdate();
    // The drawing tools are offered while the canvas takes new regions.
    void enableTools();
    // Reports the first change after a load to the record window.
    void SetModified();
    // The record's list of this page's regions, or null.
    CMapData* regions() const;
    // The row whose item is `item`, or -1.
    int rowOf(const CRegionItem* item) const;
    // The item of a row when it is still one of the record's regions, else null.
    CRegionItem* itemAt(int row) const;
    bool holds(const CRegionItem* item) const;

    int m_nKind = CBitmapCtrl::MultiItems;
    // Set while a double-click starts an in-place edit, which edits the clicked cell; an edit
    // started from the keyboard edits the text.
    bool m_bEditByClick = false;
    // The number of the page-number column, or -1 on the Map page.
    int m_nPageColumn = -1;
};
