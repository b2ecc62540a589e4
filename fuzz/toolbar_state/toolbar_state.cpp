// The toolbar's layout comes back from the settings file, which anything may have written:
// whatever bytes the saved value holds, the bar takes the buttons it can read or refuses the
// value, and stays whole and usable afterwards. The bar lives in a frame on the headless
// display, made once.
#include "../FontWarmUp.h"
#include "../ScratchFolder.h"
#include "controls/CustomToolBar.h"
#include "platform/TestDriver.h"
#include "platform/afx/StandardControls.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace {

constexpr UINT kToolBarId = 59392;
constexpr UINT kViewCombo = 31001;
constexpr UINT kFirstBox = 31002;

class ToolBarFrame : public CFrameWnd {
public:
    CCustomToolBar bar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!bar.CreateEx(this, TBSTYLE_FLAT, 0x504028B4, CRect(0, 0, 0, 0), kToolBarId))
            return -1;
        bar.InsertControl(RUNTIME_CLASS(CComboBox), "", CRect(0, 0, 170, 200), kViewCombo, 0x200043);
        bar.AddButton(0, nullptr, 0, 0, TBSTYLE_SEP);
        const char* texts[] = {"TIFF:", "JPEG:", "PDF:", "Folders:"};
        for (UINT i = 0; i < 4; ++i)
            bar.InsertControl(
                RUNTIME_CLASS(CButton), texts[i], CRect(0, 0, 80, 16), kFirstBox + i, BS_CHECKBOX);
        EnableDocking(CBRS_ALIGN_ANY);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolBarFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

struct Session {
    std::unique_ptr<platform::display::TestDriver> driver;
    std::unique_ptr<CWinApp> app;
    ToolBarFrame* frame = nullptr;

    Session()
    {
        setenv("KAVEL_REGISTRY_FILE", (scratchfolder::Path("toolbar-state") / "registry").c_str(), 1);
        driver = std::make_unique<platform::display::TestDriver>();
        InitCommonControls();
        app = std::make_unique<CWinApp>("Kavel");
        app->SetRegistryKey("Kavel");
        frame = new ToolBarFrame; // deletes itself with its window
        app->m_pMainWnd = frame;
        if (!frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 500)))
            std::abort();
        frame->bar.SetWindowText("Standard");
        frame->RecalcLayout();
        if (frame->bar.m_strStateKey.IsEmpty())
            std::abort();
    }
};

// Closes the frame at exit while the window layer is still whole. The window procedures keep
// their message stack in a thread-local object made with the first message; this one is made
// after it, so it goes first, before any static object does.
struct Teardown {
    Session* session = nullptr;
    ~Teardown()
    {
        if (::IsWindow(session->frame->m_hWnd))
            session->frame->DestroyWindow();
        session->app.reset();
        session->driver.reset();
    }
};

Session& session()
{
    static Session* made = new Session;
    thread_local Teardown teardown{made};
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The frame is made and drawn, and the faces the bar may ask for looked up, before any input.
    fuzzing::withoutLeakChecks([] {
        ToolBarFrame& frame = *session().frame;
        frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        fuzzing::drawTextInFaces(
            {"MS Shell Dlg", "MS Sans Serif", "No such face"}, {FW_NORMAL, FW_BOLD}, -11);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCustomToolBar& bar = session().frame->bar;

    HKEY key = nullptr;
    if (RegCreateKeyExA(
            HKEY_CURRENT_USER, bar.m_strStateKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        std::abort();
    RegSetValueExA(key, bar.m_strValueName, 0, REG_BINARY, data, static_cast<DWORD>(size));
    RegCloseKey(key);

    TBSAVEPARAMSA where;
    where.hkr = HKEY_CURRENT_USER;
    where.pszSubKey = bar.m_strStateKey;
    where.pszValueName = bar.m_strValueName;
    bar.SendMessage(TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where));

    // Whatever came back is laid out, drawn and asked about as the frame would.
    CToolBarCtrl& control = bar.GetToolBarCtrl();
    const int count = control.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        control.GetButton(i, &button);
        CRect rect;
        control.GetItemRect(i, &rect);
    }
    session().frame->RecalcLayout();
    session().frame->UpdateWindow();
    // And saved again, so the next value read is one the bar itself wrote as often as not.
    if (size % 2 == 0)
        control.SaveState(HKEY_CURRENT_USER, bar.m_strStateKey, bar.m_strValueName);
    return 0;
}
