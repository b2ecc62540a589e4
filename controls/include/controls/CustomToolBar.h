#pragma once

// A toolbar that carries child controls (combo boxes, edits, buttons and other windows) in
// separator slots, shows its buttons' texts in three ways, switches between small and large
// images, and lets the user customise it in the common control's customise dialog, after which
// it saves its state in the registry. Its layout follows the class library's toolbar layout,
// with the rules for the slots: a slot is as wide as its control, and the controls are hidden
// while the bar stands on the left or right edge.

#include "platform/afx/ToolBar.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCustomizeDialog;

class CCustomToolBar : public CToolBar {
    DECLARE_DYNCREATE(CCustomToolBar)
public:
    // A button the customise dialog can offer.
    struct CToolBarButtonInfo {
        TBBUTTON tbButton;
        CString btnText;
        BOOL bInitiallyVisible = FALSE; // put back on the bar by a reset
    };

    enum TextOptions { toNone = -1, toTextLabels = 0, toTextOnRight = 1, toNoTextLabels = 2 };
    enum IconOptions { ioNone = -1, ioSmallIcons = 0, ioLargeIcons = 1 };

    CCustomToolBar();
    ~CCustomToolBar() override;

    // Creates a control of `runtimeClass` (or of its combo box, edit or button base) with the
    // bar as parent and `id` as its id, optionally adds a separator slot for it, and places it
    // in the slot with `id`. Answers the control, owned by the bar, or none.
    CWnd* InsertControl(CRuntimeClass* runtimeClass, LPCSTR text, const CRect& rect, UINT id, DWORD style,
        BOOL addSlot = TRUE);
    BOOL AddButton(int image, LPCSTR text, UINT id, DWORD_PTR data = 0, BYTE style = TBSTYLE_BUTTON);

    void SetTextOptions(int option, BOOL recalculate = TRUE);
    void SetIconOptions(int option, BOOL recalculate = TRUE);
    int GetTextOptions() const { return m_nTextOptions; }
    int GetIconOptions() const { return m_nIconOptions; }
    // In the "selective text on right" mode, only buttons answering true show their text.
    virtual BOOL HasButtonText(UINT id) { return TRUE; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;

    // The common controls' version as major * 65536 + minor, read when the first bar is made.
    static DWORD GetComCtlVersion() { return s_comCtlVersion; }

    BOOL m_bHideChildWndOnVertical = TRUE;
    int m_nImageButtons = 0; // leading catalogue entries whose images come from the bitmap
    CString m_strStateKey;
    CString m_strValueName;
    std::vector<CToolBarButtonInfo> m_buttonCatalogue;

protected:
    // Read again at the next bar's creation; for a bar made under other common controls.
    static void ForgetComCtlVersion() { s_comCtlVersion = 0; }

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg LRESULT OnCustomize(WPARAM, LPARAM);
    afx_msg BOOL OnInitCustomize(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnBeginAdjust(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnEndAdjust(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnQueryInsert(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnQueryDelete(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnGetButtonInfo(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnToolBarChange(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnReset(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnSave(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnRestore(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CSize calcLayout(DWORD mode, int length = -1);
    CSize buttonSize(const std::vector<TBBUTTON>& buttons, int index) const;
    CSize calcSize(const std::vector<TBBUTTON>& buttons) const;
    int wrapToolBar(std::vector<TBBUTTON>& buttons, int width) const;
    void sizeToolBar(std::vector<TBBUTTON>& buttons, int length, bool vertical) const;
    void commitLayout(std::vector<TBBUTTON>& buttons, const std::vector<TBBUTTON>& before, const CSize& size);
    bool isSlot(const TBBUTTON& button) const;
    CWnd* controlOf(UINT id) const;
    void placeControl(CWnd& control, const CRect& slot) const;
    void recalculate();
    // The room around the buttons: borders, gripper and the etched line of a bar that never docks.
    CRect barInsets(bool horizontal) const;
    CRect nonClientInsets() const;
    bool reloadBitmap(CSize imageSize);
    void readColours();
    int textIndexOf(const CString& text);

    friend class CCustomizeDialog;

    int m_nTextOptions = toNone;
    int m_nIconOptions = ioNone;
    std::vector<std::unique_ptr<CWnd>> m_controls; // in insertion order
    std::vector<std::pair<UINT, UINT>> m_dropDowns; // command and menu; nothing adds to it
    HGLOBAL m_saveBlock = nullptr; // the state being saved, freed when the save ends
    COLORREF m_clrBtnHilight = 0;
    COLORREF m_clrBtnShadow = 0;
    COLORREF m_clrBtnFace = 0;
    bool m_horizontalLayout = true; // the orientation of the layout being worked out

    static DWORD s_comCtlVersion;
};
