#include "editor/SaveConflictDlg.h"

#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <iterator>

BEGIN_MESSAGE_MAP(CSaveConflictDlg, CDialog)
ON_COMMAND(IDC_CONFLICT_TAKE_THEIRS, OnTakeTheirs)
END_MESSAGE_MAP()

CSaveConflictDlg::CSaveConflictDlg(CWnd* parent, std::string fileName, std::vector<RecordPart> parts)
    : CDialog(IDD_SAVE_CONFLICT, parent)
    , m_fileName(std::move(fileName))
    , m_parts(std::move(parts))
{ }

std::optional<ConflictChoice> CSaveConflictDlg::Ask()
{
    switch (DoModal()) {
    case IDOK:
        return ConflictChoice::KeepMine;
    case IDC_CONFLICT_TAKE_THEIRS:
        return ConflictChoice::TakeTheirs;
    default:
        return std::nullopt;
    }
}

std::string CSaveConflictDlg::QuestionText(const std::string& fileName, const std::vector<RecordPart>& parts)
{
    std::string names;
    for (RecordPart part : parts)
        names += (names.empty() ? "" : ", ") + RecordPartName(part);
    return FormatString(LoadStringResourceStd(IDS_CONFLICT_TEXT).c_str(), fileName.c_str(), names.c_str());
}

BOOL CSaveConflictDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadStringResource(IDS_CONFLICT_CAPTION));
    SetDlgItemText(IDC_CONFLICT_TEXT, QuestionText(m_fileName, m_parts).c_str());
    SetDlgItemText(IDOK, LoadStringResource(IDS_CONFLICT_KEEP_MINE));
    SetDlgItemText(IDC_CONFLICT_TAKE_THEIRS, LoadStringResource(IDS_CONFLICT_TAKE_THEIRS));
    SetDlgItemText(IDCANCEL, LoadStringResource(IDS_CONFLICT_CANCEL));
    if (CWnd* icon = GetDlgItem(IDC_CONFLICT_ICON))
        icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconA(nullptr, IDI_EXCLAMATION)));
    // Keep mine, the default, has the focus: a stray key stroke never takes theirs.
    if (CWnd* keep = GetDlgItem(IDOK))
        GotoDlgCtrl(keep);
    return FALSE;
}

void CSaveConflictDlg::OnTakeTheirs()
{
    EndDialog(IDC_CONFLICT_TAKE_THEIRS);
}

std::string RecordPartName(RecordPart part)
{
    // In record order, one for each part.
    static constexpr UINT kNames[] = {IDS_PART_OBJECT_INFORMATION, IDS_PART_HEADLINE, IDS_PART_MATTER,
        IDS_PART_PROJECT, IDS_PART_COUNTRY, IDS_PART_OBJECT_DATE, IDS_PART_PROVINCE, IDS_PART_CITY,
        IDS_PART_PARISH, IDS_PART_PLACE, IDS_PART_LIBRARY, IDS_PART_SOURCE, IDS_PART_ORIGIN, IDS_PART_SCAN,
        IDS_PART_COPYRIGHT, IDS_PART_CLASSIFIED, IDS_PART_KEYWORDS, IDS_PART_COORDINATE, IDS_PART_OBJECT_TYPE,
        IDS_PART_UID, IDS_PART_FIRST_NAME, IDS_PART_FAMILY_NAME, IDS_PART_NAME_NUMBERS, IDS_PART_EVENTS,
        IDS_PART_RELATIONS, IDS_PART_MULTI_ITEMS, IDS_PART_MAP_ITEMS};
    static_assert(std::size(kNames) == static_cast<size_t>(RecordPart::MapItems) + 1);
    return LoadStringResourceStd(kNames[static_cast<size_t>(part)]);
}
