/*
 * Keeps accelerator tables behind HACCEL handles and turns a matching keyboard message into a
 * WM_COMMAND. Creation copies the caller's entries into a table registered in one handle table for
 * the whole program. Translation looks the handle up, tests the entries in order and acts on the
 * first match. A result of 1 means the message is used up, 0 that nothing was done with it.
 */
#include "HandleTags.h"
#include "Menu.h"

#include <vector>

namespace platform::user {

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

HandleTable<AcceleratorTable>& acceleratorTable()
{
    static HandleTable<AcceleratorTable> table(kAcceleratorHandleTag);
    return table;
}

bool down(int vk)
{
    // GetKeyState sets the high bit of its SHORT while the key is down, so down means negative.
    // The toggle bit alone leaves the value positive.
    return GetKeyState(vk) < 0;
}

bool matches(const ACCEL& a, const MSG& m)
{
    if (a.fVirt & FVIRTKEY) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)
            return false;
        if (m.wParam != a.key)
            return false;
        // Every modifier must be as the entry says.
        return down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) && down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0)
            && down(VK_MENU) == ((a.fVirt & FALT) != 0);
    }
    // A character entry.
    if (m.message != WM_CHAR && m.message != WM_SYSCHAR)
        return false;
    // WM_SYSCHAR is the character typed with Alt, so the message kind is compared with FALT. Shift
    // and Control are not tested here.
    return m.wParam == a.key && ((m.message == WM_SYSCHAR) == ((a.fVirt & FALT) != 0));
}

} // namespace

size_t liveAcceleratorTableCount()
{
    return acceleratorTable().size();
}

} // namespace platform::user

using namespace platform::user;

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    auto table = std::make_shared<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(acceleratorTable().add(table));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    return acceleratorTable().remove(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND window, HACCEL handle, LPMSG message)
{
    auto table = acceleratorTable().get(reinterpret_cast<uintptr_t>(handle));
    if (!table || !message || !IsWindow(window))
        return 0;
    for (const ACCEL& a : table->entries) {
        if (!matches(a, *message))
            continue;
        // A command whose menu item is greyed is swallowed without being sent.
        if (HMENU menu = GetMenu(window)) {
            // Sent before the item is looked up, so the window can grey or enable its items first.
            SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            if (auto ref = locateItem(menu, a.cmd, false); ref && ref->item().grayed())
                return 1;
        }
        // The 1 in the high word tells the window that the command came from an accelerator; a
        // menu choice has 0 there.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
