// The measure and draw passes over a text: stretches between tables, lines, word breaking, text
// runs, rules, tab stops and string resources.
#include "tooltip/HtmlDrawer.h"

#include "HtmlLayoutText.h"

#include <algorithm>
#include <cstring>

using tooltip::clampCoordinate;
using tooltip::percentOf;

namespace {

// The bytes after which a line may end. They are all ASCII, so none of them occurs inside a
// multi-byte UTF-8 character.
bool isBreakByte(char c)
{
    switch (c) {
    case ' ':
    case '-':
    case '.':
    case ',':
    case '!':
    case ':':
    case ';':
    case ')':
    case '}':
    case ']':
    case '?':
        return true;
    default:
        return false;
    }
}

int countSpaces(std::string_view text)
{
    return static_cast<int>(
        std::min<size_t>(std::count(text.begin(), text.end(), ' '), tooltip::kMaxCoordinate));
}

// Changes ASCII letters alone, independent of the locale, which leaves the bytes of multi-byte
// UTF-8 characters intact.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void transform(std::string& text, int how)
{
    switch (static_cast<HtmlTextTransform>(how)) {
    case HtmlTextTransform::Upper:
        std::transform(text.begin(), text.end(), text.begin(), upper);
        break;
    case HtmlTextTransform::Lower:
        std::transform(text.begin(), text.end(), text.begin(), lower);
        break;
    // "hELLO wORLD" becomes "Hello World". The start of the string counts as the start of a word,
    // and the string is one piece between tags, so "wo<b>rd" comes out as "WoRd".
    case HtmlTextTransform::Capitalize:
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = lower(text[i]);
            if (i == 0 || text[i - 1] == ' ')
                text[i] = upper(text[i]);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Zero means no limit: the text is then not wrapped and the measured width is not cut.
void CHtmlDrawer::SetMaxWidth(int width)
{
    m_maxWidth = tooltip::clampValue(width, 0, tooltip::kMaxCoordinate);
}

// Has to run before DrawHtml: it keeps the prepared text, the lines and the stretch widths that
// the draw pass reads back. An empty text yields a zero size and leaves nothing to draw.
void CHtmlDrawer::MeasureHtml(HDC dc, std::string_view html, SIZE& size)
{
    size = SIZE{0, 0};
    // Justification set earlier stays in the context and would widen the spaces in text extents.
    if (dc)
        SetTextJustification(dc, 0, 0);
    m_html.assign(html);
    m_tables.clear();
    m_tableCells = 0;
    m_tablesFull = false;
    m_lines.clear();
    m_linkAreas.clear();
    m_animations.clear();
    m_stretchWidths.clear();
    if (m_html.empty())
        return;
    PrepareText(m_html);
    m_measuring = true;
    // Without a context the text is measured in a memory context of the screen.
    const HDC pass = dc ? dc : measureContext();
    // The previous context is put back after the pass, so m_dc does not keep a handle that belongs
    // to the caller.
    const HDC outer = m_dc;
    m_dc = pass;
    SIZE measured = PrepareOutput(RECT{0, 0, m_maxWidth, 0});
    m_dc = outer;
    if (measured.cx == 0 && measured.cy == 0) {
        // With the text emptied, a following DrawHtml returns at once.
        m_html.clear();
        return;
    }
    // Content that cannot be wrapped, such as a wide rule, may exceed the limit; the reported
    // width does not.
    if (m_maxWidth != 0 && measured.cx > m_maxWidth)
        measured.cx = m_maxWidth;
    size = SIZE{measured.cx + 1, measured.cy + 1};
}

// Repeats the walk over the text kept by MeasureHtml, this time painting. It can be called many
// times after one measurement, as it changes neither the text nor the recorded lines.
void CHtmlDrawer::DrawHtml(HDC dc, const RECT& rect)
{
    if (m_html.empty() || !dc)
        return;
    m_measuring = false;
    const HDC outer = m_dc;
    m_dc = dc;
    PrepareOutput(rect);
    m_dc = outer;
}

// The frame shared by both passes: it resets the counters, saves the context's state, lays out the
// text and puts the state back. Both passes must walk the text in the same order, because line and
// stretch records are matched by their running number alone.
SIZE CHtmlDrawer::PrepareOutput(const RECT& rect)
{
    // The draw pass must keep these, since it reads what the measure pass recorded.
    if (m_measuring) {
        m_lines.clear();
        m_animations.clear();
        m_stretchWidths.clear();
    }
    // Rebuilt in each pass, because link areas hold painted positions and are added while drawing.
    m_linkAreas.clear();
    m_lineCounter = 0;
    m_tableCounter = -1;
    m_animationCounter = -1;
    m_stretchCounter = -1;
    m_tableDepth = 0;
    m_linesFull = false;
    BeginStyles();
    ApplyNamedStyle("body", m_currentStyle);

    const HDC dc = m_dc;
    // The new number makes fonts stamped by earlier passes count as unused, so they may be dropped
    // when the cache is full.
    ++m_pass;
    m_passFonts = 0;
    // Kept measures hold in device pixels; a context that maps lengths measures afresh.
    const bool plainMapping = GetMapMode(dc) == MM_TEXT;
    // The previous pass matters as well: widths it took under a scaled mapping are wrong for a
    // plain one.
    if (!plainMapping || !m_plainMapping)
        forgetFontMeasures();
    m_plainMapping = plainMapping;
    m_savedFont = GetCurrentObject(dc, OBJ_FONT);
    m_savedBkMode = GetBkMode(dc);
    m_savedTextColor = GetTextColor(dc);
    m_savedBkColor = GetBkColor(dc);
    // No font of the cache is selected in this context yet; null makes UpdateContext select one
    // even if the style is the same as in the last pass.
    m_font = nullptr;
    UpdateContext();

    const SIZE result = layoutPieces(m_html, rect);

    SetTextJustification(dc, 0, 0);
    SetBkMode(dc, m_savedBkMode);
    SetBkColor(dc, m_savedBkColor);
    SetTextColor(dc, m_savedTextColor);
    // Takes the drawer's font out of the context, as GDI does not delete a font that is still
    // selected.
    if (m_savedFont)
        SelectObject(dc, m_savedFont);
    m_font = nullptr;
    m_styleStack.clear();
    return result;
}

// Stacks the stretches of text and the tables from top to bottom: the width is the largest of the
// pieces, the height their sum. Pieces of 100 by 20 and 80 by 50 give 100 by 70. The rectangle is
// a copy, so moving its top does not reach the caller.
SIZE CHtmlDrawer::layoutPieces(std::string_view text, RECT rect)
{
    SIZE result{0, 0};
    auto add = [&](SIZE piece) {
        result.cx = std::max(result.cx, piece.cx);
        result.cy = clampCoordinate(static_cast<long long>(result.cy) + piece.cy);
        rect.top = clampCoordinate(static_cast<long long>(rect.top) + piece.cy);
    };
    size_t pos = 0;
    while (pos < text.size() && !m_linesFull) {
        const size_t table = tooltip::findMarkup(text, pos, "table");
        const size_t stop = table == std::string_view::npos ? text.size() : table;
        if (stop > pos)
            add(DrawHtmlLine(text.substr(pos, stop - pos), rect));
        if (table == std::string_view::npos || m_linesFull)
            break;
        const size_t end = tooltip::findTableEnd(text, table);
        add(layoutTable(text.substr(table, end - table), rect));
        pos = end;
    }
    return result;
}

// Brings the context in line with the current style. If no font can be had, the one in use stays
// selected with its metrics, but the colours and the background mode are still applied.
void CHtmlDrawer::UpdateContext()
{
    const HtmlStyle& style = m_currentStyle;
    LOGFONTA font{}; // without padding, so that its bytes describe it
    font.lfHeight = style.fontSize;
    font.lfWeight = style.fontWeight;
    // Reduced to 0 or 1, since the bytes form the cache key and two values for "on" would make two
    // fonts.
    font.lfItalic = style.italic ? 1 : 0;
    font.lfUnderline = style.underline ? 1 : 0;
    font.lfStrikeOut = style.strikeout ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most one byte less than the field holds, so the last byte stays zero and ends the
    // name.
    std::memcpy(
        font.lfFaceName, style.fontFamily.data(), std::min<size_t>(style.fontFamily.size(), LF_FACESIZE - 1));
    FontKey key{};
    std::memcpy(key.data(), &font, sizeof font);
    // A tag that changes colours alone leaves the key equal, which saves the lookup and the
    // selection.
    PassFont* chosen = m_font && *m_font->key == key ? m_font : passFont(key);
    if (chosen && chosen != m_font) {
        m_font = chosen;
        SelectObject(m_dc, m_font->font);
        m_metrics = m_font->metrics;
    }
    SetBkMode(m_dc, style.backgroundMode);
    SetTextColor(m_dc, style.textColor);
    SetBkColor(m_dc, style.backgroundColor);
}

// Orders keys by their raw bytes. The order has no meaning beyond being consistent, which is all
// the lookup needs.
bool CHtmlDrawer::FontKeyLess::operator()(const FontKey& a, const FontKey& b) const
{
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// Finds or makes the font for a key and sees that it is measured. Null means that the pass has
// used up its fonts or that creation failed, and the caller then keeps the font it has.
CHtmlDrawer::PassFont* CHtmlDrawer::passFont(const FontKey& key)
{
    auto found = m_fonts.find(key);
    const bool usedInPass = found != m_fonts.end() && found->second.pass == m_pass;
    // Making a font costs the most of a tag: a pass uses a bounded number, and a style beyond
    // them keeps the font in use (alike in both passes, which ask in the same order).
    if (!usedInPass && m_passFonts >= tooltip::kMaxPassFonts)
        return nullptr;
    if (found == m_fonts.end()) {
        // Fonts of the running pass stay, because m_font points into this map and its font is
        // selected in the context.
        if (m_fonts.size() >= tooltip::kMaxKeptFonts)
            std::erase_if(m_fonts, [this](auto& entry) {
                if (entry.second.pass == m_pass)
                    return false;
                DeleteObject(entry.second.font);
                return true;
            });
        LOGFONTA description;
        std::memcpy(&description, key.data(), sizeof description);
        HFONT made = CreateFontIndirect(&description);
        if (!made)
            return nullptr;
        found = m_fonts.emplace(key, PassFont{}).first;
        // The entry points at its own key in the map, so that UpdateContext can compare without a
        // lookup. This needs a container whose entries stay where they are.
        found->second.key = &found->first;
        found->second.font = made;
    }
    PassFont& entry = found->second;
    if (!usedInPass) {
        entry.pass = m_pass;
        ++m_passFonts;
    }
    // Also reached by a kept font whose measures were forgotten, not just by a new one. The widths
    // are refilled on demand, with -1 marking a character not yet asked for.
    if (!entry.measured) {
        SelectObject(m_dc, entry.font);
        GetTextMetrics(m_dc, &entry.metrics);
        std::fill(std::begin(entry.asciiWidths), std::end(entry.asciiWidths), -1);
        entry.wideWidths.clear();
        entry.measured = true;
    }
    return &entry;
}

// Keeps the fonts themselves and marks their measures as stale; passFont takes them anew when the
// font is next requested.
void CHtmlDrawer::forgetFontMeasures()
{
    for (auto& [key, font] : m_fonts)
        font.measured = false;
}

void CHtmlDrawer::releaseFonts()
{
    for (auto& [key, font] : m_fonts)
        DeleteObject(font.font);
    m_fonts.clear();
    // It pointed into the map that was just emptied.
    m_font = nullptr;
}

// Returns the width of the character at pos and sets its length in bytes. The length is set even
// when there is no font and the width is 0, so that loops stepping by it still advance.
int CHtmlDrawer::charWidth(std::string_view text, size_t pos, size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (!m_font) {
        length = tooltip::utf8Length(text, pos);
        return 0;
    }
    if (lead < 0x80) {
        length = 1;
        int& width = m_font->asciiWidths[lead];
        if (width < 0) {
            INT asked = 0;
            // A failed query is kept as 0 and not repeated. Negative widths become 0, which
            // upholds the rule in breakRun that a run does not get narrower as it grows.
            width = GetCharWidth32A(m_dc, lead, lead, &asked) ? std::max(asked, 0) : 0;
        }
        return width;
    }
    length = tooltip::utf8Length(text, pos);
    // Packs the character's bytes into one number as the cache key: the bytes C3 A9 give 0xC3A9.
    uint32_t key = 0;
    for (size_t i = 0; i < length; ++i)
        key = (key << 8) | static_cast<unsigned char>(text[pos + i]);
    auto& wide = m_font->wideWidths;
    if (const auto found = wide.find(key); found != wide.end())
        return found->second;
    SIZE size{0, 0};
    GetTextExtentPoint32(m_dc, text.data() + pos, static_cast<int>(length), &size);
    const int width = std::max<int>(size.cx, 0);
    // Starting over bounds the memory used by text with very many different characters; a dropped
    // width is simply asked for again.
    if (wide.size() >= 4096)
        wide.clear();
    wide.emplace(key, width);
    return width;
}

// Adds up single character widths exactly as breakRun does, so a part that was found to fit also
// measures as fitting.
int CHtmlDrawer::textWidth(std::string_view text)
{
    long long width = 0;
    size_t length = 1;
    for (size_t pos = 0; pos < text.size(); pos += length)
        width += charWidth(text, pos, length);
    return clampCoordinate(width);
}

void CHtmlDrawer::advanceX(long long width)
{
    m_x = clampCoordinate(m_x + width);
}

// m_x is the position as measured, the line offset comes from the alignment, and m_paintExtra
// holds pixels that arise only when painting. With left 10, offset 20, m_x 30 and 5 extra, the
// text starts at 65.
int CHtmlDrawer::paintX() const
{
    return clampCoordinate(static_cast<long long>(m_rect.left) + m_lineOffset + m_x + m_paintExtra);
}

// Lays out one stretch of text between tables and returns its widest line and its height. The
// width is gathered while measuring and stays 0 in the draw pass.
SIZE CHtmlDrawer::DrawHtmlLine(std::string_view text, const RECT& rect)
{
    if (m_linesFull)
        return SIZE{0, 0};
    // Raised in both passes alike, so that the draw pass finds the width its stretch was measured
    // with.
    ++m_stretchCounter;
    const int width = clampCoordinate(static_cast<long long>(rect.right) - rect.left);
    if (m_measuring) {
        m_layoutWidth = width;
        if (m_stretchWidths.size() < tooltip::kMaxLines + tooltip::kMaxTableCells)
            m_stretchWidths.push_back(width);
    } else {
        // Lines break where they broke when measured, whatever the rectangle drawn into.
        const auto index = static_cast<size_t>(m_stretchCounter);
        m_layoutWidth = index < m_stretchWidths.size() ? m_stretchWidths[index] : width;
    }
    m_rect = rect;
    m_x = 0;
    m_y = rect.top;
    m_widest = 0;

    std::string wrapped;
    // 13 is the length of the two body tags together.
    wrapped.reserve(text.size() + 13);
    wrapped.append("<body>").append(text).append("</body>");
    beginLine();
    size_t pos = 0;
    std::string plain, tag;
    while (!m_linesFull && SearchNextTag(wrapped, pos, plain, tag)) {
        // The plain text stands before the tag, so it must be laid out before the tag changes the
        // style. Either step can fill the last permitted line, hence the second check.
        if (!plain.empty())
            processText(std::move(plain));
        if (!tag.empty() && !m_linesFull)
            processTag(tag);
    }
    // Ends a line that still has something on it; after a final line break m_x is 0 and no extra
    // line is added. The last line is marked as not to be justified.
    if (!m_linesFull && m_x > 0)
        newLine(1, false);
    SetTextJustification(m_dc, 0, 0);
    return SIZE{m_widest, clampCoordinate(m_y - rect.top)};
}

// Resets the position and, when drawing, loads the record of the line with the current number. At
// the line limit it sets m_linesFull instead, which ends the loops above it.
void CHtmlDrawer::beginLine()
{
    if (static_cast<size_t>(m_lineCounter) >= tooltip::kMaxLines) {
        m_linesFull = true;
        return;
    }
    m_x = 0;
    m_paintExtra = 0;
    m_lineOffset = 0;
    m_line = HtmlLineInfo{};
    // A first guess for an empty line; while measuring, text and rules replace it with the
    // alignment in force where they stand.
    m_line.alignment = m_currentStyle.horizontalAlign;
    if (m_measuring)
        return;
    const auto index = static_cast<size_t>(m_lineCounter);
    m_lineRecorded = index < m_lines.size();
    if (m_lineRecorded)
        m_line = m_lines[index];
    const int rectWidth = clampCoordinate(static_cast<long long>(m_rect.right) - m_rect.left);
    // Alignment uses the rectangle drawn into, not the measured width, so percentage rules get
    // their share of that width here. A 100 pixel line in 200 pixels is shifted by 50 when centred
    // and by 100 when right-aligned.
    const long long width = static_cast<long long>(m_line.width) + percentOf(rectWidth, m_line.percentWidth);
    if (m_line.alignment == static_cast<int>(HtmlHorzAlign::Center))
        m_lineOffset = clampCoordinate((rectWidth - width) / 2);
    else if (m_line.alignment == static_cast<int>(HtmlHorzAlign::Right))
        m_lineOffset = clampCoordinate(rectWidth - width);
    // Only a line that ended by wrapping carries the justify mark; one ended by a break tag or by
    // the end of the text keeps its natural spacing.
    m_justifyLine
        = m_lineRecorded && m_line.alignment == static_cast<int>(HtmlHorzAlign::Justify) && m_line.justify;
    m_justifyBreaks = m_line.breakCount;
}

void CHtmlDrawer::newLine(int count, bool justify)
{
    if (m_linesFull)
        return;
    if (m_measuring) {
        // A line without content takes the height of the current font.
        if (m_line.height == 0)
            m_line.height = m_metrics.tmHeight;
        m_widest = std::max(m_widest,
            clampCoordinate(m_x + static_cast<long long>(percentOf(m_layoutWidth, m_line.percentWidth))));
        m_line.width = m_x;
        m_line.height = clampCoordinate(static_cast<long long>(m_line.height) + m_line.descent);
        m_line.justify = justify ? 1 : 0;
        m_lines.push_back(m_line);
    }
    // A line drawn without a record takes up no height.
    const long long height = m_measuring || m_lineRecorded ? m_line.height : 0;
    ++m_lineCounter;
    m_y = clampCoordinate(m_y + height * std::max(count, 1));
    beginLine();
}

int CHtmlDrawer::textTop() const
{
    const long long y = m_y;
    const int lineHeight = m_line.height;
    switch (static_cast<HtmlVertAlign>(m_currentStyle.verticalAlign)) {
    case HtmlVertAlign::Top:
        return clampCoordinate(y);
    case HtmlVertAlign::Middle:
        return clampCoordinate(y + (lineHeight - m_metrics.tmHeight) / 2);
    case HtmlVertAlign::Bottom:
        return clampCoordinate(y + lineHeight - m_metrics.tmAscent);
    default:
        return clampCoordinate(y + lineHeight - m_metrics.tmAscent - m_line.descent);
    }
}

int CHtmlDrawer::pictureTop(int height)
{
    // The line's final height is unknown until all of it is measured, so this pass just raises the
    // height and gives no position.
    if (m_measuring) {
        m_line.height = std::max(m_line.height, height);
        return 0;
    }
    const long long y = m_y;
    const int lineHeight = m_line.height;
    switch (static_cast<HtmlVertAlign>(m_currentStyle.verticalAlign)) {
    case HtmlVertAlign::Top:
        return clampCoordinate(y);
    case HtmlVertAlign::Middle:
        return clampCoordinate(y + (static_cast<long long>(lineHeight) - height) / 2);
    case HtmlVertAlign::Bottom:
        return clampCoordinate(y + lineHeight - height);
    default:
        return clampCoordinate(y + lineHeight - m_line.descent - height);
    }
}

// Splits a run at the available width: partLength bytes go on this line and the next one begins at
// restStart. With characters of 10 pixels and 50 available, "one two" yields 3 and 4, so the space
// between is dropped. Both equal the run's size when everything fits.
void CHtmlDrawer::breakRun(std::string_view run, int available, size_t& partLength, size_t& restStart)
{
    // Widths only grow along the run, so the scan stops at the first character that no longer fits.
    long long width = 0;
    size_t pos = 0;
    size_t candidate = std::string_view::npos;
    size_t length = 1;
    while (pos < run.size()) {
        const int w = charWidth(run, pos, length);
        if (width + w > available)
            break;
        width += w;
        pos += length;
        // The candidate lies behind the break character, so a hyphen or comma stays on the line it
        // ends.
        if (length == 1 && isBreakByte(run[pos - 1]))
            candidate = pos;
    }
    if (pos >= run.size()) {
        partLength = restStart = run.size();
        return;
    }
    if (candidate != std::string_view::npos) {
        partLength = candidate;
        // Blanks on both sides of the break are dropped, so they neither widen this line nor
        // indent the next.
        while (partLength > 0 && run[partLength - 1] == ' ')
            --partLength;
        restStart = candidate;
        while (restStart < run.size() && run[restStart] == ' ')
            ++restStart;
        return;
    }
    if (m_x == 0) {
        // An empty line takes what fits, at least one character, never part of one.
        partLength = restStart = pos > 0 ? pos : tooltip::utf8Length(run, 0);
        return;
    }
    // Nothing fits behind what the line already holds. The caller opens a new line and asks again
    // with m_x at 0, where the case above guarantees progress.
    partLength = restStart = 0;
}

// Lays out one piece of plain text, opening a new line wherever it wraps. Both passes break
// against m_layoutWidth with the same widths, so the pieces painted are the pieces measured.
void CHtmlDrawer::processText(std::string plain)
{
    transform(plain, m_currentStyle.textTransform);
    std::string_view run = plain;
    while (!run.empty() && !m_linesFull) {
        size_t partLength = run.size();
        size_t restStart = run.size();
        if (m_maxWidth != 0 && m_layoutWidth > 0)
            breakRun(run, m_layoutWidth - m_x, partLength, restStart);
        const std::string_view part = run.substr(0, partLength);
        if (!part.empty()) {
            const int width = textWidth(part);
            if (m_measuring) {
                m_line.descent = std::max<int>(m_line.descent, m_metrics.tmHeight - m_metrics.tmAscent);
                m_line.height = std::max<int>(m_line.height, m_metrics.tmAscent);
                m_line.alignment = m_currentStyle.horizontalAlign;
                m_line.breakCount
                    = clampCoordinate(static_cast<long long>(m_line.breakCount) + countSpaces(part));
            } else {
                placeTextPart(part, width);
            }
            advanceX(width);
        }
        // The line stays open here, so that the text after the next tag continues on it.
        if (restStart >= run.size())
            break;
        run.remove_prefix(restStart);
        // Ended by wrapping, so this line may be justified.
        newLine(1, true);
    }
}

// Paints one piece that lies wholly on the current line. The part must not be empty, as its last
// character is read.
void CHtmlDrawer::placeTextPart(std::string_view part, int width)
{
    if (!m_lineRecorded)
        return;
    std::string_view shown = part;
    int spaces = countSpaces(part);
    int cut = 0;
    // The last piece of a line leaves its trailing blanks out of the justification.
    if (m_x + width == m_line.width && shown.back() == ' ') {
        const size_t last = shown.find_last_not_of(' ');
        const size_t keep = last == std::string_view::npos ? 0 : last + 1;
        const int trailing = static_cast<int>(shown.size() - keep);
        cut = textWidth(shown.substr(keep));
        shown = shown.substr(0, keep);
        // Trailing blanks leave both the piece's count and the line's, so that the spare width
        // goes to the gaps that can be seen.
        spaces -= trailing;
        m_justifyBreaks -= trailing;
    }
    int extra = 0;
    if (m_justifyLine && spaces > 0 && m_justifyBreaks > 0) {
        const long long available = static_cast<long long>(m_rect.right) - paintX();
        const long long rest = static_cast<long long>(m_line.width) - m_x - cut;
        const long long spare = available - rest;
        // The piece gets its share by its number of spaces. With 30 spare pixels and 6 spaces, a
        // piece with 2 spaces gets 10; the next one with the remaining 4 finds 20 spare and takes
        // all of it, rounding remainder included.
        if (spare > 0)
            extra = clampCoordinate(spare * spaces / m_justifyBreaks);
    }
    m_justifyBreaks -= spaces;
    const int x = paintX();
    const int y = textTop();
    // GDI spreads the extra pixels over the given number of spaces in the next output. It is set
    // back afterwards, as the setting would affect later text too.
    if (extra > 0)
        SetTextJustification(m_dc, extra, spaces);
    TextOut(m_dc, x, y, shown.data(), static_cast<int>(shown.size()));
    if (extra > 0)
        SetTextJustification(m_dc, 0, 0);
    // The link area and the overline cover the widened spaces but not the blanks that were cut
    // off.
    const int drawn = clampCoordinate(static_cast<long long>(width) - cut + extra);
    addLinkArea(x, y, drawn, m_metrics.tmHeight);
    // A Windows font description has underline and strikeout but no overline, so the line is drawn
    // separately, thicker from weight 700 on.
    if (m_currentStyle.overline)
        m_drawManager.DrawLine(m_dc, x, y, x + drawn, y, m_currentStyle.textColor, DrawPen::Solid,
            m_currentStyle.fontWeight >= 700 ? 2 : 1);
    // Moves the pieces that follow on this line, while m_x keeps the measured position that is
    // compared with the record.
    m_paintExtra = clampCoordinate(static_cast<long long>(m_paintExtra) + extra);
}

// A link that spans several pieces or lines gets several areas, which share the link number.
// Outside a link, while measuring or at the limit nothing is added.
void CHtmlDrawer::addLinkArea(int x, int y, int width, int height)
{
    if (m_measuring || m_currentStyle.linkKind == 0 || m_linkAreas.size() >= tooltip::kMaxLinkAreas)
        return;
    HtmlLinkArea area;
    area.rect = RECT{x, y, clampCoordinate(static_cast<long long>(x) + width),
        clampCoordinate(static_cast<long long>(y) + height)};
    area.kind = m_currentStyle.linkKind;
    area.link = m_linkCounter;
    area.target = m_currentStyle.linkTarget;
    m_linkAreas.push_back(std::move(area));
}

void CHtmlDrawer::processTag(const std::string& tag)
{
    std::string name, attributes, styleName;
    bool closing = false;
    GetTagName(tag, name, attributes);
    const int code = GetTagCode(name, styleName, closing);
    if (code == HtmlTag::Unknown)
        return;
    // Tags with a style name change the style levels and nothing else; the remaining ones act at
    // the current position. The context is updated only if the style really changed.
    if (!styleName.empty()) {
        if (StoreRestoreStyle(code, styleName, closing, attributes))
            UpdateContext();
        return;
    }
    switch (code) {
    case HtmlTag::Rule:
        placeRule(attributes);
        break;
    case HtmlTag::Break:
        newLine(GetRepeatCount(attributes), false);
        break;
    case HtmlTag::Tab:
        placeTab(GetRepeatCount(attributes));
        break;
    case HtmlTag::Bitmap:
    case HtmlTag::Icon:
    case HtmlTag::ImageList:
        placePicture(code, attributes);
        break;
    case HtmlTag::String:
        placeString(attributes);
        break;
    default:
        break;
    }
}

// The first step goes to the next tab stop and the others are full stops. With a tab size of 40,
// two tabs from 50 lead to 80 and then to 120; from 80 they lead to 160.
void CHtmlDrawer::placeTab(int count)
{
    const int tab = std::max(m_tabSize, 1);
    long long x = m_x;
    count = std::max(count, 1);
    if (x % tab != 0) {
        x += tab - x % tab;
        --count;
    }
    advanceX(x - m_x + static_cast<long long>(count) * tab);
}

// While measuring, a percentage rule adds its percentage to the line and counts as one pixel, as
// its real width depends on the rectangle drawn into. That pixel also makes m_x positive, so the
// line is not taken for an empty one.
void CHtmlDrawer::placeRule(std::string_view attributes)
{
    HtmlLineParams rule;
    AnalyseLineParam(attributes, rule);
    const bool percent = rule.widthPercent != 0;
    if (m_measuring) {
        if (percent)
            m_line.percentWidth = tooltip::clampValue(
                static_cast<long long>(m_line.percentWidth) + rule.width, 0, tooltip::kMaxLength);
        m_line.height = std::max(m_line.height, rule.size + 8);
        m_line.alignment = m_currentStyle.horizontalAlign;
        advanceX(percent ? 1 : rule.width);
        return;
    }
    const int rectWidth = clampCoordinate(static_cast<long long>(m_rect.right) - m_rect.left);
    const int width = percent ? percentOf(rectWidth, rule.width) : rule.width;
    if (m_lineRecorded) {
        const int x = paintX();
        const int y = clampCoordinate(m_y + m_line.height / 2);
        m_drawManager.DrawLine(m_dc, x, y, x + width, y, rule.color, DrawPen::Solid, rule.size);
    }
    // The measure pass counted a percentage rule as one pixel: the rest only moves what follows.
    const int counted = percent ? 1 : width;
    // A percentage rule painted 200 wide was counted as 1, so what follows on the line moves by
    // 199. For a fixed width the difference is 0.
    m_paintExtra = clampCoordinate(static_cast<long long>(m_paintExtra) + width - counted);
    advanceX(counted);
}

// Places a resource string as one unbroken piece: it does not wrap, and its spaces take no part in
// justification. Windows string identifiers have 16 bits, hence the upper limit; zero, negative or
// larger values and empty strings place nothing.
void CHtmlDrawer::placeString(std::string_view attributes)
{
    const int id = AnalyseStringParam(attributes);
    if (id <= 0 || id > 0xFFFF)
        return;
    const std::string text = LoadResourceString(static_cast<UINT>(id));
    if (text.empty())
        return;
    const int width = textWidth(text);
    if (m_measuring) {
        m_line.alignment = m_currentStyle.horizontalAlign;
        m_line.descent = std::max<int>(m_line.descent, m_metrics.tmHeight - m_metrics.tmAscent);
        m_line.height = std::max<int>(m_line.height, m_metrics.tmAscent);
    } else if (m_lineRecorded) {
        const int x = paintX();
        const int y = textTop();
        TextOut(m_dc, x, y, text.data(), static_cast<int>(text.size()));
        addLinkArea(x, y, width, m_metrics.tmHeight);
    }
    // Advances in both passes, even when nothing was painted, so that the pieces behind it start
    // where they were measured.
    advanceX(width);
}
