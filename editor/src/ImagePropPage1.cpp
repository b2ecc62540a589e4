/*
 * Puts one record's descriptive fields, coordinate, keywords, file facts and thumbnail on a
 * property page and writes the edits back on request. Loading goes from the record through member
 * strings to the controls; saving takes the same path in reverse. While m_bLoading is set the
 * change handlers do nothing, so filling the page does not count as editing it. CheckCoordinate
 * belongs before SaveImageData, because saving has no way to tell the user about a bad number. The
 * object information also appears on the second page, and change stamps decide whose text is the
 * newer.
 */
#include "editor/ImagePropPage1.h"

#include "controls/ControlText.h"
#include "controls/SplashWnd.h"
#include "editor/ImageProp.h"
#include "editor/KeywordDlg.h"
#include "editor/ReadOnlyFields.h"
#include "editor/RecordChanges.h"
#include "editor/RecordPicture.h"
#include "editor/RecordThumbnail.h"
#include "editor/WholeNumber.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/StringFunctions.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using control_text::FromControl;
using control_text::FromEditLines;
using control_text::ToControl;
using control_text::ToEditLines;

// A row's position in kFields is also its index in m_combos and m_fieldTexts, so loading, saving
// and the histories find the same combo by one number.
struct FieldRow {
    UINT control;
    uint32_t code;
    const char* historyPrefix;
};

// The fifteen combos in control order; there is no control 1083.
constexpr std::array<FieldRow, CImagePropPage1::kFieldCount> kFields = {{
    {IDC_BASIC_HEADLINE, FieldCode::Headline, "Title"},
    {IDC_BASIC_MATTER, FieldCode::Matter, "Regard"},
    {IDC_BASIC_PROJECT, FieldCode::Project, "Project"},
    {IDC_BASIC_OBJECT_DATE, FieldCode::ObjectDate, "Date"},
    {IDC_BASIC_COUNTRY, FieldCode::Country, "Country"},
    {IDC_BASIC_PROVINCE, FieldCode::Province, "Province"},
    {IDC_BASIC_CITY, FieldCode::City, "City"},
    {IDC_BASIC_PARISH, FieldCode::Parish, "Parish"},
    {IDC_BASIC_PLACE, FieldCode::Place, "Place"},
    {IDC_BASIC_LIBRARY, FieldCode::Library, "Library"},
    {IDC_BASIC_SOURCE, FieldCode::Source, "Source"},
    {IDC_BASIC_ORIGIN, FieldCode::Origin, "Origin"},
    {IDC_BASIC_SCAN, FieldCode::Scan, "Scan"},
    {IDC_BASIC_COPYRIGHT, FieldCode::Copyright, "Rights"},
    {IDC_BASIC_CLASSIFIED, FieldCode::Classified, "Secrecy"},
}};

// These values are display only: they are read from the record by position into m_fileInfo, and
// SaveImageData does not write them back.
struct FileInfoRow {
    UINT control;
    uint32_t code;
};
constexpr std::array<FileInfoRow, 5> kFileInfo = {{
    {IDC_BASIC_DIMENSIONS, FieldCode::Dimensions},
    {IDC_BASIC_SIZE, FieldCode::FileSize},
    {IDC_BASIC_FILE_TYPE, FieldCode::FileType},
    {IDC_BASIC_CREATED, FieldCode::CreationTime},
    {IDC_BASIC_MODIFIED, FieldCode::ModificationTime},
}};

// The number in kind goes into the list entry as item data, so a selection is read back by that
// number and not by its position in the list.
struct KindRow {
    UINT text;
    int kind;
};
// No row of kKinds uses 0, which leaves StoreCoordinate free to let 0 mean that nothing is
// selected.
constexpr int kNoCoordinate = 1;
constexpr int kLatitudeLongitude = 3;
constexpr std::array<KindRow, 4> kKinds = {{
    {IDS_COORDINATE_NONE, kNoCoordinate},
    {IDS_COORDINATE_RT90, 2},
    {IDS_COORDINATE_LATLONG, kLatitudeLongitude},
    {IDS_COORDINATE_UTS, 4},
}};

// The coordinate's four edits with the names the user knows them by.
struct ValueRow {
    UINT control;
    const char* name;
    // A pointer to member, so one loop can read the four texts of whichever page object runs it.
    CString CImagePropPage1::*text;
};
// X must stay first and Y second: CheckCoordinate picks row 0 or 1 by number when one of the two
// is missing.
constexpr std::array<ValueRow, 4> kValues = {{
    {IDC_BASIC_COORDINATE_X, "X", &CImagePropPage1::m_strX},
    {IDC_BASIC_COORDINATE_Y, "Y", &CImagePropPage1::m_strY},
    {IDC_BASIC_COORDINATE_Z, "Z", &CImagePropPage1::m_strZ},
    {IDC_BASIC_COORDINATE_R, "R", &CImagePropPage1::m_strR},
}};

constexpr const char* kHistorySection = "History_Basic";

// Cuts blanks at both ends and keeps those inside. For "  a b " the first other character is at 2
// and the last at 4, so 4 - 2 + 1 = 3 characters remain: "a b".
std::string trimmed(const std::string& text)
{
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kBlanks);
    // Text of nothing but blanks has no first character to start from; the empty result makes the
    // callers skip the keyword.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Posted to the page itself: its controls show the record again.
constexpr UINT kShowRecordAgain = WM_APP + 102;

} // namespace

// The coordinate kind has a handler of its own, apart from the ranges, because a choice made there
// must also be remembered as the user's.
BEGIN_MESSAGE_MAP(CImagePropPage1, CPropertyPage)
ON_MESSAGE(kShowRecordAgain, OnShowRecordAgain)
ON_CONTROL_RANGE(CBN_EDITCHANGE, IDC_BASIC_HEADLINE, IDC_BASIC_CLASSIFIED, OnFieldRangeChanged)
ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_BASIC_HEADLINE, IDC_BASIC_CLASSIFIED, OnFieldRangeChanged)
ON_CONTROL_RANGE(EN_CHANGE, IDC_BASIC_COORDINATE_X, IDC_BASIC_COORDINATE_R, OnFieldRangeChanged)
ON_CBN_SELCHANGE(IDC_BASIC_COORDINATE_KIND, OnCoordinateKindChanged)
ON_EN_CHANGE(IDC_BASIC_OBJECT_INFORMATION, OnObjectInfoChanged)
ON_EN_SETFOCUS(IDC_BASIC_OBJECT_INFORMATION, OnObjectInfoSetFocus)
ON_BN_CLICKED(IDC_BASIC_KEYWORD_ADD, OnAddKeyword)
ON_BN_CLICKED(IDC_BASIC_KEYWORD_REMOVE, OnRemoveKeyword)
ON_STN_DBLCLK(IDC_BASIC_THUMBNAIL, OnThumbnailDblClk)
END_MESSAGE_MAP()

CImagePropPage1::CImagePropPage1()
    : CPropertyPage(IDD_RECORD_BASIC)
{ }

CImagePropPage1::~CImagePropPage1() = default;

// Runs in both directions, as UpdateData asks. Each combo is attached to its member before its
// text is exchanged, and the kind and keyword lists take part as controls only, so their contents
// have to be filled and read separately.
void CImagePropPage1::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    for (size_t i = 0; i < kFields.size(); ++i) {
        DDX_Control(dx, static_cast<int>(kFields[i].control), m_combos[i]);
        DDX_CBString(dx, static_cast<int>(kFields[i].control), m_fieldTexts[i]);
    }
    DDX_Text(dx, IDC_BASIC_OBJECT_INFORMATION, m_strObjectInfo);
    DDX_Control(dx, IDC_BASIC_THUMBNAIL, m_thumbnail);
    for (size_t i = 0; i < kFileInfo.size(); ++i)
        DDX_Text(dx, static_cast<int>(kFileInfo[i].control), m_fileInfo[i]);
    DDX_Control(dx, IDC_BASIC_COORDINATE_KIND, m_coordinateKind);
    DDX_Control(dx, IDC_BASIC_KEYWORDS, m_keywords);
    // The coordinate is exchanged as text, not as numbers, so that anything typed reaches
    // CheckCoordinate, which can name the field and quote the input.
    DDX_Text(dx, IDC_BASIC_COORDINATE_X, m_strX);
    DDX_Text(dx, IDC_BASIC_COORDINATE_Y, m_strY);
    DDX_Text(dx, IDC_BASIC_COORDINATE_Z, m_strZ);
    DDX_Text(dx, IDC_BASIC_COORDINATE_R, m_strR);
}

BOOL CImagePropPage1::OnInitDialog()
{
    // Set before the base class call, which already exchanges data with the controls.
    m_bLoading = true;
    CPropertyPage::OnInitDialog();
    for (const KindRow& row : kKinds) {
        const int index = m_coordinateKind.AddString(LoadStringResource(row.text));
        // AddString returns the position the entry really got, or a negative value on failure, in
        // which case there is no entry to attach the number to.
        if (index >= 0)
            m_coordinateKind.SetItemData(index, static_cast<DWORD_PTR>(row.kind));
    }
    for (size_t i = 0; i < kFields.size(); ++i)
        m_combos[i].LoadHistory(kHistorySection, kFields[i].historyPrefix, TRUE);
    m_bLoading = false;
    // A record may have been set before the window existed; LoadImageData does nothing without a
    // window, so it is caught up here.
    if (m_pImageData)
        LoadImageData();
    return TRUE;
}

BOOL CImagePropPage1::PreTranslateMessage(MSG* msg)
{
    if (CSplashWnd::FilterMessage(msg))
        return TRUE;
    // FALSE leaves these keys untranslated, so the base class's dialog key handling does not use
    // them up and the parent windows get their turn.
    if (CImageProp::IsRecordWindowKey(msg) || CImageProp::IsSheetKey(msg))
        return FALSE;
    return CPropertyPage::PreTranslateMessage(msg);
}

// Takes over the object information from the second page if it was changed there later than here.
// With stamps 5 here and 8 there, the text is copied and this page's stamp becomes 8, so the next
// activation finds nothing newer.
BOOL CImagePropPage1::OnSetActive()
{
    auto* sheet = dynamic_cast<CImageProp*>(GetParent());
    const CImagePropPage2* bio = sheet ? &sheet->m_page2 : nullptr;
    if (m_hWnd && bio && bio->m_hWnd && bio->InfoChangeStamp() > m_infoChanged) {
        CString text;
        // Read from the control itself, since the other page's member string may lag behind what
        // has been typed.
        bio->GetDlgItemText(IDC_BIO_OBJECT_INFORMATION, text);
        m_bLoading = true;
        m_strObjectInfo = text;
        SetDlgItemText(IDC_BASIC_OBJECT_INFORMATION, text);
        // The other page's stamp is adopted rather than a new one drawn; a new one would make this
        // copy look like a later edit.
        m_infoChanged = bio->InfoChangeStamp();
        m_bLoading = false;
    }
    return CPropertyPage::OnSetActive();
}

// Fills the page from the record and forgets earlier edits. Returns 0 if there is no window or no
// record yet, and 1 once the page is filled. Unsaved input in the controls is overwritten.
int CImagePropPage1::LoadImageData()
{
    if (!m_hWnd || !m_pImageData)
        return 0;
    m_bLoading = true;
    CImageData& record = *m_pImageData;
    for (size_t i = 0; i < kFields.size(); ++i)
        m_fieldTexts[i] = ToControl(record.GetField(kFields[i].code));
    m_strObjectInfo = ToEditLines(record.GetField(FieldCode::ObjectInfo));
    for (size_t i = 0; i < kFileInfo.size(); ++i)
        m_fileInfo[i] = ToControl(record.GetField(kFileInfo[i].code));
    if (const Coordinate* coordinate = record.m_pCoordinate.get()) {
        m_strX = coordinate->GetXText().c_str();
        m_strY = coordinate->GetYText().c_str();
        m_strZ = coordinate->GetZText().c_str();
        m_strR = coordinate->GetRText().c_str();
    } else {
        // Emptied explicitly, or the previous record's coordinate would stay on the page and be
        // stored in this one.
        m_strX.Empty();
        m_strY.Empty();
        m_strZ.Empty();
        m_strR.Empty();
    }
    LoadThumbnail();
    FillKeywordList();
    // A record without a coordinate offers latitude and longitude for a new one.
    const Coordinate* coordinate = record.m_pCoordinate.get();
    SelectCoordinateKind(coordinate ? coordinate->m_type : kLatitudeLongitude);
    // The kind just shown comes from the record or the default, not from the user, so
    // RemovesCoordinate must not act on it.
    m_bKindChosen = false;
    // Comes after the member strings are set, because this is the step that carries them into the
    // controls.
    UpdateData(FALSE);
    ShowFieldsReadOnly(*this, record.m_readOnly);
    m_bModified = false;
    // Zero means not edited since loading.
    m_infoChanged = 0;
    m_bLoading = false;
    return 1;
}

// Refreshes the file facts alone. The controls are written one by one because UpdateData(FALSE)
// would also put the old member strings over text typed in the other fields and not yet saved.
void CImagePropPage1::ShowFileInformation()
{
    if (!m_hWnd || !m_pImageData)
        return;
    for (size_t i = 0; i < kFileInfo.size(); ++i) {
        m_fileInfo[i] = ToControl(m_pImageData->GetField(kFileInfo[i].code));
        SetDlgItemText(static_cast<int>(kFileInfo[i].control), m_fileInfo[i]);
    }
}

void CImagePropPage1::LoadThumbnail()
{
    if (m_pImageData)
        ShowRecordThumbnail(*m_pImageData, m_pPicture, m_thumbnail, m_thumbnailBitmap);
}

// Uses m_pImageData without testing it, so the caller must have done so, as LoadImageData does. A
// record without keywords leaves the list empty.
void CImagePropPage1::FillKeywordList()
{
    m_keywords.ResetContent();
    const std::vector<std::string>* keywords = m_pImageData->GetKeywords(false);
    if (!keywords)
        return;
    for (const std::string& keyword : *keywords)
        if (!keyword.empty())
            m_keywords.AddString(ToControl(keyword));
}

// Returns true once the values have been offered to the record, which does not mean that it
// accepted them. False means there was no window or no record.
bool CImagePropPage1::SaveImageData()
{
    if (!m_hWnd || !m_pImageData)
        return false;
    // Fetches the typed text first; StoreCoordinate works on the member strings and would
    // otherwise store the values last loaded.
    UpdateData(TRUE);
    CImageData& record = *m_pImageData;
    // Every field is stored, changed or not; a read-only record refuses them.
    for (size_t i = 0; i < kFields.size(); ++i)
        record.SetField(kFields[i].code, FromControl(m_fieldTexts[i]));
    record.SetField(FieldCode::ObjectInfo, FromEditLines(m_strObjectInfo));
    StoreCoordinate();
    StoreKeywords();
    return true;
}

void CImagePropPage1::SaveHistories()
{
    if (!m_hWnd)
        return;
    // Another record window may have saved these histories since this page read them: read
    // again, its texts stay in them rather than being written over by this page's older list.
    m_bLoading = true;
    for (size_t i = 0; i < kFields.size(); ++i) {
        CRecentCombo& combo = m_combos[i];
        CString text;
        // The text on show is set aside, since reloading refills the combo, then put back so that
        // SaveHistory finds it there.
        combo.GetWindowText(text);
        combo.LoadHistory(kHistorySection, kFields[i].historyPrefix, TRUE);
        combo.SetWindowText(text);
        combo.SaveHistory(TRUE);
    }
    m_bLoading = false;
}

// Clears the selection first, so a kind that is not in the list leaves nothing selected. For a
// stored kind of 7, no entry matches, StoreCoordinate sees no choice and keeps the 7.
void CImagePropPage1::SelectCoordinateKind(int kind)
{
    m_coordinateKind.SetCurSel(-1);
    for (int i = 0; i < m_coordinateKind.GetCount(); ++i)
        if (static_cast<int>(m_coordinateKind.GetItemData(i)) == kind)
            m_coordinateKind.SetCurSel(i);
}

// Tells whether the coordinate on the page can be stored, and if not, shows a message and leads
// the user to the field. Removal is tested first, then each number, then that X and Y come
// together. Without a window nothing was edited, so nothing can be wrong.
bool CImagePropPage1::CheckCoordinate()
{
    if (!m_hWnd)
        return true;
    UpdateData(TRUE);
    if (RemovesCoordinate())
        return true; // whatever the fields hold
    // Shows the message, moves the focus to the field and selects its whole text for retyping. It
    // returns false so that the checks can pass its result straight on.
    const auto refuse = [this](const ValueRow& row, const std::string& text) {
        MessageBox(text.c_str(), LoadStringResource(IDS_SAVE), MB_OK | MB_ICONERROR);
        if (CWnd* field = GetDlgItem(static_cast<int>(row.control))) {
            GotoDlgCtrl(field);
            field->SendMessage(EM_SETSEL, 0, -1);
        }
        return false;
    };
    // Blank fields pass here; the first field in the order X, Y, Z, R that holds something other
    // than a whole number is reported.
    for (const ValueRow& row : kValues) {
        const std::string typed = FromControl(this->*row.text);
        if (!IsBlank(typed) && !ReadWholeNumber(typed))
            return refuse(row,
                FormatString(
                    LoadStringResourceStd(IDS_COORDINATE_WHOLE_NUMBERS).c_str(), row.name, typed.c_str()));
    }
    const bool noX = IsBlank(FromControl(m_strX));
    const bool noY = IsBlank(FromControl(m_strY));
    // Both blank is allowed and means no coordinate. With X "12" and Y blank, noX is false and noY
    // true, so row 1, the Y field, is the one reported.
    if (noX != noY)
        return refuse(kValues[noX ? 0 : 1], LoadStringResourceStd(IDS_COORDINATE_NEEDS_X_AND_Y));
    return true;
}

// True only if the user picked the entry for no coordinate since the last load. Merely seeing that
// entry selected, because the record's own kind is 1, removes nothing.
bool CImagePropPage1::RemovesCoordinate() const
{
    const int selected = m_coordinateKind.GetCurSel();
    return m_bKindChosen && selected >= 0
        && static_cast<int>(m_coordinateKind.GetItemData(selected)) == kNoCoordinate;
}

// Replaces, removes or keeps the record's coordinate. X and Y both blank remove it just as the
// explicit choice does, whatever Z and R hold.
void CImagePropPage1::StoreCoordinate()
{
    const int selected = m_coordinateKind.GetCurSel();
    const int chosen = selected >= 0 ? static_cast<int>(m_coordinateKind.GetItemData(selected)) : 0;
    if (RemovesCoordinate() || (IsBlank(FromControl(m_strX)) && IsBlank(FromControl(m_strY)))) {
        m_pImageData->SetCoordinate(nullptr);
        return;
    }
    // The record window refuses to save what is no whole number (CheckCoordinate); should it
    // come here all the same, the record keeps what it had rather than a cut value.
    const auto x = ReadWholeNumber(FromControl(m_strX));
    const auto y = ReadWholeNumber(FromControl(m_strY));
    if (!x || !y)
        return;
    // Z and R are optional: a blank one is stored as 0.
    const int32_t z = ReadWholeNumber(FromControl(m_strZ)).value_or(0);
    const int32_t r = ReadWholeNumber(FromControl(m_strR)).value_or(0);
    // A kind the list does not offer (none selected) stays the record's own.
    const Coordinate* present = m_pImageData->m_pCoordinate.get();
    // The user's selection comes first, then the record's present kind, then latitude and
    // longitude. With nothing selected and no coordinate in the record, the result is 3.
    const int kind = chosen != 0 ? chosen : present ? present->m_type : kLatitudeLongitude;
    m_pImageData->SetCoordinate(std::make_unique<Coordinate>(kind, *x, *y, z, r));
}

// Rewrites the record's keywords from the list box, in the order shown there. With no rows the
// keywords are deleted instead of being left as an empty set.
void CImagePropPage1::StoreKeywords()
{
    const int count = m_keywords.GetCount();
    if (count <= 0) {
        m_pImageData->DeleteKeywords();
        return;
    }
    // Asked with true, unlike in FillKeywordList, since the result is used here without a null
    // test.
    std::vector<std::string>* keywords = m_pImageData->GetKeywords(true);
    keywords->clear();
    for (int i = 0; i < count; ++i) {
        CString text;
        m_keywords.GetText(i, text);
        const std::string keyword = trimmed(FromControl(text));
        if (!keyword.empty())
            keywords->push_back(keyword);
    }
}

// Stops a combo choice on a read-only record. Returning TRUE keeps the notification from the
// message map, so the page is not marked as changed, and the posted message restores the text the
// choice replaced.
BOOL CImagePropPage1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pImageData && m_pImageData->m_readOnly && IsChoiceInComboBox(wParam, lParam)) {
        // Once the list has closed: the record is as it was, and so are the fields.
        PostMessage(kShowRecordAgain);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CImagePropPage1::OnShowRecordAgain(WPARAM, LPARAM)
{
    LoadImageData();
    return 0;
}

void CImagePropPage1::OnFieldRangeChanged(UINT)
{
    OnFieldChanged();
}

// Remembers that the kind was chosen by hand, which RemovesCoordinate requires before it lets a
// coordinate go.
void CImagePropPage1::OnCoordinateKindChanged()
{
    if (!m_bLoading)
        m_bKindChosen = true;
    OnFieldChanged();
}

// The handlers for fields, object information and keywords all end here, so this one test of
// m_bLoading keeps loading from marking the page.
void CImagePropPage1::OnFieldChanged()
{
    if (m_bLoading)
        return;
    NoteRecordChange(*this, m_bModified);
}

// Tests m_bLoading itself, ahead of OnFieldChanged, because a stamp drawn during loading would
// pass for an edit. Both pages rely on a later stamp being the greater one.
void CImagePropPage1::OnObjectInfoChanged()
{
    if (m_bLoading)
        return;
    m_infoChanged = NextChangeStamp();
    OnFieldChanged();
}

// Tabbing into an edit selects its whole text, which the next key would replace. A start of -1
// drops that selection, and the view then scrolls to the caret.
void CImagePropPage1::OnObjectInfoSetFocus()
{
    if (CWnd* edit = GetDlgItem(IDC_BASIC_OBJECT_INFORMATION)) {
        edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), -1);
        edit->SendMessage(EM_SCROLLCARET);
    }
}

// Adds the keyword to the list box only; the record gets it when StoreKeywords runs.
void CImagePropPage1::OnAddKeyword()
{
    CKeywordDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string keyword = trimmed(static_cast<LPCSTR>(dialog.m_strKeyword));
    if (keyword.empty())
        return;
    m_keywords.AddString(keyword.c_str());
    OnFieldChanged();
}

void CImagePropPage1::OnRemoveKeyword()
{
    const int selected = m_keywords.GetCurSel();
    // GetCurSel gives -1 when no row is selected.
    if (selected < 0) {
        MessageBox(
            LoadStringResource(IDS_NOTHING_SELECTED), LoadStringResource(IDS_REMOVE), MB_OK | MB_ICONERROR);
        return;
    }
    m_keywords.DeleteString(static_cast<UINT>(selected));
    OnFieldChanged();
}

// Needs the picture as well as the record, so a double-click does nothing while m_pPicture is
// empty.
void CImagePropPage1::OnThumbnailDblClk()
{
    if (m_pImageData && m_pPicture)
        ShowRecordPicture(*m_pImageData, *m_pPicture, m_thumbnail, this);
}
