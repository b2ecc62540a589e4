#pragma once

// The parts of a desktop window that changed since it was last sent, kept as a few rectangles:
// a part inside one kept already adds nothing, and past the limit a part joins the kept one
// that grows least by it, so that two rows far apart, or a row and the status bar, are sent as
// two small rectangles and not as one box over the whole window between them.

#include "platform/usertypes.h"

#include <cstddef>
#include <vector>

namespace platform::display {

class ChangedAreas {
public:
    static constexpr size_t kMostKept = 16;

    void add(const RECT& part);
    void clear() { m_parts.clear(); }
    bool empty() const { return m_parts.empty(); }
    const std::vector<RECT>& parts() const { return m_parts; }

private:
    std::vector<RECT> m_parts;
};

} // namespace platform::display
