/*
 * Keeps an image handle with its type and paints according to the window's current style bits.
 * Messages reach handle, which changes state and calls redraw; the drawing happens later in paint,
 * which picks a branch by type() and leaves text to paintText. The text is not a member:
 * DefWindowProcA takes it on WM_SETTEXT and paintText fetches it from the window. With SS_NOTIFY
 * the parent also hears of clicks and enable changes.
 */
#include "Static.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"

namespace platform::controls {

Static::Static(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

DWORD Static::type() const
{
    return styleOf(m_window) & SS_TYPEMASK;
}

void Static::redraw()
{
    InvalidateRect(m_window, nullptr, TRUE);
}

// Returns the previous handle whatever its type was and deletes neither image, so ownership stays
// outside this class. m_imageType must change together with m_image, as drawing and the getters
// rely on the pair.
LRESULT Static::setImage(UINT imageType, HANDLE image)
{
    HANDLE old = m_image;
    m_image = image;
    m_imageType = imageType;
    redraw();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT Static::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool notify = hasStyle(m_window, SS_NOTIFY);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT passes the mouse on to the window beneath, so without SS_NOTIFY the button
        // cases below normally see no clicks.
        return notify ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (notify)
            notifyCommand(m_window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (notify)
            notifyCommand(m_window, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (notify)
            notifyCommand(m_window, wParam ? STN_ENABLE : STN_DISABLE);
        // Disabled text is grey and images are drawn by enabled state, so the look changes even
        // when the parent is not notified.
        redraw();
        return 0;
    case STM_SETIMAGE:
        return setImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        // A query for another image type gets 0 rather than a handle that the sender would
        // misread.
        return static_cast<UINT>(wParam) == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    case STM_SETICON:
        return setImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
        return m_imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_image) : 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
        redraw();
        return r;
    }
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Static::paint(HDC dc)
{
    RECT client = clientRect(m_window);
    HBRUSH background = askColors(m_window, dc, WM_CTLCOLORSTATIC);
    gdiscope::Selection font(dc, controlFont(m_window));
    switch (type()) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        static constexpr int colors[] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
        // The three styles have consecutive values, so the difference indexes the table:
        // SS_GRAYRECT is 5 and SS_BLACKRECT 4, which gives 1, COLOR_BTNSHADOW. The case labels
        // keep the index within 0 to 2.
        FillRect(dc, &client, GetSysColorBrush(colors[type() - SS_BLACKRECT]));
        return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        static constexpr int colors[] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
        FrameRect(dc, &client, GetSysColorBrush(colors[type() - SS_BLACKFRAME]));
        return;
    }
    case SS_ETCHEDHORZ: {
        // An etched edge is two pixels thick, so a strip of that height is enough; the rest of the
        // client area is not drawn here.
        RECT line{client.left, client.top, client.right, client.top + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    case SS_ETCHEDVERT: {
        RECT line{client.left, client.top, client.left + 2, client.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        return;
    }
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_window));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(m_window) ? 0 : ODS_DISABLED;
        item.hwndItem = m_window;
        item.hDC = dc;
        item.rcItem = client;
        if (HWND parent = GetParent(m_window))
            SendMessageA(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    case SS_ICON:
    case SS_BITMAP: {
        // Filled first because the image may be smaller than the control or have transparent
        // areas.
        FillRect(dc, &client, background);
        if (!m_image)
            return;
        // Without SS_CENTERIMAGE the image sits at the top left corner.
        drawImageCentred(dc, client, m_image, m_imageType, IsWindowEnabled(m_window) != FALSE,
            hasStyle(m_window, SS_CENTERIMAGE));
        return;
    }
    default:
        paintText(dc, client, background);
        return;
    }
}

void Static::paintText(HDC dc, const RECT& client, HBRUSH background)
{
    FillRect(dc, &client, background);
    const DWORD style = styleOf(m_window);
    UINT format = DT_EXPANDTABS;
    switch (type()) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        format |= DT_SINGLELINE;
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DT_VCENTER works only with DT_SINGLELINE, so centring gives up the word wrap that the switch
    // above may have set. For that reason this must stay after the switch.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // The ellipsis styles are values of a two-bit field, not separate flags: SS_WORDELLIPSIS has
    // the bits of the other two, hence the comparison of the masked value. SS_RIGHT with
    // SS_ENDELLIPSIS ends up right-aligned on a single line with an end ellipsis and no wrap.
    switch (style & SS_ELLIPSISMASK) {
    case SS_PATHELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_PATH_ELLIPSIS;
        break;
    case SS_ENDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    SetBkMode(dc, TRANSPARENT);
    // Comes after askColors in paint, so the grey replaces whatever text colour the DC had by
    // then.
    if (!IsWindowEnabled(m_window))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::string text = windowText(m_window);
    RECT area = client;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

} // namespace platform::controls
