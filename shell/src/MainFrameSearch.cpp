// The main window's two searches over every record it has listed, whatever the type boxes
// hide: "Find Records" and "Find any". The matches become the window's search results, which
// the list then shows.

#include "records/ImageData.h"
#include "shell/FindAnyDlg.h"
#include "shell/MainFrame.h"
#include "shell/SearchDlg.h"

void CMainFrame::OnFind()
{
    CSearchDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    showSearchResults([&dialog](const CImageData& record) { return dialog.MatchRecord(&record); });
}

void CMainFrame::OnFindAny()
{
    CFindAny findAny;
    if (findAny.DoModal() != IDOK)
        return;
    CSearchDlg matcher;
    matcher.m_strFindText = findAny.m_strFind;
    showSearchResults([&matcher](const CImageData& record) { return matcher.MatchRecordAnyText(&record); });
}

void CMainFrame::showSearchResults(const std::function<bool(const CImageData&)>& matches)
{
    // The marked rows keep their records where the results hold them; in the preview the
    // record the bar shows is the one marked.
    CKavelListCtrl::RowMarks marks = m_wndList.GetRowMarks();
    if (CImageData* previewed = m_wndList.GetViewMode() == static_cast<int>(ViewMode::Preview)
            ? m_wndPreviewBar.GetImageData()
            : nullptr)
        marks = {{previewed}, previewed};
    std::vector<CImageData*>().swap(m_searchResults);
    {
        // The metadata worker may be filling the records; each is read between its loads.
        auto hold = LockRecords();
        for (const auto& record : m_allRecords)
            if (record && matches(*record))
                m_searchResults.push_back(record.get());
    }
    if (m_wndList.m_hWnd)
        m_wndList.SetItemCount(static_cast<int>(m_searchResults.size()));
    m_wndList.SetRecords(&m_searchResults);
    // The results come in the folder's order; the list shows them as its header says.
    m_wndList.SortAsBefore();
    m_wndList.SetViewMode(static_cast<int>(ViewMode::SearchResults));
    m_wndList.SetRowMarks(marks);
    SelectViewModeItem(static_cast<int>(ViewMode::SearchResults));
    UpdateCountLabels();
}
