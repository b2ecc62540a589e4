/*
 * Implements frame windows: creation from resources, command routing, layout of bars around a
 * central pane, status messages and self-deletion. Size changes and finished creation lead to
 * RecalcLayout, which lets each bar claim its part of the client area and gives the pane the rest.
 * Menu tracking notes an id in m_nIDTracking, and WM_SETMESSAGESTRING turns it into text on the
 * status bar and records it as the last one shown. Frames must be allocated with new, because they
 * delete themselves once their window is gone.
 */
#include "platform/afx/FrameWnd.h"

#include "platform/afx/WinApp.h"
#include "platform/userresources.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_ENTERIDLE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND(ID_FILE_CLOSE, OnClose)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame asking for its parent frame never gets itself.
    for (CWnd* up = GetParent(); up; up = up->GetParent()) {
        if (up->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(up);
    }
    return nullptr;
}

// Climbs from the window's own frame to the outermost one. The result is null when no frame
// encloses the window.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd))
        ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
        : GetParentFrame();
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    return frame;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
    LPCSTR menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = menuName ? ::LoadMenuA(nullptr, menuName) : nullptr;
    m_strTitle = title;
    // The default rectangle lets the window system choose place and size.
    const bool chosen = rect.left == CW_USEDEFAULT;
    const BOOL created = CWnd::CreateEx(exStyle, className, title, style, rect.left, rect.top,
        chosen ? CW_USEDEFAULT : rect.right - rect.left, chosen ? CW_USEDEFAULT : rect.bottom - rect.top,
        parent ? parent->m_hWnd : nullptr, menu, context);
    // A window that was created owns its menu; after a failure the menu is still ours to destroy.
    if (!created && menu)
        ::DestroyMenu(menu);
    return created;
}

// One id names the title string, the accelerator table and the menu alike.
BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString title;
    title.LoadString(id);
    // Only the part before the first newline is the title: "Editor\nDocument" gives "Editor".
    if (const int end = title.Find('\n'); end >= 0)
        title = title.Left(end);
    if (!title.IsEmpty())
        m_strTitle = title;
    m_hAccelTable = ::LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(id));
    // A title the program set before stays; the resource's title is only the default.
    const CString shown = m_strTitle;
    // Create assigns its title argument to m_strTitle, so it is handed a separate copy rather than
    // that member's own text.
    if (!Create(nullptr, shown, style, rectDefault, parent, MAKEINTRESOURCEA(id), 0, context))
        return FALSE;
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The background brush is given as a system colour index plus one, the form window classes
    // expect. A class named by the caller is left alone.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    if (!(cs.style & WS_CHILD))
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Returning -1 makes window creation fail. The client must exist before the layout below,
    // which looks for the pane among the children.
    if (!OnCreateClient(cs, static_cast<CCreateContext*>(cs->lpCreateParams)))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Accelerators are tried on key messages before the base class sees them. TRUE means the
    // message is used up and must not be dispatched as well.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable
        && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// The frame's own handlers come first, and the application gets what they leave.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (CWnd::OnCmdMsg(id, code, extra, info))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, info);
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

// Runs after the window's last message. The thread's pointer is cleared before the object goes, so
// it does not dangle, and nothing may touch members after the delete.
void CFrameWnd::PostNcDestroy()
{
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0); // the main window's end is the program's end
    }
    delete this; // frames live on the heap and go with their window
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, so its bars and pane keep their last layout.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving children can lead back here, and the flag makes such a nested call return at once.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // Cleared before the bars move, so a delayed layout requested during the pass survives to the
    // next idle time.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    AfxRepositionBars(this, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

// Only marks the work. OnIdleUpdateCmdUI does it later, so several requests in a row cost one
// layout.
void CFrameWnd::DelayRecalcLayout(BOOL notify)
{
    m_nIdleFlags |= idleLayout | (notify ? UINT(idleNotify) : 0u);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags & idleLayout)
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu)
{
    // The system menu's items belong to the window system and are not command items to update.
    if (systemMenu || !popup)
        return;
    AfxUpdateMenuPopup(popup->m_hMenu, this, m_bAutoMenuEnable);
}

// Picks the id whose help text should show: the idle message once the menu has closed, nothing for
// separators and submenus, otherwise the item itself. The message is sent only if the id differs
// from the one last shown.
void CFrameWnd::OnMenuSelect(UINT itemId, UINT flags, HMENU systemMenu)
{
    if (flags == 0xFFFF && !systemMenu) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE; // the menu closed
    } else if (itemId == 0 || (flags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = itemId;
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT why, CWnd* who)
{
    CWnd::OnEnterIdle(why, who);
    // Catches up when the tracked id changed without its text having been shown.
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    // The client window takes the focus the frame gets.
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetFocus(pane);
    else
        CWnd::OnSetFocus(old);
}

// The counterpart of the title rule in LoadFrame: text up to the first newline is the status
// message. Id 0 or a missing string leaves the message empty.
void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    message.Empty();
    if (id == 0 || !message.LoadString(id))
        return;
    if (const int end = message.Find('\n'); end >= 0)
        message = message.Left(end);
}

CWnd* CFrameWnd::GetMessageBar() const
{
    return GetDlgItem(AFX_IDW_STATUS_BAR);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM id, LPARAM text)
{
    const UINT last = m_nIDLastMessage;
    CString message;
    // Explicit text wins over the id. SetMessageText with a string sends id 0, so any later
    // nonzero tracking id counts as a change and replaces it.
    if (text)
        message = reinterpret_cast<LPCSTR>(text);
    else
        GetMessageString(static_cast<UINT>(id), message);
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(message);
    // Both ids are set together, so the idle check finds nothing left to do. The previous id is
    // returned to the sender.
    m_nIDLastMessage = static_cast<UINT>(id);
    m_nIDTracking = static_cast<UINT>(id);
    return last;
}

void CFrameWnd::SetMessageText(LPCSTR text)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::SetMessageText(UINT id)
{
    SendMessage(WM_SETMESSAGESTRING, id);
}

// Offers the shared rectangle to each child in turn through WM_SIZEPARENT, and a bar answers by
// cutting its share off. If a toolbar takes 30 from the top of an 800 by 600 client area, the pane
// gets 800 by 570. Children are asked in Z order, so earlier ones claim their edge first. The pane
// itself is moved last, when the remainder is known.
void AfxRepositionBars(CWnd* parent, UINT leftOverId, CRect* leftOver)
{
    AFX_SIZEPARENTPARAMS layout;
    parent->GetClientRect(&layout.rect);
    HWND pane = nullptr;
    for (HWND child = ::GetWindow(parent->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == leftOverId)
            pane = child;
        else
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (leftOver)
        *leftOver = layout.rect;
    if (pane)
        ::MoveWindow(
            pane, layout.rect.left, layout.rect.top, layout.rect.Width(), layout.rect.Height(), TRUE);
}

BOOL CMiniFrameWnd::CreateEx(
    DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT)
{
    m_strTitle = title;
    // The default rectangle leaves place and size to the window system.
    const bool chosen = rect.left == CW_USEDEFAULT;
    // The tool window style gives the narrow caption and keeps the mini-frame off the taskbar.
    return CWnd::CreateEx(exStyle | WS_EX_TOOLWINDOW, className, title, style, rect.left, rect.top,
        chosen ? CW_USEDEFAULT : rect.right - rect.left, chosen ? CW_USEDEFAULT : rect.bottom - rect.top,
        parent ? parent->m_hWnd : nullptr, nullptr);
}

namespace {
// The topmost visible MDI child under `parent`, looking `depth` levels down (the children sit
// in the frame's client-area window, or in the frame itself).
CWnd* topMdiChild(HWND parent, int depth)
{
    // GW_CHILD and GW_HWNDNEXT run from the top of the Z order down, so the first visible match is
    // the topmost. A whole level is searched before going deeper.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* object = CWnd::FromHandlePermanent(child);
        if (object && object->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && ::IsWindowVisible(child))
            return object;
    }
    if (depth > 1)
        for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (CWnd* found = topMdiChild(child, depth - 1))
                return found;
    return nullptr;
}
} // namespace

CWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    CWnd* active = m_hWnd ? topMdiChild(m_hWnd, 2) : nullptr;
    // Set to FALSE as well when no child is active, so the caller need not initialize it.
    if (maximized)
        *maximized = active && ::IsZoomed(active->m_hWnd);
    return active;
}
