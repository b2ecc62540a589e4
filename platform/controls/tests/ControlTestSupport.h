#pragma once

// A parent window that keeps every notification its controls send, and helpers to make
// controls inside it, for tests driven through the headless display.

#include "platform/TestDriver.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Notification {
    UINT message = 0; // WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_HSCROLL or WM_VSCROLL
    int id = 0;
    UINT code = 0;
    bool operator==(const Notification&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Notification& n);

Notification command(int id, WORD code);
Notification notify(int id, UINT code);

class ControlTest : public ::testing::Test {
protected:
    ControlTest();
    ~ControlTest() override;

    HWND create(const char* className, const char* text, DWORD style, RECT where, int id, DWORD exStyle = 0);
    // The notifications received since the last call, and forgets them.
    std::vector<Notification> take();
    // Only the codes of the notifications of one kind.
    std::vector<UINT> takeCodes(UINT message);
    POINT screenOf(HWND window, POINT client) const;
    void pressAt(HWND window, POINT client);
    void releaseAt(HWND window, POINT client);

    platform::display::TestDriver driver;
    HWND parent = nullptr;
};

// What the test parent keeps, for tests that answer notifications themselves.
struct ParentState {
    std::vector<Notification> received;
    std::vector<DRAWITEMSTRUCT> drawn;
    HBRUSH staticBrush = nullptr;
    std::function<LRESULT(NMHDR*)> onNotify;
};
ParentState& parentState();

std::string windowTextOf(HWND window);
