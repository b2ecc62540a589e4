/*
 * Keeps a process-wide list of clean-up callbacks that AfxDeleteTempMaps runs in the order added,
 * leaving them registered for the next run.
 */
#include "platform/afx/TempObjects.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& cleaners()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void platform::afx::addTempMapCleaner(std::function<void()> cleaner)
{
    cleaners().push_back(std::move(cleaner));
}

void AfxDeleteTempMaps()
{
    for (const auto& clean : cleaners())
        clean();
}
