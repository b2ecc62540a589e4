// One menu item of the menu look: its text and image from the maps, its widths and its
// drawing.

#include "controls/MenuLook.h"

#include "MenuLookState.h"
#include "platform/commoncontrols.h"
#include "platform/gdiscope.h"
#include "platform/systemparameters.h"

using controls_detail::menuLookState;

namespace {

COLORREF sys(int index)
{
    return ::GetSysColor(index);
}

COLORREF shifted(int index, int light, int sat)
{
    return CMenuLook::ShiftLightSat(::GetSysColor(index), light, sat);
}

void fillRect(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void outlineAndFill(HDC dc, const RECT& rect, COLORREF outline, COLORREF fill)
{
    const gdiscope::SolidPen pen(dc, outline);
    const gdiscope::SolidBrush brush(dc, fill);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// Bold text is wider, so the flag must match the font Draw uses. The text is measured as it
// stands, with an "&" counted as a character, which is why CaptionWidth removes one first.
int textWidth(HDC dc, const std::string& text, bool bold)
{
    if (text.empty())
        return 0;
    const gdiscope::BoldFont font(dc, bold);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

// Reads the item's state, then takes its text and image from the shared maps that UpdateMenu
// fills. If the item can't be read, is a separator or has no entry, text and image stay at their
// defaults.
CMenuItemXP::CMenuItemXP(HMENU menu, UINT item, bool byPosition)
{
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA;
    bool read = ::GetMenuItemInfoA(menu, item, byPosition, &info) != FALSE;
    if (!read && !byPosition) {
        // A pop-up item without an id of its own is drawn under its menu's handle.
        const int count = ::GetMenuItemCount(menu);
        // The handle is cut to 32 bits to compare it with the item number. Commands have no
        // submenu and would compare as 0, so an item number of 0 is shut out.
        for (int position = 0; position < count && !read; ++position)
            if (static_cast<UINT>(reinterpret_cast<uintptr_t>(::GetSubMenu(menu, position))) == item
                && item != 0)
                read = ::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) != FALSE;
    }
    if (!read || IsSeparator())
        return;
    auto& state = menuLookState();
    CString found;
    CImgDesc foundImage;
    // Items with a submenu are keyed by its handle, plain commands by their id, just as UpdateMenu
    // stored them.
    if (info.hSubMenu) {
        if (state.subMenuTexts.Lookup(info.hSubMenu, found))
            text = static_cast<LPCSTR>(found);
        if (state.subMenuImages.Lookup(info.hSubMenu, foundImage))
            image = foundImage;
    } else {
        if (state.commandTexts.Lookup(info.wID, found))
            text = static_cast<LPCSTR>(found);
        if (state.commandImages.Lookup(info.wID, foundImage))
            image = foundImage;
    }
}

std::string CMenuItemXP::Caption() const
{
    // "Save\tCtrl+S" gives "Save"; without a tab, substr gets npos as its length and returns the
    // whole text.
    return text.substr(0, text.find('\t'));
}

std::string CMenuItemXP::Shortcut() const
{
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int CMenuItemXP::CaptionWidth(HDC dc) const
{
    if (IsSeparator())
        return 0;
    std::string caption = Caption();
    // "&Save" is measured as "Save", and the escaped "R&&D" as "R&D", the way DrawText shows them.
    if (const size_t amp = caption.find('&'); amp != std::string::npos)
        caption.erase(amp, 1);
    return textWidth(dc, caption, (info.fState & MFS_DEFAULT) != 0);
}

int CMenuItemXP::ShortcutWidth(HDC dc) const
{
    if (IsSeparator())
        return 0;
    return textWidth(dc, Shortcut(), (info.fState & MFS_DEFAULT) != 0);
}

// Paints in layers: background, then separator line or text, then check box, then image or mark.
// Items of the menu bar return after their caption. The result is true just for a selected bar
// item, and barLeft and barRight are set in that case alone.
bool CMenuItemXP::Draw(HDC dc, const RECT& r, bool selected, bool menuBar, bool hot, bool inactive,
    bool noAccel, int& barLeft, int& barRight) const
{
    const bool disabled = IsDisabled();
    const bool checked = (info.fState & MFS_CHECKED) != 0;
    // Bar items give up their last 4 pixels to the shadow: an item from 10 to 60 has its box from
    // 10 to 56 and the strip from 56 to 60.
    const RECT barPart{r.left, r.top, r.right - 4, r.bottom};
    const RECT strip{r.right - 4, r.top, r.right, r.bottom};
    bool openBarItem = false;

    if (menuBar && selected) {
        outlineAndFill(dc, barPart, sys(COLOR_3DDKSHADOW), shifted(COLOR_BTNFACE, 20, 0));
        barLeft = barPart.left;
        barRight = barPart.right;
        // The strip must be filled before the shadow, which darkens the pixels it reads back from
        // the device context.
        fillRect(dc, strip, sys(COLOR_BTNFACE));
        CMenuLook::ForEachRightShadowPixel(
            r.right - r.left, r.bottom - r.top, [&](int x, int y, int percent) {
                const int px = r.left + x;
                const int py = r.top + y;
                ::SetPixel(dc, px, py, CMenuLook::Darken(::GetPixel(dc, px, py), percent));
            });
        openBarItem = true;
    } else if (selected || (hot && !inactive)) {
        const COLORREF fill = disabled ? shifted(COLOR_BTNFACE, 73, 0) : shifted(COLOR_HIGHLIGHT, 70, -57);
        if (menuBar) {
            outlineAndFill(dc, barPart, sys(COLOR_HIGHLIGHT), fill);
            fillRect(dc, strip, sys(COLOR_BTNFACE));
        } else {
            outlineAndFill(dc, r, sys(COLOR_HIGHLIGHT), fill);
        }
    } else if (menuBar) {
        fillRect(dc, r, sys(COLOR_BTNFACE));
    } else {
        // The image column is 22 pixels wide, cut off at the right edge for narrower items.
        const int column = std::min<int>(r.right, r.left + 22);
        fillRect(dc, RECT{r.left, r.top, column, r.bottom}, shifted(COLOR_BTNFACE, 20, 0));
        fillRect(dc, RECT{column, r.top, r.right, r.bottom}, shifted(COLOR_BTNFACE, 75, 0));
    }

    if (IsSeparator()) {
        const int y = (r.top + r.bottom) / 2;
        const gdiscope::SolidPen pen(dc, shifted(COLOR_BTNFACE, -18, 0));
        ::MoveToEx(dc, r.left + 30, y, nullptr);
        ::LineTo(dc, r.right - 1, y);
        return openBarItem;
    }

    const std::string caption = Caption();
    if (!caption.empty()) {
        const COLORREF color = inactive ? sys(COLOR_BTNSHADOW)
            : disabled                  ? shifted(COLOR_BTNFACE, -18, 0)
                                        : sys(COLOR_MENUTEXT);
        const COLORREF oldColor = ::SetTextColor(dc, color);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        // Starts as TRUE so that underlines stay visible if the setting can't be read.
        BOOL cues = TRUE;
        ::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
        const UINT hide = noAccel && !cues ? DT_HIDEPREFIX : 0;
        if (menuBar) {
            RECT box = barPart;
            ::DrawTextA(dc, caption.data(), static_cast<int>(caption.size()), &box,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | hide);
            ::SetTextColor(dc, oldColor);
            ::SetBkMode(dc, oldMode);
            return openBarItem;
        }
        const gdiscope::BoldFont bold(dc, (info.fState & MFS_DEFAULT) != 0);
        // The 30 pixels at the left and the 12 kept free at the right for the shortcut make up the
        // 42 that OnMeasureItem adds to the widths.
        RECT box{r.left + 30, r.top, r.right, r.bottom};
        ::DrawTextA(dc, caption.data(), static_cast<int>(caption.size()), &box,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | hide);
        const std::string shortcut = Shortcut();
        RECT right{r.left, r.top, r.right - 12, r.bottom};
        ::DrawTextA(dc, shortcut.data(), static_cast<int>(shortcut.size()), &right,
            DT_RIGHT | DT_VCENTER | DT_SINGLELINE | hide);
        ::SetTextColor(dc, oldColor);
        ::SetBkMode(dc, oldMode);
    } else if (menuBar) {
        return openBarItem;
    }

    const COLORREF checkFill = disabled ? shifted(COLOR_BTNFACE, 73, 0)
        : selected                      ? shifted(COLOR_HIGHLIGHT, 50, -50)
                                        : shifted(COLOR_HIGHLIGHT, 70, -57);
    if (checked)
        outlineAndFill(
            dc, RECT{r.left + 1, r.top + 1, r.left + 20, r.bottom - 1}, sys(COLOR_HIGHLIGHT), checkFill);

    // An image takes the place of the check mark; for a checked item the box drawn above still
    // shows around it.
    if (image.imageList && image.index != -1) {
        // A selected, enabled, unchecked item looks raised: its shade lies at offset 4 and the
        // image at 2. A disabled item gets the shade alone, at 3; others get the image alone, at
        // 3.
        if (disabled || (selected && !checked)) {
            const int d = selected && !disabled ? 4 : 3;
            const COLORREF shade
                = selected && !disabled ? shifted(COLOR_HIGHLIGHT, 50, -66) : shifted(COLOR_BTNFACE, -27, 0);
            // ImageList_GetIcon makes a new icon, which has to be destroyed here.
            HICON icon = ::ImageList_GetIcon(image.imageList, image.index, ILD_NORMAL);
            HBRUSH brush = ::CreateSolidBrush(shade);
            ::DrawStateA(dc, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, r.left + d, r.top + d, 16, 16,
                DST_ICON | DSS_MONO);
            ::DeleteObject(brush);
            if (icon)
                ::DestroyIcon(icon);
        }
        if (!disabled) {
            const int d = selected && !checked ? 2 : 3;
            ::ImageList_Draw(image.imageList, image.index, dc, r.left + d, r.top + d, ILD_TRANSPARENT);
        }
    } else if (checked) {
        const int cx = (r.left + 5 + r.left + 20) / 2;
        const int cy = (r.top + r.bottom) / 2;
        if (info.fType & MFT_RADIOCHECK) {
            const COLORREF dot = disabled ? shifted(COLOR_BTNFACE, -27, 0) : sys(COLOR_MENUTEXT);
            {
                const gdiscope::SolidPen pen(dc, dot);
                const gdiscope::SolidBrush brush(dc, dot);
                ::Ellipse(dc, cx - 4, cy - 3, cx + 3, cy + 4);
            }
            ::SetPixel(dc, cx + 1, cy + 2, checkFill);
        } else if (HBITMAP tick = ::LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK))) {
            HDC source = ::CreateCompatibleDC(dc);
            // The old bitmap is kept because the tick can't be deleted while it is still selected.
            HGDIOBJ old = ::SelectObject(source, tick);
            // Copying a monochrome bitmap to a color surface paints its 0 bits in the text color
            // and its 1 bits in the background color, so the tick blends into the box.
            const COLORREF oldBack = ::SetBkColor(dc, checkFill);
            const COLORREF oldText = ::SetTextColor(dc, sys(COLOR_MENUTEXT));
            ::BitBlt(dc, r.left + 5, r.top + 3, 15, r.bottom - r.top, source, 0, 0, SRCCOPY);
            ::SetBkColor(dc, oldBack);
            ::SetTextColor(dc, oldText);
            ::SelectObject(source, old);
            ::DeleteDC(source);
            ::DeleteObject(tick);
        }
    }
    return openBarItem;
}
