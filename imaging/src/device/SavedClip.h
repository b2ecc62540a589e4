#pragma once

// A device context's clip region, put back exactly as it was when the scope ends (no region
// stays no region), so that drawing through a narrower clip leaves the context unchanged.

#include "platform/gdiscope.h"

namespace gdiscope {

class SavedClip {
public:
    explicit SavedClip(HDC dc)
        : m_dc(dc)
        , m_region(CreateRectRgn(0, 0, 0, 0))
    {
        m_hadRegion = m_region && GetClipRgn(dc, m_region.get()) == 1;
    }
    ~SavedClip() { SelectClipRgn(m_dc, m_hadRegion ? m_region.get() : nullptr); }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

    // Narrows the clipping to the part of the rectangle that is visible now.
    void Narrow(const RECT& rect) const
    {
        const Object<HRGN> narrow(CreateRectRgnIndirect(&rect));
        ExtSelectClipRgn(m_dc, narrow.get(), RGN_AND);
    }

private:
    HDC m_dc;
    Object<HRGN> m_region;
    bool m_hadRegion = false;
};

} // namespace gdiscope
