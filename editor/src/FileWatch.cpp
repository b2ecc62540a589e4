/*
 * Posts a window message when a given file changes on disk. Watch puts an inotify watch on the
 * file's folder and starts a thread in run, which picks out the events bearing the file's name;
 * Stop wakes that thread through an eventfd, joins it and closes both descriptors. Once m_posted
 * is set, further events post nothing until it is cleared.
 */
#include "editor/FileWatch.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What another program does to a file: writes and closes it, saves a new copy under its name,
// removes or renames it, or changes its time or permissions. The folder's own removal counts.
constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB
    | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FileWatch::~FileWatch()
{
    Stop();
}

void FileWatch::Watch(HWND window, UINT message, const std::string& file)
{
    Stop();
    m_file = file;
    const std::filesystem::path path(file);
    // The folder is watched because a save that renames a new copy into place would leave a watch
    // on the file itself attached to the old one.
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_inotify < 0 || m_wake < 0 || ::inotify_add_watch(m_inotify, folder.c_str(), kChanges) < 0) {
        Stop();
        // Stop has cleared the name, so it is set again although no watch is running.
        m_file = file;
        return;
    }
    m_posted = false;
    m_thread = std::thread(&FileWatch::run, this, window, message, path.filename().string());
}

void FileWatch::Stop()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        // Joining comes before closing, so the thread never polls a closed descriptor.
        m_thread.join();
    }
    for (int* fd : {&m_inotify, &m_wake})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    m_file.clear();
}

void FileWatch::run(HWND window, UINT message, std::string name)
{
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the events, so a requested stop wins over changes still waiting.
        if (fds[1].revents != 0)
            return;
        bool concerned = false;
        // The descriptor does not block, so this reads until the queue is empty and many events
        // lead to one message.
        for (;;) {
            const ssize_t length = ::read(m_inotify, buffer.data(), buffer.size());
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                // A queue that overflowed may have dropped the file's own event.
                if ((event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) != 0
                    || (event->len > 0 && name == event->name))
                    concerned = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (concerned && !m_posted.exchange(true))
            ::PostMessage(window, message, 0, 0);
    }
}
