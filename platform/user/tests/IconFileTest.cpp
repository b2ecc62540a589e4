/*
 * Tests reading icon and cursor files, first through the parser alone and then through the Win32
 * loading calls. The parser tests feed bytes from fixture files, whole or damaged, to readIconFile
 * and look at the decoded image. The loading test takes the same kind of picture from resources
 * and from a file, and judges it by drawing it over white and reading pixels back, so a
 * transparent pixel shows as white.
 */
#include "IconFile.h"
#include "WindowTestSupport.h"
#include "platform/resources.h"

#include <fstream>
#include <iterator>

platform::gdi::ResourceSet kavelUserTestResources();

using platform::user::readIconFile;

namespace {

std::vector<uint8_t> fixture(const char* name)
{
    // A file that can't be opened gives an empty vector, not an error, and the test fails later on
    // its content.
    std::ifstream in(std::string(KAVEL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Draws an icon over white and answers the colours of a few pixels.
COLORREF drawnPixel(HICON icon, int x, int y, int size)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    const COLORREF c = GetPixel(dc, x, y);
    // The DC goes first, because a bitmap can't be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
    return c;
}

} // namespace

TEST(IconFile, TheImageNearestInSizeIsReadWithItsMask)
{
    const auto ico = fixture("two_sizes.ico");
    struct Case {
        int wanted;
        int width;
        uint32_t opaque;
    };
    // The file holds a 16 and a 32 pixel image. A wish for 20 is 4 away from the first and 12 from
    // the second, so it gets 16; 48 gets the larger one. The last pixel tells them apart, red or
    // green, written as alpha, red, green, blue.
    const Case cases[]
        = {{16, 16, 0xFFFF0000}, {20, 16, 0xFFFF0000}, {32, 32, 0xFF00C000}, {48, 32, 0xFF00C000}};
    for (const Case& c : cases) {
        auto image = readIconFile(ico.data(), ico.size(), c.wanted, c.wanted);
        ASSERT_TRUE(image) << c.wanted;
        EXPECT_EQ(image->width, c.width) << c.wanted;
        EXPECT_EQ(image->pixels[static_cast<size_t>(c.width * c.width - 1)], c.opaque) << c.wanted;
    }
    auto small = readIconFile(ico.data(), ico.size(), 16, 16);
    // Indices 0 and 15 are the two ends of the first row in the 16 pixel image.
    EXPECT_EQ(small->transparent[0], 1) << "the left half shows the background";
    EXPECT_EQ(small->transparent[15], 0);
    auto large = readIconFile(ico.data(), ico.size(), 32, 32);
    EXPECT_TRUE(large->hasAlpha);
    EXPECT_EQ(large->transparent[0], 1) << "no alpha, no pixel";

    const auto cur = fixture("pointer.cur");
    auto pointer = readIconFile(cur.data(), cur.size(), 32, 32);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->hotspot.x, 3);
    EXPECT_EQ(pointer->hotspot.y, 7);
}

TEST(IconFile, DamagedFilesAreRefused)
{
    const auto ico = fixture("two_sizes.ico");
    for (size_t size = 0; size < ico.size(); size += 7) {
        std::vector<uint8_t> cut(ico.begin(), ico.begin() + static_cast<long>(size));
        auto image = readIconFile(cut.data(), cut.size(), 32, 32);
        // A cut file may still hold the whole 16 pixel image, and that may be answered although 32
        // was wanted. At least one byte is always missing, so the larger image must never come
        // back.
        if (image) {
            EXPECT_EQ(image->width, 16) << "only a whole image is read, at " << size;
        }
    }
    std::vector<uint8_t> wrongType = ico;
    // Byte 2 is the low byte of the file type, where 1 means icon and 2 cursor; 3 is neither.
    wrongType[2] = 3;
    EXPECT_FALSE(readIconFile(wrongType.data(), wrongType.size(), 32, 32));
    std::vector<uint8_t> farOffset = ico;
    // The directory starts after a 6-byte header and has 16 bytes per entry, with the image offset
    // at byte 12 of an entry. Adding 3 reaches its highest byte, so both offsets, at 21 and 37,
    // become at least 0x7F000000.
    farOffset[6 + 12 + 3] = 0x7F; // the first image's offset far past the end
    farOffset[6 + 16 + 12 + 3] = 0x7F;
    EXPECT_FALSE(readIconFile(farOffset.data(), farOffset.size(), 32, 32));
}

class IconLoading : public WindowSystemTest { };

TEST_F(IconLoading, IconsAndCursorsComeFromResourcesAndFiles)
{
    platform::gdi::registerResources(kavelUserTestResources());
    // A module handle that is not null sends the lookup to the registered resources; null, as used
    // near the end, asks for the system's own icons.
    HINSTANCE program = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1));
    HICON icon = LoadIconA(program, MAKEINTRESOURCEA(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(128)), icon) << "loaded once and shared";
    EXPECT_EQ(drawnPixel(icon, 0, 0, 32), RGB(255, 255, 255)) << "transparent where alpha is 0";
    EXPECT_EQ(drawnPixel(icon, 5, 10, 32), RGB(0, 192, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(drawnPixel(icon, 5, 10, 32), RGB(0, 192, 0)) << "destroying a shared icon is harmless";

    HCURSOR cursor = LoadCursorA(program, MAKEINTRESOURCEA(200));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 7u);
    // GetIconInfo hands out new bitmaps that the caller must delete; the cursor keeps its own.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    HICON fromFile = static_cast<HICON>(
        LoadImageA(nullptr, KAVEL_TEST_DATA_DIR "/two_sizes.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    ASSERT_NE(fromFile, nullptr);
    // The left half of the small image is transparent and shows the white ground, the right half
    // is red.
    EXPECT_EQ(drawnPixel(fromFile, 2, 2, 16), RGB(255, 255, 255));
    EXPECT_EQ(drawnPixel(fromFile, 12, 2, 16), RGB(255, 0, 0));
    DestroyIcon(fromFile);
    EXPECT_EQ(LoadImageA(nullptr, "/nowhere/none.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCEA(999)), nullptr);
}
