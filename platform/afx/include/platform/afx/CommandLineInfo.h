#pragma once

// What the command line asks for. Flags start with "-" (a "/" starts a path on this system);
// the first other argument names the file to open.

#include "platform/afx/CString.h"
#include "platform/afx/RuntimeClass.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    // One argument, with its "-" removed when it is a flag.
    virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
};
