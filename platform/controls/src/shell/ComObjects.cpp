// Component objects: the one class the program creates (the shell link), behind the usual
// initialisation of each thread.

#include "ShellLink.h"

#include "platform/shell.h"

const GUID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

thread_local int t_initialisations = 0;

} // namespace

HRESULT CoInitialize(LPVOID)
{
    return t_initialisations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initialisations > 0)
        --t_initialisations;
}

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (t_initialisations == 0)
        return CO_E_NOTINITIALIZED;
    if (!IsEqualGUID(classId, CLSID_ShellLink) || outer || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    IUnknown* link = platform::controls::newShellLink();
    const HRESULT result = link->QueryInterface(iid, object);
    link->Release(); // the caller's reference, if any, is the one QueryInterface gave
    return result;
}
