#pragma once

// A toolbar bar: the toolbar control itself as a control bar. Its buttons follow their
// commands' user interface at idle; separators (which may carry controls such as a combo
// box, made over the separator's rectangle) are left alone.

#include "platform/afx/CommonControls.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/Maps.h"

#include <vector>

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
    ~CToolBar() override;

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

    // The image well from a bitmap resource of the resource module. The module and the resource
    // are remembered, so that the images can be made again at another size.
    BOOL LoadBitmap(LPCSTR resourceName);
    BOOL LoadBitmap(UINT resourceId) { return LoadBitmap(MAKEINTRESOURCEA(static_cast<WORD>(resourceId))); }
    // The bitmap's images become the bar's: added to an empty well, else in place of the old
    // ones. The bar owns the bitmap from then on.
    BOOL AddReplaceBitmap(HBITMAP bitmap);
    // Button and image sizes; a button is at least 7 pixels wider and 6 higher than its image.
    void SetSizes(SIZE button, SIZE image);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    HMODULE m_hInstImageWell = nullptr;
    HRSRC m_hRsrcImageWell = nullptr;
    HBITMAP m_hbmImageWell = nullptr;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    // Button texts and their indexes in the control's string pool, made on first use.
    CMapStringToPtr* m_pStringMap = nullptr;
    // The buttons' layout is to be worked out again before the bar is next measured.
    BOOL m_bDelayedButtonLayout = TRUE;

protected:
    // A button's record, and setting one: a record that differs in more than its state
    // replaces the button.
    bool getButton(int index, TBBUTTON& button) const;
    void setButton(int index, const TBBUTTON& button);

private:
    // Stands for this bar's window as the control; not in the permanent map.
    mutable CToolBarCtrl m_toolBarCtrl;
};

namespace platform::afx {
// The packed device-independent bitmap (header, colour table, rows) of a bitmap resource,
// checked to be whole; empty when the resource is missing or damaged. A resource compiled from
// a bitmap file may keep the file's header, which is left out.
std::vector<BYTE> bitmapResourceBits(HMODULE module, HRSRC resource);
// The resource type of bitmaps.
inline LPCSTR bitmapResourceType()
{
    return MAKEINTRESOURCEA(2);
}
} // namespace platform::afx
