/*
 * Walks a popup menu by position and offers its command items to the target through one CCmdUI,
 * whose index and limit a handler may move.
 */
#include "platform/afx/CmdTarget.h"

#include "platform/menus.h"

#include <algorithm>

void AfxUpdateMenuPopup(HMENU popup, CCmdTarget* target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    state.m_hMenu = popup;
    state.m_nIndexMax = static_cast<UINT>(std::max(::GetMenuItemCount(popup), 0));
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = ::GetMenuItemID(popup, static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue; // separators and sub-menus
        // Ids from 0xF000 up are system commands, so they are not greyed for want of a handler.
        state.DoUpdate(target, disableIfNoHandler && state.m_nID < 0xF000);
        // A handler may have added or removed items (the recent-file list does).
        const auto count = static_cast<UINT>(std::max(::GetMenuItemCount(popup), 0));
        if (count < state.m_nIndexMax) {
            // With 5 items and index 2, one removal leaves 4 and index 1, so the loop's increment
            // lands on the item that slid into place.
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
            while (state.m_nIndex < count
                && ::GetMenuItemID(popup, static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}
