/*
 * Shows the preferences dialog and links its merge and auto-save check boxes to the registry.
 * Opening fills the unit list, reads both flags into members and pushes them to the controls. OK
 * pulls the controls back into the members and writes both flags before the dialog ends.
 */
#include "shell/SettingsDlg.h"

#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

namespace {

// The length units in the order the list shows them.
constexpr UINT kLengthUnits[]
    = {IDS_UNIT_MILLIMETERS, IDS_UNIT_CENTIMETERS, IDS_UNIT_INCHES, IDS_UNIT_PIXELS, IDS_UNIT_DOTS};

} // namespace

CSettingsDlg::CSettingsDlg(CWnd* parent)
    : CDialog(IDD_PREFERENCES, parent)
{ }

void CSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_SETTINGS_READ_IPTC, m_bMergeIPTC);
    DDX_Check(dx, IDC_SETTINGS_COORDINATES_IN_NAMES, m_bUseFileNameCoordinates);
    DDX_Check(dx, IDC_SETTINGS_AUTO_SAVE, m_bAutoSave);
    DDX_Control(dx, IDC_SETTINGS_LENGTH_UNIT, m_cbLengthUnit);
}

BOOL CSettingsDlg::OnInitDialog()
{
    // Runs DoDataExchange, which attaches m_cbLengthUnit to its control; before that AddString has
    // no window to fill.
    CDialog::OnInitDialog();
    for (UINT unit : kLengthUnits)
        m_cbLengthUnit.AddString(LoadStringResource(unit));
    m_cbLengthUnit.SetCurSel(0);
    m_bMergeIPTC = GetRegistryBool(RecordText::MergeIPTCData);
    m_bAutoSave = GetRegistryBool(RecordText::DoAutoSave);
    // The base call made its exchange before the flags were read, so a second push is needed to
    // show them.
    UpdateData(FALSE);
    return TRUE;
}

void CSettingsDlg::OnOK()
{
    // Check boxes cannot fail the exchange, so its answer needs no look.
    UpdateData(TRUE);
    SetRegistryBool(RecordText::MergeIPTCData, m_bMergeIPTC != 0);
    SetRegistryBool(RecordText::DoAutoSave, m_bAutoSave != 0);
    CDialog::OnOK();
}
