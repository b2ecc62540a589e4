#pragma once

#include "imaging/PointF.h"

// A rectangle with single-precision corners: (x1, y1) lower left, (x2, y2) upper right.
class CRectF {
public:
    CRectF() = default;
    CRectF(float left, float bottom, float right, float top)
        : x1(left)
        , y1(bottom)
        , x2(right)
        , y2(top)
    { }

    float Width() const { return x2 - x1; }
    float Height() const { return y2 - y1; }
    float Surface() const { return Width() * Height(); }
    CPointF Center() const { return CPointF((x1 + x2) * 0.5f, (y1 + y2) * 0.5f); }
    // The intersection, or all zero when the two do not overlap; touching edges give a
    // rectangle of zero width or height.
    CRectF CrossSection(const CRectF& other) const;

    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};
