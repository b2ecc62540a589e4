#pragma once

// The "SysListView32" class in report and icon views. Items are stored with their texts,
// image, data and state, or, with LVS_OWNERDATA, not at all: the owner is asked with
// LVN_GETDISPINFO for the cells being drawn, and only the state of the rows is kept here.

#include "platform/commoncontrols.h"

#include <set>
#include <string>
#include <vector>

namespace platform::controls {

class ListView {
public:
    ListView(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The label edit's keys and focus come here.
    void endLabelEdit(bool accept);
    HWND labelEdit() const { return m_edit; }

private:
    struct Row {
        std::vector<std::string> texts; // by sub-item; LPSTR_TEXTCALLBACK is kept as a flag
        std::vector<bool> callback;
        int image = 0;
        LPARAM data = 0;
        UINT state = 0;
    };
    struct Column {
        int format = LVCFMT_LEFT;
        int subItem = 0;
    };

    // Model.
    bool ownerData() const;
    int count() const;
    bool valid(int item) const { return item >= 0 && item < count(); }
    UINT stateOf(int item) const;
    void setState(int item, UINT state, UINT mask, bool notify);
    void setStateOfAll(UINT state, UINT mask, bool notify);
    std::string cellText(int item, int subItem, int* image = nullptr);
    int insertItem(const LVITEMA& item);
    bool setItem(const LVITEMA& item);
    bool getItem(LVITEMA& item);
    bool deleteItem(int item);
    void deleteAll();
    int nextItem(int start, UINT flags) const;
    int find(int start, const LVFINDINFOA& info);
    bool sort(PFNLVCOMPARE compare, LPARAM data);

    // Columns and header.
    int columnCount() const;
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    int columnsWidth() const;
    int insertColumn(int at, const LVCOLUMNA& column);
    void layoutHeader();

    // Geometry.
    bool reportView() const;
    int headerHeight() const;
    int rowHeight() const;
    SIZE cellSize() const;
    int itemsPerLine() const;
    int perPage() const;
    int pageStep() const;
    int wheelRows() const;
    int mostScrollY() const;
    RECT itemRect(int item, int part) const;
    RECT subItemRect(int item, int subItem, int part) const;
    int hitTest(LVHITTESTINFO& info) const;
    void ensureVisible(int item);
    void scrollTo(int top, int x);
    void keepScrollInRange();
    void updateScrollBars();
    void invalidateItem(int item);

    // Person's actions.
    void focusAndSelect(int item, bool extend, bool toggle);
    void onMouseDown(UINT message, WPARAM keys, POINT at);
    void onKeyDown(WPARAM key);
    LRESULT notify(UINT code, NMHDR& header);
    void notifyActivate(UINT code, int item, int subItem, POINT at);
    HWND beginLabelEdit(int item);

    static constexpr int kLabelMarginForPaint = 4;
    // Between an icon label's text and the edge of its selection band.
    static constexpr int kIconLabelPadding = 2;
    void paint(HDC dc, const RECT& area);
    void paintReportRow(HDC dc, int item, const RECT& clip);
    void paintIconItem(HDC dc, int item);
    static std::string fittedLabel(HDC dc, const std::string& text, const RECT& room);
    void paintCell(HDC dc, int item, int column, const RECT& cell, bool selected, bool rowSelected);

    HWND m_window;
    HWND m_header = nullptr;
    HWND m_edit = nullptr;
    int m_editItem = -1;
    bool m_endingEdit = false;
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    int m_ownerCount = 0;
    std::set<int> m_ownerSelected; // owner-data rows that are selected
    int m_focused = -1;
    int m_mark = -1;
    int m_top = 0; // report view: the first row shown
    int m_scrollX = 0; // report view: pixels scrolled to the left
    int m_scrollY = 0; // icon view: pixels scrolled up
    bool m_hasFocus = false;
    DWORD m_exStyle = 0;
    HIMAGELIST m_normalImages = nullptr;
    HIMAGELIST m_smallImages = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    COLORREF m_background = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    COLORREF m_textBackground = CLR_DEFAULT;
};

} // namespace platform::controls
