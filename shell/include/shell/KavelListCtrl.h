#pragma once

// The browser list: the client window of every main window. An owner-data list that keeps no
// rows of its own, only a pointer to its window's vector of records, and draws every cell from
// the record when the list asks for it. It switches between the view modes, sorts its vector
// by a clicked column, opens a folder dropped on it and tells the record window which record
// comes before or after another.

#include "platform/afx.h"
#include "shell/ThumbnailWorker.h"

#include <cstddef>
#include <map>
#include <set>
#include <vector>

class CImageData;
class CMainFrame;
class CPreviewBar;

// The view modes; the same codes are the item data of the view-mode combo box.
enum class ViewMode : int {
    List = 1,
    Thumbnails256 = 2,
    Thumbnails128 = 3,
    Thumbnails96 = 4,
    Thumbnails48 = 5,
    Thumbnails32 = 6,
    Preview = 7,
    SearchResults = 8,
};

// Orders two records by one column's key. Neither direction puts a record before another with
// an equal key, so a stable sort keeps their order both ways; a null record never comes first.
class CListSortCompare {
public:
    CListSortCompare(int column, bool ascending)
        : m_nColumn(column)
        , m_bAscending(ascending)
    { }
    bool operator()(const CImageData* a, const CImageData* b) const;

private:
    // Whether a's key is below b's.
    bool keyLess(const CImageData& a, const CImageData& b) const;

    int m_nColumn = 0;
    bool m_bAscending = true;
};

class CKavelListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CKavelListCtrl)
public:
    // The timer that fills the preview bar a moment after the focus settles.
    static constexpr UINT_PTR kPreviewTimer = 10;
    static constexpr UINT kPreviewDelayMs = 700;
    // The memory the image list may take for thumbnails; past it, those of rows far from the
    // view give way, and are fetched or made again when their rows come into view.
    static constexpr size_t kThumbnailMemoryBudget = 96u << 20;
    // Jobs the worker is given at a time beyond the rows near the view; the next batch follows
    // when half of these are taken. A store that holds every picture is thus read a batch at a
    // time behind the rows in view, never all at once.
    static constexpr size_t kThumbnailBatch = 128;

    CKavelListCtrl() = default;
    ~CKavelListCtrl() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The rows: a vector the main window owns (its shown records or its search results).
    void SetRecords(std::vector<CImageData*>* records) { m_pRecords = records; }
    std::vector<CImageData*>* GetRecords() const { return m_pRecords; }

    void SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }
    // Sorts the rows by a column's key, stably.
    void SortRecords(int column, bool ascending);
    // After the rows were rebuilt: sorts them again as the last header click did, if any.
    void SortAsBefore();
    // A new listing keeps the folder's order until the next header click.
    void ForgetSort();

    // The records of the selected rows and of the focused row, to be found again after the
    // rows are sorted or rebuilt.
    struct RowMarks {
        std::vector<const CImageData*> selected;
        const CImageData* focused = nullptr;
    };
    RowMarks GetRowMarks() const;
    // Selects and focuses the rows that show those records now; the rest lose their marks.
    void SetRowMarks(const RowMarks& marks);

    // Record navigation for the record window; positions count from 1.
    void GetRecordPosition(const CImageData* record, int& position, int& count) const;
    CImageData* GetPreviousRecord(const CImageData* record, int& position, int& count) const;
    CImageData* GetNextRecord(const CImageData* record, int& position, int& count) const;
    CImageData* GetRecordAt(int row) const;
    int GetImageIndex(const CImageData* record) const;
    int GetFocusedItem() const { return GetNextItem(-1, LVNI_FOCUSED); }
    // Stops the preview timer and forgets its record, before the records go.
    void ForgetPreviewRecord();
    void ClearThumbnailCache();
    // Takes the records the metadata worker read since the last time and redraws at once the
    // rows in view that show them; the rows out of sight are drawn from their records when they
    // come into view. The rows in view are read next.
    void TakeReadRecords();

    // Creates the image list at the thumbnail box when it is missing and adds the missing
    // placeholders, the folder's first.
    void CreateImageList();
    // Starts the thumbnail worker over the rows near the view that still show the file
    // placeholder; the other rows follow in batches as the worker gets through them.
    void StartThumbnails();
    // A row's picture is about to be drawn: one without a thumbnail is asked for first.
    void NoteThumbnailShown(const CImageData* record);
    // How many thumbnails of the current box the image list keeps at most.
    size_t ThumbnailCapacity() const;
    // Stops and waits for the thumbnail worker; whatever it made from now on is dropped.
    void StopThumbnails();
    bool ThumbnailsRunning() const { return m_thumbnailWorker.IsRunning(); }
    bool ShowsThumbnails() const
    {
        return m_nViewMode >= static_cast<int>(ViewMode::Thumbnails256)
            && m_nViewMode <= static_cast<int>(ViewMode::Thumbnails32);
    }

    std::vector<CImageData*>* m_pRecords = nullptr;
    std::map<const CImageData*, int> m_thumbnailCache;
    // When each thumbnail in the image list was last drawn (or made): the oldest give way first.
    std::map<const CImageData*, unsigned long long> m_thumbnailUse;
    unsigned long long m_thumbnailClock = 0;
    // The next row the background pass over the rows gives the worker.
    size_t m_thumbnailSweep = 0;
    // Rows the worker was given and has not answered, and rows that gave no picture this run.
    std::set<const CImageData*> m_thumbnailAsked;
    std::set<const CImageData*> m_thumbnailFailed;
    size_t m_thumbnailBudget = kThumbnailMemoryBudget;
    bool m_bAscending = true;
    int m_nSortColumn = 0;
    // Whether a header click sorted the rows; until then they keep the folder's order.
    bool m_bSorted = false;
    CMainFrame* m_pFrame = nullptr;
    CPreviewBar* m_pPreviewBar = nullptr;
    bool m_bImageListCreated = false;
    int m_nThumbHeight = 256;
    int m_nThumbWidth = 256;
    int m_nFileImage = -1;
    int m_nFolderImage = -1;
    int m_nViewMode = static_cast<int>(ViewMode::List);
    CImageData* m_pPreviewRecord = nullptr;
    CImageList m_imageList;
    // Counts the thumbnail runs; a picture of an older run never enters the image list.
    unsigned m_nThumbGeneration = 0;
    CThumbnailWorker m_thumbnailWorker;

protected:
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnTimer(UINT_PTR id);
    // The metadata worker's records are waiting: takes them.
    afx_msg LRESULT OnImageDataRead(WPARAM, LPARAM);
    // The worker's pictures are waiting: adds those that still fit.
    afx_msg LRESULT OnThumbnailsReady(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The rows in view, from the first partly shown to one past the last.
    std::pair<int, int> rowsInView() const;
    // The rows in view and a page either side of them.
    std::pair<int, int> rowsNearView() const;
    // Whether the record wants a thumbnail made (a picture that has none and is not asked for).
    bool wantsThumbnail(const CImageData* record) const;
    // Gives the worker the rows near the view that want a picture, first, and tops its queue
    // up with the next batch of the other rows: with their pictures while the image list has
    // room, else into the store only.
    void feedThumbnails();
    // Frees the image of the thumbnail drawn longest ago outside rows [first, last) for a new
    // one: its index, or -1 when every kept thumbnail is in those rows.
    int giveWayForThumbnail(int first, int last);
    // Index of the record in the rows, or -1.
    int indexOf(const CImageData* record) const;
    // Shows the sort's direction on its column's header and on no other.
    void markSortedColumn();
    void startPreviewTimer(int row);
};
