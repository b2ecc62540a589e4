// The program's toolbar on a real display: a frame with the view combo box, a separator and the
// four type check boxes on a flat bar. It reports, one line each:
//   frame X Y W H    where the frame lies on the screen
//   client X Y W H   where the frame's client area lies on the screen
//   bar X Y W H      where the toolbar lies on the screen
//   box X Y W H      where the "JPEG:" check box lies on the screen
//   painted          once the frame is on the screen
//   JPEG: N          the box's check after a click toggled it
// With --left the bar stands on the left edge. With --reference PNG it draws the same scene on
// the headless display instead and writes the frame as that display draws it.

#include "controls/CustomToolBar.h"
#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/afx/StandardControls.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr UINT kToolBarId = 59392;
constexpr UINT kViewCombo = 31001;
constexpr UINT kTiffBox = 31002;
constexpr UINT kJpegBox = 31003;

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void reportRect(const char* what, CRect r)
{
    report(std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
        + std::to_string(r.Width()) + " " + std::to_string(r.Height()));
}

class SmokeFrame : public CFrameWnd {
public:
    explicit SmokeFrame(bool left)
        : m_left(left)
    { }

    CCustomToolBar bar;
    CButton* boxes[4] = {};

    void reportLayout()
    {
        CRect r;
        GetWindowRect(&r);
        reportRect("frame", r);
        GetClientRect(&r);
        ClientToScreen(&r);
        reportRect("client", r);
        bar.GetWindowRect(&r);
        reportRect("bar", r);
        boxes[1]->GetWindowRect(&r);
        reportRect("box", r);
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!bar.CreateEx(this, TBSTYLE_FLAT, 0x504028B4, CRect(0, 0, 0, 0), kToolBarId))
            return -1;
        LOGFONTA face{};
        face.lfHeight = -11;
        std::strcpy(face.lfFaceName, "Tahoma");
        m_font.CreateFontIndirect(&face);
        bar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
        auto* combo = static_cast<CComboBox*>(
            bar.InsertControl(RUNTIME_CLASS(CComboBox), "", CRect(0, 0, 170, 200), kViewCombo, 0x200043));
        for (const char* mode : {"List", "Thumbnails 256", "Preview"})
            combo->AddString(mode);
        combo->SetCurSel(0);
        bar.AddButton(0, nullptr, 0, 0, TBSTYLE_SEP);
        const char* texts[] = {"TIFF:", "JPEG:", "PDF:", "Folders:"};
        for (int i = 0; i < 4; ++i) {
            boxes[i] = static_cast<CButton*>(bar.InsertControl(RUNTIME_CLASS(CButton), texts[i],
                CRect(0, 0, i == 3 ? 100 : 80, 16), kTiffBox + static_cast<UINT>(i), BS_CHECKBOX));
            boxes[i]->SetCheck(1);
        }
        EnableDocking(CBRS_ALIGN_ANY);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar, m_left ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_TOP);
        return 0;
    }
    afx_msg void OnJpeg()
    {
        boxes[1]->SetCheck(!boxes[1]->GetCheck());
        report("JPEG: " + std::to_string(boxes[1]->GetCheck()));
    }
    afx_msg void OnPaint()
    {
        CFrameWnd::OnPaint();
        if (!m_painted) {
            m_painted = true;
            report("painted");
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_left = false;
    bool m_painted = false;
    CFont m_font;
};

BEGIN_MESSAGE_MAP(SmokeFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_BN_CLICKED(kJpegBox, OnJpeg)
END_MESSAGE_MAP()

SmokeFrame* makeFrame(CWinApp& app, bool left)
{
    InitCommonControls();
    auto* frame = new SmokeFrame(left);
    app.m_pMainWnd = frame;
    if (!frame->Create(nullptr, "Toolbar smoke", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 300)))
        return nullptr;
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

int runReference(const std::string& png, bool left)
{
    platform::display::TestDriver driver;
    CWinApp app("Kavel");
    SmokeFrame* frame = makeFrame(app, left);
    if (!frame)
        return 1;
    driver.pump();
    frame->reportLayout();
    CRect r;
    frame->GetWindowRect(&r);
    report("window " + std::to_string(r.left) + " " + std::to_string(r.top));
    const bool written = driver.screenshot(png, frame->m_hWnd);
    frame->DestroyWindow();
    return written ? 0 : 1;
}

int runOnDisplay(bool left)
{
    platform::display::openDisplay();
    CWinApp app("Kavel");
    SmokeFrame* frame = makeFrame(app, left);
    if (!frame)
        return 1;
    frame->reportLayout();
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    platform::user::resetWindowSystem();
    return static_cast<int>(m.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::string reference;
        bool left = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--left") {
                left = true;
            } else if (arg == "--reference" && i + 1 < argc) {
                reference = argv[++i];
            } else {
                std::fprintf(stderr, "usage: %s [--left] [--reference PNG]\n", argv[0]);
                return 2;
            }
        }
        return reference.empty() ? runOnDisplay(left) : runReference(reference, left);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "toolbar smoke: %s\n", e.what());
        return 1;
    }
}
