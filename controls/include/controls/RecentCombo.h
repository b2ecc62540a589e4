#pragma once

// A combo box that remembers what was entered in it across runs. Its list is the history,
// newest first; the owner loads it from a profile section when its dialog opens and saves it
// when the dialog's content is committed. Entries are stored as "<prefix><n>" (n from 0, the
// newest), the last text under its own name.

#include "platform/afx/Archive.h"
#include "platform/afx/StandardControls.h"

#include <optional>

class CRecentCombo : public CComboBox {
    DECLARE_DYNCREATE(CRecentCombo)
public:
    explicit CRecentCombo(BOOL allowSort = FALSE);
    ~CRecentCombo() override = default;

    // Fills the list from the profile and answers the text read last; nothing changes when
    // the section is missing or empty or there is no prefix.
    CString LoadHistory(LPCSTR section, LPCSTR keyPrefix, BOOL restoreLast = TRUE, LPCSTR lastName = nullptr);
    // Writes the list and the current text; does nothing before a LoadHistory set a section.
    void SaveHistory(BOOL addCurrent = TRUE);
    // Puts a text, trimmed of blanks, at the top of the history; a text that is empty once
    // trimmed is refused with CB_ERR (an empty entry would end the stored history).
    int AddString(LPCSTR text);
    void AddCurrentText(BOOL onlyIfNotEmpty = TRUE);
    void Serialize(CArchive& archive) override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override { }

    int GetMaxEntries() const { return m_maxEntries; }

private:
    CString lastValueName() const;
    // A profile value of the section, or nothing when it does not exist.
    std::optional<CString> readEntry(const CString& name) const;
    CString itemText(int index) const;
    // Puts a stored entry after those already listed, in history order unless sorting is allowed.
    void appendEntry(const CString& text);

    CString m_section;
    CString m_keyPrefix;
    CString m_lastName;
    BOOL m_restoreLast = TRUE;
    int m_maxEntries = 10;
    BOOL m_allowSort = FALSE;
};
