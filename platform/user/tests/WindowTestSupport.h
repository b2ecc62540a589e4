#pragma once

// A clean window system on a virtual clock for each test, and a window class that records
// every message its windows get, in order, by name.

#include "platform/user.h"
#include "platform/userdisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct LoggedMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// What a recording window answers for a message instead of DefWindowProc, if anything.
using MessageHandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Recorder {
public:
    static Recorder& instance();

    std::vector<LoggedMessage> log;
    MessageHandler handler;
    // Messages left out of names(): those every mouse move and paint bring.
    std::vector<UINT> ignored;

    void clear() { log.clear(); }
    // "window:WM_NAME" for each logged message of the listed windows (all when empty), with
    // the names the test gave its windows.
    std::vector<std::string> names(const std::vector<HWND>& windows = {}) const;
    std::vector<LoggedMessage> of(UINT message) const;
    std::map<HWND, std::string> windowNames;
};

const char* messageName(UINT message);

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class WindowSystemTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Registers "Recorder" (and variants) once per test.
    static const char* recordingClass(UINT style = 0, HBRUSH background = nullptr);
    HWND makeWindow(const std::string& name, DWORD style, RECT rect, HWND parent = nullptr, int id = 0,
        DWORD exStyle = 0, const char* cls = nullptr);
    // Dispatches everything the queue has now, timers and paints included.
    int pumpAll();
    // Dispatches messages as time goes on until `milliseconds` of virtual time have passed.
    void runFor(uint64_t milliseconds);

    std::shared_ptr<platform::user::VirtualClock> m_clock;
};

// The colour of a screen pixel.
COLORREF screenPixel(int x, int y);
