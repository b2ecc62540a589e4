/*
 * Edits one event or one relation in a dialog whose differences between the two kinds sit in a
 * table of function pointers, the BioItemForm. SetItem copies an item into the dialog's own
 * members before it is shown, OnInitDialog and DoDataExchange carry them to the controls, and OnOK
 * brings them back. The item itself changes only when StoreInto is called. Entry i of m_texts
 * belongs to entry i of the form's texts throughout.
 */
#include "editor/BioItemDlg.h"

#include "controls/ControlText.h"
#include "editor/BioCodeCombo.h"
#include "records/BioCodes.h"
#include "records/EventData.h"
#include "records/RelationData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include <span>
#include <string>
#include <utility>

namespace {

// The browse button beside the link path, in pixels.
constexpr int kBrowseButtonWidth = 15;

// One text of an item: the box that shows it, how an item of the kind reads and sets it, and
// whether it holds lines (broken with "\r\n" in the box, "\n" in the record).
struct ItemText {
    UINT control;
    std::string (*get)(const CItemData&);
    void (*set)(CItemData&, std::string);
    bool lines = false;
};

// Builds a table row from an item class's getter and setter. Both are template arguments, so the
// lambdas capture nothing and convert to the plain function pointers of ItemText. The casts are
// unchecked: a row may only be used on an item of its own class.
template <class Item, std::string (Item::*Get)() const, void (Item::*Set)(std::string)>
constexpr ItemText text(UINT control, bool lines = false)
{
    return {control, [](const CItemData& item) { return (static_cast<const Item&>(item).*Get)(); },
        [](CItemData& item, std::string value) { (static_cast<Item&>(item).*Set)(std::move(value)); }, lines};
}

template <class Item> int32_t codeOf(const CItemData& item)
{
    return static_cast<const Item&>(item).m_code;
}

template <class Item> void setCode(CItemData& item, int32_t code)
{
    static_cast<Item&>(item).m_code = code;
}

template <class Item> std::unique_ptr<CItemData> newItem()
{
    return std::make_unique<Item>();
}

} // namespace

// What sets the kinds apart: the template, the code lists and the texts.
struct BioItemForm {
    UINT dialog;
    void (*fillCodes)(CComboBox& box, int code, bool keepUnlisted);
    int32_t (*code)(const CItemData& item);
    void (*setCode)(CItemData& item, int32_t code);
    std::unique_ptr<CItemData> (*make)();
    // Views one of the static tables below; its order decides which entry of m_texts belongs to
    // which control.
    std::span<const ItemText> texts;
};

namespace {

constexpr ItemText kEventTexts[] = {
    text<CEventData, &CEventData::GetDate, &CEventData::SetDate>(IDC_BIO_ITEM_DATE),
    text<CEventData, &CEventData::GetCountry, &CEventData::SetCountry>(IDC_BIO_ITEM_COUNTRY),
    text<CEventData, &CEventData::GetCity, &CEventData::SetCity>(IDC_BIO_ITEM_CITY),
    text<CEventData, &CEventData::GetParish, &CEventData::SetParish>(IDC_BIO_ITEM_PARISH),
    text<CEventData, &CEventData::GetPlace, &CEventData::SetPlace>(IDC_BIO_ITEM_PLACE),
    text<CEventData, &CEventData::GetSource, &CEventData::SetSource>(IDC_BIO_ITEM_SOURCE),
    text<CEventData, &CEventData::GetInfo, &CEventData::SetInfo>(IDC_BIO_ITEM_INFORMATION, true),
};

constexpr ItemText kRelationTexts[] = {
    text<CRelationData, &CRelationData::GetDate, &CRelationData::SetDate>(IDC_BIO_ITEM_DATE),
    text<CRelationData, &CRelationData::GetName, &CRelationData::SetName>(IDC_BIO_ITEM_NAME),
    text<CRelationData, &CRelationData::GetParish, &CRelationData::SetParish>(IDC_BIO_ITEM_PARISH),
    text<CRelationData, &CRelationData::GetPlace, &CRelationData::SetPlace>(IDC_BIO_ITEM_PLACE),
    text<CRelationData, &CRelationData::GetSource, &CRelationData::SetSource>(IDC_BIO_ITEM_SOURCE),
    text<CRelationData, &CRelationData::GetInfo, &CRelationData::SetInfo>(IDC_BIO_ITEM_INFORMATION, true),
};

const BioItemForm kEventForm{IDD_NEW_EVENT,
    [](CComboBox& box, int code, bool keepUnlisted) {
        bio_code_combo::Fill(box, LoadStringResource(IDS_SELECT_EVENT), {EventCodes()}, code, keepUnlisted);
    },
    codeOf<CEventData>, setCode<CEventData>, newItem<CEventData>, kEventTexts};

const BioItemForm kRelationForm{IDD_NEW_RELATION,
    [](CComboBox& box, int code, bool keepUnlisted) {
        // Two lists give one separator row between them; the event form passes a single list and
        // gets none.
        bio_code_combo::Fill(box, LoadStringResource(IDS_SELECT_RELATION),
            {RelationCodes(), OtherRelationCodes()}, code, keepUnlisted);
    },
    codeOf<CRelationData>, setCode<CRelationData>, newItem<CRelationData>, kRelationTexts};

const BioItemForm& formOf(BioItemKind kind)
{
    return kind == BioItemKind::Event ? kEventForm : kRelationForm;
}

} // namespace

// The form's table sets the number of texts, seven for an event and six for a relation. m_texts
// takes its size from m_form, so m_form must be declared before it in the class.
CBioItemDlg::CBioItemDlg(BioItemKind kind, CWnd* parent)
    : CDialog(formOf(kind).dialog, parent)
    , m_form(formOf(kind))
    , m_texts(m_form.texts.size())
{ }

CBioItemDlg::~CBioItemDlg() = default;

// Call it before the dialog is shown, with an item of the dialog's kind. Null leaves everything as
// it was, m_bHasItem included, and an item without a link leaves m_strLink alone.
void CBioItemDlg::SetItem(const CItemData* item)
{
    if (!item)
        return;
    for (size_t i = 0; i < m_form.texts.size(); ++i) {
        const ItemText& field = m_form.texts[i];
        const std::string value = field.get(*item);
        m_texts[i] = field.lines ? control_text::ToEditLines(value) : control_text::ToControl(value);
    }
    m_nCode = m_form.code(*item);
    if (item->m_pLink)
        m_strLink = control_text::ToControl(item->m_pLink->GetURL());
    m_bHasItem = true;
}

std::unique_ptr<CItemData> CBioItemDlg::NewItem() const
{
    return m_form.make();
}

// Writes the code and the texts but not the link, which stays in m_strLink. The item must be of
// the dialog's kind, as one from NewItem is.
void CBioItemDlg::StoreInto(CItemData& item) const
{
    m_form.setCode(item, m_nCode);
    for (size_t i = 0; i < m_form.texts.size(); ++i) {
        const ItemText& field = m_form.texts[i];
        field.set(item,
            field.lines ? control_text::FromEditLines(m_texts[i]) : control_text::FromControl(m_texts[i]));
    }
}

// Runs in both directions, filling the boxes at the start and reading them on OK. The code and the
// link text are not exchanged here: OnInitDialog sets them and OnOK reads them.
void CBioItemDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BIO_ITEM_CODE, m_comboCode);
    for (size_t i = 0; i < m_form.texts.size(); ++i)
        DDX_Text(dx, m_form.texts[i].control, m_texts[i]);
    DDX_FilePathEdit(dx, IDC_BIO_ITEM_LINK, m_editLink, FILEPATH_OPEN);
}

BOOL CBioItemDlg::OnInitDialog()
{
    // Has to come first: it runs DoDataExchange, which attaches m_comboCode and m_editLink to
    // their windows before the calls below use them.
    CDialog::OnInitDialog();
    m_editLink.SetButtonWidth(kBrowseButtonWidth);
    // Browsing starts in the record's folder, whatever the link box holds.
    if (OPENFILENAME* dialog = m_editLink.GetOpenFileName())
        dialog->lpstrInitialDir = m_strInitialFolder;
    m_editLink.SetWindowText(m_strLink);
    // For an existing item, a code outside the lists keeps a row of its own, so pressing OK
    // without touching the box does not replace it with kNoCode.
    m_form.fillCodes(m_comboCode, m_nCode, m_bHasItem);
    return TRUE;
}

void CBioItemDlg::OnOK()
{
    // An emptied link box leaves the link as it was; the page's link column removes links.
    POSITION position = m_editLink.GetStartPosition();
    // Only the first path in the box is taken.
    if (position)
        m_strLink = m_editLink.GetNextPath(position);
    // The code is read while the box still exists; CDialog::OnOK then collects the texts through
    // DoDataExchange and ends the dialog.
    m_nCode = bio_code_combo::SelectedCode(m_comboCode);
    CDialog::OnOK();
}
