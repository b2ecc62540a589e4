// A small program for the desktop check of the program's own controls: a dialog with a link,
// a colour band, two icon buttons (the second grey until the mouse is over it) and a colour
// box. It reports on its standard output, one line each:
//   dialog X Y W H / client X Y W H   where the dialog and its client area lie on the screen
//   grey X Y W H                      the grey icon button on the screen
//   hover N                           the grey button's hover state changed to N
// With --reference PLAIN HOVER it runs on the headless display instead and writes the dialog
// as it draws it, then again with the mouse over the grey button.

#include "controls/ColorBox.h"
#include "controls/ColorStatic.h"
#include "controls/IconButton.h"
#include "controls/LinkLabel.h"

#include "platform/DialogTemplateBuilder.h"
#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinThread.h"
#include "platform/controls.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void reportRect(const char* what, RECT r)
{
    report(std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
        + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

// A dialog with the controls as plain statics and buttons.
const DialogTemplateBuilder& dialogTemplate()
{
    static const DialogTemplateBuilder builder = [] {
        DialogTemplateBuilder b(
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{20, 20, 220, 130}, "Controls smoke");
        b.control(0x82, "https://example.org/kavel", 1027, SS_LEFT, RECT{8, 8, 158, 18})
            .control(0x82, "Headline", 1044, SS_LEFT, RECT{8, 24, 188, 38})
            .control(0x80, "", 1049, BS_AUTORADIOBUTTON | WS_TABSTOP, RECT{8, 46, 32, 64})
            .control(0x80, "", 1050, BS_AUTORADIOBUTTON | WS_TABSTOP, RECT{40, 46, 64, 64})
            .control(0x80, "", 1056, BS_PUSHBUTTON | WS_TABSTOP, RECT{80, 46, 110, 64})
            .control(0x80, "Close", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, RECT{140, 86, 190, 100});
        return b;
    }();
    return builder;
}

// A 16 x 16 icon in one colour with a black square in the middle.
HICON makeIcon(COLORREF color)
{
    HDC screen = GetDC(nullptr);
    HBITMAP colours = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, colours);
    RECT all{0, 0, 16, 16}, centre{5, 5, 11, 11};
    HBRUSH fill = CreateSolidBrush(color);
    FillRect(dc, &all, fill);
    FillRect(dc, &centre, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, mask);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteObject(fill);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.xHotspot = 8;
    info.yHotspot = 8;
    info.hbmMask = mask;
    info.hbmColor = colours;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colours);
    DeleteObject(mask);
    return icon;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
        DestroyWindow(dialog);
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

// The dialog and its controls, each control bound to its object as data exchange would.
class Scene {
public:
    Scene()
    {
        platform::controls::registerStandardControls();
        HWND dialog = CreateDialogIndirectParamA(nullptr, dialogTemplate().get(), nullptr, dialogProc, 0);
        m_dialog.SubclassWindow(dialog);
        m_link.m_bURLEnabled = FALSE;
        m_link.SubclassDlgItem(1027, &m_dialog);
        m_band.SubclassDlgItem(1044, &m_dialog);
        m_band.SetBackgroundColor(RGB(40, 80, 160));
        m_band.SetTextColor(RGB(255, 255, 255));
        m_pen.SubclassDlgItem(1049, &m_dialog);
        m_pen.SetIcon(makeIcon(RGB(200, 40, 40)));
        m_grey.SubclassDlgItem(1050, &m_dialog);
        m_grey.SetIcon(makeIcon(RGB(40, 90, 220)), CIconButton::GreyIcon());
        m_box.SubclassDlgItem(1056, &m_dialog);
        m_box.SetThemeHelper(&m_theme);
        m_box.SetColor(RGB(0, 160, 0));
        UpdateWindow(m_dialog);
    }
    ~Scene()
    {
        if (IsWindow(m_dialog))
            m_dialog.DestroyWindow();
    }
    HWND dialog() const { return m_dialog; }
    CIconButton& grey() { return m_grey; }

    void reportLayout()
    {
        RECT r;
        GetWindowRect(m_dialog, &r);
        reportRect("dialog", r);
        GetClientRect(m_dialog, &r);
        MapWindowPoints(m_dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
        reportRect("client", r);
        GetWindowRect(m_grey, &r);
        reportRect("grey", r);
    }

private:
    CThemeHelper m_theme;
    CWnd m_dialog;
    CLinkLabel m_link;
    CColorStatic m_band;
    CIconButton m_pen;
    CIconButton m_grey;
    CColorBox m_box;
};

int runReference(const std::string& plain, const std::string& hover)
{
    platform::display::TestDriver driver;
    driver.moveTo(nullptr, POINT{1000, 700});
    Scene scene;
    driver.pump();
    scene.reportLayout();
    if (!driver.screenshot(plain, scene.dialog()))
        return 1;
    RECT r;
    GetClientRect(scene.grey(), &r);
    driver.moveTo(scene.grey(), POINT{r.right / 2, r.bottom / 2});
    driver.pump();
    report("hover " + std::to_string(scene.grey().m_bHover ? 1 : 0));
    return driver.screenshot(hover, scene.dialog()) ? 0 : 1;
}

int runOnDisplay()
{
    platform::display::openDisplay();
    int result = 0;
    {
        Scene scene;
        scene.reportLayout();
        BOOL hover = FALSE;
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            if (!AfxPreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            if (IsWindow(scene.grey()) && scene.grey().m_bHover != hover) {
                hover = scene.grey().m_bHover;
                report("hover " + std::to_string(hover ? 1 : 0));
            }
        }
        result = static_cast<int>(m.wParam);
    }
    report("exit");
    platform::user::resetWindowSystem(); // closes the desktop display
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--reference")
            return runReference(argv[2], argv[3]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s [--reference PLAIN HOVER]\n", argv[0]);
            return 2;
        }
        return runOnDisplay();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "controls smoke: %s\n", e.what());
        return 1;
    }
}
