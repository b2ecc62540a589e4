#pragma once

// Property sheets: pages (dialogs from templates) under a tab control. A page gets its
// window when it is first shown; the start page when the sheet is made. The sheet is as large
// as its largest page. A child sheet (Create with WS_CHILD) has no buttons of its own; Tab
// moves into and out of the pages (WS_EX_CONTROLPARENT), Ctrl+Tab from page to page.

#include "platform/afx/Dialog.h"

#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    // Becoming the shown page; false keeps the page from showing.
    virtual BOOL OnSetActive() { return TRUE; }
    // Leaving the page; the base takes its data and refuses when that fails.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    void OnOK() override { }
    void OnCancel() override { }

    CString m_strCaption;
    UINT m_nTemplateId = 0;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nCurPage); }
    int GetActiveIndex() const { return m_nCurPage; }
    // Before the window exists this chooses the start page.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    CWnd* GetTabControl() const { return FromHandle(m_hTab); }

    // A modeless sheet; style -1 makes a pop-up with a caption.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    virtual BOOL OnInitDialog() { return TRUE; }
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The area pages take, in the sheet's client coordinates.
    CRect pageArea() const;
    BOOL showPage(int index);

    std::vector<CPropertyPage*> m_pages;
    int m_nCurPage = 0;
    HWND m_hTab = nullptr;
    CSize m_pageSize;
};

// The id of a sheet's tab control.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
