/*
 * Declares the drawing calls as free functions over handles. A caller gets a device context,
 * creates objects, selects them while keeping what they replace, draws, selects the old ones back
 * and deletes its own. Colours, modes, origins and clipping are state of the context, so what a
 * drawing call does depends on the calls made before it. Where a call has both an A form and a
 * plain name, the plain name is an inline forward to the A form.
 */
#pragma once

// The drawing layer: device contexts, bitmaps, pens, brushes, fonts, regions, palettes, blits,
// shapes, text, icons, metafiles, global memory, resources and the system's colours and
// metrics, under the names and with the behaviour programs written for the desktop API expect.
// Text in byte strings is UTF-8.

#include "platform/gdiconstants.h"
#include "platform/gditypes.h"

// Objects.
HGDIOBJ GetStockObject(int index);
// Returns the object that was replaced, which the caller keeps to select back before deleting its
// own. For a region the result is a kind of region, not a handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Pens, brushes, fonts and bitmaps must not be selected into a context at this point. Stock
// objects need no deleting.
BOOL DeleteObject(HGDIOBJ object);
// The size limits how many bytes are written; a null buffer asks for the size needed.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// An inline function and not a macro, so that members called GetObject in other classes keep their
// name.
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObjectA(object, size, buffer);
}
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
BOOL DeleteDC(HDC dc);
// A null window means the whole screen. Other windows are answered by the provider set with
// setWindowDCProvider.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Counterpart of GetDC and GetWindowDC; contexts from CreateCompatibleDC and CreateDCA go to
// DeleteDC instead.
int ReleaseDC(HWND window, HDC dc);
int SaveDC(HDC dc);
// A positive number is one SaveDC returned, a negative one counts back from now, so -1 undoes the
// latest save. States saved after the restored one are lost.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
// Pattern and hatch brushes are tiled from this origin, so areas filled separately join without a
// seam only if it agrees between them.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);

// Coordinates.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// A device coordinate is (logical - window origin) * viewport extent / window extent + viewport
// origin. With origins 10 and 5 and extents 100 and 200, logical 30 becomes 20 * 200 / 100 + 5 =
// 45.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// Extents take effect only in the isotropic and anisotropic modes, so SetMapMode comes first.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
// Converts the points in place, overwriting the caller's array.
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL GetDCOrgEx(HDC dc, LPPOINT origin);

// Bitmaps and palettes.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Rows of these bits are padded to 2 bytes, unlike the 4 of a DIB: 8 pixels of 1 bit take 2 bytes
// here and 4 there.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateDIBitmap(
    HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage);
// The pixel memory returned through bits belongs to the bitmap when no section is given, and lasts
// as long as it does. A negative height in info makes the top row come first.
HBITMAP CreateDIBSection(
    HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// With null bits no pixels are copied and the header in info is filled in, so a caller can learn
// the format before allocating.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(
    HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Palettes are selected here, not with SelectObject, and then take effect through RealizePalette.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

// Blits.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// Source and destination widths of opposite sign mirror the picture left to right, heights of
// opposite sign top to bottom.
BOOL StretchBlt(
    HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
    UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// When the blend uses the source's own alpha, its colours must already be multiplied by it:
// half-transparent red is 128, 0, 0 with alpha 128.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
    BLENDFUNCTION blend);
// The mode decides whether mesh holds rectangles or triangles, hence the void pointer. Vertex
// colours have 16 bits a channel, so full red is 0xFF00.
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);

// Pens, brushes and shapes.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
// Draws from the current position up to but not including the end, then moves the position there.
// With a thin pen, (0, 0) to (5, 0) sets x 0 to 4.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// The points of all polygons follow one another in one array: counts of 3 and 4 read 7 points.
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The start and end points need not lie on the curve; lines from the centre through them mark
// where it begins and ends.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// Drawn by exclusive or, so a second call with the same rectangle takes it away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// The destination must already be a region and may be one of the sources. The result tells its
// kind, empty included.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, LPRECT box);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);
// The context takes a copy, so the caller still owns the region. A null region removes the
// clipping.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT box);
int GetClipRgn(HDC dc, HRGN region);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

// Fonts and text.
HFONT CreateFontIndirectA(const LOGFONTA* font);
inline HFONT CreateFontIndirect(const LOGFONTA* font)
{
    return CreateFontIndirectA(font);
}
// A negative height asks for the height of the characters, a positive one for that of the whole
// cell, and 0 for a default.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR face);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR face)
{
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
        outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics)
{
    return GetTextMetricsA(dc, metrics);
}
int GetTextFaceA(HDC dc, int size, LPSTR face);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size);
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    return GetTextExtentPoint32A(dc, text, length, size);
}
// The entries of dx are running totals from the start of the text, not single widths.
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL SetTextJustification(HDC dc, int extra, int breaks);
int SetTextCharacterExtra(HDC dc, int extra);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length)
{
    return TextOutA(dc, x, y, text, length);
}
// Here dx holds the distance from one character cell to the next, not running totals. With the
// opaque option the rectangle is filled with the background colour.
BOOL ExtTextOutA(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
BOOL ExtTextOutW(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx);
inline BOOL ExtTextOut(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    return ExtTextOutA(dc, x, y, options, rect, text, length, dx);
}
// A length of -1 means the text ends at its zero. With DT_CALCRECT nothing is drawn and the
// rectangle is changed to fit the text.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format);
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    return DrawTextA(dc, text, length, rect, format);
}

// Icons and cursors.
HICON CreateIconIndirect(const ICONINFO* info);
// The bitmaps put into info are copies that the caller has to delete.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
// Icons and cursors made with CreateSharedIconIndirect are left alone, here and in DestroyIcon.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(
    HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM wdata, int cx, int cy);
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx,
    int cy, UINT flags);
inline BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y,
    int cx, int cy, UINT flags)
{
    return DrawStateA(dc, brush, proc, data, wdata, x, y, cx, cy, flags);
}

// Global memory.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// For a movable block the pointer holds only until the matching GlobalUnlock, so locks and unlocks
// must pair up.
LPVOID GlobalLock(HGLOBAL block);
// Zero also comes back when the last lock is released, so it is not by itself a failure.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Returns null on success and the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);

// Resources compiled into the program.
// The numbered type of menu templates: the classic binary form of a menu of the resource script.
#define RT_MENU MAKEINTRESOURCEA(4)
// First step to a resource: the result goes to LoadResource, and what that returns to LockResource
// for the bytes. SizeofResource takes the result of this call too.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    return FindResourceA(module, name, type);
}
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// System colours and metrics.
DWORD GetSysColor(int index);
// The brush belongs to the system, so callers do not delete it.
HBRUSH GetSysColorBrush(int index);
// The two arrays run in parallel, one colour for each index, and the listener set with
// setSysColorChangeListener is called afterwards.
BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors);
int GetSystemMetrics(int index);

// Metafiles.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* bits, HDC reference, const METAFILEPICT* picture);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits);
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE metafile, UINT count, PALETTEENTRY* entries);
// The picture's frame is scaled to fill the rectangle, which is in logical units.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
// Metafile handles are freed here, not with DeleteObject.
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
