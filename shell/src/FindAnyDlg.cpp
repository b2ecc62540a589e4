/*
 * Asks for a search text in a combo box that keeps a history between uses.
 */
#include "shell/FindAnyDlg.h"

#include "resources/ResourceIds.h"

namespace {

constexpr const char* kHistorySection = "Find";
constexpr const char* kHistoryPrefix = "FindAny";

} // namespace

IMPLEMENT_DYNAMIC(CFindAny, CDialog)

CFindAny::CFindAny(CWnd* parent)
    : CDialog(IDD_FIND_ANY, parent)
{ }

void CFindAny::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FIND_ANY_TEXT, m_cbFind);
    DDX_CBString(dx, IDC_FIND_ANY_TEXT, m_strFind);
}

BOOL CFindAny::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call comes first: its data exchange binds m_cbFind to the control that the history
    // fills.
    m_cbFind.LoadHistory(kHistorySection, kHistoryPrefix, TRUE, nullptr);
    return TRUE;
}

void CFindAny::OnOK()
{
    // Saved while the dialog is still open.
    m_cbFind.SaveHistory(TRUE);
    CDialog::OnOK();
}
