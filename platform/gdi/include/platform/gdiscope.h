#pragma once

// Owners of drawing-layer handles for one scope, so that every path out of a drawing function
// releases what it made or borrowed: objects and memory contexts deleted, window contexts
// released, selections undone.

#include "platform/gdi.h"

#include <memory>
#include <type_traits>

namespace gdiscope {

struct ObjectDeleter {
    void operator()(void* object) const { DeleteObject(object); }
};
// A pen, brush, font, bitmap, palette or region deleted at the end of the scope.
template <class Handle> using Object = std::unique_ptr<std::remove_pointer_t<Handle>, ObjectDeleter>;

struct DCDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
// A memory device context.
using MemoryDC = std::unique_ptr<HDC__, DCDeleter>;

struct EnhMetaFileDeleter {
    void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
// A metafile handle deleted at the end of the scope.
using EnhMetaFile = std::unique_ptr<HENHMETAFILE__, EnhMetaFileDeleter>;

// A window's device context (the screen's for no window), released at the end of the scope.
class WindowDC {
public:
    explicit WindowDC(HWND window = nullptr)
        : m_window(window)
        , m_dc(GetDC(window))
    { }
    ~WindowDC()
    {
        if (m_dc != nullptr)
            ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};
using ScreenDC = WindowDC;

// An object selected into a context for the scope; the former one goes back at the end. A
// null object selects nothing.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_former(object != nullptr ? SelectObject(dc, object) : nullptr)
    { }
    ~Selection()
    {
        if (m_former != nullptr)
            SelectObject(m_dc, m_former);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_former;
};

// An object made for the scope and selected into a context: at the end the former one goes
// back, then the object is deleted. An object that could not be made selects nothing.
template <class Handle> class Selected {
public:
    Selected(HDC dc, Handle object)
        : m_object(object)
        , m_selection(dc, object)
    { }
    Handle get() const { return m_object.get(); }

private:
    Object<Handle> m_object; // declared first: deleted after the selection is undone
    Selection m_selection;
};

// A solid pen one pixel wide.
class SolidPen : public Selected<HPEN> {
public:
    SolidPen(HDC dc, COLORREF color)
        : Selected(dc, CreatePen(PS_SOLID, 1, color))
    { }
};

class SolidBrush : public Selected<HBRUSH> {
public:
    SolidBrush(HDC dc, COLORREF color)
        : Selected(dc, CreateSolidBrush(color))
    { }
};

// The context's current font made bold (weight 700) or normal (400) when it is not already;
// a font that already is selects nothing.
class BoldFont : public Selected<HFONT> {
public:
    BoldFont(HDC dc, bool bold)
        : Selected(dc, reweighted(dc, bold))
    { }

private:
    static HFONT reweighted(HDC dc, bool bold)
    {
        LOGFONTA font{};
        if (!GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font)
            || (font.lfWeight == FW_BOLD) == bold)
            return nullptr;
        font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        return CreateFontIndirectA(&font);
    }
};

// The mix mode (how a pen's colour combines with the screen's) for the scope; the former one
// goes back at the end.
class MixMode {
public:
    MixMode(HDC dc, int mode)
        : m_dc(dc)
        , m_former(SetROP2(dc, mode))
    { }
    ~MixMode()
    {
        if (m_former != 0)
            SetROP2(m_dc, m_former);
    }
    MixMode(const MixMode&) = delete;
    MixMode& operator=(const MixMode&) = delete;

private:
    HDC m_dc;
    int m_former;
};

} // namespace gdiscope
