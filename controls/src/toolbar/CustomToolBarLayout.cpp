// The bar's layout: the class library's toolbar layout (wrapping the buttons into rows at a
// width, or into the narrowest shape of a length) with the rules for the control slots.

#include "controls/CustomToolBar.h"

#include <algorithm>
#include <cstdint>

namespace {

// Packed like s_comCtlVersion, minor version in the low word, so that the two can be compared
// directly.
constexpr DWORD kVersion470 = MAKELONG(70, 4);
constexpr DWORD kVersion471 = MAKELONG(71, 4);
// As a width this is meant to exceed what a row of buttons needs, so that nothing wraps.
constexpr int kOneRow = 32767;
// A quarter of the int range, 536870911, which leaves room for the borders that calcLayout adds.
constexpr int64_t kFarthest = INT32_MAX / 4;

bool hidden(const TBBUTTON& button)
{
    return (button.fsState & TBSTATE_HIDDEN) != 0;
}

bool separator(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) != 0;
}

} // namespace

// LM_COMMIT is not passed, so the buttons on the bar stay as they are and the call only measures.
CSize CCustomToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    return calcLayout((stretch ? LM_STRETCH : 0) | (horizontal ? LM_HORZ : 0));
}

CSize CCustomToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    // Only a plain question about a docked bar, with no length, commit or remembered width, takes
    // the fixed layout. There the dock flag and not LM_HORZ gives the orientation.
    if (length != -1 || (mode & (LM_MRUWIDTH | LM_COMMIT)) || !(mode & (LM_HORZDOCK | LM_VERTDOCK)))
        return calcLayout(mode, length);
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
}

// The index is used both for the vector and for the control's own item, so the vector has to match
// the bar button for button. The wrap and hidden flags come from the vector and may differ from
// the control's.
CSize CCustomToolBar::buttonSize(const std::vector<TBBUTTON>& buttons, int index) const
{
    const TBBUTTON& button = buttons[static_cast<size_t>(index)];
    const bool slot = isSlot(button);
    if (slot && m_bHideChildWndOnVertical && !m_horizontalLayout)
        return CSize(0, 0);
    CRect item;
    GetItemRect(index, &item);
    CSize size = item.Size();
    // A hidden slot is measured by its control's window, since commitLayout may be about to show
    // it again and the layout must leave room for it.
    if (slot && hidden(button))
        if (CWnd* control = controlOf(static_cast<UINT>(button.idCommand))) {
            CRect window;
            control->GetWindowRect(&window);
            size = window.Size();
        }
    if (separator(button)) {
        const int buttonHeight = HIWORD(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE)));
        size.cy = std::min<LONG>(size.cy, buttonHeight);
        if ((button.fsState & TBSTATE_WRAP) && !slot) {
            // A row's end: no width, and a height that grew with the common controls.
            const LONG width = size.cx;
            size.cx = 0;
            // Example for an 8 wide separator that ends a row: up to 4.70 the height loses 3
            // pixels, with 4.71 it stays, and with later versions it becomes 8, the separator's
            // width.
            if (s_comCtlVersion <= kVersion470)
                size.cy -= 3;
            else if (s_comCtlVersion != kVersion471)
                size.cy = width;
        }
    }
    return size;
}

CSize CCustomToolBar::calcSize(const std::vector<TBBUTTON>& buttons) const
{
    const int buttonHeight = HIWORD(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE)));
    // Widths come from the saved settings too: the sums are taken in 64 bits and the size
    // stops where later sums with the bar's borders still fit an int.
    int64_t x = 0;
    int64_t y = 0;
    int64_t widest = 0;
    int64_t rowHeight = 0;
    bool rowUsed = false;
    bool onlySeparators = true;
    const auto endRow = [&] {
        // A row that holds nothing but separators still gets at least the height of a button.
        if (rowUsed)
            y += onlySeparators ? std::max<int64_t>(rowHeight, buttonHeight) : rowHeight;
        x = rowHeight = 0;
        rowUsed = false;
        onlySeparators = true;
    };
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const TBBUTTON& button = buttons[static_cast<size_t>(i)];
        const bool slot = isSlot(button);
        // Hidden buttons take no room, but a hidden slot is still counted because buttonSize
        // decides what it needs.
        if (hidden(button) && !slot)
            continue;
        const CSize size = buttonSize(buttons, i);
        x += size.cx;
        widest = std::max(widest, x);
        rowHeight = std::max<int64_t>(rowHeight, size.cy);
        // A slot that takes no room (its control hidden on a vertical bar) does not make a row.
        if (!(slot && size.cx == 0 && size.cy == 0)) {
            rowUsed = true;
            onlySeparators = onlySeparators && separator(button);
        }
        // With common controls after 4.71, two rows of 22 high buttons parted by an 8 wide
        // separator come to 22 + 8 + 22 = 52.
        if (button.fsState & TBSTATE_WRAP) {
            endRow();
            if (separator(button))
                y += size.cy; // the gap below a row that ends at a separator
        }
    }
    // The last row usually has no wrap mark. If it had one, the row is already closed and this
    // adds nothing.
    endRow();
    return CSize(static_cast<int>(std::min(widest, kFarthest)), static_cast<int>(std::min(y, kFarthest)));
}

// Marks the row ends in the given vector only, leaving the control alone, and returns the number
// of rows. Three buttons 23 wide at width 50 reach 46 after the second; the third would make 69,
// so the second is marked and the result is 2.
int CCustomToolBar::wrapToolBar(std::vector<TBBUTTON>& buttons, int width) const
{
    // Marks from an earlier trial have to go, as sizeToolBar runs this repeatedly over the same
    // vector.
    for (TBBUTTON& button : buttons)
        button.fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
    const int count = static_cast<int>(buttons.size());
    int rows = 1;
    int rowStart = 0;
    int64_t x = 0;
    for (int i = 0; i < count; ++i) {
        const TBBUTTON& button = buttons[static_cast<size_t>(i)];
        if (hidden(button) && !isSlot(button))
            continue;
        const int extent = buttonSize(buttons, i).cx;
        if (x + extent <= width) {
            x += extent;
            continue;
        }
        // Too wide: wrap at the last plain separator of the row, else after the previous
        // button that is neither hidden nor a slot.
        int at = -1;
        // The search starts at the button that did not fit, because that may itself be a separator
        // to wrap at.
        for (int j = i; j >= rowStart && at < 0; --j) {
            const TBBUTTON& b = buttons[static_cast<size_t>(j)];
            if (separator(b) && !isSlot(b) && !hidden(b))
                at = j;
        }
        for (int j = i - 1; j >= rowStart && at < 0; --j) {
            const TBBUTTON& b = buttons[static_cast<size_t>(j)];
            if (!hidden(b) && !isSlot(b))
                at = j;
        }
        if (at < 0) {
            x += extent; // nothing to wrap at: the row stays too wide
            continue;
        }
        buttons[static_cast<size_t>(at)].fsState |= TBSTATE_WRAP;
        ++rows;
        rowStart = at + 1;
        // The loop's increment resumes at rowStart, so buttons between the wrap point and the
        // overflow are measured again in the new row. A wrap point is never before rowStart, so
        // each wrap moves forward and the loop ends.
        i = at; // on from the wrap point
        x = 0;
    }
    return rows;
}

void CCustomToolBar::sizeToolBar(std::vector<TBBUTTON>& buttons, int length, bool vertical) const
{
    if (!vertical) {
        // The narrowest width that gives as many rows as the length does.
        int narrow = 0;
        int wide = length;
        const int rows = wrapToolBar(buttons, wide);
        // If the bar already has as many rows as width 0 gives, there is nothing to search for and
        // the given length is kept.
        if (rows != wrapToolBar(buttons, 0)) {
            while (narrow < wide) {
                const int middle = (narrow + wide) / 2;
                // A binary search for the smallest width without extra rows. Three buttons 23 wide
                // and a length of 60 give 2 rows, and the search closes in on 46.
                if (wrapToolBar(buttons, middle) > rows)
                    narrow = middle + 1;
                else
                    wide = middle;
            }
        }
        // The trials leave their own marks behind, so the vector is wrapped afresh at the width
        // found, then once more at the width that shape really takes.
        wrapToolBar(buttons, wide);
        wrapToolBar(buttons, calcSize(buttons).cx);
        return;
    }
    // By height: between one row and the most rows, the narrowest shape whose height fits.
    wrapToolBar(buttons, kOneRow);
    const CSize oneRow = calcSize(buttons);
    wrapToolBar(buttons, 0);
    const CSize mostRows = calcSize(buttons);
    // One row is the starting answer and stays the answer if no trial fits the height.
    CSize best = oneRow;
    // The shape with the most rows is the narrow extreme, so if even that one fits there is no
    // need to search.
    if (mostRows.cy <= length) {
        best = mostRows;
    } else {
        int narrow = mostRows.cx;
        int wide = oneRow.cx;
        while (narrow < wide) {
            const int middle = (narrow + wide) / 2;
            wrapToolBar(buttons, middle);
            const CSize size = calcSize(buttons);
            if (size.cy <= length) {
                // A shape that fits replaces the best so far if it is narrower, or if the best so
                // far is too tall.
                if (size.cx < best.cx || best.cy > length)
                    best = size;
                if (size.cy == length)
                    break;
                wide = middle;
            } else {
                narrow = middle + 1;
            }
        }
    }
    // As above, the last trial's marks need not be those of the best shape.
    wrapToolBar(buttons, best.cx);
}

CSize CCustomToolBar::calcLayout(DWORD mode, int length)
{
    const int count = GetToolBarCtrl().GetButtonCount();
    std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        getButton(i, buttons[static_cast<size_t>(i)]);
    // The copy lets commitLayout see which buttons have changed.
    const std::vector<TBBUTTON> before = buttons;
    // Must be set before any measuring, because buttonSize reads it to decide whether slots take
    // room.
    m_horizontalLayout = (mode & LM_HORZ) != 0;

    // A bar of fixed size keeps the wraps it has; it is only measured.
    if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
        if (!(m_dwStyle & CBRS_SIZE_DYNAMIC)) {
            // A bar that cannot be resized is one row when horizontal, and otherwise is wrapped at
            // every point the rules allow.
            wrapToolBar(buttons, m_horizontalLayout ? kOneRow : 0);
        } else if (mode & LM_MRUWIDTH) {
            sizeToolBar(buttons, m_nMRUWidth, false);
        } else if (mode & LM_HORZDOCK) {
            sizeToolBar(buttons, kOneRow, false);
        } else if (mode & LM_VERTDOCK) {
            sizeToolBar(buttons, 0, false);
        } else if (length == -1) {
            if (m_dwStyle & CBRS_FLOATING)
                sizeToolBar(buttons, m_nMRUWidth, false);
            else
                sizeToolBar(buttons, m_horizontalLayout ? kOneRow : 0, false);
        } else {
            const CRect borders = barInsets(m_horizontalLayout);
            const bool byHeight = (mode & LM_LENGTHY) != 0;
            // The length asked for includes the borders: 200 with insets of 5 on either side
            // leaves 190 for the buttons.
            sizeToolBar(buttons,
                length - (byHeight ? borders.top + borders.bottom : borders.left + borders.right), byHeight);
        }
    }
    CSize size = calcSize(buttons);

    // The size handed over is still without borders, which suits m_nMRUWidth, as that is later
    // used as a width for the buttons alone.
    if (mode & LM_COMMIT)
        commitLayout(buttons, before, size);

    const CRect borders = barInsets(m_horizontalLayout);
    size.cx += borders.left + borders.right;
    size.cy += borders.top + borders.bottom;
    // The base class gives the least size, which is how stretching along a dock takes effect.
    const CSize least = CControlBar::CalcFixedLayout((mode & LM_STRETCH) != 0, m_horizontalLayout);
    return CSize(std::max(size.cx, least.cx), std::max(size.cy, least.cy));
}

// Works in a fixed order: slots are updated in the vector, changed buttons go to the control, and
// only then are the child windows moved, since their places are read back from the control.
void CCustomToolBar::commitLayout(
    std::vector<TBBUTTON>& buttons, const std::vector<TBBUTTON>& before, const CSize& size)
{
    const bool hideControls = (m_dwStyle & CBRS_ORIENT_VERT) && m_bHideChildWndOnVertical;
    for (TBBUTTON& button : buttons) {
        if (!isSlot(button))
            continue;
        if (CWnd* control = controlOf(static_cast<UINT>(button.idCommand))) {
            CRect window;
            control->GetWindowRect(&window);
            // The image field of a separator holds its width, so the slot follows the present
            // width of its control.
            button.iBitmap = window.Width();
        }
        if (hideControls)
            button.fsState |= TBSTATE_HIDDEN;
        else
            button.fsState &= static_cast<BYTE>(~TBSTATE_HIDDEN);
    }
    // The width of a floating bar is remembered for later layouts that ask for the most recently
    // used width.
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        m_nMRUWidth = size.cx;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& a = buttons[i];
        const TBBUTTON& b = before[i];
        // Unchanged buttons are not written again.
        if (a.iBitmap != b.iBitmap || a.idCommand != b.idCommand || a.fsState != b.fsState
            || a.fsStyle != b.fsStyle)
            setButton(static_cast<int>(i), a);
    }
    // Every child with a button goes to its button, the others out of sight.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // This goes over the real child windows and not m_controls, so children made in other ways
        // are placed too.
        const int index = CommandToIndex(static_cast<UINT>(::GetDlgCtrlID(child)));
        if (index < 0 || hideControls) {
            ::ShowWindow(child, SW_HIDE);
            continue;
        }
        CRect slot;
        GetItemRect(index, &slot);
        RECT window;
        ::GetWindowRect(child, &window);
        // The same centring rule as in placeControl: a child taller than its slot is set against
        // the slot's top.
        const int centred = (slot.Height() - (window.bottom - window.top)) / 2;
        ::SetWindowPos(child, nullptr, slot.left, centred > 0 ? slot.top + centred : slot.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}
