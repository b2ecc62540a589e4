/*
 * Runs an edit control over an EditBuffer, which holds the text, the caret and the selection as
 * byte offsets. Messages enter through handle; keys and characters go on to onKeyDown and onChar,
 * which move the caret or change the text through userEdit and userInsert. After a change, changed
 * scrolls the caret into view and notifies the parent. Painting, caret placing and hit testing all
 * use the same line methods, which for a wrapping edit refresh the layout made by layOut before
 * they read it.
 */
#include "Edit.h"

#include "ControlSupport.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>

namespace platform::controls {

namespace {

constexpr int kMargin = 2;

bool keyHeld(int key)
{
    return GetKeyState(key) < 0;
}

// A context for measuring text in the control's font.
class MeasuringDC {
public:
    explicit MeasuringDC(HWND window)
        : m_window(window)
        , m_dc(GetDC(window))
        , m_old(SelectObject(m_dc, controlFont(window)))
    { }
    ~MeasuringDC()
    {
        // The old font goes back in before the context is released, so the control's font is not
        // left selected in it.
        SelectObject(m_dc, m_old);
        ReleaseDC(m_window, m_dc);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    int width(std::string_view text) const
    {
        SIZE size{};
        GetTextExtentPoint32A(m_dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int height() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(m_dc, &metrics);
        return metrics.tmHeight;
    }

private:
    // The order of these members matters: they are initialised as declared, and m_old needs m_dc
    // to select the font into.
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace

Edit::Edit(HWND window, const CREATESTRUCTA& create)
    : m_window(window)
    , m_buffer((static_cast<DWORD>(create.style) & ES_MULTILINE) != 0)
    , m_verticalBar((static_cast<DWORD>(create.style) & WS_VSCROLL) != 0)
{
    if (create.lpszName)
        m_buffer.setText(create.lpszName);
    // The class is compared without regard to case. A name too long for the array is cut to 15
    // characters, still longer than the combo box's name, so it can't match by accident.
    char parentClass[16] = {};
    if (create.hwndParent && (create.style & WS_CHILD))
        GetClassNameA(create.hwndParent, parentClass, sizeof parentClass);
    m_inCombo = strcasecmp(parentClass, WC_COMBOBOXA) == 0;
}

bool Edit::multiline() const
{
    return m_buffer.multiline();
}

bool Edit::readOnly() const
{
    return hasStyle(m_window, ES_READONLY);
}

int Edit::lineHeight() const
{
    // Never less than 1, because visibleLines and offsetAt divide by it.
    return std::max(1, MeasuringDC(m_window).height());
}

RECT Edit::textArea() const
{
    RECT r = clientRect(m_window);
    r.left += kMargin;
    r.right -= kMargin;
    if (!multiline()) {
        // A single line sits in the middle of the control.
        const int spare = (r.bottom - r.top) - lineHeight();
        // In a client area 20 high, a line of 16 leaves 4 spare and starts 2 down. When the line
        // is taller than the control, the spare is negative and the text stays at the top.
        r.top += std::max(0, spare / 2);
    }
    return r;
}

int Edit::visibleLines() const
{
    const RECT r = textArea();
    // Whole lines only: 100 pixels with lines of 16 give 6. The minimum of 1 keeps paging moving
    // in a very low control.
    return std::max(1, (r.bottom - r.top) / lineHeight());
}

bool Edit::wraps() const
{
    return multiline() && !hasStyle(m_window, ES_AUTOHSCROLL);
}

// Fills m_starts and m_ends with the byte range of each displayed line. After a layout both have
// the same length and at least one entry, even for an empty text. The work is skipped while the
// buffer's change count and the text width are the same as last time, so it can be called before
// every lookup.
void Edit::layOut() const
{
    const RECT area = textArea();
    const int width = std::max(1, static_cast<int>(area.right - area.left));
    if (m_laidOutChanges == m_buffer.changes() && m_laidOutWidth == width)
        return;
    m_laidOutChanges = m_buffer.changes();
    m_laidOutWidth = width;
    m_starts.clear();
    m_ends.clear();
    const std::string_view text(m_buffer.text());
    MeasuringDC measure(m_window);
    // Widths by character, each measured once: a long text has few different ones.
    std::array<int, 128> ascii;
    ascii.fill(-1);
    std::vector<std::pair<std::string_view, int>> others;
    const auto widthOf = [&](size_t at, size_t next) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 128) {
            if (ascii[c] < 0)
                ascii[c] = measure.width(text.substr(at, 1));
            return ascii[c];
        }
        const std::string_view character = text.substr(at, next - at);
        for (const auto& [known, w] : others)
            if (known == character)
                return w;
        const int w = measure.width(character);
        others.emplace_back(character, w);
        return w;
    };
    size_t start = 0;
    for (;;) {
        const size_t newline = text.find('\n', start);
        // A paragraph ends before its line break, and the carriage return is left out too: in
        // "abc\r\n" the end is 3, while the next paragraph starts at 5.
        size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end > start && text[end - 1] == '\r')
            --end;
        for (;;) {
            int used = 0;
            size_t at = start;
            size_t afterBlank = std::string_view::npos;
            while (at < end) {
                const size_t next = utf8::next(text, at);
                // The at > start test below is what guarantees progress: without it, a character
                // wider than the area would leave start unmoved and the loop would never finish.
                const int w = widthOf(at, next);
                // A blank may hang over the edge; the first character of a line always stays.
                if (used + w > width && at > start && text[at] != ' ')
                    break;
                used += w;
                if (text[at] == ' ')
                    afterBlank = next;
                at = next;
            }
            m_starts.push_back(start);
            if (at >= end) {
                m_ends.push_back(end);
                break;
            }
            // After a blank the line shows up to the blank, which stays at its end unseen.
            const bool atBlank = afterBlank != std::string_view::npos;
            // With "ab cd" and room for four equal characters, the loop stops at offset 4 with
            // afterBlank at 3. The line then shows 0 to 2, and the next one starts at 3. A word
            // without a blank is cut where the width ran out.
            m_ends.push_back(atBlank ? afterBlank - 1 : at);
            start = atBlank ? afterBlank : at;
        }
        if (newline == std::string_view::npos)
            break;
        // A text that ends in a newline goes round once more with start at its end, which adds the
        // empty last line where the caret can stand.
        start = newline + 1;
    }
}

// Without wrapping, the displayed lines are the buffer's own; with it, they come from the layout.
// lineStart, lineEnd and lineOf make the same choice, so a line number means the same in all four.
size_t Edit::lineCount() const
{
    if (!wraps())
        return m_buffer.lineCount();
    layOut();
    return m_starts.size();
}

size_t Edit::lineStart(size_t line) const
{
    if (!wraps())
        return m_buffer.lineStart(line);
    layOut();
    // A line past the last one answers with the end of the text, as lineEnd does.
    return line < m_starts.size() ? m_starts[line] : m_buffer.text().size();
}

size_t Edit::lineEnd(size_t line) const
{
    if (!wraps())
        return m_buffer.lineEnd(line);
    layOut();
    return line < m_ends.size() ? m_ends[line] : m_buffer.text().size();
}

size_t Edit::lineOf(size_t offset) const
{
    if (!wraps())
        return m_buffer.lineOf(offset);
    layOut();
    // The last line that starts at or before the offset: an offset at a break made by the
    // width belongs to the line after it.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    // With starts 0, 3 and 7, offset 5 finds the entry 7 at index 2, so the line is 1.
    return after == m_starts.begin() ? 0 : static_cast<size_t>(after - m_starts.begin()) - 1;
}

// Gives a client coordinate. It is negative when the offset is scrolled out to the left, which
// scrollToCaret relies on. The text from the line's start is measured as one piece, not summed
// character by character.
int Edit::xOf(size_t offset) const
{
    const size_t line = lineOf(offset);
    const size_t start = lineStart(line);
    const std::string_view text(m_buffer.text());
    return textArea().left - m_scrollX + MeasuringDC(m_window).width(text.substr(start, offset - start));
}

size_t Edit::offsetAtX(size_t line, int x) const
{
    const std::string_view text(m_buffer.text());
    const size_t start = lineStart(line);
    const size_t end = lineEnd(line);
    MeasuringDC measure(m_window);
    // Turns the client coordinate into a distance from the start of the line, the reverse of what
    // xOf does.
    const int target = x - textArea().left + m_scrollX;
    size_t best = start;
    int previousWidth = 0;
    // With characters 10 wide, a target of 14 is past the middle of the first (5) but not of the
    // second (15), so the answer is the offset between them. A target left of the text gives the
    // line's start, and one beyond it gives the line's end.
    for (size_t at = start; at < end;) {
        const size_t next = utf8::next(text, at);
        const int width = measure.width(text.substr(start, next - start));
        // Past the middle of a character, the caret goes after it.
        if (target < (previousWidth + width) / 2)
            return at;
        best = next;
        previousWidth = width;
        at = next;
    }
    return best;
}

size_t Edit::offsetAt(POINT point) const
{
    const RECT area = textArea();
    const int row = multiline() ? (point.y - area.top) / lineHeight() : 0;
    const long line = std::clamp<long>(static_cast<long>(m_firstLine) + (point.y < area.top ? -1 : row), 0,
        static_cast<long>(lineCount()) - 1);
    return offsetAtX(static_cast<size_t>(line), point.x);
}

void Edit::showCaret()
{
    if (!m_focused)
        return;
    const size_t line = lineOf(m_buffer.caret());
    // Both line numbers are made signed first, since the caret may be on a line above the visible
    // ones and then gets a negative distance.
    const int y = textArea().top + (static_cast<int>(line) - static_cast<int>(m_firstLine)) * lineHeight();
    SetCaretPos(xOf(m_buffer.caret()), y);
}

// Brings the caret into view and redraws. Sideways it jumps so that the caret lands a quarter of
// the width inside the edge it left: at width 200, a caret at 230 adds 80 to m_scrollX and ends at
// 150. On the left the scroll stops at 0.
void Edit::scrollToCaret()
{
    const RECT area = textArea();
    const int width = area.right - area.left;
    const int x = xOf(m_buffer.caret()) - area.left;
    if (x < 0)
        m_scrollX = std::max(0, m_scrollX + x - width / 4);
    else if (x >= width)
        m_scrollX += x - width + width / 4;
    if (multiline()) {
        const size_t line = lineOf(m_buffer.caret());
        const size_t shown = static_cast<size_t>(visibleLines());
        if (line < m_firstLine)
            m_firstLine = line;
        else if (line >= m_firstLine + shown)
            m_firstLine = line - shown + 1;
        updateScrollBars();
    }
    InvalidateRect(m_window, nullptr, TRUE);
    showCaret();
}

void Edit::updateScrollBars()
{
    // m_verticalBar keeps the style the window was created with, so a later change of WS_VSCROLL
    // makes no difference here.
    if (!m_verticalBar)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = static_cast<int>(lineCount()) - 1;
    info.nPage = static_cast<UINT>(visibleLines());
    info.nPos = static_cast<int>(m_firstLine);
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}

// Moves the view by a number of lines, negative for up, and leaves the caret's offset alone, so
// the caret may go out of view. The clamp lets callers overshoot; at the far end the last line
// stands at the top.
void Edit::scrollLines(int lines)
{
    const long last = std::max<long>(0, static_cast<long>(lineCount()) - 1);
    m_firstLine = static_cast<size_t>(std::clamp<long>(static_cast<long>(m_firstLine) + lines, 0, last));
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
    showCaret();
}

// Follows every change of the text except WM_SETTEXT, which resets the modified flag instead. The
// flag and the scroll position are brought up to date before the parent hears of it, so a handler
// that asks the control gets the new state. EN_MAXTEXT comes last, when the buffer did not take
// the whole text.
void Edit::changed(bool complete)
{
    m_modified = true;
    scrollToCaret();
    notifyCommand(m_window, EN_UPDATE);
    notifyCommand(m_window, EN_CHANGE);
    if (!complete)
        notifyCommand(m_window, EN_MAXTEXT);
}

void Edit::selectionMoved()
{
    scrollToCaret();
}

// Runs one of the buffer's own edits, passed as a member function. When that returns false, the
// parent gets no notification and the modified flag stays as it was.
void Edit::userEdit(bool (EditBuffer::*change)())
{
    if (readOnly()) {
        MessageBeep(MB_OK);
        return;
    }
    if ((m_buffer.*change)())
        changed(true);
}

void Edit::userInsert(std::string_view text, bool typed)
{
    if (readOnly()) {
        MessageBeep(MB_OK);
        return;
    }
    // The old text is kept to see whether anything really changed: putting the same word over a
    // selected copy of it sends no EN_CHANGE. An insert that was refused whole still sends
    // EN_MAXTEXT, without the other notifications.
    const std::string before = m_buffer.text();
    const bool complete = m_buffer.replaceSelection(text, true, typed);
    if (m_buffer.text() != before)
        changed(complete);
    else if (!complete)
        notifyCommand(m_window, EN_MAXTEXT);
}

void Edit::copy()
{
    if (!m_buffer.hasSelection() || hasStyle(m_window, ES_PASSWORD))
        return;
    const std::string text = m_buffer.selectedText();
    // The clipboard needs a movable block, and CF_TEXT a terminating zero, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block)
        return;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (OpenClipboard(m_window)) {
        EmptyClipboard();
        // Once SetClipboardData succeeds the block belongs to the system and must not be freed
        // here. It is still ours when that call fails or the clipboard can't be opened.
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

void Edit::cut()
{
    if (readOnly() || !m_buffer.hasSelection())
        return;
    copy();
    userEdit(&EditBuffer::eraseBackward);
}

void Edit::paste()
{
    if (!OpenClipboard(m_window))
        return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The block's size bounds the search for the zero, so a text without one is not read
            // past its end. The bytes are copied because the block stays the clipboard's.
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // Closed before the insert, because that notifies the parent, and a handler there may want to
    // open the clipboard itself.
    CloseClipboard();
    if (!text.empty())
        userInsert(text, false);
}

void Edit::onKeyDown(WPARAM key)
{
    // The edit of a combo box leaves the list's keys to the combo box.
    if (m_inCombo
        && (key == VK_UP || key == VK_DOWN || key == VK_F4 || key == VK_RETURN || key == VK_ESCAPE
            || key == VK_PRIOR || key == VK_NEXT)) {
        SendMessageA(GetParent(m_window), WM_KEYDOWN, key, 0);
        return;
    }
    const bool shift = keyHeld(VK_SHIFT);
    const bool ctrl = keyHeld(VK_CONTROL);
    // The view, the caret and its line are taken before any move; the view holds because moving
    // the caret does not change the text.
    const std::string_view text(m_buffer.text());
    const size_t caret = m_buffer.caret();
    const size_t line = lineOf(caret);
    auto moveTo = [&](size_t to) {
        m_buffer.moveCaret(to, shift);
        selectionMoved();
    };
    // Keeps the caret's present x on the new line. No wanted column is remembered, so after
    // passing a short line the caret goes on from that line's end. The target is clamped, so
    // paging past either end stops at the first or last line.
    auto verticalMove = [&](long lines) {
        const long target
            = std::clamp<long>(static_cast<long>(line) + lines, 0, static_cast<long>(lineCount()) - 1);
        moveTo(offsetAtX(static_cast<size_t>(target), xOf(caret)));
    };
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key first collapses the selection to its end on that side,
        // instead of moving one character on from the caret.
        if (m_buffer.hasSelection() && !shift)
            return moveTo(m_buffer.selectionStart());
        if (ctrl)
            return moveTo(m_buffer.wordLeft(caret));
        // A line break counts as one step: in "abc\r\n" the caret goes from 5 to 3, and VK_RIGHT
        // takes it from 3 to 5. It must not stop between the two bytes.
        if (caret >= 2 && text[caret - 1] == '\n' && text[caret - 2] == '\r')
            return moveTo(caret - 2);
        return moveTo(utf8::previous(text, caret));
    case VK_RIGHT:
        if (m_buffer.hasSelection() && !shift)
            return moveTo(m_buffer.selectionEnd());
        if (ctrl)
            return moveTo(m_buffer.wordRight(caret));
        if (caret + 1 < text.size() && text[caret] == '\r' && text[caret + 1] == '\n')
            return moveTo(caret + 2);
        return moveTo(utf8::next(text, caret));
    case VK_HOME:
        return moveTo(ctrl ? 0 : lineStart(line));
    case VK_END:
        return moveTo(ctrl ? text.size() : lineEnd(line));
    // In a single line, up and down act as left and right. The inner call reads Shift and Ctrl
    // again, so selecting and moving by words work there too. In a combo box these keys have
    // already gone to the parent.
    case VK_UP:
        if (multiline())
            verticalMove(-1);
        else
            onKeyDown(VK_LEFT);
        return;
    case VK_DOWN:
        if (multiline())
            verticalMove(1);
        else
            onKeyDown(VK_RIGHT);
        return;
    case VK_PRIOR:
        if (multiline())
            verticalMove(-visibleLines());
        return;
    case VK_NEXT:
        if (multiline())
            verticalMove(visibleLines());
        return;
    case VK_DELETE:
        if (shift)
            return cut();
        return userEdit(&EditBuffer::eraseForward);
    case VK_INSERT:
        if (ctrl)
            copy();
        else if (shift)
            paste();
        return;
    default:
        return;
    }
}

void Edit::onChar(WPARAM code)
{
    switch (code) {
    case 0x01: // Ctrl+A
        m_buffer.select(0, m_buffer.text().size());
        return selectionMoved();
    case 0x03: // Ctrl+C
        return copy();
    case 0x16: // Ctrl+V
        return paste();
    case 0x18: // Ctrl+X
        return cut();
    case 0x1A: // Ctrl+Z
        // Sent as a message so that the read-only check and the notifications of EM_UNDO apply
        // here as well.
        SendMessageA(m_window, EM_UNDO, 0, 0);
        return;
    case VK_BACK:
        return userEdit(&EditBuffer::eraseBackward);
    // Enter arrives as a carriage return and Ctrl+Enter as a line feed; both insert the same
    // two-byte break, and a single line ignores them.
    case '\r':
    case '\n':
        if (multiline())
            userInsert("\r\n", false);
        return;
    case '\t':
        if (multiline())
            userInsert("\t", true);
        return;
    default:
        break;
    }
    // The code is taken as a whole Unicode code point and stored as UTF-8. Control codes not
    // handled above are dropped.
    if (code < 0x20 || code == 0x7F || code > 0x10FFFF)
        return;
    char32_t c = static_cast<char32_t>(code);
    if (hasStyle(m_window, ES_NUMBER) && (c < '0' || c > '9')) {
        MessageBeep(MB_OK);
        return;
    }
    // Only ASCII letters change case: 'a' is 0x61, and 32 less is 0x41, 'A'. Other letters go in
    // as typed.
    if (hasStyle(m_window, ES_UPPERCASE) && c >= 'a' && c <= 'z')
        c -= 32;
    if (hasStyle(m_window, ES_LOWERCASE) && c >= 'A' && c <= 'Z')
        c += 32;
    userInsert(utf8::encode(c), true);
}

LRESULT Edit::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // While its combo box's list is open, Enter and Escape close the list, not the dialog.
        if (m_inCombo && SendMessageA(GetParent(m_window), CB_GETDROPPEDSTATE, 0, 0))
            code |= DLGC_WANTMESSAGE;
        if (multiline()) {
            // A multi-line edit takes all keys but hands Escape, Tab and, without ES_WANTRETURN,
            // Enter back to the dialog. lParam is null when the dialog asks in general and not
            // about one message.
            code |= DLGC_WANTALLKEYS;
            if (const auto* msg = reinterpret_cast<const MSG*>(lParam); msg && msg->message == WM_KEYDOWN) {
                const bool enterForDialog = msg->wParam == VK_RETURN && !hasStyle(m_window, ES_WANTRETURN);
                if (enterForDialog || msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB)
                    code &= ~DLGC_WANTALLKEYS;
            }
        }
        return code;
    }
    case WM_SETTEXT:
        // The text lives in the buffer and not with the default window procedure, so WM_GETTEXT
        // and WM_GETTEXTLENGTH are answered here too. A null pointer empties it.
        m_buffer.setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        m_firstLine = 0;
        m_scrollX = 0;
        m_modified = false;
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        showCaret();
        notifyCommand(m_window, EN_UPDATE);
        notifyCommand(m_window, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        // wParam counts the terminating zero: a buffer of 6 takes at most 5 bytes of text. The
        // test for 0 above keeps the subtraction from wrapping round.
        const size_t n = utf8::snap(m_buffer.text(), std::min(m_buffer.text().size(), wParam - 1));
        std::memcpy(out, m_buffer.text().data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_buffer.text().size());
    case EM_GETSEL: {
        const auto start = static_cast<DWORD>(m_buffer.selectionStart());
        const auto end = static_cast<DWORD>(m_buffer.selectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        // The pointers get the full offsets; the packed result has 16 bits for each, so an offset
        // of 70000 is reported there as 65535.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
            static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
        // The casts to int bring back a -1 that arrives as 0xFFFFFFFF in a 64-bit parameter. A
        // negative start drops the selection and a negative end means the end of the text, so 0
        // and -1 select everything. The view does not scroll; EM_SCROLLCARET does that.
        const auto start = static_cast<long>(static_cast<int>(wParam));
        const auto end = static_cast<long>(static_cast<int>(lParam));
        const size_t size = m_buffer.text().size();
        if (start < 0) {
            m_buffer.moveCaret(m_buffer.caret(), false); // no selection
        } else {
            const size_t to = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
            m_buffer.select(std::min<size_t>(static_cast<size_t>(start), size), to);
        }
        InvalidateRect(m_window, nullptr, TRUE);
        showCaret();
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        const std::string before = m_buffer.text();
        // A program may replace text in a read-only edit too, so this does not go through
        // userInsert and its check.
        const bool complete = m_buffer.replaceSelection(text ? text : "", wParam != 0);
        if (m_buffer.text() != before)
            changed(complete);
        return 0;
    }
    case EM_LIMITTEXT:
        m_buffer.setLimit(wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_buffer.limit());
    case EM_SETREADONLY: {
        // The style bit is the only record of the read-only state; readOnly reads it afresh each
        // time.
        const LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
        SetWindowLongPtrA(m_window, GWL_STYLE,
            wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case EM_SCROLLCARET:
        scrollToCaret();
        return TRUE;
    case EM_LINESCROLL:
        if (!multiline())
            return FALSE;
        // Sideways the unit is the width of an "x"; negative counts move left and stop at 0.
        m_scrollX = std::max(0, m_scrollX + static_cast<int>(wParam) * MeasuringDC(m_window).width("x"));
        scrollLines(static_cast<int>(lParam));
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(m_firstLine);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(lineCount());
    case EM_LINEINDEX: {
        const long line = static_cast<int>(wParam) < 0 ? static_cast<long>(lineOf(m_buffer.caret()))
                                                       : static_cast<long>(static_cast<int>(wParam));
        if (static_cast<size_t>(line) >= lineCount())
            return -1;
        return static_cast<LRESULT>(lineStart(static_cast<size_t>(line)));
    }
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(lineOf(
            static_cast<int>(wParam) < 0 ? m_buffer.caret() : static_cast<size_t>(static_cast<int>(wParam))));
    case EM_LINELENGTH: {
        // wParam is an offset into the text, not a line number. The length is in bytes, without
        // the line break.
        const size_t line = lineOf(
            static_cast<int>(wParam) < 0 ? m_buffer.caret() : static_cast<size_t>(static_cast<int>(wParam)));
        return static_cast<LRESULT>(lineEnd(line) - lineStart(line));
    }
    case EM_GETLINE: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam >= lineCount())
            return 0;
        // The first word of the caller's buffer holds its size on entry and must be read before
        // the text overwrites it. It is copied out bytewise, as a char buffer need not be aligned
        // for a WORD.
        WORD room = 0;
        std::memcpy(&room, out, sizeof room);
        const size_t start = lineStart(wParam);
        const size_t n = std::min<size_t>(room, lineEnd(wParam) - start);
        std::memcpy(out, m_buffer.text().data() + start, n); // no terminating zero, as documented
        return static_cast<LRESULT>(n);
    }
    case EM_CANUNDO:
        return m_buffer.canUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        if (readOnly() || !m_buffer.undo())
            return FALSE;
        changed(true);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        m_buffer.forgetUndo();
        return 0;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_POSFROMCHAR: {
        // An offset past the text is answered with the position of its end.
        const size_t offset = std::min<size_t>(wParam, m_buffer.text().size());
        const int line = static_cast<int>(lineOf(offset)) - static_cast<int>(m_firstLine);
        return static_cast<LRESULT>(MAKELONG(
            static_cast<WORD>(xOf(offset)), static_cast<WORD>(textArea().top + line * lineHeight())));
    }
    case EM_CHARFROMPOS: {
        const size_t offset = offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(offset), static_cast<WORD>(lineOf(offset))));
    }
    case EM_SETMARGINS:
        return 0;
    case WM_CUT:
        cut();
        return 0;
    case WM_COPY:
        copy();
        return 0;
    case WM_PASTE:
        paste();
        return 0;
    case WM_CLEAR:
        if (m_buffer.hasSelection())
            userEdit(&EditBuffer::eraseBackward);
        return 0;
    case WM_KEYDOWN:
        onKeyDown(wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with an arrow key is for the combo box's list, so it goes to the parent.
        if (m_inCombo && (wParam == VK_DOWN || wParam == VK_UP))
            return SendMessageA(GetParent(m_window), message, wParam, lParam);
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_CHAR:
        onChar(wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != m_window)
            SetFocus(m_window);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_buffer.moveCaret(offsetAt(at), (wParam & MK_SHIFT) != 0);
        m_selecting = true;
        // With the capture, mouse moves keep coming while the pointer is outside the control, so a
        // selection can be dragged beyond its edges.
        SetCapture(m_window);
        selectionMoved();
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const auto [start, end]
            = m_buffer.wordAround(offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        // The word is selected without starting a drag: m_selecting stays false, so small mouse
        // moves before the button is released do not disturb it.
        m_buffer.select(start, end);
        selectionMoved();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_selecting) {
            m_buffer.moveCaret(offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
            selectionMoved();
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_selecting) {
            m_selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the button's release may never arrive here, so
        // the drag ends now.
        m_selecting = false;
        return 0;
    case WM_SETFOCUS:
        // Set before showCaret, which does nothing without focus. The caret is placed before
        // ShowCaret makes it visible, so it does not appear at an old position first.
        m_focused = true;
        CreateCaret(m_window, nullptr, 1, lineHeight());
        showCaret();
        ShowCaret(m_window);
        InvalidateRect(m_window, nullptr, TRUE);
        notifyCommand(m_window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        DestroyCaret();
        // A selection is shown only with focus, unless ES_NOHIDESEL is set, so losing focus needs
        // a repaint.
        InvalidateRect(m_window, nullptr, TRUE);
        notifyCommand(m_window, EN_KILLFOCUS);
        return 0;
    case WM_VSCROLL: {
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            scrollLines(-1);
            break;
        case SB_LINEDOWN:
            scrollLines(1);
            break;
        case SB_PAGEUP:
            scrollLines(-visibleLines());
            break;
        case SB_PAGEDOWN:
            scrollLines(visibleLines());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollLines(static_cast<int>(HIWORD(wParam)) - static_cast<int>(m_firstLine));
            break;
        case SB_TOP:
            scrollLines(-static_cast<int>(m_firstLine));
            break;
        case SB_BOTTOM:
            // Overshoots on purpose; scrollLines clamps to the last line.
            scrollLines(static_cast<int>(lineCount()));
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_SIZE:
    case WM_SETFONT: {
        const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
        // Both a new size and a new font change how many lines fit, so the page size of the scroll
        // bar is set again.
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Edit::paint(HDC dc)
{
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    // A read-only or disabled edit is coloured as a static.
    HBRUSH background
        = askColors(m_window, dc, (readOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, background);
    // Comes after askColors, where the parent may have set its own text colour; grey has to win.
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    const RECT area = textArea();
    const bool showSelection = m_focused || hasStyle(m_window, ES_NOHIDESEL);
    const int height = lineHeight();
    const size_t lines = lineCount();
    for (size_t line = m_firstLine; line < lines; ++line) {
        const int y = area.top + static_cast<int>(line - m_firstLine) * height;
        // Tested against the client's bottom, not visibleLines, so a last line that is only partly
        // visible is drawn too.
        if (y >= client.bottom)
            break;
        paintLine(dc, line, y, showSelection);
    }
}

void Edit::paintLine(HDC dc, size_t line, int y, bool showSelection)
{
    const std::string_view text(m_buffer.text());
    const size_t start = lineStart(line);
    const size_t end = lineEnd(line);
    const int x = textArea().left - m_scrollX;
    TextOutA(dc, x, y, text.data() + start, static_cast<int>(end - start));
    if (!showSelection || !m_buffer.hasSelection())
        return;
    // Cuts the selection down to this line: for a line from 10 to 20 and a selection from 15 to
    // 30, that is 15 to 20. When the two don't meet, from is not below to and nothing more is
    // drawn.
    const size_t from = std::max(start, m_buffer.selectionStart());
    const size_t to = std::min(end, m_buffer.selectionEnd());
    if (from >= to)
        return;
    const int left = xOf(from);
    const int right = xOf(to);
    const RECT band{left, y, right, y + lineHeight()};
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutA(dc, left, y, text.data() + from, static_cast<int>(to - from));
    // The next lines are drawn on the same context and need the normal text colour back.
    SetTextColor(dc, oldColor);
}

} // namespace platform::controls
