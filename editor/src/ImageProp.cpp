#include "editor/ImageProp.h"

#include "records/ImageData.h"
#include "resources/ResourceIds.h"

CImageProp::CImageProp()
    : m_page3(IDD_RECORD_MULTI)
    , m_page4(IDD_RECORD_MAP)
{
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
}

BOOL CImageProp::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    ChooseActivePage();
    return result;
}

int CImageProp::LoadPages(CImageData* record)
{
    m_pImageData = record;
    if (record) {
        m_page1.m_pImageData = record;
        m_page2.m_pRecord = record;
    }
    ChooseActivePage();
    if (!m_hWnd)
        return 0;
    m_page1.LoadImageData();
    m_page2.LoadImageData();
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
    return stored;
}

bool CImageProp::IsModified() const
{
    if (!m_pImageData || !m_hWnd)
        return false;
    return m_page1.m_bModified || m_page2.m_bModified;
}

void CImageProp::ClearModified()
{
    m_page1.m_bModified = false;
    m_page2.m_bModified = false;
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
