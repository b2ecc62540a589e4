/*
 * A list control that takes a dropped file and tells its parent which row it landed on. WindowProc
 * catches the drop, the path is kept in the control, and a registered message carrying the control
 * and the row is posted to the parent.
 */
#include "controls/DropListCtrl.h"

#include <string>

const UINT WM_LINKDROPPED_231 = ::RegisterWindowMessageA("WM_LINKDROPPED_231");

IMPLEMENT_DYNAMIC(CDropListCtrl, CListCtrl)

CDropListCtrl::CDropListCtrl() = default;

CDropListCtrl::~CDropListCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

LRESULT CDropListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

void CDropListCtrl::OnDropFiles(HDROP drop)
{
    if (!drop)
        return;
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    // Only the first path counts; a link goes to one target. It is read whole, however long:
    // a cut path would link another file or none.
    const UINT length = count > 0 ? ::DragQueryFileA(drop, 0, nullptr, 0) : 0;
    // The queried length leaves out the closing zero, hence one byte more, which the resize cuts
    // off again.
    std::string path(length + 1, '\0');
    if (length > 0 && ::DragQueryFileA(drop, 0, path.data(), length + 1) == length && m_hWnd) {
        path.resize(length);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        LVHITTESTINFO hit{};
        hit.pt = cursor;
        const auto row
            = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // Stored before the post, as the message itself carries no path. The row is -1 when the
        // drop hit no item.
        m_strDroppedPath = path;
        ::PostMessageA(::GetParent(m_hWnd), WM_LINKDROPPED_231, reinterpret_cast<WPARAM>(this), row);
    }
    ::DragFinish(drop);
}
