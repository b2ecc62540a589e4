#pragma once

// The selection frame of a picture canvas with its handles as small child windows of the
// canvas: white squares of 8 by 8 pixels on the region's corners that the user grabs to
// resize the region. A press on a handle starts the resize and gives the mouse to the
// canvas, which follows the pointer and ends the resize on any release.

#include "editor/Selection.h"
#include "platform/afx.h"

class CBitmapCtrl;
class CWinSelectionHandle;

class CHandleWindow : public CWnd {
public:
    CHandleWindow(CWinSelectionHandle* handle, CSelection* frame);
    ~CHandleWindow() override = default;

    // The window over the handle's square, child `id` of the canvas; false when it cannot be made.
    bool CreateFor(CWnd* canvas, UINT id, int corner);

    CWinSelectionHandle* m_pHandle = nullptr;
    CSelection* m_pFrame = nullptr;
    HCURSOR m_hCursor = nullptr;

protected:
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CWinSelectionHandle : public CSelectionHandle {
public:
    // Half the side of a handle's square.
    static constexpr double kHalfSide = 4;

    CWinSelectionHandle(double x, double y, int corner, CBitmapCtrl* canvas, CSelection* frame);
    // Destroys the handle's window.
    ~CWinSelectionHandle() override;

    // Stores the position and, with `move`, moves the window there and repaints the canvas.
    virtual void SetPositionAndMove(double x, double y, bool move);
    // The handle's square in the canvas's window pixels, centred on the corner.
    CQuad GetQuad() const;

    std::unique_ptr<CHandleWindow> m_pWindow;
    UINT m_nId = 0;
    int m_nCorner = 0;
    CBitmapCtrl* m_pCanvas = nullptr;
};

class CWinSelection : public CSelection {
public:
    explicit CWinSelection(CBitmapCtrl* canvas);
    ~CWinSelection() override;

    void Reset() override;
    void Normalize() override;

    CBitmapCtrl* m_pCanvas = nullptr;

protected:
    std::unique_ptr<CSelectionHandle> MakeHandle(int corner, double x, double y) override;
};
