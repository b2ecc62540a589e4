#pragma once

// The program's application object: it starts the program with its first main window, opens
// further main windows and numbers them, serves the recent-folder list and ends the program.

#include "platform/afx.h"

class CMainFrame;

class CKavelApp : public CWinApp {
public:
    CKavelApp();
    ~CKavelApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The idle updates (status-bar key states, toolbar and bar states) of the further windows
    // too: the class library's own reach the first window only.
    BOOL OnIdle(LONG count) override;
    // Opens the path as a folder in the window whose menu was used last, else in the first.
    // Never fails, so the recent list keeps an entry whose folder is missing.
    CDocument* OpenDocumentFile(LPCSTR path) override;
    void AddToRecentFileList(LPCSTR path) override;

    // A further main window, numbered and remembered; null when it cannot be made.
    CMainFrame* CreateFurtherFrame();

    // Handles of the further windows in opening order; never shrinks, so numbers are never
    // reused. A closed window's handle stays invalid for good.
    CArray<HWND, HWND> m_frameWindows;
    CMainFrame* m_pCurrentFrame = nullptr;
    CMainFrame* m_pFirstFrame = nullptr;

protected:
    afx_msg void OnFileNew();
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    CDocument m_openedFolder; // what OpenDocumentFile answers
};

// The application object, while one exists.
CKavelApp* GetKavelApp();
