#include "ControlSupport.h"
#include "ListView.h"
#include "Utf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::controls {

// Only the rows and cells inside `area` are drawn, so an owner-data list asks for no more
// texts than it shows.
void ListView::paint(HDC dc, const RECT& area)
{
    const COLORREF background = m_background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_background;
    fillRect(dc, area, background);
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    const RECT client = clientRect(m_window);
    if (reportView()) {
        const int height = rowHeight();
        const int top = headerHeight();
        const int first = m_top + std::max(0, static_cast<int>(area.top) - top) / height;
        for (int item = first; item < count(); ++item) {
            const int y = top + (item - m_top) * height;
            if (y >= area.bottom || y >= client.bottom)
                break;
            paintReportRow(dc, item, area);
        }
        return;
    }
    const SIZE cell = cellSize();
    const int perLine = itemsPerLine();
    const int firstLine = std::max(0, static_cast<int>(area.top) + m_scrollY) / static_cast<int>(cell.cy);
    for (int item = firstLine * perLine; item < count(); ++item) {
        const RECT r = itemRect(item, LVIR_BOUNDS);
        if (r.top >= area.bottom)
            break;
        RECT overlap{};
        if (IntersectRect(&overlap, &r, &area))
            paintIconItem(dc, item);
    }
}

void ListView::paintCell(HDC dc, int item, int column, const RECT& cell, bool selected, bool rowSelected)
{
    int image = -1;
    const std::string text = cellText(item, column, column == 0 && m_smallImages ? &image : nullptr);
    RECT label = cell;
    if (column == 0 && m_smallImages) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(m_smallImages, &width, &height);
        if (image >= 0)
            ImageList_Draw(m_smallImages, image, dc, cell.left,
                cell.top + (cell.bottom - cell.top - height) / 2,
                ILD_TRANSPARENT | (selected && m_hasFocus ? ILD_SELECTED : 0));
        label.left += width;
    }
    if (selected && (rowSelected || column == 0)) {
        RECT band = label;
        if (column != 0 || !(m_exStyle & LVS_EX_FULLROWSELECT)) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            if (column == 0 && !(m_exStyle & LVS_EX_FULLROWSELECT))
                band.right = std::min<LONG>(label.right, label.left + size.cx + 2 * kLabelMarginForPaint);
        }
        FillRect(dc, &band, GetSysColorBrush(m_hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    }
    const bool highlighted = selected && m_hasFocus && (rowSelected || column == 0);
    const COLORREF textColor = m_textColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_textColor;
    SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    label.left += kLabelMarginForPaint;
    label.right -= kLabelMarginForPaint;
    const int format
        = column < columnCount() ? m_columns[static_cast<size_t>(column)].format & LVCFMT_JUSTIFYMASK : 0;
    const UINT align = format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
        align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void ListView::paintReportRow(HDC dc, int item, const RECT& clip)
{
    const UINT state = stateOf(item);
    const bool showSelection = m_hasFocus || hasStyle(m_window, LVS_SHOWSELALWAYS);
    const bool selected = (state & LVIS_SELECTED) && showSelection;
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    const RECT bounds = itemRect(item, LVIR_BOUNDS);
    const int columns = std::max(1, columnCount());
    for (int column = 0; column < columns; ++column) {
        RECT cell = bounds;
        if (columnCount()) {
            cell.left = columnLeft(column);
            cell.right = cell.left + columnWidth(column);
        }
        if (cell.right <= clip.left || cell.left >= clip.right || cell.right <= cell.left)
            continue;
        paintCell(dc, item, column, cell, selected, fullRow);
    }
    if ((state & LVIS_FOCUSED) && m_hasFocus) {
        RECT focus = fullRow ? bounds : itemRect(item, LVIR_SELECTBOUNDS);
        DrawFocusRect(dc, &focus);
    }
}

// An icon's label: the lines that fit its room, whole and with the font's full ascent and
// descent, inside a band a few pixels larger on every side, so that neither the selection's
// band nor the focus rectangle covers a ring, a dot or a descender. Text that needs more lines
// ends in an ellipsis on the last one, in either state, rather than running into the row below.
void ListView::paintIconItem(HDC dc, int item)
{
    const UINT state = stateOf(item);
    const bool selected = (state & LVIS_SELECTED) && (m_hasFocus || hasStyle(m_window, LVS_SHOWSELALWAYS));
    int image = -1;
    const std::string text = cellText(item, 0, &image);
    const RECT icon = itemRect(item, LVIR_ICON);
    if (m_normalImages && image >= 0)
        ImageList_Draw(
            m_normalImages, image, dc, icon.left, icon.top, ILD_TRANSPARENT | (selected ? ILD_SELECTED : 0));
    const RECT label = itemRect(item, LVIR_LABEL);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
    RECT room{label.left + kIconLabelPadding, label.top + kIconLabelPadding, label.right - kIconLabelPadding,
        label.bottom - kIconLabelPadding};
    const int lines = std::max(1, static_cast<int>(room.bottom - room.top) / lineHeight);
    room.bottom = room.top + lines * lineHeight;
    const std::string shown = fittedLabel(dc, text, room);
    RECT measured = room;
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &measured,
        DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT | DT_END_ELLIPSIS);
    const int width = std::min<int>(measured.right - measured.left, room.right - room.left);
    const int height = std::min<int>(measured.bottom - measured.top, room.bottom - room.top);
    const int left = (room.left + room.right - width) / 2;
    const RECT band{left - kIconLabelPadding, label.top, left + width + kIconLabelPadding,
        room.top + height + kIconLabelPadding};
    if (selected)
        FillRect(dc, &band, GetSysColorBrush(m_hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(selected && m_hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &room,
        DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((state & LVIS_FOCUSED) && m_hasFocus)
        DrawFocusRect(dc, &band);
}

// The label's text as it fits `room` when wrapped at words: whole when it does, else the
// longest beginning that fits with an ellipsis after it.
std::string ListView::fittedLabel(HDC dc, const std::string& text, const RECT& room)
{
    const auto heightOf = [&](const std::string& candidate) {
        RECT measured = room;
        DrawTextA(dc, candidate.c_str(), static_cast<int>(candidate.size()), &measured,
            DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT | DT_END_ELLIPSIS);
        return static_cast<int>(measured.bottom - measured.top);
    };
    const int fits = room.bottom - room.top;
    if (heightOf(text) <= fits)
        return text;
    const auto shortened = [&](size_t length) {
        std::string kept = text.substr(0, length);
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        return kept + "...";
    };
    // The longest beginning, ended before a character, that fits with the ellipsis: the more
    // is kept, the more lines it takes, so the ends can be halved.
    std::vector<size_t> ends{0};
    for (size_t at = utf8::next(text, 0); at < text.size(); at = utf8::next(text, at))
        ends.push_back(at);
    size_t low = 0; // ends[low] fits (nothing but the ellipsis is taken to fit)
    size_t high = ends.size(); // ends[high] and later do not
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (heightOf(shortened(ends[middle])) <= fits)
            low = middle;
        else
            high = middle;
    }
    const size_t fitting = ends[low];
    return shortened(fitting);
}

} // namespace platform::controls
