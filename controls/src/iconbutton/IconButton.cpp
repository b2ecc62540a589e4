/*
 * Draws a push button or check box with an icon, an optional second icon and a title, either flat
 * or raised. The window becomes owner-drawn when it is attached, so its default and checked states
 * are kept in members, and the message handlers answer for them. Mouse, focus and state handlers
 * change those members and invalidate the window. DrawItem later paints from them in a fixed
 * order: background, border, icon, title, focus rectangle. The first two steps and the icon step
 * pass on rectangles that the later ones rely on.
 */
#include "controls/IconButton.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CIconButton, CButton)

BEGIN_MESSAGE_MAP(CIconButton, CButton)
ON_WM_SETCURSOR()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_SYSCOLORCHANGE()
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_CANCELMODE()
ON_WM_GETDLGCODE()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MENUCHAR()
ON_WM_MEASUREITEM()
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_WM_MOUSELEAVE()
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kTypeBits = 0x1F;
// What BM_SETSTYLE clears and sets so that a button stays owner-drawn.
constexpr DWORD kTypeClear = 0x14;

// A copy of an icon with each pixel that is not black changed by `change`; the mask stays.
template <class Change> HICON recolouredIcon(HICON icon, Change change)
{
    // GetIconInfo hands out new copies of both bitmaps, which is why they are deleted at the end
    // whether or not an icon was made.
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    BITMAP shape = {};
    HICON result = nullptr;
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof shape, &shape) && shape.bmWidth > 0
        && shape.bmHeight > 0) {
        HDC screen = ::GetDC(nullptr);
        HDC source = ::CreateCompatibleDC(screen);
        HDC target = ::CreateCompatibleDC(screen);
        // The bitmap is made to match the screen and not `target`, because a new memory context
        // holds a monochrome bitmap and would give a copy without colours.
        HBITMAP copy = ::CreateCompatibleBitmap(screen, shape.bmWidth, shape.bmHeight);
        if (source && target && copy) {
            HGDIOBJ oldSource = ::SelectObject(source, info.hbmColor);
            HGDIOBJ oldTarget = ::SelectObject(target, copy);
            for (int y = 0; y < shape.bmHeight; ++y)
                for (int x = 0; x < shape.bmWidth; ++x) {
                    const COLORREF pixel = ::GetPixel(source, x, y);
                    ::SetPixel(target, x, y, pixel == RGB(0, 0, 0) ? pixel : change(pixel));
                }
            ::SelectObject(source, oldSource);
            ::SelectObject(target, oldTarget);
            // Everything but the colour bitmap is taken over from the original. CreateIconIndirect
            // copies the bitmaps it is given, so `copy` and the mask can be deleted afterwards;
            // the caller owns the resulting icon.
            ICONINFO made = info;
            made.hbmColor = copy;
            result = ::CreateIconIndirect(&made);
        }
        if (copy)
            ::DeleteObject(copy);
        if (target)
            ::DeleteDC(target);
        if (source)
            ::DeleteDC(source);
        ::ReleaseDC(nullptr, screen);
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

} // namespace

CIconButton::CIconButton()
{
    setDefaultColors();
}

CIconButton::~CIconButton()
{
    ReleaseImages();
    if (m_hCursor)
        ::DestroyCursor(m_hCursor);
    if (m_menuPopup.m_hMenu)
        m_menuPopup.DestroyMenu();
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

// PaintText looks for a text colour one place after its background colour, so each pair must stay
// adjacent in the array. A system colour change runs this again and overwrites any other colours
// set in these entries.
void CIconButton::setDefaultColors()
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    m_crColors[BackColorIn] = face;
    m_crColors[TextColorIn] = text;
    m_crColors[BackColorOut] = face;
    m_crColors[TextColorOut] = text;
    m_crColors[BackColorFocus] = face;
    m_crColors[TextColorFocus] = text;
}

void CIconButton::PreSubclassWindow()
{
    // The type has to be read before ModifyStyle replaces it with BS_OWNERDRAW, after which the
    // style no longer tells a default button or a check box.
    const DWORD style = GetStyle();
    m_nTypeStyle = static_cast<int>(style & kTypeBits);
    if (m_nTypeStyle == BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        m_nTypeStyle = BS_PUSHBUTTON;
    }
    // Bit 2 is set in BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3) but not in BS_PUSHBUTTON (0) or
    // BS_DEFPUSHBUTTON (1).
    if ((style & 0xFF) & 2)
        m_bCheckBox = TRUE;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

HICON CIconButton::CreateGrayscaleIcon(HICON icon)
{
    return recolouredIcon(icon, [](COLORREF c) {
        // The weights add up to 1, so the result fits a byte. Pure red, 255, gives 76.245 and is
        // cut to 76.
        const auto grey
            = static_cast<BYTE>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
        return RGB(grey, grey, grey);
    });
}

HICON CIconButton::CreateDarkerIcon(HICON icon)
{
    return recolouredIcon(icon, [](COLORREF c) {
        // Each channel keeps three quarters of its value: 200 becomes 150.
        auto darker = [](BYTE v) { return static_cast<BYTE>(v - 0.25 * v); };
        return RGB(darker(GetRValue(c)), darker(GetGValue(c)), darker(GetBValue(c)));
    });
}

void CIconButton::ReleaseImages()
{
    for (IconRecord& record : m_icons) {
        if (record.icon)
            ::DestroyIcon(record.icon);
        record = IconRecord{};
    }
}

// Takes over the icons it stores, and ReleaseImages destroys them later. The old ones are
// destroyed first, so a handle the button already holds must not be passed in again. A null `icon`
// just clears both. GreyIcon() and DarkerIcon() are markers that ask for a second icon made from
// the first.
BOOL CIconButton::SetIcon(HICON icon, HICON second)
{
    ReleaseImages();
    if (!icon)
        return TRUE;
    auto describe = [](HICON handle, IconRecord& record) {
        ICONINFO info = {};
        if (!::GetIconInfo(handle, &info))
            return false;
        // An icon's hot spot is its centre, so twice the hot spot is its size: 16 gives 32.
        record = {handle, static_cast<int>(info.xHotspot * 2), static_cast<int>(info.yHotspot * 2)};
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        return true;
    };
    if (!describe(icon, m_icons[0])) {
        ReleaseImages();
        return FALSE;
    }
    HICON other = nullptr;
    if (second == GreyIcon())
        other = CreateGrayscaleIcon(icon);
    else if (second == DarkerIcon())
        other = CreateDarkerIcon(icon);
    else
        other = second;
    if (other && !describe(other, m_icons[1])) {
        ReleaseImages();
        return FALSE;
    }
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
    return TRUE;
}

void CIconButton::SetCheck(int check, BOOL repaint)
{
    if (!m_bCheckBox)
        return;
    m_nCheck = check != 0;
    if (repaint && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CIconButton::DrawItem(DRAWITEMSTRUCT* item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // A checked box is drawn as pressed even when the mouse is not holding it down.
    m_bPressed = m_bCheckBox ? (selected || m_nCheck) : selected;
    m_bFocused = (item->itemState & ODS_FOCUS) != 0;
    m_bDisabled = (item->itemState & ODS_DISABLED) != 0;

    CRect rect(item->rcItem);
    dc->SetBkMode(TRANSPARENT);
    // The background step may shrink `rect` by the black frame, so the border, contents and focus
    // rectangle that follow stay inside it.
    PaintBackground(dc, &rect);
    PaintBorder(dc, rect);

    CString title;
    GetWindowText(title);
    CRect titleRect = rect;
    // The icon goes first because it moves the left edge of `titleRect`, the space in which the
    // title is then centred.
    if (m_icons[0].icon)
        PaintIcon(dc, !title.IsEmpty(), rect, &titleRect, m_bPressed, m_bDisabled);
    if (!title.IsEmpty())
        PaintText(dc, title, rect, titleRect, m_bPressed, m_bDisabled);
    if ((!m_bFlat || m_bDrawFlatFocus) && m_bFocused) {
        CRect focus = rect;
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

void CIconButton::PaintBackground(CDC* dc, CRect* rect)
{
    if (!m_bFlat && (m_bFocused || m_bDefault)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(rect, &black);
        rect->DeflateRect(1, 1);
    }
    // Hover or a press outranks focus; PaintText picks its colours in the same order, so text and
    // background stay a matching pair.
    COLORREF color = m_crColors[BackColorOut];
    if (m_bHover || m_bPressed)
        color = m_crColors[BackColorIn];
    else if (m_bFocused)
        color = m_crColors[BackColorFocus];
    dc->FillSolidRect(rect, color);
}

void CIconButton::PaintBorder(CDC* dc, const CRect& rect)
{
    if (m_bPressed) {
        if (m_bFlat) {
            if (m_bDrawBorder)
                dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(&rect, &shadow);
        }
        return;
    }
    if (!m_bFlat) {
        dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        dc->Draw3dRect(&inner, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    if (m_bHover && m_bDrawBorder)
        dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

// Beside a title the icon stands at the left and the title's space begins after it: with a width
// of 32 and m_ptImageOrg.x of 3, the title's left edge moves by 35. Without a title the icon is
// centred, so in a width of 100 it starts at 34. A pressed check box does not shift, since it can
// stay pressed.
CPoint CIconButton::imagePosition(
    BOOL hasTitle, const CRect& item, CRect* title, int width, int height, BOOL pressed) const
{
    CPoint at;
    if (hasTitle) {
        at.x = item.left + m_ptImageOrg.x;
        if (title)
            title->left += width + m_ptImageOrg.x;
    } else {
        at.x = item.left + (item.Width() - width) / 2;
    }
    at.y = item.top + (item.Height() - height) / 2;
    if (pressed && !m_bCheckBox)
        at.Offset(m_ptPressedOffset.x, m_ptPressedOffset.y);
    return at;
}

void CIconButton::PaintIcon(
    CDC* dc, BOOL hasTitle, const CRect& item, CRect* title, BOOL pressed, BOOL disabled)
{
    // The second icon, if there is one, is for the state at rest. Pressing shows the first, and so
    // does hovering, except on a check box.
    int index = 0;
    if (!(pressed || (!m_bCheckBox && m_bHover)) && m_icons[1].icon)
        index = 1;
    const IconRecord& icon = m_icons[index];
    // The first icon's size is used for both, so the title does not jump when the icons change
    // places.
    const CPoint at = imagePosition(hasTitle, item, title, m_icons[0].width, m_icons[0].height, pressed);
    ::DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.icon), 0, at.x, at.y, icon.width,
        icon.height, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CIconButton::PaintBitmap(CDC*, BOOL, const CRect&, CRect*, BOOL, BOOL)
{ }

void CIconButton::PaintText(
    CDC* dc, const CString& title, const CRect&, const CRect& titleRect, BOOL pressed, BOOL disabled)
{
    CRect area = titleRect;
    if (pressed && !m_bCheckBox)
        area.OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
    CRect measured = area;
    dc->DrawText(title, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    // DT_CALCRECT only measured the text, so the rectangle is now moved to the middle. If the area
    // starts at 40 and is 100 wide, text 60 wide starts at 60.
    measured.OffsetRect(area.left + (area.Width() - measured.Width()) / 2 - measured.left,
        area.top + (area.Height() - measured.Height()) / 2 - measured.top);
    if (disabled) {
        // A light copy one pixel down and to the right, with the dark text over it, gives the
        // engraved look of a disabled title.
        CRect shifted = measured;
        shifted.OffsetRect(1, 1);
        dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(title, &shifted, DT_CENTER | DT_WORDBREAK);
        dc->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        dc->DrawText(title, &measured, DT_CENTER | DT_WORDBREAK);
        return;
    }
    int pair = BackColorOut;
    if (m_bHover || pressed)
        pair = BackColorIn;
    else if (m_bFocused)
        pair = BackColorFocus;
    dc->SetTextColor(m_crColors[pair + 1]);
    dc->SetBkColor(m_crColors[pair]);
    dc->DrawText(title, &measured, DT_CENTER | DT_WORDBREAK);
}

void CIconButton::cancelHover()
{
    if (m_bFlat && m_bHover) {
        m_bHover = FALSE;
        Invalidate(TRUE);
    }
}

void CIconButton::OnMouseMove(UINT flags, CPoint)
{
    Default();
    if (!m_bFlat)
        return;
    // A push button keeps its hover state as it is while the left button is held down.
    if ((flags & MK_LBUTTON) && !m_bCheckBox)
        return;
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // With the mouse captured, moves from outside the button arrive here too, so the window under
    // the cursor is checked.
    if (::WindowFromPoint(cursor) == m_hWnd && (m_bAlwaysTrack || ::GetActiveWindow())) {
        if (!m_bHover) {
            m_bHover = TRUE;
            Invalidate(TRUE);
            // A leave request is good for one WM_MOUSELEAVE, so it is made anew each time hovering
            // starts.
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m_hWnd;
            ::TrackMouseEvent(&track);
        }
    } else if (m_bHover) {
        m_bHover = FALSE;
        Invalidate(TRUE);
    }
}

void CIconButton::OnMouseLeave()
{
    Default();
    cancelHover();
}

void CIconButton::OnKillFocus(CWnd*)
{
    Default();
    cancelHover();
}

void CIconButton::OnCancelMode()
{
    Default();
    cancelHover();
}

void CIconButton::OnActivate(UINT state, CWnd*, BOOL)
{
    Default();
    if (state == WA_INACTIVE)
        cancelHover();
}

void CIconButton::OnEnable(BOOL enable)
{
    Default();
    if (enable)
        return;
    // Only a button that had the focus (the window system takes it from a window it disables)
    // passes it on: one disabled while the user works elsewhere leaves the focus where it is.
    HWND focus = ::GetFocus();
    CWnd* parent = focus == m_hWnd || focus == nullptr ? GetParent() : nullptr;
    if (parent) {
        CWnd* next = parent->GetNextDlgTabItem(this);
        // GetNextDlgTabItem can come back to this same button when no other control can take the
        // focus; the parent gets it then.
        if (next && next->m_hWnd != m_hWnd)
            next->SetFocus();
        else
            parent->SetFocus();
    }
    cancelHover();
}

void CIconButton::OnSysColorChange()
{
    Default();
    setDefaultColors();
    Invalidate(TRUE);
}

BOOL CIconButton::OnClicked()
{
    SetFocus();
    if (m_bCheckBox) {
        // An owner-drawn button does not toggle itself, so the check state is changed here.
        // Returning FALSE lets the parent handle the click as well, with the new state already in
        // place.
        m_nCheck = !m_nCheck;
        Invalidate(TRUE);
    }
    return FALSE;
}

LRESULT CIconButton::OnSetCheck(WPARAM check, LPARAM)
{
    if (!m_bCheckBox)
        return 0;
    m_nCheck = (check == BST_CHECKED || check == BST_INDETERMINATE) ? 1 : 0;
    Invalidate(TRUE);
    return 0;
}

LRESULT CIconButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_nCheck;
}

LRESULT CIconButton::OnSetStyle(WPARAM style, LPARAM redraw)
{
    const DWORD type = static_cast<DWORD>(style) & kTypeBits;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
        m_bDefault = type == BS_DEFPUSHBUTTON;
    // The five type bits, 0x1F, are made up of 0x14, cleared here, and BS_OWNERDRAW, 0x0B, set
    // here. Whatever type is asked for, the result is owner-drawn, and m_bDefault alone remembers
    // the default state.
    const WPARAM ownerDrawn = (style & ~static_cast<WPARAM>(kTypeClear)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, ownerDrawn, redraw);
}

UINT CIconButton::OnGetDlgCode()
{
    // The dialog finds its default button through these flags, and an owner-drawn style does not
    // supply them, so they are answered from m_bDefault.
    UINT code = static_cast<UINT>(Default()) & ~static_cast<UINT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CIconButton::CtlColor(CDC*, UINT)
{
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CIconButton::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CIconButton::OnMeasureItem(int, MEASUREITEMSTRUCT* item)
{
    // Windows asks a menu's owner window for item sizes, so the item data is checked to see that
    // the item belongs to this button's menu.
    if (item && item->CtlType == ODT_MENU && m_menuPopup.m_hMenu
        && COwnerMenu::IsCOwnerMenuHandle(m_menuPopup.m_hMenu) && m_menuPopup.OwnsRecord(item->itemData)) {
        m_menuPopup.MeasureItem(item);
        return;
    }
    Default();
}

LRESULT CIconButton::OnMenuChar(UINT character, UINT flags, CMenu* menu)
{
    if (menu && COwnerMenu::IsCOwnerMenuHandle(menu->m_hMenu))
        return COwnerMenu::FindMnemonicItem(character, flags, menu);
    return Default();
}

BOOL CIconButton::PreTranslateMessage(MSG* msg)
{
    // The tool tip is made when the first message comes through, as it needs the button's window.
    // It starts switched off.
    if (!m_toolTip.GetSafeHwnd() && m_toolTip.Create(this, m_dwToolTipStyle)) {
        m_toolTip.Activate(FALSE);
        m_toolTip.SetMaxTipWidth(400);
    }
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(msg);
    // A quick second click acts as a click.
    if (msg->message == WM_LBUTTONDBLCLK)
        msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}
