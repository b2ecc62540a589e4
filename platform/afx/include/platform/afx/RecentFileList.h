#pragma once

// The list of recently opened files: newest first, at most its size, kept in the profile
// under one section with an entry per file ("File1", "File2" ...). Adding a path already in
// the list moves it to the top. In a menu it replaces the placeholder item of its first
// command with "&1 " and the path shortened to fit, "&2 " ... for the others.

#include "platform/afx/CString.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCSTR section, LPCSTR entryFormat, int size, int maxDisplayLength = 30);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_names.size()); }
    const CString& operator[](int index) const { return m_names.at(static_cast<size_t>(index)); }
    virtual void Add(LPCSTR path);
    virtual void Remove(int index);
    virtual void ReadList();
    virtual void WriteList();
    virtual void UpdateMenu(CCmdUI* cmdUI);
    // The text a menu shows for entry `index`: the path shortened to `maxLength` by putting
    // "..." for folders in its middle, with each "&" doubled.
    virtual BOOL GetDisplayName(
        CString& name, int index, LPCSTR currentDir, int currentDirLength, BOOL atLeastName = TRUE) const;

    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart = 0;
    int m_nMaxDisplayLength = 30;

private:
    std::vector<CString> m_names; // all entries, empty ones at the end
};

// A path shortened to `maxLength` bytes with "..." for the folders in its middle; the file
// name itself is never cut.
CString AfxAbbreviatePath(const CString& path, int maxLength);
