// The browser list's thumbnails: the image list with its two placeholders, and the hand-over
// from the thumbnail worker, whose pictures only the user-interface thread adds. The image list
// holds at most kThumbnailMemoryBudget of thumbnails: past it, a new one takes the place of the
// one drawn longest ago outside the view, whose row asks for it again when it comes into view
// (from the thumbnail store, where the box is one it keeps).

#include "shell/KavelListCtrl.h"

#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "shell/MainFrame.h"
#include "shell/ShellMessages.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};

// Adds the picture, fitted into the image list's box on white, as a new image (or in place of
// image `replace`): its index or -1.
int addFitted(CImageList& list, CPicture& picture, int width, int height, int replace = -1)
{
    if (!picture.IsValid())
        return -1;
    if ((static_cast<int>(picture.GetWidth()) != width || static_cast<int>(picture.GetHeight()) != height)
        && !picture.Thumbnail(width, height, kWhite))
        return -1;
    HBITMAP bitmap = picture.MakeBitmap();
    if (!bitmap)
        return -1;
    const int index = replace >= 0 ? (::ImageList_Replace(list, replace, bitmap, nullptr) ? replace : -1)
                                   : ::ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    return index;
}

// The placeholder resource's index in the list, or -1.
int addPlaceholder(CImageList& list, UINT resourceId, int width, int height)
{
    HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(resourceId), "DEFAULT_IMG");
    if (!resource)
        return -1;
    CPicture picture(0);
    if (!picture.LoadResource(resource, 3))
        return -1;
    return addFitted(list, picture, width, height);
}

} // namespace

void CKavelListCtrl::CreateImageList()
{
    if (!m_bImageListCreated) {
        if (!m_imageList.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24, 10, 5))
            return;
        m_bImageListCreated = true;
    }
    if (m_nFolderImage == -1)
        m_nFolderImage = addPlaceholder(m_imageList, IDR_PLACEHOLDER_FOLDER, m_nThumbWidth, m_nThumbHeight);
    if (m_nFileImage == -1)
        m_nFileImage = addPlaceholder(m_imageList, IDR_PLACEHOLDER_FILE, m_nThumbWidth, m_nThumbHeight);
}

size_t CKavelListCtrl::ThumbnailCapacity() const
{
    // The image list keeps a thumbnail in four bytes a pixel at most.
    const size_t each = static_cast<size_t>(std::max(1, m_nThumbWidth))
        * static_cast<size_t>(std::max(1, m_nThumbHeight)) * 4;
    return std::max<size_t>(1, m_thumbnailBudget / each);
}

std::pair<int, int> CKavelListCtrl::rowsInView() const
{
    if (!m_hWnd)
        return {0, 0};
    const int top = std::max(0, GetTopIndex());
    // A partly shown line of pictures counts too: one page more covers it in every view.
    return {top, top + 2 * std::max(1, GetCountPerPage())};
}

void CKavelListCtrl::ClearThumbnailCache()
{
    // The pictures go from the image list as well, the last first so that the indices of the
    // others hold; the two placeholders came before any of them and stay.
    if (m_bImageListCreated) {
        std::vector<int> indices;
        for (const auto& [record, index] : m_thumbnailCache)
            indices.push_back(index);
        std::sort(indices.rbegin(), indices.rend());
        for (const int index : indices)
            ::ImageList_Remove(m_imageList, index);
    }
    m_thumbnailCache.clear();
    m_thumbnailUse.clear();
    m_thumbnailAsked.clear();
    m_thumbnailFailed.clear();
}

bool CKavelListCtrl::wantsThumbnail(const CImageData* record) const
{
    return record && record->m_type != FileType::Pdf && !IsFolderType(record->m_type)
        && !m_thumbnailCache.count(record) && !m_thumbnailAsked.count(record)
        && !m_thumbnailFailed.count(record);
}

void CKavelListCtrl::NoteThumbnailShown(const CImageData* record)
{
    if (!ShowsThumbnails() || !m_bImageListCreated || !record)
        return;
    if (auto used = m_thumbnailUse.find(record); used != m_thumbnailUse.end()) {
        used->second = ++m_thumbnailClock;
        return;
    }
    if (m_thumbnailAsked.count(record)) {
        m_thumbnailWorker.Prioritise({record});
        return;
    }
    if (!wantsThumbnail(record) || !m_thumbnailWorker.IsStarted())
        return;
    // A row whose picture gave way to others: asked for again, before the rest.
    m_thumbnailAsked.insert(record);
    std::vector<ThumbnailJob> job;
    job.push_back({record, record->m_path});
    m_thumbnailWorker.Add(std::move(job), true);
}

void CKavelListCtrl::StopThumbnails()
{
    m_thumbnailWorker.Stop();
    m_thumbnailAsked.clear();
    m_thumbnailFailed.clear();
    ++m_nThumbGeneration;
}

void CKavelListCtrl::StartThumbnails()
{
    StopThumbnails();
    if (!m_pRecords || m_pRecords->empty() || !m_hWnd)
        return;
    std::vector<ThumbnailJob> jobs;
    {
        // Paths and types are read under the records lock; the worker then reads only its copies.
        std::unique_lock<RecordsLock> hold;
        if (m_pFrame)
            hold = m_pFrame->LockRecords();
        // The rows in view first, then the others in their order.
        const auto [first, last] = rowsInView();
        const size_t count = m_pRecords->size();
        const size_t begin = std::min(static_cast<size_t>(first), count);
        const size_t end = std::min(static_cast<size_t>(last), count);
        std::vector<size_t> order;
        for (size_t i = begin; i < end; ++i)
            order.push_back(i);
        for (size_t i = 0; i < count; ++i)
            if (i < begin || i >= end)
                order.push_back(i);
        for (const size_t i : order) {
            const CImageData* record = (*m_pRecords)[i];
            if (!wantsThumbnail(record))
                continue;
            jobs.push_back({record, record->m_path});
            m_thumbnailAsked.insert(record);
        }
    }
    // Posted, never sent: the worker must not wait on this thread, which may be waiting for it.
    HWND list = m_hWnd;
    m_thumbnailWorker.Start(
        std::move(jobs), m_nThumbWidth, m_nThumbHeight, m_nThumbGeneration,
        [list] { ::PostMessageA(list, WM_THUMBNAILS_READY, 0, 0); }, CThumbnailStore::ForUser());
}

LRESULT CKavelListCtrl::OnThumbnailsReady(WPARAM, LPARAM)
{
    std::vector<std::unique_ptr<ThumbnailResult>> results = m_thumbnailWorker.TakeResults();
    if (results.empty())
        return 0;
    // Plain names, not a structured binding: the lambda below captures them, which clang 14
    // does not allow for bindings.
    const std::pair<int, int> view = rowsInView();
    const int first = view.first;
    const int last = view.second;
    const size_t capacity = ThumbnailCapacity();
    // Rows this far from the view keep a new picture only while there is room.
    const int near = static_cast<int>(std::min<size_t>(capacity / 2, 1u << 20));
    // Only rows near the view matter below, so only those are looked through: a search of
    // every row for each of the folder's pictures would take time in the square of its size.
    // The rows in view come first; the others only once the image list is full, in one index
    // a batch.
    const size_t rows = m_pRecords ? m_pRecords->size() : 0;
    std::unordered_map<const CImageData*, int> rowsNear;
    const auto rowOf = [&](const CImageData* record) {
        for (int row = std::max(0, first); row < last && static_cast<size_t>(row) < rows; ++row)
            if ((*m_pRecords)[static_cast<size_t>(row)] == record)
                return row;
        if (m_thumbnailCache.size() < capacity)
            return -1; // kept all the same, and not drawn
        if (rowsNear.empty()) {
            const size_t end = std::min(rows, static_cast<size_t>(std::max(0, last + near)));
            for (size_t row = static_cast<size_t>(std::max(0, first - near)); row < end; ++row)
                rowsNear.emplace((*m_pRecords)[row], static_cast<int>(row));
        }
        const auto found = rowsNear.find(record);
        return found == rowsNear.end() ? -1 : found->second;
    };
    for (auto& result : results) {
        if (result->generation != m_nThumbGeneration || result->width != m_nThumbWidth
            || result->height != m_nThumbHeight || !m_bImageListCreated)
            continue; // from a run whose image list is gone
        m_thumbnailAsked.erase(result->record);
        // The row the record shows in now, if near the view: a sort may have moved it since the
        // run began.
        const int row = rowOf(result->record);
        if (!result->picture.IsValid()) {
            m_thumbnailFailed.insert(result->record);
        } else if (m_thumbnailCache.size() < capacity || (row >= first - near && row < last + near)) {
            const int replace = m_thumbnailCache.size() < capacity ? -1 : giveWayForThumbnail(first, last);
            const int index = addFitted(m_imageList, result->picture, m_nThumbWidth, m_nThumbHeight, replace);
            if (index != -1) {
                m_thumbnailCache[result->record] = index;
                m_thumbnailUse[result->record] = ++m_thumbnailClock;
            }
        }
        if (row >= 0 && row >= first && row < last)
            RedrawItems(row, row);
    }
    // While pictures keep coming, the queue never empties for the view to be painted: it is
    // painted here, once a frame at most.
    const DWORD now = ::GetTickCount();
    if (static_cast<int32_t>(now - m_nextThumbnailPaint) >= 0) {
        m_nextThumbnailPaint = now + kReadRowsFrameMs;
        UpdateWindow();
    }
    return 0;
}

int CKavelListCtrl::giveWayForThumbnail(int first, int last)
{
    std::set<const CImageData*> inView;
    if (m_pRecords) {
        for (int row = std::max(0, first); row < last && static_cast<size_t>(row) < m_pRecords->size(); ++row)
            inView.insert((*m_pRecords)[static_cast<size_t>(row)]);
    }
    const CImageData* oldest = nullptr;
    unsigned long long oldestUse = ~0ull;
    for (const auto& [record, use] : m_thumbnailUse) {
        if (use < oldestUse && !inView.count(record)) {
            oldest = record;
            oldestUse = use;
        }
    }
    if (!oldest)
        return -1; // every kept picture is in view: the list grows past its budget
    const int index = m_thumbnailCache[oldest];
    m_thumbnailCache.erase(oldest);
    m_thumbnailUse.erase(oldest);
    return index;
}
