#pragma once

// The user-interface thread: its message loop offers every message to the windows' objects
// before translation (PreTranslateMessage) and, when the queue is empty, runs idle work:
// command user interface updates of the main window and its bars, then freeing temporary
// objects.

#include "platform/afx/CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance();
    // Runs the loop until WM_QUIT (or until nothing can ever arrive); answers ExitInstance.
    virtual int Run();
    // The walk from the message's window up to the main window, then the main window itself
    // for messages of windows outside it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Answers whether more idle work is wanted; `count` counts calls since the last message.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // Takes and dispatches one message; false at WM_QUIT.
    virtual BOOL PumpMessage();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    MSG m_msgCur = {};
    int m_exitCode = 0;

private:
    POINT m_lastMousePoint = {-1, -1};
    UINT m_lastMouseMessage = 0;
};

// The thread object of the calling thread: the application object on its thread.
CWinThread* AfxGetThread();
// Offers a message to the current thread's objects before translation, as the loop does.
BOOL AfxPreTranslateMessage(MSG* msg);
