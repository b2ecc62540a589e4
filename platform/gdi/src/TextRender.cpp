/*
 * Decodes text into code points, works out how far each character moves the pen, and blends the
 * glyph images into a device context's surface. A string is decoded first, fontOf supplies the
 * font, advances measures the characters, and drawGlyphs takes that same vector back, indexing it
 * once per character, so it must be at least as long as the text. Advances and drawing positions
 * are in device pixels, and lengthToLogical converts a length back for the caller. The realized
 * font is kept in the selected font object, so repeated calls at one size share it.
 */
#include "TextRender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform::gdi {

std::u32string decodeUtf8(const char* text, int length)
{
    std::u32string out;
    if (!text)
        return out;
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The high bits of the lead byte tell how many continuation bytes follow, and the mask
        // keeps its payload. For C3 A9 that gives cp = 3 and one extra byte, then (3 << 6) | 0x29
        // = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(c);
            ++i;
            continue;
        }
        // The last byte of the sequence must lie inside the text before any continuation byte is
        // read. A three-byte lead at n - 2 fails here, since i + 2 equals n.
        bool valid = i + static_cast<size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
        }
        // The smallest value that needs this many bytes. Longer spellings of smaller values are
        // refused, such as C0 80, which would otherwise decode to zero.
        const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        // A bad sequence gives up only its lead byte, and decoding resumes at the next one. E2 41
        // therefore yields U+00E2 and then the letter A, instead of swallowing the A.
        if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::u32string decodeUtf16(const WCHAR* text, int length)
{
    std::u32string out;
    if (!text)
        return out;
    size_t n = 0;
    if (length < 0)
        while (text[n])
            ++n;
    else
        n = static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        // Only a high surrogate directly followed by a low one is joined: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate goes out unchanged as its own code
        // point.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::shared_ptr<RealizedFont> fontOf(const DeviceContext& dc)
{
    // The lock is held to the end, because the lookup, the realizing and the store into the shared
    // font object must not interleave with another thread's.
    auto lock = fontLock();
    Font* object = dc.state.font.get();
    LOGFONTA lf = object ? object->logFont : LOGFONTA{};
    if (lf.lfHeight != 0) {
        // The sign is put back after scaling because a LOGFONT height means cell height when
        // positive and character height when negative. The floor of 1 keeps a tiny font from
        // reaching 0, which would ask for the default height.
        const int h = std::max(1, dc.lengthToDevice(lf.lfHeight, true));
        lf.lfHeight = lf.lfHeight < 0 ? -h : h;
    }
    // One realized font is kept per object, keyed by device height alone. Contexts of different
    // scales that share the object replace each other's entry, while the shared pointers already
    // handed out stay valid.
    if (object && object->realized && object->realizedHeight == lf.lfHeight)
        return object->realized;
    auto font = realizeFont(lf);
    if (object) {
        object->realized = font;
        object->realizedHeight = lf.lfHeight;
    }
    return font;
}

int lengthToLogical(const DeviceContext& dc, int pixels, bool vertical)
{
    const DCState& s = dc.state;
    if (s.mapMode == MM_TEXT)
        return pixels;
    // Extents may be negative to flip an axis. Their absolute values keep the result's sign that
    // of the pixel count.
    const int64_t num = std::abs(vertical ? s.windowExtent.cy : s.windowExtent.cx);
    const int64_t den = std::abs(vertical ? s.viewportExtent.cy : s.viewportExtent.cx);
    if (!den)
        return pixels;
    // Half the divisor is added to round: with a window extent of 100 and a viewport extent of
    // 300, 5 pixels give (500 + 150) / 300 = 2. The product is formed in 64 bits so that it cannot
    // overflow.
    return static_cast<int>((static_cast<int64_t>(pixels) * num + den / 2) / den);
}

std::vector<int> advances(const DeviceContext& dc, RealizedFont& font, const std::u32string& text)
{
    std::vector<int> result(text.size());
    const int breaks = dc.state.justifyBreaks;
    const int extra = dc.state.justifyExtra;
    int breakIndex = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int a = font.advance(text[i]) + dc.lengthToDevice(dc.state.charExtra, false);
        // An extra of 7 over 3 breaks widens the spaces by 3, 2 and 2, and an extra of -7 gives
        // -3, -2 and -2. The break index starts again with each call, and spaces beyond the break
        // count still get the plain quotient.
        if (text[i] == U' ' && breaks > 0 && extra != 0) {
            // The extra pixels spread over the breaks, the first ones taking the remainder.
            a += extra / breaks + (breakIndex < std::abs(extra % breaks) ? (extra < 0 ? -1 : 1) : 0);
            ++breakIndex;
        }
        result[i] = a;
    }
    return result;
}

namespace {

// Ink over a pixel (both 0x00RRGGBB) at a partial coverage, rounded, channel by channel.
uint32_t mixInk(uint32_t ink, uint32_t under, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t ic = (ink >> shift) & 0xFF;
        const uint32_t uc = (under >> shift) & 0xFF;
        // Adding 127 before the division rounds to the nearest value: ink 255 over 0 at alpha 128
        // gives 32767 / 255 = 128. The result never exceeds 255, so no channel spills into the
        // next.
        out |= ((ic * alpha + uc * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// The ink over one pixel of a 32-bit row (0x00RRGGBB as a little-endian word) at a coverage.
void blendPlainPixel(uint8_t* pixel, uint32_t alpha, uint32_t ink)
{
    if (alpha == 0)
        return;
    uint32_t out = ink;
    if (alpha < 255) {
        uint32_t under;
        std::memcpy(&under, pixel, sizeof under);
        out = mixInk(ink, under, alpha);
    }
    std::memcpy(pixel, &out, sizeof out);
}

// `count` pixels of a 32-bit row under the coverages of a glyph row (null: all full). Glyph rows
// are mostly runs of empty and of full pixels, so eight at a time are passed over or filled
// with one test.
void blendPlainRow(uint8_t* row, const uint8_t* coverage, size_t count, uint32_t ink)
{
    constexpr size_t kRun = 8;
    uint32_t inkRun[kRun];
    std::fill(std::begin(inkRun), std::end(inkRun), ink);
    size_t i = 0;
    if (!coverage) {
        for (; i + kRun <= count; i += kRun)
            std::memcpy(row + 4 * i, inkRun, sizeof inkRun);
        for (; i < count; ++i)
            std::memcpy(row + 4 * i, &ink, sizeof ink);
        return;
    }
    // All-zero and all-ones words look the same in either byte order, so the load needs no
    // swapping. A run with any other value goes pixel by pixel.
    for (; i + kRun <= count; i += kRun) {
        uint64_t run;
        std::memcpy(&run, coverage + i, sizeof run);
        if (run == 0)
            continue;
        if (run == ~uint64_t{0}) {
            std::memcpy(row + 4 * i, inkRun, sizeof inkRun);
            continue;
        }
        for (size_t k = i; k < i + kRun; ++k)
            blendPlainPixel(row + 4 * k, coverage[k], ink);
    }
    // The last pixels, fewer than eight, go singly because a full load would read past the
    // coverage row. A row of 13 takes one run and five single pixels.
    for (; i < count; ++i)
        blendPlainPixel(row + 4 * i, coverage[i], ink);
}

} // namespace

void drawGlyphs(DeviceContext& dc, RealizedFont& font, int x, int top, const std::u32string& text,
    const std::vector<int>& advance, const Region* clip, const std::vector<bool>* underlined)
{
    if (!dc.surface)
        return;
    Surface& surface = *dc.surface;
    // Without a clip of the caller's, a context clipped to one rectangle needs no region.
    RECT single;
    std::vector<RECT> rects;
    if (!clip && dc.clipRectangle(single)) {
        if (single.right <= single.left)
            return;
    } else {
        Region area = dc.effectiveClip();
        if (clip)
            area = area.intersected(*clip);
        if (area.empty())
            return;
        rects = area.rects();
    }
    // An empty `rects` means the single-rectangle path was taken. The span only points at these
    // locals and does not own them.
    const std::span<const RECT> parts = rects.empty() ? std::span<const RECT>(&single, 1) : rects;
    const FontMetrics& m = font.metrics();
    const int baseline = top + m.ascent;
    const uint32_t ink = toPixel(plainColor(dc.state.textColor));
    const bool mono = surface.bitsPerPixel() == 1;

    auto blendPixel = [&](int px, int py, uint32_t alpha) {
        if (alpha == 0)
            return;
        // A one-bit surface cannot hold a mixed colour, so coverage is cut at the middle: 127
        // leaves the pixel alone and 128 sets it to the ink.
        if (alpha >= 255 || mono) {
            if (alpha >= 128 || !mono)
                surface.setPixel(px, py, ink);
            return;
        }
        surface.setPixel(px, py, mixInk(ink, surface.pixel(px, py), alpha));
    };
    // Rows of a 32-bit surface with the usual channel order are blended in place.
    const bool plain = surface.plain32();
    // `coverage` points at the sample for x0, not at the start of the glyph row. x1 must be
    // greater than x0, since the difference becomes an unsigned count; both callers check that
    // first.
    auto blendRow = [&](int y, int x0, int x1, const uint8_t* coverage) {
        if (plain) {
            blendPlainRow(
                surface.row(y) + 4 * static_cast<size_t>(x0), coverage, static_cast<size_t>(x1 - x0), ink);
            return;
        }
        for (int xx = x0; xx < x1; ++xx)
            blendPixel(xx, y, coverage ? coverage[xx - x0] : 255);
    };
    auto fillRun = [&](int x0, int x1, int y0, int y1) {
        for (const RECT& r : parts) {
            const int left = std::max<int>(x0, r.left);
            const int right = std::min<int>(x1, r.right);
            if (left >= right)
                continue;
            for (int yy = std::max<int>(y0, r.top); yy < std::min<int>(y1, r.bottom); ++yy)
                blendRow(yy, left, right, nullptr);
        }
    };

    // Glyphs whose ink cannot reach the visible area are passed over without an image.
    RECT visible = parts.front();
    // This is the bounding box of all parts, so a glyph lying in a gap between two rectangles
    // still passes the test and is dropped later by the clipping to each part.
    for (const RECT& r : parts)
        visible = RECT{std::min(visible.left, r.left), std::min(visible.top, r.top),
            std::max(visible.right, r.right), std::max(visible.bottom, r.bottom)};
    const RECT glyphBox = font.inkBounds();
    // The whole run shares one baseline, so the vertical test is made once. The sums are 64-bit so
    // that extreme coordinates cannot wrap round into view.
    const bool lineVisible = int64_t{baseline} + glyphBox.bottom > visible.top
        && int64_t{baseline} + glyphBox.top < visible.bottom;
    auto reaches = [&](int penX) {
        return lineVisible && int64_t{penX} + glyphBox.right > visible.left
            && int64_t{penX} + glyphBox.left < visible.right;
    };

    int penX = x;
    for (size_t i = 0; i < text.size(); ++i) {
        if (reaches(penX)) {
            const GlyphImage& g = font.glyph(text[i]);
            const int gx = penX + g.left;
            const int gy = baseline - g.top;
            // Each glyph is cut to each part, and the coverage pointer skips what was cut off.
            // With gx = 10 and a part starting at 13, reading begins three samples into the row.
            for (const RECT& r : parts) {
                const int x0 = std::max<int>(gx, r.left);
                const int x1 = std::min<int>(gx + g.width, r.right);
                const int y0 = std::max<int>(gy, r.top);
                const int y1 = std::min<int>(gy + g.height, r.bottom);
                if (x0 >= x1)
                    continue;
                for (int yy = y0; yy < y1; ++yy)
                    blendRow(yy, x0, x1,
                        g.coverage.data() + static_cast<size_t>(yy - gy) * static_cast<size_t>(g.width)
                            + static_cast<size_t>(x0 - gx));
            }
        }
        // This and the pen step run for skipped glyphs too, since a character without visible ink
        // can still have a visible line and must still move what follows.
        if (underlined && i < underlined->size() && (*underlined)[i])
            fillRun(penX, penX + advance[i], baseline + m.underlineOffset,
                baseline + m.underlineOffset + m.underlineThickness);
        penX += advance[i];
    }
    // The font's own lines are drawn after the loop because their right end is the final pen
    // position.
    if (m.underline)
        fillRun(x, penX, baseline + m.underlineOffset, baseline + m.underlineOffset + m.underlineThickness);
    if (m.strikeOut)
        fillRun(x, penX, baseline - m.strikeOutOffset, baseline - m.strikeOutOffset + m.underlineThickness);
}

} // namespace platform::gdi
