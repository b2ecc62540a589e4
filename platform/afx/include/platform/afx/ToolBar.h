#pragma once

// A toolbar bar: the toolbar control itself as a control bar. Its buttons follow their
// commands' user interface at idle; separators (which may carry controls such as a combo
// box, made over the separator's rectangle) are left alone.

#include "platform/afx/CommonControls.h"
#include "platform/afx/ControlBar.h"

// Button styles in one word: the control's style in the low word, its state in the high
// word with "enabled" turned round into "disabled".
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED);
constexpr UINT TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED);
constexpr UINT TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED);
constexpr UINT TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN);
constexpr UINT TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;
    ~CToolBar() override { m_toolBarCtrl.m_hWnd = nullptr; }

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR)
    {
        return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
    }
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
        UINT id = AFX_IDW_TOOLBAR);
    // Buttons by command id; ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    // For a separator, `image` is its width.
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    CToolBarCtrl& GetToolBarCtrl() const { return m_toolBarCtrl; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

private:
    bool getButton(int index, TBBUTTON& button) const;
    void setButton(int index, const TBBUTTON& button);

    // Stands for this bar's window as the control; not in the permanent map.
    mutable CToolBarCtrl m_toolBarCtrl;
};
