/*
 * Holds the page and world state of a metafile and condenses it into one matrix. The setters check
 * values before storing them, so no extent is 0 when toTarget divides by it, and the offset and
 * scale methods go through the same setters. toTarget applies world, page and base in that order
 * and stores nothing, so its result has to be fetched again after a change.
 */
#include "MetafileMapping.h"

#include "platform/gdiconstants.h"

#include <algorithm>
#include <cmath>

namespace platform::gdi {

namespace {

double millimetresPerUnit(int mapMode)
{
    switch (mapMode) {
    case MM_LOMETRIC:
        return 0.1;
    case MM_HIMETRIC:
        return 0.01;
    case MM_LOENGLISH:
        return 0.254;
    case MM_HIENGLISH:
        return 0.0254;
    case MM_TWIPS:
        return 25.4 / 1440;
    // 0 stands for a mode without a fixed unit; toTarget then keeps a scale of 1.
    default:
        return 0;
    }
}

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

// The translation of this matrix passes through n as well. Doubling and then shifting by 10 takes
// x = 3 to 16, while the opposite order would give 26.
Affine Affine::then(const Affine& n) const
{
    return Affine{m11 * n.m11 + m12 * n.m21, m11 * n.m12 + m12 * n.m22, m21 * n.m11 + m22 * n.m21,
        m21 * n.m12 + m22 * n.m22, dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
}

bool PageMapping::scalable() const
{
    return m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC;
}

bool PageMapping::setMapMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return false;
    m_mapMode = mode;
    // A mode with fixed scale puts the extents back to 1, so a later scalable mode starts from
    // 1:1. Switching between the two scalable modes keeps them.
    if (!scalable())
        m_windowExtX = m_windowExtY = m_viewportExtX = m_viewportExtY = 1;
    return true;
}

bool PageMapping::setWindowOrigin(double x, double y)
{
    if (!finite(x, y))
        return false;
    m_windowOrgX = x;
    m_windowOrgY = y;
    return true;
}

bool PageMapping::setWindowExtent(double cx, double cy)
{
    if (cx == 0 || cy == 0 || !finite(cx, cy) || !scalable())
        return false;
    m_windowExtX = cx;
    m_windowExtY = cy;
    return true;
}

bool PageMapping::setViewportOrigin(double x, double y)
{
    if (!finite(x, y))
        return false;
    m_viewportOrgX = x;
    m_viewportOrgY = y;
    return true;
}

bool PageMapping::setViewportExtent(double cx, double cy)
{
    if (cx == 0 || cy == 0 || !finite(cx, cy) || !scalable())
        return false;
    m_viewportExtX = cx;
    m_viewportExtY = cy;
    return true;
}

bool PageMapping::offsetWindowOrigin(double dx, double dy)
{
    return setWindowOrigin(m_windowOrgX + dx, m_windowOrgY + dy);
}

bool PageMapping::offsetViewportOrigin(double dx, double dy)
{
    return setViewportOrigin(m_viewportOrgX + dx, m_viewportOrgY + dy);
}

bool PageMapping::scaleWindowExtent(double xNum, double xDen, double yNum, double yDen)
{
    if (xDen == 0 || yDen == 0)
        return false;
    // The product is taken before the quotient: 100 * 1 / 2 gives 50. A numerator of 0 would give
    // an extent of 0, which the setter refuses.
    return setWindowExtent(m_windowExtX * xNum / xDen, m_windowExtY * yNum / yDen);
}

bool PageMapping::scaleViewportExtent(double xNum, double xDen, double yNum, double yDen)
{
    if (xDen == 0 || yDen == 0)
        return false;
    return setViewportExtent(m_viewportExtX * xNum / xDen, m_viewportExtY * yNum / yDen);
}

bool PageMapping::setWorld(const Affine& world)
{
    if (!finite(world.m11, world.m12) || !finite(world.m21, world.m22) || !finite(world.dx, world.dy))
        return false;
    m_world = world;
    return true;
}

Affine PageMapping::toTarget(double mmPerPixelX, double mmPerPixelY, const Affine& base) const
{
    double sx = 1, sy = 1;
    if (scalable()) {
        sx = m_viewportExtX / m_windowExtX;
        sy = m_viewportExtY / m_windowExtY;
        if (m_mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale and keep their own direction: 2 and -0.5 become 0.5
            // and -0.5.
            const double least = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(least, sx);
            sy = std::copysign(least, sy);
        }
    } else if (const double unit = millimetresPerUnit(m_mapMode); unit > 0) {
        // The fixed modes count y upwards.
        sx = unit / mmPerPixelX;
        sy = -unit / mmPerPixelY;
    }
    // The translation puts the window origin on the viewport origin. With origins 100 and 20 and a
    // scale of 0.5 it is -30, so x = 100 lands on 50 - 30 = 20.
    const Affine page{sx, 0, 0, sy, m_viewportOrgX - m_windowOrgX * sx, m_viewportOrgY - m_windowOrgY * sy};
    return m_world.then(page).then(base);
}

} // namespace platform::gdi
