#pragma once

// A frame with the program's toolbar: the view combo box, a separator and the four type check
// boxes, each control in a slot, on a flat bar that docks on any side. Made through the headless
// display, with the application object the bar takes its state key from.

#include "controls/CustomToolBar.h"
#include "platform/TestDriver.h"
#include "platform/afx/StandardControls.h"
#include "platform/afx/WinApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

constexpr UINT kToolBarId = 59392;
constexpr UINT kViewCombo = 31001;
constexpr UINT kTiffBox = 31002;
constexpr UINT kJpegBox = 31003;
constexpr UINT kPdfBox = 31004;
constexpr UINT kFoldersBox = 31005;
constexpr DWORD kToolBarStyle = 0x504028B4;

class ToolBarFrame : public CFrameWnd {
public:
    ToolBarFrame();
    ~ToolBarFrame() override;

    CCustomToolBar bar;
    CComboBox* combo = nullptr;
    CButton* boxes[4] = {};
    CFont font;
    // Set before the window is made: the bar gets no controls.
    bool empty = false;

    void dock(UINT dockBarId);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};

class ToolBarTest : public ::testing::Test {
protected:
    ToolBarTest();
    ~ToolBarTest() override;

    // A new frame with the bar, shown; it deletes itself with its window.
    ToolBarFrame* makeFrame(bool empty = false, ToolBarFrame* made = nullptr);
    // A window's rectangle in its parent's client coordinates.
    static CRect placeOf(CWnd& window);

    platform::display::TestDriver driver;
    std::filesystem::path registryDir;
    std::unique_ptr<CWinApp> app;
    ToolBarFrame* frame = nullptr;
};
