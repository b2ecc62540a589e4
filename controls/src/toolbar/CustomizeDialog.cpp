/*
 * Extends a toolbar's customize dialog with two labelled drop-down lists, one for text options and
 * one for icon options, placed beneath what the dialog already shows. The two stored option
 * indexes link the parts: the constructor and setters fill them, the start-up handler shows them,
 * and the selection handlers read them back. A new text option goes to the toolbar at once, while
 * a new icon option is just stored here.
 */
#include "controls/CustomizeDialog.h"

#include "controls/CustomToolBar.h"

IMPLEMENT_DYNAMIC(CCustomizeDialog, CWnd)

BEGIN_MESSAGE_MAP(CCustomizeDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_CBN_SELENDOK(IDC_TEXTOPTIONS, OnTextOptions)
ON_CBN_SELENDOK(IDC_ICONOPTIONS, OnIconOptions)
END_MESSAGE_MAP()

namespace {

constexpr UINT kLabelId = 0xFFFF;
constexpr int kAddedHeight = 34; // dialog units, for the two rows of options

} // namespace

CCustomizeDialog::CCustomizeDialog(CCustomToolBar* toolBar, int textOptions, int iconOptions)
    : m_pToolBar(toolBar)
    , m_nTextOptions(textOptions)
    , m_nIconOptions(iconOptions)
{ }

void CCustomizeDialog::SetTextOptions(int option)
{
    // The index is stored even when the list does not exist yet, and OnInitDialog selects it then.
    // SetCurSel sends no selection notice, so this does not call back into the toolbar.
    m_nTextOptions = option;
    if (m_textOptions.m_hWnd)
        m_textOptions.SetCurSel(option);
}

void CCustomizeDialog::SetIconOptions(int option)
{
    m_nIconOptions = option;
    if (m_iconOptions.m_hWnd)
        m_iconOptions.SetCurSel(option);
}

LRESULT CCustomizeDialog::OnInitDialog(WPARAM, LPARAM)
{
    CRect client;
    GetClientRect(&client);
    // Taken before the window grows, so it marks where the old content ends and the new rows
    // begin.
    const int below = client.Height();
    // Dialog units to pixels, placed under what the dialog already shows.
    auto place = [this, below](int x, int y, int width, int height) {
        CRect rect(x, y, x + width, y + height);
        ::MapDialogRect(m_hWnd, &rect);
        rect.OffsetRect(0, below);
        return rect;
    };
    CFont* font = GetFont();
    m_textLabel.Create("Te&xt options:", WS_CHILD | WS_VISIBLE, place(4, 2, 49, 8), this, kLabelId);
    m_textOptions.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
        place(52, 0, 123, 50), this, IDC_TEXTOPTIONS);
    // The order fixes what the stored index means: 0 is labels, 1 is selective text, 2 is none.
    for (LPCSTR item : {"Show Text Labels", "Selective Text on Right", "No Text Labels"})
        m_textOptions.AddString(item);
    m_textOptions.SetCurSel(m_nTextOptions);
    m_iconLabel.Create("Ico&n options:", WS_CHILD | WS_VISIBLE, place(4, 20, 49, 8), this, kLabelId);
    m_iconOptions.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
        place(52, 18, 123, 50), this, IDC_ICONOPTIONS);
    for (LPCSTR item : {"Small Icons", "Large Icons"})
        m_iconOptions.AddString(item);
    m_iconOptions.SetCurSel(m_nIconOptions);
    // Controls created in code start with the system font, so they are given the dialog's own.
    for (CWnd* control : {static_cast<CWnd*>(&m_textLabel), static_cast<CWnd*>(&m_textOptions),
             static_cast<CWnd*>(&m_iconLabel), static_cast<CWnd*>(&m_iconOptions)})
        control->SetFont(font, FALSE);

    // Turns the added height from dialog units into pixels; the window then grows by that plus
    // three pixels.
    CRect grow(0, 0, 0, kAddedHeight);
    ::MapDialogRect(m_hWnd, &grow);
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + grow.Height() + 3,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    CString barText;
    if (m_pToolBar)
        m_pToolBar->GetWindowText(barText);
    if (!barText.IsEmpty()) {
        CString title;
        GetWindowText(title);
        SetWindowText(title + " - " + barText);
    }
    return Default();
}

void CCustomizeDialog::OnTextOptions()
{
    m_nTextOptions = m_textOptions.GetCurSel();
    if (m_pToolBar)
        m_pToolBar->SetTextOptions(m_nTextOptions, TRUE);
}

void CCustomizeDialog::OnIconOptions()
{
    m_nIconOptions = m_iconOptions.GetCurSel(); // applied when the dialog closes
}
