#pragma once

// The place of an element in a class-library list or map: opaque to callers, null past the
// end. BEFORE_START_POSITION asks a map for its first association.

struct PositionTag;
using POSITION = PositionTag*;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
