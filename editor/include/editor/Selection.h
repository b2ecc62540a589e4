#pragma once

// The selection frame of the picture canvas without its windows: the selected region's
// rectangle in picture pixels at zoom 1, its four corner handles, and the two flags of the
// canvas's mouse work (the region being moved, a corner being dragged). The frame never
// clamps to the picture: a corner only refuses to cross the opposite edges.

#include "platform/gditypes.h"

#include <array>
#include <memory>

// Rounds to the nearest integer, halves away from zero.
LONG RoundHalfAway(double value);

// A quadrilateral of four points, top-left, top-right, bottom-right and bottom-left.
class CQuad {
public:
    CQuad() = default;
    CQuad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
    // The quadrilateral of a rectangle.
    static CQuad FromRect(double left, double top, double right, double bottom);

    // Moves every corner `d` outward and answers the result.
    CQuad Inflate(double d);
    // The whole-pixel rectangle from the top-left to the bottom-right corner.
    RECT GetBoundingRect() const;

    double x(int corner) const { return m_points[static_cast<size_t>(corner) * 2]; }
    double y(int corner) const { return m_points[static_cast<size_t>(corner) * 2 + 1]; }

    std::array<double, 8> m_points{};
};

class CSelection;

// One corner of a frame, in picture pixels at zoom 1.
class CSelectionHandle {
public:
    CSelectionHandle(double x, double y, CSelection* owner);
    virtual ~CSelectionHandle() = default;
    CSelectionHandle(const CSelectionHandle&) = delete;
    CSelectionHandle& operator=(const CSelectionHandle&) = delete;

    virtual void SetPosition(double x, double y);
    virtual double GetX() const { return m_dX; }
    virtual double GetY() const { return m_dY; }

    CSelection* m_pOwner = nullptr;
    double m_dX = 0;
    double m_dY = 0;
};

class CSelection {
public:
    // Corners by number; None while no corner is being dragged.
    enum Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3, None = 4 };
    // The frame's area reaches this far beyond the region, twice over when it is valid.
    static constexpr double kMargin = 4;

    CSelection() = default;
    virtual ~CSelection();
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

    // Forgets the rectangle and the handles.
    virtual void Reset();
    virtual double GetCornerX(int corner) const;
    virtual double GetCornerY(int corner) const;
    virtual double GetWidth() const { return m_dRight - m_dLeft; }
    virtual double GetHeight() const { return m_dBottom - m_dTop; }
    // Moves one corner; a coordinate beyond the opposite edge is ignored.
    virtual void MoveCorner(int corner, double x, double y);
    virtual void CreateHandles();
    virtual void DestroyHandles();
    virtual void Normalize();

    void SetRect(double left, double top, double right, double bottom);
    void GetRect(double& left, double& top, double& right, double& bottom) const;
    void BeginResize(int corner);
    void EndResize();
    void ResizeActiveCorner(double x, double y);
    // A window point of the canvas, at its zoom and scroll position.
    void ResizeTo(int x, int y, double zoom, int sx, int sy);
    void MoveTo(int x, int y, double zoom, int sx, int sy);
    // Centres the region on the point, keeping its size.
    void MoveCenterTo(double x, double y);
    // The window area of the frame with its margins (4, or 8 when valid).
    CQuad GetQuad(bool absolute, double zoom, int sx, int sy) const;
    // The visible frame is the region's own outline and the handle windows: nothing to draw.
    void Draw(HDC dc, double zoom, int sx, int sy) const;

    double m_dTop = 0;
    double m_dLeft = 0;
    double m_dBottom = 0;
    double m_dRight = 0;
    bool m_bMoving = false;
    int m_nActiveCorner = None;
    bool m_bResizing = false;
    bool m_bValid = false;
    std::array<std::unique_ptr<CSelectionHandle>, 4> m_pHandles;

protected:
    // The handle of one corner; null when it cannot be made.
    virtual std::unique_ptr<CSelectionHandle> MakeHandle(int corner, double x, double y);
    void placeHandles();
};
