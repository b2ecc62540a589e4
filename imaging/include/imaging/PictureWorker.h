#pragma once

// Makes one picture at a time off the user-interface thread, for a window that shows a single
// picture (the preview bar, the record window): the window asks for a picture and goes on at
// once; the worker's notice tells it when the picture is ready. A newer request, or the window
// going, asks the running decode to stop and drops what it makes, so a picture that takes long
// (a huge or hostile file) never holds up the window, and the picture shown is always the last
// one asked for.

#include "imaging/Picture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CPictureWorker {
public:
    // Makes the picture; it should give up soon after `stop` turns true. False when no picture
    // could be made.
    using Make = std::function<bool(CPicture& picture, const std::atomic<bool>& stop)>;
    // Called on the worker's thread when a result is ready; it must not block (post a message).
    using Notify = std::function<void()>;

    // What a request gave: the picture, or made == false with an empty picture.
    struct Result {
        unsigned request = 0;
        bool made = false;
        std::unique_ptr<CPicture> picture;
    };

    explicit CPictureWorker(Notify notify);
    CPictureWorker(const CPictureWorker&) = delete;
    CPictureWorker& operator=(const CPictureWorker&) = delete;
    // Stops every decode and waits for their threads.
    ~CPictureWorker();

    // Starts a request; the one running is asked to stop and its result will not be handed
    // over. Returns the request's number.
    unsigned Start(Make make);
    // Asks the running request to stop; nothing of it is handed over.
    void Cancel();
    // The result of the newest request, once it is ready; handed over once.
    std::optional<Result> Take();
    // Whether a request is still being made.
    bool IsBusy() const;

private:
    struct Job {
        unsigned request = 0;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void run(Job& job, const Make& make);
    // Joins the threads of the jobs that have ended; the others keep running until they see
    // their stop flag.
    void reapEnded();

    Notify m_notify;
    mutable std::mutex m_mutex;
    unsigned m_newest = 0; // guarded by m_mutex
    std::optional<Result> m_ready; // guarded by m_mutex
    std::vector<std::unique_ptr<Job>> m_jobs; // touched by the owner's thread only
};
