#pragma once

// The "Edit" class: single-line and multi-line text in UTF-8, with the caret, selection by
// mouse and keys, the clipboard and one level of undo.

#include "EditBuffer.h"
#include "platform/standardcontrols.h"

#include <vector>

namespace platform::controls {

class Edit {
public:
    Edit(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    bool multiline() const;
    bool readOnly() const;
    int lineHeight() const;
    int visibleLines() const;
    RECT textArea() const;
    int xOf(size_t offset) const;
    size_t offsetAt(POINT point) const;
    size_t offsetAtX(size_t line, int x) const;

    // The lines as shown: a multi-line edit that does not scroll sideways breaks a line too
    // long for it after its last blank that fits (or, in a word longer than the whole line,
    // after the last character that fits); any other edit shows the buffer's own lines.
    bool wraps() const;
    size_t lineCount() const;
    size_t lineStart(size_t line) const;
    size_t lineEnd(size_t line) const;
    size_t lineOf(size_t offset) const;
    void layOut() const;

    // A person's change: nothing happens to a read-only edit; notifies when text changed.
    void userEdit(bool (EditBuffer::*change)());
    void userInsert(std::string_view text, bool typed);
    void changed(bool complete);
    void selectionMoved();
    void showCaret();
    void scrollToCaret();
    void updateScrollBars();
    void scrollLines(int lines);

    void onKeyDown(WPARAM key);
    void onChar(WPARAM code);
    void copy();
    void cut();
    void paste();
    void paintLine(HDC dc, size_t line, int y, bool showSelection);

    HWND m_window;
    EditBuffer m_buffer;
    bool m_inCombo = false;
    bool m_focused = false;
    bool m_selecting = false;
    bool m_modified = false;
    // Made with a vertical scroll bar: it shows while there are more lines than room, and the
    // style bit alone cannot tell, since a hidden bar clears it.
    bool m_verticalBar = false;
    size_t m_firstLine = 0;
    int m_scrollX = 0;
    // The shown lines' starts and ends, worked out for the text's changes and the width below.
    mutable std::vector<size_t> m_starts;
    mutable std::vector<size_t> m_ends;
    mutable size_t m_laidOutChanges = static_cast<size_t>(-1);
    mutable int m_laidOutWidth = -1;
};

} // namespace platform::controls
