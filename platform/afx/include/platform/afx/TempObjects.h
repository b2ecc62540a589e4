#pragma once

// Wrappers made for handles the program did not wrap itself (FromHandle of a foreign window,
// context or drawing object) live until the next idle time, when AfxDeleteTempMaps frees
// them; only their wrappers go, never the handles.

#include <functional>
#include <memory>
#include <unordered_map>

namespace platform::afx {

// Registers a map's clear function, run by AfxDeleteTempMaps.
void addTempMapCleaner(std::function<void()> cleaner);

template <class Handle, class Wrapper> class TempMap {
public:
    TempMap()
    {
        addTempMapCleaner([this] { m_wrappers.clear(); });
    }
    // The temporary wrapper of `handle`, made by `attach` on first request.
    template <class Attach> Wrapper* get(Handle handle, Attach attach)
    {
        auto& slot = m_wrappers[handle];
        if (!slot) {
            slot = std::make_unique<Wrapper>();
            attach(*slot, handle);
        }
        return slot.get();
    }
    void forget(Handle handle) { m_wrappers.erase(handle); }

private:
    std::unordered_map<Handle, std::unique_ptr<Wrapper>> m_wrappers;
};

} // namespace platform::afx

void AfxDeleteTempMaps();
