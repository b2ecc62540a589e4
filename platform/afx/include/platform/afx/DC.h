/*
 * Forwards drawing, clipping, text and attribute calls to the platform's GDI functions on one
 * handle, m_hDC. The inline methods unwrap pens, brushes, bitmaps and regions to raw handles just
 * before each call. Selected objects, colours and clipping live in the context itself, so a caller
 * puts back what it selected, or brackets the changes with SaveDC and RestoreDC. The derived
 * classes keep the window beside the context, because giving a window's context back takes both
 * handles.
 */
#pragma once

// Device contexts: CDC owns a context it created (CreateCompatibleDC) and deletes it; the
// paint, client and window contexts take and give back a window's context for their
// lifetime. SelectObject answers the previous object as a temporary wrapper.

#include "platform/afx/CString.h"
#include "platform/afx/GdiObjects.h"
#include "platform/user.h"

class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;

    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    virtual BOOL IsPrinting() const { return FALSE; }
    // The answer identifies the saved state and is what RestoreDC takes. On a fresh context two
    // saves give 1 and 2, and RestoreDC(1) undoes both; -1 undoes the latest.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    CGdiObject* SelectObject(CGdiObject* object);
    // The inner cast picks the CGdiObject overload; without it this method would call itself
    // endlessly. The cast back is unchecked, so it relies on the object that was selected before
    // being a pen too.
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBrush* SelectObject(CBrush* brush)
    {
        return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush)));
    }
    CFont* SelectObject(CFont* font)
    {
        return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font)));
    }
    CBitmap* SelectObject(CBitmap* bitmap)
    {
        return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
    }
    // Unlike the other overloads this answers the kind of the resulting clip region, not a
    // previous object, so the old clipping can't be put back from it. Null removes the clip
    // region.
    int SelectObject(CRgn* region)
    {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetBrushOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);

    // A null source suits raster operations that read no source, such as BLACKNESS.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(
        int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(
            m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop)
    {
        return ::PatBlt(m_hDC, x, y, width, height, rop);
    }
    // The right and bottom edges are left out: a rectangle 0, 0, 10, 10 fills pixels 0 to 9 each
    // way.
    void FillRect(LPCRECT rect, CBrush* brush)
    {
        ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    void FrameRect(LPCRECT rect, CBrush* brush)
    {
        ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    // Drawn by exclusive-or, so a second call with the same rectangle erases the first.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Starts at the current position and moves it to the end point, which is not painted itself:
    // from 0,0 to 10,0 paints x 0 to 9.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    // Region and brush are both dereferenced, so neither may be null, unlike the brush of
    // FillRect.
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height)
    {
        return ::FrameRgn(m_hDC, *region, *brush, width, height);
    }

    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    int SelectClipRgn(CRgn* region)
    {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }
    // Clipping calls add up: this and IntersectClipRect can only narrow the region. SelectClipRgn
    // or RestoreDC widens it again.
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT rect)
    {
        return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }

    BOOL TextOut(int x, int y, const CString& text)
    {
        return ::TextOutA(m_hDC, x, y, text, text.GetLength());
    }
    BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, text.GetLength(), rect, format);
    }
    // A length of -1 means zero-terminated text. With DT_CALCRECT nothing is drawn and the
    // rectangle is resized to fit the text.
    int DrawText(LPCSTR text, int length, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, length, rect, format);
    }
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetTextExtent(LPCSTR text, int length) const;
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
    // Spreads `extra` over `breaks` break characters in later text output: 10 over 5 adds 2 units
    // to each. It stays in force until reset with 0, 0.
    int SetTextJustification(int extra, int breaks) { return ::SetTextJustification(m_hDC, extra, breaks); }

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

protected:
    bool m_owned = false; // made by CreateCompatibleDC, deleted with the object
};

// The context of a window's paint: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    // EndPaint needs the structure BeginPaint filled, so it must stay intact for the object's
    // life. Its rcPaint bounds the area to repaint.
    PAINTSTRUCT m_ps = {};

protected:
    HWND m_hWnd = nullptr;
};

// A window's client-area context for the object's lifetime.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
};

// A window's whole-window context (non-client area included) for the object's lifetime.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // Coordinates start at the window's top-left corner, not the client area's: with the client
    // area inset by 4, 23, client point 0,0 is 4,23 here.
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
