#include "controls/RecentCombo.h"

#include "platform/afx/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CRecentCombo, CComboBox)

namespace {

// No stored history has more entries than this; it bounds the clean-up of stale ones.
constexpr int kMaxStaleEntries = 999;

CString entryName(const CString& prefix, int index)
{
    CString name;
    name.Format("%s%d", static_cast<LPCSTR>(prefix), index);
    return name;
}

CString trimBlanks(LPCSTR text)
{
    CString s(text);
    s.TrimLeft(' ');
    s.TrimRight(' ');
    return s;
}

} // namespace

CRecentCombo::CRecentCombo(BOOL allowSort)
    : m_allowSort(allowSort)
{ }

BOOL CRecentCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!m_allowSort)
        cs.style &= ~static_cast<DWORD>(CBS_SORT);
    return CComboBox::PreCreateWindow(cs);
}

CString CRecentCombo::lastValueName() const
{
    if (!m_lastName.IsEmpty())
        return m_lastName;
    if (!m_keyPrefix.IsEmpty())
        return m_keyPrefix;
    return "Last";
}

std::optional<CString> CRecentCombo::readEntry(const CString& name) const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return std::nullopt;
    // Two different defaults tell a missing value from any stored text.
    const CString first = app->GetProfileString(m_section, name, "\x01");
    if (first != "\x01")
        return first;
    const CString second = app->GetProfileString(m_section, name, "\x02");
    if (second != "\x02")
        return second;
    return std::nullopt;
}

void CRecentCombo::appendEntry(const CString& text)
{
    // A combo made from a dialog template keeps the sorted style the template may give it; a
    // sorted add would then put the history in alphabetical order, so that the newest entry is
    // no longer first and a new one pushes out the last in the alphabet rather than the oldest.
    if (m_allowSort)
        CComboBox::AddString(text);
    else
        InsertString(-1, text);
}

CString CRecentCombo::itemText(int index) const
{
    CString text;
    GetLBText(index, text);
    return text;
}

CString CRecentCombo::LoadHistory(LPCSTR section, LPCSTR keyPrefix, BOOL restoreLast, LPCSTR lastName)
{
    if (!section || !*section || !keyPrefix)
        return CString();
    ResetContent();
    m_section = section;
    m_keyPrefix = keyPrefix;
    m_lastName = lastName ? lastName : "";
    m_restoreLast = restoreLast;

    // An empty value is passed over rather than ending the history, so that one stored by
    // an older version (or by hand) does not hide the entries after it.
    CString lastRead;
    for (int n = 0; n < m_maxEntries; ++n) {
        const std::optional<CString> value = readEntry(entryName(m_keyPrefix, n));
        if (!value) {
            lastRead.Empty();
            break;
        }
        lastRead = *value;
        if (!value->IsEmpty())
            appendEntry(*value);
    }

    if (!m_restoreLast)
        return lastRead;
    const CString last = readEntry(lastValueName()).value_or(CString());
    if (!last.IsEmpty()) {
        const int found = FindStringExact(-1, last);
        if (found != CB_ERR)
            SetCurSel(found);
        else if (GetStyle() & CBS_DROPDOWN)
            SetWindowText(last);
    }
    return last;
}

void CRecentCombo::SaveHistory(BOOL addCurrent)
{
    CWinApp* app = AfxGetApp();
    if (m_section.IsEmpty() || !app)
        return;
    if (addCurrent)
        AddCurrentText(TRUE);
    const int count = std::min(GetCount(), m_maxEntries + 1);
    for (int i = 0; i < count; ++i)
        app->WriteProfileString(m_section, entryName(m_keyPrefix, i), itemText(i));
    // Entries of a longer earlier history go, up to the first gap; empty ones go too, since
    // loading passes over them and would bring back what follows.
    for (int n = count; n <= kMaxStaleEntries; ++n) {
        const CString name = entryName(m_keyPrefix, n);
        if (!readEntry(name))
            break;
        app->WriteProfileString(m_section, name, nullptr);
    }
    if (m_restoreLast) {
        CString text;
        GetWindowText(text);
        app->WriteProfileString(m_section, lastValueName(), text);
    }
}

int CRecentCombo::AddString(LPCSTR text)
{
    const CString trimmed = trimBlanks(text);
    if (trimmed.IsEmpty())
        return CB_ERR;
    if (InsertString(0, trimmed) < 0)
        return CB_ERR;
    const int older = FindStringExact(0, trimmed);
    if (older != CB_ERR && older != 0)
        DeleteString(static_cast<UINT>(older));
    while (GetCount() > m_maxEntries)
        DeleteString(static_cast<UINT>(m_maxEntries));
    SetCurSel(0);
    return 0;
}

void CRecentCombo::AddCurrentText(BOOL onlyIfNotEmpty)
{
    CString text;
    GetWindowText(text);
    if (!onlyIfNotEmpty || !text.IsEmpty())
        AddString(text);
}

void CRecentCombo::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        AddCurrentText(TRUE);
        const int count = GetCount();
        archive << static_cast<WORD>(count);
        for (int i = 0; i < count; ++i)
            archive << itemText(i);
        CString text;
        GetWindowText(text);
        archive << text;
        return;
    }
    ResetContent();
    WORD count = 0;
    archive >> count;
    for (WORD i = 0; i < count; ++i) {
        CString item;
        archive >> item;
        appendEntry(item);
    }
    CString text;
    archive >> text;
    const int found = FindStringExact(-1, text);
    if (found == CB_ERR && (GetStyle() & CBS_DROPDOWN))
        SetWindowText(text);
    else
        SetCurSel(found);
}
