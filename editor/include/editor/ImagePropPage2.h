#pragma once

// The Bio page of the record window: the person's names, the object information, a thumbnail
// that opens the full-image pop-up, and the person's events and relations with their links.
// Names and the information reach the record when the sheet saves; events, relations and
// links change the record at once, and the record window's Save writes them to the file.

#include "controls/DropListCtrl.h"
#include "platform/afx.h"

#include <cstdint>

class CEventData;
class CImageData;
class CRecordPicture;
class CItemData;
class CBioItemDlg;
class CItemData;
class CRelationData;

class CImagePropPage2 : public CPropertyPage {
public:
    CImagePropPage2();
    ~CImagePropPage2() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Shows the Basic page's object information when it was changed there after here.
    BOOL OnSetActive() override;

    // False without a window or a record; otherwise shows the record and answers true.
    bool LoadImageData();
    // False without a window or a record; otherwise stores the names (and the information,
    // when it was changed here after the Basic page's copy) and answers true.
    bool SaveImageData();
    // When the information text was last changed here: 0 since the load, else a stamp that
    // orders it against the Basic page's change of the same field.
    uint64_t InfoChangeStamp() const { return m_infoChanged; }
    // Takes the information text that the other page changed later, as if loaded.
    void TakeInfo(const CString& text, uint64_t changed);
    // Set by the sheet: when the Basic page last changed the information (0: not since the load).
    uint64_t m_basicInfoChanged = 0;

    CImageData* m_pRecord = nullptr;
    CDropListCtrl m_listRelations;
    CDropListCtrl m_listEvents;
    CString m_strInfo;
    CString m_strFirstName;
    CString m_strFamilyName;
    CStatic m_staticThumbnail;
    int m_nLinkImage = -1;
    int m_nNoLinkImage = -1;
    CImageList m_imageList;
    CBitmap m_bmpThumbnail;
    // The record window's decode of the record's picture, shared with the other pages.
    CRecordPicture* m_pPicture = nullptr;
    // Shows the record's picture, or its placeholder while the picture is coming; the record
    // window calls it again when the picture is ready.
    void LoadThumbnail();
    CButton m_btnAddEvent;
    CButton m_btnRemoveEvent;
    CButton m_btnAddRelation;
    CButton m_btnRemoveRelation;
    bool m_bModified = false;

    // The row texts of the two lists, as they show and sort.
    static CString EventCell(const CEventData& event, int column);
    static CString RelationCell(const CRelationData& relation, int column);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnNameChanged();
    afx_msg void OnInfoChanged();
    afx_msg void OnInfoSetFocus();
    afx_msg void OnAddEvent();
    afx_msg void OnRemoveEvent();
    afx_msg void OnAddRelation();
    afx_msg void OnRemoveRelation();
    afx_msg void OnEventListNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnRelationListNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnEventColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRelationColumnClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnLinkDropped(WPARAM list, LPARAM row);
    afx_msg void OnThumbnailDblClk();
    DECLARE_MESSAGE_MAP()

private:
    void OnFieldChanged();
    void FillEventList();
    void FillRelationList();
    void AddEventRow(CEventData& event);
    void AddRelationRow(CRelationData& relation);
    // Adds an item the user describes to the events or the relations, or edits one there.
    void AddItem(bool events);
    void EditItem(CItemData& item, bool events);
    // The dialog's link path, code and texts into the item.
    void StoreItem(CItemData& item, const CBioItemDlg& dialog);
    // Removes the item of the list's marked row from the record, then its row.
    void RemoveItem(CDropListCtrl& list, bool events);
    // A double click on a row: the link column's zones, or the edit dialog.
    void OnRowDblClk(CDropListCtrl& list, const NMHDR* header, bool events);
    void Refill(bool events);

    bool m_bLoading = false; // the load's own change notifications are no edits
    uint64_t m_infoChanged = 0;
};
