#pragma once

// The base of the dialogs the controls layer builds itself (files, colours). Their windows
// are not made from the program's templates: DoModal hands a filled structure to the
// layer's function, and a hook ties the running dialog to the object for its virtuals.

#include "platform/afx/Dialog.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* parent);

    // OK and Cancel belong to the layer's dialog, which ends itself.
    void OnOK() override { }
    void OnCancel() override { }

protected:
    // The top-level window that owns a modal common dialog: the parent, else the active
    // window, else the main window.
    HWND modalOwner() const;
    // Ties the object to the hook's window while the dialog runs, and unties it after.
    void attachHookWindow(HWND window);
    void detachHookWindow();
};
