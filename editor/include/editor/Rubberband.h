#pragma once

// The outline a new shape has while the user drags it out on the picture canvas: drawn
// straight onto the canvas with the inverting pen, so that drawing it again takes it away
// and the picture below is never changed.

#include "platform/afx.h"
#include "platform/gdiscope.h"

#include <memory>

class CRubberband {
public:
    explicit CRubberband(CWnd* canvas);
    virtual ~CRubberband();
    CRubberband(const CRubberband&) = delete;
    CRubberband& operator=(const CRubberband&) = delete;

    // Starts at a client point of the canvas, holding the mouse; nothing while active.
    void Begin(UINT flags, CPoint point);
    void Track(UINT flags, CPoint point);
    // Removes the outline and answers the rectangle of the anchor and the last tracked point,
    // in order; an empty rectangle when not active.
    CRect End(UINT flags, CPoint point);
    bool IsActive() const { return m_bActive; }

    CWnd* m_pCanvas = nullptr;
    bool m_bActive = false;
    CPen m_pen;
    CPoint m_ptCurrent;
    CPoint m_ptAnchor;

private:
    // The canvas's context while the outline shows, with the inverting mix and the pen
    // selected; all of it is given back when it goes.
    struct Drawing {
        Drawing(CWnd* canvas, HGDIOBJ outline);
        CClientDC dc;
        gdiscope::MixMode mixMode;
        gdiscope::Selection penSelection;
    };

    void draw();

    std::unique_ptr<Drawing> m_pDrawing; // declared after the pen: let go before it is deleted
};
