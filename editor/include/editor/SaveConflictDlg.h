#pragma once

// The question a save asks when the user and another program changed the same fields of a
// record: it names them and offers Keep mine (the default), Take theirs and Cancel.

#include "records/RecordMerge.h"

#include "platform/afx.h"

#include <optional>
#include <string>
#include <vector>

class CSaveConflictDlg : public CDialog {
public:
    // `fileName` is the file's name as the window shows it.
    CSaveConflictDlg(CWnd* parent, std::string fileName, std::vector<RecordPart> parts);

    // Shows the question; the choice, or nothing for Cancel (and for a closed window).
    std::optional<ConflictChoice> Ask();

    // The question's text: the file and the parts' names, in the interface language.
    static std::string QuestionText(const std::string& fileName, const std::vector<RecordPart>& parts);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTakeTheirs();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_fileName;
    std::vector<RecordPart> m_parts;
};

// A part's name as the record window labels it, in the interface language.
std::string RecordPartName(RecordPart part);
