/*
 * Plays a Windows metafile into a device context by walking its records in order and turning them
 * into calls on a MetafilePlayer or directly on GDI. The constructor maps the file's units onto
 * the target rectangle, and this must be done before the first record is played. Records with
 * plain parameters are handled in playRecord itself, while those with points, text, bitmaps or
 * objects go to members that unpack them. A record too short for its parameters is skipped, but a
 * broken record size ends the playing with failure. Created objects go into numbered slots, which
 * later select and delete records refer to.
 */
#include "Metafile.h"
#include "MetafileDib.h"
#include "MetafilePlayer.h"
#include "WmfFormat.h"
#include "platform/codepage.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

namespace {

using wmf::Record;

// Parameters start after the record's size and function.
constexpr size_t kParams = 6;
// Some writers count their objects short; extra slots change no index a sound file uses.
constexpr size_t kMinObjectSlots = 16;

// A bitmap inside a record: its description and its rows.
struct Dib {
    ByteView info;
    ByteView bits;
};

// Finds where the rows begin by adding up the header and the colour table that follows it. An
// 8-bit bitmap with a 40-byte header and no colour count has 256 entries of 4 bytes, so its rows
// start at 1064. An unknown header size, or a table running past the data, gives two empty views.
Dib splitDib(ByteView dib, UINT usage)
{
    const uint32_t headerSize = dib.u32(0);
    size_t tableSize = 0;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        const uint16_t bpp = dib.u16(10);
        // The old core header has no colour count, so its table is always full, with three bytes
        // per entry: 48 bytes at 4 bits per pixel.
        tableSize = bpp <= 8 ? (size_t{1} << bpp) * 3 : 0;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER)) {
        const uint16_t bpp = dib.u16(14);
        const uint32_t used = dib.u32(32);
        size_t entries = used;
        // A count of zero, or one not below the full table, means the full table: at 4 bits per
        // pixel, 10 stays 10 and 20 becomes 16. Deeper bitmaps need no table, so a count above 256
        // there is taken as none.
        if (bpp <= 8)
            entries = used && used < (1u << bpp) ? used : (size_t{1} << bpp);
        else if (used > 256)
            entries = 0;
        // With DIB_PAL_COLORS the entries are 16-bit palette indices instead of 4-byte colours.
        tableSize = entries * (usage == DIB_PAL_COLORS ? 2 : 4);
        // Three 32-bit colour masks follow a plain 40-byte header. Longer headers hold the masks
        // within their own size, so nothing is added for them.
        if (dib.u32(16) == BI_BITFIELDS && headerSize == sizeof(BITMAPINFOHEADER))
            tableSize += 12;
    } else {
        return {};
    }
    const size_t infoSize = headerSize + tableSize;
    if (!dib.has(0, infoSize))
        return {};
    return Dib{dib.sub(0, infoSize), dib.sub(infoSize, dib.size() - infoSize)};
}

class WmfPlayer {
public:
    // Bytes 10 and 11 of the standard header hold the number of objects, so the metafile's view
    // has to begin at that header and not at the placeable one.
    WmfPlayer(HDC dc, const Metafile& metafile, const RECT& target)
        : m_player(dc, std::max<size_t>(metafile.view().u16(10), kMinObjectSlots))
    {
        // The window the records set fills the target; until they set one, a placeable box
        // does, or else the records draw in the target's pixels.
        const int width = target.right - target.left;
        const int height = target.bottom - target.top;
        m_player.setBase(1, 1, target.left, target.top);
        m_player.limitTextTo(target);
        // The mode comes before the extents because GDI lets extents be set freely only in modes
        // such as this one.
        m_player.setMapMode(MM_ANISOTROPIC);
        m_player.setViewportExtent(width, height);
        // A box without width or height is ignored, as it would make a zero window extent. With a
        // box from 100 to 2100 and a target 400 pixels wide, x = 1100 lands 1000 * 400 / 2000 =
        // 200 pixels from the target's left edge.
        if (const auto& box = metafile.placeableBox;
            box && box->right != box->left && box->bottom != box->top) {
            m_player.setWindowOrigin(box->left, box->top);
            m_player.setWindowExtent(box->right - box->left, box->bottom - box->top);
        } else {
            m_player.setWindowExtent(width, height);
        }
    }

    bool play(ByteView file)
    {
        size_t offset = wmf::kHeaderSize;
        while (file.has(offset, kParams)) {
            // The size is widened before doubling, so a huge word count cannot wrap to a small
            // byte count. A size below the record's own head is refused, since a zero would keep
            // the loop on the same record for ever.
            const uint64_t size = uint64_t{file.u32(offset)} * 2;
            if (size < kParams || !file.has(offset, size))
                return false;
            const auto function = static_cast<Record>(file.u16(offset + 4));
            if (function == Record::Eof)
                return true;
            playRecord(function, file.sub(offset, static_cast<size_t>(size)));
            offset += static_cast<size_t>(size);
        }
        // Data that runs out before an end record counts as failure, though the records already
        // played have been drawn.
        return false;
    }

private:
    HDC dc() const { return m_player.dc(); }
    // `words` counts 16-bit parameters after the six-byte head, so needs(r, 4) asks for at least
    // 14 bytes. Each handler calls this before reading the words it depends on.
    static bool needs(ByteView r, size_t words) { return r.size() >= kParams + 2 * words; }
    // Parameter word i as a signed or unsigned number.
    static int s(ByteView r, size_t i) { return r.s16(kParams + 2 * i); }
    static unsigned u(ByteView r, size_t i) { return r.u16(kParams + 2 * i); }
    // A 32-bit value fills two parameter words, so reading it at i needs i + 2 words.
    static uint32_t u32(ByteView r, size_t i) { return r.u32(kParams + 2 * i); }

    void playRecord(Record function, ByteView r)
    {
        // Object records are taken out first because they must fill a slot even when their
        // parameters are too short to use.
        if (wmf::createsObject(function))
            return createObject(function, r);
        switch (function) {
        case Record::SetBkColor:
            // The void casts give both branches of the conditional one type, so it can be returned
            // from a void function; the previous colour that GDI returns is dropped.
            return needs(r, 2) ? void(SetBkColor(dc(), u32(r, 0))) : void();
        case Record::SetTextColor:
            return needs(r, 2) ? void(SetTextColor(dc(), u32(r, 0))) : void();
        case Record::SetBkMode:
            return needs(r, 1) ? void(SetBkMode(dc(), s(r, 0))) : void();
        case Record::SetRop2:
            return needs(r, 1) ? void(SetROP2(dc(), s(r, 0))) : void();
        case Record::SetPolyFillMode:
            return needs(r, 1) ? void(SetPolyFillMode(dc(), s(r, 0))) : void();
        case Record::SetStretchBltMode:
            return needs(r, 1) ? void(SetStretchBltMode(dc(), s(r, 0))) : void();
        case Record::SetTextAlign:
            return needs(r, 1) ? m_player.setTextAlign(u(r, 0)) : void();
        case Record::SetWindowOrg:
            // The words lie in reverse order of the arguments: an origin of x = 10, y = 20 is
            // stored as 20, 10. The coordinate cases below index downwards for the same reason.
            return needs(r, 2) ? m_player.setWindowOrigin(s(r, 1), s(r, 0)) : void();
        case Record::SetWindowExt:
            return needs(r, 2) ? m_player.setWindowExtent(s(r, 1), s(r, 0)) : void();
        case Record::OffsetWindowOrg:
            return needs(r, 2) ? m_player.offsetWindowOrigin(s(r, 1), s(r, 0)) : void();
        case Record::ScaleWindowExt:
            return needs(r, 4) ? m_player.scaleWindowExtent(s(r, 3), s(r, 2), s(r, 1), s(r, 0)) : void();
        case Record::MoveTo:
            return needs(r, 2) ? m_player.moveTo(s(r, 1), s(r, 0)) : void();
        case Record::LineTo:
            return needs(r, 2) ? m_player.lineTo(s(r, 1), s(r, 0)) : void();
        case Record::ExcludeClipRect:
            return needs(r, 4) ? m_player.excludeClip(s(r, 3), s(r, 2), s(r, 1), s(r, 0)) : void();
        case Record::IntersectClipRect:
            return needs(r, 4) ? m_player.intersectClip(s(r, 3), s(r, 2), s(r, 1), s(r, 0)) : void();
        case Record::OffsetClipRgn:
            return needs(r, 2) ? m_player.offsetClip(s(r, 1), s(r, 0)) : void();
        case Record::Ellipse:
            return needs(r, 4) ? m_player.ellipse(s(r, 3), s(r, 2), s(r, 1), s(r, 0)) : void();
        case Record::Rectangle:
            return needs(r, 4) ? m_player.rectangle(s(r, 3), s(r, 2), s(r, 1), s(r, 0)) : void();
        case Record::RoundRect:
            return needs(r, 6) ? m_player.roundRect(s(r, 5), s(r, 4), s(r, 3), s(r, 2), s(r, 1), s(r, 0))
                               : void();
        case Record::Arc:
        case Record::Pie:
        case Record::Chord:
            return arc(function, r);
        case Record::SetPixel:
            return needs(r, 4) ? m_player.setPixel(s(r, 3), s(r, 2), u32(r, 0)) : void();
        case Record::Polygon:
        case Record::Polyline:
            return poly(function == Record::Polygon, r);
        case Record::PolyPolygon:
            return polyPolygon(r);
        case Record::SaveDC:
            return m_player.saveDC();
        case Record::RestoreDC:
            return needs(r, 1) ? m_player.restoreDC(s(r, 0)) : void();
        case Record::SelectObject:
            return needs(r, 1) ? m_player.selectObject(u(r, 0)) : void();
        case Record::DeleteObject:
            return needs(r, 1) ? m_player.deleteObject(u(r, 0)) : void();
        case Record::TextOut:
            return textOut(r);
        case Record::ExtTextOut:
            return extTextOut(r);
        case Record::PatBlt:
            return needs(r, 6) ? m_player.patBlt(s(r, 5), s(r, 4), s(r, 3), s(r, 2), u32(r, 0)) : void();
        case Record::DibBitBlt:
            return dibBitBlt(r);
        case Record::DibStretchBlt:
            return dibStretchBlt(r);
        case Record::StretchDib:
            return stretchDib(r);
        case Record::SetDIBitsToDevice:
            return setDIBitsToDevice(r);
        // SetMapMode and the viewport records end here too, so no record sets another mode or
        // viewport than the constructor did.
        default:
            return; // records this player does not draw are passed over
        }
    }

    void createObject(Record function, ByteView r)
    {
        // The object starts as a placeholder and is stored whatever happens below. If a failed
        // record left its slot free, the next object would take it and later select records would
        // pick the wrong ones.
        const size_t slot = m_player.freeSlot();
        MetaObject object = UnusedObject{};
        switch (function) {
        case Record::CreatePenIndirect:
            // The pen width is stored as a point, of which only x is used. That is why word 2 is
            // passed over and the colour starts at word 3.
            if (needs(r, 5))
                object = PenSpec{s(r, 0), s(r, 1), u32(r, 3)};
            break;
        case Record::CreateBrushIndirect:
            if (needs(r, 4)) {
                LOGBRUSH logBrush{u(r, 0), u32(r, 1), u(r, 3)};
                // Only these styles are complete within the record. Pattern styles need a bitmap,
                // which the single word left for the hatch cannot supply.
                if (logBrush.lbStyle == BS_SOLID || logBrush.lbStyle == BS_NULL
                    || logBrush.lbStyle == BS_HATCHED)
                    if (HBRUSH brush = CreateBrushIndirect(&logBrush))
                        object = ReadyObject{std::make_shared<OwnedObject>(brush), brush};
            }
            break;
        case Record::DibCreatePatternBrush:
            if (needs(r, 2)) {
                const UINT usage = u(r, 1);
                const Dib dib = splitDib(r.sub(kParams + 4, r.size() - kParams - 4), usage);
                if (HBRUSH brush = patternBrushOf(dc(), dib.info, dib.bits, usage))
                    object = ReadyObject{std::make_shared<OwnedObject>(brush), brush};
            }
            break;
        case Record::CreateFontIndirect:
            // Nine words cover the five numbers and the eight single-byte fields. The face name
            // comes after them and may be cut short by the end of the record.
            if (needs(r, 9))
                object = FontSpec{readLogFont(r)};
            break;
        default:
            break; // palettes, regions and old bitmap brushes still take their slot
        }
        m_player.putObject(slot, std::move(object));
    }

    static LOGFONTA readLogFont(ByteView r)
    {
        LOGFONTA font;
        font.lfHeight = s(r, 0);
        font.lfWidth = s(r, 1);
        font.lfEscapement = s(r, 2);
        font.lfOrientation = s(r, 3);
        font.lfWeight = s(r, 4);
        const size_t bytes = kParams + 10;
        font.lfItalic = r.u8(bytes);
        font.lfUnderline = r.u8(bytes + 1);
        font.lfStrikeOut = r.u8(bytes + 2);
        font.lfCharSet = r.u8(bytes + 3);
        font.lfOutPrecision = r.u8(bytes + 4);
        font.lfClipPrecision = r.u8(bytes + 5);
        font.lfQuality = r.u8(bytes + 6);
        font.lfPitchAndFamily = r.u8(bytes + 7);
        std::string face;
        for (size_t i = 0; i < LF_FACESIZE && r.has(bytes + 8 + i, 1); ++i) {
            const char c = static_cast<char>(r.u8(bytes + 8 + i));
            if (c == 0)
                break;
            face += c;
        }
        face = Cp1252ToUtf8(face);
        size_t length = std::min<size_t>(face.size(), LF_FACESIZE - 1);
        // A name can grow when converted to UTF-8, so the cut at 31 bytes may fall inside a
        // character. If C3 is byte 30 and A9 byte 31, the length steps back to 30 and the whole
        // character is dropped.
        while (length > 0 && length < face.size() && (static_cast<uint8_t>(face[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(font.lfFaceName, face.data(), length);
        return font;
    }

    void arc(Record function, ByteView r)
    {
        if (!needs(r, 8))
            return;
        const auto kind = function == Record::Arc ? MetafilePlayer::ArcKind::Arc
            : function == Record::Pie             ? MetafilePlayer::ArcKind::Pie
                                                  : MetafilePlayer::ArcKind::Chord;
        // Reading from the last word back gives left, top, right and bottom, then the start point
        // and the end point, each as x and y.
        m_player.arc(kind, RECTL{s(r, 7), s(r, 6), s(r, 5), s(r, 4)}, POINT{s(r, 3), s(r, 2)},
            POINT{s(r, 1), s(r, 0)});
    }

    // Unlike single parameters, points are stored x first. The length is checked before the vector
    // is made, so a false count allocates nothing, and callers take an empty result as nothing to
    // draw. Three points from word 1 need 7 words, the last point being words 5 and 6.
    static std::vector<POINT> readPoints(ByteView r, size_t word, size_t count)
    {
        if (!needs(r, word + 2 * count))
            return {};
        std::vector<POINT> points(count);
        for (size_t i = 0; i < count; ++i)
            points[i] = POINT{s(r, word + 2 * i), s(r, word + 2 * i + 1)};
        return points;
    }

    void poly(bool polygon, ByteView r)
    {
        if (!needs(r, 1) || s(r, 0) <= 0)
            return;
        const auto points = readPoints(r, 1, static_cast<size_t>(s(r, 0)));
        if (points.empty())
            return;
        if (polygon)
            m_player.polygon(points);
        else
            m_player.polyline(points);
    }

    void polyPolygon(ByteView r)
    {
        if (!needs(r, 1))
            return;
        const size_t figures = u(r, 0);
        // The count words must all be present before they are read. For two figures of 3 and 4
        // points, the counts are words 1 and 2 and the seven points start at word 3.
        if (!needs(r, 1 + figures))
            return;
        std::vector<INT> counts(figures);
        size_t total = 0;
        for (size_t i = 0; i < figures; ++i) {
            counts[i] = static_cast<INT>(u(r, 1 + i));
            total += static_cast<size_t>(counts[i]);
        }
        const auto points = readPoints(r, 1 + figures, total);
        if (points.empty())
            return;
        m_player.polyPolygon(points, counts);
    }

    // Text of a record in the 8-bit code page of the files' writers.
    static std::u16string readText(ByteView r, size_t at, size_t count)
    {
        // The code page has one byte per character, so a full read gives exactly `count` UTF-16
        // units. A too short record gives an empty string.
        if (!r.has(at, count))
            return {};
        return Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(r.data() + at), count));
    }

    void textOut(ByteView r)
    {
        if (!needs(r, 1) || s(r, 0) <= 0)
            return;
        const size_t count = static_cast<size_t>(s(r, 0));
        // The string is padded to whole words, and the position follows it. Five characters take
        // three words, which puts y in word 4 and x in word 5.
        const size_t padded = (count + 1) / 2;
        if (!needs(r, 1 + padded + 2))
            return;
        const std::u16string text = readText(r, kParams + 2, count);
        m_player.textOut(s(r, 1 + padded + 1), s(r, 1 + padded), 0, nullptr, text, {});
    }

    void extTextOut(ByteView r)
    {
        // A count of zero is let through, unlike in textOut, because such a record can still carry
        // a box to fill.
        if (!needs(r, 4) || s(r, 2) < 0)
            return;
        const size_t count = static_cast<size_t>(s(r, 2));
        const UINT options = u(r, 3);
        // The box is present in the record only when one of these flags is set. Without it the
        // text starts four words earlier, so a wrong test here would shift everything after it.
        const bool hasBox = options & (ETO_OPAQUE | ETO_CLIPPED);
        size_t word = 4;
        RECTL box;
        if (hasBox) {
            if (!needs(r, word + 4))
                return;
            box = RECTL{s(r, word), s(r, word + 1), s(r, word + 2), s(r, word + 3)};
            word += 4;
        }
        const std::u16string text = readText(r, kParams + 2 * word, count);
        // An empty string where characters were promised means that the text runs past the record,
        // so nothing is drawn.
        if (text.size() != count)
            return;
        word += (count + 1) / 2;
        std::vector<INT> advances;
        // The spacing values are optional; if they are not all there, the list stays empty. For
        // three characters without a box, the text is in words 4 and 5 and the spacing in words 6
        // to 8.
        if (needs(r, word + count))
            for (size_t i = 0; i < count; ++i)
                advances.push_back(s(r, word + i));
        m_player.textOut(s(r, 1), s(r, 0), options, hasBox ? &box : nullptr, text, advances);
    }

    // Blits without a bitmap are one word shorter than their function's high byte plus 3.
    static bool withoutBitmap(Record function, ByteView r)
    {
        // DibBitBlt is 0x0940, so a record of exactly 9 + 3 = 12 words, or 24 bytes, has no
        // bitmap. For DibStretchBlt, 0x0B41, it is 14 words.
        return r.size() == 2 * ((static_cast<size_t>(function) >> 8) + 3);
    }

    void dibBitBlt(ByteView r)
    {
        // Without a bitmap an unused word sits before the height, so the destination indexes are
        // one higher than in the form below.
        if (withoutBitmap(Record::DibBitBlt, r))
            return needs(r, 9) ? m_player.patBlt(s(r, 8), s(r, 7), s(r, 6), s(r, 5), u32(r, 0)) : void();
        if (!needs(r, 8))
            return;
        // The bitmap follows the eight parameter words. The check above proves the record is at
        // least that long, so the subtraction cannot wrap; the other bitmap records rely on the
        // same order of steps.
        const Dib dib = splitDib(r.sub(kParams + 16, r.size() - kParams - 16), DIB_RGB_COLORS);
        const int width = s(r, 5), height = s(r, 4);
        m_player.stretchDib(s(r, 7), s(r, 6), width, height, s(r, 3), s(r, 2), width, height, dib.info,
            dib.bits, DIB_RGB_COLORS, u32(r, 0), true);
    }

    void dibStretchBlt(ByteView r)
    {
        if (withoutBitmap(Record::DibStretchBlt, r))
            return needs(r, 11) ? m_player.patBlt(s(r, 10), s(r, 9), s(r, 8), s(r, 7), u32(r, 0)) : void();
        if (!needs(r, 10))
            return;
        // The record has no word for the colour usage, so the table is read as plain colours. Ten
        // words, or 20 bytes, come before the bitmap.
        const Dib dib = splitDib(r.sub(kParams + 20, r.size() - kParams - 20), DIB_RGB_COLORS);
        m_player.stretchDib(s(r, 9), s(r, 8), s(r, 7), s(r, 6), s(r, 5), s(r, 4), s(r, 3), s(r, 2), dib.info,
            dib.bits, DIB_RGB_COLORS, u32(r, 0), true);
    }

    void stretchDib(ByteView r)
    {
        if (!needs(r, 11))
            return;
        // The colour usage sits between the raster operation and the sizes, which moves the
        // remaining indexes up by one compared with dibStretchBlt.
        const UINT usage = u(r, 2);
        const Dib dib = splitDib(r.sub(kParams + 22, r.size() - kParams - 22), usage);
        m_player.stretchDib(s(r, 10), s(r, 9), s(r, 8), s(r, 7), s(r, 6), s(r, 5), s(r, 4), s(r, 3), dib.info,
            dib.bits, usage, u32(r, 0));
    }

    void setDIBitsToDevice(ByteView r)
    {
        if (!needs(r, 9))
            return;
        const UINT usage = u(r, 0);
        const int scans = s(r, 1), startScan = s(r, 2);
        if (scans <= 0 || startScan < 0)
            return;
        const Dib dib = splitDib(r.sub(kParams + 18, r.size() - kParams - 18), usage);
        const int width = s(r, 6), height = s(r, 5);
        // The rows in the record begin at `startScan`, so the source y is made relative to them: a
        // source y of 10 with a first scan of 8 becomes 2. `scans` tells how many rows were
        // supplied.
        m_player.stretchDib(s(r, 8), s(r, 7), width, height, s(r, 4), s(r, 3) - startScan, width, height,
            dib.info, dib.bits, usage, SRCCOPY, false, scans);
    }

    MetafilePlayer m_player;
};

} // namespace

// Returns true only if the end record was reached. On false, the target may already hold part of
// the picture.
bool playWindowsMetafile(HDC dc, const Metafile& metafile, const RECT& target)
{
    WmfPlayer player(dc, metafile, target);
    return player.play(metafile.view());
}

} // namespace platform::gdi
