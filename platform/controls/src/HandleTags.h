#pragma once

// Kind tags of the controls layer's handle tables (the lower layers use other values).

namespace platform::controls {

constexpr unsigned kImageListHandleTag = 0x70;
constexpr unsigned kFindFileHandleTag = 0x71;

} // namespace platform::controls
