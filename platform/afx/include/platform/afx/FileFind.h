#pragma once

// Walks the entries of one folder that match a pattern ("folder/*.jpg"; "*.*" when none is
// given), in the order the platform lists folders. As in the class library, FindNextFile
// moves to the next entry and answers whether another one follows it, so the last entry
// is reached by a call that answers false.

#include "platform/afx/CString.h"
#include "platform/afx/RuntimeClass.h"
#include "platform/findfile.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override { Close(); }

    BOOL FindFile(LPCTSTR pattern = nullptr, DWORD flags = 0);
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    // The name without its extension.
    CString GetFileTitle() const;
    // The folder of the entries, as the pattern gave it.
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const { return m_current.size; }
    BOOL GetLastWriteTime(time_t& time) const;

    BOOL IsDirectory() const { return (m_current.attrib & _A_SUBDIR) != 0; }
    BOOL IsReadOnly() const { return (m_current.attrib & _A_RDONLY) != 0; }
    BOOL IsHidden() const { return (m_current.attrib & _A_HIDDEN) != 0; }
    BOOL IsDots() const;

private:
    intptr_t m_handle = -1;
    bool m_hasNext = false;
    bool m_started = false;
    _finddata_t m_next = {};
    _finddata_t m_current = {};
    CString m_root;
};
