/*
 * Walks the files that match a pattern, reading one entry ahead of the caller. FindFile fetches
 * the first match into m_next, and FindNextFile moves it into m_current before fetching another,
 * so the getters have nothing to report until FindNextFile has been called.
 */
#include "platform/afx/FileFind.h"

#include "platform/pathparts.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

BOOL CFileFind::FindFile(LPCTSTR pattern, DWORD)
{
    Close();
    const CString wanted = (pattern && *pattern) ? CString(pattern) : CString("*.*");
    m_root = CString(std::string(platform::SplitPath(wanted.str()).folder));
    m_handle = _findfirst(wanted, &m_next);
    m_hasNext = m_handle != -1;
    return m_hasNext;
}

// The result says whether another match follows, not whether this one is valid. With two matches
// the calls return TRUE, then FALSE, and the second file is current after that FALSE, so a loop
// must handle the entry before it stops.
BOOL CFileFind::FindNextFile()
{
    if (!m_hasNext)
        return FALSE;
    m_current = m_next;
    m_started = true;
    m_hasNext = _findnext(m_handle, &m_next) == 0;
    return m_hasNext;
}

void CFileFind::Close()
{
    if (m_handle != -1)
        _findclose(m_handle);
    m_handle = -1;
    m_hasNext = false;
    m_started = false;
    m_current = {};
    m_root.Empty();
}

CString CFileFind::GetFileName() const
{
    return m_started ? CString(m_current.name) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!m_started)
        return {};
    if (m_root.IsEmpty())
        return GetFileName();
    // The root is the one folder that ends with its separator.
    return m_root.str().back() == '/' ? m_root + GetFileName() : m_root + "/" + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A leading dot does not start an extension: ".profile" keeps its whole name.
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFileFind::GetLastWriteTime(time_t& time) const
{
    if (!m_started)
        return FALSE;
    time = static_cast<time_t>(m_current.time_write);
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    return m_started && IsDirectory()
        && (std::strcmp(m_current.name, ".") == 0 || std::strcmp(m_current.name, "..") == 0);
}
