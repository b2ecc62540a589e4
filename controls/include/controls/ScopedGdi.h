#pragma once

// Scoped selections of drawing objects: each selects its object into a context when built and
// puts the previous one back when it goes, deleting what it made.

#include "platform/gdi.h"

class ScopedPen {
public:
    ScopedPen(HDC dc, COLORREF color);
    ~ScopedPen();
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
    // Puts the old pen back, deletes this one and selects a new pen of `color`.
    void SetColor(COLORREF color);

private:
    HDC m_dc = nullptr;
    HPEN m_pen = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A solid brush, or the stock hollow brush for the colour -1.
class ScopedBrush {
public:
    ScopedBrush(HDC dc, COLORREF color);
    ~ScopedBrush();
    ScopedBrush(const ScopedBrush&) = delete;
    ScopedBrush& operator=(const ScopedBrush&) = delete;

private:
    HDC m_dc = nullptr;
    HBRUSH m_brush = nullptr; // owned unless hollow
    HGDIOBJ m_old = nullptr;
};

// A stock font; a text colour other than 0xFF000000 is set too and put back at the end.
class ScopedFont {
public:
    static constexpr COLORREF kKeepTextColor = 0xFF000000;
    ScopedFont(HDC dc, int stockFont, COLORREF textColor = kKeepTextColor);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    COLORREF m_oldColor = kKeepTextColor;
    bool m_colorSet = false;
};

// The context's current font made bold (weight 700) or normal (400) when it is not already.
class ScopedBoldFont {
public:
    ScopedBoldFont(HDC dc, bool bold);
    ~ScopedBoldFont();
    ScopedBoldFont(const ScopedBoldFont&) = delete;
    ScopedBoldFont& operator=(const ScopedBoldFont&) = delete;

private:
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};
