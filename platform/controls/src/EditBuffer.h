#pragma once

// The text of an edit control and what a person does to it: selection, insertion under a
// limit, erasing, word and line movement, and one level of undo. Offsets are bytes of UTF-8
// and always fall on the start of a character. Lines of a multi-line edit end at "\r\n" (or a
// lone "\n"), which is kept as it was given; a single-line edit has one line, whatever it holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

class EditBuffer {
public:
    static constexpr size_t kNoLimit = 0x7FFFFFFE;

    explicit EditBuffer(bool multiline = false)
        : m_multiline(multiline)
    { }

    const std::string& text() const { return m_text; }
    // Replaces the whole text (cut to the limit); the undo is forgotten.
    void setText(std::string_view text);
    size_t anchor() const { return m_anchor; }
    size_t caret() const { return m_caret; }
    size_t selectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t selectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool hasSelection() const { return m_anchor != m_caret; }
    std::string selectedText() const;
    void select(size_t anchor, size_t caret);
    // Moves the caret; with `extend` the anchor stays and the selection grows or shrinks.
    void moveCaret(size_t to, bool extend);

    // Replaces the selection. `typed` joins consecutive typing into one undo step. Answers
    // false when the limit cut what was given (nothing or part of it went in).
    bool replaceSelection(std::string_view text, bool canUndo = true, bool typed = false);
    // The character before or after the caret, or the selection; false when nothing went.
    bool eraseBackward();
    bool eraseForward();
    bool canUndo() const { return m_undoable; }
    // Swaps the text with the one before the last change (so undoing twice redoes).
    bool undo();
    void forgetUndo() { m_undoable = false; }

    size_t limit() const { return m_limit; }
    void setLimit(size_t limit) { m_limit = limit == 0 ? kNoLimit : limit; }
    bool multiline() const { return m_multiline; }
    // Grows with every change of the text, so that what is worked out from the text can tell
    // when to work it out again.
    size_t changes() const { return m_changes; }

    size_t lineCount() const;
    size_t lineStart(size_t line) const;
    // The offset where a line's text ends, before its break.
    size_t lineEnd(size_t line) const;
    size_t lineOf(size_t offset) const;
    // The start of the word at or before, or after, an offset (breaks count as words).
    size_t wordLeft(size_t offset) const;
    size_t wordRight(size_t offset) const;
    // The first and last offsets of the word around an offset.
    std::pair<size_t, size_t> wordAround(size_t offset) const;

private:
    void remember();

    std::string m_text;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = kNoLimit;
    bool m_multiline = false;
    size_t m_changes = 0;

    std::string m_undoText;
    size_t m_undoAnchor = 0;
    size_t m_undoCaret = 0;
    bool m_undoable = false;
    // Where consecutive typing continues, so that it stays one undo step.
    size_t m_typingEnd = std::string::npos;
};

} // namespace platform::controls
