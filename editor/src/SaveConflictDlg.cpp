/*
 * Asks the user which side to keep when parts of a record conflict, and turns the pressed button
 * into a choice. Ask runs the dialog modally; OnInitDialog fills it with the text QuestionText
 * builds from the file name and the conflicts, and the button's id comes back through DoModal.
 * QuestionText works from its arguments alone, and RecordPartName supplies the names of the parts
 * for it.
 */
#include "editor/SaveConflictDlg.h"

#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSaveConflictDlg, CDialog)
ON_COMMAND(IDC_CONFLICT_TAKE_THEIRS, OnTakeTheirs)
END_MESSAGE_MAP()

namespace {

// A value shown in the question takes one short line: the question lists every conflict.
constexpr size_t kShownValueBytes = 60;

std::string shownValue(const std::string& text)
{
    // An empty value gets a text of its own without added quotation marks, which sets it apart
    // from a quoted value.
    if (text.empty())
        return LoadStringResourceStd(IDS_CONFLICT_EMPTY);
    std::string line = text;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    if (line.size() <= kShownValueBytes)
        return "\"" + line + "\"";
    // Cut before a character, never inside one.
    size_t cut = kShownValueBytes;
    // In UTF-8 the bytes that continue a character have the form 10xxxxxx. If a two-byte character
    // fills bytes 59 and 60, the cut starts on its second half, steps back to 59 and leaves the
    // character out whole.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + line.substr(0, cut) + "\u2026\"";
}

} // namespace

CSaveConflictDlg::CSaveConflictDlg(CWnd* parent, std::string fileName, std::vector<PartConflict> conflicts)
    : CDialog(IDD_SAVE_CONFLICT, parent)
    , m_fileName(std::move(fileName))
    , m_conflicts(std::move(conflicts))
{ }

std::optional<ConflictChoice> CSaveConflictDlg::Ask()
{
    // Everything but the two choices gives no value: Cancel, and also a dialog that could not be
    // created, for which DoModal returns -1.
    switch (DoModal()) {
    case IDOK:
        return ConflictChoice::KeepMine;
    case IDC_CONFLICT_TAKE_THEIRS:
        return ConflictChoice::TakeTheirs;
    default:
        return std::nullopt;
    }
}

std::string CSaveConflictDlg::QuestionText(
    const std::string& fileName, const std::vector<PartConflict>& conflicts)
{
    // Gives each conflict a line with its name, and below it two indented lines with both values
    // if it has texts. The line break goes before each name but the first, so the list has no
    // blank line at either end.
    std::string names;
    for (const PartConflict& conflict : conflicts) {
        names += (names.empty() ? "" : "\n") + RecordPartName(conflict.part);
        if (!conflict.hasTexts)
            continue;
        names += "\n    "
            + FormatString(
                LoadStringResourceStd(IDS_CONFLICT_YOURS).c_str(), shownValue(conflict.mine).c_str());
        names += "\n    "
            + FormatString(
                LoadStringResourceStd(IDS_CONFLICT_THEIRS).c_str(), shownValue(conflict.theirs).c_str());
    }
    return FormatString(LoadStringResourceStd(IDS_CONFLICT_TEXT).c_str(), fileName.c_str(), names.c_str());
}

BOOL CSaveConflictDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadStringResource(IDS_CONFLICT_CAPTION));
    SetDlgItemText(IDC_CONFLICT_TEXT, QuestionText(m_fileName, m_conflicts).c_str());
    SetDlgItemText(IDOK, LoadStringResource(IDS_CONFLICT_KEEP_MINE));
    SetDlgItemText(IDC_CONFLICT_TAKE_THEIRS, LoadStringResource(IDS_CONFLICT_TAKE_THEIRS));
    SetDlgItemText(IDCANCEL, LoadStringResource(IDS_CONFLICT_CANCEL));
    if (CWnd* icon = GetDlgItem(IDC_CONFLICT_ICON))
        icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconA(nullptr, IDI_EXCLAMATION)));
    // Keep mine, the default, has the focus: a stray key stroke never takes theirs.
    if (CWnd* keep = GetDlgItem(IDOK))
        GotoDlgCtrl(keep);
    // FALSE tells Windows that the focus is already set; TRUE would let it move to the first
    // control in the tab order.
    return FALSE;
}

void CSaveConflictDlg::OnTakeTheirs()
{
    // Closes the dialog with the button's own id, which Ask looks for. CDialog already does this
    // for IDOK and IDCANCEL, so this button alone needs a handler.
    EndDialog(IDC_CONFLICT_TAKE_THEIRS);
}

namespace {

// Every part is named here, so that the compiler tells of one added without a name.
UINT partNameId(RecordPart part)
{
    using P = RecordPart;
    switch (part) {
    case P::ObjectInfo:
        return IDS_PART_OBJECT_INFORMATION;
    case P::Headline:
        return IDS_PART_HEADLINE;
    case P::Matter:
        return IDS_PART_MATTER;
    case P::Project:
        return IDS_PART_PROJECT;
    case P::Country:
        return IDS_PART_COUNTRY;
    case P::ObjectDate:
        return IDS_PART_OBJECT_DATE;
    case P::Province:
        return IDS_PART_PROVINCE;
    case P::City:
        return IDS_PART_CITY;
    case P::Parish:
        return IDS_PART_PARISH;
    case P::Place:
        return IDS_PART_PLACE;
    case P::Library:
        return IDS_PART_LIBRARY;
    case P::Source:
        return IDS_PART_SOURCE;
    case P::Origin:
        return IDS_PART_ORIGIN;
    case P::Scan:
        return IDS_PART_SCAN;
    case P::Copyright:
        return IDS_PART_COPYRIGHT;
    case P::Classified:
        return IDS_PART_CLASSIFIED;
    case P::Keywords:
        return IDS_PART_KEYWORDS;
    case P::Coordinate:
        return IDS_PART_COORDINATE;
    case P::ObjectType:
        return IDS_PART_OBJECT_TYPE;
    case P::Uid:
        return IDS_PART_UID;
    case P::FirstName:
        return IDS_PART_FIRST_NAME;
    case P::FamilyName:
        return IDS_PART_FAMILY_NAME;
    case P::NameNumbers:
        return IDS_PART_NAME_NUMBERS;
    case P::Events:
        return IDS_PART_EVENTS;
    case P::Relations:
        return IDS_PART_RELATIONS;
    case P::MultiItems:
        return IDS_PART_MULTI_ITEMS;
    case P::MapItems:
        return IDS_PART_MAP_ITEMS;
    }
    // Reached only by a value outside the named parts, since each case above returns.
    return IDS_PART_UID;
}

} // namespace

std::string RecordPartName(RecordPart part)
{
    return LoadStringResourceStd(partNameId(part));
}
