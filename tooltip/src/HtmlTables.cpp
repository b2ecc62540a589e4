// Tables: the extent of rows and cells, the grid with its spans, column widths and row heights in
// the measure pass, and fills, borders and cell placement in the draw pass.
#include "tooltip/HtmlDrawer.h"

#include "HtmlLayoutText.h"
#include "HtmlPictureFile.h"

#include <algorithm>

using tooltip::clampCoordinate;
using tooltip::clampValue;

namespace {

// A cell as splitTable finds it, before any layout. The content is a view into the table's text
// rather than a copy, so a cell must not outlive the text given to splitTable; the attributes are
// a string of their own.
struct TableCell {
    std::string attributes;
    std::string_view content;
};
// Cells stand in source order, without regard to spans; layoutRow decides later which grid column
// a cell takes.
struct TableRow {
    std::string attributes;
    std::vector<TableCell> cells;
};

} // namespace

struct CHtmlDrawer::TableText {
    using Cell = TableCell;
    using Row = TableRow;
    std::string attributes;
    std::vector<Row> rows;
};

namespace {

// The attribute text of the tag starting at pos, and where its content starts.
std::string tagAttributes(std::string_view text, size_t pos, size_t& contentStart)
{
    // A tag without a closing '>' takes the rest of the text as its attributes and leaves no
    // content: contentStart is then the text's size.
    const size_t close = text.find('>', pos);
    const size_t end = close == std::string_view::npos ? text.size() : close;
    contentStart = close == std::string_view::npos ? text.size() : close + 1;
    std::string name, attributes;
    CHtmlDrawer::GetTagName(text.substr(pos + 1, end - pos - 1), name, attributes);
    return attributes;
}

bool startsWith(std::string_view text, size_t pos, std::string_view word)
{
    // Near the end of the text substr yields fewer characters than the word has, so the comparison
    // simply fails. pos may equal the text's size but must not exceed it, or substr throws.
    return text.substr(pos, word.size()) == word;
}

// Rows and cells of the table's own level: those of nested tables belong to them. A row ends at
// its "</tr", the next "<tr" or the table's end; a cell at its "</td", the next "<td" or the
// row's end. Rows and cells past the grid's largest size are not kept.
void splitTable(std::string_view text, std::string& tableAttributes, std::vector<TableRow>& rows)
{
    size_t pos = 0;
    tableAttributes = tagAttributes(text, 0, pos);
    // Counts nested tables only. The table's own tag was read before the scan, so the "</table"
    // met at depth 0 is the one that ends it.
    int depth = 0;
    bool inRow = false;
    bool inCell = false;
    size_t cellStart = 0;
    // Gives the open cell its content up to the given position. With no cell open it does nothing,
    // so the branches below may call it without a check.
    auto closeCell = [&](size_t at) {
        if (inCell)
            rows.back().cells.back().content = text.substr(cellStart, at - cellStart);
        inCell = false;
    };
    for (size_t p = text.find('<', pos); p != std::string_view::npos; p = text.find('<', p + 1)) {
        // Skips a '<' inside a tag already read, such as one in an attribute value, and the second
        // of a doubled "<<", which stands for a literal character.
        if (p < pos || (p > 0 && text[p - 1] == '<'))
            continue;
        // Every tag looked for starts with 't' or '/': other tags need no comparisons.
        const char first = p + 1 < text.size() ? text[p + 1] : '\0';
        if (first != 't' && first != '/')
            continue;
        if (startsWith(text, p + 1, "table")) {
            ++depth;
            continue;
        }
        if (startsWith(text, p + 1, "/table")) {
            // With one nested table, depth rises to 1 at the nested tag and falls back to 0 at its
            // end; the next "</table" then finds 0 and closes the outer table.
            if (depth-- == 0) {
                closeCell(p);
                return;
            }
            continue;
        }
        if (depth > 0)
            continue;
        if (startsWith(text, p + 1, "tr")) {
            closeCell(p);
            inRow = rows.size() < static_cast<size_t>(tooltip::kMaxTableRows);
            if (!inRow)
                return;
            rows.push_back(TableRow{tagAttributes(text, p, pos), {}});
        } else if (startsWith(text, p + 1, "/tr")) {
            closeCell(p);
            inRow = false;
        } else if (startsWith(text, p + 1, "td")) {
            closeCell(p);
            // A cell outside a row or past the column limit opens nothing. inCell is already false
            // after closeCell, so the text of such a cell is dropped and not added to the cell
            // before it.
            if (!inRow || rows.back().cells.size() >= static_cast<size_t>(tooltip::kMaxTableColumns))
                continue;
            rows.back().cells.push_back(TableCell{tagAttributes(text, p, pos), std::string_view{}});
            cellStart = pos;
            inCell = true;
        } else if (startsWith(text, p + 1, "/td")) {
            closeCell(p);
        }
    }
    closeCell(text.size());
}

RECT shrunk(RECT rect, int by)
{
    rect.left = clampCoordinate(static_cast<long long>(rect.left) + by);
    rect.top = clampCoordinate(static_cast<long long>(rect.top) + by);
    rect.right = clampCoordinate(static_cast<long long>(rect.right) - by);
    rect.bottom = clampCoordinate(static_cast<long long>(rect.bottom) - by);
    return rect;
}

// The start of each column (or row) inside the frame: spacing, then each width and the spacing
// and the dividing pixel after it.
std::vector<int> startsOf(int origin, const std::vector<int>& sizes, int spacing)
{
    std::vector<int> starts(sizes.size());
    long long at = static_cast<long long>(origin) + spacing;
    for (size_t i = 0; i < sizes.size(); ++i) {
        starts[i] = clampCoordinate(at);
        // With origin 10, spacing 2 and sizes 30 and 40 the starts are 12 and 12 + 30 + 2 + 1 =
        // 45.
        at += static_cast<long long>(sizes[i]) + spacing + 1;
    }
    return starts;
}

// Widths (or heights) of the spanned columns with the spacing and dividing pixels between them.
int spanned(const std::vector<int>& sizes, int first, int count, int spacing)
{
    // A span of n columns crosses n - 1 gaps. Sizes 30 and 40 with spacing 2 give 3 + 70 = 73, the
    // distance from the first column's start to the second one's end as startsOf places them.
    long long total = static_cast<long long>(count - 1) * (spacing + 1);
    for (int i = first; i < first + count && i < static_cast<int>(sizes.size()); ++i)
        total += sizes[static_cast<size_t>(i)];
    return clampCoordinate(total);
}

// The table's outer size from its columns or rows.
int outerSize(const std::vector<int>& sizes, int spacing, int frame)
{
    long long total = 0;
    for (const int size : sizes)
        total += size;
    const auto count = static_cast<long long>(sizes.size());
    // Spacing stands at both edges and between the columns, dividing pixels only between them.
    // Sizes 30 and 40 with spacing 2 and frame 2 give 70 + 6 + 1 + 2 = 79. Without columns the sum
    // can fall to -1, which the lower limit turns into 0.
    total += (count + 1) * spacing + (count - 1) + frame;
    return clampValue(total, 0, tooltip::kMaxCoordinate);
}

// Widths of columns (or heights of rows) from the cells, narrowest spans first: a cell of one
// column sets its minimum; a wider one spreads what its columns lack, the remainder to the last.
void fitSizes(std::vector<int>& sizes, std::vector<int>* fixed,
    const std::vector<std::vector<HtmlCellInfo>>& grid, bool columns)
{
    const int count = static_cast<int>(sizes.size());
    // Grid positions grouped by span; index 0 stays unused. Narrow cells settle their columns
    // first, so a wide cell later adds only what is still lacking. Covered positions hold no cell
    // and are left out.
    std::vector<std::vector<std::pair<int, int>>> bySpan(static_cast<size_t>(count) + 1);
    for (size_t r = 0; r < grid.size(); ++r)
        for (size_t c = 0; c < grid[r].size(); ++c) {
            const HtmlCellInfo& cell = grid[r][c];
            const int span = columns ? cell.columnSpan : cell.rowSpan;
            if (!cell.IsCovered() && span >= 1 && span <= count)
                bySpan[static_cast<size_t>(span)].emplace_back(static_cast<int>(r), static_cast<int>(c));
        }
    for (int span = 1; span <= count; ++span)
        for (const auto& [r, c] : bySpan[static_cast<size_t>(span)]) {
            const HtmlCellInfo& cell = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const int first = columns ? c : r;
            if (first + span > count)
                continue;
            const int needed = columns ? cell.neededWidth : cell.neededHeight;
            // One cell with a width of its own fixes all the columns it spans, which keeps them
            // out of the stretching in layoutTable. The call for row heights passes no list.
            if (fixed && cell.fixedWidth)
                for (int i = first; i < first + span; ++i)
                    (*fixed)[static_cast<size_t>(i)] = 1;
            long long sum = 0;
            for (int i = first; i < first + span; ++i)
                sum += sizes[static_cast<size_t>(i)];
            if (sum >= needed)
                continue;
            const long long lack = needed - sum;
            // Two columns of 20 under a cell that needs 51 lack 11: both get 5 and the remaining 1
            // goes to the last, which makes 25 and 26.
            for (int i = first; i < first + span; ++i)
                sizes[static_cast<size_t>(i)] = clampCoordinate(sizes[static_cast<size_t>(i)] + lack / span);
            sizes[static_cast<size_t>(first + span - 1)]
                = clampCoordinate(sizes[static_cast<size_t>(first + span - 1)] + lack % span);
        }
}

} // namespace

size_t CHtmlDrawer::openLevel(const char* name)
{
    // The size before the push is the index of the saved style, which closeLevel needs to find it
    // again. The named style is applied after the push, so the saved copy has the new level's name
    // but otherwise the values of the enclosing level.
    const size_t depth = m_styleStack.size();
    m_currentStyle.name = name;
    m_styleStack.push_back(m_currentStyle);
    ApplyNamedStyle(name, m_currentStyle);
    return depth;
}

void CHtmlDrawer::closeLevel(size_t depth)
{
    // Levels the content left open close with the table's own.
    if (m_styleStack.size() <= depth)
        return;
    // The saved style is taken out before the resize destroys it. With depth 3 and two levels left
    // open by the content the stack holds six entries; entry 3 is restored and the last three go.
    m_currentStyle = std::move(m_styleStack[depth]);
    m_styleStack.resize(depth);
}

SIZE CHtmlDrawer::layoutTable(std::string_view text, const RECT& rect)
{
    // Tables nested too deep are skipped whole, in both passes alike.
    if (m_tableDepth >= tooltip::kMaxTableDepth)
        return SIZE{0, 0};
    // Both passes split the same text anew and so meet the same rows and cells in the same order.
    // The draw pass relies on this when it looks up measured records by position.
    TableText table;
    splitTable(text, table.attributes, table.rows);

    size_t number = 0;
    if (m_measuring) {
        // Columns: the widest row's sum of column spans; row spans add none.
        int columns = 0;
        for (const auto& row : table.rows) {
            long long sum = 0;
            for (const auto& cell : row.cells) {
                // The spans are wanted before the grid exists; a throwaway style takes the other
                // attributes so that this count leaves the current style alone.
                HtmlStyle scratch;
                int columnSpan = 1;
                int rowSpan = 1;
                AnalyseCellParam(cell.attributes, scratch, false, columnSpan, rowSpan);
                sum += columnSpan;
            }
            columns = std::max(columns, clampValue(sum, 0, tooltip::kMaxTableColumns));
        }
        const size_t rows = table.rows.size();
        // The limit counts grid positions, not the cells written: three rows of which the widest
        // has four columns count as 12, even if the others are shorter.
        const size_t cells = rows * static_cast<size_t>(columns);
        if (m_tablesFull || m_tables.size() >= tooltip::kMaxTables
            || m_tableCells + cells > tooltip::kMaxTableCells) {
            // Every later table is left out as well, so the draw pass numbers tables alike.
            m_tablesFull = true;
            return SIZE{0, 0};
        }
        m_tableCells += cells;
        number = m_tables.size();
        m_tables.emplace_back();
        ++m_tableCounter;
        HtmlTableInfo& info = m_tables[number];
        info.grid.assign(rows, std::vector<HtmlCellInfo>(static_cast<size_t>(columns)));
        info.columnWidths.assign(static_cast<size_t>(columns), 0);
        info.rowHeights.assign(rows, 0);
        info.fixedColumns.assign(static_cast<size_t>(columns), 0);
    } else {
        // The counter holds the number of the table begun last. Tables are numbered as they begin,
        // an outer one before those nested in it, and the draw pass must walk them in that same
        // order to pair each with its record.
        number = static_cast<size_t>(m_tableCounter + 1);
        if (number >= m_tables.size())
            return SIZE{0, 0};
        ++m_tableCounter;
    }

    ++m_tableDepth;
    const size_t depth = openLevel("table");
    int columnSpan = 1;
    int rowSpan = 1;
    AnalyseCellParam(table.attributes, m_currentStyle, true, columnSpan, rowSpan);
    UpdateContext();
    // A copy, because rows and cells change the current style while they are laid out, and the
    // table's own values are still needed between and after them.
    const HtmlStyle style = m_currentStyle;
    const int spacing = style.padding;
    const bool doubled = style.borderStyle == static_cast<int>(HtmlBorderStyle::Double);
    // Frame pixels across both sides together: a border of width 1 takes 2, a double one 6, which
    // is 3 a side.
    const int frame = doubled ? 6 * style.borderWidth : 2 * style.borderWidth;
    SIZE size{0, 0};

    if (m_measuring) {
        // Nested tables append records of their own: the grid is reached by number every time.
        const std::vector<int> none;
        for (size_t r = 0; r < table.rows.size(); ++r)
            layoutRow(table, static_cast<int>(r), number, none, none, none, spacing);
        // This reference is taken only after the rows are done. Records appended for nested tables
        // can move the vector's storage, which would leave an earlier reference dangling.
        HtmlTableInfo& info = m_tables[number];
        fitSizes(info.columnWidths, &info.fixedColumns, info.grid, true);
        fitSizes(info.rowHeights, nullptr, info.grid, false);
        size.cx = outerSize(info.columnWidths, spacing, frame);
        size.cy = outerSize(info.rowHeights, spacing, frame);
    } else {
        HtmlTableInfo& info = m_tables[number];
        // The widths are copied so that stretching them to the rectangle leaves the measured
        // record as it was.
        std::vector<int> widths = info.columnWidths;
        size.cx = outerSize(widths, spacing, frame);
        size.cy = outerSize(info.rowHeights, spacing, frame);
        const long long room = static_cast<long long>(rect.right) - rect.left - size.cx;
        long long offset = 0;
        if (room > 0) {
            long long free = 0;
            for (size_t c = 0; c < widths.size(); ++c)
                free += info.fixedColumns[c] ? 0 : 1;
            if (free > 0) {
                // Spread over the free columns so that the whole difference is used.
                long long left = room;
                for (size_t c = 0; c < widths.size(); ++c) {
                    if (info.fixedColumns[c])
                        continue;
                    // Dividing what is left by the columns still to come loses no pixel to
                    // rounding: 10 over three columns gives 3, then 7 / 2 = 3, then 4.
                    const long long share = left / free--;
                    widths[c] = clampCoordinate(widths[c] + share);
                    left -= share;
                }
                size.cx = outerSize(widths, spacing, frame);
            } else if (style.horizontalAlign == static_cast<int>(HtmlHorzAlign::Center)) {
                offset = room / 2;
            } else if (style.horizontalAlign == static_cast<int>(HtmlHorzAlign::Right)) {
                offset = room;
            }
        }
        const int left = clampCoordinate(rect.left + offset);
        const RECT box{left, rect.top, clampCoordinate(static_cast<long long>(left) + size.cx),
            clampCoordinate(static_cast<long long>(rect.top) + size.cy)};
        // The background comes before the border and the cells, since whatever is painted later
        // covers it. An effect takes precedence over an image, and a disabled drawer paints no
        // image.
        if (style.backgroundEffect >= 0)
            m_drawManager.FillEffect(m_dc, style.backgroundEffect, box, style.backgroundColor,
                style.backgroundMiddleColor, style.backgroundEndColor, 5, 0);
        else if (!style.backgroundImage.empty() && m_enabled)
            drawTableBackground(style, box);
        if (style.borderWidth >= 1) {
            const COLORREF light = m_enabled ? style.borderColorLight : m_disabledColor;
            const COLORREF dark = m_enabled ? style.borderColorDark : m_disabledColor;
            m_drawManager.DrawRectangle(m_dc, box, light, dark, style.borderStyle, style.borderWidth);
        }
        const RECT inner = shrunk(box, doubled ? 3 : style.borderWidth);
        const std::vector<int> lefts = startsOf(inner.left, widths, spacing);
        const std::vector<int> tops = startsOf(inner.top, info.rowHeights, spacing);
        // Rows without a measured record have no height or position, so drawing stops at the
        // shorter of the two counts.
        const size_t rows = std::min(table.rows.size(), info.grid.size());
        for (size_t r = 0; r < rows; ++r)
            layoutRow(table, static_cast<int>(r), number, widths, lefts, tops, spacing);
    }

    closeLevel(depth);
    UpdateContext();
    --m_tableDepth;
    return size;
}

void CHtmlDrawer::layoutRow(const TableText& table, int row, size_t number, const std::vector<int>& widths,
    const std::vector<int>& columnLefts, const std::vector<int>& rowTops, int spacing)
{
    // The row's style lies between the table's and the cells': its attributes reach the cells
    // because openLevel lets them start from the current style. Closing the level at the end keeps
    // them from the next row.
    const size_t depth = openLevel("tr");
    int columnSpan = 1;
    int rowSpan = 1;
    AnalyseCellParam(
        table.rows[static_cast<size_t>(row)].attributes, m_currentStyle, false, columnSpan, rowSpan);
    UpdateContext();
    const int columns = static_cast<int>(m_tables[number].columnWidths.size());
    const int rows = static_cast<int>(m_tables[number].grid.size());
    int column = 0;
    for (const auto& cell : table.rows[static_cast<size_t>(row)].cells) {
        if (m_linesFull)
            break;
        // Fetched anew for each cell: while measuring, layoutCell can append tables and so move
        // the records that references from the previous turn pointed to.
        const HtmlTableInfo& info = m_tables[number];
        const auto& gridRow = info.grid[static_cast<size_t>(row)];
        while (column < columns && gridRow[static_cast<size_t>(column)].IsCovered())
            ++column;
        // A cell with no free position left in its row is dropped.
        if (column >= columns)
            break;
        int maxColumnSpan = 0;
        RECT rect{};
        if (m_measuring) {
            // Counts the free positions from here to the next covered one or the table's edge. In
            // a row of five where a cell above covers column 3, a cell at column 1 may span at
            // most two.
            while (column + maxColumnSpan < columns
                && !gridRow[static_cast<size_t>(column + maxColumnSpan)].IsCovered())
                ++maxColumnSpan;
        } else {
            const HtmlCellInfo& record = gridRow[static_cast<size_t>(column)];
            // The upper limits are at least 1, as column and row lie inside the grid; std::clamp
            // requires that the lower limit not exceed the upper.
            const int spanColumns = std::clamp(record.columnSpan, 1, columns - column);
            const int spanRows = std::clamp(record.rowSpan, 1, rows - row);
            rect.left = columnLefts[static_cast<size_t>(column)];
            rect.top = rowTops[static_cast<size_t>(row)];
            rect.right = clampCoordinate(
                static_cast<long long>(rect.left) + spanned(widths, column, spanColumns, spacing));
            rect.bottom = clampCoordinate(
                static_cast<long long>(rect.top) + spanned(info.rowHeights, row, spanRows, spacing));
        }
        layoutCell(cell.content, cell.attributes, number, row, column, maxColumnSpan, rect);
        // Moves on by the span that layoutCell stored, which may be less than the attribute asked
        // for. The lower limit of 1 guarantees progress. The record is looked up again because the
        // references above may be stale by now.
        column += std::max(
            m_tables[number].grid[static_cast<size_t>(row)][static_cast<size_t>(column)].columnSpan, 1);
    }
    closeLevel(depth);
    UpdateContext();
}

void CHtmlDrawer::layoutCell(std::string_view content, std::string_view attributes, size_t number, int row,
    int column, int maxColumnSpan, const RECT& rect)
{
    const size_t depth = openLevel("td");
    // The level starts as a copy of the row's style, so a width or height set for the table or row
    // would otherwise count for each of its cells. Only the cell's own attributes may set them.
    m_currentStyle.width = 0;
    m_currentStyle.height = 0;
    int columnSpan = 1;
    int rowSpan = 1;
    AnalyseCellParam(attributes, m_currentStyle, false, columnSpan, rowSpan);
    UpdateContext();
    const HtmlStyle style = m_currentStyle;
    const int frame = style.borderWidth + style.margin;

    if (m_measuring) {
        const int rows = static_cast<int>(m_tables[number].grid.size());
        HtmlCellInfo cell;
        // Spans are cut to the free positions and the rows that remain: a row span of 5 in the
        // second of three rows becomes 2. The covering loop below relies on this to stay inside
        // the grid.
        cell.columnSpan = std::clamp(columnSpan, 1, std::max(maxColumnSpan, 1));
        cell.rowSpan = std::clamp(rowSpan, 1, rows - row);
        cell.fixedWidth = style.width > 0 ? 1 : 0;
        // A cell without a width is laid out in a rectangle without one: it is not broken.
        const SIZE laid = layoutPieces(content, RECT{0, 0, style.width, 0});
        // The content height stays as laid out, since the draw pass aligns by it, while a height
        // attribute enters only the needed height. With width 50, content 40 wide and a frame of
        // 3, the cell needs 50 + 6 = 56.
        cell.contentWidth = std::max<int>(style.width, laid.cx);
        cell.contentHeight = laid.cy;
        cell.neededWidth = clampCoordinate(static_cast<long long>(cell.contentWidth) + 2LL * frame);
        cell.neededHeight = clampCoordinate(
            static_cast<long long>(std::max(cell.contentHeight, style.height)) + 2LL * frame);
        HtmlTableInfo& info = m_tables[number];
        // The whole block of the spans is covered, so that no two cells overlap.
        for (int r = row; r < row + cell.rowSpan; ++r)
            for (int c = column; c < column + cell.columnSpan; ++c)
                if (r != row || c != column) {
                    HtmlCellInfo& covered = info.grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
                    covered = HtmlCellInfo{};
                    covered.columnSpan = covered.rowSpan = HtmlCellInfo::kCovered;
                }
        info.grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = cell;
    } else {
        // The draw pass takes the height from the measure pass, because vertical alignment must be
        // settled before the content is drawn.
        const int contentHeight
            = m_tables[number].grid[static_cast<size_t>(row)][static_cast<size_t>(column)].contentHeight;
        if (style.backgroundEffect >= 0)
            m_drawManager.FillEffect(m_dc, style.backgroundEffect, rect, style.backgroundColor,
                style.backgroundMiddleColor, style.backgroundEndColor, 5, 0);
        if (style.borderStyle != static_cast<int>(HtmlBorderStyle::None)) {
            // Sunken: dark top and left, light bottom and right.
            const COLORREF light = m_enabled ? style.borderColorLight : m_disabledColor;
            const COLORREF dark = m_enabled ? style.borderColorDark : m_disabledColor;
            m_drawManager.DrawRectangle(m_dc, rect, dark, light, style.borderStyle, 1);
        }
        RECT inner = shrunk(rect, frame);
        // For an inner area from 20 to 60 and content 10 high, middle starts at 20 + (40 - 10) / 2
        // = 35 and bottom at 50. Other alignments keep the top edge.
        if (style.verticalAlign == static_cast<int>(HtmlVertAlign::Middle))
            inner.top = clampCoordinate(
                inner.top + (static_cast<long long>(inner.bottom) - inner.top - contentHeight) / 2);
        else if (style.verticalAlign == static_cast<int>(HtmlVertAlign::Bottom))
            inner.top = clampCoordinate(static_cast<long long>(inner.bottom) - contentHeight);
        layoutPieces(content, inner);
    }
    closeLevel(depth);
    UpdateContext();
}

void CHtmlDrawer::drawTableBackground(const HtmlStyle& style, const RECT& rect)
{
    const std::string& value = style.backgroundImage;
    // The value has the form "name:argument" and is split at its first colon, so a drive letter's
    // colon in a file path stays in the argument.
    const size_t colon = value.find(':');
    if (value.size() <= 5 || colon == std::string::npos)
        return;
    auto trim = [](std::string_view text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    };
    const std::string_view name = trim(std::string_view(value).substr(0, colon));
    const std::string_view argument = trim(std::string_view(value).substr(colon + 1));
    HBITMAP bitmap = nullptr;
    if (name == "idres" || name == "iddll") {
        bitmap = tooltip::programBitmap(GetLengthUnit(argument, 0));
    } else if (name == "file") {
        // An unreadable file leaves the bitmap null, and the table is then drawn without a
        // background image.
        if (const auto bytes = tooltip::readPictureFile(std::string(argument)))
            bitmap = tooltip::bitmapFromFileBytes(*bytes);
    }
    if (!bitmap)
        return;
    const SIZE size = CDrawEffects::GetSizeOfBitmap(bitmap);
    HDC source = CreateCompatibleDC(m_dc);
    const HGDIOBJ old = SelectObject(source, bitmap);
    m_drawManager.TileBlt(m_dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source,
        0, 0, size.cx, size.cy);
    // GDI does not delete a bitmap while it is selected into a device context, so the old object
    // goes back first. The bitmap is deleted here whichever source it came from.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}
