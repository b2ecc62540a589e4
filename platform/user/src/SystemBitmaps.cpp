// The system's own bitmaps that programs load without a module, and bitmap resources by name.

#include "platform/gdi.h"
#include "platform/user.h"

#include <array>
#include <cstdint>

namespace {

// The tick of a checked menu item, 14 by 14: "#" is ink (a 0 bit, drawn in the text colour
// when copied onto a colour context), anything else the background (a 1 bit, the background
// colour).
constexpr std::array<const char*, 14> kTick = {
    "..............",
    "..............",
    "..........#...",
    ".........##...",
    "........###...",
    "..#....###....",
    "..##..###.....",
    "..#######.....",
    "...#####......",
    "....###.......",
    ".....#........",
    "..............",
    "..............",
    "..............",
};

HBITMAP makeTick()
{
    // Device bitmap rows are padded to 2 bytes, the leftmost pixel in the highest bit.
    std::array<uint8_t, kTick.size() * 2> bits{};
    for (size_t y = 0; y < kTick.size(); ++y) {
        uint16_t row = 0xFFFF;
        for (int x = 0; x < 14; ++x)
            if (kTick[y][x] == '#')
                row &= static_cast<uint16_t>(~(0x8000u >> x));
        bits[y * 2] = static_cast<uint8_t>(row >> 8);
        bits[y * 2 + 1] = static_cast<uint8_t>(row & 0xFF);
    }
    return CreateBitmap(14, static_cast<int>(kTick.size()), 1, 1, bits.data());
}

} // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    if (!instance) {
        if (IS_INTRESOURCE(name) && reinterpret_cast<uintptr_t>(name) == OBM_CHECK)
            return makeTick();
        if (IS_INTRESOURCE(name))
            return nullptr;
    }
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}
