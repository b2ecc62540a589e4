/*
 * Sorts one argument per call into option flags, a shell command and a file name, ignoring unknown
 * flags and further names.
 */
#include "platform/afx/CommandLineInfo.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL)
{
    if (!param)
        return;
    if (flag) {
        if (::strcasecmp(param, "nologo") == 0)
            m_bShowSplash = FALSE;
        else if (::strcasecmp(param, "embedding") == 0)
            m_bRunEmbedded = TRUE;
        else if (::strcasecmp(param, "automation") == 0)
            m_bRunAutomated = TRUE;
        else if (::strcasecmp(param, "p") == 0)
            m_nShellCommand = FilePrint;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        // A print flag given before the name stays in force.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}
