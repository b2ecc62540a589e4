#include "imaging/CaptionedPicture.h"

#include "platform/gdiscope.h"

#include <algorithm>

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};
// With a caption the picture takes this share of the box's height, the text the rest.
constexpr LONG kPictureShareNumerator = 3;
constexpr LONG kPictureShareDenominator = 5;
constexpr LONG kTextMargin = 4;

} // namespace

HBITMAP MakeCaptionedBitmap(CPicture& picture, HDC dc, LONG boxWidth, LONG boxHeight, const char* caption)
{
    boxWidth = std::max<LONG>(boxWidth, 1);
    boxHeight = std::max<LONG>(boxHeight, 1);
    const LONG pictureHeight = caption
        ? std::max<LONG>(boxHeight * kPictureShareNumerator / kPictureShareDenominator, 1)
        : boxHeight;
    CPicture shown(0);
    if (!picture.IsValid() || !picture.Thumbnail(boxWidth, pictureHeight, kWhite, &shown)
        || (caption && !shown.Expand(0, 0, 0, boxHeight - pictureHeight, kWhite))) {
        if (!shown.Create(static_cast<DWORD>(boxWidth), static_cast<DWORD>(boxHeight), 24))
            return nullptr;
        shown.Clear(255);
    }
    HBITMAP bitmap = shown.MakeBitmap(dc);
    if (!bitmap || !caption)
        return bitmap;
    const gdiscope::MemoryDC memory(::CreateCompatibleDC(dc));
    if (!memory)
        return bitmap;
    const gdiscope::Selection selectedBitmap(memory.get(), bitmap);
    const gdiscope::Selection font(memory.get(), ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(memory.get(), TRANSPARENT);
    ::SetTextColor(memory.get(), RGB(0, 0, 0));
    // The text starts a little below the picture's share, clear of its lower edge.
    RECT text{kTextMargin, boxHeight * 2 / 3, boxWidth - kTextMargin, boxHeight - 2};
    ::DrawTextA(memory.get(), caption, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    return bitmap;
}
