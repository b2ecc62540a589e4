#pragma once

// The display of tests: no screen but the virtual one in memory. It keeps what the program
// did that a person would have seen or heard (beeps, debugging output, the cursor, modal
// loops) and answers modal loops from a script.

#include "platform/userdisplay.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::display {

struct ModalRecord {
    user::ModalKind kind = user::ModalKind::Dialog;
    int id = 0;
    std::string caption;
};

class HeadlessDisplay : public user::Display {
public:
    // The script: the first answer whose template id (when not 0) or caption (when not
    // empty) matches a modal loop that starts is run inside that loop, once. It can set
    // texts, press buttons, end the dialog or choose a menu item.
    using ModalAnswer = std::function<void(HWND window)>;
    void answerModal(int id, std::string caption, ModalAnswer answer);

    const std::vector<ModalRecord>& modalLog() const { return m_modalLog; }
    const std::vector<UINT>& beeps() const { return m_beeps; }
    const std::string& debugText() const { return m_debugText; }
    HCURSOR cursor() const { return m_cursor; }
    // The union of the screen areas painted since the last call.
    RECT takeChangedArea();

    void screenChanged(const RECT& area) override;
    void cursorChanged(HCURSOR cursor) override { m_cursor = cursor; }
    void beep(UINT kind) override { m_beeps.push_back(kind); }
    void debugOutput(const std::string& text) override { m_debugText += text; }
    void modalLoopStarted(user::ModalKind kind, HWND window, int id, const std::string& caption) override;

private:
    struct Answer {
        int id = 0;
        std::string caption;
        ModalAnswer run;
    };
    std::vector<Answer> m_answers;
    std::vector<ModalRecord> m_modalLog;
    std::vector<UINT> m_beeps;
    std::string m_debugText;
    HCURSOR m_cursor = nullptr;
    RECT m_changed{};
};

} // namespace platform::display
