// A small program for the desktop check of the path edit and the folder picker: a dialog with
// a path edit (its browse button 15 pixels wide, as the event dialogs have it) and a button
// that opens the folder picker. Both start in the folder TREE. It reports on its standard
// output, one line each:
//   dialog X Y W H / client X Y W H     where the dialog and its client area lie on the screen
//   browse X Y W H / pick X Y W H       the edit's browse button and the picker's button
//   window NAME X Y W H / modal NAME X Y W H / cancel NAME X Y W H
//                                       a modal dialog (file or picker) once it is up: its
//                                       window, client area and Cancel button
//   closed NAME                         that dialog has gone
// With --reference TREE MAIN FILE PICKER it runs on the headless display instead, opens both
// dialogs by clicks and writes each as it draws it.

#include "controls/FilePathEdit.h"
#include "controls/FolderPicker.h"

#include "platform/DialogTemplateBuilder.h"
#include "platform/DisplayChoice.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/WinThread.h"
#include "platform/controls.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr WORD kEditId = 1042;
constexpr WORD kPickId = 1043;
constexpr UINT_PTR kWatchTimer = 7;

void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void reportRect(const std::string& what, RECT r)
{
    report(what + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
        + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

RECT clientOnScreen(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The dialog with the path edit and the picker's button.
const DialogTemplateBuilder& dialogTemplate()
{
    static const DialogTemplateBuilder builder = [] {
        DialogTemplateBuilder b(
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{150, 150, 370, 220}, "Pickers smoke");
        b.control(0x81, "", kEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, RECT{8, 8, 208, 20})
            .control(0x80, "Folder...", kPickId, BS_PUSHBUTTON | WS_TABSTOP, RECT{8, 28, 68, 42})
            .control(0x80, "Close", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, RECT{160, 50, 210, 64});
        return b;
    }();
    return builder;
}

class Scene;
Scene* current = nullptr;

// Reports each modal dialog once it is the active window, and again when it has gone.
class Watch {
public:
    void look(HWND main)
    {
        HWND active = GetActiveWindow();
        if (active == main || !active) {
            if (!m_name.empty())
                report("closed " + m_name);
            m_name.clear();
            return;
        }
        if (!m_name.empty() || !IsWindowVisible(active))
            return;
        char caption[64] = {};
        GetWindowTextA(active, caption, sizeof caption);
        m_name = std::string(caption) == "Select Folder" ? "picker" : "file";
        reportModal(m_name, active);
    }
    static void reportModal(const std::string& name, HWND dialog)
    {
        RECT r;
        GetWindowRect(dialog, &r);
        reportRect("window " + name, r);
        reportRect("modal " + name, clientOnScreen(dialog));
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &r);
        reportRect("cancel " + name, r);
    }

private:
    std::string m_name;
};

class Scene {
public:
    explicit Scene(const std::string& tree)
        : m_tree(tree)
    {
        platform::controls::registerStandardControls();
        current = this;
        HWND dialog = CreateDialogIndirectParamA(nullptr, dialogTemplate().get(), nullptr, dialogProc, 0);
        m_dialog.SubclassWindow(dialog);
        CDataExchange exchange(&m_dialog, FALSE);
        DDX_FilePathEdit(&exchange, kEditId, m_edit, FILEPATH_OPEN);
        m_edit.SetButtonWidth(15);
        m_edit.SetWindowText((tree + "/scan.jpg").c_str());
        ::DragAcceptFiles(m_edit, TRUE);
        UpdateWindow(m_dialog);
    }
    ~Scene()
    {
        if (IsWindow(m_dialog))
            m_dialog.DestroyWindow();
        current = nullptr;
    }
    HWND dialog() const { return m_dialog; }
    CFilePathEdit& edit() { return m_edit; }

    void reportLayout()
    {
        RECT r;
        GetWindowRect(m_dialog, &r);
        reportRect("dialog", r);
        reportRect("client", clientOnScreen(m_dialog));
        GetWindowRect(m_edit, &r);
        const CRect button = m_edit.GetButtonRect();
        reportRect("browse",
            RECT{r.left + button.left, r.top + button.top, r.left + button.right, r.top + button.bottom});
        GetWindowRect(GetDlgItem(m_dialog, kPickId), &r);
        reportRect("pick", r);
    }
    void pickFolder()
    {
        CFolderPicker picker(m_tree.c_str(), nullptr, &m_dialog);
        picker.DoModal();
    }
    void watch() { m_watch.look(m_dialog); }

private:
    static INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
    {
        if (message == WM_INITDIALOG)
            return TRUE;
        if (message == WM_COMMAND && LOWORD(wParam) == kPickId && current) {
            current->pickFolder();
            return TRUE;
        }
        if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
            DestroyWindow(dialog);
            PostQuitMessage(0);
            return TRUE;
        }
        return FALSE;
    }

    std::string m_tree;
    CWnd m_dialog;
    CFilePathEdit m_edit;
    Watch m_watch;
};

int runReference(
    const std::string& tree, const std::string& main, const std::string& file, const std::string& picker)
{
    platform::display::TestDriver driver;
    CWinApp app("Kavel");
    driver.moveTo(nullptr, POINT{1000, 700});
    Scene scene(tree);
    driver.pump();
    scene.reportLayout();
    if (!driver.screenshot(main, scene.dialog()))
        return 1;
    bool written = true;
    const auto answer = [&](const std::string& name, const std::string& path) {
        return [&, name, path](HWND dialog) {
            driver.pump();
            Watch::reportModal(name, dialog);
            written = written && driver.screenshot(path, dialog);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
    };
    driver.display().answerModal(0, "Browse for File", answer("file", file));
    const CRect button = scene.edit().GetButtonRect();
    POINT origin{0, 0};
    ClientToScreen(scene.edit(), &origin);
    RECT window;
    GetWindowRect(scene.edit(), &window);
    driver.click(nullptr,
        POINT{window.left + (button.left + button.right) / 2, window.top + (button.top + button.bottom) / 2});
    driver.pump();
    driver.display().answerModal(0, "Select Folder", answer("picker", picker));
    RECT pick;
    GetClientRect(GetDlgItem(scene.dialog(), kPickId), &pick);
    driver.click(GetDlgItem(scene.dialog(), kPickId), POINT{pick.right / 2, pick.bottom / 2});
    driver.pump();
    return written && driver.display().modalLog().size() >= 2 ? 0 : 1;
}

int runOnDisplay(const std::string& tree)
{
    platform::display::openDisplay();
    int result = 0;
    {
        CWinApp app("Kavel");
        Scene scene(tree);
        scene.reportLayout();
        SetTimer(scene.dialog(), kWatchTimer, 100, [](HWND, UINT, UINT_PTR, DWORD) {
            if (current)
                current->watch();
        });
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            if (!AfxPreTranslateMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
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
        if (argc == 6 && std::string(argv[1]) == "--reference")
            return runReference(argv[2], argv[3], argv[4], argv[5]);
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s [--reference] TREE [MAIN FILE PICKER]\n", argv[0]);
            return 2;
        }
        return runOnDisplay(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pickers smoke: %s\n", e.what());
        return 1;
    }
}
