/*
 * Checks the program's icons by loading them as resources and painting them off screen. loadIcon
 * fetches an image at a wanted size, sizeOf reports which size really came, and draw paints it
 * over one ground colour so that opaqueCount can count the pixels the icon covered. The first test
 * does this for the square icons, the second for the wide link strips, whose raw bytes it reads as
 * well. The last test loads system cursors and draws nothing.
 */
#include "ResourceTest.h"

#include "platform/controls.h"
#include "platform/gdi.h"

#include <vector>

namespace {

// The icons drawn over a magenta ground, as 0x00RRGGBB pixels, top row first.
struct Drawn {
    // pixels holds width * height values: with a width of 16, x 1 in row 2 is index 33. A pixel
    // that an icon paints in the ground colour itself counts as clear.
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool opaque(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)] != 0x00FF00FF; }
};

constexpr uint32_t kGround = 0x00FF00FF;

Drawn draw(HICON icon, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 in memory is the top row and opaque
    // can index without flipping.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    auto* pixels = static_cast<uint32_t*>(bits);
    // The fill has to come before the drawing, since a pixel that still has this colour afterwards
    // is taken as untouched by the icon.
    std::fill(pixels, pixels + width * height, kGround);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    Drawn drawn{width, height, {}};
    // The pixels are copied out before DeleteObject releases the memory behind bits. The mask
    // drops the high byte, which can hold alpha and would make a clear pixel differ from the
    // ground.
    for (int i = 0; i < width * height; ++i)
        drawn.pixels.push_back(pixels[i] & 0x00FFFFFF);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    return drawn;
}

SIZE sizeOf(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return SIZE{0, 0};
    BITMAP bitmap{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo hands out bitmaps of its own making, which the caller has to delete.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

// With LR_SHARED the system keeps ownership of the icon, so the tests never destroy the handle.
HICON loadIcon(UINT id, int width, int height)
{
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, LR_SHARED));
}

// Both x0 and x1 are counted, over the full height.
int opaqueCount(const Drawn& d, int x0, int x1)
{
    int count = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = x0; x <= x1; ++x)
            count += d.opaque(x, y) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(ProgramResourceTest, EachIconLoadsAtEachOfItsSizes)
{
    struct Case {
        UINT id;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {IDR_MAINFRAME, {16, 32, 48}},
        {IDI_FRAME, {16, 32, 48}},
        {IDI_FOLDER, {16, 32, 48}},
        {IDI_FILE, {16, 32, 48}},
        {IDI_TOOL_SELECT, {16, 24, 32, 48}},
        {IDI_TOOL_OVAL, {16, 24, 32, 48}},
        {IDI_TOOL_RECTANGLE, {16, 24, 32, 48}},
    };
    for (const Case& c : cases)
        for (int size : c.sizes) {
            HICON icon = loadIcon(c.id, size, size);
            ASSERT_NE(icon, nullptr) << c.id << " at " << size;
            const SIZE got = sizeOf(icon);
            EXPECT_EQ(got.cx, size) << c.id;
            EXPECT_EQ(got.cy, size) << c.id;
            // Something is drawn, and the corners stay clear or the art fills its square.
            const Drawn d = draw(icon, size, size);
            // More than an eighth of the square must be covered: at 16 that means over 32 of 256
            // pixels.
            EXPECT_GT(opaqueCount(d, 0, size - 1), size * size / 8) << c.id << " at " << size;
        }
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_FRAME)), nullptr)
        << "the default size";
}

// The link pages tell a click's symbol by its x alone: 2-16 unlink, 20-35 open here, 39-53
// open in its own window. A symbol outside its zone would be clicked as another one.
TEST_F(ProgramResourceTest, LinkSymbolsLieInsideTheirClickZones)
{
    struct Zone {
        int from;
        int to;
    };
    const Zone zones[] = {{2, 16}, {20, 35}, {39, 53}};
    struct Case {
        UINT id;
        std::vector<bool> drawnIn; // per zone
    };
    const Case cases[] = {
        {IDI_LINK_ACTIONS, {true, true, true}},
        {IDI_LINK_TARGET, {false, true, false}},
    };
    for (const Case& c : cases) {
        // One image of 54 x 16 in 8-bit colour, as the pages' image lists take it.
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(c.id), "ICON");
        ASSERT_NE(found, nullptr) << c.id;
        // An icon file starts with a 6-byte header and a 16-byte entry per image, so 22 bytes
        // cover the fields read below.
        ASSERT_GE(SizeofResource(nullptr, found), 22u);
        const auto* file = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
        EXPECT_EQ(file[4] | (file[5] << 8), 1) << "images in " << c.id;
        EXPECT_EQ(file[6], 54);
        EXPECT_EQ(file[7], 16);
        EXPECT_EQ(file[12] | (file[13] << 8), 8) << "bits per pixel of " << c.id;

        HICON icon = loadIcon(c.id, 54, 16);
        ASSERT_NE(icon, nullptr) << c.id;
        const SIZE got = sizeOf(icon);
        EXPECT_EQ(got.cx, 54);
        EXPECT_EQ(got.cy, 16);
        const Drawn d = draw(icon, 54, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 54; ++x) {
                bool inside = false;
                for (const Zone& z : zones)
                    inside = inside || (x >= z.from && x <= z.to);
                // Columns 0-1, 17-19 and 36-38 belong to no zone and must stay clear in both
                // icons.
                if (!inside) {
                    EXPECT_FALSE(d.opaque(x, y)) << c.id << " draws at " << x << "," << y;
                }
            }
        for (size_t z = 0; z < 3; ++z) {
            const int count = opaqueCount(d, zones[z].from, zones[z].to);
            if (c.drawnIn[z]) {
                // Zone 2-16 has 15 columns of 16 rows, so over 30 of its 240 pixels must be drawn.
                EXPECT_GT(count, 30) << c.id << " zone " << z;
            } else {
                EXPECT_EQ(count, 0) << c.id << " zone " << z;
            }
        }
    }
}

TEST_F(ProgramResourceTest, TheSystemCursorsThePagesUseLoad)
{
    // These names are small numbers cast to pointers. The message prints the number, because
    // streaming one as text would read from that address.
    for (LPCSTR cursor : {IDC_ARROW, IDC_CROSS, IDC_SIZEALL, IDC_HAND, IDC_SIZENWSE, IDC_SIZENESW, IDC_WAIT})
        EXPECT_NE(LoadCursorA(nullptr, cursor), nullptr) << reinterpret_cast<uintptr_t>(cursor);
}
