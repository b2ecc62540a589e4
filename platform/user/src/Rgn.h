/*
 * Holds one GDI region handle and deletes it on destruction. Moves, adoption and release pass that
 * duty on, so a handle has one owner at a time. The set operations change the held region in place
 * and return the object, so calls can be chained.
 */
#pragma once

// An owned drawing-layer region with the set operations the window system needs.

#include "platform/gdi.h"

#include <utility>

namespace platform::user {

class Rgn {
public:
    Rgn()
        : m_h(CreateRectRgn(0, 0, 0, 0))
    { }
    explicit Rgn(const RECT& r)
        : m_h(CreateRectRgnIndirect(&r))
    { }
    // Takes over a region made for the caller.
    explicit Rgn(HRGN adopted)
        : m_h(adopted ? adopted : CreateRectRgn(0, 0, 0, 0))
    { }
    // A copy of a region someone else owns (null: empty).
    static Rgn copyOf(HRGN other)
    {
        Rgn r;
        if (other)
            CombineRgn(r.m_h, other, nullptr, RGN_COPY);
        return r;
    }
    ~Rgn()
    {
        if (m_h)
            DeleteObject(m_h);
    }
    // The source is left with null, which its destructor skips.
    Rgn(Rgn&& other) noexcept
        : m_h(std::exchange(other.m_h, nullptr))
    { }
    Rgn& operator=(Rgn&& other) noexcept
    {
        // The swap hands the old region to the source object, whose destructor deletes it later.
        std::swap(m_h, other.m_h);
        return *this;
    }
    Rgn(const Rgn&) = delete;
    Rgn& operator=(const Rgn&) = delete;

    HRGN get() const { return m_h; }
    // The caller must delete the returned region, since this object now holds null.
    HRGN release() { return std::exchange(m_h, nullptr); }

    bool empty() const
    {
        RECT box;
        return GetRgnBox(m_h, &box) == NULLREGION;
    }
    RECT box() const
    {
        RECT box;
        GetRgnBox(m_h, &box);
        return box;
    }
    Rgn& unite(HRGN other)
    {
        if (other)
            CombineRgn(m_h, m_h, other, RGN_OR);
        return *this;
    }
    Rgn& intersect(HRGN other)
    {
        // A null operand leaves the region as it was; it does not count as an empty region, which
        // would clear everything here.
        if (other)
            CombineRgn(m_h, m_h, other, RGN_AND);
        return *this;
    }
    Rgn& subtract(HRGN other)
    {
        if (other)
            CombineRgn(m_h, m_h, other, RGN_DIFF);
        return *this;
    }
    // The temporary region lives until the whole expression ends, so its handle stays valid during
    // the call.
    Rgn& unite(const RECT& r) { return unite(Rgn(r).get()); }
    Rgn& intersect(const RECT& r) { return intersect(Rgn(r).get()); }
    Rgn& subtract(const RECT& r) { return subtract(Rgn(r).get()); }
    Rgn& offset(int dx, int dy)
    {
        OffsetRgn(m_h, dx, dy);
        return *this;
    }
    bool contains(POINT p) const { return PtInRegion(m_h, p.x, p.y) != FALSE; }

private:
    HRGN m_h = nullptr;
};

} // namespace platform::user
