#pragma once

// Where the shell hands work to parts that lie beyond its windows: the toolkit's shut-down,
// the opening of a folder and the record window. Tests watch or replace them here; an empty
// function leaves the shell's own behaviour.

#include <atomic>
#include <functional>

class CImageData;
class CPicture;
class CMainFrame;

struct ShellHooks {
    // Runs in place of the toolkit's shut-down when the first window goes.
    std::function<void()> terminateToolkit;
    // Sees every folder a window is asked to open, before it opens.
    std::function<void(CMainFrame& frame, const char* path)> openFolder;
    // Sees every record whose window a main window opens.
    std::function<void(CMainFrame& frame, CImageData& record)> openImageProperty;
    // Runs before a main window replaces or deletes its records, to let go of the windows
    // that show them; false (only when `mayRefuse`) keeps the records where they are.
    std::function<bool(CMainFrame& frame, bool mayRefuse)> releaseRecords;
    // Runs in place of a record's metadata load, on whichever thread loads it.
    std::function<void(CImageData& record)> loadRecord;
    // Runs in place of a thumbnail's making, on the thumbnail worker's thread; `stopping` turns
    // true once the list waits for the worker to end.
    std::function<void(
        CPicture& thumbnail, const char* path, int width, int height, const std::atomic<bool>& stopping)>
        makeThumbnail;
};

ShellHooks& GetShellHooks();
