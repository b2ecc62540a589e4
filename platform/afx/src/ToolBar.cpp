/*
 * Wraps the Windows toolbar common control as a control bar, keeping the buttons in the control
 * itself and reaching them through TB_ messages. A button's style and state travel outside as one
 * 32-bit value, which styleOf packs and the setters unpack before setButton writes the change
 * back. Command updates take the same path through ButtonCmdUI. Images come from a bitmap
 * resource: bitmapResourceBits checks and copies it, LoadBitmap makes a bitmap of the copy, and
 * AddReplaceBitmap hands that to the control.
 */
#include "platform/afx/ToolBar.h"

#include "platform/afx/AppGlobals.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// A button's command user interface: enabled and checked states of the control's button.
class ButtonCmdUI : public CCmdUI {
public:
    explicit ButtonCmdUI(CToolBar& bar)
        : m_bar(bar)
    { }
    void Enable(BOOL on) override
    {
        // Records that a handler decided the state, so that DoUpdate does not disable the button
        // for want of a handler.
        m_bEnableChanged = TRUE;
        const UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex));
        m_bar.SetButtonStyle(
            static_cast<int>(m_nIndex), on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    void SetCheck(int check) override
    {
        // Both check bits are cleared first, so 0 leaves the button unchecked and 2 cannot keep an
        // old checked bit.
        UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1)
            style |= TBBS_CHECKED;
        else if (check == 2)
            style |= TBBS_INDETERMINATE;
        // On a plain push button the added TBBS_CHECKBOX changes fsStyle, so the first call makes
        // setButton replace the button; later calls differ in state alone.
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(LPCSTR) override { }

private:
    CToolBar& m_bar;
};

// Packs fsStyle into the low word and fsState into the high word with the enabled bit flipped, so
// that a plain enabled button is 0. With fsStyle 0, enabled and checked is state 0x05, which
// becomes 0x01 and gives 0x00010000; disabled, state 0, gives 0x00040000.
UINT styleOf(const TBBUTTON& button)
{
    return button.fsStyle | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 16);
}

} // namespace

CToolBar::~CToolBar()
{
    // The member borrows the bar's own handle, set in CreateEx, and must not still hold it when it
    // is destroyed.
    m_toolBarCtrl.m_hWnd = nullptr;
    delete m_pStringMap;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    // The CBRS_ bits belong to the control bar and are kept here; they are masked out of the
    // window style below, where the same bits would mean something else.
    m_dwStyle = style & CBRS_ALL;
    m_cxLeftBorder = borders.left;
    m_cyTopBorder = borders.top;
    m_cxRightBorder = borders.right;
    m_cyBottomBorder = borders.bottom;
    const DWORD windowStyle
        = (style & ~CBRS_ALL) | controlStyle | WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    m_toolBarCtrl.m_hWnd = m_hWnd;
    // The control must know the structure size before it is given buttons.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Sends the sizes again, because SetSizes merely stores them while there is no window.
    SetSizes(m_sizeButton, m_sizeImage);
    addToFrame(parent);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    // Separators use up no image: a button, a separator and a button get images 0, none and 1.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        button.fsState = TBSTATE_ENABLED;
        if (ids[i] == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.idCommand = static_cast<int>(ids[i]);
            button.iBitmap = image++;
            button.iString = -1;
        }
        if (!SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    return TRUE;
}

bool CToolBar::getButton(int index, TBBUTTON& button) const
{
    return SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) != 0;
}

// Writes a button back with the least disturbance: a change of state alone goes out as
// TB_SETSTATE, addressed by command ID, and skips the new layout.
void CToolBar::setButton(int index, const TBBUTTON& button)
{
    TBBUTTON current;
    if (!getButton(index, current))
        return;
    if (current.idCommand == button.idCommand && current.fsStyle == button.fsStyle
        && current.iBitmap == button.iBitmap) {
        if (current.fsState != button.fsState)
            SendMessage(TB_SETSTATE, static_cast<WPARAM>(button.idCommand), MAKELONG(button.fsState, 0));
        return;
    }
    // Any other difference replaces the button.
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    // The replacement may have another width, so the frame has to lay out its bars again.
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
}

// Returns the first button with this ID, or -1 if there is none.
int CToolBar::CommandToIndex(UINT id) const
{
    const auto count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        if (getButton(i, button) && static_cast<UINT>(button.idCommand) == id)
            return i;
    }
    return -1;
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button;
    return getButton(index, button) ? static_cast<UINT>(button.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = CRect();
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// An index without a button gives 0, the same value as a plain enabled button.
UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button;
    return getButton(index, button) ? styleOf(button) : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTON button;
    if (!getButton(index, button))
        return;
    // Undoes styleOf: flipping the enabled bit a second time restores fsState. The ID and image
    // stay as read.
    button.fsStyle = static_cast<BYTE>(LOWORD(style));
    button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    setButton(index, button);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button;
    if (!getButton(index, button)) {
        id = style = 0;
        image = 0;
        return;
    }
    id = static_cast<UINT>(button.idCommand);
    style = styleOf(button);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTON button;
    if (!getButton(index, button))
        return;
    button.idCommand = static_cast<int>(id);
    button.iBitmap = image;
    button.fsStyle = static_cast<BYTE>(LOWORD(style));
    button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    setButton(index, button);
}

// Measures the bar from the furthest right and bottom edges of its buttons, then adds the borders.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size;
    const auto count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        CRect item;
        GetItemRect(i, &item);
        size.cx = std::max<LONG>(size.cx, item.right);
        size.cy = std::max<LONG>(size.cy, item.bottom);
    }
    CRect inside;
    CalcInsideRect(inside, horizontal);
    // CalcInsideRect takes the borders off an empty rectangle, so the width is negative and
    // subtracting it adds them: borders of 3 and 3 give -6, and 100 becomes 106.
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    if (stretch && horizontal)
        size.cx = 32767;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    ButtonCmdUI state(*this);
    state.m_nIndexMax = static_cast<UINT>(SendMessage(TB_BUTTONCOUNT));
    // The loop counter is the member that ButtonCmdUI reads to find its button. A replaced button
    // goes back in at the same index, so the loop can carry on.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button;
        if (!getButton(static_cast<int>(state.m_nIndex), button) || (button.fsStyle & TBSTYLE_SEP))
            continue; // separators, and the controls some of them carry, keep their state
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
    UpdateDialogControls(target, disableIfNoHandler);
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeImage = image;
    // Leaves room around the image: with a 16 by 15 image, a requested 20 by 20 button becomes 23
    // by 21.
    m_sizeButton = CSize(std::max(button.cx, image.cx + 7), std::max(button.cy, image.cy + 6));
    if (!m_hWnd)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeButton.cx, m_sizeButton.cy));
    Invalidate();
}

// Gives the control a strip of images. On success the bar owns the bitmap and deletes it later; on
// failure it still belongs to the caller.
BOOL CToolBar::AddReplaceBitmap(HBITMAP bitmap)
{
    if (!bitmap || !m_hWnd)
        return FALSE;
    BITMAP facts{};
    ::GetObjectA(bitmap, sizeof facts, &facts);
    // A strip 160 pixels wide with images of 16 holds 10. The test avoids dividing by zero.
    const int images = m_sizeImage.cx > 0 ? facts.bmWidth / m_sizeImage.cx : 0;
    BOOL done = FALSE;
    if (m_hbmImageWell) {
        TBREPLACEBITMAP replace;
        replace.nIDOld = reinterpret_cast<UINT_PTR>(m_hbmImageWell);
        replace.nIDNew = reinterpret_cast<UINT_PTR>(bitmap);
        replace.nButtons = images;
        done = SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)) != 0;
    } else {
        TBADDBITMAP add;
        add.nID = reinterpret_cast<UINT_PTR>(bitmap);
        // TB_ADDBITMAP answers the index of the first new image, where 0 is a success, and -1 on
        // failure.
        done = SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&add)) >= 0;
    }
    if (!done)
        return FALSE;
    // The old bitmap goes after the control has switched to the new one, and stays if both are the
    // same handle.
    if (m_hbmImageWell && m_hbmImageWell != bitmap)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    return TRUE;
}

BOOL CToolBar::LoadBitmap(LPCSTR resourceName)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, resourceName, platform::afx::bitmapResourceType());
    // The result is empty for a resource that was not found as well as for a refused one, so the
    // header and palette can be read below without further checks.
    const std::vector<BYTE> dib = platform::afx::bitmapResourceBits(module, found);
    if (dib.empty())
        return FALSE;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const size_t colours = info->bmiHeader.biBitCount <= 8
        ? (info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : (1u << info->bmiHeader.biBitCount))
        : 0;
    // The pixels follow the header and colour table: 8 bits with biClrUsed 0 means 40 + 256 * 4 =
    // 1064 bytes in.
    const BYTE* bits = dib.data() + info->bmiHeader.biSize + colours * sizeof(RGBQUAD);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap)
        return FALSE;
    if (!AddReplaceBitmap(bitmap)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    m_hInstImageWell = module;
    m_hRsrcImageWell = found;
    return TRUE;
}

namespace platform::afx {

// Returns a copy of the header, colour table and pixels, cut to the length the header calls for,
// or an empty vector if a check fails. LoadBitmap relies on these checks for its own offsets.
std::vector<BYTE> bitmapResourceBits(HMODULE module, HRSRC resource)
{
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    size_t size = data ? ::SizeofResource(module, resource) : 0;
    constexpr size_t kFileHeader = 14;
    // Drops the file header if the resource holds a whole bitmap file, so that the sizes below
    // count from the information header.
    if (size >= kFileHeader && data[0] == 'B' && data[1] == 'M') {
        data += kFileHeader;
        size -= kFileHeader;
    }
    BITMAPINFOHEADER header{};
    if (size < sizeof header)
        return {};
    // Copied out because the data may not be aligned for the structure after the 14-byte step.
    std::memcpy(&header, data, sizeof header);
    const int bitCount = header.biBitCount;
    // A negative height, meaning rows stored top-down, is accepted. The limits also keep the
    // arithmetic below in range: the largest image, 131068 bytes by 32767 rows, is 4,294,705,156
    // bytes and fits 32 bits even with its header.
    if (header.biSize != sizeof header || header.biWidth <= 0 || header.biHeight == 0
        || header.biWidth > 32767 || header.biHeight > 32767 || header.biHeight < -32767
        || header.biPlanes != 1
        || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        || header.biCompression != BI_RGB)
        return {};
    const size_t colours
        = bitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : (size_t{1} << bitCount)) : 0;
    if (bitCount <= 8 && colours > (size_t{1} << bitCount))
        return {};
    // Rows are padded to 4 bytes: 17 pixels of 24 bits are 408 bits, (408 + 31) / 32 = 13 words,
    // so 52 bytes.
    const size_t stride
        = ((static_cast<size_t>(header.biWidth) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
    const size_t rows = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    const size_t needed = header.biSize + colours * sizeof(RGBQUAD) + stride * rows;
    if (needed > size)
        return {};
    return std::vector<BYTE>(data, data + needed);
}

} // namespace platform::afx
