/*
 * Wraps GDI handles in objects that own them, and hands out non-owning wrappers for handles that
 * come from elsewhere. Attach, Detach and DeleteObject carry the ownership rules, and the creation
 * functions pass new handles through Attach. The FromHandle functions go through one template that
 * keeps a map of temporary wrappers per type.
 */
#include "platform/afx/GdiObjects.h"

#include "platform/afx/DC.h"
#include "platform/afx/TempObjects.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

namespace {

// A temporary wrapper must not delete the object it stands for.
template <class Wrapper> class Temporary : public Wrapper {
public:
    ~Temporary() override { this->Detach(); }
};

template <class Wrapper> Wrapper* temporary(HGDIOBJ handle)
{
    // Each wrapper type has a map of its own. The map owns the wrappers, so callers must not
    // delete what they receive.
    static platform::afx::TempMap<HGDIOBJ, Temporary<Wrapper>> map;
    // GetObjectType returns 0 for a handle that names no object, so a stale handle gives null
    // instead of a wrapper.
    if (!handle || ::GetObjectType(handle) == 0)
        return nullptr;
    return map.get(handle, [](Wrapper& wrapper, HGDIOBJ h) { wrapper.m_hObject = h; });
}

} // namespace

// Asks GDI for the kind of object, so the result can be downcast to the matching class. Kinds
// without a class of their own get the plain base wrapper.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    switch (handle ? ::GetObjectType(handle) : 0) {
    case OBJ_PEN:
        return temporary<CPen>(handle);
    case OBJ_BRUSH:
        return temporary<CBrush>(handle);
    case OBJ_FONT:
        return temporary<CFont>(handle);
    case OBJ_BITMAP:
        return temporary<CBitmap>(handle);
    case OBJ_REGION:
        return temporary<CRgn>(handle);
    case OBJ_PAL:
        return temporary<CPalette>(handle);
    default:
        return temporary<CGdiObject>(handle);
    }
}

CPen* CPen::FromHandle(HPEN pen)
{
    return temporary<CPen>(pen);
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return temporary<CBrush>(brush);
}

CFont* CFont::FromHandle(HFONT font)
{
    return temporary<CFont>(font);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return temporary<CBitmap>(bitmap);
}

CRgn* CRgn::FromHandle(HRGN region)
{
    return temporary<CRgn>(region);
}

CPalette* CPalette::FromHandle(HPALETTE palette)
{
    return temporary<CPalette>(palette);
}

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    // A failed creation arrives here as null: it reports FALSE and leaves the object already held
    // in place.
    if (!handle)
        return FALSE;
    DeleteObject();
    m_hObject = handle;
    return TRUE;
}

// Gives up ownership: the caller must now delete the handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves the wrapper empty whether or not GDI manages the deletion.
    const BOOL deleted = ::DeleteObject(Detach());
    return deleted;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Stock objects are shared; deleting one does nothing, so owning one is harmless.
    return Attach(::GetStockObject(index));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap && Attach(::CreatePatternBrush(*bitmap));
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC* dc)
{
    LOGFONTA font = {};
    HDC screen = dc ? dc->m_hDC : ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    // Only a screen context obtained here is released; the caller's own stays open.
    if (!dc)
        ::ReleaseDC(nullptr, screen);
    // Sizes are in tenths of a point and an inch has 72 points, hence 720. A size of 120 at 96 dpi
    // gives 120 * 96 / 720 = 16, stored as -16, because a negative height asks for character
    // height rather than cell height.
    font.lfHeight = -static_cast<LONG>(std::lround(pointSizeTenths * dpi / 720.0));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", faceName);
    return CreateFontIndirect(&font);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return dc && Attach(::CreateCompatibleBitmap(*dc, width, height));
}
