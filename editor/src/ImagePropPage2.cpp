/*
 * Shows the person data of a record: names, object information, thumbnail and two lists of events
 * and relations. Names and information stay in the controls until SaveImageData, while events and
 * relations are changed in the record as soon as their dialog is confirmed. Each list row carries
 * a plain pointer to an item the record owns, so rows must be rebuilt or removed together with the
 * items. The cell functions supply the text for both display and sorting. The object information
 * is shared with the first page, and change stamps settle which copy is the newer.
 */
#include "editor/ImagePropPage2.h"
#include "editor/BioItemDlg.h"

#include "controls/ControlText.h"
#include "controls/SplashWnd.h"
#include "editor/EditorMessages.h"
#include "editor/ImageProp.h"
#include "editor/LinkRows.h"
#include "editor/ReadOnlyFields.h"
#include "editor/RecordChanges.h"
#include "editor/RecordPicture.h"
#include "editor/RecordThumbnail.h"
#include "records/BioCodes.h"
#include "records/BioData.h"
#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/RelationData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

using control_text::FromControl;
using control_text::ToControl;

namespace {

// A column's position in its array is its column number in the list, which the cell and compare
// functions switch on.
struct Column {
    UINT heading;
    int format;
    int width;
};
// Column 0 carries the link image; columns 1 to 4 must stay in step with the cases in EventCell,
// or texts appear under the wrong heading.
constexpr std::array<Column, 5> kEventColumns = {{
    {IDS_LINK, LVCFMT_CENTER | LVCFMT_IMAGE, 65},
    {IDS_EVENT, LVCFMT_LEFT, 150},
    {IDS_DATE, LVCFMT_LEFT, 100},
    {IDS_PLACE, LVCFMT_LEFT, 150},
    {IDS_INFORMATION, LVCFMT_LEFT, 205},
}};
// Goes with RelationCell in the same way: the birth column, number 2, shows the relation's date.
constexpr std::array<Column, 5> kRelationColumns = {{
    {IDS_LINK, LVCFMT_CENTER | LVCFMT_IMAGE, 65},
    {IDS_RELATION, LVCFMT_LEFT, 150},
    {IDS_BIRTH, LVCFMT_LEFT, 100},
    {IDS_NAME, LVCFMT_LEFT, 150},
    {IDS_INFORMATION, LVCFMT_LEFT, 205},
}};

// Turns each line break into a space, so "a\nb" becomes "a b" and fits a list row. It works on a
// copy; the item keeps its lines.
std::string oneLine(const std::string& text)
{
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// Byte-wise, as unsigned characters; always ascending.
int compareTexts(const CString& first, const CString& second)
{
    return std::strcmp(static_cast<LPCSTR>(first), static_cast<LPCSTR>(second));
}

// Called by the list control with the lParam values of two rows, which AddEventRow set to the
// events themselves, and the clicked column. It compares the texts on show, so dates sort as text
// too: "10" comes before "2". Column 0 has no text and counts as equal.
int compareEvents(LPARAM first, LPARAM second, LPARAM column)
{
    const auto* a = reinterpret_cast<const CEventData*>(first);
    const auto* b = reinterpret_cast<const CEventData*>(second);
    if (!a || !b || column <= 0 || column > 4)
        return 0;
    return compareTexts(CImagePropPage2::EventCell(*a, static_cast<int>(column)),
        CImagePropPage2::EventCell(*b, static_cast<int>(column)));
}

// The same contract for relation rows: the lParam values must be the pointers stored by
// AddRelationRow.
int compareRelations(LPARAM first, LPARAM second, LPARAM column)
{
    const auto* a = reinterpret_cast<const CRelationData*>(first);
    const auto* b = reinterpret_cast<const CRelationData*>(second);
    if (!a || !b || column <= 0 || column > 4)
        return 0;
    return compareTexts(CImagePropPage2::RelationCell(*a, static_cast<int>(column)),
        CImagePropPage2::RelationCell(*b, static_cast<int>(column)));
}

// Inserts the columns in array order, so that position i in the array becomes column i of the
// list.
template <size_t N> void insertColumns(CListCtrl& list, const std::array<Column, N>& columns)
{
    for (size_t i = 0; i < N; ++i)
        list.InsertColumn(
            static_cast<int>(i), LoadStringResource(columns[i].heading), columns[i].format, columns[i].width);
}

} // namespace

BEGIN_MESSAGE_MAP(CImagePropPage2, CPropertyPage)
ON_EN_CHANGE(IDC_BIO_FIRST_NAME, OnNameChanged)
ON_EN_CHANGE(IDC_BIO_FAMILY_NAME, OnNameChanged)
ON_EN_CHANGE(IDC_BIO_OBJECT_INFORMATION, OnInfoChanged)
ON_EN_SETFOCUS(IDC_BIO_OBJECT_INFORMATION, OnInfoSetFocus)
ON_BN_CLICKED(IDC_BIO_EVENT_ADD, OnAddEvent)
ON_BN_CLICKED(IDC_BIO_EVENT_REMOVE, OnRemoveEvent)
ON_BN_CLICKED(IDC_BIO_RELATION_ADD, OnAddRelation)
ON_BN_CLICKED(IDC_BIO_RELATION_REMOVE, OnRemoveRelation)
ON_NOTIFY(NM_DBLCLK, IDC_BIO_EVENTS, OnEventListNotify)
ON_NOTIFY(NM_DBLCLK, IDC_BIO_RELATIONS, OnRelationListNotify)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_BIO_EVENTS, OnEventColumnClick)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_BIO_RELATIONS, OnRelationColumnClick)
ON_REGISTERED_MESSAGE(WM_LINKDROPPED_231, OnLinkDropped)
ON_STN_DBLCLK(IDC_BIO_PICTURE, OnThumbnailDblClk)
END_MESSAGE_MAP()

CImagePropPage2::CImagePropPage2()
    : CPropertyPage(IDD_RECORD_BIO)
{ }

CImagePropPage2::~CImagePropPage2() = default;

// The two lists are only attached here. Of the page's contents, the exchange carries just the
// three texts; events and relations do not pass through it.
void CImagePropPage2::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_BIO_RELATIONS, m_listRelations);
    DDX_Control(dx, IDC_BIO_EVENTS, m_listEvents);
    DDX_Text(dx, IDC_BIO_OBJECT_INFORMATION, m_strInfo);
    DDX_Text(dx, IDC_BIO_FIRST_NAME, m_strFirstName);
    DDX_Text(dx, IDC_BIO_FAMILY_NAME, m_strFamilyName);
    DDX_Control(dx, IDC_BIO_PICTURE, m_staticThumbnail);
    DDX_Control(dx, IDC_BIO_EVENT_ADD, m_btnAddEvent);
    DDX_Control(dx, IDC_BIO_EVENT_REMOVE, m_btnRemoveEvent);
    DDX_Control(dx, IDC_BIO_RELATION_ADD, m_btnAddRelation);
    DDX_Control(dx, IDC_BIO_RELATION_REMOVE, m_btnRemoveRelation);
}

BOOL CImagePropPage2::OnInitDialog()
{
    m_bLoading = true;
    CPropertyPage::OnInitDialog();
    // Without LVS_SHAREIMAGELISTS each list would destroy the image list along with itself,
    // although the other list and the page still use it.
    for (CDropListCtrl* list : {&m_listEvents, &m_listRelations}) {
        // The page owns the image list both lists show.
        list->ModifyStyle(0, LVS_SHAREIMAGELISTS);
        ::DragAcceptFiles(list->m_hWnd, TRUE);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    }
    insertColumns(m_listEvents, kEventColumns);
    insertColumns(m_listRelations, kRelationColumns);
    link_rows::CreateLinkImages(m_imageList, m_nLinkImage, m_nNoLinkImage);
    // A negative index means there is no link image to show, and the lists then do without an
    // image list.
    if (m_nLinkImage >= 0) {
        m_listEvents.SetImageList(&m_imageList, LVSIL_SMALL);
        m_listRelations.SetImageList(&m_imageList, LVSIL_SMALL);
    }
    m_bLoading = false;
    // Fills the page if a record is already set; otherwise it returns at once and the page stays
    // empty.
    LoadImageData();
    return TRUE;
}

BOOL CImagePropPage2::PreTranslateMessage(MSG* msg)
{
    if (CSplashWnd::FilterMessage(msg))
        return TRUE;
    // Returning FALSE hands these keys on before the base class can treat them as dialog keys.
    if (CImageProp::IsRecordWindowKey(msg) || CImageProp::IsSheetKey(msg))
        return FALSE;
    return CPropertyPage::PreTranslateMessage(msg);
}

// The counterpart of the first page's OnSetActive: a text changed there later than here is fetched
// when this page comes to the front. Equal stamps mean both pages already show the same edit.
BOOL CImagePropPage2::OnSetActive()
{
    if (auto* sheet = dynamic_cast<CImageProp*>(GetParent())) {
        CImagePropPage1& basic = sheet->m_page1;
        if (m_hWnd && basic.m_hWnd && basic.m_infoChanged > m_infoChanged) {
            CString text;
            basic.GetDlgItemText(IDC_BASIC_OBJECT_INFORMATION, text);
            TakeInfo(text, basic.m_infoChanged);
        }
    }
    return CPropertyPage::OnSetActive();
}

// Adopts the text together with its stamp. If this page had 5 and the other 8, it now has 8, so
// neither page sees the other as newer.
void CImagePropPage2::TakeInfo(const CString& text, uint64_t changed)
{
    if (!m_hWnd)
        return;
    // The other page's change is no edit of this page's: it neither marks it nor wins over it.
    m_bLoading = true;
    m_strInfo = text;
    SetDlgItemText(IDC_BIO_OBJECT_INFORMATION, text);
    m_infoChanged = changed;
    m_bLoading = false;
}

// Fills the page from the record and drops edits not yet saved. Returns false without a window or
// a record, which is the normal case before the page has first been shown.
bool CImagePropPage2::LoadImageData()
{
    if (!m_hWnd || !m_pRecord)
        return false;
    m_bLoading = true;
    m_bModified = false;
    // Both stamps go back to zero, so edits made to the previous record cannot decide which text
    // is stored for this one.
    m_infoChanged = 0;
    m_basicInfoChanged = 0;
    // A record without person data (one whose file could not be read) shows empty names,
    // never the previous record's.
    m_strFirstName.Empty();
    m_strFamilyName.Empty();
    if (const CBioData* bio = m_pRecord->m_pBio.get()) {
        m_strFirstName = ToControl(bio->GetName(FieldCode::FirstName));
        m_strFamilyName = ToControl(bio->GetName(FieldCode::FamilyName));
    }
    m_strInfo = control_text::ToEditLines(m_pRecord->GetField(FieldCode::ObjectInfo));
    FillEventList();
    FillRelationList();
    LoadThumbnail();
    // Must follow the assignments above, as it copies the three member strings into the controls.
    UpdateData(FALSE);
    ShowFieldsReadOnly(*this, m_pRecord->m_readOnly);
    m_bModified = false;
    m_bLoading = false;
    return true;
}

void CImagePropPage2::LoadThumbnail()
{
    if (m_pRecord)
        ShowRecordThumbnail(*m_pRecord, m_pPicture, m_staticThumbnail, m_bmpThumbnail);
}

// Writes back the names and, if it is the newer copy, the object information. Events and relations
// need no step here, since they were changed in the record itself.
bool CImagePropPage2::SaveImageData()
{
    if (!m_hWnd || !m_pRecord)
        return false;
    UpdateData(TRUE);
    // Names are kept in the person data, so without it there is nowhere to store them and they are
    // passed over.
    if (CBioData* bio = m_pRecord->m_pBio.get()) {
        bio->SetName(FieldCode::FirstName, FromControl(m_strFirstName));
        bio->SetName(FieldCode::FamilyName, FromControl(m_strFamilyName));
    }
    // The Basic page edits the same field and stores it first; this page's copy goes in only
    // when it was changed here, and later than there.
    if (m_infoChanged != 0 && m_infoChanged > m_basicInfoChanged)
        m_pRecord->SetField(FieldCode::ObjectInfo, control_text::FromEditLines(m_strInfo));
    return true;
}

// Typing and list changes both report here, and nothing is noted while the page is loading.
void CImagePropPage2::OnFieldChanged()
{
    if (m_bLoading)
        return;
    NoteRecordChange(*this, m_bModified);
}

void CImagePropPage2::OnNameChanged()
{
    OnFieldChanged();
}

// Draws a new stamp for an edit made by hand. Loading and TakeInfo set m_bLoading, so text they
// put in gets no stamp of its own.
void CImagePropPage2::OnInfoChanged()
{
    if (m_bLoading)
        return;
    m_infoChanged = NextChangeStamp();
    OnFieldChanged();
}

// Drops the selection that tabbing into the field makes, so the next key does not replace the
// text, and scrolls to the caret.
void CImagePropPage2::OnInfoSetFocus()
{
    if (CWnd* edit = GetDlgItem(IDC_BIO_OBJECT_INFORMATION)) {
        edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), -1);
        edit->SendMessage(EM_SCROLLCARET);
    }
}

// Gives the text of one event cell. AddEventRow and compareEvents both use it, so sorting always
// follows what the row shows. Column 0, which has only the image, gives an empty text.
CString CImagePropPage2::EventCell(const CEventData& event, int column)
{
    switch (column) {
    case 1:
        return CString(GetBioCodeName(static_cast<uint32_t>(event.m_code)).c_str());
    case 2:
        return ToControl(event.GetDate());
    case 3:
        return ToControl(event.GetPlaceText());
    case 4:
        return ToControl(oneLine(event.GetInfo()));
    default:
        return CString();
    }
}

// The relation list's counterpart, shared by AddRelationRow and compareRelations; a change to a
// case here changes the sorting too.
CString CImagePropPage2::RelationCell(const CRelationData& relation, int column)
{
    switch (column) {
    case 1:
        return CString(GetBioCodeName(static_cast<uint32_t>(relation.m_code)).c_str());
    case 2:
        return ToControl(relation.GetDate());
    case 3:
        return ToControl(relation.GetName());
    case 4:
        return ToControl(oneLine(relation.GetInfo()));
    default:
        return CString();
    }
}

// Builds the rows anew in the record's order, so a sorting by column and the selection are lost.
// The old rows go first, which leaves an empty list when there is no record, no person data or no
// events.
void CImagePropPage2::FillEventList()
{
    m_listEvents.DeleteAllItems();
    const CBioData* bio = m_pRecord ? m_pRecord->m_pBio.get() : nullptr;
    if (!bio || !bio->m_pEvents)
        return;
    // Items that are not events are left out, since the rows' pointers are later read back as
    // events when sorting.
    for (const auto& item : *bio->m_pEvents)
        if (auto* event = dynamic_cast<CEventData*>(item.get()))
            AddEventRow(*event);
}

// Works like FillEventList: missing data leaves an empty list, and items of another type get no
// row.
void CImagePropPage2::FillRelationList()
{
    m_listRelations.DeleteAllItems();
    const CBioData* bio = m_pRecord ? m_pRecord->m_pBio.get() : nullptr;
    if (!bio || !bio->m_pRelations)
        return;
    for (const auto& item : *bio->m_pRelations)
        if (auto* relation = dynamic_cast<CRelationData*>(item.get()))
            AddRelationRow(*relation);
}

// Appends a row that points to the event without owning it. The pointer holds only as long as the
// record keeps the item, so an event must not be destroyed while its row remains.
void CImagePropPage2::AddEventRow(CEventData& event)
{
    LVITEM row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = m_listEvents.GetItemCount();
    row.pszText = const_cast<LPSTR>("");
    row.iImage = event.m_pLink ? m_nLinkImage : m_nNoLinkImage;
    row.lParam = reinterpret_cast<LPARAM>(&event);
    // The returned index is the row's real place and is used for the cell texts; a negative one
    // means that no row was made.
    const int index = m_listEvents.InsertItem(&row);
    if (index < 0)
        return;
    for (int column = 1; column <= 4; ++column)
        m_listEvents.SetItemText(index, column, EventCell(event, column));
}

// Builds a relation row in the same way, with the same condition on the pointer's lifetime.
void CImagePropPage2::AddRelationRow(CRelationData& relation)
{
    LVITEM row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = m_listRelations.GetItemCount();
    row.pszText = const_cast<LPSTR>("");
    row.iImage = relation.m_pLink ? m_nLinkImage : m_nNoLinkImage;
    row.lParam = reinterpret_cast<LPARAM>(&relation);
    const int index = m_listRelations.InsertItem(&row);
    if (index < 0)
        return;
    for (int column = 1; column <= 4; ++column)
        m_listRelations.SetItemText(index, column, RelationCell(relation, column));
}

// Rows hold copies of the items' texts, so they are rebuilt after an item was added or edited or
// its link changed.
void CImagePropPage2::Refill(bool events)
{
    if (events)
        FillEventList();
    else
        FillRelationList();
}

// Asks for a new event or relation and adds it at the end of the record's list. Nothing is created
// if the dialog is cancelled or the record has no person data.
void CImagePropPage2::AddItem(bool events)
{
    if (!m_pRecord)
        return;
    CBioItemDlg dialog(events ? BioItemKind::Event : BioItemKind::Relation, this);
    dialog.m_strInitialFolder = link_rows::RecordFolder(*m_pRecord).c_str();
    if (dialog.DoModal() != IDOK)
        return;
    CBioData* bio = m_pRecord->m_pBio.get();
    if (!bio)
        return;
    // A reference to the record's own pointer, so that a list created here for the first item
    // belongs to the record and not to this function.
    std::unique_ptr<ItemList>& items = events ? bio->m_pEvents : bio->m_pRelations;
    if (!items)
        items = std::make_unique<ItemList>();
    std::unique_ptr<CItemData> item = dialog.NewItem();
    // The item is filled before it is moved into the list; after the move the local pointer is
    // null.
    StoreItem(*item, dialog);
    items->push_back(std::move(item));
    Refill(events);
    OnFieldChanged();
}

// Changes an item in place, so its address and the row pointers stay valid. It uses m_pRecord
// untested, which OnRowDblClk has checked before calling.
void CImagePropPage2::EditItem(CItemData& item, bool events)
{
    CBioItemDlg dialog(events ? BioItemKind::Event : BioItemKind::Relation, this);
    dialog.m_strInitialFolder = link_rows::RecordFolder(*m_pRecord).c_str();
    dialog.SetItem(&item);
    if (dialog.DoModal() != IDOK)
        return;
    StoreItem(item, dialog);
    Refill(events);
    OnFieldChanged();
}

// Shared by adding and editing. The dialog's remaining values are stored whatever came of setting
// the link.
void CImagePropPage2::StoreItem(CItemData& item, const CBioItemDlg& dialog)
{
    link_rows::SetLinkFromPath(*this, *m_pRecord, item, static_cast<LPCSTR>(dialog.m_strLink));
    dialog.StoreInto(item);
}

void CImagePropPage2::OnAddEvent()
{
    AddItem(true);
}

void CImagePropPage2::OnAddRelation()
{
    AddItem(false);
}

// Takes the selected item out of both the list and the record, or out of neither.
void CImagePropPage2::RemoveItem(CDropListCtrl& list, bool events)
{
    // The selection mark serves as the current row; it is -1 when there is none.
    const int row = static_cast<int>(list.SendMessage(LVM_GETSELECTIONMARK));
    if (row < 0) {
        MessageBox(LoadStringResource(IDS_NO_ITEM_SELECTED), LoadStringResource(IDS_PRODUCT),
            MB_OK | MB_ICONWARNING);
        return;
    }
    const auto* item = reinterpret_cast<const CItemData*>(list.GetItemData(row));
    CBioData* bio = m_pRecord ? m_pRecord->m_pBio.get() : nullptr;
    // Null if there is no person data or its list was never created; both cases end in the message
    // below.
    ItemList* items = !bio ? nullptr : events ? bio->m_pEvents.get() : bio->m_pRelations.get();
    // The item is looked up first: a row goes only with its item, so list and record agree.
    auto found = items && item
        ? std::find_if(items->begin(), items->end(), [item](const auto& held) { return held.get() == item; })
        : ItemList::iterator();
    // The order of the tests matters: without items, found is an empty iterator that must not be
    // compared with end().
    if (!items || !item || found == items->end()) {
        MessageBox(LoadStringResource(IDS_CANNOT_REMOVE_ITEM), LoadStringResource(IDS_PRODUCT),
            MB_OK | MB_ICONERROR);
        return;
    }
    if (!list.DeleteItem(row))
        return;
    // Erasing destroys the item, so it waits until the row pointing to it is gone. If the row
    // could not be deleted, the item stays as well.
    items->erase(found);
    list.SendMessage(LVM_SETSELECTIONMARK, 0, -1);
    // The next row has moved up to the same number. Removing row 2 of 5 leaves 4, and 2 < 4, so
    // the former row 3 gets selected. Removing the last, row 4, leaves nothing selected and the
    // mark at -1.
    if (row < list.GetItemCount()) {
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
    }
    OnFieldChanged();
}

void CImagePropPage2::OnRemoveEvent()
{
    RemoveItem(m_listEvents, true);
}

void CImagePropPage2::OnRemoveRelation()
{
    RemoveItem(m_listRelations, false);
}

// Shared by both lists. A double-click on the link column deals with the link, one on another
// column opens the item for editing. Clicks beside the rows arrive with a row number of -1 and are
// ignored.
void CImagePropPage2::OnRowDblClk(CDropListCtrl& list, const NMHDR* header, bool events)
{
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (!m_pRecord || activate->iItem < 0 || activate->iItem >= list.GetItemCount())
        return;
    auto* item = reinterpret_cast<CItemData*>(list.GetItemData(activate->iItem));
    if (!item)
        return;
    if (activate->iSubItem > 0) {
        // A record that cannot be saved shows its rows; only their links are followed.
        if (!m_pRecord->m_readOnly)
            EditItem(*item, events);
        return;
    }
    // A true result is taken as a changed link, so the row images are refreshed and the change is
    // noted.
    if (link_rows::OnLinkColumnDblClk(*this, *m_pRecord, *item, activate->ptAction.x)) {
        Refill(events);
        OnFieldChanged();
    }
}

void CImagePropPage2::OnEventListNotify(NMHDR* header, LRESULT* result)
{
    OnRowDblClk(m_listEvents, header, true);
    *result = 0;
}

void CImagePropPage2::OnRelationListNotify(NMHDR* header, LRESULT* result)
{
    OnRowDblClk(m_listRelations, header, false);
    *result = 0;
}

// Passes the clicked column to the compare function as its third argument. Only the rows change
// places: each keeps its pointer, and the record's own order is untouched.
void CImagePropPage2::OnEventColumnClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
    m_listEvents.SendMessage(
        LVM_SORTITEMS, static_cast<WPARAM>(click->iSubItem), reinterpret_cast<LPARAM>(&compareEvents));
    *result = 0;
}

// Needs compareRelations, not the event version, because the row pointers are read as relations.
void CImagePropPage2::OnRelationColumnClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
    m_listRelations.SendMessage(
        LVM_SORTITEMS, static_cast<WPARAM>(click->iSubItem), reinterpret_cast<LPARAM>(&compareRelations));
    *result = 0;
}

// Asks each list in turn whether the drop hit one of its items and links that item to the dropped
// file. The search ends at the first match, and the page is marked only if the link was made. The
// result is 1 in each case.
LRESULT CImagePropPage2::OnLinkDropped(WPARAM list, LPARAM row)
{
    if (!m_pRecord)
        return 1;
    for (CDropListCtrl* target : {&m_listEvents, &m_listRelations})
        if (CItemData* item = link_rows::DroppedOnItem(*target, list, row)) {
            if (link_rows::LinkItemToFile(*this, *m_pRecord, *item, target->m_strDroppedPath)) {
                // Rebuilds just the list that took the drop; the other keeps its sorting and
                // selection.
                Refill(target == &m_listEvents);
                OnFieldChanged();
            }
            break;
        }
    return 1;
}

// Does nothing until both a record and its picture are there.
void CImagePropPage2::OnThumbnailDblClk()
{
    if (m_pRecord && m_pPicture)
        ShowRecordPicture(*m_pRecord, *m_pPicture, m_staticThumbnail, this);
}
