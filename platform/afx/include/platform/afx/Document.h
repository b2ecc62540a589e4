#pragma once

// The class library's document: this system opens files through its own classes and keeps
// only the type, which OpenDocumentFile answers (a non-null result means the file opened).

#include "platform/afx/CmdTarget.h"

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
};
