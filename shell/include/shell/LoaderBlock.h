#pragma once

// What a main window shares with its metadata worker: the worker's own copy of the shown
// records, and the flags by which the window sees it run and asks it to stop.

#include "platform/user.h"

#include <atomic>
#include <vector>

class CImageData;
class CMainFrame;

struct LoaderBlock {
    std::vector<CImageData*> records;
    std::atomic<bool> running = false;
    std::atomic<bool> stop = false;
    HWND hListWnd = nullptr;
    CMainFrame* pFrame = nullptr;
};
