#pragma once

// One kind tag per handle table of the window system, apart from the drawing layer's.

namespace platform::user {

constexpr unsigned kWindowHandleTag = 0x60;
constexpr unsigned kMenuHandleTag = 0x61;
constexpr unsigned kHookHandleTag = 0x62;
constexpr unsigned kDropHandleTag = 0x63;
constexpr unsigned kAcceleratorHandleTag = 0x64;

} // namespace platform::user
