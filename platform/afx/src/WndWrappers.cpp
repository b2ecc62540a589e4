/*
 * Implements CWnd members as thin layers over the Win32 calls on m_hWnd. Where a member returns
 * another window or a font, the raw handle goes through FromHandle, so callers receive objects.
 * Text, positions and parents are asked of the system on each call and not cached here.
 */
#include "platform/afx/Wnd.h"
#include "platform/placement.h"

#include <vector>

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The single zeroed entry ends the table, so a lookup finds nothing here and goes on to the
    // CCmdTarget map.
    static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

CWnd* CWnd::GetOwner() const
{
    // An owner handle whose window has been destroyed is passed over, and the parent is used
    // instead.
    if (m_hWndOwner && ::IsWindow(m_hWndOwner))
        return FromHandle(m_hWndOwner);
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // The style test is needed because GetParent returns the owner for a popup. A button in a
    // dialog owned by a frame climbs to the dialog and stops there, since the dialog lacks
    // WS_CHILD.
    for (HWND up = ::GetParent(top); up && (::GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD);
         up = ::GetParent(up))
        top = up;
    return FromHandle(top);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    const DWORD style = GetStyle();
    // Removal comes first, so a bit named in both masks ends up set: style 6, remove 2, add 3
    // gives 4, then 7.
    const DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    // Zero flags change the style bits only. A caller that alters the frame passes
    // SWP_FRAMECHANGED so that the system recalculates it.
    if (flags)
        ::SetWindowPos(
            m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    const DWORD style = GetExStyle();
    const DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
    if (flags)
        ::SetWindowPos(
            m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = GetWindowTextLength();
    // One extra byte holds the terminator, and an empty text still gets a buffer. The length may
    // be an overestimate, so the string is built from the count actually copied.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    text = CString(buffer.data(), copied);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Cleared first, so a missing control gives an empty text and a result of 0.
    text.Empty();
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON icon, BOOL big)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // A null insertAfter equals HWND_TOP, so the window moves to the top unless flags contain
    // SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CRect own;
    GetWindowRect(&own);
    if (!(GetStyle() & WS_CHILD)) {
        // A top-level window is centred over its owner and kept on the work area.
        HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        const RECT place = platform::user::centredOnWorkArea(SIZE{own.Width(), own.Height()}, over);
        ::SetWindowPos(
            m_hWnd, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    HWND parent = ::GetParent(m_hWnd);
    CRect area;
    ::GetWindowRect(parent, &area);
    // A child is centred over its parent's window rectangle, and alternateOwner plays no part.
    // With a parent from 100 to 500 and an own width of 200, left is 100 + (400 - 200) / 2 = 200.
    // The corner is then converted, because a child is positioned in its parent's client
    // coordinates.
    CPoint corner(
        area.left + (area.Width() - own.Width()) / 2, area.top + (area.Height() - own.Height()) / 2);
    ::ScreenToClient(parent, &corner);
    ::SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::ReleaseDC(CDC* dc)
{
    return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const
{
    // The system call requires the size and the mask to be filled in beforehand, so the caller
    // need not set them.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

void CWnd::CalcWindowRect(LPRECT clientRect, UINT)
{
    ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle());
}
