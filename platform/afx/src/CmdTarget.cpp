/*
 * Finds handlers for messages and commands in chained message maps and keeps menu items and
 * controls in step with the commands they stand for. A search starts at the map of the object's
 * own class and climbs through pfnGetBaseMap, so an entry in a derived class hides the same one in
 * a base. CCmdUI::DoUpdate sends itself as the extra argument through OnCmdMsg, and the handler
 * found calls back into Enable, SetCheck or SetText.
 */
#include "platform/afx/CmdTarget.h"

#include "platform/menus.h"
#include "platform/standardcontrols.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the chains: its one entry is the end marker the search loops stop at, and the
    // null base getter ends the climb.
    static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::findMessageEntry(UINT message) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxEntryKind::End; ++e) {
            // A registered message gets its number at run time, so the entry points to a variable.
            // Message 0 is excluded because it would match a variable that is still unset.
            if ((e->kind == AfxEntryKind::Message && e->nMessage == message)
                || (e->kind == AfxEntryKind::Registered && e->registered && *e->registered == message
                    && message != 0))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    const bool update = nCode == CN_UPDATE_COMMAND_UI;
    // The high word of nCode can carry a message and the low word the notification code; a high
    // word of zero means WM_COMMAND. For example, 0x004E0005 is code 5 of WM_NOTIFY. Update
    // requests use entries filed under WM_COMMAND.
    const UINT message = update
        ? WM_COMMAND
        : (HIWORD(static_cast<UINT>(nCode)) ? HIWORD(static_cast<UINT>(nCode)) : WM_COMMAND);
    const WORD code = LOWORD(static_cast<UINT>(nCode));
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxEntryKind::End; ++e) {
            const bool kindFits = update
                ? e->kind == AfxEntryKind::UpdateUI
                : (e->kind == AfxEntryKind::Command || e->kind == AfxEntryKind::CommandEx);
            if (!kindFits || e->nMessage != message || nID < e->nID || nID > e->nLastID)
                continue;
            // Both sides are cut to 16 bits, so a negative code in the entry, such as -2, matches
            // 0xFFFE.
            if (!update && static_cast<WORD>(e->nCode) != code)
                continue;
            // A caller that passes handlerInfo just asks who would handle the command; the handler
            // is not run.
            if (handlerInfo) {
                handlerInfo->pTarget = this;
                return TRUE;
            }
            AfxDispatch call;
            call.message = message;
            call.commandId = nID;
            call.extra = extra;
            if (update) {
                auto* cmdUI = static_cast<CCmdUI*>(extra);
                // Cleared before the call, so that the handler can set it to report the item as
                // not handled.
                cmdUI->m_bContinueRouting = FALSE;
                e->handler(this, call);
                return !cmdUI->m_bContinueRouting;
            }
            // The first fitting entry decides, even if its handler returns FALSE; base maps are
            // not tried after it.
            return e->handler(this, call);
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    BeginWaitCursor();
}

CWaitCursor::CWaitCursor()
{
    Restore();
}

CWaitCursor::~CWaitCursor()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

void CWaitCursor::Restore()
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
}

void CCmdUI::Enable(BOOL on)
{
    if (m_hMenu) {
        ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_hOther) {
        // A control losing its enabled state must not keep the focus.
        if (!on && ::GetFocus() == m_hOther)
            ::SendMessageA(::GetParent(m_hOther), WM_NEXTDLGCTL, 0, FALSE);
        ::EnableWindow(m_hOther, on);
    }
    // Tells DoUpdate that a handler has chosen the state itself.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_hMenu) {
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_hOther) {
        // Sent only to controls that report themselves as buttons, since another class may give
        // the same message number a different meaning.
        if (::SendMessageA(m_hOther, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(m_hOther, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_hMenu) {
        // ModifyMenuA replaces the item's flags, so the present state is read first and passed
        // back in.
        const UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION)
            & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
        ::ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_hOther) {
        ::SetWindowTextA(m_hOther, text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !target)
        return TRUE; // separators and pop-up items have nothing to update
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // When no update handler chose a state, the item is enabled exactly if someone handles the
    // command. Passing info makes this a query, so the command does not run.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
