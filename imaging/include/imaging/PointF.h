/*
 * Pairs two public floats, zero by default; Distance to a point forwards to the coordinate
 * overload, so both agree.
 */
#pragma once

// A point with single-precision coordinates.
class CPointF {
public:
    CPointF() = default;
    CPointF(float px, float py)
        : x(px)
        , y(py)
    { }

    float Distance(float px, float py) const;
    float Distance(const CPointF& p) const { return Distance(p.x, p.y); }

    float x = 0.0f;
    float y = 0.0f;
};
