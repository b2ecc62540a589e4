/*
 * Builds the frame window and the fixture that the toolbar tests share. The fixture points the
 * registry at a temporary directory, then makes the application object and, when a test calls
 * makeFrame, the frame. Creating the frame's window runs OnCreate, which makes the bar, sets its
 * font, inserts the controls unless the frame is marked empty, and docks it. The destructor takes
 * these down in the reverse order.
 */
#include "ToolBarFrame.h"

#include "platform/commoncontrols.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

BEGIN_MESSAGE_MAP(ToolBarFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

ToolBarFrame::ToolBarFrame() = default;
ToolBarFrame::~ToolBarFrame() = default;

int ToolBarFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!bar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), kToolBarId))
        return -1;
    LOGFONTA face{};
    face.lfHeight = -11;
    std::strcpy(face.lfFaceName, "Tahoma");
    font.CreateFontIndirect(&face);
    bar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), FALSE);
    // The flag is read here, while Create runs, so it has no effect once the window exists.
    if (!empty) {
        combo = static_cast<CComboBox*>(
            bar.InsertControl(RUNTIME_CLASS(CComboBox), "", CRect(0, 0, 170, 200), kViewCombo, 0x200043));
        bar.AddButton(0, nullptr, 0, 0, TBSTYLE_SEP);
        const char* texts[] = {"TIFF:", "JPEG:", "PDF:", "Folders:"};
        // Box i gets the id kTiffBox + i, so the texts must stay in the order of the id constants:
        // i = 3 gives 31005, kFoldersBox.
        for (int i = 0; i < 4; ++i)
            boxes[i] = static_cast<CButton*>(bar.InsertControl(RUNTIME_CLASS(CButton), texts[i],
                CRect(0, 0, i == 3 ? 100 : 80, 16), kTiffBox + static_cast<UINT>(i), BS_CHECKBOX));
    }
    EnableDocking(CBRS_ALIGN_ANY);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&bar);
    return 0;
}

void ToolBarFrame::dock(UINT dockBarId)
{
    DockControlBar(&bar, dockBarId);
    RecalcLayout();
}

ToolBarTest::ToolBarTest()
    : registryDir(std::filesystem::temp_directory_path() / ("kavel-toolbar-" + std::to_string(getpid())))
{
    std::filesystem::create_directories(registryDir);
    setenv("KAVEL_REGISTRY_FILE", (registryDir / "registry").c_str(), 1);
    InitCommonControls();
    app = std::make_unique<CWinApp>("Kavel");
    app->SetRegistryKey("Kavel");
}

ToolBarTest::~ToolBarTest()
{
    // The window goes while the application object, whose m_pMainWnd points at the frame, still
    // exists.
    if (frame && ::IsWindow(frame->m_hWnd))
        frame->DestroyWindow();
    app.reset();
    unsetenv("KAVEL_REGISTRY_FILE");
    std::filesystem::remove_all(registryDir);
}

ToolBarFrame* ToolBarTest::makeFrame(bool empty, ToolBarFrame* made)
{
    frame = made ? made : new ToolBarFrame;
    // Both must be set before Create, which sends WM_CREATE and so runs OnCreate before it
    // returns.
    frame->empty = empty;
    app->m_pMainWnd = frame;
    if (!frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 500))) {
        ADD_FAILURE() << "the frame was not made";
        return nullptr;
    }
    frame->RecalcLayout();
    return frame;
}

CRect ToolBarTest::placeOf(CWnd& window)
{
    CRect rect;
    // This gives screen coordinates; the two corners are then mapped as two points into the
    // parent's client area.
    window.GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(window.m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
