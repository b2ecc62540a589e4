/*
 * Builds and tears down a toolbar that can hold child windows among its buttons. A child sits over
 * a slot, a separator button whose command id equals the child's control id, and this shared id is
 * what links the two. Inserting a control creates its window, hands the object to the bar, then
 * sizes the slot and places the window over it, so the slot has to exist before the window is
 * placed. The constructor also prepares the registry key and value name for the saved state, and
 * the message map reflects the customisation notifications back to the bar.
 */
#include "controls/CustomToolBar.h"

#include "platform/afx/StandardControls.h"
#include "platform/afx/WinApp.h"
#include "platform/shell.h"

#include <string>

IMPLEMENT_DYNCREATE(CCustomToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CCustomToolBar, CToolBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_SYSCOLORCHANGE()
ON_WM_CONTEXTMENU()
ON_MESSAGE(TB_CUSTOMIZE, OnCustomize)
ON_NOTIFY_REFLECT_EX(TBN_INITCUSTOMIZE, OnInitCustomize)
ON_NOTIFY_REFLECT_EX(TBN_BEGINADJUST, OnBeginAdjust)
ON_NOTIFY_REFLECT_EX(TBN_ENDADJUST, OnEndAdjust)
ON_NOTIFY_REFLECT_EX(TBN_CUSTHELP, OnEndAdjust)
ON_NOTIFY_REFLECT_EX(TBN_QUERYINSERT, OnQueryInsert)
ON_NOTIFY_REFLECT_EX(TBN_QUERYDELETE, OnQueryDelete)
ON_NOTIFY_REFLECT_EX(TBN_GETBUTTONINFO, OnGetButtonInfo)
ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, OnToolBarChange)
ON_NOTIFY_REFLECT_EX(TBN_RESET, OnReset)
ON_NOTIFY_REFLECT_EX(TBN_SAVE, OnSave)
ON_NOTIFY_REFLECT_EX(TBN_RESTORE, OnRestore)
END_MESSAGE_MAP()

DWORD CCustomToolBar::s_comCtlVersion = 0;

namespace {

// Every bar numbers its saved state; the first is 1.
int g_instances = 0;

// The major version goes in the high word and the minor in the low one, so versions compare as
// plain numbers: 4.72 is 0x00040048, above 4.71. Any failure gives 4.0.
DWORD readComCtlVersion()
{
    constexpr DWORD kFallback = MAKELONG(0, 4);
    // GetModuleHandle takes no reference on the library, so there is nothing to free afterwards.
    HMODULE module = ::GetModuleHandleA("COMCTL32.DLL");
    auto ask
        = module ? reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(module, "DllGetVersion")) : nullptr;
    if (!ask)
        return kFallback;
    DLLVERSIONINFO info;
    if (FAILED(ask(&info)))
        return kFallback;
    return MAKELONG(static_cast<WORD>(info.dwMinorVersion), static_cast<WORD>(info.dwMajorVersion));
}

} // namespace

CCustomToolBar::CCustomToolBar()
{
    readColours();
    // Without an application object or its registry and profile names the key stays empty, and
    // OnCustomize then skips saving.
    if (CWinApp* app = AfxGetApp(); app && app->m_pszRegistryKey && app->m_pszProfileName)
        m_strStateKey.Format("Software\\%s\\%s\\Settings", app->m_pszRegistryKey, app->m_pszProfileName);
    // The number follows the order of construction, so a bar finds its own saved state again only
    // if the bars are constructed in the same order in each run.
    m_strValueName.Format("CustomToolBar%d", ++g_instances);
}

CCustomToolBar::~CCustomToolBar()
{
    m_dropDowns.clear();
    // Windows are destroyed while their C++ objects still exist; a control whose window has
    // already gone has a null handle and is passed over.
    for (std::unique_ptr<CWnd>& control : m_controls)
        if (control->m_hWnd)
            control->DestroyWindow();
    m_controls.clear();
    m_buttonCatalogue.clear();
    // OnSave can leave its last block here, since OnCustomize frees it only after a save of its
    // own.
    if (m_saveBlock)
        ::GlobalFree(m_saveBlock);
}

int CCustomToolBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CToolBar::OnCreate(cs) == -1)
        return -1;
    // The version is shared by all bars and read when the first one is created; 0 means not read
    // yet.
    if (s_comCtlVersion == 0)
        s_comCtlVersion = readComCtlVersion();
    return 0;
}

void CCustomToolBar::readColours()
{
    m_clrBtnHilight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
}

// A plain separator has command id 0, so a non-zero id on a separator marks it as the place of a
// control.
bool CCustomToolBar::isSlot(const TBBUTTON& button) const
{
    return (button.fsStyle & TBSTYLE_SEP) && button.idCommand != 0;
}

// Controls without a window are skipped, and null means no match. The object returned still
// belongs to m_controls.
CWnd* CCustomToolBar::controlOf(UINT id) const
{
    for (const std::unique_ptr<CWnd>& control : m_controls)
        if (control->m_hWnd && static_cast<UINT>(control->GetDlgCtrlID()) == id)
            return control.get();
    return nullptr;
}

void CCustomToolBar::placeControl(CWnd& control, const CRect& slot) const
{
    CRect window;
    control.GetWindowRect(&window);
    // An 18 high control in a 22 high slot goes 2 pixels down. One taller than the slot starts at
    // the slot's top instead of above it.
    const int centred = (slot.Height() - window.Height()) / 2;
    control.SetWindowPos(nullptr, slot.left, centred > 0 ? slot.top + centred : slot.top, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns null if there is no bar window or runtime class, or if the control cannot be created.
// The returned pointer stays owned by the bar, so callers must not delete it. The width of rect
// becomes the width of the slot.
CWnd* CCustomToolBar::InsertControl(
    CRuntimeClass* runtimeClass, LPCSTR text, const CRect& rect, UINT id, DWORD style, BOOL addSlot)
{
    if (!runtimeClass || !m_hWnd)
        return nullptr;
    style |= WS_CHILD | WS_VISIBLE;
    // An object of the class asked for when it can be made, else of the base it derives from.
    auto make = [runtimeClass](CRuntimeClass* base, auto fallback) -> std::unique_ptr<CWnd> {
        if (runtimeClass->m_pfnCreateObject)
            if (CObject* object = runtimeClass->CreateObject()) {
                // This check is what makes the static casts to the concrete control types below
                // valid; an object of another kind is deleted and the fallback used.
                if (object->IsKindOf(base))
                    return std::unique_ptr<CWnd>(static_cast<CWnd*>(object));
                delete object;
            }
        return fallback();
    };
    std::unique_ptr<CWnd> control;
    BOOL created = FALSE;
    if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CComboBox))) {
        control = make(RUNTIME_CLASS(CComboBox), [] { return std::make_unique<CComboBox>(); });
        created = static_cast<CComboBox*>(control.get())->Create(style, rect, this, id);
    } else if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CEdit))) {
        control = make(RUNTIME_CLASS(CEdit), [] { return std::make_unique<CEdit>(); });
        created = static_cast<CEdit*>(control.get())->Create(style, rect, this, id);
    } else if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CButton))) {
        control = make(RUNTIME_CLASS(CButton), [] { return std::make_unique<CButton>(); });
        created = static_cast<CButton*>(control.get())->Create(text, style, rect, this, id);
    } else if (runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) {
        // A window of the window class named like the runtime class.
        control = make(RUNTIME_CLASS(CWnd), [] { return std::make_unique<CWnd>(); });
        // The runtime class name serves as the window class name, so a window class of that name
        // has to be registered for this to succeed.
        created = control->Create(runtimeClass->m_lpszClassName, text, style, rect, this, id);
    } else {
        return nullptr;
    }
    if (!created)
        return nullptr; // the object goes with `control`
    CWnd* added = control.get();
    // Moving the owner does not move the object, so `added` stays valid.
    m_controls.push_back(std::move(control));

    // The separator style together with the control's id is what isSlot recognises. Without
    // addSlot, a button with this id has to be on the bar already, or index is -1 and the control
    // is neither sized into a slot nor placed.
    if (addSlot) {
        TBBUTTON slot;
        slot.idCommand = static_cast<int>(id);
        slot.fsState = TBSTATE_ENABLED;
        slot.fsStyle = TBSTYLE_SEP;
        SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&slot));
    }
    const int index = CommandToIndex(id);
    if (index >= 0) {
        // For a separator the image argument is its width in pixels. It is set before GetItemRect
        // so that the rectangle read below has the final width.
        SetButtonInfo(index, id, TBBS_SEPARATOR, rect.Width());
        // The font first: it can change the control's height, which the centring uses.
        added->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
        CRect slotRect;
        GetItemRect(index, &slotRect);
        placeControl(*added, slotRect);
    }
    // A bar docked at the left or right is recognised by the id of its parent dock bar.
    const int parentId = ::GetDlgCtrlID(::GetParent(m_hWnd));
    const bool vertical = parentId == static_cast<int>(AFX_IDW_DOCKBAR_LEFT)
        || parentId == static_cast<int>(AFX_IDW_DOCKBAR_RIGHT);
    // The button and the window are hidden or shown together, so that a hidden control leaves no
    // gap and a shown one has its slot.
    if (vertical && m_bHideChildWndOnVertical) {
        if (index >= 0)
            GetToolBarCtrl().SetState(
                static_cast<int>(id), GetToolBarCtrl().GetState(static_cast<int>(id)) | TBSTATE_HIDDEN);
        added->ShowWindow(SW_HIDE);
    } else {
        if (index >= 0)
            GetToolBarCtrl().SetState(
                static_cast<int>(id), GetToolBarCtrl().GetState(static_cast<int>(id)) & ~TBSTATE_HIDDEN);
        added->ShowWindow(SW_SHOWNOACTIVATE);
    }
    // With this style the bar's own painting leaves out the area of its children.
    ModifyStyle(0, WS_CLIPCHILDREN);
    return added;
}

BOOL CCustomToolBar::AddButton(int image, LPCSTR text, UINT id, DWORD_PTR data, BYTE style)
{
    TBBUTTON button;
    button.iBitmap = image;
    button.idCommand = static_cast<int>(id);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = style;
    button.dwData = data;
    // An index of -1 stands for no text; it is replaced below by the pool index the control
    // returns.
    button.iString = -1;
    if (text) {
        // The pool takes a list of texts, each ending with a zero, and a zero after them.
        std::string strings = std::string(text) + '\0';
        button.iString = SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings.c_str()));
    }
    return SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)) != 0;
}
