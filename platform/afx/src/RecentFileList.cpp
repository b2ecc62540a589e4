/*
 * Keeps a fixed number of file paths, newest first, and shows them as menu items in the place of a
 * placeholder. ReadList and WriteList carry the slots to and from the application's profile, while
 * Add and Remove reorder them without changing their number. Unused slots are empty strings.
 * UpdateMenu rebuilds the items from GetDisplayName, which shortens each path with
 * AfxAbbreviatePath.
 */
#include "platform/afx/RecentFileList.h"

#include "platform/afx/AfxIds.h"
#include "platform/afx/CmdTarget.h"
#include "platform/afx/WinApp.h"
#include "platform/menus.h"
#include "platform/pathparts.h"

#include <algorithm>

CString AfxAbbreviatePath(const CString& path, int maxLength)
{
    if (path.GetLength() <= maxLength)
        return path;
    const std::string& text = path.str();
    const platform::PathParts parts = platform::SplitPath(text);
    if (parts.folder.empty())
        return path;
    const size_t nameStart = text.size() - parts.name.size() - 1; // at the last "/"
    // The head is the root and the first folder ("/home/"), kept when there is room.
    const size_t headEnd = text.find('/', std::min(text.find_first_not_of('/'), text.size()));
    // The head stays empty when the first folder is also the last, as in "/home/a.txt", since no
    // folder would be left to drop.
    const std::string head
        = headEnd == std::string::npos || headEnd >= nameStart ? std::string() : text.substr(0, headEnd + 1);
    // Drop folders after the head, from the left, until the rest fits.
    for (size_t cut = head.size(); cut <= nameStart;) {
        // For "/home/user/docs/work/a.txt" and a limit of 20, cutting "user" gives
        // "/home/.../docs/work/a.txt" with 25 characters, and cutting "docs" too gives
        // "/home/.../work/a.txt" with 20, which fits. The first round drops nothing and only finds
        // the next slash.
        const std::string candidate = head + "..." + text.substr(cut > head.size() ? cut - 1 : nameStart);
        if (cut > head.size() && static_cast<int>(candidate.size()) <= maxLength)
            return CString(candidate);
        const size_t next = text.find('/', cut);
        if (next == std::string::npos || next > nameStart)
            break;
        cut = next + 1;
    }
    const std::string shortest = head + "..." + text.substr(nameStart);
    if (static_cast<int>(shortest.size()) <= maxLength)
        return CString(shortest);
    return CString(text.substr(nameStart + 1)); // the name alone, however long
}

// At least one slot is made, so front() and end() - 1 are valid even for a size of 0.
CRecentFileList::CRecentFileList(
    UINT start, LPCSTR section, LPCSTR entryFormat, int size, int maxDisplayLength)
    : m_strSectionName(section)
    , m_strEntryFormat(entryFormat)
    , m_nStart(start)
    , m_nMaxDisplayLength(maxDisplayLength)
    , m_names(static_cast<size_t>(std::max(size, 1)))
{ }

void CRecentFileList::Add(LPCSTR path)
{
    if (!path || !*path)
        return;
    // Paths are compared exactly: file names on this system differ by letter case.
    auto found = std::find(m_names.begin(), m_names.end(), CString(path));
    // A new path takes over the last slot, the oldest or an empty one. With A, B, C, adding D
    // rotates to C, A, B and then overwrites the front: D, A, B.
    if (found == m_names.end())
        found = m_names.end() - 1;
    std::rotate(m_names.begin(), found, found + 1);
    m_names.front() = path;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_names.erase(m_names.begin() + index);
    // An empty slot at the end keeps the size fixed.
    m_names.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        // Entry names count from 1, while the slots count from 0.
        entry.Format(m_strEntryFormat, i + 1);
        m_names[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString& name = m_names[static_cast<size_t>(i)];
        app->WriteProfileString(m_strSectionName, entry, name.IsEmpty() ? nullptr : name.GetString());
    }
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCSTR, int, BOOL) const
{
    if (index < 0 || index >= GetSize() || m_names[static_cast<size_t>(index)].IsEmpty())
        return FALSE;
    name = AfxAbbreviatePath(m_names[static_cast<size_t>(index)], m_nMaxDisplayLength);
    // Doubled so that the menu shows the character instead of making a mnemonic of it, and done
    // after shortening so that the extra ones do not count towards the length.
    name.Replace("&", "&&");
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI)
{
    if (!cmdUI->m_hMenu)
        return;
    if (m_names.front().IsEmpty()) {
        cmdUI->Enable(FALSE); // the placeholder stays, greyed
        return;
    }
    // Takes out the placeholder and the items of an earlier update, whose ids run upwards from
    // m_nID.
    for (int i = 0; i < GetSize(); ++i)
        ::DeleteMenu(cmdUI->m_hMenu, cmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    int shown = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CString text;
        if (!GetDisplayName(text, i, nullptr, 0))
            break;
        CString item;
        // The mnemonic is the number's last digit: with m_nStart 0 the tenth file gets 0.
        item.Format("&%d %s", (i + 1 + static_cast<int>(m_nStart)) % 10, text);
        ::InsertMenuA(cmdUI->m_hMenu, cmdUI->m_nIndex + static_cast<UINT>(i), MF_STRING | MF_BYPOSITION,
            cmdUI->m_nID + static_cast<UINT>(i), item);
        ++shown;
    }
    // The items now stand where the placeholder stood; the update walk goes on after them.
    cmdUI->m_nIndex += static_cast<UINT>(shown - 1);
    cmdUI->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(cmdUI->m_hMenu));
    cmdUI->m_bEnableChanged = TRUE;
}
