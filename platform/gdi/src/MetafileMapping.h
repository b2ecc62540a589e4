#pragma once

// How a metafile's logical units become device units: the world transform, then the page
// (mapping mode, window and viewport), then a base mapping onto the target rectangle. The page
// and world are part of the state the records save and restore.

namespace platform::gdi {

// A 2 x 3 matrix: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    // This one first, then `next`.
    Affine then(const Affine& next) const;
};

class PageMapping {
public:
    // Each setter answers false when it changed nothing (values the mode ignores, zero
    // extents, numbers that are not finite).
    bool setMapMode(int mode);
    int mapMode() const { return m_mapMode; }
    bool setWindowOrigin(double x, double y);
    bool setWindowExtent(double cx, double cy);
    bool setViewportOrigin(double x, double y);
    bool setViewportExtent(double cx, double cy);
    bool offsetWindowOrigin(double dx, double dy);
    bool offsetViewportOrigin(double dx, double dy);
    bool scaleWindowExtent(double xNum, double xDen, double yNum, double yDen);
    bool scaleViewportExtent(double xNum, double xDen, double yNum, double yDen);
    bool setWorld(const Affine& world);
    const Affine& world() const { return m_world; }

    // Logical units to target units, the fixed modes measured on a reference device of the
    // given millimetres per pixel.
    Affine toTarget(double mmPerPixelX, double mmPerPixelY, const Affine& base) const;

private:
    bool scalable() const;

    int m_mapMode = 1; // MM_TEXT
    double m_windowOrgX = 0, m_windowOrgY = 0, m_windowExtX = 1, m_windowExtY = 1;
    double m_viewportOrgX = 0, m_viewportOrgY = 0, m_viewportExtX = 1, m_viewportExtY = 1;
    Affine m_world;
};

} // namespace platform::gdi
