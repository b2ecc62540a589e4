/*
 * Does edge arithmetic on integer coordinates, changing an object in place or returning a new
 * value. Subtracting two points gives a size, and adding a size to a point gives a point, so the
 * operators keep positions and distances apart by type. The rectangle's moves go through
 * OffsetRect, and the deflating calls are InflateRect with the signs turned. Nothing keeps the
 * edges in order: an inverted rectangle is stored as given and counts as empty until NormalizeRect
 * swaps its edges.
 */
#pragma once

// Points, sizes and rectangles as values, over the desktop API's POINT, SIZE and RECT so
// that they pass wherever those are asked for. A rectangle's right and bottom edges are
// outside it.

#include "platform/wintypes.h"

#include <algorithm>

class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(int width, int height)
        : SIZE{width, height}
    { }
    constexpr CSize(SIZE size)
        : SIZE(size)
    { }

    friend constexpr bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    constexpr CSize operator+(CSize other) const { return {cx + other.cx, cy + other.cy}; }
    constexpr CSize operator-(CSize other) const { return {cx - other.cx, cy - other.cy}; }
    constexpr CSize operator-() const { return {-cx, -cy}; }
};

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py)
        : POINT{px, py}
    { }
    constexpr CPoint(POINT point)
        : POINT(point)
    { }
    // A point packed in a message parameter: x in the low word, y in the high, both signed.
    explicit constexpr CPoint(LPARAM packed)
        : POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))),
            static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed)))}
    { }

    constexpr void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    constexpr void Offset(SIZE size) { Offset(size.cx, size.cy); }
    friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    constexpr CPoint operator+(SIZE size) const { return {x + size.cx, y + size.cy}; }
    constexpr CPoint operator-(SIZE size) const { return {x - size.cx, y - size.cy}; }
    // The distance from point to this one: (10, 20) - (4, 5) is the size (6, 15).
    constexpr CSize operator-(POINT point) const { return {x - point.x, y - point.y}; }
    constexpr CPoint& operator+=(SIZE size)
    {
        Offset(size);
        return *this;
    }
    constexpr CPoint& operator-=(SIZE size)
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
};

class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b)
        : RECT{l, t, r, b}
    { }
    constexpr CRect(const RECT& rect)
        : RECT(rect)
    { }
    // A null pointer gives the all-zero rectangle. CopyRect and UnionRect rely on this.
    constexpr CRect(const RECT* rect)
        : RECT(rect ? *rect : RECT{})
    { }
    // The size is added to the corner: (10, 20) with size (30, 40) gives right 40 and bottom 60.
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    { }
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    { }

    // Negative while the edges are inverted.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Inverted edges count as empty too. This is wider than IsRectNull: (5, 5, 5, 9) is empty but
    // not null.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // In (0, 0, 10, 10) the point (9, 9) is inside and (10, 10) is not, so rectangles that share
    // an edge never both claim a point.
    constexpr bool PtInRect(POINT p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    // The parentheses value-initialize the temporary, which is what makes all four edges zero.
    constexpr void SetRectEmpty() { *this = CRect(); }
    constexpr void CopyRect(const RECT* rect) { *this = CRect(rect); }
    constexpr bool EqualRect(const RECT* rect) const { return rect && *this == CRect(*rect); }
    constexpr void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Shifts by the distance from the present corner, so width and height stay as they were.
    constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    constexpr void MoveToX(int x) { OffsetRect(x - left, 0); }
    constexpr void MoveToY(int y) { OffsetRect(0, y - top); }
    // Each amount is applied at both ends: (10, 10, 20, 20) by 2 and 3 becomes (8, 7, 22, 23), so
    // the width grows by 4 and the height by 6.
    constexpr void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    constexpr void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    constexpr void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The four fields are read as amounts for the edges, not as a position. The pointer must not
    // be null, unlike in the pointer constructor.
    constexpr void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    // Nothing stops at zero width: edges 0 and 10 deflated by 6 become 6 and 4, which IsRectEmpty
    // reports as empty.
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    constexpr void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    constexpr void DeflateRect(const RECT* r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }

    // Both answer whether the result is non-empty; an empty result is all zeros.
    constexpr bool IntersectRect(const RECT* a, const RECT* b)
    {
        *this = CRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
        // Rectangles that merely touch end here: right edge 10 against left edge 10 leaves no
        // width.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    constexpr bool UnionRect(const RECT* a, const RECT* b)
    {
        // The copies turn a null argument into an empty rectangle. An empty side must not take
        // part in the minimum and maximum, or an all-zero one would stretch the union to the
        // origin.
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom));
        // Reached with both inputs empty; leftover coordinates are cleared.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    friend constexpr bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    constexpr CRect operator+(POINT p) const
    {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    constexpr CRect operator&(const CRect& other) const
    {
        CRect r;
        r.IntersectRect(this, &other);
        return r;
    }
    // The smallest rectangle around both, which may cover area that lies in neither.
    constexpr CRect operator|(const CRect& other) const
    {
        CRect r;
        r.UnionRect(this, &other);
        return r;
    }
};
