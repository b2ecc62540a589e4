// The browser list's thumbnails: the image list with its two placeholders, and the hand-over
// from the thumbnail worker, whose pictures only the user-interface thread adds. The image list
// holds at most kThumbnailMemoryBudget of thumbnails: past it, a new one takes the place of the
// one drawn longest ago outside the view, whose row asks for it again when it comes into view
// (from the thumbnail store, where the box is one it keeps). The worker is given the rows near
// the view first and the others a batch at a time, so that a folder of any size costs the
// worker's queue no more than a batch, and a full store is not read back all at once; rows
// whose pictures the image list has no room for are only made into the store.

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

std::pair<int, int> CKavelListCtrl::rowsNearView() const
{
    const auto [first, last] = rowsInView();
    const int page = std::max(1, (last - first) / 2);
    return {std::max(0, first - page), last + page};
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
    // A row whose picture gave way to others, or that was made only into the store: asked
    // for, before the rest.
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
    m_thumbnailSweep = 0;
    if (!m_pRecords || m_pRecords->empty() || !m_hWnd)
        return;
    // Posted, never sent: the worker must not wait on this thread, which may be waiting for it.
    HWND list = m_hWnd;
    m_thumbnailWorker.Start(
        {}, m_nThumbWidth, m_nThumbHeight, m_nThumbGeneration,
        [list] { ::PostMessageA(list, WM_THUMBNAILS_READY, 0, 0); }, CThumbnailStore::ForUser());
    feedThumbnails();
}

void CKavelListCtrl::feedThumbnails()
{
    if (!m_pRecords || !m_thumbnailWorker.IsStarted())
        return;
    std::vector<ThumbnailJob> nearView;
    std::vector<ThumbnailJob> batch;
    {
        // Paths and types are read under the records lock; the worker then reads only its copies.
        std::unique_lock<RecordsLock> hold;
        if (m_pFrame)
            hold = m_pFrame->LockRecords();
        const size_t count = m_pRecords->size();
        const size_t capacity = ThumbnailCapacity();
        const auto ask = [&](std::vector<ThumbnailJob>& jobs, size_t row, bool storeOnly) {
            const CImageData* record = (*m_pRecords)[row];
            jobs.push_back({record, record->m_path, storeOnly});
            m_thumbnailAsked.insert(record);
        };
        // The rows in view, always; then a page after them and a page before, so that the next
        // key finds its pictures made, as far as there is room or pictures far from the view
        // to give way to them.
        const auto [first, last] = rowsInView();
        const auto [nearFirst, nearLast] = rowsNearView();
        const size_t begin = std::min(static_cast<size_t>(first), count);
        const size_t end = std::min(static_cast<size_t>(last), count);
        const size_t nearBegin = std::min(static_cast<size_t>(nearFirst), count);
        const size_t nearEnd = std::min(static_cast<size_t>(nearLast), count);
        size_t keptNear = 0;
        for (size_t row = nearBegin; row < nearEnd; ++row)
            keptNear += m_thumbnailCache.count((*m_pRecords)[row]);
        const size_t used = m_thumbnailCache.size() + m_thumbnailAsked.size();
        size_t allowance = (used < capacity ? capacity - used : 0) + (m_thumbnailCache.size() - keptNear);
        for (size_t row = begin; row < end; ++row)
            if (wantsThumbnail((*m_pRecords)[row]))
                ask(nearView, row, false);
        const auto askNear = [&](size_t row) {
            if (allowance > 0 && wantsThumbnail((*m_pRecords)[row])) {
                ask(nearView, row, false);
                --allowance;
            }
        };
        for (size_t row = end; row < nearEnd; ++row)
            askNear(row);
        for (size_t row = begin; row-- > nearBegin;)
            askNear(row);

        // The other rows, in their order, a batch at a time.
        const bool storeKeeps = CThumbnailStore::Keeps(m_nThumbWidth, m_nThumbHeight);
        size_t waiting = m_thumbnailWorker.Waiting();
        if (waiting < kThumbnailBatch / 2) {
            while (waiting + batch.size() < kThumbnailBatch && m_thumbnailSweep < count) {
                const size_t row = m_thumbnailSweep++;
                if ((row >= nearBegin && row < nearEnd) || !wantsThumbnail((*m_pRecords)[row]))
                    continue;
                if (m_thumbnailCache.size() + m_thumbnailAsked.size() < capacity) {
                    ask(batch, row, false);
                } else if (storeKeeps) {
                    ask(batch, row, true);
                } else {
                    // No room, and nowhere to keep them: the rest are made as they come near
                    // the view.
                    m_thumbnailSweep = count;
                }
            }
        }
    }
    if (!nearView.empty())
        m_thumbnailWorker.Add(std::move(nearView), true);
    if (!batch.empty())
        m_thumbnailWorker.Add(std::move(batch), false);
}

LRESULT CKavelListCtrl::OnThumbnailsReady(WPARAM, LPARAM)
{
    std::vector<std::unique_ptr<ThumbnailResult>> results = m_thumbnailWorker.TakeResults();
    const auto [first, last] = rowsInView();
    const auto [nearFirst, nearLast] = rowsNearView();
    const size_t capacity = ThumbnailCapacity();
    // Only rows near the view matter below, so only those are looked through, once a batch:
    // a search of every row for each of the folder's pictures would take time in the square
    // of its size.
    std::unordered_map<const CImageData*, int> rowsNear;
    if (m_pRecords && !results.empty()) {
        const int end = std::min(nearLast, static_cast<int>(m_pRecords->size()));
        for (int row = nearFirst; row < end; ++row)
            rowsNear.emplace((*m_pRecords)[static_cast<size_t>(row)], row);
    }
    for (auto& result : results) {
        if (result->generation != m_nThumbGeneration || result->width != m_nThumbWidth
            || result->height != m_nThumbHeight || !m_bImageListCreated)
            continue; // from a run whose image list is gone
        m_thumbnailAsked.erase(result->record);
        if (result->storeOnly)
            continue; // its row asks for the picture when it comes near the view
        if (!result->picture.IsValid()) {
            m_thumbnailFailed.insert(result->record);
            continue;
        }
        // The row the record shows in now, if near the view: a sort may have moved it since the
        // run began.
        const auto found = rowsNear.find(result->record);
        const int row = found == rowsNear.end() ? -1 : found->second;
        const bool inView = row >= first && row < last;
        int replace = -1;
        if (m_thumbnailCache.size() >= capacity) {
            // Full: a picture far from the view gives way to one near it; for a row in view,
            // failing that, one near the view, else the list grows past its budget.
            if (row < 0)
                continue;
            replace = giveWayForThumbnail(nearFirst, nearLast);
            if (replace < 0 && inView)
                replace = giveWayForThumbnail(first, last);
            if (replace < 0 && !inView)
                continue;
        }
        const int index = addFitted(m_imageList, result->picture, m_nThumbWidth, m_nThumbHeight, replace);
        if (index != -1) {
            m_thumbnailCache[result->record] = index;
            m_thumbnailUse[result->record] = ++m_thumbnailClock;
        }
        if (inView)
            RedrawItems(row, row);
    }
    feedThumbnails();
    m_thumbnailWorker.ResultsHandled();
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
