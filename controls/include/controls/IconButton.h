#pragma once

// An owner-drawn push button with an icon: a flat look that lights up under the mouse, a
// check-box mode that keeps it pressed while checked, and colours of its own. The themed
// form draws its background with the desktop's visual styles when they are on.

#include "controls/OwnerMenu.h"
#include "platform/afx/CommonControls.h"
#include "platform/afx/StandardControls.h"
#include "platform/shell.h"

class CThemeHelper;
using HTHEME = HANDLE;

class CIconButton : public CButton {
    DECLARE_DYNAMIC(CIconButton)
public:
    // Second icons that SetIcon makes from the first.
    static HICON GreyIcon() { return reinterpret_cast<HICON>(static_cast<intptr_t>(-2)); }
    static HICON DarkerIcon() { return reinterpret_cast<HICON>(static_cast<intptr_t>(-3)); }

    // The colours, by index into m_crColors.
    enum ColorIndex { BackColorIn, TextColorIn, BackColorOut, TextColorOut, BackColorFocus, TextColorFocus };

    CIconButton();
    ~CIconButton() override;

    // Icon 0 is shown hovered or pressed, icon 1 otherwise when there is one; GreyIcon() or
    // DarkerIcon() as the second makes it from the first. Answers whether it worked.
    BOOL SetIcon(HICON icon, HICON second = nullptr);
    void ReleaseImages();
    // Only in check-box mode.
    void SetCheck(int check, BOOL repaint = TRUE);
    int GetCheck() const { return m_nCheck; }

    // The copies SetIcon makes: every pixel that is not black turned grey, or darker by a
    // quarter; null when the icon cannot be read.
    static HICON CreateGrayscaleIcon(HICON icon);
    static HICON CreateDarkerIcon(HICON icon);

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    virtual void PaintBackground(CDC* dc, CRect* rect);
    virtual void PaintBorder(CDC* dc, const CRect& rect);
    virtual void PaintIcon(
        CDC* dc, BOOL hasTitle, const CRect& item, CRect* title, BOOL pressed, BOOL disabled);
    // Bitmap images are not provided: draws nothing.
    virtual void PaintBitmap(
        CDC* dc, BOOL hasTitle, const CRect& item, CRect* title, BOOL pressed, BOOL disabled);
    virtual void PaintText(
        CDC* dc, const CString& title, const CRect& item, const CRect& title_, BOOL pressed, BOOL disabled);

    CPoint m_ptImageOrg{3, 3};
    CPoint m_ptPressedOffset{1, 1};
    BOOL m_bFlat = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BYTE m_nAlign = 0;
    BOOL m_bDrawBorder = TRUE;
    BOOL m_bDrawFlatFocus = FALSE;
    COLORREF m_crColors[6] = {};
    COwnerMenu m_menuPopup;
    CToolTipCtrl m_toolTip;
    BOOL m_bAlwaysTrack = TRUE;
    int m_nCheck = 0;
    int m_nTypeStyle = 31;
    DWORD m_dwToolTipStyle = 0;
    // The button's own cursor (owned), shown over it when set.
    HCURSOR m_hCursor = nullptr;

    struct IconRecord {
        HICON icon = nullptr;
        int width = 0;
        int height = 0;
    };
    IconRecord m_icons[2];

protected:
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnKillFocus(CWnd* newFocus);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnClicked();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg void OnCancelMode();
    afx_msg UINT OnGetDlgCode();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT kind);
    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    afx_msg void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    afx_msg LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnSetCheck(WPARAM check, LPARAM);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void setDefaultColors();
    void cancelHover();
    // Where the image goes (layout 0) and how the title's rectangle makes room for it.
    CPoint imagePosition(
        BOOL hasTitle, const CRect& item, CRect* title, int width, int height, BOOL pressed) const;
};

// Loads the visual-styles library at run time and answers through it, or as if there were no
// styles when it is missing; each call looks its function up afresh.
class CThemeHelper {
public:
    CThemeHelper();
    virtual ~CThemeHelper();
    CThemeHelper(const CThemeHelper&) = delete;
    CThemeHelper& operator=(const CThemeHelper&) = delete;

    HTHEME OpenThemeData(HWND window, LPCWSTR classList);
    HRESULT CloseThemeData(HTHEME theme);
    // The parent's background first (when the library has that function and a window is given).
    HRESULT DrawThemeBackground(
        HTHEME theme, HWND window, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    bool IsAppThemed();
    HMODULE module() const { return m_module; }

private:
    FARPROC find(const char* name) const;
    HMODULE m_module = nullptr;
};

class CThemedIconButton : public CIconButton {
    DECLARE_DYNAMIC(CThemedIconButton)
public:
    CThemedIconButton();

    void SetThemeHelper(CThemeHelper* theme);

    void PaintBackground(CDC* dc, CRect* rect) override;
    void PaintBorder(CDC* dc, const CRect& rect) override;

    CThemeHelper* m_pTheme = nullptr;
    BOOL m_bToolbarLook = FALSE;
};
