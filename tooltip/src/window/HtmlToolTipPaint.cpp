// The tooltip's placement on the screen, its outline, and the picture composed off screen from
// the screen beneath it.

#include "tooltip/HtmlToolTip.h"

#include <algorithm>

namespace {

// A direction has two parts. The upper four bits name the edge that carries the anchor: 0 top, 16
// bottom, 32 left, 48 right. The lower four name its place along that edge: 0 low end, 1 high end,
// 2 centre. So 34 is the centre of the left edge, and flipping bit 16 swaps opposite edges.
UINT side(UINT code)
{
    return code & 0xF0;
}

bool known(UINT code)
{
    // Any other code means a tip without an anchor, which PlaceTooltip and SetWindowRegion treat
    // as a plain body.
    return side(code) <= 48 && (code & 0x0F) <= 2;
}

// The fit along one axis for an anchor at the low end (0), high end (1) or centre (2).
UINT fitAlong(UINT code, int p, int size, int low, int high, int margin)
{
    switch (code & 0x0F) {
    case 0:
        // For p 950, size 200, margin 16 and a screen from 0 to 1000 the tip would end at 1134.
        // Anchored at its high end it starts at 766, which fits, so 0 becomes 1. If neither end
        // fits, the centre is taken.
        if (p + size - margin > high)
            return p - size + margin >= low ? code ^ 1 : code | 2;
        return code;
    case 1:
        // The mirror case: 1 becomes 0 if that fits, otherwise 2.
        if (p + margin - size < low)
            return p - margin + size > high ? code ^ 3 : code ^ 1;
        return code;
    default:
        // A centred anchor this near the screen's edge would run into the rounded corner, so it
        // changes to the end on that side.
        if (p - low <= margin)
            return code ^ 2;
        if (high - p <= margin)
            return code ^ 3;
        return code;
    }
}

// The anchor's place along its side.
int anchorAlong(UINT code, int p, int size, int low, int high, int margin)
{
    switch (code & 0x0F) {
    case 0:
        return margin;
    case 1:
        return size - margin;
    default: {
        // A centred tip slides back onto the screen while its anchor stays at the point. For p
        // 950, size 200 and a high limit of 1000 it is 50 over, so the anchor moves from 100 to
        // 150 and the tip spans 800 to 1000. If it sticks out on both sides, it stays centred.
        int a = size / 2;
        if (p + size / 2 > high && p - size / 2 >= low)
            a += p + size / 2 - high;
        else if (p + size / 2 <= high && p - size / 2 < low)
            a += p - size / 2 - low;
        return a;
    }
    }
}

} // namespace

// The margins count twice, once for each side; displayTooltip takes them off again to get the text
// rectangle.
RECT CHtmlToolTip::MeasureBody(const std::string& text)
{
    HDC dc = ::GetDC(m_hWnd);
    SIZE size{};
    m_drawer.MeasureHtml(dc, text, size);
    ::ReleaseDC(m_hWnd, dc);
    return RECT{0, 0, size.cx + 2 * m_sizes[2], size.cy + 2 * m_sizes[3]};
}

// Returns the direction really used and sets a to the anchor's tip within the window. Body and
// text are shifted in place to make room for the anchor. All the limits are those of the virtual
// screen, whose left and top can be negative.
UINT CHtmlToolTip::PlaceTooltip(UINT d, POINT p, POINT& a, RECT& body, RECT& window, RECT& text) const
{
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int ah = m_sizes[5];
    const int am = m_sizes[6];
    window = RECT{0, 0, body.right - body.left, body.bottom - body.top};
    // The window is then just the body and a keeps the caller's value; no fitting to the screen is
    // done.
    if (!known(d))
        return d;
    const bool vertical = side(d) <= 16; // the anchor on the top or bottom edge
    if (vertical)
        window.bottom += ah;
    else
        window.right += ah;
    const int w = window.right;
    const int h = window.bottom;

    if (vertical) {
        // The end along the edge is settled first, then the edge itself flips if the tip would
        // pass the bottom or top of the screen.
        d = fitAlong(d, p.x, w, left, right, am);
        if (side(d) == 0 && p.y + h > bottom)
            d ^= 16;
        else if (side(d) == 16 && p.y - h < top)
            d ^= 16;
        a.y = side(d) == 0 ? 0 : h;
        a.x = anchorAlong(d, p.x, w, left, right, am);
        // The last correction shifts the window rather than the anchor's point: a low or centred
        // tip is made to start at the left limit, a high one to end at the right limit. With p
        // 995, width 200 and margin 16, a.x goes from 184 to 195, so the window ends at 1000
        // instead of 1011.
        if ((d & 0x0F) != 1 && p.x - a.x < left)
            a.x = p.x - left;
        if ((d & 0x0F) == 1 && p.x - a.x + w > right)
            a.x = p.x - right + w;
        if (side(d) == 0) {
            ::OffsetRect(&body, 0, ah);
            ::OffsetRect(&text, 0, ah);
        }
    } else {
        if (side(d) == 32 && p.x + w > right)
            d ^= 16;
        else if (side(d) == 48 && p.x - w < left)
            d ^= 16;
        d = fitAlong(d, p.y, h, top, bottom, am);
        a.x = side(d) == 32 ? 0 : w;
        a.y = anchorAlong(d, p.y, h, top, bottom, am);
        if ((d & 0x0F) != 1 && p.y - a.y < top)
            a.y = p.y - top;
        if ((d & 0x0F) == 1 && p.y - a.y + h > bottom)
            a.y = p.y - bottom + h;
        if (side(d) == 32) {
            ::OffsetRect(&body, ah, 0);
            ::OffsetRect(&text, ah, 0);
        }
    }
    return d;
}

// The caller owns the region returned. It covers body and anchor but no shadow.
HRGN CHtmlToolTip::SetWindowRegion(UINT d, POINT a, int w, int h) const
{
    const int ah = m_sizes[5];
    const int aw = m_sizes[4];
    const int am = m_sizes[6];
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the added 1 here and below.
    if (!known(d))
        return ::CreateRoundRectRgn(0, 0, w + 1, h + 1, m_sizes[0], m_sizes[1]);
    RECT b{0, 0, w, h};
    switch (side(d)) {
    case 0:
        b.top = ah;
        break;
    case 16:
        b.bottom = h - ah;
        break;
    case 32:
        b.left = ah;
        break;
    default:
        b.right = w - ah;
        break;
    }
    HRGN region = ::CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, m_sizes[0], m_sizes[1]);
    if (ah == 0 || aw == 0)
        return region;
    const bool vertical = side(d) <= 16;
    int from = 0;
    int to = 0;
    const int low = vertical ? b.left : b.top;
    const int high = vertical ? b.right : b.bottom;
    const int along = vertical ? a.x : a.y;
    // The base of the triangle lies on the body's edge. At either end it begins am away from the
    // corner and extends inwards by aw; in the centre it lies around the point, so a width of 12
    // reaches 6 to each side.
    switch (d & 0x0F) {
    case 0:
        from = low + am;
        to = low + am + aw;
        break;
    case 1:
        from = high - am;
        to = high - am - aw;
        break;
    default:
        from = along - aw / 2;
        to = along - aw / 2 + aw;
        break;
    }
    const int edge = side(d) == 0 ? b.top : side(d) == 16 ? b.bottom : side(d) == 32 ? b.left : b.right;
    POINT triangle[3]
        = {a, vertical ? POINT{from, edge} : POINT{edge, from}, vertical ? POINT{to, edge} : POINT{edge, to}};
    HRGN anchor = ::CreatePolygonRgn(triangle, 3, ALTERNATE);
    ::CombineRgn(region, region, anchor, RGN_OR);
    ::DeleteObject(anchor);
    return region;
}

// Handles are set to null after deletion, so a second call does no harm. Clearing m_screenCaptured
// makes the next paint take the screen anew.
void CHtmlToolTip::freeResources()
{
    for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&m_region), reinterpret_cast<HGDIOBJ*>(&m_tipRegion),
             reinterpret_cast<HGDIOBJ*>(&m_background), reinterpret_cast<HGDIOBJ*>(&m_screen)}) {
        if (*object)
            ::DeleteObject(*object);
        *object = nullptr;
    }
    m_screenCaptured = false;
}

void CHtmlToolTip::displayTooltip(POINT point)
{
    // The defaults are filled into the copy made for this request. The record in m_tools keeps its
    // gaps and so follows later changes of the defaults.
    TooltipToolInfo& tool = m_nextTool;
    if (!(tool.mask & TooltipToolInfo::Styles))
        tool.styles = m_defaultStyles;
    if (!(tool.mask & TooltipToolInfo::Effect)) {
        tool.effect = m_defaultEffect;
        tool.granularity = m_defaultGranularity;
    }
    if (!(tool.mask & TooltipToolInfo::Colors)) {
        tool.beginColor = m_beginColor;
        tool.middleColor = m_middleColor;
        tool.endColor = m_endColor;
    }
    if (!(tool.mask & TooltipToolInfo::Direction))
        tool.direction = m_defaultDirection;
    if (!(tool.mask & TooltipToolInfo::Behaviour))
        tool.behaviour = m_defaultBehaviour;
    if (!(tool.mask & TooltipToolInfo::Transparency))
        tool.transparency = m_defaultTransparency;
    POINT at = point;
    // The parent is asked after the defaults are in and before anything is measured, so it can
    // alter the text, the colours or the place. If the text is empty afterwards, nothing is built.
    sendNotify(at, tool);
    if (tool.text.empty())
        return;

    m_bodyRect = MeasureBody(tool.text);
    m_textRect = RECT{m_sizes[2], m_sizes[3], m_bodyRect.right - m_sizes[2], m_bodyRect.bottom - m_sizes[3]};
    HDC dc = ::GetDC(m_hWnd);
    // This receives the anchor's tip within the window. The window is finally placed at the point
    // minus this offset, so that the tip of the anchor touches the point.
    POINT anchor{};
    m_chosenDirection = PlaceTooltip(tool.direction, at, anchor, m_bodyRect, m_windowRect, m_textRect);

    freeResources();
    const int w = m_windowRect.right;
    const int h = m_windowRect.bottom;
    m_tipRegion = SetWindowRegion(m_chosenDirection, anchor, w, h);

    m_background = ::CreateCompatibleBitmap(dc, w, h);
    HDC memory = ::CreateCompatibleDC(dc);
    // The bitmap must be out of this device context again before outputTooltip selects it into
    // another, as GDI allows one at a time.
    HGDIOBJ old = ::SelectObject(memory, m_background);
    CDrawEffects& effects = m_drawer.GetDrawManager();
    effects.FillEffect(memory, static_cast<int>(tool.effect), m_bodyRect, tool.beginColor, tool.middleColor,
        tool.endColor, tool.granularity, 5);
    const RECT& b = m_bodyRect;
    // The fill covers the body alone. The row or column of pixels next to the anchor is repeated
    // across the anchor's strip, so that the colours continue into it without a seam.
    switch (side(m_chosenDirection)) {
    case 0:
        effects.TileBlt(
            memory, b.left, 0, b.right - b.left, b.top, memory, b.left, b.top, b.right - b.left, 1);
        break;
    case 16:
        effects.TileBlt(memory, b.left, b.bottom, b.right - b.left, h - b.bottom, memory, b.left,
            b.bottom - 1, b.right - b.left, 1);
        break;
    case 32:
        effects.TileBlt(
            memory, 0, b.top, b.left, b.bottom - b.top, memory, b.left, b.top, 1, b.bottom - b.top);
        break;
    case 48:
        effects.TileBlt(memory, b.right, b.top, w - b.right, b.bottom - b.top, memory, b.right - 1, b.top, 1,
            b.bottom - b.top);
        break;
    default:
        break;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);

    // A fade-in starts fully transparent; otherwise the first paint already uses the final value.
    m_transparency = m_fadeIn && m_fadeInStep != 0 ? 100 : tool.transparency;
    // CombineRgn needs an existing region as its destination, so an empty one is created first.
    m_region = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(m_region, m_tipRegion, nullptr, RGN_COPY);
    if (m_shadowX != 0 || m_shadowY != 0) {
        HRGN shadow = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(shadow, m_tipRegion, nullptr, RGN_COPY);
        ::OffsetRgn(shadow, m_shadowX, m_shadowY);
        ::CombineRgn(m_region, m_region, shadow, RGN_OR);
        ::DeleteObject(shadow);
        // From here the window rectangle includes the shadow, while the background bitmap keeps
        // the size without it. outputTooltip subtracts the shadow again to get that size.
        m_windowRect.right += m_shadowX;
        m_windowRect.bottom += m_shadowY;
    }
    // The window keeps a copy: it owns the region it is given.
    HRGN windowRegion = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(windowRegion, m_region, nullptr, RGN_COPY);
    ::SetWindowRgn(m_hWnd, windowRegion, FALSE);
    ::SetWindowPos(m_hWnd, nullptr, at.x - anchor.x, at.y - anchor.y, m_windowRect.right, m_windowRect.bottom,
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The region passed in is the tip's own, so the frame follows the anchor and leaves the shadow
// out.
void CHtmlToolTip::OnDrawBorder(HDC dc, HRGN region)
{
    ::FrameRgn(dc, region, m_borderBrush, m_borderWidth, m_borderHeight);
}

void CHtmlToolTip::repaint()
{
    outputTooltip(nullptr, m_transparency);
}

// With a null target the window's own device context is fetched and released here. The picture,
// shadow and screen are put together in memory and copied over in one step, so no half-drawn state
// is visible.
void CHtmlToolTip::outputTooltip(HDC target, int transparency)
{
    // Before displayTooltip has built the background and region there is nothing to draw.
    if (!m_hWnd || !m_background || !m_tipRegion)
        return;
    if (m_painting) {
        // Asked again from inside a paint: the window paints once the outer one is done.
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    m_painting = true;
    ++m_paints;
    transparency = std::clamp(transparency, 0, 100);
    HDC dc = target ? target : ::GetDC(m_hWnd);
    const int w = m_windowRect.right;
    const int h = m_windowRect.bottom;
    const int bodyW = w - m_shadowX;
    const int bodyH = h - m_shadowY;
    CDrawEffects& effects = m_drawer.GetDrawManager();

    HDC picture = ::CreateCompatibleDC(dc);
    HBITMAP pictureBits = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ oldPicture = ::SelectObject(picture, pictureBits);
    HDC background = ::CreateCompatibleDC(dc);
    HGDIOBJ oldBackground = ::SelectObject(background, m_background);
    ::BitBlt(picture, 0, 0, bodyW, bodyH, background, 0, 0, SRCCOPY);
    ::SelectObject(background, oldBackground);
    ::DeleteDC(background);
    m_drawer.DrawHtml(picture, m_textRect);
    if (m_borderBrush && m_borderWidth && m_borderHeight)
        OnDrawBorder(picture, m_tipRegion);

    // The first paint copies the screen before the tip is drawn over it. Later paints blend with
    // this copy; reading the window again would blend the tip with itself, and a fade would build
    // up.
    if (!m_screenCaptured) {
        m_screen = ::CreateCompatibleBitmap(dc, w, h);
        HDC screen = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(screen, m_screen);
        ::BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
        ::SelectObject(screen, old);
        ::DeleteDC(screen);
        m_screenCaptured = true;
    }
    HDC output = ::CreateCompatibleDC(dc);
    HBITMAP outputBits = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ oldOutput = ::SelectObject(output, outputBits);
    {
        HDC screen = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(screen, m_screen);
        ::BitBlt(output, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        ::SelectObject(screen, old);
        ::DeleteDC(screen);
    }
    if (m_shadowX != 0 || m_shadowY != 0) {
        // Darkness 30 gives a grey of 179. Transparency then moves it towards white: 217 at 50 and
        // 255 at 100, the same as the mask's ground, so the shadow fades along with the tip.
        const int a = (255 * (100 - m_shadowDarkness) + 50) / 100; // rounded, as MulDiv does
        const int g = a + (255 - a) * transparency / 100;
        HBITMAP mask = ::CreateCompatibleBitmap(dc, bodyW, bodyH);
        HDC maskDc = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(maskDc, mask);
        RECT all{0, 0, bodyW, bodyH};
        ::FillRect(maskDc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HBRUSH grey = ::CreateSolidBrush(RGB(g, g, g));
        ::FillRgn(maskDc, m_tipRegion, grey);
        ::DeleteObject(grey);
        ::SelectObject(maskDc, old);
        ::DeleteDC(maskDc);
        effects.DrawShadow(output, m_shadowX, m_shadowY, bodyW, bodyH, mask, m_shadowGradient, m_shadowDepthX,
            m_shadowDepthY);
        ::DeleteObject(mask);
    }
    ::SelectClipRgn(output, m_tipRegion);
    // The last argument is opacity, the reverse of transparency. The clip region limits the blend
    // to the tip, so the screen and shadow around it stay as composed.
    effects.AlphaBitBlt(output, 0, 0, w, h, picture, 0, 0, 100 - transparency);
    ::SelectClipRgn(output, nullptr);
    ::BitBlt(dc, 0, 0, w, h, output, 0, 0, SRCCOPY);

    ::SelectObject(output, oldOutput);
    ::DeleteObject(outputBits);
    ::DeleteDC(output);
    ::SelectObject(picture, oldPicture);
    ::DeleteObject(pictureBits);
    ::DeleteDC(picture);
    // A device context passed in belongs to the caller, here BeginPaint and EndPaint.
    if (!target)
        ::ReleaseDC(m_hWnd, dc);
    // The flag is cleared after the last drawing step, since DrawHtml or a border handler may ask
    // for a repaint on the way.
    m_painting = false;
}
