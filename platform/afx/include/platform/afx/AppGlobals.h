#pragma once

// Process-wide answers of the class library: the application object, its main window, the
// module whose resources are used, and window classes registered on demand.

#include "platform/user.h"

class CWinApp;
class CWnd;

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

// The name of a window class with these attributes and the library's window procedure,
// registered on first use; the same attributes give the same name.
LPCSTR AfxRegisterWndClass(
    UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);
BOOL AfxRegisterClass(WNDCLASSA* windowClass);

// Nothing to prepare on this system; both succeed.
BOOL AfxOleInit();
void AfxEnableControlContainer();
