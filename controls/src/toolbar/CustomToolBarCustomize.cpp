// Customising the bar: the context menu, the customise dialog with its option combo boxes, the
// notifications the common control asks the bar during customisation, and the saved state.

#include "controls/CustomToolBar.h"
#include "controls/CustomizeDialog.h"

#include "platform/afx/AppGlobals.h"
#include "platform/afx/Menu.h"

#include <cstring>

namespace {

// Bar ids and this command share one menu, so a bar with the id 255 could not be told apart from
// it.
constexpr UINT kCustomizeCommand = 255;

// One customise dialog at a time in the process, between the hook and the dialog's first window.
CCustomizeDialog* g_customizeDialog = nullptr;
HHOOK g_customizeHook = nullptr;

// Clearing the handle makes a second call do nothing. OnCustomize relies on that, as the hook
// procedure may have removed the hook already.
void removeHook()
{
    if (g_customizeHook)
        ::UnhookWindowsHookEx(g_customizeHook);
    g_customizeHook = nullptr;
}

// The first window created on this thread after the hook is set is taken for the customise dialog.
// Subclassing it fills m_hWnd, so the windows created after it pass straight through.
LRESULT customizeHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // The handle is copied first because removeHook may clear the global before the next hook is
    // called.
    HHOOK hook = g_customizeHook;
    if (code == HCBT_CREATEWND && g_customizeDialog && !g_customizeDialog->m_hWnd) {
        if (!g_customizeDialog->SubclassWindow(reinterpret_cast<HWND>(wParam))) {
            // No dialog to extend: the common control's dialog runs as it is.
            removeHook();
            delete g_customizeDialog;
            g_customizeDialog = nullptr;
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

// The dialog object and the hook must both be in place before Default, which passes the message to
// the common control and comes back when its dialog has closed. While it runs, OnReset reaches the
// open dialog through g_customizeDialog.
LRESULT CCustomToolBar::OnCustomize(WPARAM, LPARAM)
{
    if (g_customizeDialog || g_customizeHook)
        return FALSE; // one customise dialog at a time in the process
    g_customizeDialog = new CCustomizeDialog(this, m_nTextOptions, m_nIconOptions);
    g_customizeHook = ::SetWindowsHookExA(WH_CBT, customizeHookProc, nullptr, ::GetCurrentThreadId());
    const LRESULT result = Default();
    removeHook();
    // The pointer is null here if subclassing failed, as the hook procedure then deleted the
    // object itself.
    if (CCustomizeDialog* dialog = g_customizeDialog) {
        g_customizeDialog = nullptr;
        if (dialog->GetIconOptions() != m_nIconOptions)
            SetIconOptions(dialog->GetIconOptions(), TRUE);
        // A window that is still attached is released first, so that it no longer refers to the
        // object about to be deleted.
        if (dialog->m_hWnd)
            dialog->UnsubclassWindow();
        delete dialog;
    }
    if (!m_strStateKey.IsEmpty()) {
        // Saving sends TBN_SAVE back to this bar, where OnSave allocates the block; the block may
        // be freed only once this call has returned.
        GetToolBarCtrl().SaveState(HKEY_CURRENT_USER, m_strStateKey, m_strValueName);
        // The block the state was written from is no longer needed.
        if (m_saveBlock)
            ::GlobalFree(m_saveBlock);
        m_saveBlock = nullptr;
    }
    return result;
}

void CCustomToolBar::OnContextMenu(CWnd* window, CPoint point)
{
    // Clicks on a child control, and bars without buttons or a catalogue, get the default
    // handling.
    if (window != this || GetToolBarCtrl().GetButtonCount() == 0 || m_buttonCatalogue.empty()) {
        Default();
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CFrameWnd* frame = nullptr;
    if (CWnd* main = AfxGetMainWnd(); main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        frame = static_cast<CFrameWnd*>(main);
        for (POSITION at = frame->m_listControlBars.GetHeadPosition(); at;) {
            auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(at));
            if (!bar->m_hWnd || !bar->IsKindOf(RUNTIME_CLASS(CToolBar)))
                continue;
            CString title;
            bar->GetWindowText(title);
            // The bar's control id doubles as the menu command, so the chosen command leads
            // straight back to the bar through GetControlBar.
            menu.AppendMenu(MF_STRING | (bar->IsVisible() ? MF_CHECKED : MF_UNCHECKED),
                static_cast<UINT_PTR>(bar->GetDlgCtrlID()), title);
        }
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(MF_STRING, kCustomizeCommand, "&Customize...");
    // With TPM_RETURNCMD the choice comes back as the return value, and 0 means the menu was
    // dismissed or failed.
    const auto chosen
        = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this));
    menu.DestroyMenu();
    if (chosen == kCustomizeCommand) {
        SendMessage(TB_CUSTOMIZE);
    } else if (chosen != 0 && frame) {
        if (CControlBar* bar = frame->GetControlBar(chosen))
            frame->ShowControlBar(bar, !bar->IsVisible(), FALSE);
    }
}

BOOL CCustomToolBar::OnInitCustomize(NMHDR*, LRESULT* result)
{
    *result = TBNRF_HIDEHELP;
    // TRUE ends the handling here; a handler that returns FALSE lets the notification go on to the
    // parent window.
    return TRUE;
}

BOOL CCustomToolBar::OnBeginAdjust(NMHDR*, LRESULT* result)
{
    *result = 0;
    return FALSE; // the owner may want to know too
}

// Serves both the end of an adjustment and the dialog's help button, and leaves both to the
// parent.
BOOL CCustomToolBar::OnEndAdjust(NMHDR*, LRESULT*)
{
    return FALSE;
}

BOOL CCustomToolBar::OnQueryInsert(NMHDR*, LRESULT* result)
{
    *result = TRUE;
    return TRUE;
}

BOOL CCustomToolBar::OnQueryDelete(NMHDR* header, LRESULT* result)
{
    const auto* note = reinterpret_cast<const NMTOOLBARA*>(header);
    // A hidden button, such as a slot hidden on a vertical bar, may not be removed. Plain
    // separators have id 0 and can be.
    const int id = note->tbButton.idCommand;
    *result = (id != 0 && GetToolBarCtrl().IsButtonHidden(id)) ? FALSE : TRUE;
    return TRUE;
}

BOOL CCustomToolBar::OnGetButtonInfo(NMHDR* header, LRESULT* result)
{
    auto* note = reinterpret_cast<NMTOOLBARA*>(header);
    // The control asks for one index after another until it is told FALSE. With 12 catalogue
    // entries, 0 to 11 are answered and 12 ends the list.
    if (note->iItem < 0 || note->iItem >= static_cast<int>(m_buttonCatalogue.size())) {
        *result = FALSE;
        return TRUE;
    }
    const CToolBarButtonInfo& entry = m_buttonCatalogue[static_cast<size_t>(note->iItem)];
    note->tbButton = entry.tbButton;
    if (note->pszText && note->cchText > 0) {
        // One character is kept back for the closing zero: a buffer of 8 takes at most 7
        // characters of the text.
        const size_t length
            = std::min<size_t>(entry.btnText.GetLength(), static_cast<size_t>(note->cchText - 1));
        std::memcpy(note->pszText, entry.btnText.GetString(), length);
        note->pszText[length] = '\0';
    }
    *result = TRUE;
    return TRUE;
}

BOOL CCustomToolBar::OnToolBarChange(NMHDR*, LRESULT* result)
{
    // Buttons just added from the catalogue may not match the current text option yet. The layout
    // is left out of this call because recalculate does it once below.
    SetTextOptions(m_nTextOptions, FALSE);
    recalculate();
    *result = 0;
    return TRUE;
}

BOOL CCustomToolBar::OnReset(NMHDR*, LRESULT* result)
{
    *result = TRUE;
    // Without a catalogue there is nothing to put back: the bar, its slots and their controls
    // stay as they are.
    if (m_buttonCatalogue.empty())
        return TRUE;
    CToolBarCtrl& control = GetToolBarCtrl();
    // The remaining buttons move up after each deletion, so index 0 is always the next one to go.
    while (control.GetButtonCount() > 0)
        control.DeleteButton(0);
    for (const CToolBarButtonInfo& entry : m_buttonCatalogue)
        if (entry.bInitiallyVisible)
            control.AddButtons(1, &entry.tbButton);
    // The icon option goes only to the dialog here; OnCustomize compares the dialog's value with
    // the bar's when it closes.
    if (g_customizeDialog) {
        g_customizeDialog->SetTextOptions(toNoTextLabels);
        g_customizeDialog->SetIconOptions(ioSmallIcons);
    }
    // This must follow the adding of the buttons, because SetTextOptions passes over entries that
    // are not on the bar.
    SetTextOptions(toNoTextLabels, TRUE);
    recalculate();
    return TRUE;
}

BOOL CCustomToolBar::OnSave(NMHDR* header, LRESULT* result)
{
    auto* save = reinterpret_cast<NMTBSAVE*>(header);
    *result = 0;
    // Item -1 is the call made once before the button records, the moment to supply a larger
    // block. The calls for single buttons add nothing.
    if (save->iItem != -1)
        return TRUE;
    // Room for the icon and text options in front of the control's records.
    const UINT size = save->cbData + 2 * sizeof(DWORD);
    if (m_saveBlock)
        ::GlobalFree(m_saveBlock);
    m_saveBlock = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    auto* data = m_saveBlock ? static_cast<DWORD*>(::GlobalLock(m_saveBlock)) : nullptr;
    if (!data)
        return TRUE; // the control writes its own block then
    data[0] = static_cast<DWORD>(m_nIconOptions);
    data[1] = static_cast<DWORD>(m_nTextOptions);
    save->pData = data;
    // The control writes its records from here on. With 80 bytes of records the block has 88, and
    // the first 8 hold the two options.
    save->pCurrent = data + 2;
    save->cbData = size;
    return TRUE;
}

BOOL CCustomToolBar::OnRestore(NMHDR* header, LRESULT* result)
{
    auto* restore = reinterpret_cast<NMTBRESTORE*>(header);
    *result = 0;
    // A block too short for the two options leaves the bar's present ones alone.
    if (restore->iItem != -1 || !restore->pData || restore->cbData < 2 * sizeof(DWORD))
        return TRUE;
    // The button count is worked out again without the two options: 88 bytes with 8 byte records
    // are 10 buttons, not 11.
    if (restore->cbBytesPerRecord > 0)
        restore->cButtons
            = static_cast<int>((restore->cbData - 2 * sizeof(DWORD)) / restore->cbBytesPerRecord);
    // Read in the order OnSave writes them, icon option first. Only the members are set; the
    // buttons and images are not touched here.
    m_nIconOptions = static_cast<int>(restore->pData[0]);
    m_nTextOptions = static_cast<int>(restore->pData[1]);
    restore->pCurrent = restore->pData + 2;
    return TRUE;
}
