/*
 * Wraps menu handles and keeps track of which object owns which menu. Attach enters the object in
 * a map that FromHandle consults first; a menu without an owner gets a temporary wrapper instead.
 * Detach removes the entry, and DestroyMenu and the destructor go through it.
 */
#include "platform/afx/Menu.h"

#include "platform/afx/TempObjects.h"
#include "platform/afx/Wnd.h"
#include "platform/userresources.h"

#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

class TemporaryMenu : public CMenu {
public:
    // Runs before the base destructor, which then finds no handle and leaves the borrowed menu
    // alive.
    ~TemporaryMenu() override { m_hMenu = nullptr; }
};

std::unordered_map<HMENU, CMenu*>& attachedMenus()
{
    // Built on first use, so a menu attached during static initialization finds the map ready.
    static std::unordered_map<HMENU, CMenu*> map;
    return map;
}

platform::afx::TempMap<HMENU, TemporaryMenu>& temporaryMenus()
{
    static platform::afx::TempMap<HMENU, TemporaryMenu> map;
    return map;
}

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu || !::IsMenu(menu))
        return nullptr;
    if (CMenu* attached = FromHandlePermanent(menu))
        return attached;
    return temporaryMenus().get(menu, [](CMenu& wrapper, HMENU h) { wrapper.m_hMenu = h; });
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    const auto found = attachedMenus().find(menu);
    return found == attachedMenus().end() ? nullptr : found->second;
}

BOOL CMenu::Attach(HMENU menu)
{
    // An object holding a menu refuses another; detach or destroy the first one before attaching.
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    attachedMenus()[menu] = this;
    temporaryMenus().forget(menu);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    // A temporary wrapper is not in this map, so detaching it must not remove the real owner's
    // entry.
    if (menu && FromHandlePermanent(menu) == this)
        attachedMenus().erase(menu);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT id)
{
    return Attach(::LoadMenuA(nullptr, MAKEINTRESOURCEA(id)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    char buffer[1024] = {};
    // The terminator takes one byte, so at most 1023 characters come back. On failure the length
    // is 0 and the text becomes empty.
    const int length = ::GetMenuStringA(m_hMenu, item, buffer, sizeof buffer, flags);
    text = CString(buffer, length);
    return length;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    // With TPM_RETURNCMD among the flags the result is the chosen command's id, or 0 for none,
    // rather than plain success.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
