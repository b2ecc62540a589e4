#include "ControlSupport.h"
#include "ListView.h"

#include <algorithm>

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
    RECT label = itemRect(item, LVIR_LABEL);
    RECT measured = label;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured,
        DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT | DT_END_ELLIPSIS);
    const int width = std::min<int>(measured.right - measured.left, label.right - label.left);
    RECT band{(label.left + label.right - width) / 2 - 1, label.top,
        (label.left + label.right + width) / 2 + 1, std::min(label.bottom, measured.bottom)};
    if (selected)
        FillRect(dc, &band, GetSysColorBrush(m_hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(selected && m_hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
        DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((state & LVIS_FOCUSED) && m_hasFocus)
        DrawFocusRect(dc, &band);
}

} // namespace platform::controls
