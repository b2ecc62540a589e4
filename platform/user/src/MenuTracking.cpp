/*
 * Runs menus as a modal loop, from the bar, the system menu or TrackPopupMenu. The entry function
 * keeps a Tracker on its stack and publishes it through `current`, which is how the menu window
 * procedure, the bar painter and EndMenu reach it; while it is set, another menu cannot be
 * started. run() takes messages and hands them to onKey, onCharacter or onMouse, which open and
 * close levels and finally set `done` and `chosen`. run() then closes the pop-ups, and finish()
 * notifies the owner and posts the command. Notifications go to the owner by SendMessage, so its
 * code runs in the middle of these steps.
 */
#include "Menu.h"
#include "MessageQueue.h"
#include "NonClient.h"
#include "Painting.h"
#include "Rgn.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::user {

namespace {

constexpr int kCheckWidth = 17; // the column for check marks
constexpr int kArrowWidth = 16; // the column for the arrow of a sub-menu
constexpr int kShortcutGap = 16; // between an item's text and its shortcut
constexpr int kSeparatorHeight = 9;
constexpr DWORD kPopupStyle = WS_POPUP | WS_DLGFRAME;
constexpr DWORD kPopupExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;

// One open pop-up. `items` runs parallel to the menu's own items and is measured when the level
// opens; `selected` indexes both, with -1 for none.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int selected = -1;
    std::vector<RECT> items; // client coordinates
    SIZE size; // of the window
    POINT at; // the window's top-left corner on the screen
};

// The state of one menu session. `levels` is the chain of open pop-ups, outermost first, and each
// further one is a sub-menu of the one before it; with a bar it may be empty while the session
// goes on.
struct Tracker {
    HWND owner = nullptr;
    HMENU bar = nullptr; // null when a pop-up is tracked on its own
    int barSelected = -1;
    UINT flags = 0;
    bool systemMenu = false;
    bool keyboard = false; // entered by a key: the mnemonics show
    std::vector<Level> levels;
    bool done = false;
    // 0 stands for no command, so an item whose id is 0 ends the menu as if nothing had been
    // chosen.
    UINT chosen = 0;
    // A press that ended a bar shown in keyboard mode with no menu open: it goes on to the
    // window under it once the menu is left, so that it acts at once (the caption's buttons).
    std::optional<std::pair<MouseButton, POINT>> passOn;
};

// Points into the stack frame of the function that runs the menu, and is null when no menu is
// tracked.
Tracker* current = nullptr;

// The menu being tracked, from before its first pop-up opens until it ends.
class CurrentTracker {
public:
    // Sets `current` for the life of the guard, so that each return path of an entry function
    // restores it before the Tracker it points to goes away.
    explicit CurrentTracker(Tracker& t)
        : m_outer(current)
    {
        current = &t;
    }
    ~CurrentTracker() { current = m_outer; }
    CurrentTracker(const CurrentTracker&) = delete;
    CurrentTracker& operator=(const CurrentTracker&) = delete;

private:
    Tracker* m_outer;
};

std::string leftPart(const std::string& text)
{
    // Without a tab, find answers npos and substr keeps the whole text. "Open\tCtrl+O" gives
    // "Open" here and "Ctrl+O" from rightPart.
    return text.substr(0, text.find('\t'));
}

std::string rightPart(const std::string& text)
{
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int textWidth(HDC dc, const std::string& text)
{
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// Fills in the item rectangles and the window size of a level in two passes: the first finds each
// height and the greatest width, the second stacks the rows, all at that common width.
void measure(Tracker& t, Level& level)
{
    auto menu = findMenu(level.menu);
    level.items.clear();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, menuFont());
    int width = 0;
    std::vector<int> heights;
    for (const MenuItem& item : menu->items) {
        int w = 0;
        int h = GetSystemMetrics(SM_CYMENU);
        if (item.separator()) {
            h = kSeparatorHeight;
        } else if (item.ownerDraw()) {
            MEASUREITEMSTRUCT m;
            m.CtlType = ODT_MENU;
            m.itemID = item.id;
            m.itemData = item.data;
            // The owner answers in the structure itself. The column for the check mark is added to
            // the width it gives.
            SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
            w = static_cast<int>(m.itemWidth) + kCheckWidth;
            h = static_cast<int>(m.itemHeight);
        } else {
            const std::string shortcut = rightPart(item.text);
            // A text 60 wide with a shortcut 40 wide needs 17 + 60 + 16 + 16 + 40 = 149. The
            // arrow's column is reserved even for items without a sub-menu, so that shortcuts line
            // up.
            w = kCheckWidth + textWidth(dc, leftPart(item.text)) + kArrowWidth;
            if (!shortcut.empty())
                w += kShortcutGap + textWidth(dc, shortcut);
        }
        width = std::max(width, w);
        heights.push_back(h);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    int y = 0;
    for (int h : heights) {
        level.items.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    // The rows are in client coordinates and start at 0, while the size is that of the window, so
    // the dialog frame is added on both sides: with a border of 3, a width of 149 becomes 155.
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    level.size = SIZE{width + 2 * border, y + 2 * border};
}

void drawCheck(HDC dc, const RECT& r, bool radio, COLORREF colour)
{
    HBRUSH ink = CreateSolidBrush(colour);
    const int cx = r.left + kCheckWidth / 2;
    const int cy = (r.top + r.bottom) / 2;
    if (radio) {
        // Right and bottom edges are exclusive, so this is a square of 5 by 5 pixels around the
        // centre.
        RECT dot{cx - 2, cy - 2, cx + 3, cy + 3};
        FillRect(dc, &dot, ink);
    } else {
        // A tick: three pixels thick, down to the right, then up.
        for (int i = 0; i < 7; ++i) {
            // The tops of the seven columns are cy-1, cy, cy+1, cy+2, cy+1, cy, cy-1: the tick
            // turns at i = 3, its lowest point.
            const int y = i < 3 ? cy - 1 + i : cy + 1 - (i - 3) + 1;
            RECT line{cx - 3 + i, y, cx - 2 + i, y + 3};
            FillRect(dc, &line, ink);
        }
    }
    DeleteObject(ink);
}

void paintLevel(Tracker& t, const Level& level, HDC dc)
{
    auto menu = findMenu(level.menu);
    if (!menu)
        return;
    HGDIOBJ oldFont = SelectObject(dc, menuFont());
    SetBkMode(dc, TRANSPARENT);
    // The menu may have gained or lost items since the level was measured, so the loop stops at
    // the shorter of the two lists.
    for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        RECT r = level.items[i];
        const bool selected = static_cast<int>(i) == level.selected;
        if (item.ownerDraw()) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            draw.itemID = item.id;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (selected ? ODS_SELECTED : 0) | (item.grayed() ? ODS_GRAYED | ODS_DISABLED : 0)
                | ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0);
            draw.hwndItem = reinterpret_cast<HWND>(level.menu);
            draw.hDC = dc;
            draw.rcItem = r;
            draw.itemData = item.data;
            SendMessageA(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            // The owner paints the whole item, its highlight included, so none of the drawing
            // below applies.
            continue;
        }
        if (item.separator()) {
            // Two pixels high in the middle of the row: for a row from 0 to 9 the line spans 3 to
            // 5.
            RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        // A greyed item keeps its grey text even under the highlight, so it can be selected and
        // still look disabled.
        COLORREF text = GetSysColor(item.grayed() ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        if (selected) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            if (!item.grayed())
                text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        SetTextColor(dc, text);
        if (item.state & MFS_CHECKED)
            drawCheck(dc, r, (item.type & MFT_RADIOCHECK) != 0, text);
        // The label and the shortcut share this rectangle, one aligned left and the other right;
        // the gap added in measure() keeps them apart.
        RECT label{r.left + kCheckWidth, r.top, r.right - kArrowWidth, r.bottom};
        // The default item is written in bold.
        HFONT bold = nullptr;
        // Holds the font that was selected before the bold one, which must be put back before the
        // bold font is deleted.
        HGDIOBJ plain = nullptr;
        if (item.state & MFS_DEFAULT) {
            LOGFONTA lf;
            GetObjectA(menuFont(), sizeof lf, &lf);
            lf.lfWeight = FW_BOLD;
            bold = CreateFontIndirectA(&lf);
            plain = SelectObject(dc, bold);
        }
        DrawTextA(dc, leftPart(item.text).c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        const std::string shortcut = rightPart(item.text);
        if (!shortcut.empty())
            DrawTextA(dc, shortcut.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        if (bold) {
            SelectObject(dc, plain);
            DeleteObject(bold);
        }
        if (item.subMenu) {
            HBRUSH ink = CreateSolidBrush(text);
            const int x = r.right - kArrowWidth / 2 - 2;
            const int cy = (r.top + r.bottom) / 2;
            // Four columns, 7, 5, 3 and 1 pixels high, make a triangle that points right.
            for (int k = 0; k < 4; ++k) {
                RECT col{x + k, cy - 3 + k, x + k + 1, cy + 4 - k};
                FillRect(dc, &col, ink);
            }
            DeleteObject(ink);
        }
    }
    SelectObject(dc, oldFont);
}

// Finds a level by its window, or answers null when that window is no open pop-up. The pointer
// leads into the `levels` vector, so it must not be kept across the opening or closing of a level.
Level* levelOf(HWND window)
{
    if (!current)
        return nullptr;
    for (Level& level : current->levels)
        if (level.window == window)
            return &level;
    return nullptr;
}

// Tells the owner which item is now highlighted. The message names a plain item by its id but an
// item with a sub-menu by its position: the third item, if it opens a sub-menu, is sent as 2
// together with MF_POPUP.
void sendMenuSelect(Tracker& t, HMENU menu, int index)
{
    if (t.flags & TPM_NONOTIFY)
        return;
    auto m = findMenu(menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size())
        return;
    const MenuItem& item = m->items[static_cast<size_t>(index)];
    UINT flags = item.type | item.state | MF_HILITE;
    WPARAM id = item.id;
    if (item.subMenu) {
        flags |= MF_POPUP;
        id = static_cast<WPARAM>(index);
    }
    SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(flags)),
        reinterpret_cast<LPARAM>(menu));
}

void redraw(const Level& level)
{
    if (level.window) {
        InvalidateRect(level.window, nullptr, TRUE);
        // Paints at once instead of waiting for a WM_PAINT from the queue.
        UpdateWindow(level.window);
    }
}

// Closes the innermost pop-ups until `first` levels are left: 0 closes them all, levelIndex + 1
// keeps the given level and its parents.
void closeFrom(Tracker& t, size_t first)
{
    while (t.levels.size() > first) {
        HWND window = t.levels.back().window;
        HMENU menu = t.levels.back().menu;
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
        if (!(t.flags & TPM_NONOTIFY))
            SendMessageA(
                t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), t.systemMenu ? MF_SYSMENU : 0);
        // The level is dropped only after its window is destroyed and the owner told, so levelOf
        // still finds it for messages sent to the window on its way out.
        t.levels.pop_back();
    }
}

// Opens a pop-up level at a screen point, through the ordinary window creation path.
void open(Tracker& t, HMENU menu, POINT at, int indexInParent)
{
    auto m = findMenu(menu);
    if (!m)
        return;
    // Sent before measuring, because owners often fill in or change the menu when they get this
    // message.
    if (!(t.flags & TPM_NONOTIFY))
        SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
            MAKELPARAM(static_cast<WORD>(std::max(indexInParent, 0)), t.systemMenu ? TRUE : FALSE));
    Level level;
    level.menu = menu;
    measure(t, level);
    // Keep the whole menu on the screen.
    auto screen = gdi::screenSurface();
    // On a screen 1024 wide, a menu 200 wide asked for at 900 moves to 824. One wider than the
    // screen starts at 0, as the inner max keeps the upper bound from going negative.
    at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, screen->width() - level.size.cx));
    at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, screen->height() - level.size.cy));
    level.at = at;
    t.levels.push_back(level);
    const size_t index = t.levels.size() - 1;
    HWND window = CreateWindowExA(
        kPopupExStyle, "#32768", "", kPopupStyle, at.x, at.y, 0, 0, t.owner, nullptr, nullptr, nullptr);
    if (!window) {
        // A failed creation takes the level away again, so `levels` goes back to what it was and
        // callers can tell by its size that nothing opened.
        t.levels.pop_back();
        return;
    }
    t.levels[index].window = window;
    // The window is created with no size and gets its place here. This must follow the storing of
    // the handle, as the window procedure looks the level up by it and would otherwise find none.
    SendMessageA(window, MN_SIZEWINDOW, 0, 0);
    auto w = findWindow(window);
    if (!w)
        return;
    // The pixels under the menu are kept before its background is drawn there, so that the
    // menu's own effects can read them and they come back when it closes. They are kept
    // finished: what waits to be painted there (a tip that just hid, say) is painted first.
    finishPaintingIn(screenRectOf(*w), window);
    // Looked up again, since the window may have gone while that painting was done.
    w = findWindow(window);
    if (!w)
        return;
    saveScreenUnder(*w);
    {
        // The window is still hidden, so its background is drawn straight onto the screen surface,
        // through a DC whose origin and region are those of the client area.
        Rgn area(screenClientOf(*w));
        const POINT origin = clientOriginOf(*w);
        HDC dc = gdi::CreateSurfaceDC(gdi::screenSurface(), origin, area.get());
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        DeleteDC(dc);
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
        SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The background is drawn already and the frame is painted explicitly just below, so neither
    // is left pending for a later pass.
    if (auto shown = findWindow(window)) {
        shown->frameNeeded = false;
        shown->eraseNeeded = false;
    }
    // A wParam of 1 asks for the whole frame.
    SendMessageA(window, WM_NCPAINT, 1, 0);
    UpdateWindow(window);
}

// Makes a bar item the selected one and opens its pop-up, after closing whatever was open. An item
// without a sub-menu is only selected.
void openBarItem(Tracker& t, int index, bool selectFirst)
{
    closeFrom(t, 0);
    t.barSelected = index;
    // The open item is drawn before its pop-up shows, as the system does: an owner-drawn bar
    // item tells the pop-up where it lies.
    DrawMenuBar(t.owner);
    // DrawMenuBar alone may leave the drawing for later; this carries out the pending painting
    // now.
    RedrawWindow(t.owner, nullptr, nullptr, RDW_UPDATENOW);
    sendMenuSelect(t, t.bar, index);
    HMENU sub = GetSubMenu(t.bar, index);
    if (!sub)
        return;
    RECT item;
    GetMenuItemRect(t.owner, t.bar, static_cast<UINT>(index), &item);
    open(t, sub, POINT{item.left, item.bottom}, index);
    // The pop-up may have failed to open, in which case there is no level to select in. Separators
    // are passed over when looking for the first item.
    if (selectFirst && !t.levels.empty()) {
        auto m = findMenu(sub);
        for (size_t i = 0; m && i < m->items.size(); ++i)
            if (!m->items[i].separator()) {
                t.levels.back().selected = static_cast<int>(i);
                sendMenuSelect(t, sub, static_cast<int>(i));
                redraw(t.levels.back());
                break;
            }
    }
}

void select(Tracker& t, size_t levelIndex, int item)
{
    Level& level = t.levels[levelIndex];
    // Selecting the same item again neither notifies the owner nor repaints, which matters for the
    // stream of mouse moves over one item.
    if (level.selected == item)
        return;
    level.selected = item;
    sendMenuSelect(t, level.menu, item);
    redraw(level);
}

void openSubMenuOf(Tracker& t, size_t levelIndex, bool selectFirst)
{
    Level& level = t.levels[levelIndex];
    HMENU sub = GetSubMenu(level.menu, level.selected);
    // A deeper level that is already open stays as it is, so a click on an item whose sub-menu
    // shows does not stack a second copy.
    if (!sub || t.levels.size() > levelIndex + 1)
        return;
    // Beside the item, over the parent's right frame, wherever the parent window really is.
    POINT at{level.items[static_cast<size_t>(level.selected)].right,
        level.items[static_cast<size_t>(level.selected)].top};
    ClientToScreen(level.window, &at);
    // Opening adds to `levels`, which may move its elements, so the `level` reference must not be
    // used after this call; the lines below go by index.
    open(t, sub, at, level.selected);
    if (selectFirst && t.levels.size() > levelIndex + 1)
        select(t, levelIndex + 1, 0);
}

// Acts on an item as a click or Enter does: a separator or a position out of range does nothing, a
// sub-menu opens, and another item ends the loop.
void choose(Tracker& t, size_t levelIndex, int item)
{
    auto m = findMenu(t.levels[levelIndex].menu);
    if (!m || item < 0 || static_cast<size_t>(item) >= m->items.size())
        return;
    const MenuItem& it = m->items[static_cast<size_t>(item)];
    if (it.separator())
        return;
    if (it.subMenu) {
        // Selected first, because openSubMenuOf opens the sub-menu of whatever item is selected.
        select(t, levelIndex, item);
        openSubMenuOf(t, levelIndex, true);
        return;
    }
    // A greyed item ends the menu without a command.
    t.chosen = it.grayed() ? 0 : it.id;
    t.done = true;
}

// Moves the highlight of the innermost pop-up up or down, skipping separators and wrapping at the
// ends.
void moveSelection(Tracker& t, int step)
{
    Level& level = t.levels.back();
    auto m = findMenu(level.menu);
    const int count = m ? static_cast<int>(m->items.size()) : 0;
    if (count == 0)
        return;
    int i = level.selected;
    // At most one round is made, so a menu of nothing but separators ends the search without a
    // selection.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the sum from going negative on a step up: with 5 items, 0 goes up to
        // (0 - 1 + 5) % 5 = 4, and 4 goes down to 0.
        i = (i + step + count) % count;
        if (i < 0)
            i = count - 1;
        if (!m->items[static_cast<size_t>(i)].separator()) {
            select(t, t.levels.size() - 1, i);
            return;
        }
    }
}

// Moves along the bar, wrapping at both ends: with 3 items, a step left from 0 gives 2. An open
// pop-up is replaced by that of the new item; with none open, just the highlight moves.
void moveBar(Tracker& t, int step)
{
    const int count = GetMenuItemCount(t.bar);
    if (count <= 0)
        return;
    const bool wasOpen = !t.levels.empty();
    const int next = ((t.barSelected < 0 ? 0 : t.barSelected) + step + count) % count;
    if (wasOpen) {
        openBarItem(t, next, true);
    } else {
        t.barSelected = next;
        sendMenuSelect(t, t.bar, next);
        DrawMenuBar(t.owner);
    }
}

// Looks a typed character up in the innermost pop-up, or in the bar when none is open. The first
// item whose mnemonic matches wins, and if there is none the owner is asked.
void onCharacter(Tracker& t, uint32_t ch)
{
    const bool inBar = t.levels.empty();
    HMENU menu = inBar ? t.bar : t.levels.back().menu;
    auto m = findMenu(menu);
    if (!m)
        return;
    // mnemonicOf answers lower case, so the typed character is folded too; tolower is limited to
    // ASCII, as it takes no values beyond a byte.
    const uint32_t wanted = ch < 0x80 ? static_cast<uint32_t>(std::tolower(static_cast<int>(ch))) : ch;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (mnemonicOf(m->items[i].text) == wanted) {
            if (inBar)
                openBarItem(t, static_cast<int>(i), true);
            else
                choose(t, t.levels.size() - 1, static_cast<int>(i));
            return;
        }
    // The owner may know the item, as owner-drawn items have no text to search.
    const WORD flags = static_cast<WORD>(inBar ? 0 : MF_POPUP);
    const LRESULT answer = SendMessageA(
        t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(ch), flags), reinterpret_cast<LPARAM>(menu));
    // The low word of the answer is an item's position and the high word says what to do with it:
    // 2 with MNC_EXECUTE acts on the third item.
    const int item = LOWORD(static_cast<DWORD_PTR>(answer));
    switch (HIWORD(static_cast<DWORD_PTR>(answer))) {
    case MNC_EXECUTE:
        if (inBar)
            openBarItem(t, item, true);
        else
            choose(t, t.levels.size() - 1, item);
        break;
    case MNC_SELECT:
        if (!inBar)
            select(t, t.levels.size() - 1, item);
        break;
    case MNC_CLOSE:
        t.done = true;
        break;
    default:
        MessageBeep(0);
        break;
    }
}

// Carries out the keys that steer a menu. Letters do not come here but reach onCharacter as the
// WM_CHAR made from the key press.
void onKey(Tracker& t, int vk)
{
    switch (vk) {
    case VK_MENU:
    case VK_F10:
        t.done = true;
        break;
    case VK_ESCAPE:
        // Escape goes back one step. With a bar, closing its last pop-up leaves the bar selected,
        // and a second Escape leaves the menu; a pop-up tracked on its own ends with its only
        // level.
        if (!t.levels.empty() && (t.levels.size() > 1 || t.bar)) {
            closeFrom(t, t.levels.size() - 1);
            if (t.levels.empty())
                DrawMenuBar(t.owner);
        } else {
            t.done = true;
        }
        break;
    case VK_LEFT:
        // Within a sub-menu, Left returns to the parent; from the first pop-up or the bare bar it
        // goes to the previous bar item.
        if (t.levels.size() > 1)
            closeFrom(t, t.levels.size() - 1);
        else if (t.bar)
            moveBar(t, -1);
        break;
    case VK_RIGHT:
        // Right prefers the sub-menu of the selected item and goes to the next bar item only if
        // there is none.
        if (!t.levels.empty() && t.levels.back().selected >= 0
            && GetSubMenu(t.levels.back().menu, t.levels.back().selected))
            openSubMenuOf(t, t.levels.size() - 1, true);
        else if (t.bar)
            moveBar(t, 1);
        break;
    case VK_UP:
    case VK_DOWN:
        if (t.levels.empty() && t.bar)
            openBarItem(t, std::max(t.barSelected, 0), true);
        else if (!t.levels.empty())
            moveSelection(t, vk == VK_UP ? -1 : 1);
        break;
    case VK_RETURN:
        if (t.levels.empty() && t.bar)
            openBarItem(t, std::max(t.barSelected, 0), true);
        else if (!t.levels.empty()) {
            // Enter with nothing selected leaves the menu without a command.
            if (t.levels.back().selected < 0)
                t.done = true;
            else
                choose(t, t.levels.size() - 1, t.levels.back().selected);
        }
        break;
    default:
        break;
    }
}

// The level and item under a screen point, innermost first.
bool hit(Tracker& t, POINT pt, size_t& levelIndex, int& item)
{
    // Pop-ups can overlap, and the innermost lies on top, so it is tested first.
    for (size_t i = t.levels.size(); i-- > 0;) {
        const Level& level = t.levels[i];
        // The window as it is: a subclass may have grown it or its frame (for a shadow).
        RECT r;
        if (!GetWindowRect(level.window, &r) || !PtInRect(&r, pt))
            continue;
        levelIndex = i;
        // Stays -1 over the frame. The answer is still true, so that a press there does not count
        // as one outside the menu.
        item = -1;
        POINT local = pt;
        ScreenToClient(level.window, &local);
        for (size_t k = 0; k < level.items.size(); ++k)
            if (PtInRect(&level.items[k], local))
                item = static_cast<int>(k);
        return true;
    }
    return false;
}

// A point is tried against the pop-ups first, then the bar, then counts as outside. Within a
// pop-up it is the release that chooses, so pressing on the bar, dragging to an item and letting
// go works like two clicks.
void onMouse(Tracker& t, const MSG& m)
{
    const POINT pt = m.pt;
    const bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN
        || m.message == WM_NCLBUTTONDOWN || m.message == WM_NCRBUTTONDOWN;
    // The right button's release chooses only if the caller asked for it with TPM_RIGHTBUTTON.
    const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP
        || ((t.flags & TPM_RIGHTBUTTON) && (m.message == WM_RBUTTONUP || m.message == WM_NCRBUTTONUP));
    size_t levelIndex = 0;
    int item = -1;
    if (hit(t, pt, levelIndex, item)) {
        if (item < 0)
            return;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            // What is open below this level belongs to an earlier position of the mouse, so it
            // closes before the item is selected. A sub-menu opened by moving starts with nothing
            // selected.
            closeFrom(t, levelIndex + 1);
            select(t, levelIndex, item);
            if (GetSubMenu(t.levels[levelIndex].menu, item))
                openSubMenuOf(t, levelIndex, false);
        } else if (up) {
            choose(t, levelIndex, item);
        }
        return;
    }
    const int barItem = t.bar ? menuBarItemAt(t.owner, pt) : -1;
    // A release over the bar is ignored, so a click on a bar item leaves its pop-up open. Moving
    // along the bar switches pop-ups only while one is open.
    if (barItem >= 0) {
        if (down) {
            if (barItem == t.barSelected && !t.levels.empty())
                t.done = true; // a second press on the open item closes the menu
            else
                openBarItem(t, barItem, false);
        } else if ((m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) && barItem != t.barSelected
            && !t.levels.empty()) {
            openBarItem(t, barItem, false);
        }
        return;
    }
    if (down) {
        t.done = true; // a press anywhere else ends the menu
        // With a pop-up open, the press is used up by closing the menu and goes no further.
        if (t.bar && t.levels.empty()) {
            const bool right = m.message == WM_RBUTTONDOWN || m.message == WM_NCRBUTTONDOWN;
            t.passOn = std::pair{right ? MouseButton::Right : MouseButton::Left, pt};
        }
    }
}

bool isKey(UINT message)
{
    // Releases count as keys too, so that the loop swallows them instead of passing them to the
    // window with the focus.
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP
        || message == WM_CHAR || message == WM_SYSCHAR;
}

bool isMouse(UINT message)
{
    // Two ranges, for the client area and for the frame, since a press on the bar or a caption can
    // arrive as a non-client message.
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        || (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Runs the menu until it is chosen from or left; answers the chosen command or 0.
UINT run(Tracker& t)
{
    ++ui().modalDepth;
    // Another window that holds the mouse, in a drag for instance, is told to give up before the
    // capture is taken from it.
    if (HWND holder = GetCapture(); holder && holder != t.owner)
        SendMessageA(holder, WM_CANCELMODE, 0, 0);
    SetCapture(t.owner);
    // Names the outermost pop-up as the loop's window, or the owner when only the bar is selected.
    display().modalLoopStarted(
        ModalKind::PopupMenu, t.levels.empty() ? t.owner : t.levels.front().window, 0, "");
    while (!t.done) {
        MSG m;
        if (!takeMessage(m, nullptr, 0, 0, true)) {
            // When waiting fails the loop ends with `done` unset, and the answer is 0.
            if (!waitForMessage())
                break;
            continue;
        }
        if (m.message == WM_QUIT) {
            // Posted again, so that the message loop outside the menu sees the quit as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (isKey(m.message)) {
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                // This puts the character message for the key in the queue, and a later turn of
                // the loop takes it as a mnemonic.
                TranslateMessage(&m);
                onKey(t, static_cast<int>(m.wParam));
            } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
                onCharacter(t, static_cast<uint32_t>(m.wParam));
            }
            continue;
        }
        if (isMouse(m.message)) {
            onMouse(t, m);
            continue;
        }
        // Timers, painting and other messages go to their windows as usual, so the program keeps
        // working while a menu is open.
        DispatchMessageA(&m);
    }
    // The pop-ups close before the command is posted, whichever way the loop ended.
    closeFrom(t, 0);
    if (GetCapture() == t.owner)
        ReleaseCapture();
    --ui().modalDepth;
    if (t.passOn) {
        // The press the menu took ended the menu and is no click of the window below: counted
        // as one, the press passed on would make a double click of a single one.
        ui().lastClick = ClickRecord{};
        // The release may be queued already, sent to the menu's owner while it held the mouse:
        // it follows the press it belongs to.
        const auto [button, pressedAt] = *t.passOn;
        const UINT release = button == MouseButton::Right ? WM_RBUTTONUP : WM_LBUTTONUP;
        MSG up{};
        // A queued release is taken out before the press goes in, then entered after it; left in
        // the queue, it would come ahead of its own press.
        const bool released = PeekMessageA(&up, t.owner, release, release, PM_REMOVE) != FALSE;
        inputMouseButton(button, true, pressedAt);
        if (released)
            inputMouseButton(button, false, up.pt);
    }
    return t.done ? t.chosen : 0;
}

// Ends the session towards the owner. Flags of 0xFFFF with a null menu say in WM_MENUSELECT that
// the menu has closed.
void finish(Tracker& t, UINT chosen, bool systemMenu)
{
    if (!(t.flags & TPM_NONOTIFY)) {
        SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageA(t.owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
    }
    // Posted rather than sent, so the command is handled from the queue and not inside this call.
    // With TPM_RETURNCMD the caller gets the id as the return value instead.
    if (chosen && !(t.flags & TPM_RETURNCMD))
        PostMessageA(t.owner, systemMenu ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
}

} // namespace

bool inMenuLoop()
{
    return current != nullptr;
}

int menuBarSelection(HWND window)
{
    // Runs at most once, as `t` becomes null after the first turn. A pop-up tracked on its own has
    // no bar and gives -1.
    for (Tracker* t = current; t; t = nullptr)
        if (t->owner == window && t->bar)
            return t->barSelected;
    return -1;
}

bool menuBarShowsMnemonics(HWND window)
{
    return current && current->owner == window && current->keyboard;
}

void trackMenuBar(HWND window, int barItem, bool keyboard)
{
    auto w = findWindow(window);
    if (!w || !findMenu(w->menu) || current)
        return;
    Tracker t;
    t.owner = window;
    t.bar = w->menu;
    t.keyboard = keyboard;
    const CurrentTracker guard(t);
    // The selection takes over from the hot item, so the two highlights do not show together.
    clearHotMenuBarItem();
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
    if (barItem >= 0) {
        openBarItem(t, barItem, keyboard);
    } else {
        // Entered with no item to open: the first one is highlighted and the arrow keys go on from
        // there.
        t.barSelected = 0;
        sendMenuSelect(t, t.bar, 0);
        DrawMenuBar(window);
    }
    const UINT chosen = run(t);
    // `current` still points here, so the selection must be cleared before the redraw or the bar
    // would be painted with it.
    t.barSelected = -1;
    DrawMenuBar(window);
    finish(t, chosen, false);
}

void trackSystemMenu(HWND window)
{
    auto w = findWindow(window);
    if (!w || !(w->style & WS_SYSMENU) || current)
        return;
    HMENU menu = GetSystemMenu(window, FALSE);
    Tracker t;
    t.owner = window;
    // Makes the pop-up messages say that this is the window's system menu.
    t.systemMenu = true;
    const CurrentTracker guard(t);
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // Under the window's icon, at the top-left corner of its caption.
    const RECT wr = screenRectOf(*w);
    const FrameLayout f = frameLayout(*w, wr.right - wr.left, wr.bottom - wr.top);
    open(t, menu, POINT{wr.left + f.caption.left, wr.top + f.caption.bottom + 1}, 0);
    const UINT chosen = run(t);
    finish(t, chosen, true);
}

// Turns a menu key into a session: a space opens the system menu, 0 enters the bar with nothing
// open, and another character opens the bar item with that mnemonic.
void onMenuKeyCommand(HWND window, uint32_t character)
{
    if (character == ' ') {
        trackSystemMenu(window);
        return;
    }
    auto w = findWindow(window);
    if (!w || !findMenu(w->menu))
        return;
    if (character == 0) {
        trackMenuBar(window, -1, true);
        return;
    }
    auto menu = findMenu(w->menu);
    const uint32_t wanted
        = character < 0x80 ? static_cast<uint32_t>(std::tolower(static_cast<int>(character))) : character;
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (mnemonicOf(menu->items[i].text) == wanted) {
            trackMenuBar(window, static_cast<int>(i), true);
            return;
        }
    const LRESULT answer = SendMessageA(
        window, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(character), 0), reinterpret_cast<LPARAM>(w->menu));
    // Only MNC_EXECUTE opens an item here; other answers sound the beep.
    if (HIWORD(static_cast<DWORD_PTR>(answer)) == MNC_EXECUTE)
        trackMenuBar(window, LOWORD(static_cast<DWORD_PTR>(answer)), true);
    else
        MessageBeep(0);
}

// The pop-up's window keeps no state of its own: place, menu and contents come from the level that
// levelOf finds for it. Without a level, sizing, painting and the menu query have no effect.
LRESULT menuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MN_SIZEWINDOW:
        if (Level* level = levelOf(window)) {
            SetWindowPos(window, HWND_TOPMOST, level->at.x, level->at.y, level->size.cx, level->size.cy,
                SWP_NOACTIVATE);
            return 1;
        }
        return 0;
    case MN_GETHMENU: {
        const Level* level = levelOf(window);
        return level ? reinterpret_cast<LRESULT>(level->menu) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (Level* level = levelOf(window))
            paintLevel(*current, *level, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // Draws the same contents as WM_PAINT, but into the DC handed over in wParam.
        if (Level* level = levelOf(window))
            paintLevel(*current, *level, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on the menu must not take activation from the owner.
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Ends the tracked menu with a given command, as if its item had been clicked. The whole menu is
// searched, sub-menus included, whether they are open or not; a greyed item or an unknown id is
// refused.
bool chooseMenuCommand(UINT id)
{
    if (!current)
        return false;
    HMENU root
        = current->bar ? current->bar : (current->levels.empty() ? nullptr : current->levels.front().menu);
    auto ref = locateItem(root, id, false);
    if (!ref || ref->item().grayed() || ref->item().separator())
        return false;
    current->chosen = id;
    current->done = true;
    return true;
}

} // namespace platform::user

using namespace platform::user;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*)
{
    if (!findMenu(menu) || !IsWindow(owner) || current)
        return FALSE;
    Tracker t;
    t.owner = owner;
    t.flags = flags;
    const CurrentTracker guard(t);
    if (!(flags & TPM_NONOTIFY)) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    }
    // Measured just for the alignment and never added to `levels`. open() measures again, so the
    // owner of owner-drawn items is asked for their sizes twice.
    Level probe;
    probe.menu = menu;
    POINT at{x, y};
    {
        // Alignment needs the menu's size before it opens.
        measure(t, probe);
        // For a menu 200 wide asked for at x = 500, right alignment starts it at 300 and centring
        // at 400. The vertical flags work the same way with the height.
        if (flags & TPM_RIGHTALIGN)
            at.x -= probe.size.cx;
        else if (flags & TPM_CENTERALIGN)
            at.x -= probe.size.cx / 2;
        if (flags & TPM_BOTTOMALIGN)
            at.y -= probe.size.cy;
        else if (flags & TPM_VCENTERALIGN)
            at.y -= probe.size.cy / 2;
    }
    open(t, menu, at, 0);
    const UINT chosen = run(t);
    finish(t, chosen, false);
    // The caller gets the id, or 0 for none; without this flag it learns only whether something
    // was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
    if (!current)
        return FALSE;
    // Just sets the outcome: the pop-ups close when run() next tests `done`, and clearing `chosen`
    // makes sure that no command follows.
    current->done = true;
    current->chosen = 0;
    return TRUE;
}
