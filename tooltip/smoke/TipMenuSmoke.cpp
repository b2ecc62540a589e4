// The list's tip and the menu look on a real display: a frame with a menu bar in the look and a
// report list whose tip is set up as the main window sets up its own. A rest over the list shows
// the tip; a click on "File" opens the pop-up in the look. The system answers as Windows 2000, so
// that the pop-up draws its own shadow from the screen beneath it.
// It reports, one line each:
//   frame X Y W H    where the frame lies on the screen
//   rest X Y         the point over the list to rest on
//   menu X Y W H     where the menu bar's "File" lies on the screen
//   painted          once the frame is on the screen
//   tip X Y W H      where the tip lies, once it shows
//   popup X Y W H    where the pop-up menu lies, once it shows
//   popup gone       once it has closed
// With --reference FOLDER it plays the same rest and click on the headless display instead and
// writes the tip and the pop-up as that display draws them (tip.png, popup.png in FOLDER), and
// the whole screen while the pop-up shows (reference_screen.png), for a person to look at.

#include "controls/MenuLook.h"
#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/afx/CommonControls.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/user.h"
#include "platform/userdisplay.h"
#include "platform/version.h"
#include "tooltip/HtmlToolTip.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr UINT kListId = 1;
constexpr UINT_PTR kWatchTimer = 1;

// The text a list row's tip shows: a name, a rule, and the record's fields in a table.
constexpr const char* kTipText
    = "<center><b>scan_0001.jpg</b></center><br></hr><br>"
      "<table border=1 cellpadding=2 cellspacing=1><tr><td width=60>Headline:</td><td width=150>The church "
      "from the south-west</td></tr><tr><td>Parish:</td><td><font color=darkblue>Tuna</font></td></tr>"
      "</table><br><i>A glass negative, 13 x 18 cm.</i>";

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void reportRect(const char* what, const RECT& r)
{
    report(std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
        + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

// The shown pop-up-menu window of this program, if any.
HWND shownPopupMenu()
{
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            char name[8] = {};
            if (::GetClassNameA(window, name, sizeof name) == 6 && std::string(name) == "#32768"
                && ::IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class SmokeFrame : public CFrameWnd {
public:
    // The commands have no handlers here; they stay enabled, as in the program.
    SmokeFrame() { m_bAutoMenuEnable = FALSE; }
    CListCtrl list;
    CHtmlToolTip tip;
    bool watch = false; // report the tip and the pop-up as they show (on the desktop)

    POINT restPoint() const
    {
        RECT r;
        list.GetWindowRect(&r);
        return POINT{r.left + 230, r.top + 220};
    }
    RECT fileItem() const
    {
        RECT r{};
        ::GetMenuItemRect(m_hWnd, ::GetMenu(m_hWnd), 0, &r);
        return r;
    }
    void reportLayout()
    {
        RECT r;
        GetWindowRect(&r);
        reportRect("frame", r);
        const POINT rest = restPoint();
        report("rest " + std::to_string(rest.x) + " " + std::to_string(rest.y));
        reportRect("menu", fileItem());
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        HMENU file = ::CreatePopupMenu();
        ::AppendMenuA(file, MF_STRING, 100, "&Open Folder...\tCtrl+O");
        ::AppendMenuA(file, MF_STRING | MF_CHECKED, 101, "&Preview");
        ::AppendMenuA(file, MF_STRING | MF_GRAYED | MF_DISABLED, 102, "&Save");
        ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(file, MF_STRING, 103, "E&xit");
        HMENU view = ::CreatePopupMenu();
        ::AppendMenuA(view, MF_STRING, 110, "&List");
        HMENU bar = ::CreateMenu();
        ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
        ::SetMenu(m_hWnd, bar);
        CMenuLook::EnableXPLook(m_hWnd, true);
        CMenuLook::UpdateMenuBar(this);

        if (!list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(0, 0, 600, 320), this, kListId))
            return -1;
        list.InsertColumn(0, "Filename", LVCFMT_LEFT, 200);
        list.InsertColumn(1, "Parish", LVCFMT_LEFT, 150);
        const char* names[] = {"scan_0001.jpg", "scan_0002.jpg", "letter_1923.tif", "map.pdf"};
        for (int row = 0; row < 4; ++row) {
            list.InsertItem(row, names[row]);
            list.SetItemText(row, 1, row % 2 ? "Tuna" : "Vena");
        }

        // As the main window sets up its tip.
        if (!tip.Create(this, true))
            return -1;
        tip.SetDefaultBehaviour(25);
        tip.SetDefaultDirection(18);
        tip.SetDefaultTransparency(12);
        for (int i = 0; i < 9; ++i)
            tip.SetSize(i, i == 2 || i == 3 ? 6 : 0);
        tip.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
        tip.SetDefaultColors(RGB(220, 220, 255), RGB(220, 220, 250));
        tip.SetNotify(true);
        tip.GetDrawer().SetMaxWidth(256);
        tip.AddTool(&list);
        SetTimer(kWatchTimer, 50, nullptr);
        return 0;
    }
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
    {
        CFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
        CMenuLook::UpdateMenu(
            this, popup ? popup->GetSafeHmenu() : nullptr, CMenuLook::HasXPLook(m_hWnd), false);
    }
    afx_msg void OnMeasureItem(int, MEASUREITEMSTRUCT* item) { CMenuLook::OnMeasureItem(item); }
    afx_msg void OnDrawItem(int id, DRAWITEMSTRUCT* item)
    {
        if (!CMenuLook::OnDrawItem(item, m_hWnd))
            CFrameWnd::OnDrawItem(id, item);
    }
    afx_msg void OnTimer(UINT_PTR id)
    {
        if (id != kWatchTimer || !watch)
            return;
        const bool tipShown = ::IsWindowVisible(tip.GetSafeHwnd()) != FALSE;
        if (tipShown && !m_tipReported) {
            RECT r;
            tip.GetWindowRect(&r);
            reportRect("tip", r);
        }
        m_tipReported = tipShown;
        HWND popup = shownPopupMenu();
        if (popup && !m_popupReported) {
            RECT r;
            ::GetWindowRect(popup, &r);
            reportRect("popup", r);
        } else if (!popup && m_popupReported) {
            report("popup gone");
        }
        m_popupReported = popup != nullptr;
    }
    afx_msg void OnPaint()
    {
        CFrameWnd::OnPaint();
        if (!m_painted) {
            m_painted = true;
            report("painted");
        }
    }
    afx_msg void OnDestroy()
    {
        KillTimer(kWatchTimer);
        tip.DestroyWindow();
        CFrameWnd::OnDestroy();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* notify = reinterpret_cast<TooltipDisplayNotify*>(lParam);
            if (notify && notify->hdr.code == CHtmlToolTip::kDisplayNotify) {
                notify->info->text = kTipText;
                return 0;
            }
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_painted = false;
    bool m_tipReported = false;
    bool m_popupReported = false;
};

BEGIN_MESSAGE_MAP(SmokeFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

SmokeFrame* makeFrame(CWinApp& app)
{
    platform::VersionAnswer windows2000;
    windows2000.major = 5;
    windows2000.minor = 0;
    windows2000.build = 2195;
    platform::setVersionAnswer(windows2000);
    InitCommonControls();
    CMenuLook::InstallHook();
    auto* frame = new SmokeFrame;
    app.m_pMainWnd = frame;
    if (!frame->Create(nullptr, "Tip and menu smoke", WS_OVERLAPPEDWINDOW, CRect(40, 40, 680, 460)))
        return nullptr;
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

// The program's loop: every message passes the tip first, as the main window relays them.
void relayAndDispatch(SmokeFrame& frame, MSG& m)
{
    frame.tip.RelayEvent(&m);
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
}

void pump(SmokeFrame& frame)
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        relayAndDispatch(frame, m);
}

int runReference(const std::string& folder)
{
    platform::display::TestDriver driver;
    CWinApp app("Kavel");
    SmokeFrame* frame = makeFrame(app);
    if (!frame)
        return 1;
    pump(*frame);
    frame->reportLayout();

    // The rest: one move, then the show delay on the virtual clock.
    platform::user::inputMouseMove(frame->restPoint());
    pump(*frame);
    for (int i = 0; i < 600; i += 10) {
        driver.clock().advance(10);
        pump(*frame);
    }
    HWND tip = frame->tip.GetSafeHwnd();
    if (!::IsWindowVisible(tip)) {
        std::fprintf(stderr, "the tip did not show\n");
        return 1;
    }
    RECT r;
    ::GetWindowRect(tip, &r);
    reportRect("tip", r);
    bool written = driver.screenshot(folder + "/tip.png", tip);

    // The click on "File": the tip goes, the pop-up opens in its own loop.
    const RECT file = frame->fileItem();
    const POINT at{(file.left + file.right) / 2, (file.top + file.bottom) / 2};
    bool opened = false;
    driver.display().answerModal(0, "", [&](HWND popup) {
        opened = true;
        RECT shown;
        ::GetWindowRect(popup, &shown);
        reportRect("popup", shown);
        written = driver.screenshot(folder + "/popup.png", popup) && written;
        driver.screenshot(folder + "/reference_screen.png");
        driver.key(VK_ESCAPE);
        driver.key(VK_ESCAPE);
    });
    platform::user::inputMouseMove(at);
    pump(*frame);
    platform::user::inputMouseButton(platform::user::MouseButton::Left, true, at);
    pump(*frame);
    platform::user::inputMouseButton(platform::user::MouseButton::Left, false, at);
    pump(*frame);
    if (!opened)
        std::fprintf(stderr, "the menu did not open\n");
    frame->DestroyWindow();
    CMenuLook::UninstallHook();
    return written && opened ? 0 : 1;
}

int runOnDisplay()
{
    platform::display::openDisplay();
    CWinApp app("Kavel");
    SmokeFrame* frame = makeFrame(app);
    if (!frame)
        return 1;
    frame->reportLayout();
    frame->watch = true;
    MSG m;
    while (::GetMessageA(&m, nullptr, 0, 0) > 0)
        relayAndDispatch(*frame, m);
    CMenuLook::UninstallHook();
    platform::user::resetWindowSystem();
    return static_cast<int>(m.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::string(argv[1]) == "--reference")
            return runReference(argv[2]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s [--reference FOLDER]\n", argv[0]);
            return 2;
        }
        return runOnDisplay();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tip and menu smoke: %s\n", e.what());
        return 1;
    }
}
