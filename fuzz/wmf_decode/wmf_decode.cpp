// Feeds arbitrary bytes to the metafile decoder: placeable Windows metafiles and enhanced
// metafiles are checked by the codec and then read and played by the drawing layer. Sizes are
// forced small to keep runs short; one run in eight keeps the metafile's own size.
#include "imaging/MemoryStream.h"
#include "imaging/PictureWMF.h"
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVEL_LEAK_CHECKS 1
#endif
#endif
#ifdef KAVEL_LEAK_CHECKS
// The leak checker's switches (not every compiler ships their header).
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Text in a few faces makes the font engine load its configuration, which loses a few
    // hundred bytes inside the library that reads it, once per process: not the decoder's to
    // answer for, so leak checking pauses while it happens.
#ifdef KAVEL_LEAK_CHECKS
    __lsan_disable();
#endif
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 48, 32);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    ReleaseDC(nullptr, screen);
    for (const char* face : {"Arial", "No such face", "Face \xC3\xA5\xC3\xBF\r"}) {
        LOGFONTA font{};
        font.lfHeight = -12;
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        HFONT handle = CreateFontIndirectA(&font);
        HGDIOBJ old = SelectObject(memory, handle);
        TextOutA(memory, 0, 0, "Ag\xC3\xA5", 4);
        SelectObject(memory, old);
        DeleteObject(handle);
    }
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
#ifdef KAVEL_LEAK_CHECKS
    __lsan_enable();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureWMF picture;
    const bool ownSize = size > 0 && data[size - 1] % 8 == 0;
    picture.Decode(&stream, ownSize ? 0 : 64, ownSize ? 0 : 48);
    return 0;
}
