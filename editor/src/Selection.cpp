/*
 * Keeps a rectangle in unzoomed coordinates with a handle at each corner, and moves or resizes it.
 * SetRect makes it valid, orders its sides and creates the handles. BeginResize then picks a
 * corner, ResizeTo moves it and EndResize lets go. Incoming positions have sx and sy added and are
 * divided by the zoom; GetQuad goes the other way to give the frame.
 */
#include "editor/Selection.h"

#include "platform/user.h"

#include <cstdio>
#include <utility>

LONG RoundHalfAway(double value)
{
    // The cast cuts toward zero, so half is added away from zero first: 2.5 gives 3 and -2.5 gives
    // -3.
    return static_cast<LONG>(value < 0 ? value - 0.5 : value + 0.5);
}

CQuad::CQuad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
    : m_points{x0, y0, x1, y1, x2, y2, x3, y3}
{ }

CQuad CQuad::FromRect(double left, double top, double right, double bottom)
{
    return CQuad(left, top, right, top, right, bottom, left, bottom);
}

CQuad CQuad::Inflate(double d)
{
    // Outward for each corner: top-left up and left, top-right up and right, and so on.
    constexpr std::array<int, 8> kSigns = {-1, -1, +1, -1, +1, +1, -1, +1};
    for (size_t i = 0; i < m_points.size(); ++i)
        m_points[i] += kSigns[i] * d;
    return *this;
}

RECT CQuad::GetBoundingRect() const
{
    // Takes the first and third corners, which in FromRect's order are top-left and bottom-right.
    return RECT{RoundHalfAway(x(0)), RoundHalfAway(y(0)), RoundHalfAway(x(2)), RoundHalfAway(y(2))};
}

CSelectionHandle::CSelectionHandle(double x, double y, CSelection* owner)
    : m_pOwner(owner)
    , m_dX(x)
    , m_dY(y)
{ }

void CSelectionHandle::SetPosition(double x, double y)
{
    m_dX = x;
    m_dY = y;
}

CSelection::~CSelection()
{
    CSelection::DestroyHandles();
}

void CSelection::Reset()
{
    m_dTop = m_dLeft = m_dBottom = m_dRight = 0;
    m_bValid = false;
    DestroyHandles();
}

double CSelection::GetCornerX(int corner) const
{
    switch (corner) {
    case TopLeft:
    case BottomLeft:
        return m_dLeft;
    case TopRight:
    case BottomRight:
        return m_dRight;
    default:
        return 0;
    }
}

double CSelection::GetCornerY(int corner) const
{
    switch (corner) {
    case TopLeft:
    case TopRight:
        return m_dTop;
    case BottomRight:
    case BottomLeft:
        return m_dBottom;
    default:
        return 0;
    }
}

void CSelection::MoveCorner(int corner, double x, double y)
{
    if (!m_pHandles[TopLeft] || corner < TopLeft || corner > BottomLeft)
        return;
    const bool top = corner == TopLeft || corner == TopRight;
    const bool left = corner == TopLeft || corner == BottomLeft;
    // Each direction is tested by itself, so a side never passes the opposite one while the other
    // direction still follows. With left 10, top 10, right 90 and bottom 50, moving the top-left
    // corner to (40, 60) sets left to 40 and keeps top at 10.
    if (top && y <= m_dBottom)
        m_dTop = y;
    else if (!top && y >= m_dTop)
        m_dBottom = y;
    if (left && x <= m_dRight)
        m_dLeft = x;
    else if (!left && x >= m_dLeft)
        m_dRight = x;
    placeHandles();
}

void CSelection::placeHandles()
{
    for (int i = TopLeft; i <= BottomLeft; ++i)
        if (auto& handle = m_pHandles[static_cast<size_t>(i)])
            handle->SetPosition(GetCornerX(i), GetCornerY(i));
}

std::unique_ptr<CSelectionHandle> CSelection::MakeHandle(int, double x, double y)
{
    return std::make_unique<CSelectionHandle>(x, y, this);
}

void CSelection::CreateHandles()
{
    if (!m_bValid)
        return;
    DestroyHandles();
    for (int i = TopLeft; i <= BottomLeft; ++i)
        m_pHandles[static_cast<size_t>(i)] = MakeHandle(i, GetCornerX(i), GetCornerY(i));
    // All four handles or none: MoveCorner tests only the first and relies on it for the rest.
    for (const auto& handle : m_pHandles)
        if (!handle) {
            DestroyHandles();
            return;
        }
}

void CSelection::DestroyHandles()
{
    for (auto& handle : m_pHandles)
        handle.reset();
}

void CSelection::Normalize()
{
    if (m_dLeft > m_dRight)
        std::swap(m_dLeft, m_dRight);
    if (m_dTop > m_dBottom)
        std::swap(m_dTop, m_dBottom);
}

void CSelection::SetRect(double left, double top, double right, double bottom)
{
    m_dLeft = left;
    m_dTop = top;
    m_dRight = right;
    m_dBottom = bottom;
    m_bValid = true;
    // The sides are put in order before the handles are made, so the TopLeft handle really sits at
    // the top left.
    Normalize();
    CreateHandles();
}

void CSelection::GetRect(double& left, double& top, double& right, double& bottom) const
{
    left = m_dLeft;
    top = m_dTop;
    right = m_dRight;
    bottom = m_dBottom;
}

void CSelection::BeginResize(int corner)
{
    // A second call during a resize is ignored, and the first corner stays active until EndResize.
    if (m_bResizing)
        return;
    m_bResizing = true;
    m_nActiveCorner = corner;
}

void CSelection::EndResize()
{
    m_nActiveCorner = None;
    m_bResizing = false;
}

void CSelection::ResizeActiveCorner(double x, double y)
{
    MoveCorner(m_nActiveCorner, x, y);
}

void CSelection::ResizeTo(int x, int y, double zoom, int sx, int sy)
{
    // For example, x = 50 with sx = 100 at zoom 0.5 gives 300. The zoom must not be 0.
    ResizeActiveCorner((sx + x) / zoom, (sy + y) / zoom);
}

void CSelection::MoveTo(int x, int y, double zoom, int sx, int sy)
{
    MoveCenterTo((sx + x) / zoom, (sy + y) / zoom);
}

void CSelection::MoveCenterTo(double x, double y)
{
    if (!m_bValid)
        return;
    // The size is measured before the sides change. A 40 by 20 rectangle centred on (100, 50) gets
    // left 80, top 40, right 120, bottom 60.
    const double width = GetWidth();
    const double height = GetHeight();
    char line[96];
    std::snprintf(line, sizeof line, "width: %f, height: %f\n", width, height);
    ::OutputDebugStringA(line);
    m_dTop = y - height / 2;
    m_dLeft = x - width / 2;
    m_dBottom = m_dTop + height;
    m_dRight = m_dLeft + width;
    placeHandles();
}

CQuad CSelection::GetQuad(bool absolute, double zoom, int sx, int sy) const
{
    double left = m_dLeft * zoom;
    double top = m_dTop * zoom;
    double right = m_dRight * zoom;
    double bottom = m_dBottom * zoom;
    if (!absolute) {
        left -= sx;
        right -= sx;
        top -= sy;
        bottom -= sy;
    }
    // The margin is added after zooming, so its width does not depend on the zoom. Together with
    // Inflate below, a valid selection's frame stands two margins outside the rectangle, an
    // invalid one's only one.
    if (m_bValid) {
        left -= kMargin;
        top -= kMargin;
        right += kMargin;
        bottom += kMargin;
    }
    return CQuad::FromRect(left, top, right, bottom).Inflate(kMargin);
}

void CSelection::Draw(HDC, double, int, int) const
{
    // The selected region draws its own thicker outline and the handle windows paint
    // themselves; the frame adds nothing.
}
