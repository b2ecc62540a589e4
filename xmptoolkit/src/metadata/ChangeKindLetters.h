#pragma once

#include "xmptoolkit/XmpMetadata.h"

#include <cstdint>
#include <utility>

namespace XmpKit {

// The letters of the change kinds in the packet's stamp block, in the order they are written.
inline constexpr std::pair<char, uint32_t> kChangeKindLetters[] = {
    {'c', XmpChangeKind::Created},
    {'s', XmpChangeKind::Set},
    {'r', XmpChangeKind::Removed},
    {'f', XmpChangeKind::Stamped},
    {'?', XmpChangeKind::Unspecified},
};

} // namespace XmpKit
