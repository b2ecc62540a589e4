#pragma once

// The pieces of the classic look that several controls draw: raised and sunken edges, check
// boxes, radio marks and images centred in a rectangle, in the system colours.

#include "platform/gdi.h"
#include "platform/standardcontrols.h"

namespace platform::controls {

constexpr int kCheckBoxSize = 13;

// The two-pixel raised border of a button (light and highlight above and left, shadow and
// dark shadow below and right).
void drawRaisedEdge(HDC dc, const RECT& rect);
// A check box with a sunken border; check 0 empty, 1 checked, 2 indeterminate (grey mark).
void drawCheckBox(HDC dc, const RECT& box, int check, bool grey);
void drawRadioMark(HDC dc, const RECT& box, bool checked, bool grey);
// An image centred in `area`, or at its top left corner when not `centre`.
void drawImageCentred(HDC dc, const RECT& area, HANDLE image, UINT type, bool enabled, bool centre = true);
// The small arrow of drop-down and scroll buttons, pointing down or up.
void drawArrow(HDC dc, const RECT& area, bool down, COLORREF color);

} // namespace platform::controls
