/*
 * Wraps Win32 device contexts in objects and settles who gives each handle back. Attach takes a
 * handle without owning it, and only CreateCompatibleDC marks the object as owner, so DeleteDC and
 * the base destructor destroy nothing but memory contexts made here. The paint, client and window
 * variants attach a borrowed handle in their constructors and return it to the system in their
 * destructors, before the base destructor runs.
 */
#include "platform/afx/DC.h"

#include "platform/afx/TempObjects.h"
#include "platform/afx/Wnd.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

platform::afx::TempMap<HDC, CDC>& tempContexts()
{
    static platform::afx::TempMap<HDC, CDC> map;
    return map;
}

} // namespace

CDC::~CDC()
{
    if (m_owned)
        DeleteDC();
}

// The wrapper is filled through Attach and so never owns the context: dropping it leaves the
// handle alive for its real owner.
CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    return tempContexts().get(dc, [](CDC& wrapper, HDC h) { wrapper.Attach(h); });
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    return dc;
}

// The new context is made before the old one is dropped, so a failure leaves this object unchanged
// and `dc` may even be this object. Attach clears m_owned, which is why the flag is set after it.
BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!made)
        return FALSE;
    if (m_owned)
        DeleteDC();
    Attach(made);
    m_owned = true;
    return TRUE;
}

// Ownership is read before Detach clears it. A borrowed handle is only let go, and the result is
// then FALSE.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    const bool owned = m_owned;
    HDC dc = Detach();
    return owned ? ::DeleteDC(dc) : FALSE;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object || !m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    HPALETTE old
        = ::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(*palette) : nullptr, forceBackground);
    return static_cast<CPalette*>(CGdiObject::FromHandle(old));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old = {};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

// Opaque text output with no characters paints the rectangle in the background colour, so no brush
// has to be created, selected and freed. The previous background colour is put back afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    const COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color)
{
    const CRect rect(x, y, x + width, y + height);
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(
        rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The two colours never overlap. For a 10 by 5 rectangle at 0,0 the top line covers x 0 to 8 and
// the left line y 0 to 3; the right column x = 9 and the bottom row y = 4 are full length, so
// bottomRight takes the top right and bottom left corners.
void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width - 1, y, 1, height, bottomRight);
    FillSolidRect(x, y + height - 1, width, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const
{
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return size;
}

CPaintDC::CPaintDC(CWnd* window)
    : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hDC)
        ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// With no window the handle is null, and GetDC then gives the context of the whole screen.
CClientDC::CClientDC(CWnd* window)
    : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // Detach hands over the handle and empties the object in one step, so ~CDC finds nothing left.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* window)
    : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
