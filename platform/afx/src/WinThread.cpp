/*
 * Runs a thread's message loop and its idle work. Run does idle work while the queue is empty,
 * then pumps messages until it is empty again; PumpMessage offers each message to
 * PreTranslateMessage before dispatching it. Idle work has two steps: OnIdle(0) updates the
 * command states of the main window and its descendants, and OnIdle(1) clears the temporary
 * objects and ends the round. A message that IsIdleMessage accepts starts a new round.
 */
#include "platform/afx/WinThread.h"

#include "platform/afx/AfxIds.h"
#include "platform/afx/TempObjects.h"
#include "platform/afx/Wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace platform::afx {
CWinThread*& currentThreadObject();
}

CWinThread* AfxGetThread()
{
    return platform::afx::currentThreadObject();
}

BOOL AfxPreTranslateMessage(MSG* msg)
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(nullptr, msg);
}

// The last message fetched is WM_QUIT when the loop ends normally, and its wParam is the exit
// code.
int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    CWnd* main = GetMainWnd();
    HWND mainWindow = main ? main->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(mainWindow, msg))
        return TRUE;
    // Windows whose chain of parents and owners does not reach the main window (modeless
    // dialogs, pop-ups) still get its accelerators; the others have been offered to it.
    if (!mainWindow)
        return FALSE;
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        if (window == mainWindow)
            return FALSE;
    }
    return main->PreTranslateMessage(msg);
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // Messages that come all the time without anything changing do not restart idle work.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Windows can repeat a mouse move without movement; the same message at the same point
        // does not count.
        const bool same = m_lastMouseMessage == msg->message && m_lastMousePoint.x == msg->pt.x
            && m_lastMousePoint.y == msg->pt.y;
        m_lastMousePoint = msg->pt;
        m_lastMouseMessage = msg->message;
        return !same;
    }
    return msg->message != WM_PAINT && msg->message != WM_KICKIDLE && msg->message != WM_TIMER;
}

BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            ::SendMessageA(main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    const BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    // An error, -1, ends the loop just as WM_QUIT does.
    if (!got || got == -1)
        return FALSE;
    // WM_KICKIDLE serves to wake the loop and is not dispatched.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG peeked = {};
    for (;;) {
        // Peeking leaves the message in the queue for PumpMessage, and idle work stops as soon as
        // one arrives.
        while (idle && !::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    }
}
