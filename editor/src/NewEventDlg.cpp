/*
 * Edits one event's fields in a dialog. SetEventData, called before the dialog opens, copies an
 * existing event into the members; OnInitDialog shows them, and OnOK brings the controls' contents
 * back into the same members. The event is only read, so the caller has to take the results from
 * there.
 */
#include "editor/NewEventDlg.h"

#include "editor/BioCodeCombo.h"
#include "editor/ControlText.h"
#include "records/BioCodes.h"
#include "records/EventData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

using control_text::ToControl;

namespace {

// The browse button beside the link path, in pixels.
constexpr int kBrowseButtonWidth = 15;

} // namespace

CNewEventDlg::CNewEventDlg(CWnd* parent)
    : CDialog(IDD_NEW_EVENT, parent)
{ }

CNewEventDlg::~CNewEventDlg() = default;

void CNewEventDlg::SetEventData(const CEventData* event)
{
    // Null leaves the members as they are, with m_bHasItem not set here, as for a new event.
    if (!event)
        return;
    m_strDate = ToControl(event->GetDate());
    m_strCountry = ToControl(event->GetCountry());
    m_strCity = ToControl(event->GetCity());
    m_strParish = ToControl(event->GetParish());
    m_strPlace = ToControl(event->GetPlace());
    m_strSource = ToControl(event->GetSource());
    m_nCode = event->m_code;
    m_strInfo = control_text::ToEditLines(event->GetInfo());
    if (event->m_pLink)
        m_strLink = ToControl(event->m_pLink->GetURL());
    m_bHasItem = true;
}

void CNewEventDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BIO_ITEM_CODE, m_comboCode);
    DDX_Text(dx, IDC_BIO_ITEM_DATE, m_strDate);
    DDX_Text(dx, IDC_BIO_ITEM_COUNTRY, m_strCountry);
    DDX_Text(dx, IDC_BIO_ITEM_CITY, m_strCity);
    DDX_Text(dx, IDC_BIO_ITEM_PARISH, m_strParish);
    DDX_Text(dx, IDC_BIO_ITEM_SOURCE, m_strSource);
    DDX_Text(dx, IDC_BIO_ITEM_INFORMATION, m_strInfo);
    DDX_Text(dx, IDC_BIO_ITEM_PLACE, m_strPlace);
    // Only binds the control: the link's text is set in OnInitDialog and read in OnOK by hand.
    DDX_FilePathEdit(dx, IDC_BIO_ITEM_LINK, m_editLink, FILEPATH_OPEN);
}

BOOL CNewEventDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_editLink and m_comboCode; both are used
    // below and have no window before it.
    CDialog::OnInitDialog();
    m_editLink.SetButtonWidth(kBrowseButtonWidth);
    // Browsing starts in the record's folder, whatever the link box holds.
    if (OPENFILENAME* dialog = m_editLink.GetOpenFileName())
        dialog->lpstrInitialDir = m_strInitialFolder;
    m_editLink.SetWindowText(m_strLink);
    bio_code_combo::Fill(
        m_comboCode, LoadStringResource(IDS_SELECT_EVENT), {EventCodes()}, m_nCode, m_bHasItem);
    return TRUE;
}

void CNewEventDlg::OnOK()
{
    // An emptied link box leaves the link as it was; the page's link column removes links.
    POSITION position = m_editLink.GetStartPosition();
    if (position)
        m_strLink = m_editLink.GetNextPath(position);
    // Read while the combo box still exists; DoDataExchange carries no code.
    m_nCode = bio_code_combo::SelectedCode(m_comboCode);
    CDialog::OnOK();
}
