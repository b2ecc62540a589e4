/*
 * Edits one relation's fields in a dialog: members filled by SetRelationData before it opens go to
 * the controls, and OnOK puts the edited values back into the members. The relation itself is
 * const here and is not changed, so the values are for the caller to pick up.
 */
#include "editor/NewRelationDlg.h"

#include "editor/BioCodeCombo.h"
#include "editor/ControlText.h"
#include "records/BioCodes.h"
#include "records/RelationData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

using control_text::ToControl;

namespace {

// Width of the browse button in the link edit, in pixels.
constexpr int kBrowseButtonWidth = 15;

} // namespace

CNewRelationDlg::CNewRelationDlg(CWnd* parent)
    : CDialog(IDD_NEW_RELATION, parent)
{ }

CNewRelationDlg::~CNewRelationDlg() = default;

void CNewRelationDlg::SetRelationData(const CRelationData* relation)
{
    if (!relation)
        return;
    m_strDate = ToControl(relation->GetDate());
    m_strName = ToControl(relation->GetName());
    m_strParish = ToControl(relation->GetParish());
    m_strPlace = ToControl(relation->GetPlace());
    m_strSource = ToControl(relation->GetSource());
    m_nCode = relation->m_code;
    m_strInfo = control_text::ToEditLines(relation->GetInfo());
    // A relation without a link leaves m_strLink as it was.
    if (relation->m_pLink)
        m_strLink = ToControl(relation->m_pLink->GetURL());
    m_bHasItem = true;
}

void CNewRelationDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BIO_ITEM_CODE, m_comboCode);
    DDX_Text(dx, IDC_BIO_ITEM_DATE, m_strDate);
    DDX_Text(dx, IDC_BIO_ITEM_NAME, m_strName);
    DDX_Text(dx, IDC_BIO_ITEM_PARISH, m_strParish);
    DDX_Text(dx, IDC_BIO_ITEM_SOURCE, m_strSource);
    DDX_Text(dx, IDC_BIO_ITEM_INFORMATION, m_strInfo);
    DDX_Text(dx, IDC_BIO_ITEM_PLACE, m_strPlace);
    DDX_FilePathEdit(dx, IDC_BIO_ITEM_LINK, m_editLink, FILEPATH_OPEN);
}

BOOL CNewRelationDlg::OnInitDialog()
{
    // Must come first: its data exchange gives m_editLink and m_comboCode their windows.
    CDialog::OnInitDialog();
    m_editLink.SetButtonWidth(kBrowseButtonWidth);
    if (OPENFILENAME* dialog = m_editLink.GetOpenFileName())
        dialog->lpstrInitialDir = m_strInitialFolder;
    m_editLink.SetWindowText(m_strLink);
    // Both groups of codes go into the one combo box, so SelectedCode may give a code of either.
    bio_code_combo::Fill(m_comboCode, LoadStringResource(IDS_SELECT_RELATION),
        {RelationCodes(), OtherRelationCodes()}, m_nCode, m_bHasItem);
    return TRUE;
}

void CNewRelationDlg::OnOK()
{
    // An empty box gives no start position, and m_strLink keeps its old text.
    POSITION position = m_editLink.GetStartPosition();
    if (position)
        m_strLink = m_editLink.GetNextPath(position);
    m_nCode = bio_code_combo::SelectedCode(m_comboCode);
    CDialog::OnOK();
}
