// The main window's look: each menu message goes to the menu look, which owner-draws the
// window's menus, and its bars float in the sizing frame.

#include "controls/MenuLook.h"
#include "shell/MainFrame.h"

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
{
    CFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
    CMenuLook::UpdateMenu(this, popup ? popup->GetSafeHmenu() : nullptr, CMenuLook::HasXPLook(m_hWnd), false);
}

void CMainFrame::OnMeasureItem(int id, MEASUREITEMSTRUCT* item)
{
    CMenuLook::OnMeasureItem(item);
}

void CMainFrame::OnDrawItem(int id, DRAWITEMSTRUCT* item)
{
    if (!CMenuLook::OnDrawItem(item, m_hWnd))
        CFrameWnd::OnDrawItem(id, item);
}

LRESULT CMainFrame::OnMenuChar(UINT character, UINT flags, CMenu* menu)
{
    HMENU handle = menu ? menu->GetSafeHmenu() : nullptr;
    if (handle && CMenuLook::IsOwnerDrawMenu(handle))
        return CMenuLook::OnMenuChar(handle, character, flags);
    return CFrameWnd::OnMenuChar(character, flags, menu);
}
