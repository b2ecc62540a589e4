#pragma once

// The dialog in which the Bio page adds or edits one item of the person, an event or a
// relation: its code from the program's lists for the kind, a link path and the item's texts,
// each kind in a dialog template of its own. It never touches the record: the page fills it
// from an item, runs it and, on OK, stores what it holds into the item.

#include "controls/FilePathEdit.h"
#include "platform/afx.h"

#include <memory>
#include <vector>

class CItemData;
struct BioItemForm;

enum class BioItemKind { Event, Relation };

class CBioItemDlg : public CDialog {
public:
    explicit CBioItemDlg(BioItemKind kind, CWnd* parent = nullptr);
    ~CBioItemDlg() override;

    // Takes the item's texts, code and link path; a null item leaves the dialog empty.
    void SetItem(const CItemData* item);
    // A new, empty item of the dialog's kind.
    std::unique_ptr<CItemData> NewItem() const;
    // Stores the chosen code and the texts into an item of the dialog's kind; the link is the
    // page's to set, from m_strLink.
    void StoreInto(CItemData& item) const;

    CString m_strLink; // shown in the link box when the dialog opens, read back on OK
    CString m_strInitialFolder; // where the link box's file dialog opens
    int m_nCode = -1; // after OK the chosen code, -1 for none

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const BioItemForm& m_form;
    std::vector<CString> m_texts; // in the order of the form's texts
    CComboBox m_comboCode;
    CFilePathEdit m_editLink;
    bool m_bHasItem = false; // filled from an item, whose code is kept even when unlisted
};
