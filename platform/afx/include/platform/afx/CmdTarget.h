#pragma once

// Objects that take commands: they own a message map and route commands through it. Routing
// from one target to others (a frame to its active child and to the application) is done by
// overriding OnCmdMsg.

#include "platform/afx/MessageMap.h"
#include "platform/afx/RuntimeClass.h"

class CCmdUI;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // nCode: CN_COMMAND or a control's notification code for WM_COMMAND, MAKELONG(code,
    // WM_NOTIFY) for notifications, those plus WM_REFLECT_BASE for reflections, or
    // CN_UPDATE_COMMAND_UI with the CCmdUI in `extra`. With `handlerInfo`, only answers
    // whether a handler exists. Answers whether the command was handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // Hourglass while a long command runs.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of this object's map chain for a window message, or null.
    const AFX_MSGMAP_ENTRY* findMessageEntry(UINT message) const;
};

// The state of one user-interface item (a menu item, a toolbar button, a status pane or a
// control) that the command's update handler sets.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // The update is offered to the next target in the route after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Offers the update to `target`; when none handles it and `disableIfNoHandler`, the item
    // is enabled exactly when the target has a command handler for it.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    HMENU m_hMenu = nullptr; // the pop-up whose item this is
    HWND m_hOther = nullptr; // a window that stands for the item (a control)
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Raises the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// Runs the command user interface of every item of a pop-up menu against `target`, as a
// frame does when the pop-up opens. With `disableIfNoHandler`, an item whose command has no
// handler is greyed (system commands, 0xF000 and up, are left alone).
void AfxUpdateMenuPopup(HMENU popup, CCmdTarget* target, BOOL disableIfNoHandler);
