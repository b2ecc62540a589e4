#pragma once

// What a main window shares with its metadata worker: the worker's own copy of the shown
// records, and the flags by which the window sees it run and asks it to stop.

#include "platform/user.h"
#include "shell/RecordsLock.h"

#include <atomic>
#include <thread>
#include <vector>

class CImageData;
class CMainFrame;

struct LoaderBlock {
    std::vector<CImageData*> records;
    // Set by the window before the worker starts; cleared by the worker once it touches
    // neither the block nor the records again.
    std::atomic<bool> running = false;
    std::atomic<bool> stop = false;
    HWND hListWnd = nullptr;
    // Where the worker's status messages go; the layer refuses a handle whose window is gone.
    HWND hFrameWnd = nullptr;
    CMainFrame* pFrame = nullptr;
    RecordsLock recordsLock;
    std::thread thread;
};

// The metadata worker: reads each record of the block in order under the records lock, tells
// the list which record is read, and ends early when asked to stop.
void LoadMetadataThread(LoaderBlock* block);

// Reads one record's metadata (or runs the shell hook that stands in for it).
void LoadRecordMetadata(CImageData& record);
