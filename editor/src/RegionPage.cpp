/*
 * Shows the regions of one record as rows of a list and as shapes on a canvas, and keeps the two
 * in step. Each row carries the address of its region as item data, and itemAt checks that address
 * against the record before handing it out. List clicks go to the canvas by direct calls, while
 * registered messages bring back selections, changes and requests to open a link. LoadImageData
 * starts afresh for a record: it clears the modified flag, refills the list and loads the picture
 * at the slider's zoom. The kind given to the constructor settles which of the record's two lists
 * is edited and which columns appear.
 */
#include "editor/RegionPage.h"

#include "controls/ControlText.h"
#include "editor/EditorMessages.h"
#include "editor/ImageProp.h"
#include "editor/LinkRows.h"
#include "editor/ReadOnlyFields.h"
#include "editor/RecordChanges.h"
#include "records/ImageData.h"
#include "records/RegionItems.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <algorithm>
#include <charconv>

IMPLEMENT_DYNAMIC(CRegionPage, CPropertyPage)

namespace {

// The colour of new regions: red 32, green 64, blue 192.
constexpr COLORREF kFirstColour = RGB(32, 64, 192);
// The slider counts in percent: ZoomUpdate multiplies its position by 0.01, so 1 to 200 means a
// zoom of 0.01 to 2.0.
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 200;
constexpr int kSliderStart = 100;
// The first view shows the picture about this many pixels high.
constexpr double kFirstViewHeight = CRecordPicture::kFirstViewHeight;
// An x of the link column's middle symbol, which follows a link in this record window.
constexpr int kOpenHereX = 27;
// Posted to the page itself once the list has made its edit box for an in-place edit.
constexpr UINT kFillEditBox = WM_APP + 231;

// The bit of a button's type that check boxes and radio buttons have.
constexpr DWORD kCheckBoxBit = 0x2;

constexpr int kLinkColumn = 0;
constexpr int kTextColumn = 1;

struct Column {
    UINT title;
    int width;
};
// The order here fixes the column numbers used elsewhere: 0 for the link, 1 for the text and, in
// the multi-item list alone, 2 for the page number. Moving an entry means changing kLinkColumn,
// kTextColumn and the constructor's m_nPageColumn with it.
constexpr Column kMultiColumns[] = {{IDS_LINK, 65}, {IDS_DATA, 550}, {IDS_COUNT, 50}};
constexpr Column kMapColumns[] = {{IDS_LINK, 65}, {IDS_MAP, 600}};

// The process's one helper for the buttons' themed look.
CThemeHelper& themeHelper()
{
    // Made on the first call and kept until the process ends, so the buttons of several pages can
    // hold its address.
    static CThemeHelper helper;
    return helper;
}

HICON loadIcon(UINT id)
{
    // With both sizes 0 and no LR_DEFAULTSIZE flag, the icon comes in the size stored in the
    // resource.
    return static_cast<HICON>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0));
}

// A page number typed into the list: a whole number from 1 up, else nothing.
bool parsePage(const std::string& typed, int32_t& page)
{
    // Blanks around the number are dropped, so " 12 " gives 12. An empty or all-blank text has no
    // first character and is refused. On each refusal the caller's page stays as it was.
    const size_t first = typed.find_first_not_of(' ');
    const size_t last = typed.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const char* begin = typed.data() + first;
    const char* end = typed.data() + last + 1;
    int32_t value = 0;
    // from_chars stops at the first character that is not part of the number, hence the test that
    // it reached the end: "12a" stops at the a and is refused. A number too large for 32 bits
    // comes back as an error.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || value < 1)
        return false;
    page = value;
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CRegionPage, CPropertyPage)
ON_BN_CLICKED(IDC_PAGE_SELECT_TOOL, OnSelectTool)
ON_BN_CLICKED(IDC_PAGE_OVAL_TOOL, OnOvalTool)
ON_BN_CLICKED(IDC_PAGE_RECTANGLE_TOOL, OnRectangleTool)
ON_BN_CLICKED(IDC_PAGE_COLOUR, OnColour)
ON_BN_CLICKED(IDC_PAGE_REMOVE, OnRemove)
ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_PAGE_ZOOM, OnZoomReleased)
ON_NOTIFY(NM_CLICK, IDC_PAGE_ITEMS, OnListClick)
ON_NOTIFY(NM_DBLCLK, IDC_PAGE_ITEMS, OnListDoubleClick)
ON_NOTIFY(LVN_BEGINLABELEDITA, IDC_PAGE_ITEMS, OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_PAGE_ITEMS, OnEndLabelEdit)
ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderClick)
ON_REGISTERED_MESSAGE(WM_SELECTMULTIMAPITEM, OnSelectRegion)
ON_REGISTERED_MESSAGE(WM_REFRESHMULTMAPLIST, OnRefreshList)
ON_REGISTERED_MESSAGE(WM_MULTIMAPCHANGED, OnRegionChanged)
ON_REGISTERED_MESSAGE(WM_OPENMULTIMAPITEM, OnOpenRegion)
ON_REGISTERED_MESSAGE(WM_LINKDROPPED_231, OnLinkDropped)
ON_MESSAGE(kFillEditBox, OnFillEditBox)
END_MESSAGE_MAP()

CRegionPage::CRegionPage(UINT templateId, int kind)
    : CPropertyPage(templateId)
    , m_nKind(kind)
    , m_nPageColumn(kind == CBitmapCtrl::MultiItems ? 2 : -1)
{ }

CRegionPage::~CRegionPage() = default;

// Passes the record on without touching the rows, which still carry the old record's addresses
// until LoadImageData refills the list.
void CRegionPage::SetImageData(CImageData* record)
{
    m_pImageData = record;
    m_canvas.SetImageData(record);
}

void CRegionPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_PAGE_ITEMS, m_listItems);
    DDX_Control(dx, IDC_PAGE_ZOOM, m_sliderZoom);
    DDX_Control(dx, IDC_PAGE_RECTANGLE_TOOL, m_btnRectangle);
    DDX_Control(dx, IDC_PAGE_OVAL_TOOL, m_btnOval);
    DDX_Control(dx, IDC_PAGE_SELECT_TOOL, m_btnSelect);
    DDX_Control(dx, IDC_PAGE_COLOUR, m_colorBox);
    DDX_Control(dx, IDC_PAGE_REMOVE, m_btnRemove);
}

BOOL CRegionPage::PreTranslateMessage(MSG* msg)
{
    // Returning FALSE leaves these keys to the windows outside the page instead of the page's own
    // dialog handling. While a cell is being edited the list reports an edit box, and the keys
    // then take the normal way.
    if ((CImageProp::IsRecordWindowKey(msg) || CImageProp::IsSheetKey(msg))
        && !m_listItems.SendMessage(LVM_GETEDITCONTROL))
        return FALSE;
    return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CRegionPage::OnInitDialog()
{
    // The base class runs DoDataExchange, which ties the control members to their windows; the
    // lines below depend on that.
    CPropertyPage::OnInitDialog();
    for (CThemedIconButton* tool : {&m_btnSelect, &m_btnOval, &m_btnRectangle}) {
        // Subclassed, the buttons are owner-drawn (type 11), a type with the check-box bit.
        tool->m_bCheckBox = (tool->GetStyle() & kCheckBoxBit) ? TRUE : FALSE;
        tool->SetThemeHelper(&themeHelper());
    }
    m_colorBox.SetThemeHelper(&themeHelper());
    m_listItems.DragAcceptFiles(TRUE);
    m_listItems.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_btnSelect.SetCheck(1, TRUE);
    m_canvas.SetMode(CBitmapCtrl::SelectMode);
    m_btnSelect.SetIcon(loadIcon(IDI_TOOL_SELECT));
    m_btnOval.SetIcon(loadIcon(IDI_TOOL_OVAL));
    m_btnRectangle.SetIcon(loadIcon(IDI_TOOL_RECTANGLE));
    m_sliderZoom.SetRange(kSliderMin, kSliderMax, FALSE);
    m_sliderZoom.SetPos(kSliderStart);

    int index = 0;
    if (m_nKind == CBitmapCtrl::MultiItems)
        for (const Column& column : kMultiColumns)
            m_listItems.InsertColumn(index++, LoadStringResource(column.title), LVCFMT_LEFT, column.width);
    else
        for (const Column& column : kMapColumns)
            m_listItems.InsertColumn(index++, LoadStringResource(column.title), LVCFMT_LEFT, column.width);

    // The template's placeholder only supplies the place: its screen rectangle is turned into page
    // coordinates and the canvas is created there.
    if (CWnd* host = GetDlgItem(IDC_PAGE_CANVAS)) {
        CRect place;
        host->GetWindowRect(&place);
        ScreenToClient(&place);
        m_canvas.Create(WS_CHILD | WS_VISIBLE, place, this);
    }
    m_canvas.SetMode(CBitmapCtrl::SelectMode);

    link_rows::CreateLinkImages(m_imageList, m_nLinkImage, m_nNoLinkImage);
    // A negative link image index means there are no symbols to show, and the list then stays
    // without an image list.
    if (m_nLinkImage >= 0)
        m_listItems.SetImageList(&m_imageList, LVSIL_SMALL);
    m_colorBox.SetColor(kFirstColour);
    m_canvas.SetColor(kFirstColour);
    // Comes last because it fills the columns, moves the slider and loads the canvas set up above.
    // A record given to the page before its window existed is first shown here.
    LoadImageData();
    return TRUE;
}

// Returns 0 and does nothing while the page has no window, and 1 once the record is shown.
int CRegionPage::LoadImageData()
{
    if (!m_hWnd)
        return 0;
    m_bModified = false;
    FillList();
    // The percentage that brings the picture to the first view's height: a picture twice that high
    // gives 50. The slider holds results outside 1 to 200 at its nearest end. A height of 0 would
    // divide by zero, so the slider then keeps its position.
    if (m_pImageData && m_pImageData->m_height > 0)
        m_sliderZoom.SetPos(static_cast<int>(kFirstViewHeight / m_pImageData->m_height * 100));
    // The tools follow the canvas, which takes no drawing on a record that cannot be saved.
    ShowFieldsReadOnly(*this, m_pImageData && m_pImageData->m_readOnly);
    // Must follow both steps above: it reads the slider just set, and it ends in enableTools,
    // which has the last word on the tool buttons.
    ZoomUpdate();
    return 1;
}

// The handlers change the regions in the record itself, so there is nothing to copy from the
// controls here. False means only that the page has no window or no record.
bool CRegionPage::SaveImageData()
{
    if (!m_hWnd || !m_pImageData)
        return false;
    UpdateData(TRUE);
    return true;
}

// Reads the zoom from the slider, so a caller wanting another zoom moves the slider first;
// position 150 gives 1.5.
void CRegionPage::ZoomUpdate()
{
    m_canvas.m_dZoom = m_sliderZoom.GetPos() * 0.01;
    m_canvas.m_nKind = m_nKind;
    m_canvas.LoadImage();
    enableTools();
    // The modified flag stays: a change made before the zoom still needs saving.
}

void CRegionPage::ShowPicture()
{
    if (!m_hWnd)
        return;
    m_canvas.ShowPicture();
    enableTools();
}

void CRegionPage::enableTools()
{
    // Without a picture size or a decoded picture there is nothing to draw on.
    const BOOL tools = m_canvas.CanEditRegions() ? TRUE : FALSE;
    // Without this, the canvas could stay in a drawing mode whose button is greyed out.
    if (!tools && m_canvas.m_nMode != CBitmapCtrl::SelectMode)
        m_canvas.SetMode(CBitmapCtrl::SelectMode);
    for (CThemedIconButton* tool : {&m_btnSelect, &m_btnOval, &m_btnRectangle})
        tool->EnableWindow(tools);
}

void CRegionPage::SetModified()
{
    NoteRecordChange(*this, m_bModified);
}

// Null either without a record or when the record has no list of this kind, so callers test the
// result before using it.
CMapData* CRegionPage::regions() const
{
    if (!m_pImageData)
        return nullptr;
    return m_nKind == CBitmapCtrl::MapItems ? m_pImageData->m_pMapData.get()
                                            : m_pImageData->m_pMultiData.get();
}

// Compares addresses and never looks inside the item, so it may be asked about a region that has
// already been deleted.
bool CRegionPage::holds(const CRegionItem* item) const
{
    const CMapData* list = regions();
    if (!item || !list || !list->m_pItems)
        return false;
    return std::any_of(list->m_pItems->begin(), list->m_pItems->end(),
        [item](const auto& entry) { return entry.get() == item; });
}

int CRegionPage::rowOf(const CRegionItem* item) const
{
    if (!item)
        return -1;
    for (int row = 0; row < m_listItems.GetItemCount(); ++row)
        if (reinterpret_cast<const CRegionItem*>(m_listItems.GetItemData(row)) == item)
            return row;
    return -1;
}

// Takes the row numbers of notifications as they come: -1, for a click beside the rows, gives
// null, as does a row whose region has left the record.
CRegionItem* CRegionPage::itemAt(int row) const
{
    if (row < 0 || row >= m_listItems.GetItemCount())
        return nullptr;
    auto* item = reinterpret_cast<CRegionItem*>(m_listItems.GetItemData(row));
    return holds(item) ? item : nullptr;
}

// Puts the rows in the record's order, which undoes a sort by header click, and loses the list's
// selection.
void CRegionPage::FillList()
{
    m_listItems.DeleteAllItems();
    if (CMapData* list = regions(); list && list->m_pItems)
        for (const auto& entry : *list->m_pItems)
            if (auto* item = dynamic_cast<CRegionItem*>(entry.get()))
                AddItemRow(item, -1);
}

// With row -1 the item gets a new row at the end; any other row is rewritten in place. Rewriting
// leaves the link symbol alone, so a changed link calls for FillList instead.
void CRegionPage::AddItemRow(CRegionItem* item, int row)
{
    if (row == -1) {
        LVITEM insert;
        insert.mask = LVIF_TEXT | LVIF_IMAGE;
        insert.iItem = m_listItems.GetItemCount();
        insert.pszText = const_cast<LPSTR>("");
        insert.iImage = item->m_pLink ? m_nLinkImage : m_nNoLinkImage;
        row = m_listItems.InsertItem(&insert);
        if (row < 0)
            return;
    }
    m_listItems.SetItemText(row, kTextColumn, control_text::ToControl(item->GetText()));
    // m_nPageColumn is -1 on a map page, whose items show no page number.
    if (m_nPageColumn >= 0)
        if (const auto* multi = dynamic_cast<const CMultiItem*>(item))
            m_listItems.SetItemText(row, m_nPageColumn, std::to_string(multi->m_page).c_str());
    m_listItems.SetItemData(row, reinterpret_cast<DWORD_PTR>(item));
}

// Needs no CanEditRegions test like the drawing tools: this is the mode enableTools falls back to
// when drawing is impossible.
void CRegionPage::OnSelectTool()
{
    m_canvas.SetMode(CBitmapCtrl::SelectMode);
}

void CRegionPage::OnOvalTool()
{
    if (m_canvas.CanEditRegions())
        m_canvas.SetMode(CBitmapCtrl::OvalMode);
}

void CRegionPage::OnRectangleTool()
{
    if (m_canvas.CanEditRegions())
        m_canvas.SetMode(CBitmapCtrl::RectangleMode);
}

void CRegionPage::OnColour()
{
    CRegionItem* selected = m_canvas.SelectedRegion();
    // The old colour is copied before SetColor can recolour the selected region; choosing the same
    // colour again then counts as no change.
    const RegionColor before = selected ? selected->m_color : RegionColor{};
    m_canvas.SetColor(m_colorBox.GetColor());
    // The recoloured region is a change to save like any other.
    if (selected && !(selected->m_color == before))
        SetModified();
}

void CRegionPage::OnRemove()
{
    // Works on the selection mark, not the highlighted row. The mark is -1 when there is none.
    const int row = static_cast<int>(m_listItems.SendMessage(LVM_GETSELECTIONMARK));
    if (row < 0 || row >= m_listItems.GetItemCount()) {
        MessageBox(LoadStringResource(IDS_NO_ITEM_SELECTED), LoadStringResource(IDS_PRODUCT),
            MB_OK | MB_ICONWARNING);
        return;
    }
    // This address is only compared with the record's entries, so a row left over from a deleted
    // region removes nothing.
    auto* item = reinterpret_cast<CRegionItem*>(m_listItems.GetItemData(row));
    CMapData* list = regions();
    if (item && list && list->m_pItems) {
        auto& items = *list->m_pItems;
        const auto at = std::find_if(
            items.begin(), items.end(), [item](const auto& entry) { return entry.get() == item; });
        if (at != items.end()) {
            // The row goes directly after its region, so that it does not keep the address of an
            // erased entry.
            items.erase(at);
            m_listItems.DeleteItem(row);
            SetModified();
            // Chooses the row that moved up, or the new last one: removing row 4 of rows 0 to 4
            // gives min(4, 3) = 3. Removing the only row gives -1, and nothing is selected.
            const int next = std::min(row, m_listItems.GetItemCount() - 1);
            if (next >= 0) {
                m_listItems.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_listItems.SendMessage(LVM_SETSELECTIONMARK, 0, next);
            }
        }
    }
    // A record keeps no empty list.
    if (list && list->Count() == 0) {
        if (m_nKind == CBitmapCtrl::MapItems)
            m_pImageData->DeleteMapData();
        else
            m_pImageData->DeleteMultiData();
    }
    // The canvas loads after the list has its final form or is gone.
    m_canvas.LoadImage();
}

void CRegionPage::OnZoomReleased(NMHDR*, LRESULT* result)
{
    ZoomUpdate();
    *result = 0;
}

void CRegionPage::OnListClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
    if (CRegionItem* item = itemAt(click->iItem)) {
        if (m_nKind == CBitmapCtrl::MapItems)
            m_canvas.SelectItem(dynamic_cast<CMapItem*>(item));
        else
            m_canvas.SelectMultiItem(dynamic_cast<CMultiItem*>(item));
    }
    *result = 1;
}

void CRegionPage::OnListDoubleClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
    *result = 1;
    if (click->iItem >= 0 && click->iSubItem == kLinkColumn) {
        // The link column's symbols: remove the link, follow it, or choose a target.
        CRegionItem* item = itemAt(click->iItem);
        if (item && m_pImageData
            && link_rows::OnLinkColumnDblClk(*this, *m_pImageData, *item, click->ptAction.x)) {
            // The link symbol is set only when a row is inserted, so a changed link needs the
            // whole list refilled.
            FillList();
            SetModified();
        }
        return;
    }
    // LVM_EDITLABEL sends the begin-edit notification before it returns, so the flag is set just
    // while OnBeginLabelEdit runs. That is how a double click, which picks the cell under the
    // pointer, is told from F2.
    m_bEditByClick = true;
    // A double click below the rows passes -1, which for this message means ending any edit.
    m_listItems.SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(click->iItem));
    m_bEditByClick = false;
}

void CRegionPage::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    *result = TRUE; // refused unless the cursor is over an editable cell
    m_nEditColumn = -1;
    if (!m_pImageData || m_pImageData->m_readOnly)
        return; // a record that cannot be saved is only read
    const int row = info->item.iItem;
    // The notification names a row but no column, so the column has to be worked out from the
    // pointer's place in the list.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    m_listItems.ScreenToClient(&cursor);
    CRect label;
    m_listItems.GetItemRect(row, &label, LVIR_LABEL);
    CRect bounds;
    m_listItems.GetItemRect(row, &bounds, LVIR_BOUNDS);
    // -1 means no column was hit. On a map page m_nPageColumn is -1 as well, which is why the test
    // below rules out negative columns before comparing the two.
    int column = -1;
    if (!m_bEditByClick) {
        column = kTextColumn; // F2 on the chosen row: its text, wherever the pointer is
    } else if (label.PtInRect(cursor)) {
        column = kLinkColumn;
    } else {
        const int columns = m_listItems.GetHeaderCtrl() ? m_listItems.GetHeaderCtrl()->GetItemCount() : 0;
        // Starts at the right edge of column 0, and bounds.left takes sideways scrolling into
        // account. With the multi-item widths 65, 550 and 50 and no scrolling, column 1 covers x
        // 65 to 614 and column 2 covers 615 to 664, so x = 620 picks the page number.
        int right = bounds.left + m_listItems.GetColumnWidth(0);
        for (int i = 1; i < columns; ++i) {
            const int width = m_listItems.GetColumnWidth(i);
            if (cursor.x >= right && cursor.x < right + width) {
                column = i;
                break;
            }
            right += width;
        }
    }
    // Only the text and the page number are edited in place; the link column has its actions.
    if (column != kTextColumn && (column < 0 || column != m_nPageColumn))
        return;
    // Kept for OnEndLabelEdit, because the list knows label edits of column 0 only and would not
    // report this one.
    m_nEditColumn = column;
    PostMessage(kFillEditBox, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
    *result = FALSE;
}

LRESULT CRegionPage::OnFillEditBox(WPARAM row, LPARAM column)
{
    // The list makes its edit box after allowing the edit: the cell's text goes in now, and
    // the box moves over the cell.
    HWND edit = reinterpret_cast<HWND>(m_listItems.SendMessage(LVM_GETEDITCONTROL));
    // By the time the posted message arrives the edit may be over or may have moved to another
    // column; a box that belongs to something else is left alone.
    if (!edit || m_nEditColumn != static_cast<int>(column))
        return 0;
    const CString text = m_listItems.GetItemText(static_cast<int>(row), static_cast<int>(column));
    ::SetWindowTextA(edit, text);
    // LVM_GETSUBITEMRECT reads its question from the rectangle it fills: the column in top and the
    // wanted part in left.
    CRect cell;
    cell.top = static_cast<LONG>(column);
    cell.left = LVIR_LABEL;
    if (m_listItems.SendMessage(LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)))
        ::MoveWindow(edit, cell.left, cell.top, cell.Width(), cell.Height(), TRUE);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    return 0;
}

void CRegionPage::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    *result = 0; // the page sets the cell itself
    const int column = m_nEditColumn;
    // Cleared before any of the returns below, so a late kFillEditBox finds no matching column.
    m_nEditColumn = -1;
    const int row = info->item.iItem;
    CRegionItem* item = itemAt(row);
    // Escape, or no cell: nothing is stored.
    if (!info->item.pszText || column < 0 || !item)
        return;
    const std::string typed = control_text::FromControl(CString(info->item.pszText));
    if (column == kTextColumn) {
        item->SetText(typed);
    } else if (column == m_nPageColumn) {
        auto* multi = dynamic_cast<CMultiItem*>(item);
        int32_t page = 0;
        if (!multi || !parsePage(typed, page))
            return; // not a page number: the item keeps its page
        multi->m_page = page;
    } else {
        return;
    }
    // The list was told to drop the typed text, so the row is rewritten from the item and shows
    // what was stored: " 7 " as a page number appears as 7.
    AddItemRow(item, row);
    m_listItems.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetModified();
}

namespace {

// Receives the item data of two rows, not their row numbers, and the clicked column as its third
// argument. Columns other than the text compare as equal.
int compareTexts(LPARAM first, LPARAM second, LPARAM column)
{
    if (column != 1)
        return 0;
    const auto* a = reinterpret_cast<const CRegionItem*>(first);
    const auto* b = reinterpret_cast<const CRegionItem*>(second);
    const std::string left(static_cast<LPCSTR>(control_text::ToControl(a->GetText())));
    const std::string right(static_cast<LPCSTR>(control_text::ToControl(b->GetText())));
    // Compares byte by byte, so capitals come before small letters: "Zebra" sorts ahead of
    // "apple".
    const int order = left.compare(right);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

void CRegionPage::OnHeaderClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (header->hwndFrom != m_listItems.GetHeaderCtrlHandle())
        return;
    const auto* click = reinterpret_cast<NMHEADERA*>(header);
    // Moves only the rows, each with its item data; the record's own order is unchanged.
    m_listItems.SendMessage(
        LVM_SORTITEMS, static_cast<WPARAM>(click->iItem), reinterpret_cast<LPARAM>(&compareTexts));
}

LRESULT CRegionPage::OnSelectRegion(WPARAM item, LPARAM)
{
    // The address is looked up among the rows without being followed; an unknown region leaves the
    // selection as it is.
    const int row = rowOf(reinterpret_cast<const CRegionItem*>(item));
    if (row < 0)
        return 1;
    m_listItems.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Selecting a row does not move the selection mark, and OnRemove goes by the mark.
    m_listItems.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    m_listItems.EnsureVisible(row, FALSE);
    return 1;
}

LRESULT CRegionPage::OnRefreshList(WPARAM, LPARAM)
{
    FillList();
    // The region selected on the canvas (one just drawn) is the list's chosen row too, so that
    // "-" removes it.
    if (CRegionItem* selected = m_canvas.SelectedRegion())
        OnSelectRegion(reinterpret_cast<WPARAM>(selected), 0);
    return 1;
}

LRESULT CRegionPage::OnRegionChanged(WPARAM, LPARAM)
{
    SetModified();
    return 1;
}

LRESULT CRegionPage::OnOpenRegion(WPARAM wParam, LPARAM)
{
    // The region may have gone since the canvas posted this.
    auto* item = reinterpret_cast<CRegionItem*>(wParam);
    // The holds test has to come before m_pLink is read, since a region that has gone must not be
    // followed.
    if (m_pImageData && holds(item) && item->m_pLink)
        link_rows::OnLinkColumnDblClk(*this, *m_pImageData, *item, kOpenHereX);
    return 1;
}

LRESULT CRegionPage::OnLinkDropped(WPARAM list, LPARAM row)
{
    // A drop that DroppedOnItem turns down becomes row -1, for which itemAt gives null.
    CRegionItem* item = itemAt(link_rows::DroppedOnItem(m_listItems, list, row) ? static_cast<int>(row) : -1);
    if (!m_pImageData || !item)
        return 1;
    if (link_rows::LinkItemToFile(*this, *m_pImageData, *item, m_listItems.m_strDroppedPath)) {
        FillList();
        SetModified();
    }
    return 1;
}
