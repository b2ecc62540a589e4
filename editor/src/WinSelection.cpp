/*
 * Shows the corners of a selection as small child windows on the bitmap canvas and turns a press
 * on one into a resize of the frame. MakeHandle builds a handle for a corner, the handle owns its
 * window, and the window asks the handle for its square whenever it is created or painted. A press
 * starts the resize in the frame and hands the mouse to the canvas.
 */
#include "editor/WinSelection.h"

#include "editor/BitmapCtrl.h"

#include "platform/gdiscope.h"

namespace {

constexpr COLORREF kHandleFill = RGB(255, 255, 255);
constexpr COLORREF kHandleOutline = RGB(0, 0, 0);

} // namespace

BEGIN_MESSAGE_MAP(CHandleWindow, CWnd)
ON_WM_SETCURSOR()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CHandleWindow::CHandleWindow(CWinSelectionHandle* handle, CSelection* frame)
    : m_pHandle(handle)
    , m_pFrame(frame)
{ }

bool CHandleWindow::CreateFor(CWnd* canvas, UINT id, int corner)
{
    if (!canvas || !canvas->GetSafeHwnd())
        return false;
    const RECT square = m_pHandle->GetQuad().GetBoundingRect();
    if (!CreateEx(0, nullptr, "CHandleWindow", WS_CHILD | WS_VISIBLE, square, canvas, id))
        return false;
    // Top-left and bottom-right lie on the falling diagonal and get the NWSE arrow; another corner
    // gets NESW.
    const bool falling = corner == CSelection::TopLeft || corner == CSelection::BottomRight;
    m_hCursor = ::LoadCursorA(nullptr, falling ? IDC_SIZENWSE : IDC_SIZENESW);
    return true;
}

BOOL CHandleWindow::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return TRUE;
}

void CHandleWindow::OnPaint()
{
    CPaintDC dc(this);
    // The handle follows its corner: the canvas repaints the frame's area, and each handle
    // window then puts itself where its corner is now.
    const RECT square = m_pHandle->GetQuad().GetBoundingRect();
    CRect now;
    GetWindowRect(&now);
    // GetWindowRect answers in screen coordinates, but the square is in the parent's client
    // coordinates, so the two can be compared only after this conversion.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&now);
    if (!::EqualRect(&now, &square))
        MoveWindow(&square, TRUE);
    CRect client;
    GetClientRect(&client);
    const gdiscope::SolidBrush fill(dc.GetSafeHdc(), kHandleFill);
    const gdiscope::SolidPen outline(dc.GetSafeHdc(), kHandleOutline);
    dc.Rectangle(&client);
}

void CHandleWindow::OnLButtonDown(UINT flags, CPoint)
{
    // A press while a resize is running must not start it again from another corner.
    if (!(flags & MK_LBUTTON) || m_pFrame->m_bResizing)
        return;
    CBitmapCtrl* canvas = m_pHandle->m_pCanvas;
    if (!canvas || !canvas->CanEditRegions())
        return;
    m_pFrame->BeginResize(m_pHandle->m_nCorner);
    // The release may come anywhere: the canvas holds the mouse until then, so that it sees
    // the release (or the loss of the mouse) and ends the resize.
    canvas->SetCapture();
}

void CHandleWindow::OnLButtonUp(UINT, CPoint)
{
    m_pFrame->EndResize();
}

void CHandleWindow::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
}

CWinSelectionHandle::CWinSelectionHandle(
    double x, double y, int corner, CBitmapCtrl* canvas, CSelection* frame)
    : CSelectionHandle(x, y, frame)
    , m_nId(static_cast<UINT>(corner) + 1)
    , m_nCorner(corner)
    , m_pCanvas(canvas)
{
    m_pWindow = std::make_unique<CHandleWindow>(this, frame);
    // A handle without a window has no cursor and is not shown; the handle itself stays.
    if (!m_pWindow->CreateFor(canvas, m_nId, corner))
        m_pWindow->m_hCursor = nullptr;
}

CWinSelectionHandle::~CWinSelectionHandle()
{
    if (m_pWindow && m_pWindow->GetSafeHwnd())
        m_pWindow->DestroyWindow();
}

void CWinSelectionHandle::SetPositionAndMove(double x, double y, bool move)
{
    SetPosition(x, y);
    // The new position is stored even when there is no window to move.
    if (!move || !m_pWindow || !m_pWindow->GetSafeHwnd())
        return;
    const RECT square = GetQuad().GetBoundingRect();
    m_pWindow->MoveWindow(&square, TRUE);
    if (m_pCanvas && m_pCanvas->GetSafeHwnd())
        m_pCanvas->Invalidate(TRUE);
}

CQuad CWinSelectionHandle::GetQuad() const
{
    double zoom = 1;
    POINT scroll{};
    if (m_pCanvas) {
        zoom = m_pCanvas->m_dZoom;
        scroll = m_pCanvas->ScrollPosition();
    }
    // The scroll offset counts zoomed pixels, so it is subtracted after scaling: x 100 at zoom 2
    // with scroll 50 gives the centre 150.
    const double cx = zoom * GetX() - scroll.x;
    const double cy = zoom * GetY() - scroll.y;
    return CQuad::FromRect(cx - kHalfSide, cy - kHalfSide, cx + kHalfSide, cy + kHalfSide);
}

CWinSelection::CWinSelection(CBitmapCtrl* canvas)
    : m_pCanvas(canvas)
{ }

CWinSelection::~CWinSelection()
{
    // The handles point back to this selection, so they go first. The qualified name shows that no
    // derived override is reached from a destructor.
    CWinSelection::DestroyHandles();
}

void CWinSelection::Reset()
{
    CSelection::Reset();
}

void CWinSelection::Normalize()
{
    CSelection::Normalize();
}

std::unique_ptr<CSelectionHandle> CWinSelection::MakeHandle(int corner, double x, double y)
{
    return std::make_unique<CWinSelectionHandle>(x, y, corner, m_pCanvas, this);
}
