/*
 * Ties window handles to CWnd objects and carries messages from Windows to their handlers. A
 * window joins its object through the creation hook or by subclassing; both enter it in the
 * permanent map and install AfxWndProc. From there a message passes through WindowProc to
 * OnWndMsg, which looks for a handler, routes a command or notification, or reflects the message
 * to the control that caused it; what stays unhandled goes to the previous window procedure. A
 * per-thread stack of current messages serves Default and the reflection. WM_NCDESTROY ends the
 * tie and calls PostNcDestroy.
 */
#include "platform/afx/Wnd.h"

#include "CreationHook.h"
#include "WndMaps.h"
#include "platform/afx/AppGlobals.h"

#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

using platform::afx::permanentWindow;

namespace {

// The message each window procedure call is handling, innermost last, for Default().
thread_local std::vector<MSG> currentMessages;

// Keeps a message on the stack for the length of a scope. Handlers that send messages nest, so
// pushes and pops must pair exactly; a copy would pop twice.
class CurrentMessage {
public:
    CurrentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG msg = {};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        currentMessages.push_back(msg);
    }
    ~CurrentMessage() { currentMessages.pop_back(); }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;
};

// The colour messages have consecutive numbers, so the distance from the first one is the control
// type: WM_CTLCOLORSTATIC gives 6, which is CTLCOLOR_STATIC.
bool isCtlColor(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = permanentWindow(window);
    if (!object)
        return ::DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    {
        // The scope ends before finishNcDestroy, which may delete the object. Afterwards the
        // pointer is compared with the map before it is used, since a handler may have deleted the
        // object too.
        const CurrentMessage current(window, message, wParam, lParam);
        result = object->WindowProc(message, wParam, lParam);
    }
    // The object lets go of its window at the very end, whatever its handlers did.
    if (message == WM_NCDESTROY && permanentWindow(window) == object)
        object->finishNcDestroy();
    return result;
}

// Destroys the window if this object is the one registered for it. An object that merely holds a
// copy of the handle leaves the window alone.
CWnd::~CWnd()
{
    if (m_hWnd && permanentWindow(m_hWnd) == this) {
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        // Destroying the window normally detaches the object by way of WM_NCDESTROY, so the handle
        // has to be tested again.
        if (m_hWnd && permanentWindow(m_hWnd) == this)
            Detach();
    }
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (!window || !::IsWindow(window))
        return nullptr; // a stale handle has no object
    if (CWnd* object = permanentWindow(window))
        return object;
    return platform::afx::temporaryWindow(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return window ? permanentWindow(window) : nullptr;
}

// Keeps the pairing one to one: refused if the object already has a window or the window already
// has a permanent object.
BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd || !::IsWindow(window) || permanentWindow(window))
        return FALSE;
    platform::afx::addPermanentWindow(window, this);
    m_hWnd = window;
    return TRUE;
}

// Ends the pairing but leaves the window procedure in place; UnsubclassWindow also puts that back.
HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window && permanentWindow(window) == this)
        platform::afx::removePermanentWindow(window);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!Attach(window))
        return FALSE;
    // Runs with the handle already attached but before messages reach the object.
    PreSubclassWindow();
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Storing AfxWndProc as the previous procedure would make DefWindowProc call back into this
    // object without end.
    if (previous != &AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // The procedure is restored first, because Detach clears the handle needed for it.
    if (m_pfnSuper && ::IsWindow(m_hWnd))
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::finishNcDestroy()
{
    HWND window = m_hWnd;
    // Restored only if AfxWndProc is still installed; someone who subclassed the window later
    // keeps their procedure.
    if (m_pfnSuper && ::GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Detached before PostNcDestroy, so an object that deletes itself there has no window left to
    // destroy.
    Detach();
    PostNcDestroy(); // may delete this object
}

// Lets the previous procedure finish with the message while the handle is still attached, then
// ends the tie. The object may be gone on return, so callers must not touch its members.
void CWnd::OnNcDestroy()
{
    Default();
    if (m_hWnd && permanentWindow(m_hWnd) == this)
        finishNcDestroy();
}

thread_local CWnd* WndCreationHook::creating = nullptr;
thread_local HHOOK WndCreationHook::hook = nullptr;

// Names the object that the next window created on this thread belongs to, and remembers the outer
// one so that the destructor can restore it.
WndCreationHook::WndCreationHook(CWnd* object)
    : m_outerCreating(creating)
    , m_installed(hook == nullptr)
{
    creating = object;
    // One hook serves nested creations (a window creating children in WM_CREATE).
    if (m_installed)
        hook = ::SetWindowsHookExA(WH_CBT, &WndCreationHook::proc, nullptr, 0);
}

WndCreationHook::~WndCreationHook()
{
    if (m_installed) {
        ::UnhookWindowsHookEx(hook);
        hook = nullptr;
    }
    creating = m_outerCreating;
}

LRESULT WndCreationHook::proc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && creating) {
        CWnd* object = creating;
        // Cleared at once, so that windows created while this one is being set up are not given to
        // the same object.
        creating = nullptr;
        auto window = reinterpret_cast<HWND>(wParam);
        // The hook runs before the window's first messages, so the object already receives
        // WM_NCCREATE and WM_CREATE.
        object->Attach(window);
        object->PreSubclassWindow();
        const auto previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        if (previous != &AfxWndProc)
            object->m_pfnSuper = previous;
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
    CCreateContext*)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
    CWnd* parent, UINT id, LPVOID param)
{
    // Turns the corners into a size: left 10, top 20, right 110, bottom 70 become 100 by 50 at
    // (10, 20). For a child window the menu parameter carries its ID.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // PostNcDestroy also runs for a refused creation, so that objects which delete themselves
    // there are not leaked. After FALSE such an object may no longer exist.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }

    HWND window = nullptr;
    bool hooked = false;
    {
        const WndCreationHook creation(this);
        window = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx,
            cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
        hooked = creation.handedOver();
    }

    // Once the window has been handed over, WM_NCDESTROY takes care of PostNcDestroy, and a second
    // call here would repeat it. The return below tests the local handle first because the object
    // may have been deleted by then, and its m_hWnd must not be read.
    if (!hooked) {
        PostNcDestroy(); // the window never came to be
        return FALSE;
    }
    // A window whose WM_CREATE failed was destroyed again and let go of its object.
    return window != nullptr && m_hWnd == window;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// A subclassed window goes on to the procedure it had before, so a standard control keeps its
// built-in behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Repeats the innermost message with its original parameters, whatever the handler did to its
// arguments. Outside a message it does nothing and returns 0.
LRESULT CWnd::Default()
{
    if (currentMessages.empty())
        return 0;
    // A copy, because messages sent during the call push onto the vector and may move its
    // elements.
    const MSG msg = currentMessages.back();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// The pointer leads into the stack, so it must not be kept across a call that can send messages.
const MSG* CWnd::GetCurrentMessage()
{
    return currentMessages.empty() ? nullptr : &currentMessages.back();
}

// Returns whether the message was handled, and writes the result only in that case; otherwise
// WindowProc goes on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT value = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        value = handled ? 0 : value;
    } else if (message == WM_NOTIFY) {
        handled = lParam != 0 && OnNotify(wParam, lParam, &value);
    } else {
        AfxDispatch call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        // The separate colour messages share one WM_CTLCOLOR map entry; commandId tells the
        // handler the control type.
        const UINT mapped = isCtlColor(message) ? WM_CTLCOLOR : message;
        if (isCtlColor(message))
            call.commandId = message - WM_CTLCOLORMSGBOX;
        if (const AFX_MSGMAP_ENTRY* entry = findMessageEntry(mapped)) {
            // A handler may decline, in which case the message is still open for default
            // processing.
            handled = entry->handler(this, call);
            value = call.result;
        } else if (message == WM_NCDESTROY) {
            OnNcDestroy();
            handled = TRUE;
        } else if (isCtlColor(message) || message == WM_DRAWITEM || message == WM_MEASUREITEM
            || ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam != 0)) {
            // The base handlers of these messages give them to the control they concern.
            HWND control = nullptr;
            if (isCtlColor(message) || message == WM_HSCROLL || message == WM_VSCROLL)
                control = reinterpret_cast<HWND>(lParam);
            else if (message == WM_DRAWITEM)
                control = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
            else if (wParam != 0)
                control = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
            handled = control && reflectToControl(control, &value);
        }
    }
    if (handled && result)
        *result = value;
    return handled;
}

BOOL CWnd::reflectToControl(HWND control, LRESULT* result)
{
    return ReflectLastMsg(control, result);
}

// Offers the message to the scroll bar control first. A null bar means the window's own scroll
// bar, which has no control to ask, so default processing follows.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    LRESULT result = 0;
    const MSG* msg = GetCurrentMessage();
    if (!(bar && msg && ReflectLastMsg(reinterpret_cast<HWND>(msg->lParam), &result)))
        Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    LRESULT result = 0;
    const MSG* msg = GetCurrentMessage();
    if (!(bar && msg && ReflectLastMsg(reinterpret_cast<HWND>(msg->lParam), &result)))
        Default();
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item)
{
    if (!(item && ReflectLastMsg(item->hwndItem)))
        Default();
}

void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT*)
{
    // An ID of 0 stands for a menu, which has no control to reflect to.
    if (!(id != 0 && ReflectLastMsg(::GetDlgItem(m_hWnd, id))))
        Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* control, UINT)
{
    LRESULT result = 0;
    if (control && ReflectLastMsg(control->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

// Splits WM_COMMAND into the ID in the low word and the notification code in the high word.
// Control notifications go to the control itself before they are routed as commands.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        code = CN_COMMAND; // menus and accelerators alike
    } else {
        if (ReflectLastMsg(control))
            return TRUE; // the control handled its own notification
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = result;
    notify.pNMHDR = header;
    // The high word marks the code as a notification, so it cannot be taken for a WM_COMMAND code:
    // code -2 becomes 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(header->idFrom),
        static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)), &notify, nullptr);
}

// Passes the message now being handled to the child's object, so it must be called from within the
// parent's handling. A child without a permanent object is not asked. The callee gets a place for
// its result even if the caller wants none.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* object = FromHandlePermanent(child);
    const MSG* msg = GetCurrentMessage();
    if (!object || !msg)
        return FALSE;
    LRESULT ignored = 0;
    return object->OnChildNotify(msg->message, msg->wParam, msg->lParam, result ? result : &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        // Adding WM_REFLECT_BASE sets a control's handlers for its own notifications apart from
        // those a parent has for its children. The ID is 0 because the control is the one
        // answering.
        const int code = static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
        if (OnCmdMsg(0, code, nullptr, nullptr)) {
            if (result)
                *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify;
        notify.pResult = result;
        notify.pNMHDR = header;
        const int code = static_cast<int>(MAKELONG(LOWORD(header->code), WM_REFLECT_BASE + WM_NOTIFY));
        return OnCmdMsg(0, code, &notify, nullptr);
    }
    if (isCtlColor(message)) {
        // A reflected colour handler answering no brush leaves the colour to the parent.
        AfxDispatch call;
        call.message = WM_REFLECT_BASE + WM_CTLCOLOR;
        call.wParam = wParam;
        call.lParam = lParam;
        call.commandId = message - WM_CTLCOLORMSGBOX;
        const AFX_MSGMAP_ENTRY* entry = findMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR);
        // A handler that declines or answers 0 makes this FALSE, so OnCtlColor and OnWndMsg fall
        // through to the parent's default.
        if (!entry || !entry->handler(this, call) || call.result == 0)
            return FALSE;
        if (result)
            *result = call.result;
        return TRUE;
    }
    // These are looked up under their shifted numbers, which OnWndMsg no longer recognises as
    // messages to reflect, so they are not passed on a second time.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_HSCROLL || message == WM_VSCROLL
        || message == WM_PARENTNOTIFY)
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    return FALSE;
}

// Offers the message to the window it is meant for, then to its parents, until one takes it. The
// stop window itself is still asked; a null stop means going up to the top.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = FromHandlePermanent(window); object && object->PreTranslateMessage(msg))
            return TRUE;
        if (window == stop)
            break;
    }
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!onlyPermanent || FromHandlePermanent(child))
            ::SendMessageA(child, message, wParam, lParam);
        // onlyPermanent limits who receives the message, not the descent: a child without a
        // permanent object is skipped, but FromHandle supplies an object through which its own
        // children are reached.
        if (deep && ::GetWindow(child, GW_CHILD)) {
            if (CWnd* object = FromHandle(child))
                object->SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
        }
    }
}

// Updates the children as if they were menu items, with the control ID as the command ID. One
// CCmdUI serves the whole loop, so the handle and ID must be set before each update.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        state.m_hOther = child;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        // Only buttons stand for commands that a missing handler disables.
        const bool button = (::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0;
        state.DoUpdate(target, button && disableIfNoHandler);
    }
}
