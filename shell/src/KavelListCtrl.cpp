/*
 * Shows the frame's records as rows of a virtual list: the control stores no text or pictures but
 * asks OnGetDispInfo for them, and a row is simply an index into the shared vector m_pRecords.
 * Sorting therefore reorders that vector, and selection and focus are carried across by record,
 * since the control knows them only by row. Records read by the metadata worker arrive by message
 * and cause a redraw of just the visible rows they concern. In the preview view a short timer
 * passes the focused record to the preview bar, and a thumbnail view rebuilds the image list at
 * its own size.
 */
#include "shell/KavelListCtrl.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "shell/ListCells.h"
#include "shell/MainFrame.h"
#include "shell/PreviewBar.h"
#include "shell/ShellMessages.h"

#include "platform/filefacts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Text keys compare their bytes with the ASCII letters folded to lower case.
int compareFolded(const std::string& a, const std::string& b)
{
    // The common length is compared first and the shorter text wins a tie: "Ab" and "aB" are
    // equal, "ab" comes before "ABC". Bytes count as unsigned, so those above 127 sort after
    // ASCII.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i]);
        const auto y = static_cast<unsigned char>(b[i] >= 'A' && b[i] <= 'Z' ? b[i] - 'A' + 'a' : b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

uint32_t textFieldOf(int column)
{
    switch (static_cast<ListColumn>(column)) {
    case ListColumn::Origin:
        return FieldCode::Origin;
    case ListColumn::Parish:
        return FieldCode::Parish;
    default:
        return FieldCode::ObjectInfo;
    }
}

// The thumbnail box of each thumbnail mode, from 256 down to 32 pixels.
constexpr int kThumbnailSizes[] = {256, 128, 96, 48, 32};

} // namespace

// Orders two records by the chosen column alone. Dimensions goes by width and leaves the height
// out. A column without a case makes all records equal, and the stable sort then keeps their
// order.
bool CListSortCompare::keyLess(const CImageData& a, const CImageData& b) const
{
    switch (static_cast<ListColumn>(m_nColumn)) {
    case ListColumn::FileName:
        return compareFolded(a.GetFileName(), b.GetFileName()) < 0;
    case ListColumn::FileType:
        return static_cast<uint32_t>(a.m_type) < static_cast<uint32_t>(b.m_type);
    case ListColumn::Date:
        return a.m_modificationTime < b.m_modificationTime;
    case ListColumn::Dimensions:
        return static_cast<uint32_t>(a.m_width) < static_cast<uint32_t>(b.m_width);
    case ListColumn::Size:
        return a.m_size < b.m_size; // the whole 64 bits: 5 GiB sorts after 4 GiB
    case ListColumn::Origin:
    case ListColumn::Parish:
    case ListColumn::Information:
        return compareFolded(a.GetField(textFieldOf(m_nColumn)), b.GetField(textFieldOf(m_nColumn))) < 0;
    }
    return false;
}

// Null entries go to the end in both directions. Descending order swaps the operands instead of
// negating the result: negated, two equal records would each come before the other, which
// std::stable_sort does not allow.
bool CListSortCompare::operator()(const CImageData* a, const CImageData* b) const
{
    if (!a)
        return false;
    if (!b)
        return true;
    return m_bAscending ? keyLess(*a, *b) : keyLess(*b, *a);
}

IMPLEMENT_DYNAMIC(CKavelListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CKavelListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY(HDN_ITEMCLICKA, 0, OnColumnClick)
ON_NOTIFY(HDN_ITEMCLICKW, 0, OnColumnClick)
ON_WM_DROPFILES()
ON_WM_TIMER()
ON_MESSAGE(WM_IMAGEDATA_READ, OnImageDataRead)
ON_MESSAGE(WM_THUMBNAILS_READY, OnThumbnailsReady)
END_MESSAGE_MAP()

CKavelListCtrl::~CKavelListCtrl() = default;

BOOL CKavelListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    return CListCtrl::PreCreateWindow(cs);
}

BOOL CKavelListCtrl::PreTranslateMessage(MSG* msg)
{
    return CListCtrl::PreTranslateMessage(msg);
}

LRESULT CKavelListCtrl::OnImageDataRead(WPARAM, LPARAM)
{
    TakeReadRecords();
    return 0;
}

// Takes what the worker has read, tells it which rows to read next and redraws the visible rows
// that changed. Once TakeRead has been called, both ways out call ReadHandled, and after a redraw
// it comes last, when the new cells are already painted.
void CKavelListCtrl::TakeReadRecords()
{
    if (!m_pFrame || !m_pRecords)
        return;
    CMetadataWorker& worker = m_pFrame->MetadataWorker();
    const std::vector<CMetadataWorker::ReadRecord> read = worker.TakeRead();
    // The rows in view lie within a page from the top row and, in the icon views, the lines cut
    // at the top and the bottom.
    const int count = static_cast<int>(m_pRecords->size());
    const int top = std::max(0, GetTopIndex());
    // Three pages are a generous bound, narrowed later by the cell test: with top row 100 and 20
    // rows a page, rows 100 to 159 are looked at, or fewer if the list ends sooner.
    const int end = std::min(count, top + 3 * std::max(1, GetCountPerPage()));
    if (worker.IsRunning()) {
        // The rows the person looks at now are read before the rest.
        std::vector<const CImageData*> inView;
        for (int row = top; row < end; ++row)
            inView.push_back((*m_pRecords)[static_cast<size_t>(row)]);
        worker.Prioritise(inView);
    }
    if (read.empty()) {
        worker.ReadHandled();
        return;
    }
    // The record serves only as a key: the worker's position counts in its own copy, and the
    // row that shows the record now may be another after a sort or a filter, or none. Of the
    // rows in view, the ones whose cell meets the client area are redrawn.
    std::unordered_set<const CImageData*> fresh;
    fresh.reserve(read.size());
    for (const CMetadataWorker::ReadRecord& each : read)
        fresh.insert(each.record);
    CRect client;
    GetClientRect(&client);
    // True for a row whose record was just read and whose cell overlaps the client area; one that
    // merely touches the edge does not count. The set is asked first, which spares the control a
    // query for unchanged rows.
    auto waits = [&](int row) {
        CRect cell;
        return fresh.count((*m_pRecords)[static_cast<size_t>(row)]) != 0
            && GetItemRect(row, &cell, LVIR_BOUNDS) && cell.top < client.bottom && cell.bottom > client.top
            && cell.left < client.right && cell.right > client.left;
    };
    bool redrawn = false;
    for (int row = top; row < end; ++row) {
        if (!waits(row))
            continue;
        // Neighbouring rows are joined into one call: if 4, 5 and 6 wait, RedrawItems gets 4 to 6
        // and the loop goes on at 7.
        int last = row;
        while (last + 1 < end && waits(last + 1))
            ++last;
        RedrawItems(row, last);
        redrawn = true;
        row = last;
    }
    if (redrawn)
        UpdateWindow();
    worker.ReadHandled();
}

// Searches from the front, so the cost grows with the number of rows. Gives -1 for a record that
// is not shown, or when there are no rows at all.
int CKavelListCtrl::indexOf(const CImageData* record) const
{
    if (!m_pRecords)
        return -1;
    auto found = std::find(m_pRecords->begin(), m_pRecords->end(), record);
    return found == m_pRecords->end() ? -1 : static_cast<int>(found - m_pRecords->begin());
}

CImageData* CKavelListCtrl::GetRecordAt(int row) const
{
    if (!m_pRecords || row < 0 || static_cast<size_t>(row) >= m_pRecords->size())
        return nullptr;
    return (*m_pRecords)[static_cast<size_t>(row)];
}

// Gives the position counted from 1. For a record not in the rows, both outputs keep the values
// the caller put in them.
void CKavelListCtrl::GetRecordPosition(const CImageData* record, int& position, int& count) const
{
    const int index = indexOf(record);
    if (index < 0)
        return;
    position = index + 1;
    count = static_cast<int>(m_pRecords->size());
}

// At the first row the answer is null and the outputs stay as they were. From index 3 it gives the
// record at index 2, with position 3.
CImageData* CKavelListCtrl::GetPreviousRecord(const CImageData* record, int& position, int& count) const
{
    if (!m_pRecords || m_pRecords->empty())
        return nullptr;
    const int index = indexOf(record);
    if (index == 0)
        return nullptr;
    const int previous = index < 0 ? 0 : index - 1; // a record not in the rows gives the first
    position = previous + 1;
    count = static_cast<int>(m_pRecords->size());
    return (*m_pRecords)[static_cast<size_t>(previous)];
}

// Unlike GetPreviousRecord, this does not signal the end with null: in ten rows the last record
// gives itself again, with position 10 of 10. A caller that steps forward has to compare position
// with count to stop.
CImageData* CKavelListCtrl::GetNextRecord(const CImageData* record, int& position, int& count) const
{
    if (!m_pRecords || m_pRecords->empty())
        return nullptr;
    const int index = indexOf(record);
    const int last = static_cast<int>(m_pRecords->size()) - 1;
    const int next = index < 0 ? 0 : std::min(index + 1, last); // the last one's next is itself
    position = next + 1;
    count = last + 1;
    return (*m_pRecords)[static_cast<size_t>(next)];
}

// Until a thumbnail is in the cache, its record shows the file placeholder. Folders have their own
// picture and are not looked up there.
int CKavelListCtrl::GetImageIndex(const CImageData* record) const
{
    if (!record)
        return -1;
    if (IsFolderType(record->m_type))
        return m_nFolderImage;
    auto cached = m_thumbnailCache.find(record);
    return cached != m_thumbnailCache.end() ? cached->second : m_nFileImage;
}

// Answers the control's question for one cell while it draws. The records lock is held to the end,
// as the text is built from fields of the record itself.
void CKavelListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
    std::unique_lock<RecordsLock> hold;
    if (m_pFrame)
        hold = m_pFrame->LockRecords();
    CImageData* record = GetRecordAt(info->item.iItem);
    if (!record)
        return; // a row past the end, or an empty one, gets no answer
    if (info->item.mask & LVIF_IMAGE) {
        // The index is settled first; NoteThumbnailShown then marks the picture as recently used,
        // or asks for one that is not there.
        info->item.iImage = GetImageIndex(record);
        NoteThumbnailShown(record);
    }
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        const std::string text = GetListCellText(*record, info->item.iSubItem);
        // One place is kept for the terminator: a buffer of 260 takes at most 259 bytes of text.
        const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
        std::memcpy(info->item.pszText, text.data(), n);
        info->item.pszText[n] = '\0';
    }
    *result = 1;
}

// Starts the delay afresh on each call, so that running through the rows with an arrow key shows
// only the one the focus rests on. The record is kept rather than the row, so a sort during the
// delay does not change what is shown.
void CKavelListCtrl::startPreviewTimer(int row)
{
    KillTimer(kPreviewTimer);
    CImageData* record = GetRecordAt(row);
    if (!record)
        return;
    m_pPreviewRecord = record;
    SetTimer(kPreviewTimer, kPreviewDelayMs, nullptr);
}

void CKavelListCtrl::OnItemChanged(NMHDR* header, LRESULT* result)
{
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    *result = 0;
    // Of all item changes, only a state change that leaves a real row with the focus matters; a
    // row losing it is passed over.
    if (change->iItem < 0 || !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_FOCUSED))
        return;
    if (m_nViewMode == static_cast<int>(ViewMode::Preview))
        startPreviewTimer(change->iItem);
}

void CKavelListCtrl::OnTimer(UINT_PTR id)
{
    if (id == kPreviewTimer) {
        // A timer repeats until it is killed, and the preview is wanted once.
        KillTimer(kPreviewTimer);
        if (m_pPreviewBar)
            m_pPreviewBar->ShowImageData(m_pPreviewRecord);
    }
    // Other timer ids may be the control's own, so the message goes on to it.
    Default();
}

void CKavelListCtrl::ForgetPreviewRecord()
{
    if (m_hWnd)
        KillTimer(kPreviewTimer);
    // Cleared along with the timer, so that a tick that still comes through hands the preview bar
    // null and not the old record.
    m_pPreviewRecord = nullptr;
}

// Reorders the shared vector under the records lock. The sort is stable: sorting by type after
// sorting by name leaves the names in order within each type. Selection and focus are not moved
// here, so a caller that wants them kept takes GetRowMarks before and calls SetRowMarks after.
void CKavelListCtrl::SortRecords(int column, bool ascending)
{
    std::unique_lock<RecordsLock> hold;
    if (m_pFrame)
        hold = m_pFrame->LockRecords();
    if (m_pRecords)
        std::stable_sort(m_pRecords->begin(), m_pRecords->end(), CListSortCompare(column, ascending));
}

void CKavelListCtrl::SortAsBefore()
{
    if (m_bSorted)
        SortRecords(m_nSortColumn, m_bAscending);
}

void CKavelListCtrl::ForgetSort()
{
    // Column and direction are kept, so a later click on the same header still turns the direction
    // round.
    m_bSorted = false;
    if (m_hWnd)
        markSortedColumn();
}

// Notes selection and focus as records, because row numbers lose their meaning once the vector is
// reordered. With no focused row, focused is null.
CKavelListCtrl::RowMarks CKavelListCtrl::GetRowMarks() const
{
    RowMarks marks;
    if (!m_hWnd)
        return marks;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        if (const CImageData* record = GetRecordAt(row))
            marks.selected.push_back(record);
    marks.focused = GetRecordAt(GetFocusedItem());
    return marks;
}

void CKavelListCtrl::SetRowMarks(const RowMarks& marks)
{
    if (!m_hWnd)
        return;
    // Index -1 addresses every row, so the old marks go before any are set again.
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (!m_pRecords || (marks.selected.empty() && !marks.focused))
        return;
    // One pass over the rows, however many there are.
    std::unordered_map<const CImageData*, int> rowOf;
    rowOf.reserve(m_pRecords->size());
    // A record that appears twice keeps its first row, since emplace does not replace an entry.
    for (size_t row = 0; row < m_pRecords->size(); ++row)
        rowOf.emplace((*m_pRecords)[row], static_cast<int>(row));
    for (const CImageData* record : marks.selected)
        if (auto found = rowOf.find(record); found != rowOf.end())
            SetItemState(found->second, LVIS_SELECTED, LVIS_SELECTED);
    if (auto found = rowOf.find(marks.focused); marks.focused && found != rowOf.end()) {
        SetItemState(found->second, LVIS_FOCUSED, LVIS_FOCUSED);
        // The selection mark is the row from which a Shift selection extends; it has to move with
        // the focus.
        SendMessage(LVM_SETSELECTIONMARK, 0, found->second);
        EnsureVisible(found->second, FALSE);
    }
}

void CKavelListCtrl::markSortedColumn()
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return;
    for (int column = 0; column < header->GetItemCount(); ++column) {
        HDITEMA item;
        item.mask = HDI_FORMAT;
        if (!header->GetItem(column, &item))
            continue;
        // Both arrows are taken off first, so that a column which was sorted before loses its
        // mark. The item is written back only if its format really changed.
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (m_bSorted && column == m_nSortColumn)
            format |= m_bAscending ? HDF_SORTUP : HDF_SORTDOWN;
        if (format != item.fmt) {
            item.fmt = format;
            header->SetItem(column, &item);
        }
    }
}

void CKavelListCtrl::OnColumnClick(NMHDR* header, LRESULT* result)
{
    if (!m_pRecords)
        return;
    const int column = reinterpret_cast<NMHEADERA*>(header)->iItem;
    // A second click on the same column reverses the order; a click on another one keeps the
    // direction in force.
    if (column == m_nSortColumn)
        m_bAscending = !m_bAscending;
    // Must come before the sort: afterwards the control's selected row numbers would name other
    // records.
    const RowMarks marks = GetRowMarks();
    SortRecords(column, m_bAscending);
    m_nSortColumn = column;
    m_bSorted = true;
    SetRowMarks(marks);
    markSortedColumn();
    *result = 0;
    Invalidate(FALSE);
    UpdateWindow();
}

void CKavelListCtrl::OnDropFiles(HDROP drop)
{
    // Only a folder given first opens; its path is read whole, however long.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    const UINT length = count > 0 ? ::DragQueryFileA(drop, 0, nullptr, 0) : 0;
    // One character more than the path, for the terminator that DragQueryFileA writes but does not
    // count; resize takes it off again. With nothing dropped the length is 0 and the path is not
    // asked for.
    std::string path(length + 1, '\0');
    if (length > 0 && ::DragQueryFileA(drop, 0, path.data(), length + 1) == length) {
        path.resize(length);
        const DWORD attributes = ::GetFileAttributes(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CMainFrame* frame = m_pFrame ? m_pFrame : dynamic_cast<CMainFrame*>(AfxGetMainWnd());
            if (frame)
                frame->OpenFolder(path.c_str());
        }
    }
    ::DragFinish(drop);
}

// Switches between the report views and the thumbnail views. A mode that belongs to neither group
// is recorded without changing the control's style.
void CKavelListCtrl::SetViewMode(int mode)
{
    const bool report = mode == static_cast<int>(ViewMode::List)
        || mode == static_cast<int>(ViewMode::Preview) || mode == static_cast<int>(ViewMode::SearchResults);
    if (report) {
        ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        if (mode == static_cast<int>(ViewMode::Preview)) {
            KillTimer(kPreviewTimer);
            startPreviewTimer(GetFocusedItem());
        }
    } else if (mode >= static_cast<int>(ViewMode::Thumbnails256)
        && mode <= static_cast<int>(ViewMode::Thumbnails32)) {
        ModifyStyle(LVS_TYPEMASK, LVS_ICON);
        // Relies on the modes following each other in the table's order: Thumbnails256 gives index
        // 0 and 256 pixels, the mode three after it index 3 and 48 pixels.
        const int size = kThumbnailSizes[mode - static_cast<int>(ViewMode::Thumbnails256)];
        m_nThumbWidth = size;
        m_nThumbHeight = size;
        // Every thumbnail is made again at the new size, in a new image list.
        StopThumbnails();
        // The control lets go of the image list before it is deleted.
        SetImageList(nullptr, LVSIL_NORMAL);
        m_imageList.DeleteImageList();
        // Reset before ClearThumbnailCache, which would otherwise remove the pictures one by one
        // from a list that is already gone.
        m_bImageListCreated = false;
        ClearThumbnailCache();
        // With both at -1, CreateImageList adds the placeholders again. They go in ahead of the
        // thumbnails, as ClearThumbnailCache expects when it removes pictures by index.
        m_nFileImage = -1;
        m_nFolderImage = -1;
        CreateImageList();
        SetImageList(&m_imageList, LVSIL_NORMAL);
        if (m_pRecords)
            SetItemCount(static_cast<int>(m_pRecords->size()));
        // Started only now, since the worker is given the new box size and its pictures go into
        // the new list.
        StartThumbnails();
        Invalidate(TRUE);
        UpdateWindow();
    }
    m_nViewMode = mode;
}
