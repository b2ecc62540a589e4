/*
 * Draws an icon button with the current Windows visual style and falls back to the base class
 * drawing when styles are off. The theme library is loaded at run time and its functions are
 * looked up by name on each call, so a system without it gives null or E_FAIL instead of a failed
 * start. The button asks a helper set through SetThemeHelper, which it holds by pointer alone, so
 * the helper must outlive the button's painting.
 */
#include "controls/IconButton.h"

#include "platform/shell.h"

IMPLEMENT_DYNAMIC(CThemedIconButton, CIconButton)

namespace {

using OpenThemeDataFunction = HTHEME (*)(HWND, LPCWSTR);
using CloseThemeDataFunction = HRESULT (*)(HTHEME);
using DrawThemeBackgroundFunction = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using DrawThemeParentBackgroundFunction = HRESULT (*)(HWND, HDC, const RECT*);
using IsAppThemedFunction = BOOL (*)();

constexpr int kPushButtonPart = 1;
enum PushButtonState { Normal = 1, Hot = 2, Pressed = 3, Disabled = 4, Defaulted = 5 };

} // namespace

CThemeHelper::CThemeHelper()
    : m_module(::LoadLibraryA("UxTheme.dll"))
{ }

CThemeHelper::~CThemeHelper()
{
    if (m_module)
        ::FreeLibrary(m_module);
}

FARPROC CThemeHelper::find(const char* name) const
{
    return m_module ? ::GetProcAddress(m_module, name) : nullptr;
}

HTHEME CThemeHelper::OpenThemeData(HWND window, LPCWSTR classList)
{
    auto open = reinterpret_cast<OpenThemeDataFunction>(find("OpenThemeData"));
    return open ? open(window, classList) : nullptr;
}

HRESULT CThemeHelper::CloseThemeData(HTHEME theme)
{
    auto close = reinterpret_cast<CloseThemeDataFunction>(find("CloseThemeData"));
    return close ? close(theme) : E_FAIL;
}

// With a window given, the parent's background goes down first, because theme parts can be partly
// transparent and would show stale pixels at the corners. Its result is ignored; only the part's
// own result is returned.
HRESULT CThemeHelper::DrawThemeBackground(
    HTHEME theme, HWND window, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    auto draw = reinterpret_cast<DrawThemeBackgroundFunction>(find("DrawThemeBackground"));
    if (!draw)
        return E_FAIL;
    if (window)
        if (auto parent
            = reinterpret_cast<DrawThemeParentBackgroundFunction>(find("DrawThemeParentBackground")))
            parent(window, dc, rect);
    return draw(theme, dc, part, state, rect, clip);
}

bool CThemeHelper::IsAppThemed()
{
    auto themed = reinterpret_cast<IsAppThemedFunction>(find("IsAppThemed"));
    return themed && themed();
}

CThemedIconButton::CThemedIconButton()
{
    m_bDrawBorder = FALSE;
}

void CThemedIconButton::SetThemeHelper(CThemeHelper* theme)
{
    m_pTheme = theme;
    if (!m_pTheme || !m_pTheme->IsAppThemed())
        m_bDrawBorder = TRUE; // the classic flat edge
}

// The tests run in order of precedence: a disabled button under the mouse gets Disabled (4), not
// Hot (2). If the theme can't be opened, control falls through to the base class.
void CThemedIconButton::PaintBackground(CDC* dc, CRect* rect)
{
    if (m_pTheme && m_pTheme->IsAppThemed()) {
        if (HTHEME theme = m_pTheme->OpenThemeData(m_hWnd, m_bToolbarLook ? u"TOOLBAR" : u"BUTTON")) {
            int state = Normal;
            if (m_bDisabled)
                state = Disabled;
            else if (m_bPressed)
                state = Pressed;
            else if (m_bHover)
                state = Hot;
            else if (m_bDefault)
                state = Defaulted;
            m_pTheme->DrawThemeBackground(theme, m_hWnd, *dc, kPushButtonPart, state, rect, nullptr);
            m_pTheme->CloseThemeData(theme);
            return;
        }
    }
    CIconButton::PaintBackground(dc, rect);
}

void CThemedIconButton::PaintBorder(CDC* dc, const CRect& rect)
{
    if (m_pTheme && m_pTheme->IsAppThemed())
        return;
    CIconButton::PaintBorder(dc, rect);
}
