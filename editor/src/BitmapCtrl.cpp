/*
 * Shows a record's picture at the current zoom in a scrollable window and lets the user draw,
 * select, move and resize regions over it. ShowPicture obtains the scaled picture and hands it to
 * SetBitmap or showEnlarged, which set up the scroll bars and have RedrawBitmap fill a memory
 * context; OnPaint copies that context to the screen and draws the regions and the selection frame
 * on top. Regions are stored as fractions of the record's size, so the mouse handlers convert
 * between window pixels, zoomed picture pixels and fractions. Create has to run first, since it
 * makes the memory context.
 */
#include "editor/BitmapCtrl.h"

#include "editor/EditorMessages.h"
#include "editor/RegionPage.h"
#include "imaging/PictureLoading.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/RegionItems.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include "platform/gdiscope.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_DYNAMIC(CBitmapCtrl, CWnd)

namespace {

constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr RGBQUAD kWhite{255, 255, 255, 0};
// The area redrawn around a hovered region reaches this far beyond its outline.
constexpr int kHoverMargin = 5;
// A wheel notch (120) scrolls this many one-pixel lines.
constexpr int kLinesPerNotch = 6;
// A page step is a fixed number of pixels, whatever the window's size.
constexpr int kPageStep = 20;
// The reason a picture is not shown keeps this far from the canvas's edges.
constexpr int kReasonMargin = 8;
// Pixel values beyond this are no picture a screen shows; they only come from damaged records.
constexpr double kPixelLimit = 1 << 28;

// A pixel value truncated toward zero; what no window can hold is held at the limit.
int toPixel(double value)
{
    // A NaN would pass through std::clamp, and converting it to int is undefined. Infinities give
    // 0 here too, not the limit.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// UnionRect ignores an empty rectangle, so a frame without area does not stretch the result toward
// the origin.
CRect unionOf(const CRect& a, const CRect& b)
{
    CRect both;
    both.UnionRect(&a, &b);
    return both;
}

} // namespace

BEGIN_MESSAGE_MAP(CBitmapCtrl, CWnd)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(WM_RECORD_PICTURE_READY, OnPictureReady)
END_MESSAGE_MAP()

CBitmapCtrl::CBitmapCtrl()
    : m_pRubberband(std::make_unique<CRubberband>(this))
    , m_pSelection(std::make_unique<CWinSelection>(this))
{
    // These are shared system cursors, which must not be destroyed; that is why the destructor
    // leaves them alone.
    m_hCursorMove = ::LoadCursorA(nullptr, IDC_SIZEALL);
    m_hCursorArrow = ::LoadCursorA(nullptr, IDC_ARROW);
    m_hCursorCross = ::LoadCursorA(nullptr, IDC_CROSS);
    m_hCursorHand = ::LoadCursorA(nullptr, IDC_HAND);
}

CBitmapCtrl::~CBitmapCtrl()
{
    // The handles' windows go before the canvas's own window.
    m_pSelection.reset();
    m_pRubberband.reset();
}

BOOL CBitmapCtrl::Create(DWORD style, const RECT& rect, CWnd* parent)
{
    // The vertical bar's width also serves as the horizontal bar's height in setScrollBars.
    m_nScrollBarWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // Without CS_DBLCLKS the window would never get WM_LBUTTONDBLCLK, and OnLButtonDblClk would
    // not run.
    LPCSTR className = AfxRegisterWndClass(
        CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    const BOOL created = CreateEx(WS_EX_CLIENTEDGE, className, nullptr, style, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
    if (!created)
        return FALSE;
    GetClientRect(&m_rcClient);
    if (!m_dcMem.GetSafeHdc()) {
        // The bitmap is made compatible with the window's context, because a fresh memory context
        // is monochrome and would give a monochrome bitmap.
        CClientDC dc(this);
        m_dcMem.CreateCompatibleDC(&dc);
        m_pBitmapMem = std::make_unique<CBitmap>();
        // A zero width or height would yield a 1 by 1 monochrome bitmap, so each side is at least
        // 1.
        if (!m_pBitmapMem->CreateCompatibleBitmap(
                &dc, std::max(1, m_rcClient.Width()), std::max(1, m_rcClient.Height())))
            return FALSE;
        m_bitmapSelection.emplace(m_dcMem.GetSafeHdc(), m_pBitmapMem->GetSafeHandle());
        m_dcMem.SelectStockObject(ANSI_VAR_FONT);
        m_dcMem.SetBkMode(TRANSPARENT);
    }
    m_nScrollX = m_nScrollY = 0;
    m_dcMem.FillSolidRect(&m_rcClient, kGrey);
    m_pParent = parent;
    // Needs the window handle, so it can only happen once CreateEx has succeeded.
    m_ownPicture.SetNotifyWindow(GetSafeHwnd(), WM_RECORD_PICTURE_READY);
    return created;
}

// The region list of the kind this canvas edits. It is null without a record or when the record
// has no such list yet, so callers test the list and then its m_pItems.
CMapData* CBitmapCtrl::regions() const
{
    if (!m_pImageData)
        return nullptr;
    return m_nKind == MapItems ? m_pImageData->m_pMapData.get() : m_pImageData->m_pMultiData.get();
}

CRegionItem* CBitmapCtrl::SelectedRegion() const
{
    return m_nKind == MapItems ? static_cast<CRegionItem*>(m_pSelMapItem) : m_pSelMultiItem;
}

CRegionItem* CBitmapCtrl::hovered() const
{
    return m_nKind == MapItems ? static_cast<CRegionItem*>(m_pHoverMapItem) : m_pHoverMultiItem;
}

// An item of the other kind becomes null through the cast, which clears the hover instead of
// storing a wrong pointer.
void CBitmapCtrl::setHovered(CRegionItem* item)
{
    if (m_nKind == MapItems)
        m_pHoverMapItem = dynamic_cast<CMapItem*>(item);
    else
        m_pHoverMultiItem = dynamic_cast<CMultiItem*>(item);
}

// storeFrame and OnLButtonUp divide by the record's width and height and rely on this check to
// keep both above zero.
bool CBitmapCtrl::CanEditRegions() const
{
    // A region is a fraction of the record's own size, so it may be drawn before the picture
    // under it has arrived; not on a picture the file cannot give.
    return (m_bDecoded || m_bPictureComing) && m_pImageData && !m_pImageData->m_readOnly
        && m_pImageData->m_width > 0 && m_pImageData->m_height > 0;
}

// Reads the scroll bars themselves; before the window exists the position is 0, 0.
POINT CBitmapCtrl::ScrollPosition() const
{
    if (!GetSafeHwnd())
        return POINT{};
    return POINT{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
}

CRect CBitmapCtrl::zoomedRect(const CRegionItem& item) const
{
    const double width = m_pImageData ? m_pImageData->m_width : 0;
    const double height = m_pImageData ? m_pImageData->m_height : 0;
    const RegionRect& r = item.m_rect;
    return CRect(toPixel(r.x1 * width * m_dZoom), toPixel(r.y1 * height * m_dZoom),
        toPixel(r.x2 * width * m_dZoom), toPixel(r.y2 * height * m_dZoom));
}

// The region as it lies in the window, for drawing and invalidating: a left edge at 125 with the
// picture scrolled by 100 comes out at 25.
CRect CBitmapCtrl::WindowRect(const CRegionItem& item) const
{
    CRect rect = zoomedRect(item);
    const POINT scroll = ScrollPosition();
    rect.OffsetRect(-scroll.x, -scroll.y);
    return rect;
}

// The selection frame's bounds in window coordinates. Callers take them before and after changing
// the frame, so that both its old and its new place are repainted.
CRect CBitmapCtrl::frameArea() const
{
    const POINT scroll = ScrollPosition();
    return CRect(m_pSelection->GetQuad(false, m_dZoom, scroll.x, scroll.y).GetBoundingRect());
}

// Messages are posted, not sent, so the parent reacts only after the current handler has finished
// changing the regions.
void CBitmapCtrl::post(UINT message, WPARAM wParam) const
{
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(message, wParam, 0);
}

// Selection and hover are plain pointers to region items, so they are dropped before the new
// record's picture is shown. The canvas's own decoder is reset only when no outside source was
// set.
void CBitmapCtrl::LoadImage()
{
    SelectItem(nullptr);
    SelectMultiItem(nullptr);
    m_pHoverMapItem = nullptr;
    m_pHoverMultiItem = nullptr;
    if (!m_pPictureSource)
        m_ownPicture.Reset(m_pImageData);
    ShowPicture();
}

// Works in two requests: the first gives the full size, which the zoom turns into the size shown,
// and the second asks for a picture fit for that. A picture of 3000 by 2000 at zoom 0.25 is shown
// at 750 by 500. What comes back is then shrunk, enlarged or used as it is. CanEditRegions goes by
// the two flags set on the way.
void CBitmapCtrl::ShowPicture()
{
    m_bDecoded = false;
    m_bPictureComing = false;
    if (!m_pImageData || m_pImageData->m_type == FileType::Folder || m_pImageData->m_type == FileType::Pdf) {
        SetBitmap(nullptr);
        return;
    }
    CRecordPicture& source = pictureSource();
    // The full size first, which the zoom applies to.
    CPicture* shared = source.Get(*m_pImageData, 1, 1);
    // Grey while the picture is coming; a picture the decoder refuses (damaged, unknown, or
    // beyond the pixel cap) shows grey with the reason.
    if (!shared) {
        showWithoutPicture(source);
        return;
    }
    const SIZE full = source.FullSize();
    const double width = std::trunc(static_cast<double>(full.cx) * m_dZoom);
    const double height = std::trunc(static_cast<double>(full.cy) * m_dZoom);
    // A size no window can scroll over comes only from a damaged record.
    if (width < 1 || height < 1 || width > kPixelLimit || height > kPixelLimit) {
        // The decode itself succeeded, so regions stay editable over the grey canvas. A side that
        // the zoom truncates to 0 also ends here: 30 pixels at 0.02 give 0.6, hence 0.
        m_bDecoded = true;
        SetBitmap(nullptr);
        return;
    }
    const SIZE shown{static_cast<LONG>(width), static_cast<LONG>(height)};
    shared = source.Get(*m_pImageData, shown.cx, shown.cy);
    if (!shared) {
        showWithoutPicture(source);
        return;
    }
    m_bDecoded = true;
    const LONG sharedWidth = static_cast<LONG>(shared->GetWidth());
    const LONG sharedHeight = static_cast<LONG>(shared->GetHeight());
    const bool enlarged = sharedWidth < shown.cx || sharedHeight < shown.cy;
    // An enlargement that would be over the cap, or of a scan the cap kept smaller than the
    // zoom, is never made whole.
    const uint64_t shownPixels = uint64_t(shown.cx) * uint64_t(shown.cy);
    // Both products are taken in 64 bits, since two sides of 100000 already make 10 billion
    // pixels, more than 32 bits hold.
    const uint64_t fullPixels = uint64_t(full.cx) * uint64_t(full.cy);
    if (enlarged && (shownPixels > kMaxDecodedPixels || fullPixels > kMaxDecodedPixels)) {
        // The canvas takes a share in the picture here, because it cuts a new piece from it at
        // each scroll step.
        showEnlarged(source.Shared(), shown);
        return;
    }
    // Declared outside the branches because drawn may point to it until MakeBitmap is done.
    CPicture picture(0);
    const CPicture* drawn = shared;
    if (sharedWidth > shown.cx || sharedHeight > shown.cy) {
        shared->Thumbnail(shown.cx, shown.cy, kWhite, &picture);
        drawn = &picture;
    } else if (enlarged) {
        shared->Resample(shown.cx, shown.cy, 1, &picture);
        drawn = &picture;
    }
    HBITMAP bitmap = nullptr;
    // Without a window there is no context to make a bitmap for; SetBitmap then gets null and
    // returns early.
    if (GetSafeHwnd()) {
        const gdiscope::WindowDC dc(GetSafeHwnd());
        bitmap = drawn->MakeBitmap(dc.get());
    }
    SetBitmap(bitmap);
}

// SetBitmap paints the canvas grey, so the reason has to be written after it. The text goes into
// the memory context and reaches the screen with the repaint SetBitmap has requested.
void CBitmapCtrl::showWithoutPicture(const CRecordPicture& source)
{
    m_bPictureComing = source.GetState() == CRecordPicture::State::Coming;
    SetBitmap(nullptr);
    // A picture still on its way stays plain grey; only a failed one gets the text.
    if (source.GetState() != CRecordPicture::State::Failed || !m_dcMem.GetSafeHdc())
        return;
    const std::string reason = LoadStringResourceStd(IDS_PICTURE_NOT_SHOWN);
    CRect text = m_rcClient;
    text.DeflateRect(kReasonMargin, kReasonMargin);
    m_dcMem.SetTextColor(RGB(255, 255, 255));
    m_dcMem.DrawText(reason.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}

CRecordPicture& CBitmapCtrl::pictureSource()
{
    return m_pPictureSource ? *m_pPictureSource : m_ownPicture;
}

LRESULT CBitmapCtrl::OnPictureReady(WPARAM, LPARAM)
{
    // Only the canvas's own decode tells the canvas; the record window's tells the window.
    if (!m_pPictureSource && m_ownPicture.TakeReady())
        ShowPicture();
    return 0;
}

// Takes ownership of the bitmap: it is deleted at once when there is no window, otherwise held in
// m_bmpPicture until the next call. Null leaves an empty grey canvas. An enlargement shown before
// is let go first, so only one of the two forms is held at a time.
void CBitmapCtrl::SetBitmap(HBITMAP bitmap)
{
    m_pEnlarged.reset();
    if (!GetSafeHwnd()) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return;
    }
    m_nScrollX = m_nScrollY = 0;
    SCROLLINFO hidden;
    hidden.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // An empty range makes Windows hide the bar, so bars left from the previous picture disappear.
    hidden.nMin = hidden.nMax = 0;
    hidden.nPage = 0;
    hidden.nPos = 0;
    SetScrollInfo(SB_HORZ, &hidden, TRUE);
    SetScrollInfo(SB_VERT, &hidden, TRUE);

    // Measured after the bars are gone, so that setScrollBars starts from the full client area and
    // takes off only the bars this picture needs.
    GetClientRect(&m_rcClient);
    if (m_dcMem.GetSafeHdc())
        m_dcMem.FillSolidRect(&m_rcClient, kGrey);
    m_bmpPicture.DeleteObject();
    m_nBitmapWidth = m_nBitmapHeight = 0;
    if (!bitmap) {
        Invalidate(TRUE);
        return;
    }
    m_bmpPicture.Attach(bitmap);
    BITMAP facts{};
    m_bmpPicture.GetBitmap(&facts);
    m_nBitmapWidth = facts.bmWidth;
    m_nBitmapHeight = facts.bmHeight;
    setScrollBars();
    RedrawBitmap();
}

// SetBitmap clears m_pEnlarged and the sizes, so it must come before they are set. The parameter
// holds its own share, which keeps the picture alive through that reset.
void CBitmapCtrl::showEnlarged(std::shared_ptr<const CPicture> picture, SIZE shown)
{
    SetBitmap(nullptr);
    if (!GetSafeHwnd() || !picture)
        return;
    m_pEnlarged = std::move(picture);
    m_nBitmapWidth = shown.cx;
    m_nBitmapHeight = shown.cy;
    setScrollBars();
    RedrawBitmap();
}

void CBitmapCtrl::setScrollBars()
{
    // A bar takes its width from the client area; the vertical bar may make a horizontal
    // one needed after all.
    bool horizontal = m_nBitmapWidth > m_rcClient.Width();
    if (horizontal)
        m_rcClient.bottom -= m_nScrollBarWidth;
    const bool vertical = m_nBitmapHeight > m_rcClient.Height();
    if (vertical) {
        m_rcClient.right -= m_nScrollBarWidth;
        // With an 800 by 600 client area, bars 17 wide and a picture of 790 by 700, the width fits
        // at first, but the vertical bar leaves 783, so a horizontal bar is needed as well and the
        // height drops to 583.
        if (!horizontal && m_nBitmapWidth > m_rcClient.Width()) {
            horizontal = true;
            m_rcClient.bottom -= m_nScrollBarWidth;
        }
    }
    if (horizontal) {
        SCROLLINFO bar;
        bar.fMask = SIF_RANGE | SIF_PAGE;
        bar.nMin = 0;
        // The range is inclusive and Windows stops the thumb at nMax - nPage + 1. For a picture
        // 1000 wide in 800 pixels that is 999 - 800 + 1 = 200, the same end that scroll clamps to.
        bar.nMax = m_nBitmapWidth - 1;
        bar.nPage = static_cast<UINT>(m_rcClient.Width());
        ShowScrollBar(SB_HORZ, TRUE);
        SetScrollInfo(SB_HORZ, &bar, TRUE);
    }
    if (vertical) {
        SCROLLINFO bar;
        bar.fMask = SIF_RANGE | SIF_PAGE;
        bar.nMin = 0;
        bar.nMax = m_nBitmapHeight - 1;
        bar.nPage = static_cast<UINT>(m_rcClient.Height());
        ShowScrollBar(SB_VERT, TRUE);
        SetScrollInfo(SB_VERT, &bar, TRUE);
    }
}

// Refreshes the memory context only and leaves the screen to OnPaint. An ordinary bitmap is drawn
// whole at a negative offset and the context clips it; an enlargement has just its visible part
// made.
void CBitmapCtrl::RedrawBitmap()
{
    if (m_dcMem.GetSafeHdc() && m_bmpPicture.GetSafeHandle())
        ::DrawStateA(m_dcMem.GetSafeHdc(), nullptr, nullptr,
            reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bmpPicture)), 0, -m_nScrollX, -m_nScrollY,
            m_nBitmapWidth, m_nBitmapHeight, DST_BITMAP);
    else if (m_pEnlarged)
        drawEnlargedPart();
    Invalidate(TRUE);
}

// Resamples no more than the window shows, so the cost follows the window's size and not the zoom.
// At scroll position 5000 in a client area 800 wide, the part runs from 5000 to 5800. On failure
// the context keeps what it held.
void CBitmapCtrl::drawEnlargedPart()
{
    if (!m_dcMem.GetSafeHdc() || !GetSafeHwnd())
        return;
    const CRect window(
        m_nScrollX, m_nScrollY, m_nScrollX + m_rcClient.Width(), m_nScrollY + m_rcClient.Height());
    const CRect whole(0, 0, m_nBitmapWidth, m_nBitmapHeight);
    CRect part;
    // Where the picture is smaller than the window, the part ends at the picture's edge.
    part.IntersectRect(&window, &whole);
    CPicture piece(0);
    if (part.IsRectEmpty() || !m_pEnlarged->ResamplePart(m_nBitmapWidth, m_nBitmapHeight, part, piece))
        return;
    HBITMAP bitmap = nullptr;
    {
        const gdiscope::WindowDC dc(GetSafeHwnd());
        bitmap = piece.MakeBitmap(dc.get());
    }
    if (!bitmap)
        return;
    ::DrawStateA(m_dcMem.GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0,
        part.left - m_nScrollX, part.top - m_nScrollY, part.Width(), part.Height(), DST_BITMAP);
    ::DeleteObject(bitmap);
}

void CBitmapCtrl::scroll(int bar, UINT code, UINT position)
{
    int p = GetScrollPos(bar);
    switch (code) {
    case SB_LINEUP:
    case SB_TOP:
        p -= 1;
        break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        p += 1;
        break;
    case SB_PAGEUP:
        p -= kPageStep;
        break;
    case SB_PAGEDOWN:
        p += kPageStep;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        p = static_cast<int>(position);
        break;
    default:
        return;
    }
    // The extent is negative when the picture is smaller than the client area; std::clamp needs an
    // upper bound not below the lower one, hence the maximum with 0.
    const int extent
        = bar == SB_HORZ ? m_nBitmapWidth - m_rcClient.Width() : m_nBitmapHeight - m_rcClient.Height();
    p = std::clamp(p, 0, std::max(0, extent));
    // The bar's position and the member must stay equal: the picture is drawn from m_nScrollX and
    // m_nScrollY, while regions and hit tests use ScrollPosition, which reads the bars.
    SetScrollPos(bar, p, TRUE);
    (bar == SB_HORZ ? m_nScrollX : m_nScrollY) = p;
    RedrawBitmap();
}

void CBitmapCtrl::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    // A non-null bar is a separate scroll bar control; the window's own bars come with null.
    if (!bar)
        scroll(SB_HORZ, code, position);
}

void CBitmapCtrl::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (!bar)
        scroll(SB_VERT, code, position);
}

BOOL CBitmapCtrl::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // Multiplying first keeps parts of a notch: a delta of 120 gives 6 lines, 30 gives 1, and
    // anything under 20 gives none.
    const int lines = delta * kLinesPerNotch / WHEEL_DELTA;
    // The zero lParam arrives in OnVScroll as a null bar, which it requires before it scrolls. A
    // positive delta scrolls up.
    for (int i = 0; i < std::abs(lines); ++i)
        PostMessage(WM_VSCROLL, MAKEWPARAM(lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
    return CWnd::OnMouseWheel(flags, delta, point);
}

void CBitmapCtrl::OnTimer(UINT_PTR id)
{
    CWnd::OnTimer(id);
}

// Regions and the frame are drawn straight onto the screen, not into the memory context, so a
// changed hover or selection needs only an invalidated area and no new drawing of the picture.
void CBitmapCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_dcMem.GetSafeHdc())
        dc.BitBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &m_dcMem, 0, 0, SRCCOPY);
    if (CMapData* list = regions(); list && list->m_pItems) {
        const CRegionItem* selected = SelectedRegion();
        const CRegionItem* hover = hovered();
        for (const auto& entry : *list->m_pItems)
            if (const auto* item = dynamic_cast<const CRegionItem*>(entry.get()))
                DrawShape(dc, *item, item == selected || item == hover);
    }
    const POINT scroll = ScrollPosition();
    m_pSelection->Draw(dc.GetSafeHdc(), m_dZoom, scroll.x, scroll.y);
}

void CBitmapCtrl::DrawShape(CDC& dc, const CRegionItem& item, bool emphasised) const
{
    const CRect rect = WindowRect(item);
    const gdiscope::Selected<HPEN> pen(dc.GetSafeHdc(),
        ::CreatePen(
            PS_SOLID, emphasised ? 2 : 1, RGB(item.m_color.red, item.m_color.green, item.m_color.blue)));
    // Without the hollow brush Rectangle and Ellipse would fill the region and hide the picture
    // under it.
    const gdiscope::Selection hollow(dc.GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
    if (item.m_shape == RegionShape::Rect)
        dc.Rectangle(&rect);
    else if (item.m_shape == RegionShape::Oval)
        dc.Ellipse(&rect);
}

// The mode is stored whatever the parent is. The three buttons follow only when the parent is a
// region page and the mode is within range, and then exactly one is checked.
void CBitmapCtrl::SetMode(int mode)
{
    m_nMode = static_cast<short>(mode);
    auto* page = dynamic_cast<CRegionPage*>(m_pParent);
    if (!page || mode < SelectMode || mode > OvalMode)
        return;
    page->m_btnSelect.SetCheck(mode == SelectMode ? 1 : 0, TRUE);
    page->m_btnRectangle.SetCheck(mode == RectangleMode ? 1 : 0, TRUE);
    page->m_btnOval.SetCheck(mode == OvalMode ? 1 : 0, TRUE);
}

// The colour applies to the selected region at once and is kept for the regions drawn later.
void CBitmapCtrl::SetColor(COLORREF color)
{
    m_crColor = color;
    if (CRegionItem* item = SelectedRegion())
        item->m_color = RegionColor{GetRValue(color), GetGValue(color), GetBValue(color)};
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Callers set the selected pointer first, since the message posted at the end reads it back
// through SelectedRegion. That message carries a plain pointer, so the region must still exist
// when the parent handles it.
void CBitmapCtrl::selectRegion(CRegionItem* item)
{
    // The old frame's place is marked before SetRect or Reset changes the frame; afterwards it
    // could no longer be found.
    if (GetSafeHwnd())
        InvalidateRect(frameArea(), TRUE);
    if (item) {
        const CRect zoomed = zoomedRect(*item);
        // The frame is held in unzoomed picture pixels, taken from edges already truncated to the
        // zoomed grid. In a record 1000 wide at zoom 0.5, x1 of 0.3335 gives 166.75, then 166, and
        // a frame edge at 332.
        m_pSelection->SetRect(
            zoomed.left / m_dZoom, zoomed.top / m_dZoom, zoomed.right / m_dZoom, zoomed.bottom / m_dZoom);
        if (GetSafeHwnd())
            InvalidateRect(frameArea(), TRUE);
    } else {
        m_pSelection->Reset();
        if (GetSafeHwnd())
            Invalidate(TRUE);
    }
    post(WM_SELECTMULTIMAPITEM, reinterpret_cast<WPARAM>(SelectedRegion()));
}

// Selecting the same item again does nothing, so no message is posted. The pointer is stored even
// when the canvas shows the other kind, but then neither the frame nor the parent is touched.
void CBitmapCtrl::SelectItem(CMapItem* item)
{
    if (item == m_pSelMapItem)
        return;
    m_pSelMapItem = item;
    if (m_nKind == MapItems)
        selectRegion(item);
}

void CBitmapCtrl::SelectMultiItem(CMultiItem* item)
{
    if (item == m_pSelMultiItem)
        return;
    m_pSelMultiItem = item;
    if (m_nKind == MultiItems)
        selectRegion(item);
}

void CBitmapCtrl::selectOfKind(CRegionItem* item)
{
    if (m_nKind == MapItems)
        SelectItem(dynamic_cast<CMapItem*>(item));
    else
        SelectMultiItem(dynamic_cast<CMultiItem*>(item));
}

// Expects the point in zoomed picture pixels with the scroll position added. The loop runs on
// after a hit, so among overlapping regions the last in the list ends up hovered, which is also
// the one OnPaint draws uppermost.
void CBitmapCtrl::TrackHover(CPoint point)
{
    // While a drag is under way the hovered region stays as it was.
    if (m_pRubberband->IsActive() || m_pSelection->m_bMoving || m_pSelection->m_bResizing)
        return;
    CRegionItem* old = hovered();
    bool hit = false;
    if (CMapData* list = regions(); list && list->m_pItems) {
        for (const auto& entry : *list->m_pItems) {
            auto* item = dynamic_cast<CRegionItem*>(entry.get());
            if (!item || !zoomedRect(*item).PtInRect(point))
                continue;
            hit = true;
            CRegionItem* previous = hovered();
            if (item == previous)
                continue;
            CRect area = WindowRect(*item);
            // The previous region is repainted too, because its outline goes back from 2 pixels to
            // 1.
            if (previous)
                area = unionOf(area, WindowRect(*previous));
            setHovered(item);
            area.InflateRect(kHoverMargin, kHoverMargin);
            InvalidateRect(&area, TRUE);
        }
    }
    if (!hit && old) {
        CRect area = WindowRect(*old);
        area.InflateRect(kHoverMargin, kHoverMargin);
        InvalidateRect(&area, TRUE);
        setHovered(nullptr);
    }
}

// Writes the selection frame back into the region as fractions, so the outline follows the frame
// during a drag. Does nothing when no region is selected or editing is not allowed.
void CBitmapCtrl::storeFrame()
{
    CRegionItem* item = SelectedRegion();
    if (!item || !CanEditRegions())
        return;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    m_pSelection->GetRect(left, top, right, bottom);
    const double width = m_pImageData->m_width;
    const double height = m_pImageData->m_height;
    // Vertical edges come first: a frame from 250 to 500 across a record 1000 wide gives x1 of
    // 0.25 and x2 of 0.5.
    const RegionRect fractions{top / height, left / width, bottom / height, right / width};
    // If any edge is not a finite number, the region keeps its old rectangle.
    if (std::isfinite(fractions.y1) && std::isfinite(fractions.x1) && std::isfinite(fractions.y2)
        && std::isfinite(fractions.x2))
        item->m_rect = fractions;
}

void CBitmapCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    // With the mouse captured, moves and the release arrive even when the pointer leaves the
    // canvas.
    SetCapture();
    const POINT scroll = ScrollPosition();
    const CPoint at(point.x + scroll.x, point.y + scroll.y);
    bool hit = false;
    if (CMapData* list = regions(); list && list->m_pItems) {
        for (const auto& entry : *list->m_pItems) {
            auto* item = dynamic_cast<CRegionItem*>(entry.get());
            if (!item || !zoomedRect(*item).PtInRect(at))
                continue;
            hit = true;
            // A press on a region that is not selected yet selects it; a press on the selected one
            // starts a move, provided regions may be edited.
            if (item == SelectedRegion()) {
                m_pSelection->m_bMoving = CanEditRegions();
                // The canvas holds the mouse from now on, which asks for no cursor: it is set here.
                if (m_pSelection->m_bMoving)
                    ::SetCursor(m_hCursorMove);
            } else
                selectOfKind(item);
        }
    }
    if (!hit && !m_pSelection->m_bMoving)
        selectOfKind(nullptr);
    // The rubber band works in window coordinates, so it gets the point without the scroll
    // position; OnLButtonUp adds that when the band ends.
    if ((m_nMode == RectangleMode || m_nMode == OvalMode) && CanEditRegions())
        m_pRubberband->Begin(flags, point);
    CWnd::OnLButtonDown(flags, point);
}

void CBitmapCtrl::OnMouseMove(UINT flags, CPoint point)
{
    POINT scroll = ScrollPosition();
    TrackHover(CPoint(point.x + scroll.x, point.y + scroll.y));
    // The pointer counts as on the picture: held at its right and bottom edges, then at 0.
    if (m_pImageData) {
        // With a record 1000 wide, a zoom of 0.5 and a scroll position of 100, the right edge lies
        // at 500 - 100 = 400 in the window.
        const int right = toPixel(m_pImageData->m_width * m_dZoom - scroll.x);
        const int bottom = toPixel(m_pImageData->m_height * m_dZoom - scroll.y);
        point.x = std::min<LONG>(point.x, right);
        point.y = std::min<LONG>(point.y, bottom);
    }
    point.x = std::max<LONG>(point.x, 0);
    point.y = std::max<LONG>(point.y, 0);

    if (m_pRubberband->IsActive()) {
        m_pRubberband->Track(flags, point);
    } else if (m_pSelection->m_bResizing && (flags & MK_LBUTTON) && CanEditRegions()) {
        const CRect before = frameArea();
        m_pSelection->ResizeTo(point.x, point.y, m_dZoom, scroll.x, scroll.y);
        // A resize is reported at each step, a move only once when it ends. As the message is
        // posted, the parent sees it after storeFrame has updated the region.
        post(WM_MULTIMAPCHANGED);
        storeFrame();
        InvalidateRect(unionOf(before, frameArea()), TRUE);
    } else if ((flags & MK_LBUTTON) && m_pSelection->m_bValid && m_pSelection->m_bMoving
        && CanEditRegions()) {
        const CRect before = frameArea();
        m_pSelection->MoveTo(point.x, point.y, m_dZoom, scroll.x, scroll.y);
        storeFrame();
        InvalidateRect(unionOf(before, frameArea()), TRUE);
    }
    CWnd::OnMouseMove(flags, point);
}

void CBitmapCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pRubberband->IsActive()) {
        CRect drawn = m_pRubberband->End(flags, point);
        const POINT scroll = ScrollPosition();
        drawn.OffsetRect(scroll.x, scroll.y);
        if (m_pImageData && CanEditRegions()) {
            const double width = m_pImageData->m_width * m_dZoom;
            const double height = m_pImageData->m_height * m_dZoom;
            std::unique_ptr<CRegionItem> item;
            if (m_nKind == MapItems)
                item = std::make_unique<CMapItem>(LoadStringResourceStd(IDS_NEW_MAP_ITEM));
            else
                item = std::make_unique<CMultiItem>(LoadStringResourceStd(IDS_NEW_MULTI_ITEM), 1);
            // Dividing by the zoomed size gives fractions that hold at any zoom: a band from 100
            // to 300 across a record 1000 wide at zoom 0.5 becomes 0.2 to 0.6.
            item->SetRect(drawn.top / height, drawn.left / width, drawn.bottom / height, drawn.right / width);
            item->m_shape = m_nMode == OvalMode ? RegionShape::Oval : RegionShape::Rect;
            item->m_color = RegionColor{GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor)};
            // The list takes over ownership below and leaves item null, so the pointer for the
            // selection is saved first.
            CRegionItem* added = item.get();
            // A reference, so that a list created for the first region is stored in the record
            // itself.
            std::unique_ptr<CMapData>& list
                = m_nKind == MapItems ? m_pImageData->m_pMapData : m_pImageData->m_pMultiData;
            if (!list)
                list = std::make_unique<CMapData>();
            list->Append(std::move(item));
            if (m_nKind == MapItems) {
                SetMode(SelectMode);
                SelectItem(static_cast<CMapItem*>(added));
            } else {
                SelectMultiItem(static_cast<CMultiItem*>(added));
                SetMode(SelectMode);
            }
            Invalidate(TRUE);
            post(WM_REFRESHMULTMAPLIST);
            post(WM_MULTIMAPCHANGED);
        }
    }
    // The flag is cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED
    // at once, and OnCaptureChanged would otherwise report the same move a second time.
    if (m_pSelection->m_bMoving) {
        m_pSelection->m_bMoving = false;
        post(WM_MULTIMAPCHANGED);
    }
    // A resize ends on any release, wherever the pointer is.
    if (m_pSelection->m_bResizing)
        m_pSelection->EndResize();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CWnd::OnLButtonUp(flags, point);
}

void CBitmapCtrl::OnCaptureChanged(CWnd* window)
{
    // Losing the mouse ends a resize or a move as a release would; the rubber band lets the
    // mouse go itself when it ends.
    if (!window || window->GetSafeHwnd() != m_hWnd) {
        if (m_pSelection->m_bResizing)
            m_pSelection->EndResize();
        if (m_pSelection->m_bMoving) {
            m_pSelection->m_bMoving = false;
            post(WM_MULTIMAPCHANGED);
        }
    }
    CWnd::OnCaptureChanged(window);
}

void CBitmapCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const POINT scroll = ScrollPosition();
    const CPoint at(point.x + scroll.x, point.y + scroll.y);
    if (CMapData* list = regions(); list && list->m_pItems) {
        for (const auto& entry : *list->m_pItems) {
            auto* item = dynamic_cast<CRegionItem*>(entry.get());
            if (!item || !zoomedRect(*item).PtInRect(at))
                continue;
            // Selecting first makes SelectedRegion return this region for the message below.
            if (item != SelectedRegion())
                selectOfKind(item);
            post(WM_OPENMULTIMAPITEM, reinterpret_cast<WPARAM>(SelectedRegion()));
        }
    }
    CWnd::OnLButtonDblClk(flags, point);
}

// The move cursor wins over all others. The hand appears only over a hovered, linked region that
// is not selected and while nothing is being dragged; otherwise the mode decides between arrow and
// cross.
BOOL CBitmapCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    HCURSOR cursor = m_nMode == SelectMode ? m_hCursorArrow : m_hCursorCross;
    if (!m_pRubberband->IsActive() && !m_pSelection->m_bMoving && !m_pSelection->m_bResizing) {
        const CRegionItem* hover = hovered();
        if (hover && hover != SelectedRegion() && hover->m_pLink)
            cursor = m_hCursorHand;
    }
    if (m_pSelection->m_bMoving)
        cursor = m_hCursorMove;
    ::SetCursor(cursor);
    // TRUE ends the processing here; the default handling could put the class's arrow back.
    return TRUE;
}
