// The drawing effects' scene: a gradient, a palette pattern, a soft shadow and an 88 % blend,
// with distinct red, green and blue parts so that swapped channels show.

#include "SmokeScenes.h"

#include "platform/random.h"
#include "tooltip/DrawEffects.h"

#include <cstdint>

void paintEffects(HDC dc)
{
    CDrawEffects effects;
    platform::srand(1); // the same noise in every painting
    RECT all{0, 0, kEffectsWidth, kEffectsHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    // Distinct red, green and blue parts everywhere, so that swapped channels show.
    effects.DrawGradient(dc, RECT{10, 10, 170, 90}, RGB(255, 0, 0), RGB(0, 0, 255), true);
    effects.FillEffect(
        dc, 13, RECT{190, 10, 350, 90}, RGB(255, 200, 0), RGB(0, 160, 80), RGB(40, 0, 120), 0, 5);

    // A soft shadow of a square mask, offset like a picture's.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 60;
    info.bmiHeader.biHeight = -60;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (mask) {
        auto* p = static_cast<uint32_t*>(bits);
        for (int i = 0; i < 60 * 60; ++i)
            p[i] = 0x00404040u;
        effects.DrawShadow(dc, 24, 114, 60, 60, mask, true, 7, 7);
        DeleteObject(mask);
    }
    HBRUSH orange = CreateSolidBrush(RGB(255, 128, 0));
    RECT box{20, 110, 80, 170};
    FillRect(dc, &box, orange);
    DeleteObject(orange);

    // A blue block blended at 88 % over a yellow one.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP block = CreateCompatibleBitmap(dc, 120, 70);
    HGDIOBJ old = SelectObject(memory, block);
    HBRUSH blue = CreateSolidBrush(RGB(0, 64, 255));
    RECT blockRect{0, 0, 120, 70};
    FillRect(memory, &blockRect, blue);
    DeleteObject(blue);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    RECT under{190, 110, 350, 190};
    FillRect(dc, &under, yellow);
    DeleteObject(yellow);
    effects.AlphaBitBlt(dc, 210, 115, 120, 70, memory, 0, 0, 88);
    SelectObject(memory, old);
    DeleteObject(block);
    DeleteDC(memory);
}
