#pragma once

// Tells a window when another program may have changed a file: a thread waits on the file's
// folder (inotify) and posts a message to the window when something happened under the file's
// name there. The window looks at the file itself; notices come at most one at a time, until it
// takes the last one. The user-interface thread's message loop is never blocked or polled.

#include "platform/afx.h"

#include <atomic>
#include <string>
#include <thread>

class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `file` for `window`, in place of what was watched before. A folder that cannot be
    // watched (no inotify, too many watches) posts nothing: the window then learns of changes
    // at its next save.
    void Watch(HWND window, UINT message, const std::string& file);
    void Stop();
    // The window took the last notice: the next change posts another.
    void Taken() { m_posted = false; }
    const std::string& File() const { return m_file; }

private:
    void run(HWND window, UINT message, std::string name);

    std::string m_file;
    int m_inotify = -1;
    int m_wake = -1; // an eventfd that ends the thread
    std::thread m_thread;
    std::atomic<bool> m_posted{false};
};
