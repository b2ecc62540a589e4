/*
 * Carries out the drawing steps of a metafile on a device context. Logical coordinates pass
 * through m_toTarget and reach GDI as limited device units, so the context's own page mapping has
 * to stay neutral. Pens and fonts depend on the scale: selecting one or changing the mapping just
 * marks it dirty, and the GDI object is made when it is realized. Objects are kept by index, and
 * what is selected is copied into m_state, which saveDC and restoreDC stack in step with the
 * context's own saves.
 */
#include "MetafilePlayer.h"

#include "MetafileDib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gdi {

namespace {

// Coordinates beyond this are pulled in: no picture is that large, and the shape code then
// never meets sums that overflow.
constexpr double kCoordinateLimit = 1 << 22;
// Pens and fonts of absurd sizes from damaged files are drawn at these sizes instead.
constexpr int kMaxPenWidth = 32;
// These two bound the limit in pixels that limitTextTo derives from the size of the target.
constexpr int kMaxFontHeight = 2048;
constexpr int kMinFontLimit = 64;
// Steps per curve segment when Bézier curves are drawn as lines.
constexpr int kBezierSteps = 16;
// Saved states past this depth are not kept: only damaged files save that often.
constexpr size_t kMaxSaveDepth = 1024;

// The limit is applied before rounding, because lround has no defined result for a value outside
// the range of a long. 5000000 becomes 4194304.
LONG toCoordinate(double v)
{
    if (!(v > -kCoordinateLimit)) // also NaN
        return static_cast<LONG>(-kCoordinateLimit);
    if (v > kCoordinateLimit)
        return static_cast<LONG>(kCoordinateLimit);
    return static_cast<LONG>(std::lround(v));
}

int scaledSize(double size, double scale, int limit)
{
    const double scaled = std::fabs(size) * scale;
    // The negated test also catches NaN, which then yields the limit. The result can be 0, so
    // callers that need at least 1 see to it themselves.
    if (!(scaled < limit))
        return limit;
    return static_cast<int>(std::lround(scaled));
}

POINT bezierPoint(POINT p0, POINT p1, POINT p2, POINT p3, double t)
{
    const double u = 1 - t;
    // The four weights add up to 1. At t = 1 the first three are 0, so a curve ends exactly on p3,
    // where the next one starts.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return POINT{toCoordinate(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
        toCoordinate(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

} // namespace

MetafilePlayer::MetafilePlayer(HDC dc, size_t objectSlots)
    : m_dc(dc)
    , m_slots(objectSlots)
{
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // 1 means that the context has a clip region, which is kept for resetClip. Otherwise the new
    // region is of no use and is deleted at once.
    if (GetClipRgn(dc, clip) == 1)
        m_initialClip = clip;
    else
        DeleteObject(clip);

    // Every metafile starts from the same attributes, whatever the context held before.
    selectStock(BLACK_PEN);
    // A stock brush goes into the context right here, while the stock pen and font are just noted
    // and selected when they are realized.
    selectStock(WHITE_BRUSH);
    selectStock(SYSTEM_FONT);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetROP2(dc, R2_COPYPEN);
    SetPolyFillMode(dc, ALTERNATE);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    updateTransform();
}

MetafilePlayer::~MetafilePlayer()
{
    // Closes the levels that records saved and never restored. Levels the caller saved before are
    // not counted in m_dcSaves and stay.
    while (m_dcSaves > 0) {
        RestoreDC(m_dc, -1);
        --m_dcSaves;
    }
    // The members that hold created objects are destroyed after this body, and GDI does not delete
    // an object that is still selected, so stock objects take their place first.
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
    if (m_initialClip)
        DeleteObject(m_initialClip);
}

// Coordinates.

void MetafilePlayer::setBase(double scaleX, double scaleY, double offsetX, double offsetY)
{
    m_baseScaleX = scaleX;
    m_baseScaleY = scaleY;
    m_baseX = offsetX;
    m_baseY = offsetY;
    updateTransform();
}

void MetafilePlayer::setMillimetresPerPixel(double x, double y)
{
    // toTarget divides by these values in the fixed modes, so a 0 or a number that is not finite
    // leaves the previous ones in force.
    if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
        m_mmPerPixelX = x;
        m_mmPerPixelY = y;
        updateTransform();
    }
}

void MetafilePlayer::limitTextTo(const RECT& target)
{
    // The difference of two LONGs may not fit a LONG, hence 64 bits.
    const int64_t larger = std::max(
        std::llabs(int64_t{target.right} - target.left), std::llabs(int64_t{target.bottom} - target.top));
    // Text may be twice as high as the larger side: 300 by 200 gives 600, 10 by 10 is raised from
    // 20 to 64, and 3000 is cut from 6000 to 2048.
    m_maxFontHeight = static_cast<int>(std::clamp<int64_t>(2 * larger, kMinFontLimit, kMaxFontHeight));
}

void MetafilePlayer::setMapMode(int mode)
{
    changed(m_state.page.setMapMode(mode));
}

void MetafilePlayer::setWindowOrigin(double x, double y)
{
    changed(m_state.page.setWindowOrigin(x, y));
}

void MetafilePlayer::setWindowExtent(double cx, double cy)
{
    changed(m_state.page.setWindowExtent(cx, cy));
}

void MetafilePlayer::setViewportOrigin(double x, double y)
{
    changed(m_state.page.setViewportOrigin(x, y));
}

void MetafilePlayer::setViewportExtent(double cx, double cy)
{
    changed(m_state.page.setViewportExtent(cx, cy));
}

void MetafilePlayer::offsetWindowOrigin(double dx, double dy)
{
    changed(m_state.page.offsetWindowOrigin(dx, dy));
}

void MetafilePlayer::offsetViewportOrigin(double dx, double dy)
{
    changed(m_state.page.offsetViewportOrigin(dx, dy));
}

void MetafilePlayer::scaleWindowExtent(double xNum, double xDen, double yNum, double yDen)
{
    changed(m_state.page.scaleWindowExtent(xNum, xDen, yNum, yDen));
}

void MetafilePlayer::scaleViewportExtent(double xNum, double xDen, double yNum, double yDen)
{
    changed(m_state.page.scaleViewportExtent(xNum, xDen, yNum, yDen));
}

void MetafilePlayer::setWorld(const Affine& world)
{
    changed(m_state.page.setWorld(world));
}

void MetafilePlayer::changed(bool mappingChanged)
{
    // A refused value leaves the matrix as it was, so the pen and font need not be made again.
    if (mappingChanged)
        updateTransform();
}

void MetafilePlayer::updateTransform()
{
    const Affine base{m_baseScaleX, 0, 0, m_baseScaleY, m_baseX, m_baseY};
    m_toTarget = m_state.page.toTarget(m_mmPerPixelX, m_mmPerPixelY, base);
    // Pen widths and font heights are computed from the matrix, so both are out of date whenever
    // it is.
    m_penDirty = m_fontDirty = true;
}

POINT MetafilePlayer::point(double x, double y) const
{
    const Affine& t = m_toTarget;
    return POINT{toCoordinate(t.m11 * x + t.m21 * y + t.dx), toCoordinate(t.m12 * x + t.m22 * y + t.dy)};
}

RECT MetafilePlayer::rect(double left, double top, double right, double bottom) const
{
    // Either axis may be flipped by the mapping, so the corners are sorted afterwards; left and
    // top are then never the larger ones.
    const POINT a = point(left, top);
    const POINT b = point(right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int MetafilePlayer::lengthX(double length) const
{
    // The scale is the length a unit step along x has after the mapping, which holds under
    // rotation too: with m11 = 0 and m12 = 2 a length of 10 becomes 20. The translation plays no
    // part and the sign is dropped.
    return scaledSize(length, std::hypot(m_toTarget.m11, m_toTarget.m12), static_cast<int>(kCoordinateLimit));
}

int MetafilePlayer::lengthY(double length) const
{
    return scaledSize(length, std::hypot(m_toTarget.m21, m_toTarget.m22), static_cast<int>(kCoordinateLimit));
}

std::vector<POINT> MetafilePlayer::points(const std::vector<POINT>& logical) const
{
    std::vector<POINT> result;
    result.reserve(logical.size());
    for (const POINT& p : logical)
        result.push_back(point(p.x, p.y));
    return result;
}

// Objects.

bool MetafilePlayer::putObject(size_t index, MetaObject object)
{
    if (index >= m_slots.count())
        return false;
    if (std::holds_alternative<std::monostate>(object)) {
        // The slot and the map entry change together, so a free slot has no object behind it.
        m_slots.release(index);
        m_objects.erase(index);
    } else {
        m_slots.take(index);
        m_objects[index] = std::move(object);
    }
    return true;
}

// Windows metafile records number objects implicitly: a new one takes the lowest free slot, and
// later records count on that.
size_t MetafilePlayer::freeSlot() const
{
    return m_slots.lowestFree();
}

void MetafilePlayer::deleteObject(size_t index)
{
    // A selected object stays in use until something else is selected.
    putObject(index, std::monostate{});
}

void MetafilePlayer::selectObject(size_t index)
{
    // An empty or unknown index leaves the current selection in force.
    const auto found = m_objects.find(index);
    if (found == m_objects.end())
        return;
    const MetaObject& object = found->second;
    if (const auto* pen = std::get_if<PenSpec>(&object)) {
        // The description is copied, not the index, so deleting or replacing the slot later does
        // not touch the selected pen.
        m_state.pen = *pen;
        m_penDirty = true;
    } else if (const auto* font = std::get_if<FontSpec>(&object)) {
        m_state.font = *font;
        m_fontDirty = true;
    } else if (const auto* brush = std::get_if<ReadyObject>(&object)) {
        m_state.brush = *brush;
        // A brush is a finished object that does not depend on the scale, so it can go into the
        // context at once.
        SelectObject(m_dc, brush->handle);
    }
}

void MetafilePlayer::selectStock(int stockIndex)
{
    HGDIOBJ object = GetStockObject(stockIndex);
    switch (GetObjectType(object)) {
    case OBJ_PEN:
        // Without a description of its own, realizePen falls back to the stock pen stored next.
        m_state.pen.reset();
        m_state.stockPen = ReadyObject{nullptr, object};
        m_penDirty = true;
        break;
    case OBJ_BRUSH:
        m_state.brush = ReadyObject{nullptr, object};
        SelectObject(m_dc, object);
        break;
    case OBJ_FONT:
        m_state.font.reset();
        m_state.stockFont = ReadyObject{nullptr, object};
        m_fontDirty = true;
        break;
    default:
        break;
    }
}

void MetafilePlayer::realizePen()
{
    if (!m_penDirty)
        return;
    m_penDirty = false;
    if (!m_state.pen) {
        // The stock pen is selected before m_pen lets go of the old one, as a selected pen could
        // not be deleted.
        SelectObject(m_dc, m_state.stockPen.handle);
        m_pen.reset();
        return;
    }
    const PenSpec& penStyle = *m_state.pen;
    // Width 0 asks for a thin line at any scale and stays 0. Other widths keep at least one pixel:
    // 3 at a scale of 0.1 rounds to 0 and becomes 1, while at 20 it is cut from 60 to 32.
    const int width = penStyle.width == 0
        ? 0
        : std::max(1, scaledSize(penStyle.width, std::hypot(m_toTarget.m11, m_toTarget.m12), kMaxPenWidth));
    HPEN pen = CreatePen(penStyle.style, width, penStyle.color);
    // A style that CreatePen refuses is drawn solid, in the same width and colour.
    if (!pen)
        pen = CreatePen(PS_SOLID, width, penStyle.color);
    // Selecting the new pen comes first here too, since the next line gives up the previous one.
    SelectObject(m_dc, pen);
    m_pen = std::make_unique<OwnedObject>(pen);
}

void MetafilePlayer::realizeFont()
{
    if (!m_fontDirty)
        return;
    m_fontDirty = false;
    if (!m_state.font) {
        SelectObject(m_dc, m_state.stockFont.handle);
        m_font.reset();
        return;
    }
    LOGFONTA font = m_state.font->font;
    const double scaleY = std::hypot(m_toTarget.m21, m_toTarget.m22);
    const double scaleX = std::hypot(m_toTarget.m11, m_toTarget.m12);
    // A height of 0 asks for the default size and is passed on unscaled.
    if (font.lfHeight != 0) {
        const int height = std::max(1, scaledSize(font.lfHeight, scaleY, m_maxFontHeight));
        // The sign is kept because it has a meaning: negative is the character height, positive
        // the cell height. -12 at a scale of 2 becomes -24.
        font.lfHeight = font.lfHeight < 0 ? -height : height;
    }
    if (font.lfWidth != 0)
        font.lfWidth = std::max(1, scaledSize(font.lfWidth, scaleX, m_maxFontHeight));
    HFONT handle = CreateFontIndirectA(&font);
    // On failure the font selected before stays in use, and no new attempt is made until the font
    // or the mapping changes.
    if (!handle)
        return;
    SelectObject(m_dc, handle);
    m_font = std::make_unique<OwnedObject>(handle);
}

// State.

void MetafilePlayer::saveDC()
{
    // The depth is tested before SaveDC is called, and the state is pushed only if that succeeds,
    // so both stacks keep the same height.
    if (m_saved.size() >= kMaxSaveDepth || SaveDC(m_dc) == 0)
        return;
    ++m_dcSaves;
    m_saved.push_back(m_state);
}

void MetafilePlayer::restoreDC(int relative)
{
    const int depth = static_cast<int>(m_saved.size());
    // Negative: that many levels back; positive: back to the state the n-th save kept.
    const int levels = relative < 0 ? -relative : depth - relative + 1;
    // With three saves, -1 goes back one level and 1 goes back 3 - 1 + 1 = 3, to the first. A 4
    // gives 0 levels and is ignored, as is a step beyond the stack.
    if (relative == 0 || levels < 1 || levels > depth)
        return;
    // The state is copied before the stack shrinks: at depth 3 and two levels back, entry 1 is
    // taken and one entry remains.
    m_state = m_saved[static_cast<size_t>(depth - levels)];
    m_saved.resize(static_cast<size_t>(depth - levels));
    RestoreDC(m_dc, -levels);
    m_dcSaves -= levels;
    if (m_state.brush.handle)
        SelectObject(m_dc, m_state.brush.handle);
    // The restored page needs its own matrix, and this also marks the pen and font, so they are
    // realized again from the restored state.
    updateTransform();
}

// Drawing.

void MetafilePlayer::moveTo(double x, double y)
{
    const POINT p = point(x, y);
    // The current position is kept by the context alone, in device units; polyBezier reads it back
    // from there.
    MoveToEx(m_dc, p.x, p.y, nullptr);
}

void MetafilePlayer::lineTo(double x, double y)
{
    prepareLines();
    const POINT p = point(x, y);
    LineTo(m_dc, p.x, p.y);
}

void MetafilePlayer::polyline(const std::vector<POINT>& logical)
{
    prepareLines();
    const auto pts = points(logical);
    Polyline(m_dc, pts.data(), static_cast<int>(pts.size()));
}

void MetafilePlayer::polylineTo(const std::vector<POINT>& logical)
{
    prepareLines();
    const auto pts = points(logical);
    // Unlike Polyline, this starts at the current position and moves it to the last point.
    PolylineTo(m_dc, pts.data(), static_cast<DWORD>(pts.size()));
}

void MetafilePlayer::polygon(const std::vector<POINT>& logical)
{
    prepareShapes();
    const auto pts = points(logical);
    Polygon(m_dc, pts.data(), static_cast<int>(pts.size()));
}

void MetafilePlayer::polyPolygon(const std::vector<POINT>& logical, const std::vector<INT>& counts)
{
    prepareShapes();
    const auto pts = points(logical);
    // The counts are passed on as they are, so the caller has to see that they add up to no more
    // than the number of points.
    PolyPolygon(m_dc, pts.data(), counts.data(), static_cast<int>(counts.size()));
}

void MetafilePlayer::polyPolyline(const std::vector<POINT>& logical, const std::vector<DWORD>& counts)
{
    prepareLines();
    const auto pts = points(logical);
    PolyPolyline(m_dc, pts.data(), counts.data(), static_cast<DWORD>(counts.size()));
}

void MetafilePlayer::polyBezier(const std::vector<POINT>& logical, bool fromCurrent)
{
    // Curves stay curves under the mapping, so they are flattened in device units.
    std::vector<POINT> control = points(logical);
    if (fromCurrent) {
        POINT current{};
        GetCurrentPositionEx(m_dc, &current);
        // The current position is in device units already, so it joins the control points after
        // they have been mapped.
        control.insert(control.begin(), current);
    }
    // n curves take 3n + 1 points: 7 make two curves, while 6 fit no number of curves and nothing
    // is drawn.
    if (control.size() < 4 || (control.size() - 1) % 3 != 0)
        return;
    std::vector<POINT> line{control.front()};
    // Each curve starts at the end of the one before and steps count from 1, so shared points
    // appear once: two curves give 1 + 2 * 16 = 33 points.
    for (size_t i = 0; i + 3 < control.size(); i += 3)
        for (int step = 1; step <= kBezierSteps; ++step)
            line.push_back(bezierPoint(control[i], control[i + 1], control[i + 2], control[i + 3],
                static_cast<double>(step) / kBezierSteps));
    prepareLines();
    // The first point is the current position itself, where PolylineTo starts anyway, so it is
    // left out.
    if (fromCurrent)
        PolylineTo(m_dc, line.data() + 1, static_cast<DWORD>(line.size() - 1));
    else
        Polyline(m_dc, line.data(), static_cast<int>(line.size()));
}

void MetafilePlayer::rectangle(double left, double top, double right, double bottom)
{
    prepareShapes();
    const RECT r = rect(left, top, right, bottom);
    Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::roundRect(
    double left, double top, double right, double bottom, double width, double height)
{
    prepareShapes();
    const RECT r = rect(left, top, right, bottom);
    // The corner's width and height are lengths, not positions, so they are scaled by axis without
    // the translation.
    RoundRect(m_dc, r.left, r.top, r.right, r.bottom, lengthX(width), lengthY(height));
}

void MetafilePlayer::ellipse(double left, double top, double right, double bottom)
{
    prepareShapes();
    const RECT r = rect(left, top, right, bottom);
    Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::arc(ArcKind kind, const RECTL& box, POINT start, POINT end)
{
    prepareShapes();
    const RECT r = rect(box.left, box.top, box.right, box.bottom);
    POINT s = point(start.x, start.y);
    POINT e = point(end.x, end.y);
    // Arcs run counter-clockwise in logical units; a mapping that mirrors one axis turns
    // that into clockwise on the device, which is the same curve drawn from its other end.
    const Affine& t = m_toTarget;
    // The determinant is negative when exactly one axis is mirrored: 1 and -1 swap the ends, -1
    // and -1 do not.
    if (t.m11 * t.m22 - t.m12 * t.m21 < 0)
        std::swap(s, e);
    switch (kind) {
    case ArcKind::Arc:
        Arc(m_dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        break;
    case ArcKind::Pie:
        Pie(m_dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        break;
    case ArcKind::Chord:
        Chord(m_dc, r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
        break;
    }
}

void MetafilePlayer::setPixel(double x, double y, COLORREF color)
{
    const POINT p = point(x, y);
    SetPixelV(m_dc, p.x, p.y, color);
}

void MetafilePlayer::patBlt(double x, double y, double width, double height, DWORD rop)
{
    // The far corner is mapped as a point instead of scaling the width, so neighbouring blocks
    // share an edge: at a scale of 1.5, blocks 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3.
    const RECT r = rect(x, y, x + width, y + height);
    PatBlt(m_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
}

void MetafilePlayer::textOut(double x, double y, UINT options, const RECTL* clip, const std::u16string& text,
    const std::vector<INT>& advances)
{
    realizeFont();
    const POINT at = point(x, y);
    RECT box{};
    if (clip)
        box = rect(clip->left, clip->top, clip->right, clip->bottom);
    // Advances are mapped as positions, so that rounding does not add up along the line.
    std::vector<INT> dx;
    // Advances count only when there is one for each UTF-16 unit; otherwise the font's own widths
    // are used.
    if (!advances.empty() && advances.size() == text.size()) {
        dx.reserve(advances.size());
        double logical = 0;
        int previous = 0;
        const double scale = std::hypot(m_toTarget.m11, m_toTarget.m12);
        for (INT advance : advances) {
            logical += advance;
            // Three advances of 3 at a scale of 0.5 end at 2, 3 and 5 and so give 2, 1 and 2.
            // Rounded one by one they would be 2 each and the line would end at 6.
            const int device = toCoordinate(logical * scale);
            dx.push_back(device - previous);
            previous = device;
        }
    }
    ExtTextOutW(m_dc, at.x, at.y, options & (ETO_OPAQUE | ETO_CLIPPED), clip ? &box : nullptr, text.data(),
        static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
}

void MetafilePlayer::stretchDib(double x, double y, double width, double height, int sx, int sy, int sw,
    int sh, ByteView info, ByteView bits, UINT usage, DWORD rop, bool sourceFromTop, int scans)
{
    RecordDib dib;
    if (!readRecordDib(m_dc, info, bits, usage, scans, dib))
        return;
    // Bottom-up rows count from the last line, so a source given from the top is turned round:
    // with a height of 100, row 10 and 30 rows become 100 - 10 - 30 = 60.
    if (sourceFromTop && !dib.format.topDown)
        sy = toCoordinate(static_cast<double>(dib.format.height) - sy - sh);
    const POINT a = point(x, y);
    const POINT b = point(x + width, y + height);
    // These corners are not sorted: a negative width or height makes StretchDIBits mirror the
    // picture, as a flipped mapping requires.
    StretchDIBits(m_dc, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, sw, sh, bits.data(), dib.info(), usage, rop);
}

void MetafilePlayer::intersectClip(double left, double top, double right, double bottom)
{
    const RECT r = rect(left, top, right, bottom);
    IntersectClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::excludeClip(double left, double top, double right, double bottom)
{
    const RECT r = rect(left, top, right, bottom);
    ExcludeClipRect(m_dc, r.left, r.top, r.right, r.bottom);
}

void MetafilePlayer::offsetClip(double dx, double dy)
{
    const Affine& t = m_toTarget;
    // An offset is a distance, so dx and dy of the matrix are left out; adding them would shift
    // the clip by the origin as well.
    OffsetClipRgn(m_dc, toCoordinate(t.m11 * dx + t.m21 * dy), toCoordinate(t.m12 * dx + t.m22 * dy));
}

void MetafilePlayer::clipToDeviceRects(const std::vector<RECTL>& rects, int mode)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    for (const RECTL& r : rects) {
        // These rectangles are in the metafile's device units already, so page and world are
        // skipped and the base alone applies: 10 at scale 2 and offset 5 becomes 25.
        const double left = r.left * m_baseScaleX + m_baseX, right = r.right * m_baseScaleX + m_baseX;
        const double top = r.top * m_baseScaleY + m_baseY, bottom = r.bottom * m_baseScaleY + m_baseY;
        SetRectRgn(part, toCoordinate(std::min(left, right)), toCoordinate(std::min(top, bottom)),
            toCoordinate(std::max(left, right)), toCoordinate(std::max(top, bottom)));
        // The union starts from an empty region, and an empty list leaves it so.
        CombineRgn(region, region, part, RGN_OR);
    }
    // The context takes a copy of the region, so both regions can be deleted right after.
    ExtSelectClipRgn(m_dc, region, mode);
    DeleteObject(part);
    DeleteObject(region);
}

void MetafilePlayer::resetClip()
{
    // Without an initial clip this passes null, which removes clipping altogether. The context
    // copies the region, so it can be used again for the next reset.
    SelectClipRgn(m_dc, m_initialClip);
}

} // namespace platform::gdi
