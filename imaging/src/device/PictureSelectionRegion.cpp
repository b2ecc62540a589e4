// The selection as a region of the drawing layer.

#include "imaging/Picture.h"
#include "platform/gdiscope.h"

bool CPicture::SelectionToHRGN(HRGN& region) const
{
    if (m_selection == nullptr || region == nullptr)
        return false;
    const LONG width = static_cast<LONG>(GetWidth());
    const LONG height = static_cast<LONG>(GetHeight());
    // Only fully selected pixels (255) count; rows keep their stored numbers, counted upward.
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = m_selection + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (LONG x = 0; x < width;) {
            if (row[x] != 255) {
                ++x;
                continue;
            }
            const LONG start = x;
            while (x < width && row[x] == 255)
                ++x;
            const gdiscope::Object<HRGN> run(CreateRectRgn(start, y, x, y + 1));
            if (run)
                CombineRgn(region, region, run.get(), RGN_OR);
        }
    }
    return true;
}
