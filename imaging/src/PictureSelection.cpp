/*
 * Keeps a selection as one byte per pixel, together with a bounding box in m_info. The adding
 * methods first obtain a mask through EnsureSelection, then write 255 and grow the box, so
 * successive shapes join up. Rows count from the bottom: left and bottom of the box are inclusive,
 * right and top exclusive. A missing mask differs from an empty one, because SelectionIsInside
 * then accepts each pixel of the picture.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Sets the box inside out, with left at the width and right at 0, so that the first shape added
// replaces these values through the minimum and maximum in GrowSelectionBox.
void CPicture::EmptySelectionBox()
{
    m_info.selectionBox.left = m_header.biWidth;
    m_info.selectionBox.top = 0;
    m_info.selectionBox.right = 0;
    m_info.selectionBox.bottom = m_header.biHeight;
}

// Extends the box to the union with the given edges and never shrinks it. Bottom is the smaller
// row number here, so it takes the minimum and top the maximum.
void CPicture::GrowSelectionBox(LONG left, LONG bottom, LONG right, LONG top)
{
    RECT& box = m_info.selectionBox;
    box.left = std::min(box.left, left);
    box.bottom = std::min(box.bottom, bottom);
    box.right = std::max(box.right, right);
    box.top = std::max(box.top, top);
}

// Starts afresh with nothing selected, since calloc zeroes the mask. Any earlier selection is gone
// even when the allocation fails.
bool CPicture::SelectionCreate()
{
    SelectionDelete();
    if (m_block == nullptr)
        return false;
    m_selection = static_cast<BYTE*>(std::calloc(PixelCount(), 1));
    return m_selection != nullptr;
}

// Works without a mask too, as free accepts null. Afterwards SelectionIsInside treats the whole
// picture as selected; SelectionClear is the way to select nothing.
bool CPicture::SelectionDelete()
{
    std::free(m_selection);
    m_selection = nullptr;
    EmptySelectionBox();
    return true;
}

bool CPicture::SelectionClear()
{
    if (m_selection == nullptr)
        return false;
    std::memset(m_selection, 0, PixelCount());
    EmptySelectionBox();
    return true;
}

// Leaves an existing mask as it is, which lets the adding methods accumulate.
bool CPicture::EnsureSelection()
{
    return m_selection != nullptr || SelectionCreate();
}

bool CPicture::SelectionIsInside(LONG x, LONG y) const
{
    if (!IsInside(x, y))
        return false;
    if (m_selection == nullptr)
        return true;
    return m_selection[static_cast<size_t>(y) * GetWidth() + x] != 0;
}

bool CPicture::SelectionInvert()
{
    if (m_selection == nullptr)
        return false;
    const size_t n = PixelCount();
    for (size_t i = 0; i < n; ++i)
        m_selection[i] = static_cast<BYTE>(255 - m_selection[i]);
    return true;
}

// Both pictures must have the same size, because the masks are copied byte for byte. If memory
// runs out, the box is left as it was.
bool CPicture::SelectionCopy(const CPicture& from)
{
    if (from.m_selection == nullptr || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight())
        return false;
    if (m_selection == nullptr) {
        m_selection = static_cast<BYTE*>(std::malloc(PixelCount()));
        if (m_selection == nullptr)
            return false;
    }
    std::memcpy(m_selection, from.m_selection, PixelCount());
    m_info.selectionBox = from.m_info.selectionBox;
    return true;
}

// The corners may come in either order, and the larger coordinates are exclusive.
bool CPicture::SelectionAddRect(RECT r)
{
    if (!EnsureSelection())
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    const LONG xMin = std::min(r.left, r.right), xMax = std::max(r.left, r.right);
    const LONG yMin = std::min(r.top, r.bottom), yMax = std::max(r.top, r.bottom);
    GrowSelectionBox(
        std::min(width, xMin), std::min(height, yMin), std::min(width, xMax), std::min(height, yMax));

    // Clipping keeps the writes inside the mask: in a picture 10 wide, columns 8 to 14 become 8 to
    // 10 and set two bytes per row. A rectangle wholly outside gives equal limits and sets
    // nothing.
    const LONG x0 = std::clamp(xMin, 0, width), x1 = std::clamp(xMax, 0, width);
    const LONG y0 = std::clamp(yMin, 0, height), y1 = std::clamp(yMax, 0, height);
    for (LONG y = y0; y < y1; ++y)
        std::memset(m_selection + static_cast<size_t>(y) * width + x0, 255, static_cast<size_t>(x1 - x0));
    return true;
}

bool CPicture::SelectionAddEllipse(RECT r)
{
    if (!EnsureSelection())
        return false;
    // Half axes in whole pixels, computed in 64 bits so that extreme coordinates cannot overflow.
    // An extent below 2 on either axis gives 0 and is refused, which also keeps the division by rx
    // valid.
    const int64_t rx = std::abs(static_cast<int64_t>(r.right) - r.left) / 2;
    const int64_t ry = std::abs(static_cast<int64_t>(r.top) - r.bottom) / 2;
    if (rx == 0 || ry == 0)
        return false;
    const int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2;
    const int64_t cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
    const int64_t width = m_header.biWidth;
    const int64_t height = m_header.biHeight;

    const int64_t xStart = std::clamp<int64_t>(cx - rx, 0, width);
    const int64_t xEnd = std::clamp<int64_t>(cx + rx, 0, width);
    const int64_t yStart = std::clamp<int64_t>(cy - ry, 0, height);
    const int64_t yEnd = std::clamp<int64_t>(cy + ry, 0, height);
    GrowSelectionBox(static_cast<LONG>(xStart), static_cast<LONG>(yStart), static_cast<LONG>(xEnd),
        static_cast<LONG>(yEnd));

    for (int64_t x = xStart; x < xEnd; ++x) {
        const float t = static_cast<float>(x - cx) / static_cast<float>(rx);
        // Half the column's height, from the ellipse equation. The maximum with 0 protects the
        // square root from a slightly negative rounding result.
        const double h = static_cast<double>(ry) * std::sqrt(std::max(0.0, 1.0 - static_cast<double>(t) * t));
        const int64_t lowLimit = static_cast<int64_t>(static_cast<double>(cy) - h);
        const int64_t highLimit = static_cast<int64_t>(static_cast<double>(cy) + h);
        // Rows below the centre and rows from it upwards are filled apart, each with a strict
        // limit. With a centre and half axes of 5, the column x = 5 has limits 0 and 10 and
        // selects rows 1 to 9.
        for (int64_t y = std::max<int64_t>(yStart, cy - ry); y < std::min(cy, height); ++y) {
            if (y >= 0 && y > lowLimit)
                m_selection[static_cast<size_t>(y * width + x)] = 255;
        }
        for (int64_t y = std::max<int64_t>(cy, 0); y < yEnd; ++y) {
            if (y < highLimit)
                m_selection[static_cast<size_t>(y * width + x)] = 255;
        }
    }
    return true;
}

// A point whose x is -1 separates contours, so one call can add several, and no corner can lie at
// that x. Pixels are selected unless the outside flood reaches them, so a contour inside another
// cuts no hole.
bool CPicture::SelectionAddPolygon(const POINT* points, LONG count)
{
    if (points == nullptr || count < 3)
        return false;
    if (!EnsureSelection())
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;

    // The working area: the points' bounding box grown by one pixel, inside the picture.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (LONG i = 0; i < count; ++i) {
        if (points[i].x == -1)
            continue;
        minX = std::min<int64_t>(minX, points[i].x);
        maxX = std::max<int64_t>(maxX, points[i].x);
        minY = std::min<int64_t>(minY, points[i].y);
        maxY = std::max<int64_t>(maxY, points[i].y);
    }
    // Holds only when the list had nothing but separators.
    if (minX > maxX)
        return false;
    // The added 2 makes the upper limit exclusive: points from x = 3 to 7 work in columns 2 to 8.
    // The free rim lets the flood pass round the outline.
    const LONG left = static_cast<LONG>(std::clamp<int64_t>(minX - 1, 0, width));
    const LONG right = static_cast<LONG>(std::clamp<int64_t>(maxX + 2, 0, width));
    const LONG bottom = static_cast<LONG>(std::clamp<int64_t>(minY - 1, 0, height));
    const LONG top = static_cast<LONG>(std::clamp<int64_t>(maxY + 2, 0, height));
    if (left >= right || bottom >= top)
        return true;
    const LONG areaWidth = right - left;
    const LONG areaHeight = top - bottom;

    // 0 free, 1 outline, 2 outside.
    constexpr BYTE kOutline = 1;
    constexpr BYTE kOutside = 2;
    std::vector<BYTE> area(static_cast<size_t>(areaWidth) * areaHeight, 0);
    auto mark = [&](int64_t x, int64_t y) {
        if (x >= left && x < right && y >= bottom && y < top)
            area[static_cast<size_t>(y - bottom) * areaWidth + static_cast<size_t>(x - left)] = kOutline;
    };
    // Each edge is drawn stepping x and again stepping y, so the outline has no gaps.
    auto drawEdge = [&](const POINT& a, const POINT& b) {
        const int64_t dx = static_cast<int64_t>(b.x) - a.x;
        const int64_t dy = static_cast<int64_t>(b.y) - a.y;
        if (dx != 0) {
            const float slope = static_cast<float>(dy) / static_cast<float>(dx);
            // Stepping is limited to the area, so an edge reaching far outside the picture costs
            // no extra time; mark drops whatever still falls outside.
            const int64_t x0 = std::max<int64_t>(std::min<int64_t>(a.x, b.x), left - 1);
            const int64_t x1 = std::min<int64_t>(std::max<int64_t>(a.x, b.x), right);
            for (int64_t x = x0; x <= x1; ++x)
                mark(x, a.y + static_cast<int64_t>(slope * static_cast<float>(x - a.x)));
        }
        if (dy != 0) {
            const float slope = static_cast<float>(dx) / static_cast<float>(dy);
            const int64_t y0 = std::max<int64_t>(std::min<int64_t>(a.y, b.y), bottom - 1);
            const int64_t y1 = std::min<int64_t>(std::max<int64_t>(a.y, b.y), top);
            for (int64_t y = y0; y <= y1; ++y)
                mark(a.x + static_cast<int64_t>(slope * static_cast<float>(y - a.y)), y);
        }
        if (dx == 0 && dy == 0)
            mark(a.x, a.y);
    };
    LONG first = 0;
    for (LONG i = 0; i <= count; ++i) {
        // The index equal to count closes the last contour, and testing it first avoids reading
        // past the points.
        const bool contourEnds = i == count || points[i].x == -1;
        if (!contourEnds)
            continue;
        // The last point joins back to the first: with a separator at index 3 the edges are 0-1,
        // 1-2 and 2-0. Two separators in a row give an empty contour and draw nothing.
        for (LONG k = first; k < i; ++k)
            drawEdge(points[k], points[k + 1 < i ? k + 1 : first]);
        first = i + 1;
    }

    // Flood the outside from every free pixel of the area's edge; pixels are marked when
    // queued, so the ring never holds more than the area.
    std::vector<size_t> ring(area.size());
    size_t head = 0, queued = 0;
    auto push = [&](LONG x, LONG y) {
        const size_t i = static_cast<size_t>(y) * areaWidth + x;
        if (area[i] != 0)
            return;
        area[i] = kOutside;
        ring[(head + queued++) % ring.size()] = i;
    };
    for (LONG x = 0; x < areaWidth; ++x) {
        push(x, 0);
        push(x, areaHeight - 1);
    }
    for (LONG y = 0; y < areaHeight; ++y) {
        push(0, y);
        push(areaWidth - 1, y);
    }
    while (queued > 0) {
        const size_t i = ring[head];
        head = (head + 1) % ring.size();
        --queued;
        const LONG x = static_cast<LONG>(i % areaWidth);
        const LONG y = static_cast<LONG>(i / areaWidth);
        // Only the four direct neighbours are visited, so the flood cannot slip between outline
        // pixels that touch diagonally.
        if (x > 0)
            push(x - 1, y);
        if (x + 1 < areaWidth)
            push(x + 1, y);
        if (y > 0)
            push(x, y - 1);
        if (y + 1 < areaHeight)
            push(x, y + 1);
    }

    for (LONG y = 0; y < areaHeight; ++y) {
        for (LONG x = 0; x < areaWidth; ++x) {
            // Outline pixels and enclosed free ones are both selected.
            if (area[static_cast<size_t>(y) * areaWidth + x] != kOutside)
                m_selection[static_cast<size_t>(y + bottom) * width + (x + left)] = 255;
        }
    }
    GrowSelectionBox(left, bottom, right, top);
    return true;
}

// Matches the three colour bytes exactly and ignores the reserved one. Finding no match still
// counts as success.
bool CPicture::SelectionAddColor(RGBQUAD color)
{
    if (!EnsureSelection())
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    LONG left = width, right = 0, bottom = height, top = 0;
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            const RGBQUAD c = GetPixelColor(x, y, false);
            if (c.rgbRed != color.rgbRed || c.rgbGreen != color.rgbGreen || c.rgbBlue != color.rgbBlue)
                continue;
            m_selection[static_cast<size_t>(y) * width + x] = 255;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            bottom = std::min(bottom, y);
            top = std::max(top, y + 1);
        }
    }
    // Without a match left is still the width and right still 0, so the box stays unchanged.
    if (left < right)
        GrowSelectionBox(left, bottom, right, top);
    return true;
}

bool CPicture::SelectionAddPixel(LONG x, LONG y)
{
    // The position is tested first, so a pixel outside the picture does not create a mask.
    if (!IsInside(x, y) || !EnsureSelection())
        return false;
    m_selection[static_cast<size_t>(y) * GetWidth() + x] = 255;
    // The box bounds the selection-limited transforms, so it must cover every selected pixel.
    GrowSelectionBox(x, y, x + 1, y + 1);
    return true;
}
