#pragma once

// A frame: a top-level window with a menu, accelerators, control bars around a client window
// (the pane AFX_IDW_PANE_FIRST) and a status line. It routes commands to itself and then to
// the application, runs the command user interface of a pop-up when it opens (greying items
// without a handler), shows menu prompts while an item is highlighted and deletes itself
// when its window goes; the main window's end ends the program's loop.

#include "platform/afx/AfxIds.h"
#include "platform/afx/Lists.h"
#include "platform/afx/Wnd.h"

// FWS_ADDTOTITLE: the frame's title comes from its resource string.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CControlBar;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
};

// What WM_SIZEPARENT hands each bar: the space left, which the bar takes its part from.
struct AFX_SIZEPARENTPARAMS {
    CRect rect;
    CSize sizeTotal;
    BOOL bStretch = TRUE;
    BOOL bMove = TRUE; // false when only measuring
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    static const CRect rectDefault;

    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
        CCreateContext* context = nullptr);
    // Menu, accelerators and title of resource `id`, then the window.
    virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    void PostNcDestroy() override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) { return TRUE; }

    virtual void RecalcLayout(BOOL notify = TRUE);
    // The layout is redone at the next idle time.
    void DelayRecalcLayout(BOOL notify = TRUE);
    // Status line: a text, or the prompt of a command (its string up to "\n").
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    virtual void GetMessageString(UINT id, CString& message) const;
    CWnd* GetMessageBar() const;
    void SetTitle(LPCSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }

    // Control bars.
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;

    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;
    CString m_strTitle;
    CPtrList m_listControlBars;
    CRuntimeClass* m_pFloatingFrameClass = nullptr;
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    DWORD m_dwDockStyle = 0;

protected:
    enum IdleFlags : UINT { idleLayout = 1, idleNotify = 2 };
    UINT m_nIdleFlags = 0;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    afx_msg void OnMenuSelect(UINT itemId, UINT flags, HMENU systemMenu);
    afx_msg void OnEnterIdle(UINT why, CWnd* who);
    afx_msg LRESULT OnSetMessageString(WPARAM id, LPARAM text);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnBarCheck(UINT id);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()
};

// Lays out the children of `parent`: each bar (a child answering WM_SIZEPARENT) takes its
// part of the client area from the outside in, and the window `leftOverId` gets what is left.
void AfxRepositionBars(CWnd* parent, UINT leftOverId, CRect* leftOver = nullptr);

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
        CWnd* parent = nullptr, UINT id = 0);
};

// Multiple-document frames are not used here; their types exist for kind tests.
class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CWnd* MDIGetActive(BOOL* maximized = nullptr) const;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
};

// Styles of mini-frames.
constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
constexpr DWORD MFS_4THICKFRAME = 0x00000200;
constexpr DWORD MFS_THICKFRAME = 0x00000400;
constexpr DWORD MFS_MOVEFRAME = 0x00000800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x00001000;
// A floating frame that snaps to the bars it holds.
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;
