#pragma once

// The Basic page of the record window: the record's fifteen short fields in history combo
// boxes, the object information, the keywords and the coordinate, and the file's facts with
// a thumbnail that opens the full-image pop-up. It loads from the record in memory and stores
// back into it; writing the file is the record window's business.

#include "controls/RecentCombo.h"
#include "platform/afx.h"

#include <array>
#include <cstdint>

class CImageData;
class CRecordPicture;

class CImagePropPage1 : public CPropertyPage {
public:
    static constexpr int kFieldCount = 15;

    CImagePropPage1();
    ~CImagePropPage1() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Shows the Bio page's object information when it was changed there after here.
    BOOL OnSetActive() override;

    // 1 when the page has a window and a record and shows the record, else 0.
    int LoadImageData();
    // True when the page has a window and a record and stored its values into the record.
    bool SaveImageData();
    // Whether the coordinate can go into the record as typed; when not, the user is told why
    // and the field at fault takes the focus. Saving asks this first.
    bool CheckCoordinate();
    // Adds the fields' texts to their histories; the record window calls it once the record
    // is in its file, so that the texts of a save that failed are not offered again.
    void SaveHistories();
    // Shows the record's file facts (dimensions, size, type, times) again, leaving the rest.
    void ShowFileInformation();

    std::array<CRecentCombo, kFieldCount> m_combos;
    std::array<CString, kFieldCount> m_fieldTexts;
    CString m_strObjectInfo;
    std::array<CString, 5> m_fileInfo;
    CStatic m_thumbnail;
    CComboBox m_coordinateKind;
    CListBox m_keywords;
    CImageData* m_pImageData = nullptr;
    // The record window's decode of the record's picture, shared with the other pages.
    CRecordPicture* m_pPicture = nullptr;
    // Shows the record's picture, or its placeholder while the picture is coming; the record
    // window calls it again when the picture is ready.
    void LoadThumbnail();
    CBitmap m_thumbnailBitmap;
    bool m_bModified = false;
    CString m_strX;
    CString m_strY;
    CString m_strZ;
    CString m_strR;
    // When the object information was last changed here (0: not since the load); the Bio page
    // edits the same field, and the later change wins.
    uint64_t m_infoChanged = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // A choice in a drop-down list of a record that cannot be saved is taken back.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnShowRecordAgain(WPARAM, LPARAM);
    afx_msg void OnFieldChanged();
    afx_msg void OnFieldRangeChanged(UINT id);
    afx_msg void OnCoordinateKindChanged();
    afx_msg void OnObjectInfoChanged();
    afx_msg void OnObjectInfoSetFocus();
    afx_msg void OnAddKeyword();
    afx_msg void OnRemoveKeyword();
    afx_msg void OnThumbnailDblClk();
    DECLARE_MESSAGE_MAP()

private:
    void FillKeywordList();
    // Selects the kind list's entry of this kind, or none when the list has no such kind.
    void SelectCoordinateKind(int kind);
    // Whether the coordinate goes: "None" chosen by the user since the load. A coordinate
    // stored with the kind "None" shows it and stays until the user removes it.
    bool RemovesCoordinate() const;
    void StoreCoordinate();
    void StoreKeywords();

    // Set while the page puts a record's texts into its controls: the change notifications
    // that causes are no edits.
    bool m_bLoading = false;
    // The user chose a coordinate kind since the load.
    bool m_bKindChosen = false;
};
