#pragma once

// What the tests of the program's controls share: a registry file of their own, an
// application object for the profile, and a parent window to put controls in.

#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/commoncontrols.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <string>

namespace controls_test {

// Points the registry at a file of its own for one test.
class RegistryFile {
public:
    RegistryFile() { setenv("KAVEL_REGISTRY_FILE", (m_dir / "registry").c_str(), 1); }
    ~RegistryFile() { unsetenv("KAVEL_REGISTRY_FILE"); }

private:
    testsupport::TempDir m_dir;
};

class TestApp : public CWinApp {
public:
    TestApp()
        : CWinApp("Kavel")
    {
        SetRegistryKey("Kavel");
    }
};

// A parent window that records the commands and registered messages it gets.
class ParentWindow : public CWnd {
public:
    struct Command {
        UINT id = 0;
        UINT code = 0;
    };
    std::vector<Command> commands;
    std::vector<std::pair<UINT, WPARAM>> messages; // messages at or above 0xC000

    // Registers the standard and common control classes first, as the program does at start-up.
    BOOL create(int width = 400, int height = 300)
    {
        ::InitCommonControls();
        return CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0xC000 && message <= 0xFFFF)
            messages.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int clicks(UINT id) const
    {
        int n = 0;
        for (const Command& c : commands)
            n += c.id == id && c.code == BN_CLICKED;
        return n;
    }
};

} // namespace controls_test
