#pragma once

// The "Image Preview" bar that a main window docks under its browser list. It shows one
// record: a thumbnail of the picture, the file's name, path, type, dimensions and size, seven
// annotation fields, the keywords, the object information, and an icon that tells a folder
// from a file. Preview mode fills it with the focused record a moment after the focus
// settles. A double-click on the bar opens the record's window, on the picture the picture at
// full size, on the icon the file's folder in the desktop's file manager.
//
// The bar points at a record its main window owns; the window clears the bar before it
// deletes its records, so that the bar never reaches a deleted one.

#include "platform/afx.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CImageData;
class CMainFrame;
class CPicture;
class CPictureWorker;

class CPreviewBar : public CDialogBar {
    DECLARE_DYNAMIC(CPreviewBar)
public:
    // The bar's id in its main window.
    static constexpr UINT kBarId = 59397;

    CPreviewBar();
    ~CPreviewBar() override;

    // Makes the bar from its template, hidden, and gives it the caption; false when it
    // cannot be made.
    BOOL Create(LPCSTR caption, CWnd* parent, UINT id);
    void DoDataExchange(CDataExchange* dx) override;

    // Shows a record; false without one. The record shown already is not read again.
    bool ShowImageData(CImageData* record);
    // The record's picture fitted into the picture box: a folder's at once, a file's
    // placeholder at once and its picture when the worker has made it; always true.
    bool ShowThumbnail();
    // The folder's or the file's icon.
    void SetTypeIcon();
    // Forgets the record and blanks every control, before the record goes.
    void Clear();
    CImageData* GetImageData() const { return m_pRecord; }

    // What the bar's worker runs to make a file's picture for a box of the size (giving up once
    // `stop` turns true). Tests put one in its place that waits for them; empty puts the
    // thumbnail maker back.
    using MakePicture = std::function<bool(
        CPicture& picture, const char* path, LONG width, LONG height, const std::atomic<bool>& stop)>;
    static void SetMakePictureForTests(MakePicture make);

    CString m_strFileName;
    CString m_strPath;
    CString m_strType;
    CString m_strDimensions;
    CString m_strFileSize;
    CString m_strLibrary;
    CString m_strMatter;
    CString m_strOrigin;
    CString m_strCopyright;
    CString m_strParish;
    CString m_strScan;
    CString m_strKeywords;
    CString m_strObjectInfo;
    CStatic m_stPicture;
    CStatic m_stTypeIcon;
    CMainFrame* m_pFrame = nullptr;
    CImageData* m_pRecord = nullptr;

protected:
    afx_msg LRESULT OnInitBar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnPicture();
    afx_msg void OnShowInFolder();
    afx_msg LRESULT OnPictureReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFullViewReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Loads the record on this thread when nobody has read it yet; false when it must not be
    // touched now (the window's metadata worker is running).
    bool readRecord();
    void setPicture(HBITMAP bitmap);
    // The file placeholder fitted into the box, with a line that says why when `reason` is set.
    void showPlaceholder(const char* reason);

    // Makes the file's picture off this thread; made on the first file shown.
    std::unique_ptr<CPictureWorker> m_pictureWorker;
    // Makes the picture for the full-size pop-up; made on the first double-click on a picture.
    std::unique_ptr<CPictureWorker> m_fullViewWorker;

    // Places the controls for the bar's width (Algorithms of the layout in PreviewBar.cpp).
    void layOut(int width);

    // The bitmap the picture box shows; the bar owns it.
    CBitmap m_picture;
    // Each control and where its template puts it, taken when the bar is made.
    std::vector<std::pair<HWND, CRect>> m_templatePlaces;
};
