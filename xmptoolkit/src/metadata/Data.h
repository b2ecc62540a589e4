#pragma once

#include "xmptoolkit/XmpMetadata.h"

#include <cstdint>
#include <string>

namespace XmpKit {

// The state behind one XmpMetadata.
class Data {
public:
    explicit Data(XmpMetadata& owner) : m_owner(owner) { }

    XmpMetadata& owner() const { return m_owner; }

    uint32_t features = XmpFeature::Defaults;
    ChangeClock* clock = nullptr;
    std::string about;

private:
    XmpMetadata& m_owner;
};

} // namespace XmpKit
