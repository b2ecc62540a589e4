// Scoped selections of pens, brushes and fonts.

#include "controls/ScopedGdi.h"

// m_old is initialised from m_pen, so the class must declare m_pen first.
ScopedPen::ScopedPen(HDC dc, COLORREF color)
    : m_dc(dc)
    , m_pen(::CreatePen(PS_SOLID, 1, color))
    , m_old(::SelectObject(dc, m_pen))
{ }

// The earlier pen goes back first, because GDI does not delete a pen that is still selected.
ScopedPen::~ScopedPen()
{
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_pen);
}

void ScopedPen::SetColor(COLORREF color)
{
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_pen);
    m_pen = ::CreatePen(PS_SOLID, 1, color);
    // The original pen was put back above, so m_old receives it again and the destructor still
    // restores the right one.
    m_old = ::SelectObject(m_dc, m_pen);
}

ScopedBrush::ScopedBrush(HDC dc, COLORREF color)
    : m_dc(dc)
    , m_brush(color == static_cast<COLORREF>(-1) ? nullptr : ::CreateSolidBrush(color))
{
    // The colour value -1 means no fill: the stock hollow brush is selected and m_brush stays
    // null.
    m_old = ::SelectObject(dc, m_brush ? static_cast<HGDIOBJ>(m_brush) : ::GetStockObject(HOLLOW_BRUSH));
}

ScopedBrush::~ScopedBrush()
{
    ::SelectObject(m_dc, m_old);
    // Only a brush made here is deleted; the hollow one belongs to the system.
    if (m_brush)
        ::DeleteObject(m_brush);
}

ScopedFont::ScopedFont(HDC dc, int stockFont, COLORREF textColor)
    : m_dc(dc)
    , m_old(::SelectObject(dc, ::GetStockObject(stockFont)))
{
    if (textColor != kKeepTextColor) {
        m_oldColor = ::SetTextColor(dc, textColor);
        m_colorSet = true;
    }
}

ScopedFont::~ScopedFont()
{
    if (m_colorSet)
        ::SetTextColor(m_dc, m_oldColor);
    ::SelectObject(m_dc, m_old);
}

ScopedBoldFont::ScopedBoldFont(HDC dc, bool bold)
    : m_dc(dc)
{
    LOGFONTA font{};
    if (!::GetObjectA(::GetCurrentObject(dc, OBJ_FONT), sizeof font, &font))
        return;
    // Only the exact weight FW_BOLD counts as bold, so a semi-bold font is left alone when bold is
    // false.
    if ((font.lfWeight == FW_BOLD) == bold)
        return;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    m_font = ::CreateFontIndirectA(&font);
    if (m_font)
        m_old = ::SelectObject(dc, m_font);
}

ScopedBoldFont::~ScopedBoldFont()
{
    // A null font means nothing was selected, so there is nothing to restore.
    if (!m_font)
        return;
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_font);
}
