/*
 * Registers the window classes for dialogs and menus, each with its own window procedure, a system
 * colour as background and the arrow cursor.
 */
#include "Classes.h"
#include "Lifetime.h"
#include "Menu.h"
#include "platform/dialogs.h"

namespace platform::user {

void registerMoreSystemClasses()
{
    WNDCLASSEXA dialog;
    dialog.lpszClassName = kDialogClass;
    // Dialogs and the bars made from dialog templates answer double-clicks on their background.
    dialog.style = CS_DBLCLKS;
    dialog.lpfnWndProc = DefDlgProcA;
    // Leaves room for one pointer-sized value at offset DWLP_USER, after the dialog's own slots.
    dialog.cbWndExtra = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));
    // A system colour is given as its index plus one, so that index 0 differs from a null brush.
    dialog.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    dialog.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    registerSystemClass(dialog);

    WNDCLASSEXA menu;
    menu.lpszClassName = kMenuClass;
    // CS_SAVEBITS makes saveScreenUnder keep the pixels beneath a menu.
    menu.style = CS_SAVEBITS | CS_DBLCLKS;
    menu.lpfnWndProc = menuWindowProc;
    menu.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_MENU + 1));
    menu.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    registerSystemClass(menu);
}

} // namespace platform::user
