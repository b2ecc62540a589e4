/*
 * Runs a window that shows one of several dialog pages at a time under a tab control. Create
 * measures the templates, makes the tab control, sizes the sheet around the largest page and shows
 * the start page. Page changes from code, the keyboard and the tabs meet in showPage, which asks
 * the old page to let go and the new one to accept before it switches. A page gets its lasting
 * window on first showing. Until Create runs, m_nCurPage merely holds the wanted start page.
 */
#include "platform/afx/PropertySheet.h"

#include "platform/afx/AppGlobals.h"
#include "platform/commoncontrols.h"
#include "platform/userresources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Handles no message itself, so the probe window gets plain dialog behaviour and none of the
// page's own code runs.
INT_PTR measuringProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? FALSE : FALSE;
}

// The size and caption of a page's template, from a window made and gone at once. The page
// shows without the caption and frame its template may carry (the tab names it), so its
// client area is its size.
CSize measureTemplate(UINT templateId, HWND parent, CString& caption)
{
    HWND probe = ::CreateDialogParamA(
        AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId), parent, &measuringProc, 0);
    // The zero size drops out in the callers, which take the maximum.
    if (!probe)
        return {};
    CRect rect;
    ::GetClientRect(probe, &rect);
    char text[256] = {};
    ::GetWindowTextA(probe, text, sizeof text);
    // A caption already set, as by the page's constructor, wins over the template's.
    if (caption.IsEmpty())
        caption = text;
    ::DestroyWindow(probe);
    return rect.Size();
}

constexpr int kSheetMargin = 4;

} // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId)
    , m_nTemplateId(templateId)
{
    if (captionId)
        m_strCaption.LoadString(captionId);
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption)
    , m_pParentWnd(parent)
    , m_nCurPage(static_cast<int>(selectPage))
{ }

// Null and pages already in the list are ignored, so a page has one index.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    m_pages.push_back(page);
    // Without a tab control there is nothing to add yet: Create measures and inserts the pages
    // gathered so far.
    if (m_hTab) {
        CSize size = measureTemplate(page->m_nTemplateId, m_hWnd, page->m_strCaption);
        m_pageSize = CSize(std::max(m_pageSize.cx, size.cx), std::max(m_pageSize.cy, size.cy));
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(page->m_strCaption.GetString());
        ::SendMessageA(m_hTab, TCM_INSERTITEM, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
}

// The page's window is destroyed if it has one, but the page object is not deleted here.
void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (page->m_hWnd)
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + index);
    if (m_hTab)
        ::SendMessageA(m_hTab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (m_nCurPage >= GetPageCount())
        m_nCurPage = std::max(0, GetPageCount() - 1);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

// The order matters: the sheet must exist to be parent of the probes and the tab control, and the
// tab control must exist before pageArea can ask it for its borders. OnInitDialog comes last, when
// the start page has been put up.
BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    if (parent)
        m_pParentWnd = parent;
    if (style == static_cast<DWORD>(-1))
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    // The window starts with no size, since the pages are measured only afterwards.
    // WS_EX_CONTROLPARENT lets the Tab key reach controls inside the pages.
    if (!CWnd::CreateEx(exStyle | WS_EX_CONTROLPARENT, nullptr, m_strCaption, style, 0, 0, 0, 0,
            m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr))
        return FALSE;
    SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))), FALSE);
    // The sheet is sized to its largest page, measured without giving the pages windows.
    for (CPropertyPage* page : m_pages) {
        const CSize size = measureTemplate(page->m_nTemplateId, m_hWnd, page->m_strCaption);
        m_pageSize = CSize(std::max(m_pageSize.cx, size.cx), std::max(m_pageSize.cy, size.cy));
    }
    m_hTab = ::CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0,
        0, m_pageSize.cx + 2 * kSheetMargin, m_pageSize.cy + 2 * kSheetMargin, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDC_TAB_CONTROL)), nullptr, nullptr);
    for (size_t i = 0; m_hTab && i < m_pages.size(); ++i) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(m_pages[i]->m_strCaption.GetString());
        ::SendMessageA(m_hTab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    CRect area = pageArea();
    // The page area already starts past the left and top margins, so only the right and bottom
    // ones are added.
    CRect outer(0, 0, area.right + kSheetMargin, area.bottom + kSheetMargin);
    // A sheet that is not a child grows by its caption and border, so that the client area keeps
    // the computed size.
    if (!(style & WS_CHILD))
        ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_hTab)
        ::MoveWindow(m_hTab, kSheetMargin, kSheetMargin, area.right, area.bottom, TRUE);

    const int start = (m_nCurPage >= 0 && m_nCurPage < GetPageCount()) ? m_nCurPage : 0;
    // With the index left as it was, showPage would take the start page as already shown and
    // return at once.
    m_nCurPage = -1;
    if (GetPageCount() > 0)
        showPage(start);
    OnInitDialog();
    return TRUE;
}

// Gives the page's place in the sheet's client area. For a 200x100 page the area starts as (4, 4,
// 204, 104); if the tab control's frame reaches 4 to the left and 22 above it, the area moves to
// (8, 26, 208, 126), which puts the frame's corner at the margin.
CRect CPropertySheet::pageArea() const
{
    CRect area(kSheetMargin, kSheetMargin, kSheetMargin + m_pageSize.cx, kSheetMargin + m_pageSize.cy);
    if (m_hTab) {
        // The tab control's display area holds the page; grow it to a window rectangle.
        CRect frame = area;
        ::SendMessageA(m_hTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&frame));
        area.OffsetRect(area.left - frame.left, area.top - frame.top);
    }
    return area;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_nCurPage = index; // the start page
        return TRUE;
    }
    return showPage(index);
}

// Returns FALSE with m_nCurPage unchanged when either page refuses or the new page's window cannot
// be made. The old page is hidden only after the new one has accepted, so a refusal leaves it on
// view. The index must be valid here, as it is not checked.
BOOL CPropertySheet::showPage(int index)
{
    if (index == m_nCurPage)
        return TRUE;
    CPropertyPage* current = GetPage(m_nCurPage);
    if (current && current->m_hWnd && !current->OnKillActive())
        return FALSE;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (!page->m_hWnd) {
        // The page's window comes when the page is first shown.
        if (!page->Create(page->m_nTemplateId, this))
            return FALSE;
        // SetParent does not change these styles itself, so the popup becomes a child first.
        // Without WS_VISIBLE the page stays unseen until it has its place.
        page->ModifyStyle(WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_CHILD, SWP_FRAMECHANGED);
        ::SetParent(page->m_hWnd, m_hWnd);
        page->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    }
    if (!page->OnSetActive())
        return FALSE;
    if (current && current->m_hWnd)
        current->ShowWindow(SW_HIDE);
    const CRect area = pageArea();
    page->SetWindowPos(
        nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOW);
    m_nCurPage = index;
    // Keeps the tabs in step when the change came from code; this message raises no TCN_SELCHANGE,
    // so showPage is not entered again.
    if (m_hTab)
        ::SendMessageA(m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return TRUE;
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == m_hTab && m_hTab) {
        // A nonzero result refuses the change, which keeps the tab on a page that will not let go.
        if (header->code == TCN_SELCHANGING) {
            CPropertyPage* current = GetActivePage();
            *result = current && current->m_hWnd && !current->OnKillActive();
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            // The control has already moved its selection by now, so it is asked for the new
            // index.
            const auto index = static_cast<int>(::SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0));
            showPage(index);
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    // Ctrl+Tab and Ctrl+Shift+Tab go from page to page.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000)
        && GetPageCount() > 1) {
        const int step = (::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
        // Adding the count keeps the sum from going negative: back from page 0 of 3 is (0 - 1 + 3)
        // % 3 = 2.
        SetActivePage((m_nCurPage + step + GetPageCount()) % GetPageCount());
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CPropertySheet::OnDestroy()
{
    // The tab control goes with its parent, so the handle is cleared to stop AddPage, RemovePage
    // and pageArea from using it.
    m_hTab = nullptr;
    CWnd::OnDestroy();
}
