/*
 * Draws an enhanced metafile on a device context by walking its records in file order.
 * playEnhancedMetafile builds one EmfPlayer per call; the constructor derives the base scaling
 * from the parsed header, then play checks the size of each record and hands playRecord a view of
 * that record alone. There the type picks a handler, which reads fields at fixed byte offsets and
 * passes them to the shared MetafilePlayer or straight to the device context. Records build on
 * each other: objects, transforms and clips set by one serve the later ones, so their order must
 * be kept.
 */
#include "EmfFormat.h"
#include "Metafile.h"
#include "MetafileDib.h"
#include "MetafilePlayer.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::gdi {

namespace {

using emf::Record;

// Clip regions of damaged files may claim any number of rectangles; past this they are ignored.
constexpr uint32_t kMaxClipRects = 4096;
constexpr UINT kEtoPdy = 0x2000; // advances come in x and y pairs
// Style bit that makes extCreatePen take the pen's width from the record; without it the width
// passed on is 0.
constexpr DWORD kGeometricPen = 0x00010000;

// Four 32-bit values in the order left, top, right, bottom. Callers make sure beforehand that the
// 16 bytes are there.
RECTL readRectl(ByteView r, size_t at)
{
    return RECTL{r.s32(at), r.s32(at + 4), r.s32(at + 8), r.s32(at + 12)};
}

// Points of 32 or 16 bits each coordinate; empty when the record does not hold them all.
std::vector<POINT> readPoints(ByteView r, size_t at, uint32_t count, bool small)
{
    const size_t size = small ? 4 : 8;
    // Checked before the vector is sized, so a count the record cannot back never leads to an
    // allocation. Three small points need 12 bytes, three large ones 24.
    if (!r.has(at, size_t{count} * size))
        return {};
    std::vector<POINT> points(count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t p = at + i * size;
        points[i] = small ? POINT{r.s16(p), r.s16(p + 2)} : POINT{r.s32(p), r.s32(p + 4)};
    }
    return points;
}

// The six floats take 24 bytes, which is why SetWorldTransform needs 8 + 24 = 32 bytes and
// ModifyWorldTransform, with its mode behind them, 36.
Affine readTransform(ByteView r, size_t at)
{
    return Affine{r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20)};
}

// Reads the wide font description of the record into the narrow structure, with the face name
// turned into UTF-8. The fixed fields take 28 bytes and the name 32 units of 2 bytes, together the
// 92 bytes playRecord asks for before calling this.
LOGFONTA readLogFontW(ByteView r, size_t at)
{
    LOGFONTA font;
    font.lfHeight = r.s32(at);
    font.lfWidth = r.s32(at + 4);
    font.lfEscapement = r.s32(at + 8);
    font.lfOrientation = r.s32(at + 12);
    font.lfWeight = r.s32(at + 16);
    font.lfItalic = r.u8(at + 20);
    font.lfUnderline = r.u8(at + 21);
    font.lfStrikeOut = r.u8(at + 22);
    font.lfCharSet = r.u8(at + 23);
    font.lfOutPrecision = r.u8(at + 24);
    font.lfClipPrecision = r.u8(at + 25);
    font.lfQuality = r.u8(at + 26);
    font.lfPitchAndFamily = r.u8(at + 27);
    std::u16string face;
    // A name that fills the whole field has no terminating zero, so the field's length ends the
    // loop as well.
    for (size_t i = 0; i < LF_FACESIZE; ++i) {
        const char16_t c = r.u16(at + 28 + 2 * i);
        if (c == 0)
            break;
        face += c;
    }
    // A name that cannot be converted becomes an empty one; the other font fields are still used.
    const std::string utf8 = Utf16ToUtf8(face, false).value_or(std::string());
    // Cut at a character boundary so the name stays valid text.
    size_t length = std::min<size_t>(utf8.size(), LF_FACESIZE - 1);
    // Sixteen two-byte letters make 32 bytes: length starts at 31, where a continuation byte
    // stands, and steps back to 30, which keeps 15 whole letters. A name that was not shortened
    // skips the loop, since length then equals its size.
    while (length > 0 && length < utf8.size() && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(font.lfFaceName, utf8.data(), length);
    return font;
}

// Lives for one playback. Apart from the target, what carries over from record to record is kept
// in m_player or in the device context, so the handlers themselves hold no state.
class EmfPlayer {
public:
    // The object table gets at least one slot even if the header claims none. setBase reads
    // m_target, so it has to run in the body, after both members are set.
    EmfPlayer(HDC dc, const Metafile& metafile, const RECT& target)
        : m_player(dc, std::max<size_t>(metafile.header.nHandles, 1))
        , m_target(target)
    {
        setBase(metafile.header);
        m_player.limitTextTo(target);
    }

    // false when a record is damaged; playing stops there.
    bool play(ByteView file)
    {
        size_t offset = 0;
        // Eight bytes are the type and size each record starts with; fewer left over end the loop.
        while (file.has(offset, 8)) {
            const uint32_t type = file.u32(offset);
            const uint32_t size = file.u32(offset + 4);
            // The minimum of 8 also guarantees progress: a size of 0 would leave offset where it
            // is and loop forever. What was drawn before a damaged record stays drawn.
            if (size < 8 || size % 4 != 0 || !file.has(offset, size))
                return false;
            // Only an end record makes playback succeed; anything behind it is not looked at.
            if (type == static_cast<uint32_t>(Record::Eof))
                return true;
            // The record at offset 0 is the header, whose values setBase has already taken from
            // the parsed copy.
            if (offset > 0)
                playRecord(static_cast<Record>(type), file.sub(offset, size));
            offset += size;
        }
        // The data ran out without an end record, which counts as damage too.
        return false;
    }

private:
    // The frame (hundredths of a millimetre on the reference device) fills the target; the
    // bounds (device pixels) stand in for a frame that is missing.
    void setBase(const ENHMETAHEADER& h)
    {
        // Without usable device sizes, 96 pixels to the inch are assumed, about 0.2646 mm each.
        double mmPerPixelX = 25.4 / 96, mmPerPixelY = 25.4 / 96;
        if (h.szlDevice.cx > 0 && h.szlDevice.cy > 0 && h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0) {
            mmPerPixelX = static_cast<double>(h.szlMillimeters.cx) / h.szlDevice.cx;
            mmPerPixelY = static_cast<double>(h.szlMillimeters.cy) / h.szlDevice.cy;
        }
        m_player.setMillimetresPerPixel(mmPerPixelX, mmPerPixelY);
        // Hundredths of a millimetre become reference device pixels. At 96 pixels to the inch a
        // frame from 0 to 2540 is 25.4 mm, so 96 pixels wide; on a target 192 wide scaleX is then
        // 2.
        double left = h.rclFrame.left / 100.0 / mmPerPixelX;
        double top = h.rclFrame.top / 100.0 / mmPerPixelY;
        double width = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) / 100.0 / mmPerPixelX;
        double height = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) / 100.0 / mmPerPixelY;
        // Written as a negated test so that a width or height that is not a number takes the
        // fallback as well.
        if (!(width > 0 && height > 0)) {
            left = h.rclBounds.left;
            top = h.rclBounds.top;
            // Bounds include their last pixel, hence the + 1: 0 to 99 is 100 pixels wide. The
            // subtraction is done in double because the difference of two extreme 32-bit values
            // would overflow.
            width = static_cast<double>(h.rclBounds.right) - h.rclBounds.left + 1;
            height = static_cast<double>(h.rclBounds.bottom) - h.rclBounds.top + 1;
        }
        double scaleX = 1, scaleY = 1;
        if (width > 0 && height > 0) {
            scaleX = (static_cast<double>(m_target.right) - m_target.left) / width;
            scaleY = (static_cast<double>(m_target.bottom) - m_target.top) / height;
        } else {
            // With neither frame nor bounds the picture is drawn unscaled, its origin at the
            // target's top left corner.
            left = top = 0;
        }
        // The offsets make the frame's top left corner land on the target's: with left 10, scale 2
        // and target left 100 the offset is 80, and 10 * 2 + 80 is 100 again.
        m_player.setBase(scaleX, scaleY, m_target.left - left * scaleX, m_target.top - top * scaleY);
    }

    // Offsets count from the start of the record, so the fields begin at 8, behind type and size.
    // A record too short for its fields is skipped without ending playback; only a bad size in
    // play does that. Longer records are accepted.
    void playRecord(Record type, ByteView r)
    {
        switch (type) {
        case Record::PolyBezier:
        case Record::Polygon:
        case Record::Polyline:
        case Record::PolyBezierTo:
        case Record::PolylineTo:
            // Bytes 8 to 23 hold the record's bounds, which are not used; the count is at 24 and
            // the points start at 28.
            return poly(type, readPoints(r, 28, r.u32(24), false));
        case Record::PolyBezier16:
        case Record::Polygon16:
        case Record::Polyline16:
        case Record::PolyBezierTo16:
        case Record::PolylineTo16:
            return poly(type, readPoints(r, 28, r.u32(24), true));
        case Record::PolyPolyline:
        case Record::PolyPolygon:
            return polyPoly(type == Record::PolyPolygon, r, false);
        case Record::PolyPolyline16:
        case Record::PolyPolygon16:
            return polyPoly(type == Record::PolyPolygon16, r, true);
        case Record::SetWindowExtEx:
            // Mapping changes go through m_player rather than to the device context, because they
            // have to be combined with the base scaling from setBase.
            return needs(r, 16) ? m_player.setWindowExtent(r.s32(8), r.s32(12)) : void();
        case Record::SetWindowOrgEx:
            return needs(r, 16) ? m_player.setWindowOrigin(r.s32(8), r.s32(12)) : void();
        case Record::SetViewportExtEx:
            return needs(r, 16) ? m_player.setViewportExtent(r.s32(8), r.s32(12)) : void();
        case Record::SetViewportOrgEx:
            return needs(r, 16) ? m_player.setViewportOrigin(r.s32(8), r.s32(12)) : void();
        case Record::SetPixelV:
            return needs(r, 20) ? m_player.setPixel(r.s32(8), r.s32(12), r.u32(16)) : void();
        case Record::SetMapMode:
            return needs(r, 12) ? m_player.setMapMode(r.s32(8)) : void();
        case Record::SetBkMode:
            // Background mode, fill mode, raster operation, stretch mode and the two colours do
            // not depend on the scaling and are set on the device context directly. The cast to
            // void drops the previous value these calls return.
            return needs(r, 12) ? void(SetBkMode(dc(), r.s32(8))) : void();
        case Record::SetPolyFillMode:
            return needs(r, 12) ? void(SetPolyFillMode(dc(), r.s32(8))) : void();
        case Record::SetRop2:
            return needs(r, 12) ? void(SetROP2(dc(), r.s32(8))) : void();
        case Record::SetStretchBltMode:
            return needs(r, 12) ? void(SetStretchBltMode(dc(), r.s32(8))) : void();
        case Record::SetTextAlign:
            return needs(r, 12) ? m_player.setTextAlign(r.u32(8)) : void();
        case Record::SetTextColor:
            return needs(r, 12) ? void(SetTextColor(dc(), r.u32(8))) : void();
        case Record::SetBkColor:
            return needs(r, 12) ? void(SetBkColor(dc(), r.u32(8))) : void();
        case Record::OffsetClipRgn:
            return needs(r, 16) ? m_player.offsetClip(r.s32(8), r.s32(12)) : void();
        case Record::MoveToEx:
            return needs(r, 16) ? m_player.moveTo(r.s32(8), r.s32(12)) : void();
        case Record::LineTo:
            return needs(r, 16) ? m_player.lineTo(r.s32(8), r.s32(12)) : void();
        case Record::ExcludeClipRect:
        case Record::IntersectClipRect:
            return clipRect(type == Record::IntersectClipRect, r);
        case Record::ScaleViewportExtEx:
            return needs(r, 24) ? m_player.scaleViewportExtent(r.s32(8), r.s32(12), r.s32(16), r.s32(20))
                                : void();
        case Record::ScaleWindowExtEx:
            return needs(r, 24) ? m_player.scaleWindowExtent(r.s32(8), r.s32(12), r.s32(16), r.s32(20))
                                : void();
        case Record::SaveDC:
            return m_player.saveDC();
        case Record::RestoreDC:
            return needs(r, 12) ? m_player.restoreDC(r.s32(8)) : void();
        case Record::SetWorldTransform:
            return needs(r, 32) ? m_player.setWorld(readTransform(r, 8)) : void();
        case Record::ModifyWorldTransform:
            return needs(r, 36) ? modifyWorld(readTransform(r, 8), r.u32(32)) : void();
        case Record::SelectObject:
            return needs(r, 12) ? select(r.u32(8)) : void();
        case Record::DeleteObject:
            return needs(r, 12) ? m_player.deleteObject(r.u32(8)) : void();
        case Record::CreatePen:
            return needs(r, 28) ? void(m_player.putObject(r.u32(8), PenSpec{r.s32(12), r.s32(16), r.u32(24)}))
                                : void();
        case Record::ExtCreatePen:
            return extCreatePen(r);
        case Record::CreateBrushIndirect:
            return createBrush(r);
        case Record::CreateDIBPatternBrushPt:
            return createPatternBrush(r);
        case Record::CreatePalette:
            // Palettes are not used for drawing, but the slot is filled so that the index stands
            // for an object like the others.
            return needs(r, 12) ? void(m_player.putObject(r.u32(8), UnusedObject{})) : void();
        case Record::ExtCreateFontIndirectW:
            return needs(r, 12 + 92) ? void(m_player.putObject(r.u32(8), FontSpec{readLogFontW(r, 12)}))
                                     : void();
        case Record::Ellipse:
            return needs(r, 24) ? m_player.ellipse(r.s32(8), r.s32(12), r.s32(16), r.s32(20)) : void();
        case Record::Rectangle:
            return needs(r, 24) ? m_player.rectangle(r.s32(8), r.s32(12), r.s32(16), r.s32(20)) : void();
        case Record::RoundRect:
            return needs(r, 32)
                ? m_player.roundRect(r.s32(8), r.s32(12), r.s32(16), r.s32(20), r.s32(24), r.s32(28))
                : void();
        case Record::Arc:
        case Record::Chord:
        case Record::Pie:
            return arc(type, r);
        case Record::ExtSelectClipRgn:
            return selectClipRegion(r);
        case Record::BitBlt:
        case Record::StretchBlt:
            return bitBlt(type == Record::StretchBlt, r);
        case Record::StretchDIBits:
            return stretchDIBits(r);
        case Record::SetDIBitsToDevice:
            return setDIBitsToDevice(r);
        case Record::ExtTextOutA:
        case Record::ExtTextOutW:
            return textOut(type == Record::ExtTextOutW, r);
        default:
            return; // records this player does not draw are passed over
        }
    }

    HDC dc() const { return m_player.dc(); }
    // A lower bound only; data that a record places at offsets of its own needs a separate check.
    static bool needs(ByteView r, size_t size) { return r.size() >= size; }

    // The caller sends only the ten plain point records here, so the default case is PolyBezierTo
    // in both sizes. The coordinate size no longer matters, as readPoints has widened the small
    // ones.
    void poly(Record type, const std::vector<POINT>& points)
    {
        switch (type) {
        case Record::Polygon:
        case Record::Polygon16:
            return m_player.polygon(points);
        case Record::Polyline:
        case Record::Polyline16:
            return m_player.polyline(points);
        case Record::PolylineTo:
        case Record::PolylineTo16:
            return m_player.polylineTo(points);
        case Record::PolyBezier:
        case Record::PolyBezier16:
            return m_player.polyBezier(points, false);
        default:
            return m_player.polyBezier(points, true);
        }
    }

    void polyPoly(bool polygons, ByteView r, bool small)
    {
        const uint32_t figures = r.u32(24);
        const uint32_t total = r.u32(28);
        if (!needs(r, 32) || !r.has(32, size_t{figures} * 4))
            return;
        std::vector<INT> counts(figures);
        // Summed in 64 bits, because many large counts could wrap a 32-bit sum round to the
        // expected total.
        uint64_t sum = 0;
        for (uint32_t i = 0; i < figures; ++i) {
            counts[i] = r.s32(32 + 4 * size_t{i});
            if (counts[i] < 0)
                return;
            sum += static_cast<uint32_t>(counts[i]);
        }
        // The counts must use up the points exactly. Figures of 3 and 4 points need a total of 7;
        // their two counts take bytes 32 to 39, and the points start at 40.
        if (sum != total)
            return;
        const auto points = readPoints(r, 32 + size_t{figures} * 4, total, small);
        if (points.size() != total || total == 0)
            return;
        if (polygons)
            return m_player.polyPolygon(points, counts);
        // The counts are copied because polylines take them unsigned and polygons signed; negative
        // ones were turned away above, so no value changes.
        m_player.polyPolyline(points, std::vector<DWORD>(counts.begin(), counts.end()));
    }

    // Edges are handed on in logical units, unlike the rectangles of selectClipRegion, which are
    // in device units.
    void clipRect(bool intersect, ByteView r)
    {
        if (!needs(r, 24))
            return;
        const RECTL b = readRectl(r, 8);
        if (intersect)
            m_player.intersectClip(b.left, b.top, b.right, b.bottom);
        else
            m_player.excludeClip(b.left, b.top, b.right, b.bottom);
    }

    // The order of the product matters. With a world that moves by 10 and a record that doubles,
    // LeftMultiply takes 5 to 10 and then 20, RightMultiply takes it to 15 and then 30. An unknown
    // mode changes nothing.
    void modifyWorld(const Affine& xform, uint32_t mode)
    {
        switch (static_cast<emf::TransformMode>(mode)) {
        case emf::TransformMode::Identity:
            return m_player.setWorld(Affine{});
        case emf::TransformMode::LeftMultiply:
            return m_player.setWorld(xform.then(m_player.world()));
        case emf::TransformMode::RightMultiply:
            return m_player.setWorld(m_player.world().then(xform));
        case emf::TransformMode::Set:
            return m_player.setWorld(xform);
        }
    }

    // The top bit separates the two index spaces: 0x80000005 selects stock object 5, plain 5 the
    // object that an earlier record put in slot 5.
    void select(uint32_t index)
    {
        if (index & emf::kStockObject)
            m_player.selectStock(static_cast<int>(index & ~emf::kStockObject));
        else
            m_player.selectObject(index);
    }

    // Reduces the extended pen to style, width and colour; its pattern bitmap and custom dash
    // lengths are not read.
    void extCreatePen(ByteView r)
    {
        if (!needs(r, 52))
            return;
        const uint32_t style = r.u32(28);
        const bool geometric = style & kGeometricPen;
        PenSpec pen{static_cast<int>(style & PS_STYLE_MASK), geometric ? r.s32(32) : 0, r.u32(40)};
        // A pen whose brush is null draws no line, whatever its line style says.
        if (r.u32(36) == BS_NULL)
            pen.style = PS_NULL;
        m_player.putObject(r.u32(8), pen);
    }

    void createBrush(ByteView r)
    {
        // The slot is checked before a brush is made, so nothing is created that has no place to
        // go.
        if (!needs(r, 24) || r.u32(8) >= m_player.slotCount())
            return;
        LOGBRUSH logBrush{r.u32(12), r.u32(16), r.u32(20)};
        // For other styles the last field would be a handle or pointer, which means nothing once
        // stored in a file. The slot then keeps what it held.
        if (logBrush.lbStyle != BS_SOLID && logBrush.lbStyle != BS_NULL && logBrush.lbStyle != BS_HATCHED)
            return;
        if (HBRUSH brush = CreateBrushIndirect(&logBrush))
            m_player.putObject(r.u32(8), ReadyObject{std::make_shared<OwnedObject>(brush), brush});
    }

    void createPatternBrush(ByteView r)
    {
        if (!needs(r, 32) || r.u32(8) >= m_player.slotCount())
            return;
        // Both blocks, the bitmap's description and its bits, are given by offset and size inside
        // the record.
        HBRUSH brush
            = patternBrushOf(dc(), r.sub(r.u32(16), r.u32(20)), r.sub(r.u32(24), r.u32(28)), r.u32(12));
        if (brush)
            m_player.putObject(r.u32(8), ReadyObject{std::make_shared<OwnedObject>(brush), brush});
    }

    // After the box come the two points that set where the curve starts and ends, at 24 and 32.
    void arc(Record type, ByteView r)
    {
        if (!needs(r, 40))
            return;
        const auto kind = type == Record::Arc ? MetafilePlayer::ArcKind::Arc
            : type == Record::Chord           ? MetafilePlayer::ArcKind::Chord
                                              : MetafilePlayer::ArcKind::Pie;
        m_player.arc(kind, readRectl(r, 8), POINT{r.s32(24), r.s32(28)}, POINT{r.s32(32), r.s32(36)});
    }

    void selectClipRegion(ByteView r)
    {
        if (!needs(r, 16))
            return;
        const uint32_t dataSize = r.u32(8);
        const int mode = r.s32(12);
        // No region data together with RGN_COPY means no clipping at all; with any other mode the
        // record has no effect.
        if (dataSize == 0) {
            if (mode == RGN_COPY)
                m_player.resetClip();
            return;
        }
        const ByteView data = r.sub(16, dataSize);
        const uint32_t count = data.u32(8);
        const uint32_t headerSize = data.u32(0);
        // The header states its own length, and the rectangles of 16 bytes each follow it. The
        // count is limited before the vector below is sized.
        if (data.size() == 0 || count > kMaxClipRects || !data.has(headerSize, size_t{count} * 16))
            return;
        std::vector<RECTL> rects(count);
        for (uint32_t i = 0; i < count; ++i)
            rects[i] = readRectl(data, headerSize + size_t{i} * 16);
        m_player.clipToDeviceRects(rects, mode);
    }

    void bitBlt(bool stretch, ByteView r)
    {
        if (!needs(r, stretch ? 108 : 100))
            return;
        const int x = r.s32(24), y = r.s32(28), width = r.s32(32), height = r.s32(36);
        const DWORD rop = r.u32(40);
        // Without a bitmap description there is no source, and the raster operation works with the
        // brush and the destination only.
        if (r.u32(88) == 0)
            return m_player.patBlt(x, y, width, height, rop);
        // A plain BitBlt record has no source size, since source and destination are equal; the
        // stretching one adds it in its last 8 bytes.
        const int sw = stretch ? r.s32(100) : width;
        const int sh = stretch ? r.s32(104) : height;
        m_player.stretchDib(x, y, width, height, r.s32(44), r.s32(48), sw, sh, r.sub(r.u32(84), r.u32(88)),
            r.sub(r.u32(92), r.u32(96)), r.u32(80), rop, true);
    }

    void stretchDIBits(ByteView r)
    {
        if (!needs(r, 80))
            return;
        // The destination size stands at the end of the fixed fields, at 72 and 76, not next to
        // the destination position.
        m_player.stretchDib(r.s32(24), r.s32(28), r.s32(72), r.s32(76), r.s32(32), r.s32(36), r.s32(40),
            r.s32(44), r.sub(r.u32(48), r.u32(52)), r.sub(r.u32(56), r.u32(60)), r.u32(64), r.u32(68));
    }

    void setDIBitsToDevice(ByteView r)
    {
        if (!needs(r, 76))
            return;
        const int width = r.s32(40), height = r.s32(44);
        const int startScan = r.s32(68), scans = r.s32(72);
        if (startScan < 0 || scans <= 0)
            return;
        // The record holds only the scans it draws: a bitmap of its own whose rows are counted
        // from the first of them. A source that starts further before them than an int reaches ends
        // before them too: nothing is drawn.
        const int64_t sourceY = int64_t{r.s32(36)} - startScan;
        // Only the lower end needs a test: startScan is not negative, so the difference cannot
        // exceed the source row read. Row 10 with startScan 4 becomes 6.
        if (sourceY < INT32_MIN)
            return;
        m_player.stretchDib(r.s32(24), r.s32(28), width, height, r.s32(32), static_cast<int>(sourceY), width,
            height, r.sub(r.u32(48), r.u32(52)), r.sub(r.u32(56), r.u32(60)), r.u32(64), SRCCOPY, false,
            scans);
    }

    void textOut(bool wide, ByteView r)
    {
        if (!needs(r, 76))
            return;
        const uint32_t count = r.u32(44);
        const uint32_t at = r.u32(48);
        const UINT options = r.u32(52);
        const size_t charSize = wide ? 2 : 1;
        // The count is in characters, so the wide form needs twice as many bytes.
        if (!r.has(at, size_t{count} * charSize))
            return;
        std::u16string text;
        if (wide) {
            for (uint32_t i = 0; i < count; ++i)
                text += static_cast<char16_t>(r.u16(at + 2 * size_t{i}));
        } else {
            text = Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(r.data() + at), count));
        }
        std::vector<INT> advances;
        const uint32_t dxAt = r.u32(72);
        const size_t step = options & kEtoPdy ? 8 : 4;
        // Advances belong to characters one by one, so they are used only if the converted text
        // still has count units. Of x and y pairs just the x is taken: three characters with pairs
        // at 100 are read at 100, 108 and 116.
        if (dxAt != 0 && r.has(dxAt, size_t{count} * step) && text.size() == count)
            for (uint32_t i = 0; i < count; ++i)
                advances.push_back(r.s32(dxAt + step * i));
        const RECTL box = readRectl(r, 56);
        // The rectangle in the record means something only when the text is to be backed or
        // clipped by it.
        const bool hasBox = options & (ETO_OPAQUE | ETO_CLIPPED);
        m_player.textOut(r.s32(36), r.s32(40), options, hasBox ? &box : nullptr, text, advances);
    }

    MetafilePlayer m_player;
    RECT m_target;
};

} // namespace

// The header supplies the scaling and the raw bytes the records, both from the same Metafile. A
// false result may leave part of the picture drawn.
bool playEnhancedMetafile(HDC dc, const Metafile& metafile, const RECT& target)
{
    EmfPlayer player(dc, metafile, target);
    return player.play(metafile.view());
}

} // namespace platform::gdi
