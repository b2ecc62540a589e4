#pragma once

// What the picture canvas's tests share: a plain parent window that keeps the registered
// messages the canvas posts to it, in their order, and a canvas on it showing a record.

#include "EditorTestSupport.h"
#include "editor/BitmapCtrl.h"
#include "editor/EditorMessages.h"
#include "records/RegionItems.h"

namespace editortest {

// A top-level window that keeps each registered message it gets (message, wParam).
class RecordingParent : public CWnd {
public:
    BOOL create(int width = 640, int height = 480)
    {
        ::InitCommonControls();
        return CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0xC000 && message <= 0xFFFF)
            messages.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The messages got since the last call, by name.
    std::vector<std::pair<std::string, WPARAM>> take()
    {
        std::vector<std::pair<std::string, WPARAM>> named;
        for (const auto& [message, wParam] : messages)
            named.emplace_back(nameOf(message), wParam);
        messages.clear();
        return named;
    }

    static std::string nameOf(UINT message)
    {
        if (message == WM_SELECTMULTIMAPITEM)
            return "select";
        if (message == WM_REFRESHMULTMAPLIST)
            return "refresh";
        if (message == WM_MULTIMAPCHANGED)
            return "changed";
        if (message == WM_OPENMULTIMAPITEM)
            return "open";
        return "other";
    }

    std::vector<std::pair<UINT, WPARAM>> messages;
};

using Posted = std::vector<std::pair<std::string, WPARAM>>;

inline WPARAM asParam(const void* item)
{
    return reinterpret_cast<WPARAM>(item);
}

// The fixture: the program's resources, a parent and a canvas of `size` on it at (10, 10).
class CanvasTest : public EditorTest {
protected:
    void makeCanvas(CSize size = CSize(600, 400))
    {
        ASSERT_TRUE(parent.create());
        ASSERT_TRUE(canvas.Create(WS_CHILD | WS_VISIBLE, CRect(CPoint(10, 10), size), &parent));
        driver.pump();
    }

    // A record read from a new JPEG of the given size, shown at `zoom`.
    CImageData& showJpeg(int width, int height, double zoom = 1.0, const char* name = "picture.jpg")
    {
        makeJpeg(folder / name, width, height);
        return show(folder / name, zoom);
    }

    CImageData& show(const fs::path& file, double zoom = 1.0, bool read = true)
    {
        record = CMainFrame::MakeImageData(file.c_str());
        if (read)
            record->Load();
        canvas.SetImageData(record.get());
        canvas.m_dZoom = zoom;
        canvas.m_nKind = CBitmapCtrl::MultiItems;
        canvas.LoadImage();
        EXPECT_TRUE(waitForPicture(canvas.m_ownPicture));
        parent.take();
        return *record;
    }

    CMultiItem* multiItem(size_t index)
    {
        if (!record->m_pMultiData || !record->m_pMultiData->m_pItems
            || record->m_pMultiData->Count() <= index)
            return nullptr;
        return dynamic_cast<CMultiItem*>((*record->m_pMultiData->m_pItems)[index].get());
    }

    void TearDown() override
    {
        if (canvas.GetSafeHwnd())
            canvas.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        driver.pump();
        EditorTest::TearDown();
    }

    RecordingParent parent;
    CBitmapCtrl canvas;
    std::unique_ptr<CImageData> record;
};

} // namespace editortest
