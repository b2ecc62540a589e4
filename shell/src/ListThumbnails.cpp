// The browser list's thumbnails: the image list with its two placeholders, and the hand-over
// from the thumbnail worker, whose pictures only the user-interface thread adds.

#include "shell/KavelListCtrl.h"

#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "shell/MainFrame.h"
#include "shell/ShellMessages.h"

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};

// Adds the picture, fitted into the image list's box on white, as a new image: its index or -1.
int addFitted(CImageList& list, CPicture& picture, int width, int height)
{
    if (!picture.IsValid())
        return -1;
    if ((static_cast<int>(picture.GetWidth()) != width || static_cast<int>(picture.GetHeight()) != height)
        && !picture.Thumbnail(width, height, kWhite))
        return -1;
    HBITMAP bitmap = picture.MakeBitmap();
    if (!bitmap)
        return -1;
    const int index = ::ImageList_Add(list, bitmap, nullptr);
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

void CKavelListCtrl::StopThumbnails()
{
    m_thumbnailWorker.Stop();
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
        for (size_t i = 0; i < m_pRecords->size(); ++i) {
            const CImageData* record = (*m_pRecords)[i];
            if (!record)
                continue;
            const int image = GetImageIndex(record);
            if (image != -1 && image != m_nFileImage)
                continue; // already shows its picture
            if (record->m_type == FileType::Pdf || record->m_type == FileType::Folder)
                continue;
            jobs.push_back({record, record->m_path});
        }
    }
    if (jobs.empty())
        return;
    // Posted, never sent: the worker must not wait on this thread, which may be waiting for it.
    HWND list = m_hWnd;
    m_thumbnailWorker.Start(std::move(jobs), m_nThumbWidth, m_nThumbHeight, m_nThumbGeneration,
        [list] { ::PostMessageA(list, WM_THUMBNAILS_READY, 0, 0); });
}

LRESULT CKavelListCtrl::OnThumbnailsReady(WPARAM, LPARAM)
{
    for (auto& result : m_thumbnailWorker.TakeResults()) {
        if (result->generation != m_nThumbGeneration || result->width != m_nThumbWidth
            || result->height != m_nThumbHeight || !m_bImageListCreated)
            continue; // from a run whose image list is gone
        const int index = addFitted(m_imageList, result->picture, m_nThumbWidth, m_nThumbHeight);
        if (index != -1)
            m_thumbnailCache[result->record] = index;
        // The row the record shows in now: a sort may have moved it since the run began.
        const int row = indexOf(result->record);
        if (row >= 0)
            RedrawItems(row, row);
    }
    return 0;
}
