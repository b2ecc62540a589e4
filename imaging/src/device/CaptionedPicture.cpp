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

namespace {

// How high the caption's wrapped lines are in a box of the width.
LONG captionHeight(HDC dc, const char* caption, LONG boxWidth)
{
    const gdiscope::MemoryDC memory(::CreateCompatibleDC(dc));
    if (!memory)
        return 0;
    const gdiscope::Selection font(memory.get(), ::GetStockObject(DEFAULT_GUI_FONT));
    RECT text{kTextMargin, 0, boxWidth - kTextMargin, 0};
    ::DrawTextA(memory.get(), caption, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    return text.bottom - text.top;
}

} // namespace

HBITMAP MakeCaptionedBitmap(CPicture& picture, HDC dc, LONG boxWidth, LONG boxHeight, const char* caption)
{
    boxWidth = std::max<LONG>(boxWidth, 1);
    boxHeight = std::max<LONG>(boxHeight, 1);
    // The picture gives the caption the room its lines take, down to a quarter of the box, so
    // that a long caption is not cut.
    const LONG textHeight = caption ? captionHeight(dc, caption, boxWidth) + kTextMargin : 0;
    const LONG pictureHeight = caption
        ? std::clamp<LONG>(boxHeight - textHeight, std::max<LONG>(boxHeight / 4, 1),
            std::max<LONG>(boxHeight * kPictureShareNumerator / kPictureShareDenominator, 1))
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
    // The text starts a little below the picture's share, clear of its lower edge; higher, up to
    // the picture, when its lines need the room.
    const LONG textTop
        = std::max(pictureHeight, std::min(boxHeight * 2 / 3, boxHeight - 2 - textHeight + kTextMargin));
    RECT text{kTextMargin, textTop, boxWidth - kTextMargin, boxHeight - 2};
    ::DrawTextA(memory.get(), caption, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    return bitmap;
}
