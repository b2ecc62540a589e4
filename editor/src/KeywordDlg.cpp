#include "editor/KeywordDlg.h"

#include "resources/ResourceIds.h"

CKeywordDlg::CKeywordDlg(CWnd* parent)
    : CDialog(IDD_KEYWORD, parent)
{ }

void CKeywordDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_KEYWORD_TEXT, m_strKeyword);
}
