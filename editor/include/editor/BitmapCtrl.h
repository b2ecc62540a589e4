#pragma once

// The picture canvas of the Multi and Map pages: the record's picture at the page's zoom in
// a scrollable child window, with the record's regions (multi items or map items) drawn
// over it. The user selects a region, moves it, resizes it by its corner handles, draws a
// new rectangle or oval, and double-clicks a region to open its link. Every change goes into
// the record's items at once; the page hears of it by posted messages (EditorMessages.h).
//
// A region is stored as fractions of the picture's size. Where the record has no picture
// size (folders, PDFs, unread records) or its picture does not decode, regions are shown and
// can be selected, but not drawn, moved or resized, so that no meaningless fraction is ever
// stored. The picture is decoded on a worker (CRecordPicture): the canvas is grey until it
// arrives, and grey with the reason when the file gives none.
//
// The picture at the zoom is held as one device bitmap, except an enlargement that memory
// could not hold whole (a zoomed picture over the decoder's pixel cap, or a scan over the cap
// whose decode the cap kept smaller than the zoom): the canvas then keeps the decoded picture
// and draws the part in its window, enlarged, each time it scrolls.

#include "editor/RecordPicture.h"
#include "editor/Rubberband.h"
#include "editor/WinSelection.h"
#include "platform/afx.h"
#include "platform/gdiscope.h"

#include <memory>
#include <optional>

class CImageData;
class CMapData;
class CMapItem;
class CMultiItem;
class CRegionItem;

class CBitmapCtrl : public CWnd {
    DECLARE_DYNAMIC(CBitmapCtrl)
public:
    enum Mode : short { SelectMode = 1, RectangleMode = 2, OvalMode = 3 };
    enum Kind { MultiItems = 0, MapItems = 1 };

    CBitmapCtrl();
    ~CBitmapCtrl() override;

    // Creates the window over `rect` of the parent, which gets the canvas's messages.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent);

    void SetImageData(CImageData* record) { m_pImageData = record; }
    // The record window's decode of the record's picture, which the canvas draws from. Without
    // one the canvas has a decode of its own, which tells the canvas when its picture is ready.
    void SetPictureSource(CRecordPicture* source) { m_pPictureSource = source; }
    // Shows the record's picture at the zoom; clears the selections.
    void LoadImage();
    // Shows the picture again as the source now has it (once it is ready), keeping the
    // selections: grey while it is coming, grey with the reason when the file gives none.
    void ShowPicture();
    void SetMode(int mode);
    // The colour of new regions; the selected region takes it at once.
    void SetColor(COLORREF color);
    void SelectItem(CMapItem* item);
    void SelectMultiItem(CMultiItem* item);

    // Whether regions can be drawn, moved and resized: the record has a picture size and
    // its picture decoded, or still decoding.
    bool CanEditRegions() const;
    // The scroll bars' positions.
    POINT ScrollPosition() const;
    // The selected region of the canvas's kind, or null.
    CRegionItem* SelectedRegion() const;
    // A region's rectangle in the canvas's window pixels.
    CRect WindowRect(const CRegionItem& item) const;

    CRect m_rcClient;
    int m_nScrollBarWidth = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    CBitmap m_bmpPicture;
    double m_dZoom = 1.0;
    int m_nKind = MultiItems;
    short m_nMode = SelectMode;
    HCURSOR m_hCursorMove = nullptr;
    HCURSOR m_hCursorArrow = nullptr;
    HCURSOR m_hCursorCross = nullptr;
    HCURSOR m_hCursorHand = nullptr;
    CDC m_dcMem;
    std::unique_ptr<CBitmap> m_pBitmapMem;
    // Declared after the context and the bitmap: undone before either goes.
    std::optional<gdiscope::Selection> m_bitmapSelection;
    CImageData* m_pImageData = nullptr;
    CMapItem* m_pSelMapItem = nullptr;
    CMultiItem* m_pSelMultiItem = nullptr;
    CMapItem* m_pHoverMapItem = nullptr;
    CMultiItem* m_pHoverMultiItem = nullptr;
    std::unique_ptr<CRubberband> m_pRubberband;
    std::unique_ptr<CWinSelection> m_pSelection;
    CWnd* m_pParent = nullptr;
    COLORREF m_crColor = 0;
    // The picture shown is decoded (the source has it); false while it is coming.
    bool m_bDecoded = false;
    // The picture is being decoded: regions may be drawn meanwhile.
    bool m_bPictureComing = false;
    CRecordPicture* m_pPictureSource = nullptr;
    CRecordPicture m_ownPicture;
    // The decoded picture an enlargement is drawn from a window at a time (no m_bmpPicture
    // then; m_nBitmapWidth and m_nBitmapHeight are the enlargement's size); or none.
    std::shared_ptr<const CPicture> m_pEnlarged;

protected:
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg LRESULT OnPictureReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetBitmap(HBITMAP bitmap);
    // Shows `picture` enlarged to `shown`, drawn a window at a time.
    void showEnlarged(std::shared_ptr<const CPicture> picture, SIZE shown);
    // Shows the scroll bars the picture's size needs, narrowing m_rcClient by them.
    void setScrollBars();
    // Draws the part of the enlargement that the window shows into the memory context.
    void drawEnlargedPart();
    void showWithoutPicture(const CRecordPicture& source);
    CRecordPicture& pictureSource();
    void RedrawBitmap();
    void DrawShape(CDC& dc, const CRegionItem& item, bool emphasised) const;
    void TrackHover(CPoint point);
    void scroll(int bar, UINT code, UINT position);
    // The region list of the canvas's kind, or null.
    CMapData* regions() const;
    CRegionItem* hovered() const;
    void setHovered(CRegionItem* item);
    // Selects a region of the canvas's kind.
    void selectRegion(CRegionItem* item);
    void selectOfKind(CRegionItem* item);
    // The region's rectangle at the zoom, before scrolling, in whole pixels.
    CRect zoomedRect(const CRegionItem& item) const;
    // The selection frame's window area with its margins.
    CRect frameArea() const;
    // Stores the frame's rectangle into the selected region as fractions.
    void storeFrame();
    void post(UINT message, WPARAM wParam = 0) const;
};
