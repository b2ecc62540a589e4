#pragma once

// The font engine reads the system's font configuration the first time text is drawn, and the
// library that reads it loses a few hundred bytes doing so, once per process: not the code
// under test's to answer for. Targets that draw text do that first, with leak checks paused.

#include "platform/gdi.h"

#include <cstring>
#include <initializer_list>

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

namespace fuzzing {

// Runs `work` with leak checks paused.
template <class Work> void withoutLeakChecks(Work&& work)
{
#ifdef KAVEL_LEAK_CHECKS
    __lsan_disable();
#endif
    work();
#ifdef KAVEL_LEAK_CHECKS
    __lsan_enable();
#endif
}

// Draws a little text in each face at each weight into a small memory bitmap.
inline void drawTextInFaces(
    std::initializer_list<const char*> faces, std::initializer_list<LONG> weights, LONG height)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 48, 32);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    ::ReleaseDC(nullptr, screen);
    for (const char* face : faces) {
        for (LONG weight : weights) {
            LOGFONTA font{};
            font.lfHeight = height;
            font.lfWeight = weight;
            std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
            HFONT handle = ::CreateFontIndirectA(&font);
            HGDIOBJ old = ::SelectObject(memory, handle);
            ::TextOutA(memory, 0, 0, "Ag\xC3\xA5", 4);
            ::SelectObject(memory, old);
            ::DeleteObject(handle);
        }
    }
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

} // namespace fuzzing
