#include "editor/ImageProp.h"

#include "editor/EditorMessages.h"
#include "editor/ReadOnlyFields.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"

BEGIN_MESSAGE_MAP(CImageProp, CPropertySheet)
ON_MESSAGE(WM_RECORD_PICTURE_READY, OnPictureReady)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageProp::CImageProp()
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    m_page1.m_pPicture = &m_picture;
    m_page2.m_pPicture = &m_picture;
    for (CRegionPage* page : regionPages())
        page->m_canvas.SetPictureSource(&m_picture);
}

BOOL CImageProp::OnInitDialog()
{
    // Before the first page asks for the picture.
    m_picture.SetNotifyWindow(m_hWnd, WM_RECORD_PICTURE_READY);
    const BOOL result = CPropertySheet::OnInitDialog();
    ChooseActivePage();
    return result;
}

LRESULT CImageProp::OnPictureReady(WPARAM, LPARAM)
{
    if (!m_picture.TakeReady())
        return 0; // for a record shown before: dropped
    if (m_page1.m_hWnd)
        m_page1.LoadThumbnail();
    if (m_page2.m_hWnd)
        m_page2.LoadThumbnail();
    for (CRegionPage* page : regionPages())
        page->ShowPicture();
    if (const std::function<void()> asked = m_picture.TakeWhenReady())
        asked();
    return 0;
}

void CImageProp::OnDestroy()
{
    // The decode stops now rather than when the window's object goes.
    m_picture.Reset(nullptr);
    CPropertySheet::OnDestroy();
}

int CImageProp::LoadPages(CImageData* record)
{
    // The same record read again (another program touched its file, a save brought changes
    // in, Revert) stays on the page the user is on; another record gets its own page.
    const bool anotherRecord = record != m_pImageData;
    m_pImageData = record;
    m_picture.Reset(record);
    if (record) {
        m_page1.m_pImageData = record;
        m_page2.m_pRecord = record;
        for (CRegionPage* page : regionPages())
            page->SetImageData(record);
    }
    if (anotherRecord || !m_hWnd)
        ChooseActivePage();
    if (!m_hWnd)
        return 0;
    m_page1.LoadImageData();
    m_page2.LoadImageData();
    for (CRegionPage* page : regionPages())
        page->LoadImageData();
    return 1;
}

bool CImageProp::SavePages(CImageData* record)
{
    if (!record || record != m_pImageData || !m_hWnd)
        return false;
    // Basic first: the Bio page's copy of the object information goes in after it only when
    // it was changed there later.
    bool stored = m_page1.SaveImageData();
    m_page2.m_basicInfoChanged = m_page1.m_infoChanged;
    stored = m_page2.SaveImageData() || stored;
    for (CRegionPage* page : regionPages())
        stored = page->SaveImageData() || stored;
    return stored;
}

bool CImageProp::IsModified() const
{
    if (!m_pImageData || !m_hWnd)
        return false;
    return m_page1.m_bModified || m_page2.m_bModified || m_page3.m_bModified || m_page4.m_bModified;
}

void CImageProp::ClearModified()
{
    m_page1.m_bModified = false;
    m_page2.m_bModified = false;
    for (CRegionPage* page : regionPages())
        page->m_bModified = false;
}

void CImageProp::ShowReadOnly(bool readOnly)
{
    for (CWnd* page : {static_cast<CWnd*>(&m_page1), static_cast<CWnd*>(&m_page2),
             static_cast<CWnd*>(&m_page3), static_cast<CWnd*>(&m_page4)})
        ShowFieldsReadOnly(*page, readOnly);
}

std::array<CRegionPage*, 2> CImageProp::regionPages()
{
    return {&m_page3, &m_page4};
}

void CImageProp::ChooseActivePage()
{
    if (!m_pImageData)
        return;
    if (m_pImageData->m_pMultiData && m_pImageData->m_pMultiData->Count() > 0)
        SetActivePage(&m_page3);
    else if (m_pImageData->m_pMapData && m_pImageData->m_pMapData->Count() > 0)
        SetActivePage(&m_page4);
    else
        SetActivePage(&m_page1);
}

BOOL CImageProp::PreTranslateMessage(MSG* msg)
{
    if (!IsSheetKey(msg))
        return CPropertySheet::PreTranslateMessage(msg);
    const int before = GetActiveIndex();
    if (!CPropertySheet::PreTranslateMessage(msg))
        return FALSE;
    // The page shown takes the focus, which would otherwise stay on the hidden one.
    CPropertyPage* page = GetActivePage();
    if (page && page->m_hWnd && GetActiveIndex() != before)
        if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE))
            page->GotoDlgCtrl(CWnd::FromHandle(first));
    return TRUE;
}

bool CImageProp::IsSheetKey(const MSG* msg)
{
    return msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000);
}

bool CImageProp::IsRecordWindowKey(const MSG* msg)
{
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (!key || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
        return false;
    // Enter on a page's focused push button presses that button.
    const auto code = ::SendMessageA(msg->hwnd, WM_GETDLGCODE, 0, 0);
    return msg->wParam == VK_ESCAPE || !(code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON));
}
