#pragma once

// The question a save asks when the user and another program changed the same fields of a
// record: it names them, with both texts of each text field, and offers Keep mine (the
// default), Take theirs and Cancel.

#include "records/RecordMerge.h"

#include "platform/afx.h"

#include <optional>
#include <string>
#include <vector>

class CSaveConflictDlg : public CDialog {
public:
    // `fileName` is the file's name as the window shows it.
    CSaveConflictDlg(CWnd* parent, std::string fileName, std::vector<PartConflict> conflicts);

    // Shows the question; the choice, or nothing for Cancel (and for a closed window).
    std::optional<ConflictChoice> Ask();

    // The question's text: the file, and the parts' names with the texts on both sides, in the
    // interface language.
    static std::string QuestionText(const std::string& fileName, const std::vector<PartConflict>& conflicts);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTakeTheirs();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_fileName;
    std::vector<PartConflict> m_conflicts;
};

// A part's name as the record window labels it, in the interface language.
std::string RecordPartName(RecordPart part);
