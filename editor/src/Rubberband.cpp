/*
 * Stretches a rectangle on the canvas between a fixed anchor and the moving pointer. Begin takes
 * the mouse capture and draws it, Track draws the old shape again to wipe it and then the new one,
 * and End returns the result.
 */
#include "editor/Rubberband.h"

#include <algorithm>

CRubberband::CRubberband(CWnd* canvas)
    : m_pCanvas(canvas)
{ }

CRubberband::~CRubberband() = default;

// The context's own white brush and black pen: inverted twice, both give the screen back.
CRubberband::Drawing::Drawing(CWnd* canvas, HGDIOBJ outline)
    : dc(canvas)
    , mixMode(dc.GetSafeHdc(), R2_NOTXORPEN)
    , penSelection(dc.GetSafeHdc(), outline)
{ }

void CRubberband::draw()
{
    m_pDrawing->dc.Rectangle(m_ptAnchor.x, m_ptAnchor.y, m_ptCurrent.x, m_ptCurrent.y);
}

void CRubberband::Begin(UINT, CPoint point)
{
    if (m_bActive || !m_pCanvas || !m_pCanvas->GetSafeHwnd())
        return;
    m_pDrawing = std::make_unique<Drawing>(m_pCanvas, m_pen.GetSafeHandle());
    m_pCanvas->SetCapture();
    m_bActive = true;
    m_ptAnchor = m_ptCurrent = point;
    draw();
}

void CRubberband::Track(UINT, CPoint point)
{
    if (!m_pDrawing)
        return;
    draw();
    m_ptCurrent = point;
    draw();
}

CRect CRubberband::End(UINT, CPoint)
{
    if (!m_pDrawing)
        return CRect();
    if (m_ptCurrent != m_ptAnchor)
        draw();
    if (::GetCapture() == m_pCanvas->GetSafeHwnd())
        ::ReleaseCapture();
    // Released only after the last draw, which needs its device context.
    m_pDrawing.reset();
    m_bActive = false;
    // Puts the corners in order: from (50, 40) to (10, 90) gives left 10, top 40, right 50, bottom
    // 90.
    return CRect(std::min(m_ptAnchor.x, m_ptCurrent.x), std::min(m_ptAnchor.y, m_ptCurrent.y),
        std::max(m_ptAnchor.x, m_ptCurrent.x), std::max(m_ptAnchor.y, m_ptCurrent.y));
}
