/*
 * Stores hooks in a handle table and their calling order in a separate list of handles, so
 * installing, removing and resetting must update both. Running a chain calls only the first hook
 * that matches the kind and the calling thread. The hooks behind it run only if that hook calls
 * CallNextHookEx, which resumes the search after its own place in the list.
 */
#include "Hooks.h"
#include "HandleTags.h"
#include "platform/HandleTable.h"

#include <algorithm>
#include <vector>

namespace platform::user {

namespace {

struct Hook {
    int kind = 0;
    HOOKPROC proc = nullptr;
    DWORD threadId = 0;
};

HandleTable<Hook>& hookTable()
{
    static HandleTable<Hook> table(kHookHandleTag);
    return table;
}

// Newest first, as the desktop calls them.
std::vector<uintptr_t>& chain()
{
    static std::vector<uintptr_t> hooks;
    return hooks;
}

LRESULT callFrom(size_t start, int kind, int code, WPARAM wParam, LPARAM lParam)
{
    const DWORD thread = GetCurrentThreadId();
    for (size_t i = start; i < chain().size(); ++i) {
        auto hook = hookTable().get(chain()[i]);
        if (hook && hook->kind == kind && hook->threadId == thread)
            return hook->proc(code, wParam, lParam);
    }
    return 0;
}

} // namespace

LRESULT callHookChain(int kind, int code, WPARAM wParam, LPARAM lParam)
{
    return callFrom(0, kind, code, wParam, lParam);
}

// Applies the same test as callFrom, so a caller can tell a missing hook from one that returned 0.
bool hasHooks(int kind)
{
    const DWORD thread = GetCurrentThreadId();
    return std::any_of(chain().begin(), chain().end(), [&](uintptr_t h) {
        auto hook = hookTable().get(h);
        return hook && hook->kind == kind && hook->threadId == thread;
    });
}

void resetHooks()
{
    for (uintptr_t h : chain())
        hookTable().remove(h);
    chain().clear();
}

size_t liveHookCount()
{
    return hookTable().size();
}

} // namespace platform::user

using namespace platform::user;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (!proc || (kind != WH_CALLWNDPROC && kind != WH_CBT))
        return nullptr;
    // Zero binds the hook to the calling thread, not to every thread.
    if (threadId == 0)
        threadId = GetCurrentThreadId();
    const uintptr_t h = hookTable().add(std::make_shared<Hook>(Hook{kind, proc, threadId}));
    chain().insert(chain().begin(), h);
    return reinterpret_cast<HHOOK>(h);
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    const uintptr_t h = reinterpret_cast<uintptr_t>(hook);
    auto self = hookTable().get(h);
    if (!self)
        return 0;
    auto it = std::find(chain().begin(), chain().end(), h);
    if (it == chain().end())
        return 0;
    // With the list C, B, A, a call from B at index 1 resumes at index 2. Hooks of other kinds or
    // threads are passed over.
    return callFrom(static_cast<size_t>(it - chain().begin()) + 1, self->kind, code, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    const uintptr_t h = reinterpret_cast<uintptr_t>(hook);
    // An unknown or already removed handle fails here and leaves the list untouched.
    if (!hookTable().remove(h))
        return FALSE;
    chain().erase(std::remove(chain().begin(), chain().end(), h), chain().end());
    return TRUE;
}
