/*
 * Edits a UTF-8 string through an anchor and a caret, whose span is the selection. Erasing first
 * stretches an empty selection over the neighbouring character and then goes through
 * replaceSelection, so the limit, the undo snapshot and the change count are handled in one place
 * for typing and erasing alike. Moving the caret, selecting, undoing or setting the whole text
 * ends a run of typing. Line and word queries scan the text afresh on each call and cache nothing.
 */
#include "EditBuffer.h"

#include "Utf8.h"

#include <algorithm>

namespace platform::controls {

namespace {

// Text of a single-line edit stops at the first line break.
std::string_view firstLine(std::string_view text)
{
    // An absent break is found at npos, the largest size_t, so min picks the nearer break and text
    // without one stays whole: "ab\r\ncd" gives "ab".
    return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}

// The longest prefix of `text` no longer than `room` bytes that ends between characters.
std::string_view fit(std::string_view text, size_t room)
{
    if (text.size() <= room)
        return text;
    return text.substr(0, utf8::snap(text, room));
}

} // namespace

void EditBuffer::setText(std::string_view text)
{
    // The cut text becomes a new string before the assignment, so a view into m_text itself is
    // still read correctly.
    m_text = std::string(fit(text, m_limit));
    ++m_changes;
    m_anchor = m_caret = 0;
    m_undoable = false;
    m_typingEnd = std::string::npos;
}

std::string EditBuffer::selectedText() const
{
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditBuffer::select(size_t anchor, size_t caret)
{
    m_anchor = utf8::snap(m_text, anchor);
    m_caret = utf8::snap(m_text, caret);
    m_typingEnd = std::string::npos;
}

void EditBuffer::moveCaret(size_t to, bool extend)
{
    m_caret = utf8::snap(m_text, to);
    if (!extend)
        m_anchor = m_caret;
    m_typingEnd = std::string::npos;
}

void EditBuffer::remember()
{
    m_undoText = m_text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
    m_undoable = true;
}

bool EditBuffer::replaceSelection(std::string_view given, bool canUndo, bool typed)
{
    std::string_view text = m_multiline ? given : firstLine(given);
    const size_t start = selectionStart();
    const size_t removed = selectionEnd() - start;
    // Removed bytes free room: with limit 10, 9 bytes held and 2 of them selected, 10 - 7 = 3 may
    // go in. The inner min gives 0, not a wrapped huge number, when the limit was lowered below
    // the text's size.
    const size_t room = m_limit - std::min(m_limit, m_text.size() - removed);
    const std::string_view inserted = fit(text, room);
    // Nothing changes here, so the undo snapshot and the typing run stay as they are.
    if (inserted.empty() && removed == 0)
        return text.empty();
    // When a, b and c are typed in a row, b and c start where the last one ended, so only a takes
    // a snapshot and one undo removes all three.
    const bool continuesTyping = typed && removed == 0 && m_typingEnd == start;
    if (canUndo && !continuesTyping)
        remember();
    m_text.replace(start, removed, inserted);
    ++m_changes;
    m_anchor = m_caret = start + inserted.size();
    m_typingEnd = typed ? m_caret : std::string::npos;
    return inserted.size() == text.size();
}

bool EditBuffer::eraseBackward()
{
    if (!hasSelection()) {
        if (m_caret == 0)
            return false;
        // A line break goes as a whole.
        size_t from = utf8::previous(m_text, m_caret);
        if (m_text[from] == '\n' && from > 0 && m_text[from - 1] == '\r')
            --from;
        // The character becomes the selection, which replaceSelection then removes.
        m_anchor = from;
    }
    replaceSelection({});
    return true;
}

bool EditBuffer::eraseForward()
{
    if (!hasSelection()) {
        if (m_caret >= m_text.size())
            return false;
        size_t to = utf8::next(m_text, m_caret);
        if (m_text[m_caret] == '\r' && to < m_text.size() && m_text[to] == '\n')
            ++to;
        m_anchor = to;
    }
    replaceSelection({});
    return true;
}

bool EditBuffer::undo()
{
    if (!m_undoable)
        return false;
    std::swap(m_text, m_undoText);
    // The count goes up even though an older text returns; otherwise what was worked out from the
    // text would look current.
    ++m_changes;
    std::swap(m_anchor, m_undoAnchor);
    std::swap(m_caret, m_undoCaret);
    m_typingEnd = std::string::npos;
    return true;
}

// A single-line edit shows all its text on its one line, line breaks given to it included,
// so that no part of the text is out of sight and out of reach of the caret.
size_t EditBuffer::lineCount() const
{
    if (!m_multiline)
        return 1;
    return static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
}

size_t EditBuffer::lineStart(size_t line) const
{
    if (!m_multiline)
        return line == 0 ? 0 : m_text.size();
    size_t offset = 0;
    for (size_t i = 0; i < line; ++i) {
        const size_t br = m_text.find('\n', offset);
        if (br == std::string::npos)
            return m_text.size();
        offset = br + 1;
    }
    return offset;
}

size_t EditBuffer::lineEnd(size_t line) const
{
    if (!m_multiline)
        return m_text.size();
    const size_t start = lineStart(line);
    size_t end = m_text.find('\n', start);
    if (end == std::string::npos)
        return m_text.size();
    if (end > start && m_text[end - 1] == '\r')
        --end;
    return end;
}

size_t EditBuffer::lineOf(size_t offset) const
{
    if (!m_multiline)
        return 0;
    offset = std::min(offset, m_text.size());
    // An offset on a '\n' belongs to the line that break ends, as only earlier breaks are counted.
    return static_cast<size_t>(
        std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

size_t EditBuffer::wordLeft(size_t offset) const
{
    offset = std::min(offset, m_text.size());
    // Back over spaces, then over one run of word or non-word characters.
    while (offset > 0 && m_text[utf8::previous(m_text, offset)] == ' ')
        offset = utf8::previous(m_text, offset);
    if (offset == 0)
        return 0;
    // In "foo bar  " offset 9 has come back to 7 over the blanks, and this run takes it to 4.
    const bool word = utf8::isWordCharacter(m_text, utf8::previous(m_text, offset));
    while (offset > 0) {
        const size_t before = utf8::previous(m_text, offset);
        if (m_text[before] == ' ' || utf8::isWordCharacter(m_text, before) != word)
            break;
        offset = before;
    }
    return offset;
}

size_t EditBuffer::wordRight(size_t offset) const
{
    offset = std::min(offset, m_text.size());
    // From 0 in "foo  bar" the run ends at 3 and the blanks after it lead to 5.
    if (offset < m_text.size() && m_text[offset] != ' ') {
        const bool word = utf8::isWordCharacter(m_text, offset);
        while (
            offset < m_text.size() && m_text[offset] != ' ' && utf8::isWordCharacter(m_text, offset) == word)
            offset = utf8::next(m_text, offset);
    }
    while (offset < m_text.size() && m_text[offset] == ' ')
        ++offset;
    return offset;
}

std::pair<size_t, size_t> EditBuffer::wordAround(size_t offset) const
{
    offset = utf8::snap(m_text, offset);
    // A blank or sign is answered as that one character, and the text's end as an empty range.
    if (offset >= m_text.size() || !utf8::isWordCharacter(m_text, offset))
        return {offset, offset < m_text.size() ? utf8::next(m_text, offset) : offset};
    size_t start = offset;
    while (start > 0 && utf8::isWordCharacter(m_text, utf8::previous(m_text, start)))
        start = utf8::previous(m_text, start);
    size_t end = offset;
    while (end < m_text.size() && utf8::isWordCharacter(m_text, end))
        end = utf8::next(m_text, end);
    return {start, end};
}

} // namespace platform::controls
