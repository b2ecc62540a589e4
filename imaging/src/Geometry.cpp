/*
 * Measures point distance and intersects rectangles; rectangles that only touch keep a zero-width
 * or zero-height result, while disjoint ones give a default CRectF.
 */
#include "imaging/PointF.h"
#include "imaging/RectF.h"

#include <algorithm>
#include <cmath>

float CPointF::Distance(float px, float py) const
{
    return std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
}

CRectF CRectF::CrossSection(const CRectF& other) const
{
    CRectF r(std::max(x1, other.x1), std::max(y1, other.y1), std::min(x2, other.x2), std::min(y2, other.y2));
    if (r.x1 > r.x2 || r.y1 > r.y2)
        return CRectF();
    return r;
}
