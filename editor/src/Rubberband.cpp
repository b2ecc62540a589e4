#include "editor/Rubberband.h"

#include <algorithm>

CRubberband::CRubberband(CWnd* canvas)
    : m_pCanvas(canvas)
{ }

CRubberband::~CRubberband()
{
    if (m_pDC) {
        ::SetROP2(m_pDC->GetSafeHdc(), m_nOldRop);
        m_pDC.reset();
    }
}

void CRubberband::draw()
{
    m_pDC->Rectangle(m_ptAnchor.x, m_ptAnchor.y, m_ptCurrent.x, m_ptCurrent.y);
}

void CRubberband::Begin(UINT, CPoint point)
{
    if (m_bActive || !m_pCanvas || !m_pCanvas->GetSafeHwnd())
        return;
    m_pDC = std::make_unique<CClientDC>(m_pCanvas);
    m_pCanvas->SetCapture();
    m_bActive = true;
    m_ptAnchor = m_ptCurrent = point;
    // The context's own white brush and black pen: inverted twice, both give the screen back.
    m_nOldRop = ::SetROP2(m_pDC->GetSafeHdc(), R2_NOTXORPEN);
    if (m_pen.GetSafeHandle())
        m_pOldPen = ::SelectObject(m_pDC->GetSafeHdc(), static_cast<HPEN>(m_pen));
    draw();
}

void CRubberband::Track(UINT, CPoint point)
{
    if (!m_pDC)
        return;
    draw();
    m_ptCurrent = point;
    draw();
}

CRect CRubberband::End(UINT, CPoint)
{
    if (!m_pDC)
        return CRect();
    if (m_ptCurrent != m_ptAnchor)
        draw();
    if (::GetCapture() == m_pCanvas->GetSafeHwnd())
        ::ReleaseCapture();
    ::SetROP2(m_pDC->GetSafeHdc(), m_nOldRop);
    if (m_pOldPen)
        ::SelectObject(m_pDC->GetSafeHdc(), m_pOldPen);
    m_pOldPen = nullptr;
    m_pDC.reset();
    m_bActive = false;
    return CRect(std::min(m_ptAnchor.x, m_ptCurrent.x), std::min(m_ptAnchor.y, m_ptCurrent.y),
        std::max(m_ptAnchor.x, m_ptCurrent.x), std::max(m_ptAnchor.y, m_ptCurrent.y));
}
