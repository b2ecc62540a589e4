/*
 * Stands in for a screen by gathering changed areas into one rectangle until they are taken, and
 * by logging each modal loop that starts and running the first queued answer that matches it.
 */
#include "platform/HeadlessDisplay.h"

#include "platform/user.h"

namespace platform::display {

void HeadlessDisplay::answerModal(int id, std::string caption, ModalAnswer answer)
{
    m_answers.push_back(Answer{id, std::move(caption), std::move(answer)});
}

RECT HeadlessDisplay::takeChangedArea()
{
    const RECT area = m_changed;
    m_changed = RECT{};
    return area;
}

void HeadlessDisplay::screenChanged(const RECT& area)
{
    UnionRect(&m_changed, &m_changed, &area);
}

void HeadlessDisplay::modalLoopStarted(user::ModalKind kind, HWND window, int id, const std::string& caption)
{
    m_modalLog.push_back(ModalRecord{kind, id, caption});
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        const bool idMatches = it->id == 0 || it->id == id;
        const bool captionMatches = it->caption.empty() || it->caption == caption;
        if (idMatches && captionMatches) {
            // Moved out and erased before it runs, because the answer may queue more answers or
            // start another modal loop, either of which changes m_answers and would invalidate
            // `it`.
            ModalAnswer run = std::move(it->run);
            m_answers.erase(it); // each answer is used once
            if (run)
                run(window);
            return;
        }
    }
}

} // namespace platform::display
