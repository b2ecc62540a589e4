/*
 * Lays out text in a rectangle and paints or measures it. Both entry points decode to UTF-32 and
 * call drawText, which splits the text into paragraphs, takes out prefixes, wraps, shortens with
 * dots and then draws line by line. Layout measures in device pixels while the rectangle and the
 * results are logical, so the box is converted on the way in and sizes on the way out.
 */
#include "TextRender.h"

#include "platform/pathparts.h"

#include <numeric>

using namespace platform::gdi;

namespace {

// Both members keep the same length, one flag for each character. Whatever cuts or extends the
// text has to do the same to the flags.
struct Line {
    std::u32string text;
    std::vector<bool> underlined;
};

// Takes "&" prefixes out: "&&" is a plain "&", "&x" underlines x.
Line stripPrefixes(const std::u32string& text, UINT format)
{
    Line line;
    const bool prefixes = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < text.size(); ++i) {
        // "Save &As" becomes "Save As" with the A flagged, and "R&&D" becomes "R&D" with no flag.
        // An "&" at the very end has nothing to mark and stays as text.
        if (prefixes && text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            line.text.push_back(text[i]);
            line.underlined.push_back(text[i] != U'&' && !(format & DT_HIDEPREFIX));
            continue;
        }
        line.text.push_back(text[i]);
        line.underlined.push_back(false);
    }
    return line;
}

// Holds references to the context and the font, so it must not outlive either; drawText keeps all
// three on its stack frame.
class Layout {
public:
    Layout(DeviceContext& dc, RealizedFont& font, UINT format)
        : m_dc(dc)
        , m_font(font)
        , m_format(format)
    {
        // With DT_TABSTOP the second byte of the format is the tab width in characters, raised to
        // 1 when it is 0.
        const int tabChars = (format & DT_TABSTOP) ? std::max<int>(1, (format >> 8) & 0xFF) : 8;
        // At least 1, because advances takes a remainder by it.
        m_tab = std::max(1, tabChars * font.metrics().aveCharWidth);
    }

    // Device-pixel advances of a line, with tabs expanded to the next stop.
    std::vector<int> advances(const std::u32string& text) const
    {
        std::vector<int> adv = platform::gdi::advances(m_dc, m_font, text);
        int x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // With stops every 48 pixels, a tab at x = 50 is 48 - 2 = 46 wide and ends at 96; one
            // exactly on a stop takes the full 48. Stops count from the start of the string passed
            // in. Without DT_EXPANDTABS a tab is as wide as a space.
            if (text[i] == U'\t')
                adv[i] = (m_format & DT_EXPANDTABS) ? m_tab - (x % m_tab) : m_font.advance(U' ');
            x += adv[i];
        }
        return adv;
    }

    int width(const std::u32string& text) const
    {
        const std::vector<int> adv = advances(text);
        return std::accumulate(adv.begin(), adv.end(), 0);
    }

    // Breaks a paragraph between words so that lines fit; a word wider than the width
    // stays whole on a line of its own.
    std::vector<Line> wrap(const Line& paragraph, int limit) const
    {
        std::vector<Line> lines;
        const std::u32string& t = paragraph.text;
        size_t start = 0;
        // The second condition lets an empty paragraph through once, so that a blank line keeps
        // its height.
        while (start < t.size() || lines.empty()) {
            size_t end = start;
            size_t lastFit = std::u32string::npos;
            while (end < t.size()) {
                size_t wordEnd = end;
                // A word is taken together with the spaces before it, so they count towards the
                // width.
                while (wordEnd < t.size() && t[wordEnd] == U' ')
                    ++wordEnd;
                while (wordEnd < t.size() && t[wordEnd] != U' ')
                    ++wordEnd;
                // lastFit is unset only for the first word of a line, which is therefore accepted
                // at any width; without that the loop would make no progress. If five characters
                // fit, "aa bb cc" gives "aa bb" and "cc".
                if (width(t.substr(start, wordEnd - start)) > limit && lastFit != std::u32string::npos)
                    break;
                lastFit = wordEnd;
                end = wordEnd;
                // Reached when that first word alone is too wide: it ends its line at once.
                if (width(t.substr(start, wordEnd - start)) > limit)
                    break;
            }
            if (end == start)
                end = t.size();
            Line line;
            line.text = t.substr(start, end - start);
            line.underlined.assign(paragraph.underlined.begin() + static_cast<ptrdiff_t>(start),
                paragraph.underlined.begin() + static_cast<ptrdiff_t>(end));
            // Spaces where a line breaks are dropped.
            while (!line.text.empty() && line.text.back() == U' ') {
                line.text.pop_back();
                line.underlined.pop_back();
            }
            lines.push_back(std::move(line));
            start = end;
            // The break swallows the spaces before the next word, while those opening the
            // paragraph stay as indentation.
            while (start < t.size() && t[start] == U' ')
                ++start;
            if (start >= t.size())
                break;
        }
        return lines;
    }

    // Drops characters from the end until the rest fits together with three dots. In a very narrow
    // box only the dots remain, even if they are wider than the limit.
    void endEllipsis(Line& line, int limit) const
    {
        if (width(line.text) <= limit)
            return;
        while (!line.text.empty() && width(line.text + U"...") > limit) {
            line.text.pop_back();
            line.underlined.pop_back();
        }
        line.text += U"...";
        // The dots carry no underline.
        line.underlined.resize(line.text.size(), false);
    }

    // Keeps the end of a path (after its last separator) and drops characters before it.
    void pathEllipsis(Line& line, int limit) const
    {
        if (width(line.text) <= limit)
            return;
        const auto parts = platform::SplitPath(std::u32string_view(line.text));
        // Without a folder there is no middle to leave out, so the end is cut instead.
        if (parts.folder.empty()) {
            endEllipsis(line, limit);
            return;
        }
        // The extra 1 keeps the separator with the name: "C:\dir\file.txt" has 15 characters and a
        // name of 8, so the cut at 6 leaves "\file.txt" as the tail.
        const size_t cut = line.text.size() - parts.name.size() - 1;
        std::u32string head = line.text.substr(0, cut);
        const std::u32string tail = line.text.substr(cut);
        while (!head.empty() && width(head + U"..." + tail) > limit)
            head.pop_back();
        // Even the dots and the name are too wide, so the name itself is shortened from its end.
        if (head.empty() && width(U"..." + tail) > limit) {
            Line rest{U"..." + tail, {}};
            rest.underlined.assign(rest.text.size(), false);
            endEllipsis(rest, limit);
            line = rest;
            return;
        }
        line.text = head + U"..." + tail;
        // Characters have moved against their flags, so all underlines are dropped.
        line.underlined.assign(line.text.size(), false);
    }

private:
    DeviceContext& m_dc;
    RealizedFont& m_font;
    UINT m_format;
    int m_tab = 8;
};

// Returns the height of the text in logical units, or 0 without a context or rectangle.
int drawText(HDC hdc, const std::u32string& input, LPRECT rect, UINT format)
{
    auto dc = findDC(hdc);
    if (!dc || !rect)
        return 0;
    // Taken before the font is fetched and held until the return, since measuring and drawing both
    // use the font.
    auto lock = fontLock();
    auto font = fontOf(*dc);
    const FontMetrics& m = font->metrics();
    Layout layout(*dc, *font, format);

    // Paragraphs split at line ends; one line only with DT_SINGLELINE, where line ends vanish.
    std::vector<std::u32string> paragraphs;
    if (format & DT_SINGLELINE) {
        std::u32string one;
        for (char32_t c : input)
            if (c != U'\r' && c != U'\n')
                one.push_back(c);
        paragraphs.push_back(one);
    } else {
        std::u32string current;
        for (size_t i = 0; i < input.size(); ++i) {
            if (input[i] == U'\r' || input[i] == U'\n') {
                paragraphs.push_back(current);
                current.clear();
                // A CR LF pair counts as one break; a lone CR or LF counts as well.
                if (input[i] == U'\r' && i + 1 < input.size() && input[i + 1] == U'\n')
                    ++i;
                continue;
            }
            current.push_back(input[i]);
        }
        // Added even when empty, so "a" with a line end after it makes two lines.
        paragraphs.push_back(current);
    }

    const RECT logical = *rect;
    const POINT a = dc->toSurface(logical.left, logical.top);
    const POINT b = dc->toSurface(logical.right, logical.bottom);
    // The mapping may mirror an axis and swap the corners, hence the absolute value.
    const int boxWidth = std::abs(b.x - a.x);
    std::vector<Line> lines;
    for (const std::u32string& p : paragraphs) {
        Line line = stripPrefixes(p, format);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (Line& wrapped : layout.wrap(line, boxWidth))
                lines.push_back(std::move(wrapped));
        } else {
            lines.push_back(std::move(line));
        }
    }
    for (Line& line : lines) {
        if (format & DT_PATH_ELLIPSIS)
            layout.pathEllipsis(line, boxWidth);
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            layout.endEllipsis(line, boxWidth);
    }

    const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, layout.width(line.text));
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    const int logicalHeight = lengthToLogical(*dc, textHeight, true);

    // Measures only: the right and bottom edges move to fit the text and nothing is painted.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + lengthToLogical(*dc, widest, false);
        rect->bottom = rect->top + logicalHeight;
        return logicalHeight;
    }

    // Sorted again because in modes with y upwards the logical top may lie below the bottom on the
    // surface.
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y);
    int y = top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = top + (bottom - top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = bottom - lineHeight;
    }
    std::optional<Region> clip;
    if (!(format & DT_NOCLIP))
        clip = Region::fromRect(left, top, right, bottom);
    const Paint background = solidPaint(toPixel(plainColor(dc->state.bkColor)));
    for (const Line& line : lines) {
        const std::vector<int> adv = layout.advances(line.text);
        const int w = std::accumulate(adv.begin(), adv.end(), 0);
        int x = left;
        // A line wider than the box overhangs on both sides: 120 in 100 starts 10 to the left of
        // it.
        if (format & DT_CENTER)
            x = left + (right - left - w) / 2;
        else if (format & DT_RIGHT)
            x = right - w;
        // Painted before the glyphs, which it would otherwise cover. The cell leaves out any
        // external leading.
        if (dc->state.bkMode == OPAQUE && w > 0) {
            Region cell = Region::fromRect(x, y, x + w, y + m.height);
            if (clip)
                cell = cell.intersected(*clip);
            paintRegion(*dc, cell, background, R2_COPYPEN);
        }
        // Spaces with the real advances put the underlines where they would be under the full
        // text.
        if (format & DT_PREFIXONLY) {
            std::u32string blank(line.text.size(), U' ');
            drawGlyphs(*dc, *font, x, y, blank, adv, clip ? &*clip : nullptr, &line.underlined);
        } else {
            drawGlyphs(*dc, *font, x, y, line.text, adv, clip ? &*clip : nullptr, &line.underlined);
        }
        y += lineHeight;
    }
    // y now lies below the last line, so the result runs from the top of the box to the end of the
    // text: 42 + 16 = 58 in the centred case above.
    if (format & (DT_VCENTER | DT_BOTTOM))
        return lengthToLogical(*dc, y - top, true);
    return logicalHeight;
}

} // namespace

// Reads the narrow text as UTF-8, whatever the system's code page.
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (!text)
        return 0;
    return drawText(dc, decodeUtf8(text, length), rect, format);
}

int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    if (!text)
        return 0;
    return drawText(dc, decodeUtf16(text, length), rect, format);
}
