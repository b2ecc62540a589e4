/*
 * Makes the standard controls available as window classes, so that windows can be created from
 * them by class name. One table ties each class name to its window procedure and traits, and both
 * public entry points walk the whole table. Adding a control means adding a row and its header.
 */
#include "Button.h"
#include "ComboBox.h"
#include "ControlClass.h"
#include "Edit.h"
#include "Header.h"
#include "ListBox.h"
#include "ListView.h"
#include "ScrollBar.h"
#include "Static.h"
#include "StatusBar.h"
#include "TabControl.h"
#include "Toolbar.h"
#include "Tooltip.h"
#include "Trackbar.h"
#include "TreeView.h"
#include "platform/commoncontrols.h"

#include <iterator>

namespace platform::controls {

namespace {

// Holds the traits that differ between the classes; what they have in common is set in
// registerEntry().
struct ClassEntry {
    const char* name;
    WNDPROC proc;
    UINT style;
    int background; // a system colour + 1, or 0 for none
    LPCSTR cursor;
};

// A class without CS_DBLCLKS gets the second press of a double click as a plain button-down, so a
// control that handles double clicks needs the flag here.
const ClassEntry kClasses[] = {
    {WC_BUTTONA, ControlClass<Button>::windowProc, CS_DBLCLKS | CS_PARENTDC, COLOR_BTNFACE + 1, IDC_ARROW},
    {WC_STATICA, ControlClass<Static>::windowProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {WC_EDITA, ControlClass<Edit>::windowProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_IBEAM},
    {WC_LISTBOXA, ControlClass<ListBox>::windowProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {WC_COMBOBOXA, ControlClass<ComboBox>::windowProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {WC_SCROLLBARA, ControlClass<ScrollBar>::windowProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {WC_HEADERA, ControlClass<Header>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
    {WC_LISTVIEWA, ControlClass<ListView>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
    {STATUSCLASSNAMEA, ControlClass<StatusBar>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
    {TOOLBARCLASSNAMEA, ControlClass<Toolbar>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
    {TRACKBAR_CLASSA, ControlClass<Trackbar>::windowProc, 0, 0, IDC_ARROW},
    {TOOLTIPS_CLASSA, ControlClass<Tooltip>::windowProc, CS_SAVEBITS, 0, IDC_ARROW},
    {WC_TABCONTROLA, ControlClass<TabControl>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
    {WC_TREEVIEWA, ControlClass<TreeView>::windowProc, CS_DBLCLKS, 0, IDC_ARROW},
};

void registerEntry(const ClassEntry& entry)
{
    WNDCLASSEXA wc;
    wc.lpszClassName = entry.name;
    wc.lpfnWndProc = entry.proc;
    // A global class can be used by every module of the process, not just the one that registers
    // it.
    wc.style = entry.style | CS_GLOBALCLASS;
    wc.hCursor = LoadCursorA(nullptr, entry.cursor);
    // Windows takes a small number in place of a brush as a system colour plus one; the one added
    // keeps colour 0 apart from a null brush, which means no background erasing.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(entry.background));
    RegisterClassExA(&wc); // refused harmlessly when already registered
}

} // namespace

void registerStandardControls()
{
    for (const ClassEntry& entry : kClasses)
        registerEntry(entry);
}

} // namespace platform::controls

void InitCommonControls()
{
    platform::controls::registerStandardControls();
}

// A null pointer or a wrong dwSize is refused. The requested class set is not consulted: a valid
// call registers the whole table.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* classes)
{
    if (!classes || classes->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    platform::controls::registerStandardControls();
    return TRUE;
}
