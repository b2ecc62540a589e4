#pragma once

// Runs part of a test in a child process: to stop it between the steps of a save, or to run
// it without the privileges of the user that runs the tests (root may write any file).

#include <functional>

struct ChildOutcome {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

// Forks; the child runs `body` and exits with its result. With `unprivileged`, a child of the
// super-user first becomes the unprivileged user "nobody".
ChildOutcome RunInChild(const std::function<int()>& body, bool unprivileged = false);
