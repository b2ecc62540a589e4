#pragma once

// Files dragged onto the program's desktop windows from other programs, through the X
// drag-and-drop protocol, answered by the program itself. Every desktop window names a window
// of this connection as its drop proxy, so the dragging program talks to this connection and
// not to SDL's: SDL would say yes to every drag and report every drop as done before the
// program has even looked where it lands. Here a drag is answered "taken" only where a window
// takes files, from the first position on, and a drop nobody took is finished as not done, so
// that a program that moves files keeps them.

#include "platform/usertypes.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace platform::display {

class ReadableWatch;

class DesktopDrops {
public:
    struct Target {
        // Whether files dropped at this point of the X screen would be taken.
        std::function<bool(POINT root)> takes;
        // Hands dropped files over; answers whether a window took them.
        std::function<bool(POINT root, const std::vector<std::string>& paths)> drop;
        // Called from another thread when the protocol has something for takeEvents().
        std::function<void()> wake;
    };

    // Null where SDL's desktop is not X11 or the X server does not answer.
    static std::unique_ptr<DesktopDrops> connect(Target target);
    ~DesktopDrops();
    DesktopDrops(const DesktopDrops&) = delete;
    DesktopDrops& operator=(const DesktopDrops&) = delete;

    // Drags over this desktop window are answered here.
    void answerFor(SDL_Window* window);
    // Answers what the dragging programs said since last asked; never waits.
    void takeEvents();

private:
    struct Drag {
        unsigned long source = 0; // the dragging program's window
        unsigned long target = 0; // the window the messages name: the desktop window dragged over
        int version = 0;
        bool offersFiles = false;
        bool taken = false; // what the last status said
        bool converting = false; // dropped, the files asked for
        POINT root{};
    };

    // A client message of the protocol: the window it names and its five numbers.
    struct Message {
        unsigned long window = 0;
        long data[5] = {};
    };

    DesktopDrops(_XDisplay* display, Target target);
    void entered(const Message& m);
    void moved(const Message& m);
    void dropped(const Message& m);
    void filesArrived(unsigned long property);
    void sendStatus(const Drag& drag);
    void sendFinished(unsigned long source, unsigned long target, bool taken);
    bool offersFiles(const Message& enter);
    std::string readFileList(unsigned long property);

    struct Atoms {
        unsigned long aware, proxy, enter, position, status, leave, drop, finished, selection, typeList, copy,
            uriList, incr, received;
    };

    _XDisplay* m_display = nullptr;
    Target m_target;
    Atoms m_atoms{};
    unsigned long m_proxy = 0;
    std::string m_hostName;
    std::optional<Drag> m_drag;
    std::unique_ptr<ReadableWatch> m_watch;
};

} // namespace platform::display
