/*
 * Asks for one keyword and keeps OK usable only while the edit holds something other than white
 * space. The same test runs when the dialog opens, when the text changes and again in OnOK, before
 * the text reaches m_strKeyword.
 */
#include "editor/KeywordDlg.h"

#include "resources/ResourceIds.h"

#include <string_view>

BEGIN_MESSAGE_MAP(CKeywordDlg, CDialog)
ON_EN_CHANGE(IDC_KEYWORD_TEXT, OnTextChanged)
END_MESSAGE_MAP()

CKeywordDlg::CKeywordDlg(CWnd* parent)
    : CDialog(IDD_KEYWORD, parent)
{ }

bool CKeywordDlg::IsKeyword(const CString& text)
{
    // An empty text or " \t" has no such character and gives false; " a " has one at index 1 and
    // gives true.
    return std::string_view(static_cast<LPCSTR>(text)).find_first_not_of(" \t\r\n\v\f")
        != std::string_view::npos;
}

void CKeywordDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_KEYWORD_TEXT, m_strKeyword);
}

BOOL CKeywordDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    enableOk();
    return result;
}

void CKeywordDlg::OnOK()
{
    CString text;
    GetDlgItemText(IDC_KEYWORD_TEXT, text);
    if (!IsKeyword(text)) {
        // Enter on an empty edit: the dialog stays for the keyword.
        ::MessageBeep(MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_KEYWORD_TEXT))
            GotoDlgCtrl(edit);
        return;
    }
    CDialog::OnOK();
}

void CKeywordDlg::OnTextChanged()
{
    enableOk();
}

void CKeywordDlg::enableOk()
{
    CString text;
    GetDlgItemText(IDC_KEYWORD_TEXT, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(IsKeyword(text));
}
