// Text written into a picture: rendered white on black through the platform's fonts, then
// every lit pixel set in the picture in the text's colour.

#include "Dib24.h"
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The text record as DrawStringEx accepts it.
constexpr LONG kLargestAlignment = 2;
constexpr LONG kCentred = 1;
constexpr BYTE kLargestCornerRadius = 50;
constexpr BYTE kFallbackCornerRadius = 10;

// The rendering of a text: a temporary picture whose blue channel is lit where the letters are.
struct RenderedText {
    CPicture picture;
    LONG width = 0;
    LONG height = 0;
};

HFONT FontOrDefault(const LOGFONT& font, gdiscope::Object<HFONT>& owned)
{
    owned.reset(CreateFontIndirectA(&font));
    return owned ? owned.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Draws the text into a cleared section of the given size at the rectangle and reads it back.
bool Render(
    HDC memory, const char* text, int length, RECT area, UINT format, LONG width, LONG height, CPicture& out)
{
    gdiscope::Dib24 section = gdiscope::MakeDib24(memory, width, height);
    if (!section.bitmap)
        return false;
    {
        const gdiscope::Selection selected(memory, section.bitmap.get());
        DrawTextA(memory, text, length, &area, format);
    }
    return out.CreateFromHBITMAP(section.bitmap.get());
}

// White letters on an opaque black ground.
void PrepareMemoryDC(HDC memory)
{
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, OPAQUE);
}

RGBQUAD QuadOf(COLORREF colour)
{
    return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

// Whether a pixel of a box lies outside the rounded corner of radius r at its nearest corner.
bool CutByCorner(LONG i, LONG j, LONG width, LONG height, LONG r)
{
    if (r <= 0)
        return false;
    const LONG cx = i < r ? r : (i >= width - r ? width - 1 - r : i);
    const LONG cy = j < r ? r : (j >= height - r ? height - 1 - r : j);
    const int64_t dx = i - cx;
    const int64_t dy = j - cy;
    return dx * dx + dy * dy > int64_t{r} * r;
}

} // namespace

LONG CPicture::DrawString(HDC dc, LONG x, LONG y, const char* text, RGBQUAD color, const char* font,
    LONG height, LONG weight, BYTE italic, BYTE underline, bool setAlpha)
{
    if (m_block == nullptr || text == nullptr)
        return 1;
    const gdiscope::MemoryDC memory(CreateCompatibleDC(dc));
    if (!memory)
        return 1;

    LOGFONT description{};
    if (font != nullptr)
        std::strncpy(description.lfFaceName, font, LF_FACESIZE - 1);
    description.lfHeight = height;
    description.lfWeight = weight;
    description.lfItalic = italic;
    description.lfUnderline = underline;
    gdiscope::Object<HFONT> ownedFont;
    const HFONT chosen = FontOrDefault(description, ownedFont);
    // The former font goes back into the context before the chosen one is deleted.
    const gdiscope::Selection fontSelected(memory.get(), chosen);
    PrepareMemoryDC(memory.get());

    RECT measured{0, 0, 0, 0};
    DrawTextA(memory.get(), text, -1, &measured, DT_CALCRECT);
    const LONG textHeight = measured.bottom;
    const LONG boxWidth = measured.right + textHeight;
    CPicture rendered;
    if (!Render(memory.get(), text, -1, RECT{0, 0, boxWidth, textHeight}, DT_LEFT | DT_TOP, boxWidth,
            textHeight, rendered))
        return 1;

    // y is the text's bottom line counted from the top; stored rows count from the bottom.
    const LONG baseRow = static_cast<LONG>(GetHeight()) - y - 1;
    for (LONG j = 0; j < static_cast<LONG>(rendered.GetHeight()); ++j)
        for (LONG i = 0; i < static_cast<LONG>(rendered.GetWidth()); ++i)
            if (rendered.GetPixelColor(i, j, false).rgbBlue != 0)
                SetPixelColor(x + i, j + baseRow, color, setAlpha);
    return 1;
}

LONG CPicture::DrawStringEx(HDC dc, LONG x, LONG y, tagCxTextInfo* info, bool setAlpha)
{
    if (m_block == nullptr)
        return -1;
    if (info == nullptr)
        return 0;

    // The record is put in range first, for the caller to see too.
    if (info->alignment < 0 || info->alignment > kLargestAlignment)
        info->alignment = kCentred;
    if (info->cornerRadius > kLargestCornerRadius)
        info->cornerRadius = kFallbackCornerRadius;
    if (!(info->backgroundOpacity >= 0.0f && info->backgroundOpacity <= 1.0f))
        info->backgroundOpacity = 0.0f;

    std::optional<gdiscope::ScreenDC> screen;
    if (dc == nullptr)
        screen.emplace();
    const HDC reference = dc != nullptr ? dc : screen->get();
    const gdiscope::MemoryDC memory(CreateCompatibleDC(reference));
    if (!memory)
        return 1;
    gdiscope::Object<HFONT> ownedFont;
    const HFONT chosen = FontOrDefault(info->font, ownedFont);
    const gdiscope::Selection fontSelected(memory.get(), chosen);
    PrepareMemoryDC(memory.get());

    // The record's text need not end inside it: never read past its array. The length is in
    // bytes, so that text of several bytes per character is drawn whole.
    const int length = static_cast<int>(strnlen(info->text, sizeof info->text));
    const LONG lines = 1 + static_cast<LONG>(std::count(info->text, info->text + length, '\r'));
    RECT measured{0, 0, 0, 0};
    DrawTextA(memory.get(), info->text, length, &measured, DT_NOPREFIX | DT_CALCRECT);
    LONG width = measured.right;
    const LONG height = measured.bottom;
    const LONG lineHeight = height / lines;
    if (info->font.lfItalic != 0)
        width += height / 2 / lines;

    LONG radius = 0;
    LONG frame = 0;
    if (info->opaque) {
        radius = lineHeight * info->cornerRadius / 100;
        frame = static_cast<LONG>(static_cast<float>(radius) * 0.29289f);
        width += lineHeight / 3;
    }
    const LONG boxWidth = width + 2 * frame;
    const LONG boxHeight = height + 2 * frame;
    CPicture rendered;
    if (!Render(memory.get(), info->text, length, RECT{frame, frame, frame + width, frame + height},
            static_cast<UINT>(info->alignment) | DT_NOPREFIX, boxWidth, boxHeight, rendered))
        return 1;

    if (info->alignment == kCentred)
        x -= boxWidth / 2;
    else if (info->alignment == kLargestAlignment)
        x -= boxWidth;
    x = std::max<LONG>(x, 0);
    const LONG baseRow = static_cast<LONG>(GetHeight()) - y - 1;

    if (info->opaque) {
        const RGBQUAD background = QuadOf(info->backgroundColor);
        const float opacity = info->backgroundOpacity;
        const bool mixed = opacity > 0.0f && opacity < 1.0f;
        for (LONG j = 0; j < boxHeight; ++j) {
            for (LONG i = 0; i < boxWidth; ++i) {
                if (CutByCorner(i, j, boxWidth, boxHeight, radius))
                    continue;
                RGBQUAD colour = background;
                if (mixed) {
                    const RGBQUAD under = GetPixelColor(x + i, j + baseRow, false);
                    const auto mix = [opacity](BYTE picture, BYTE box) {
                        return static_cast<BYTE>(picture * opacity + box * (1.0f - opacity));
                    };
                    colour = RGBQUAD{mix(under.rgbBlue, background.rgbBlue),
                        mix(under.rgbGreen, background.rgbGreen), mix(under.rgbRed, background.rgbRed), 0};
                }
                SetPixelColor(x + i, j + baseRow, colour, setAlpha);
            }
        }
    }

    const RGBQUAD textColour = QuadOf(info->textColor);
    for (LONG j = 0; j < static_cast<LONG>(rendered.GetHeight()); ++j)
        for (LONG i = 0; i < static_cast<LONG>(rendered.GetWidth()); ++i)
            if (rendered.GetPixelColor(i, j, false).rgbBlue != 0)
                SetPixelColor(x + i, j + baseRow, textColour, setAlpha);
    return 1;
}

void CPicture::InitTextInfo(tagCxTextInfo* info)
{
    if (info == nullptr)
        return;
    std::memset(static_cast<void*>(info), 0, sizeof *info);
    std::strcpy(info->text, "Sample Text 01234\xF5\xFB");
    info->font.lfHeight = -36;
    info->font.lfWeight = 400;
    info->font.lfCharSet = 238;
    info->font.lfQuality = 2;
    std::strcpy(info->font.lfFaceName, "Arial");
    info->textColor = RGB(255, 255, 160);
    info->alignment = kCentred;
    info->opaque = true;
    info->backgroundColor = RGB(32, 96, 0);
    info->backgroundOpacity = 0.0f;
    info->cornerRadius = 20;
}
