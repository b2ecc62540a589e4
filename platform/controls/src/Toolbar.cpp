/*
 * Keeps a toolbar's buttons, arranges them in rows, paints them, and turns window messages into
 * edits, notifications and WM_COMMAND. Messages enter through handle(), which changes m_buttons
 * and the sizes, then calls layout() to rebuild m_rects. The two vectors run in parallel, so an
 * edit that adds, removes or reorders buttons must be followed by layout() before anything
 * hit-tests or paints. m_pressed and m_hot are indices into the same list, with -1 for none, and
 * go stale when positions shift. Saving and restoring pass the buttons through a binary registry
 * value, with the owner notified at each step.
 */
#include "Toolbar.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"
#include "ToolbarCustomise.h"
#include "platform/registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform::controls {

namespace {

// A separator gets this width when its iBitmap is not positive. The same number is the extra gap
// after a row that ends in a separator, and the widest separator that still gets an etched line.
constexpr int kSeparatorWidth = 8;
constexpr int kTextGap = 4;
// Widths come from saved settings and from the program alike; positions stop here, so that
// sums of them and of widths stay inside an int.
constexpr int64_t kFarthest = INT32_MAX / 4;
// What the toolbar writes for each button when it saves its state: command, image, state
// and style, as little-endian words.
constexpr UINT kSavedRecordSize = 3 * sizeof(DWORD);

} // namespace

Toolbar::Toolbar(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

// Window that receives WM_COMMAND. TB_SETPARENT can store another one; until then it is the real
// parent. autosize() asks GetParent directly instead, because the size follows the window that
// contains the toolbar, not the one that listens to it.
HWND Toolbar::owner() const
{
    return m_owner ? m_owner : GetParent(m_window);
}

// Linear search by command identifier that returns the first match, so of two buttons with the
// same command only the earlier one can be reached this way. Hidden buttons and separators are
// found too.
int Toolbar::indexOf(int command) const
{
    for (int i = 0; i < count(); ++i)
        if (m_buttons[static_cast<size_t>(i)].idCommand == command)
            return i;
    return -1;
}

// iString has two readings: a small value is an index into m_strings, and a value from 0x10000 up
// is a pointer to the text itself. The index is tried first. Anything else, such as -1 or an index
// past the table, gives an empty text.
std::string Toolbar::textOf(const TBBUTTON& button) const
{
    if (button.iString >= 0 && button.iString < static_cast<INT_PTR>(m_strings.size()))
        return m_strings[static_cast<size_t>(button.iString)];
    if (button.iString >= 0x10000) // a text given directly
        return reinterpret_cast<const char*>(button.iString);
    return {};
}

// Zero text rows hide the labels altogether. With mixed buttons in list style the BTNS_SHOWTEXT
// bit of the button decides, even when its text is empty; otherwise a button shows text whenever
// it has some. Sizing and painting both ask here, so the room reserved matches what is drawn.
bool Toolbar::showsText(const TBBUTTON& button) const
{
    if (m_maxTextRows == 0)
        return false;
    if ((m_exStyle & TBSTYLE_EX_MIXEDBUTTONS) && hasStyle(m_window, TBSTYLE_LIST))
        return (button.fsStyle & BTNS_SHOWTEXT) != 0;
    return !textOf(button).empty();
}

SIZE Toolbar::buttonSize(const TBBUTTON& button) const
{
    // For a separator iBitmap is a width in pixels and not an image index.
    if (button.fsStyle & TBSTYLE_SEP)
        return SIZE{button.iBitmap > 0 ? button.iBitmap : kSeparatorWidth, m_buttonSize.cy};
    SIZE size = m_buttonSize;
    if (showsText(button)) {
        HDC dc = GetDC(m_window);
        // The text must be measured with the font that paint() selects, or labels would not fit
        // their buttons. The old font goes back before the DC is released, since a DC must not be
        // released with a foreign object still in it.
        HGDIOBJ old = SelectObject(dc, controlFont(m_window));
        const std::string text = textOf(button);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        // Beside the image the label needs a gap before the image, between the two, and after the
        // text: a 16 pixel image and a 30 pixel text need 16 + 30 + 12 = 58. Below the image the
        // text only widens the button if it is longer than the common width, but it adds to the
        // height.
        if (hasStyle(m_window, TBSTYLE_LIST))
            size.cx = std::max<LONG>(size.cx, m_bitmapSize.cx + extent.cx + 3 * kTextGap);
        else {
            size.cx = std::max<LONG>(size.cx, extent.cx + 2 * kTextGap);
            size.cy = std::max<LONG>(size.cy, m_bitmapSize.cy + extent.cy + 2 * kTextGap);
        }
    }
    // An autosize button without a label ignores the common width and shrinks to its image: 16
    // pixels of image give 23.
    if ((button.fsStyle & BTNS_AUTOSIZE) && !showsText(button))
        size.cx = m_bitmapSize.cx + 7;
    // Room for the arrow is added last, so that it comes on top of whichever width was chosen
    // above.
    if (button.fsStyle & BTNS_DROPDOWN && (m_exStyle & TBSTYLE_EX_DRAWDDARROWS))
        size.cx += 14;
    return size;
}

// Rebuilds m_rects from scratch, one entry for each button at the same index. A hidden button
// keeps an empty rectangle, so indices still match and PtInRect cannot hit it. The result depends
// on the client width, styles, font, image size and button states, so a change to one of these
// needs a new call.
void Toolbar::layout()
{
    m_rects.assign(m_buttons.size(), RECT{});
    const RECT client = clientRect(m_window);
    const bool wrapable = hasStyle(m_window, TBSTYLE_WRAPABLE);
    // Positions are kept in 64 bits while they add up and are clamped when stored, so that very
    // large widths cannot overflow. The first row starts two pixels down.
    int64_t x = 0;
    int64_t y = 2;
    int64_t rowHeight = 0;
    auto position
        = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -kFarthest, kFarthest)); };
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const TBBUTTON& b = m_buttons[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue; // no space at all
        const SIZE size = buttonSize(b);
        // The x > 0 test keeps a button wider than the window on the row it starts, instead of
        // leaving an empty row above it. With a client width of 100 and buttons of 40, the first
        // two end at 40 and 80; the third would end at 120, so it starts the next row.
        if (wrapable && x > 0 && x + size.cx > client.right) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        m_rects[i] = RECT{position(x), position(y), position(x + size.cx), position(y + size.cy)};
        x = std::min<int64_t>(x + size.cx, kFarthest);
        rowHeight = std::max<int64_t>(rowHeight, size.cy);
        // The wrap state breaks the row after this button, whether or not the window has the
        // wrapable style. If the button is a separator, the next row starts eight pixels lower.
        // Hidden buttons were skipped above, so their wrap state has no effect.
        if (b.fsState & TBSTATE_WRAP) {
            x = 0;
            y = std::min<int64_t>(
                y + rowHeight + ((b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : 0), kFarthest);
            rowHeight = 0;
        }
    }
}

// Finds the button a mouse click or hover is meant for, or -1. Separators do not count here,
// unlike in TB_HITTEST. Disabled buttons are returned, so callers check TBSTATE_ENABLED
// themselves.
int Toolbar::buttonAt(POINT point) const
{
    for (int i = 0; i < count(); ++i) {
        const TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
        if ((b.fsState & TBSTATE_HIDDEN) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        if (PtInRect(&m_rects[static_cast<size_t>(i)], point))
            return i;
    }
    return -1;
}

// Fits the toolbar to the top of its parent, as wide as the parent's client area and as high as
// its rows. With CCS_NORESIZE, CCS_NOPARENTALIGN or no parent, only the layout is refreshed.
void Toolbar::autosize()
{
    layout();
    int bottom = 0;
    for (const RECT& r : m_rects)
        bottom = std::max<int>(bottom, r.bottom);
    // Even a toolbar without buttons keeps the height of one row: with buttons 22 high this is 22
    // + 2 above + 2 below = 26.
    bottom = std::max<int>(bottom, m_buttonSize.cy + 2) + 2;
    HWND parent = GetParent(m_window);
    if (!parent || hasStyle(m_window, CCS_NORESIZE) || hasStyle(m_window, CCS_NOPARENTALIGN))
        return;
    const RECT area = clientRect(parent);
    RECT now{};
    GetWindowRect(m_window, &now);
    // The window rectangle comes in screen coordinates; mapping its two corners into the parent
    // makes it comparable with the wanted one, so a toolbar already in place is not moved again.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    const RECT wanted{0, 0, area.right, bottom};
    if (!EqualRect(&now, &wanted))
        SetWindowPos(m_window, nullptr, 0, 0, area.right, bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The move may have changed the client width, and with it where the rows break.
    layout();
}

// Positions outside the list are clamped, so a large index appends. A button being held down keeps
// its press: if it stood at or after the new one, its index moves up by one. The hot index is just
// dropped, without a TBN_HOTITEMCHANGE.
bool Toolbar::insert(int at, const TBBUTTON& button)
{
    at = std::clamp(at, 0, count());
    m_buttons.insert(m_buttons.begin() + at, button);
    if (m_pressed >= at)
        ++m_pressed;
    m_hot = -1;
    layout();
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

LRESULT Toolbar::setState(int command, BYTE state)
{
    const int index = indexOf(command);
    if (index < 0)
        return FALSE;
    TBBUTTON& b = m_buttons[static_cast<size_t>(index)];
    // Only the hidden and wrap bits affect positions. The exclusive or leaves just the bits that
    // differ: going from enabled (4) to enabled and hidden (12) leaves 8, which is the hidden bit,
    // so the rectangles are rebuilt. Other changes need only a repaint.
    const bool relayout = ((b.fsState ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
    b.fsState = state;
    if (relayout)
        layout();
    InvalidateRect(m_window, nullptr, TRUE);
    return TRUE;
}

// Carries out a completed click: updates the check state first, then tells the owner, so that a
// handler asking for the state sees the new one. The index must be valid, which WM_LBUTTONUP
// checks before calling.
void Toolbar::click(int index)
{
    TBBUTTON& b = m_buttons[static_cast<size_t>(index)];
    if (b.fsStyle & TBSTYLE_CHECK) {
        // A group is not stored anywhere; it is the unbroken run of check-group buttons around the
        // clicked one, and any other button, such as a separator, ends it. The whole run is
        // unchecked before the clicked button is checked, so clicking a checked group button
        // leaves it checked. A plain check button toggles.
        if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
            // One checked button in a run of group buttons.
            int first = index;
            while (first > 0
                && (m_buttons[static_cast<size_t>(first - 1)].fsStyle & TBSTYLE_CHECKGROUP)
                    == TBSTYLE_CHECKGROUP)
                --first;
            for (int i = first; i < count()
                 && (m_buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
                 ++i)
                m_buttons[static_cast<size_t>(i)].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
            b.fsState |= TBSTATE_CHECKED;
        } else {
            b.fsState ^= TBSTATE_CHECKED;
        }
    }
    InvalidateRect(m_window, nullptr, TRUE);
    if (HWND to = owner())
        SendMessageA(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED),
            reinterpret_cast<LPARAM>(m_window));
}

// Moves the hot highlight, with -1 for none. The owner hears of it first and can refuse with a
// nonzero answer, in which case m_hot stays as it was. Command 0 stands for no button in the
// notification.
void Toolbar::setHot(int index)
{
    if (index == m_hot)
        return;
    NMTBHOTITEM change;
    change.idOld = valid(m_hot) ? m_buttons[static_cast<size_t>(m_hot)].idCommand : 0;
    change.idNew = valid(index) ? m_buttons[static_cast<size_t>(index)].idCommand : 0;
    if (notifyParent(m_window, change.hdr, TBN_HOTITEMCHANGE))
        return;
    m_hot = index;
    InvalidateRect(m_window, nullptr, TRUE);
    // A leave request is used up once WM_MOUSELEAVE has been sent, so it is made again whenever a
    // button becomes hot. Without it the highlight would stay after the mouse has left the window.
    if (index >= 0) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_window;
        TrackMouseEvent(&track);
    }
}

// Writes the buttons as fixed-size records into one block and stores it as a binary registry
// value. The owner is notified once with item -1 and then after each record, and may add data of
// its own by moving pCurrent. The registry is touched only once all records are in the block, so
// running out of room leaves the stored value alone.
bool Toolbar::save(const TBSAVEPARAMSA& where)
{
    // First the owner may reserve room of its own (raising cbData) or give the block itself.
    NMTBSAVE begin;
    begin.iItem = -1;
    begin.cButtons = count();
    // Just enough for the records, for example 5 * 12 = 60 bytes for five buttons. Extra data from
    // the owner fits only if it raises this number in its answer.
    begin.cbData = static_cast<UINT>(count()) * kSavedRecordSize;
    notifyParent(m_window, begin.hdr, TBN_SAVE);
    std::vector<BYTE> own;
    BYTE* block = reinterpret_cast<BYTE*>(begin.pData);
    UINT size = begin.cbData;
    BYTE* current = reinterpret_cast<BYTE*>(begin.pCurrent);
    if (!block) {
        // The block starts as zeros, so bytes that nobody fills are stored as zero.
        own.assign(size, 0);
        block = own.data();
        current = block;
    } else if (!current) {
        current = block;
    }
    BYTE* const end = block + size;
    for (int i = 0; i < count(); ++i) {
        const TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
        // Checked before every record, because the owner may have moved the position since the
        // last one. There must be room for a whole record between it and the end.
        if (current < block || end - current < static_cast<std::ptrdiff_t>(kSavedRecordSize))
            return false;
        // State and style share the third word, state in the low byte: an enabled (4) check button
        // (2) gives 0x0204. Text and dwData are not saved; restore() takes them from a button with
        // the same command.
        const DWORD record[3] = {static_cast<DWORD>(b.idCommand), static_cast<DWORD>(b.iBitmap),
            static_cast<DWORD>(b.fsState) | (static_cast<DWORD>(b.fsStyle) << 8)};
        std::memcpy(current, record, sizeof record);
        current += sizeof record;
        NMTBSAVE each;
        each.iItem = i;
        each.cButtons = count();
        each.tbButton = b;
        each.pData = reinterpret_cast<DWORD*>(block);
        each.pCurrent = reinterpret_cast<DWORD*>(current);
        each.cbData = size;
        notifyParent(m_window, each.hdr, TBN_SAVE);
        // The next record goes wherever the owner left the position, after any data it has added.
        current = reinterpret_cast<BYTE*>(each.pCurrent);
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(where.hkr, where.pszSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    // The full size is written, not just the part up to the current position.
    const LONG written = RegSetValueExA(key, where.pszValueName, 0, REG_BINARY, block, size);
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

// Reads what save() wrote. The new list is built apart and replaces m_buttons only at the end, so
// a failure on the way leaves the buttons as they were, and the old list stays available for
// looking up known commands.
bool Toolbar::restore(const TBSAVEPARAMSA& where)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(where.hkr, where.pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> block;
    // The first query asks only for type and size, the second fetches the data into a block of
    // that size. A value of another type is not read and fails the check below.
    LONG read = RegQueryValueExA(key, where.pszValueName, nullptr, &type, nullptr, &size);
    if (read == ERROR_SUCCESS && type == REG_BINARY) {
        block.resize(size);
        read = RegQueryValueExA(key, where.pszValueName, nullptr, &type, block.data(), &size);
    }
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_BINARY)
        return false;
    NMTBRESTORE begin;
    begin.iItem = -1;
    begin.pData = reinterpret_cast<DWORD*>(block.data());
    begin.pCurrent = begin.pData;
    begin.cbData = static_cast<UINT>(block.size());
    begin.cbBytesPerRecord = kSavedRecordSize;
    // The owner can step over data it put in front of the records by moving pCurrent. The position
    // it returns must still lie inside the block.
    notifyParent(m_window, begin.hdr, TBN_RESTORE);
    BYTE* current = reinterpret_cast<BYTE*>(begin.pCurrent);
    BYTE* const end = block.data() + block.size();
    if (current < block.data() || current > end)
        return false;
    // Only whole records count, and the owner can lower the number but not raise it beyond them. A
    // block of 40 bytes with the first 4 skipped gives 36 / 12 = 3 records.
    const int records = static_cast<int>((end - current) / kSavedRecordSize);
    const int wanted = begin.cButtons > 0 ? std::min(begin.cButtons, records) : records;
    std::vector<TBBUTTON> restored;
    for (int i = 0; i < wanted; ++i) {
        DWORD record[3];
        std::memcpy(record, current, sizeof record);
        current += sizeof record;
        NMTBRESTORE each;
        each.iItem = i;
        each.cButtons = wanted;
        each.cbBytesPerRecord = kSavedRecordSize;
        each.pData = begin.pData;
        each.pCurrent = reinterpret_cast<DWORD*>(current);
        each.cbData = begin.cbData;
        // A command already on the toolbar supplies the fields that are not saved, such as text
        // and dwData; the four saved fields then overwrite the copy. For an unknown command the
        // owner can fill in the rest during the notification.
        const int known = indexOf(static_cast<int>(record[0]));
        if (known >= 0)
            each.tbButton = m_buttons[static_cast<size_t>(known)];
        each.tbButton.idCommand = static_cast<int>(record[0]);
        each.tbButton.iBitmap = static_cast<int>(record[1]);
        each.tbButton.fsState = static_cast<BYTE>(record[2]);
        each.tbButton.fsStyle = static_cast<BYTE>(record[2] >> 8);
        notifyParent(m_window, each.hdr, TBN_RESTORE);
        auto* next = reinterpret_cast<BYTE*>(each.pCurrent);
        // The owner may skip its own data forward, but may not go back over a record or past the
        // end.
        if (next < current || next > end)
            return false;
        current = next;
        restored.push_back(each.tbButton);
        // Data skipped by the owner can use up bytes that were counted as records. With 36 bytes,
        // three records expected and 4 bytes skipped after each, the second ends at 32; the 4
        // bytes left hold no record, so two buttons are restored.
        if (static_cast<size_t>(end - current) < kSavedRecordSize && i + 1 < wanted)
            break;
    }
    m_buttons = std::move(restored);
    // Both indices referred to the old list.
    m_pressed = m_hot = -1;
    layout();
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

// Entry point for control and window messages. Depending on the message, wParam is a position, a
// command identifier or a number of buttons, and index holds it in each case.
LRESULT Toolbar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(wParam);
    switch (message) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONSA: {
        const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!buttons)
            return FALSE;
        for (int i = 0; i < index; ++i)
            insert(count(), buttons[i]);
        return TRUE;
    }
    case TB_INSERTBUTTONA:
        // A negative position appends the button.
        return lParam && insert(index < 0 ? count() : index, *reinterpret_cast<const TBBUTTON*>(lParam))
            ? TRUE
            : FALSE;
    case TB_DELETEBUTTON:
        if (!valid(index))
            return FALSE;
        m_buttons.erase(m_buttons.begin() + index);
        // Positions after the deleted button have shifted, so a press in progress is forgotten;
        // the release that follows then finds -1 and sends no command.
        m_pressed = m_hot = -1;
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case TB_MOVEBUTTON: {
        const int to = static_cast<int>(lParam);
        if (!valid(index) || !valid(to))
            return FALSE;
        // The button is copied because erase() destroys the original. The target counts in the
        // list after the removal: moving 0 to 2 in A B C leaves B C, then gives B C A.
        const TBBUTTON moved = m_buttons[static_cast<size_t>(index)];
        m_buttons.erase(m_buttons.begin() + index);
        m_buttons.insert(m_buttons.begin() + to, moved);
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETBUTTON:
        if (!valid(index) || !lParam)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = m_buttons[static_cast<size_t>(index)];
        return TRUE;
    case TB_BUTTONCOUNT:
        return count();
    case TB_COMMANDTOINDEX:
        return indexOf(index);
    case TB_GETITEMRECT:
        if (!valid(index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = m_rects[static_cast<size_t>(index)];
        return TRUE;
    case TB_GETRECT: {
        const int at = indexOf(index);
        if (at < 0 || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = m_rects[static_cast<size_t>(at)];
        return TRUE;
    }
    case TB_SETSTATE:
        return setState(index, static_cast<BYTE>(LOWORD(lParam)));
    case TB_GETSTATE: {
        const int at = indexOf(index);
        return at < 0 ? -1 : m_buttons[static_cast<size_t>(at)].fsState;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_MARKBUTTON: {
        const int at = indexOf(index);
        if (at < 0)
            return FALSE;
        // These messages differ only in the bit they set or clear, so they share one path through
        // setState(). Only the named button changes: checking a group button this way does not
        // uncheck its neighbours, as a click does.
        const BYTE bit = message == TB_ENABLEBUTTON ? TBSTATE_ENABLED
            : message == TB_CHECKBUTTON             ? TBSTATE_CHECKED
            : message == TB_PRESSBUTTON             ? TBSTATE_PRESSED
            : message == TB_HIDEBUTTON              ? TBSTATE_HIDDEN
            : message == TB_INDETERMINATE           ? TBSTATE_INDETERMINATE
                                                    : TBSTATE_MARKED;
        const BYTE state = m_buttons[static_cast<size_t>(at)].fsState;
        return setState(index, static_cast<BYTE>(LOWORD(lParam) ? (state | bit) : (state & ~bit)));
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE:
    case TB_ISBUTTONHIGHLIGHTED: {
        const int at = indexOf(index);
        if (at < 0)
            return -1;
        const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
            : message == TB_ISBUTTONCHECKED            ? TBSTATE_CHECKED
            : message == TB_ISBUTTONPRESSED            ? TBSTATE_PRESSED
            : message == TB_ISBUTTONHIDDEN             ? TBSTATE_HIDDEN
            : message == TB_ISBUTTONINDETERMINATE      ? TBSTATE_INDETERMINATE
                                                       : TBSTATE_MARKED;
        return (m_buttons[static_cast<size_t>(at)].fsState & bit) ? TRUE : FALSE;
    }
    case TB_GETBUTTONINFOA:
    case TB_SETBUTTONINFOA: {
        auto* info = reinterpret_cast<TBBUTTONINFOA*>(lParam);
        if (!info || info->cbSize < sizeof(TBBUTTONINFOA))
            return -1;
        // With TBIF_BYINDEX wParam is a position, otherwise a command identifier.
        const int at = (info->dwMask & TBIF_BYINDEX) ? (valid(index) ? index : -1) : indexOf(index);
        if (at < 0)
            return message == TB_GETBUTTONINFOA ? -1 : FALSE;
        TBBUTTON& b = m_buttons[static_cast<size_t>(at)];
        if (message == TB_SETBUTTONINFOA) {
            if (info->dwMask & TBIF_COMMAND)
                b.idCommand = info->idCommand;
            if (info->dwMask & TBIF_IMAGE)
                b.iBitmap = info->iImage;
            if (info->dwMask & TBIF_STATE)
                b.fsState = info->fsState;
            if (info->dwMask & TBIF_STYLE)
                b.fsStyle = info->fsStyle;
            if (info->dwMask & TBIF_LPARAM)
                b.dwData = info->lParam;
            // This comes after the image and style fields because it relies on both: a button just
            // turned into a separator counts as one, and the width overrides an image given in the
            // same call. For other buttons the size is ignored.
            if ((info->dwMask & TBIF_SIZE) && (b.fsStyle & TBSTYLE_SEP))
                b.iBitmap = info->cx;
            if ((info->dwMask & TBIF_TEXT) && info->pszText) {
                // The text is added as a new string instead of replacing the old one, because
                // other buttons may share the old index.
                m_strings.emplace_back(info->pszText);
                b.iString = static_cast<INT_PTR>(m_strings.size() - 1);
            }
            layout();
            InvalidateRect(m_window, nullptr, TRUE);
            return TRUE;
        }
        if (info->dwMask & TBIF_COMMAND)
            info->idCommand = b.idCommand;
        if (info->dwMask & TBIF_IMAGE)
            info->iImage = b.iBitmap;
        if (info->dwMask & TBIF_STATE)
            info->fsState = b.fsState;
        if (info->dwMask & TBIF_STYLE)
            info->fsStyle = b.fsStyle;
        if (info->dwMask & TBIF_LPARAM)
            info->lParam = b.dwData;
        if (info->dwMask & TBIF_SIZE)
            info->cx = static_cast<WORD>(
                m_rects[static_cast<size_t>(at)].right - m_rects[static_cast<size_t>(at)].left);
        if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
            const std::string text = textOf(b);
            // The text is cut to leave room for the closing zero: with cchText 5, "Options" comes
            // back as "Opti".
            const size_t n = std::min(text.size(), static_cast<size_t>(info->cchText - 1));
            std::memcpy(info->pszText, text.data(), n);
            info->pszText[n] = '\0';
        }
        return at;
    }
    case TB_GETBUTTONTEXTA: {
        const int at = indexOf(index);
        if (at < 0)
            return -1;
        const std::string text = textOf(m_buttons[static_cast<size_t>(at)]);
        // A null lParam asks for the length alone. Otherwise the caller's buffer must hold the
        // text and its closing zero, since the message carries no size.
        if (lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case TB_ADDSTRINGA: {
        // Without a module the text is a list of strings, each ending with a zero, and a zero after.
        if (wParam || !lParam)
            return -1;
        // The answer is the index of the first new string, to be used as iString. With three
        // strings present, a list of two returns 3 and fills entries 3 and 4.
        const auto first = static_cast<LRESULT>(m_strings.size());
        for (const char* s = reinterpret_cast<const char*>(lParam); *s; s += std::strlen(s) + 1)
            m_strings.emplace_back(s);
        return first;
    }
    case TB_SETIMAGELIST: {
        HIMAGELIST old = std::exchange(m_images, reinterpret_cast<HIMAGELIST>(lParam));
        // A list the toolbar made itself is destroyed, and null is returned because the handle is
        // no longer good. A list that came from the program stays the program's and is handed
        // back.
        if (m_ownsImages && old) {
            ImageList_Destroy(old);
            old = nullptr;
        }
        m_ownsImages = false;
        if (m_images) {
            int w = 0;
            int h = 0;
            ImageList_GetIconSize(m_images, &w, &h);
            m_bitmapSize = SIZE{w, h};
            // The common button size only grows here: images of 16 by 15 ask for at least 23 by
            // 22, and a larger size already set stays.
            m_buttonSize
                = SIZE{std::max<LONG>(m_buttonSize.cx, w + 7), std::max<LONG>(m_buttonSize.cy, h + 7)};
        }
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case TB_ADDBITMAP:
    case TB_REPLACEBITMAP: {
        HBITMAP bitmap = nullptr;
        if (message == TB_ADDBITMAP) {
            const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
            if (!add || add->hInst)
                return -1; // only bitmaps by handle: the program has no resource modules
            bitmap = reinterpret_cast<HBITMAP>(add->nID);
        } else {
            const auto* replace = reinterpret_cast<const TBREPLACEBITMAP*>(lParam);
            if (!replace || replace->hInstNew)
                return FALSE;
            bitmap = reinterpret_cast<HBITMAP>(replace->nIDNew);
        }
        if (m_images && m_ownsImages) {
            // Images replaced after the bitmap size changed are cut to the new size.
            int w = 0;
            int h = 0;
            ImageList_GetIconSize(m_images, &w, &h);
            // A list cannot hold images of two sizes. When adding, it is dropped only while empty,
            // because the images already in it would be lost; a replacement discards them in any
            // case.
            if ((w != m_bitmapSize.cx || h != m_bitmapSize.cy)
                && (message == TB_REPLACEBITMAP || ImageList_GetImageCount(m_images) == 0)) {
                ImageList_Destroy(m_images);
                m_images = nullptr;
            }
        }
        // Bitmaps go only into a list the toolbar owns. If the program supplied the current one, a
        // new list takes its place and the program's list is neither changed nor destroyed.
        if (!m_images || !m_ownsImages) {
            m_images = ImageList_Create(m_bitmapSize.cx, m_bitmapSize.cy, ILC_COLOR24 | ILC_MASK, 4, 4);
            m_ownsImages = true;
        }
        if (message == TB_REPLACEBITMAP)
            ImageList_RemoveAll(m_images);
        // The light grey of the button face is the transparent colour of toolbar bitmaps.
        const int first = ImageList_AddMasked(m_images, bitmap, RGB(192, 192, 192));
        InvalidateRect(m_window, nullptr, TRUE);
        return message == TB_ADDBITMAP ? first : (first >= 0 ? TRUE : FALSE);
    }
    // The low word is the width and the high word the height. As with an image list, the button
    // size can only grow from this, while TB_SETBUTTONSIZE sets it outright and can shrink it.
    case TB_SETBITMAPSIZE:
        m_bitmapSize = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        m_buttonSize = SIZE{std::max<LONG>(m_buttonSize.cx, m_bitmapSize.cx + 7),
            std::max<LONG>(m_buttonSize.cy, m_bitmapSize.cy + 7)};
        layout();
        return TRUE;
    case TB_SETBUTTONSIZE:
        m_buttonSize = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
        layout();
        return TRUE;
    case TB_GETBUTTONSIZE:
        return MAKELONG(static_cast<WORD>(m_buttonSize.cx), static_cast<WORD>(m_buttonSize.cy));
    case TB_SETMAXTEXTROWS:
        m_maxTextRows = index;
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case TB_GETTEXTROWS:
        return m_maxTextRows;
    case TB_SETSTYLE:
        SetWindowLongPtrA(m_window, GWL_STYLE, static_cast<LONG_PTR>(lParam));
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TB_GETSTYLE:
        return styleOf(m_window);
    case TB_SETEXTENDEDSTYLE: {
        const DWORD old = m_exStyle;
        m_exStyle = static_cast<DWORD>(lParam);
        layout();
        InvalidateRect(m_window, nullptr, TRUE);
        return old;
    }
    case TB_GETEXTENDEDSTYLE:
        return m_exStyle;
    case TB_AUTOSIZE:
        autosize();
        return 0;
    case TB_SETPARENT:
        return reinterpret_cast<LRESULT>(std::exchange(m_owner, reinterpret_cast<HWND>(wParam)));
    case TB_GETHOTITEM:
        return m_hot;
    case TB_SETHOTITEM: {
        const int old = m_hot;
        setHot(valid(index) ? index : -1);
        return old;
    }
    case TB_HITTEST: {
        const auto* at = reinterpret_cast<const POINT*>(lParam);
        if (!at)
            return -1;
        // A separator is reported as a negative number one past its index, so that index 0 can be
        // told apart too: a separator at 2 gives -3. A miss among five buttons gives -6, which no
        // separator can produce.
        for (int i = 0; i < count(); ++i)
            if (PtInRect(&m_rects[static_cast<size_t>(i)], *at)
                && !(m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN))
                return (m_buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP) ? -(i + 1) : i;
        return -(count() + 1);
    }
    case TB_GETMAXSIZE: {
        auto* size = reinterpret_cast<SIZE*>(lParam);
        if (!size)
            return FALSE;
        *size = SIZE{};
        for (const RECT& r : m_rects) {
            size->cx = std::max<LONG>(size->cx, r.right);
            size->cy = std::max<LONG>(size->cy, r.bottom);
        }
        return TRUE;
    }
    case TB_SETINDENT:
    case TB_SETDRAWTEXTFLAGS:
    case TB_SETPADDING:
    case TB_SETROWS:
        return TRUE;
    case TB_SAVERESTOREA:
        if (!lParam)
            return FALSE;
        return (wParam ? save(*reinterpret_cast<const TBSAVEPARAMSA*>(lParam))
                       : restore(*reinterpret_cast<const TBSAVEPARAMSA*>(lParam)))
            ? TRUE
            : FALSE;
    case TB_CUSTOMIZE:
        return customiseToolbar(m_window, owner());
    // The client width decides where wrapable rows break.
    case WM_SIZE:
        layout();
        return DefWindowProcA(m_window, message, wParam, lParam);
    // Label widths depend on the font, so the buttons are placed again.
    case WM_SETFONT: {
        const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
        layout();
        return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int at = buttonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at < 0 || !(m_buttons[static_cast<size_t>(at)].fsState & TBSTATE_ENABLED))
            return 0;
        TBBUTTON& b = m_buttons[static_cast<size_t>(at)];
        // A drop-down button acts on the press: the owner gets TBN_DROPDOWN, with the button's
        // rectangle to place a menu by, and no WM_COMMAND follows. UpdateWindow paints the pressed
        // look at once, since the owner may stay in a menu loop during the notification.
        if (b.fsStyle & BTNS_DROPDOWN) {
            NMTOOLBARA drop;
            drop.iItem = b.idCommand;
            drop.tbButton = b;
            drop.rcButton = m_rects[static_cast<size_t>(at)];
            b.fsState |= TBSTATE_PRESSED;
            InvalidateRect(m_window, nullptr, TRUE);
            UpdateWindow(m_window);
            notifyParent(m_window, drop.hdr, TBN_DROPDOWN);
            b.fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
            InvalidateRect(m_window, nullptr, TRUE);
            return 0;
        }
        // The press only arms the button; the click comes on release. The capture brings the mouse
        // messages here even when the pointer leaves the window, so the release is not missed.
        m_pressed = at;
        m_pressedInside = true;
        b.fsState |= TBSTATE_PRESSED;
        SetCapture(m_window);
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // While a button is held, it looks pressed only with the pointer over it, and
        // m_pressedInside remembers this for the release. Hot tracking waits until then, and is
        // done for flat toolbars only.
        if (m_pressed >= 0) {
            const bool inside = PtInRect(&m_rects[static_cast<size_t>(m_pressed)], at) != FALSE;
            if (inside != m_pressedInside) {
                m_pressedInside = inside;
                TBBUTTON& b = m_buttons[static_cast<size_t>(m_pressed)];
                b.fsState = static_cast<BYTE>(
                    inside ? (b.fsState | TBSTATE_PRESSED) : (b.fsState & ~TBSTATE_PRESSED));
                InvalidateRect(m_window, nullptr, TRUE);
            }
        } else if (hasStyle(m_window, TBSTYLE_FLAT)) {
            const int over = buttonAt(at);
            setHot(over >= 0 && (m_buttons[static_cast<size_t>(over)].fsState & TBSTATE_ENABLED) ? over : -1);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // m_pressed is cleared before the capture is released, because ReleaseCapture sends
        // WM_CAPTURECHANGED straight away and that handler would otherwise treat the press as
        // cancelled. The local copy carries the index on to the click.
        const int pressed = std::exchange(m_pressed, -1);
        if (GetCapture() == m_window)
            ReleaseCapture();
        if (valid(pressed)) {
            m_buttons[static_cast<size_t>(pressed)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
            InvalidateRect(m_window, nullptr, TRUE);
            if (m_pressedInside)
                click(pressed);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window, or to none, cancels the press without a click.
        if (valid(m_pressed) && reinterpret_cast<HWND>(lParam) != m_window) {
            m_buttons[static_cast<size_t>(m_pressed)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
            m_pressed = -1;
            InvalidateRect(m_window, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSELEAVE:
        setHot(-1);
        return 0;
    case WM_DESTROY:
        // Only a list created by the toolbar is destroyed; one from TB_SETIMAGELIST belongs to the
        // program.
        if (m_ownsImages && m_images)
            ImageList_Destroy(m_images);
        m_images = nullptr;
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

// Fills the background and then draws the visible buttons from the rectangles of the last
// layout(). The font and transparent text mode are set once here, and paintButton() relies on
// them.
void Toolbar::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count(); ++i)
        if (!(m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN))
            paintButton(dc, i);
}

// Draws one button in the order edge, image, label. A pressed or checked button gets a sunken edge
// and its content moves one pixel right and down. A flat button that is neither has an edge only
// while it is hot.
void Toolbar::paintButton(HDC dc, int index)
{
    const TBBUTTON& b = m_buttons[static_cast<size_t>(index)];
    const RECT r = m_rects[static_cast<size_t>(index)];
    const bool flat = hasStyle(m_window, TBSTYLE_FLAT);
    if (b.fsStyle & TBSTYLE_SEP) {
        // A separator that hosts a control is covered by it; a plain one shows an etched line when flat.
        if (flat && b.iBitmap <= kSeparatorWidth) {
            // The line is two pixels wide in the middle of the gap: a separator from 40 to 48 has
            // it from 43 to 45.
            RECT line{(r.left + r.right) / 2 - 1, r.top, (r.left + r.right) / 2 + 1, r.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    RECT edge = r;
    if (down)
        DrawEdge(dc, &edge, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat)
        drawRaisedEdge(dc, r);
    else if (index == m_hot)
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    const int offset = down ? 1 : 0;
    const bool list = hasStyle(m_window, TBSTYLE_LIST);
    const bool withText = showsText(b);
    // In list style with a label the image stands at the left and is centred vertically; with the
    // label below, it stands near the top and is centred across. Without a label it is centred
    // both ways: a button from 0 to 23 puts a 16 pixel image at (23 - 16) / 2 = 3.
    int imageX = list && withText ? r.left + kTextGap : (r.left + r.right - m_bitmapSize.cx) / 2;
    int imageY = list || !withText ? (r.top + r.bottom - m_bitmapSize.cy) / 2 : r.top + kTextGap;
    if (m_images && b.iBitmap >= 0)
        ImageList_Draw(m_images, b.iBitmap, dc, imageX + offset, imageY + offset, ILD_TRANSPARENT);
    if (!withText)
        return;
    const std::string text = textOf(b);
    // The label starts from the image position before the pressed offset, which OffsetRect then
    // adds once. Text too long for the rectangle ends in an ellipsis.
    RECT label = list ? RECT{imageX + m_bitmapSize.cx + kTextGap, r.top, r.right - kTextGap, r.bottom}
                      : RECT{r.left + 2, imageY + m_bitmapSize.cy + 1, r.right - 2, r.bottom - 2};
    OffsetRect(&label, offset, offset);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
        (list ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

} // namespace platform::controls
