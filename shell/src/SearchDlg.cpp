/*
 * Gathers the conditions of a record search and tests records against them. The data exchange and
 * OnOK move the controls' contents into plain members, and the matching reads only those, never a
 * control. MatchRecord joins the file name, the condition texts and the three numbers by
 * m_nMatchAll; a condition left empty answers so that it cannot decide the result.
 * MatchRecordAnyText is a separate search, for one text in the file name and the archive texts.
 */
#include "shell/SearchDlg.h"

#include "controls/ControlText.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <array>

namespace {

// The keywords' condition: a code no record field has.
constexpr uint32_t kKeywords = 0;

// What each edit of the dialog tests, in the order of the edits 1001 to 1016: the field its
// label names.
constexpr std::array<uint32_t, CSearchDlg::kConditionCount> kConditionFields = {
    FieldCode::ObjectInfo,
    FieldCode::Headline,
    FieldCode::Library,
    FieldCode::Matter,
    FieldCode::Project,
    FieldCode::Country,
    FieldCode::Province,
    FieldCode::City,
    FieldCode::Parish,
    FieldCode::ObjectDate,
    kKeywords,
    FieldCode::Source,
    FieldCode::Origin,
    FieldCode::Scan,
    FieldCode::Copyright,
    FieldCode::Classified,
};

// The sixteen archive texts the find-any search looks through.
constexpr std::array<uint32_t, CSearchDlg::kConditionCount> kArchiveTexts = {
    FieldCode::ObjectInfo,
    FieldCode::Headline,
    FieldCode::Library,
    FieldCode::Matter,
    FieldCode::Project,
    FieldCode::Country,
    FieldCode::Province,
    FieldCode::City,
    FieldCode::Parish,
    FieldCode::Place,
    FieldCode::ObjectDate,
    FieldCode::Source,
    FieldCode::Origin,
    FieldCode::Scan,
    FieldCode::Copyright,
    FieldCode::Classified,
};

struct Choice {
    UINT text; // a string id
    int data;
};

constexpr Choice kTextModes[] = {
    {IDS_MATCH_CONTAINS, static_cast<int>(TextMode::Contains)},
    {IDS_MATCH_IS, static_cast<int>(TextMode::Is)},
    {IDS_MATCH_BEGINS_WITH, static_cast<int>(TextMode::BeginsWith)},
    {IDS_MATCH_ENDS_WITH, static_cast<int>(TextMode::EndsWith)},
};

// fillOperators adds each sign's position here to NumberOp::Equal, so the order has to follow the
// values of NumberOp.
constexpr const char* kOperators[] = {"=", "!=", ">=", "<=", "<", ">"};

// The data is compared with a record's m_type; 0 stands for no restriction, as MatchRecord tests
// the type only when it is above 0.
constexpr Choice kTypes[] = {
    {IDS_ALL, 0},
    {IDS_FILTER_JPEG, FileType::Jpeg},
    {IDS_FILTER_TIFF, FileType::Tiff},
    {IDS_FILTER_FOLDERS, FileType::Folder},
};

// The letters A to Z and the capitals of the Latin-1 letters (À to Þ, not the sign ×) in
// UTF-8, each as its small letter, which has as many bytes: "Öja" is found by "öja" as
// "Kyrkan" is by "kyrkan". Every other byte stays as it is.
std::string folded(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // Ö is C3 96 and becomes C3 B6, which is ö. The length never changes, so the loop's
            // bound holds.
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return out;
}

void fillCombo(CComboBox& combo, const Choice* choices, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // The data goes to the index AddString returns, which in a sorted combo need not be i.
        const int index = combo.AddString(LoadStringResource(choices[i].text));
        combo.SetItemData(index, static_cast<DWORD_PTR>(choices[i].data));
    }
    combo.SetCurSel(0);
}

void fillOperators(CComboBox& combo)
{
    for (size_t i = 0; i < std::size(kOperators); ++i) {
        const int index = combo.AddString(kOperators[i]);
        combo.SetItemData(
            index, static_cast<DWORD_PTR>(static_cast<int>(NumberOp::Equal) + static_cast<int>(i)));
    }
    combo.SetCurSel(0);
}

// Gives -1 when nothing is selected, which as a type means no restriction.
int selectedData(const CComboBox& combo)
{
    const int selected = combo.GetCurSel();
    return selected < 0 ? -1 : static_cast<int>(combo.GetItemData(selected));
}

} // namespace

IMPLEMENT_DYNAMIC(CSearchDlg, CDialog)

CSearchDlg::CSearchDlg(CWnd* parent)
    : CDialog(IDD_FIND_RECORDS, parent)
{ }

void CSearchDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FIND_NAME_MODE, m_cbFileNameMode);
    DDX_Control(dx, IDC_FIND_HEIGHT_MODE, m_cbHeightOp);
    DDX_Control(dx, IDC_FIND_WIDTH_MODE, m_cbWidthOp);
    DDX_Control(dx, IDC_FIND_TYPE, m_cbType);
    DDX_Control(dx, IDC_FIND_SIZE_MODE, m_cbSizeOp);
    DDX_Text(dx, IDC_FIND_NAME, m_strFileName);
    // The sixteen edits are reached by counting up from the first one's id, so their ids must be
    // consecutive and in the order of kConditionFields.
    for (int i = 0; i < kConditionCount; ++i)
        DDX_Text(dx, static_cast<int>(IDC_FIND_OBJECT_INFORMATION) + i, m_strField[i]);
    DDX_Text(dx, IDC_FIND_HEIGHT, m_nHeight);
    DDX_Text(dx, IDC_FIND_WIDTH, m_nWidth);
    DDX_Text(dx, IDC_FIND_SIZE, m_nSize);
    // Stores the position of the chosen button in its group: 0 for matching any, 1 for the next
    // button, matching all.
    DDX_Radio(dx, IDC_FIND_MATCH_ANY, m_nMatchAll);
}

BOOL CSearchDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the combos, so they can be filled only
    // after it.
    CDialog::OnInitDialog();
    fillCombo(m_cbFileNameMode, kTextModes, std::size(kTextModes));
    fillOperators(m_cbHeightOp);
    fillOperators(m_cbWidthOp);
    fillOperators(m_cbSizeOp);
    fillCombo(m_cbType, kTypes, std::size(kTypes));
    return TRUE;
}

// Reads the choices while the combos still exist. If the base call finds a number it cannot take,
// the dialog stays open and the next OK reads them again.
void CSearchDlg::OnOK()
{
    m_nFileNameMode = selectedData(m_cbFileNameMode);
    m_nHeightOp = selectedData(m_cbHeightOp);
    m_nWidthOp = selectedData(m_cbWidthOp);
    m_nType = selectedData(m_cbType);
    m_nSizeOp = selectedData(m_cbSizeOp);
    CDialog::OnOK();
}

// Compares without regard to case. With "kyrka" against "Kyrkan", Contains and BeginsWith match,
// Is and EndsWith do not. An empty text on either side never matches, so a record lacking a text
// cannot be found by that lack.
bool CSearchDlg::MatchText(int mode, const std::string& q, const std::string& r)
{
    if (q.empty() || r.empty())
        return false;
    // A condition begins with a whole character, so no match starts inside one of the text's.
    const std::string part = folded(q);
    const std::string text = folded(r);
    switch (static_cast<TextMode>(mode)) {
    case TextMode::Contains:
        return text.find(part) != std::string::npos;
    case TextMode::Is:
        return text == part;
    case TextMode::BeginsWith:
        return text.starts_with(part);
    case TextMode::EndsWith:
        return text.ends_with(part);
    }
    return false;
}

bool CSearchDlg::CompareNumber(int op, UINT value, std::optional<uint64_t> number) const
{
    // Zero means the number was not asked for: true when matching all, false when matching any, so
    // the other conditions settle the result.
    if (value == 0)
        return m_nMatchAll == 1;
    // An unknown number fails every operator, NotEqual too: a folder is not found by a width other
    // than 800.
    if (!number)
        return false;
    const uint64_t n = *number;
    switch (static_cast<NumberOp>(op)) {
    case NumberOp::Equal:
        return n == value;
    case NumberOp::NotEqual:
        return n != value;
    case NumberOp::AtLeast:
        return n >= value;
    case NumberOp::AtMost:
        return n <= value;
    case NumberOp::Below:
        return n < value;
    case NumberOp::Above:
        return n > value;
    }
    return false;
}

std::optional<uint64_t> CSearchDlg::RecordWidth(const CImageData& record)
{
    // Folders and PDFs have no pixels, and an unread record's size is not known yet.
    const bool picture = record.m_type == FileType::Jpeg || record.m_type == FileType::Tiff;
    if (!picture || record.m_width <= 0)
        return std::nullopt;
    return static_cast<uint64_t>(record.m_width);
}

std::optional<uint64_t> CSearchDlg::RecordHeight(const CImageData& record)
{
    const bool picture = record.m_type == FileType::Jpeg || record.m_type == FileType::Tiff;
    if (!picture || record.m_height <= 0)
        return std::nullopt;
    return static_cast<uint64_t>(record.m_height);
}

std::optional<uint64_t> CSearchDlg::RecordSizeKB(const CImageData& record)
{
    if (IsFolderType(record.m_type))
        return std::nullopt;
    // Whole kilobytes, rounded down: a size equal to 1 finds files of 1024 to 2047 bytes, and a
    // 500-byte file counts as 0.
    return record.m_size / 1024;
}

CString CSearchDlg::GetConditionText(int index) const
{
    if (index < 0 || index >= kConditionCount)
        return CString();
    return m_strField[index];
}

// Gives an empty text for the keywords, which are a list and are tested one by one in
// MatchConditions.
std::string CSearchDlg::GetRecordText(int index, const CImageData& record)
{
    if (index < 0 || index >= kConditionCount || kConditionFields[static_cast<size_t>(index)] == kKeywords)
        return std::string();
    return record.GetField(kConditionFields[static_cast<size_t>(index)]);
}

bool CSearchDlg::MatchConditions(int index, const CImageData& record) const
{
    // An index out of range gives an empty text and so leaves at the next test, which keeps the
    // table lookups below in range.
    const CString condition = GetConditionText(index);
    if (condition.IsEmpty())
        return m_nMatchAll == 1;
    const std::string q = control_text::FromControl(condition);
    if (kConditionFields[static_cast<size_t>(index)] != kKeywords)
        return MatchText(static_cast<int>(TextMode::Contains), q, GetRecordText(index, record));
    // Each keyword is tested by itself, so a condition cannot match across two of them; one hit is
    // enough.
    if (const std::vector<std::string>* keywords = record.m_pKeywords.get())
        for (const std::string& keyword : *keywords)
            if (MatchText(static_cast<int>(TextMode::Contains), q, keyword))
                return true;
    return false;
}

// The index counts in kArchiveTexts, not in the dialog's order: 9 is Place here but ObjectDate in
// kConditionFields. Keywords are not among these texts.
bool CSearchDlg::MatchAnyField(int index, const CImageData& record) const
{
    if (index < 0 || index >= kConditionCount)
        return false;
    return MatchText(static_cast<int>(TextMode::Contains), control_text::FromControl(m_strFindText),
        record.GetField(kArchiveTexts[static_cast<size_t>(index)]));
}

// Lets MatchRecord tell a type chosen alone from one with conditions. Without this, matching any
// would find nothing for a type alone, as each empty condition answers false.
bool CSearchDlg::hasConditions() const
{
    if (!m_strFileName.IsEmpty() || m_nWidth != 0 || m_nHeight != 0 || m_nSize != 0)
        return true;
    for (const CString& field : m_strField)
        if (!field.IsEmpty())
            return true;
    return false;
}

bool CSearchDlg::MatchRecord(const CImageData* record) const
{
    if (!record)
        return false;
    // A chosen type restricts the search in both modes; chosen alone, it is the whole test.
    if (m_nType > 0) {
        if (record->m_type != m_nType)
            return false;
        if (!hasConditions())
            return true;
    }
    const bool all = m_nMatchAll == 1;
    // With no type and no conditions, matching all accepts every record and matching any accepts
    // none.
    bool result = false;
    // Matching any, the first hit answers true; matching all, the first miss answers false.
    auto decides = [&](bool hit) {
        // Matching all, a hit equals all, so result becomes true and the search goes on until a
        // miss sets it to false. Matching any, a miss leaves result false and the first hit sets
        // it to true.
        if (hit != all) {
            result = hit;
            return true;
        }
        result = result || hit;
        return false;
    };
    // An empty name is skipped rather than tested, since MatchText would answer false and fail
    // every record when matching all.
    if (!m_strFileName.IsEmpty()
        && decides(
            MatchText(m_nFileNameMode, control_text::FromControl(m_strFileName), record->GetFileName())))
        return result;
    for (int i = 0; i < kConditionCount; ++i)
        if (decides(MatchConditions(i, *record)))
            return result;
    if (decides(CompareNumber(m_nWidthOp, m_nWidth, RecordWidth(*record))))
        return result;
    if (decides(CompareNumber(m_nHeightOp, m_nHeight, RecordHeight(*record))))
        return result;
    // The last condition needs no early return, as result holds the answer either way.
    decides(CompareNumber(m_nSizeOp, m_nSize, RecordSizeKB(*record)));
    return result;
}

// Ignores the chosen type and the dialog's conditions. It leaves m_nMatchAll at 0 even when it
// finds nothing, so a later MatchRecord on this object matches any until the member is set again.
bool CSearchDlg::MatchRecordAnyText(const CImageData* record)
{
    m_nMatchAll = 0;
    if (!record || m_strFindText.IsEmpty())
        return false;
    if (MatchText(static_cast<int>(TextMode::Contains), control_text::FromControl(m_strFindText),
            record->GetFileName()))
        return true;
    for (int i = 0; i < kConditionCount; ++i)
        if (MatchAnyField(i, *record))
            return true;
    return false;
}
