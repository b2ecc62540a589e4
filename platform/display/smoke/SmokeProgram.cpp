// A small program for the desktop smoke test: a frame with a menu bar and an edit control,
// and a modal dialog behind the menu. It reports what happens on its standard output, one
// line each, for the test to wait on:
//   frame X Y W H / client X Y W H   where the frame and its client area lie on the screen
//   menu X Y W H                     the File item of the menu bar
//   dialog shown / dialog closed N   the modal dialog opened, and ended with result N
//   text T                           the edit's text after a change (UTF-8)
//   drop PATH X Y                    a file dropped at a client point; a drop of two or more
//                                    files is the last the frame takes, as a window that
//                                    lists what it was given
//   placed X Y W H                   the frame moved or changed size, and lies there now
//   beeped                           File > Beep rang the bell
// With --reference PNG it runs on the headless display instead, types the same text into
// the same scene and writes the frame as the headless display draws it.

#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/user.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr UINT kAboutCommand = 101;
constexpr UINT kExitCommand = 102;
constexpr UINT kBeepCommand = 103;
constexpr int kEditId = 200;
constexpr char kTypedText[] = "\xC3\x85sa 1923"; // what the test types

HWND g_edit = nullptr;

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

// The dialog template in the classic binary layout: a caption, a line of text and OK.
class AboutTemplate {
public:
    AboutTemplate()
    {
        dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        dword(0);
        word(2);
        rect(30, 30, 160, 60);
        word(0);
        word(0);
        text("About smoke");
        word(8);
        text("MS Shell Dlg");
        control(0x82, "A frame, a menu and an edit.", 0xFFFF, SS_LEFT, 10, 10, 140, 10);
        control(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 36, 50, 14);
    }
    LPCDLGTEMPLATEA get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_bytes.data()); }

private:
    void word(WORD w)
    {
        m_bytes.push_back(static_cast<uint8_t>(w));
        m_bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    void dword(DWORD d)
    {
        word(static_cast<WORD>(d));
        word(static_cast<WORD>(d >> 16));
    }
    void rect(int x, int y, int w, int h)
    {
        for (int v : {x, y, w, h})
            word(static_cast<WORD>(v));
    }
    void text(const std::string& s)
    {
        for (char c : s)
            word(static_cast<unsigned char>(c));
        word(0);
    }
    void control(WORD atom, const std::string& title, WORD id, DWORD style, int x, int y, int w, int h)
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        rect(x, y, w, h);
        word(id);
        word(0xFFFF);
        word(atom);
        text(title);
        word(0);
    }
    std::vector<uint8_t> m_bytes;
};

INT_PTR aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        report("dialog shown");
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

std::string editText()
{
    char text[256] = {};
    GetWindowTextA(g_edit, text, sizeof text);
    return text;
}

LRESULT frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 12, 12,
            300, 24, frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), nullptr, nullptr);
        DragAcceptFiles(frame, TRUE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kAboutCommand) {
            static const AboutTemplate about;
            const INT_PTR result = DialogBoxIndirectParamA(nullptr, about.get(), frame, aboutProc, 0);
            report("dialog closed " + std::to_string(result));
            SetFocus(g_edit);
        } else if (LOWORD(wParam) == kBeepCommand) {
            MessageBeep(MB_OK);
            report("beeped");
        } else if (LOWORD(wParam) == kExitCommand) {
            PostMessageA(frame, WM_CLOSE, 0, 0);
        } else if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
            report("text " + editText());
        }
        return 0;
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        POINT at{};
        DragQueryPoint(drop, &at);
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[1024] = {};
            DragQueryFileA(drop, i, path, sizeof path);
            report(std::string("drop ") + path + " " + std::to_string(at.x) + " " + std::to_string(at.y));
        }
        DragFinish(drop);
        if (count > 1)
            DragAcceptFiles(frame, FALSE);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE)) {
            RECT r;
            GetWindowRect(frame, &r);
            reportRect("placed", r);
        }
        return DefWindowProcA(frame, message, wParam, lParam);
    }
    case WM_CLOSE:
        DestroyWindow(frame);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(frame, message, wParam, lParam);
    }
}

HWND makeFrame()
{
    platform::controls::registerStandardControls();
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = frameProc;
    frameClass.lpszClassName = "KavelSmokeFrame";
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&frameClass);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kAboutCommand, "&About...");
    AppendMenuA(file, MF_STRING, kBeepCommand, "&Beep");
    AppendMenuA(file, MF_STRING, kExitCommand, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HWND frame = CreateWindowExA(0, "KavelSmokeFrame", "Smoke frame", WS_OVERLAPPEDWINDOW, 40, 40, 520, 360,
        nullptr, bar, nullptr, nullptr);
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    SetFocus(g_edit);
    return frame;
}

void reportLayout(HWND frame)
{
    RECT r;
    GetWindowRect(frame, &r);
    reportRect("frame", r);
    GetClientRect(frame, &r);
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&r), 2);
    reportRect("client", r);
    GetMenuItemRect(frame, GetMenu(frame), 0, &r);
    reportRect("menu", r);
}

int runReference(const std::string& png)
{
    platform::display::TestDriver driver;
    HWND frame = makeFrame();
    driver.pump();
    driver.typeText(kTypedText);
    reportLayout(frame);
    report("text " + editText());
    return driver.screenshot(png, frame) ? 0 : 1;
}

int runOnDisplay()
{
    platform::display::openDisplay();
    HWND frame = makeFrame();
    reportLayout(frame);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    report("exit");
    platform::user::resetWindowSystem(); // closes the desktop display
    return static_cast<int>(m.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::string(argv[1]) == "--reference")
            return runReference(argv[2]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s [--reference PNG]\n", argv[0]);
            return 2;
        }
        return runOnDisplay();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "smoke: %s\n", e.what());
        return 1;
    }
}
