/*
 * Supplies the standard cursors and keeps the current cursor, its position and the double-click
 * time in the shared UI state. A standard cursor is drawn on first use from a formula that says
 * which pixels are ink, then kept in a map by id. Other names, and any request with an instance,
 * go to the program's resources. A change of cursor is passed on to the display, and setting the
 * position goes through the normal mouse input.
 */
#include "UiState.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace platform::user {

HCURSOR cursorFromResource(HINSTANCE instance, LPCSTR name);

namespace {

constexpr int kCursorSize = 32;

// Whether a pixel of a standard cursor is ink, for a few recognisable outlines.
bool inkOf(WORD id, int x, int y)
{
    // Coordinates run from the top left corner of the 32 by 32 cell, and each formula bounds its
    // own shape.
    switch (id) {
    case IDC_ARROW_ID:
        // The head widens down to row 11, which reaches x = 10 (5 + 5). Row 12 drops the second
        // half and reaches only x = 6.
        return y < 17 && x <= y / 2 + (y < 12 ? y / 2 : 0) && x <= y;
    case IDC_IBEAM_ID:
        return (x == 8 && y >= 2 && y < 18) || ((y == 2 || y == 17) && x >= 5 && x <= 11);
    case IDC_CROSS_ID:
        return (x == 8 && y < 17) || (y == 8 && x < 17);
    case IDC_SIZEWE_ID:
        return y == 8 || (std::abs(y - 8) < 4 - x && x < 4) || (std::abs(y - 8) < x - 12 && x > 12);
    case IDC_SIZENS_ID:
        return x == 8 || (std::abs(x - 8) < 4 - y && y < 4) || (std::abs(x - 8) < y - 12 && y > 12);
    case IDC_SIZENWSE_ID:
        return x == y && x < 17;
    case IDC_SIZENESW_ID:
        return x + y == 16;
    case IDC_SIZEALL_ID:
        return (x == 8 && y < 17) || (y == 8 && x < 17) || (std::abs(x - 8) + std::abs(y - 8) == 8);
    case IDC_HAND_ID:
        return (x >= 5 && x <= 7 && y < 16) || (x >= 5 && x <= 14 && y >= 8 && y < 16);
    case IDC_WAIT_ID:
    case IDC_APPSTARTING_ID:
        // An hourglass: row 2 spans x = 2 to 10, as 6 * 6 / 8 is 4, and row 8 narrows to the
        // single pixel x = 6.
        return (y == 0 || y == 16) ? x < 12 : (std::abs(x - 6) <= std::abs(y - 8) * 6 / 8 && y < 17);
    default:
        // Ids without a formula of their own get the outline of a 12 by 12 square.
        return x < 12 && y < 12 && (x == 0 || y == 0 || x == 11 || y == 11);
    }
}

POINT hotspotOf(WORD id)
{
    switch (id) {
    case IDC_ARROW_ID:
    case IDC_HAND_ID:
    case IDC_APPSTARTING_ID:
        // The hand points with the middle of its finger, columns 5 to 7, so its hotspot is at x =
        // 6. The arrows use the top left corner.
        return POINT{id == IDC_HAND_ID ? 6 : 0, 0};
    default:
        return POINT{8, 8};
    }
}

HCURSOR makeCursor(WORD id)
{
    // A monochrome cursor: the AND mask over the XOR mask, each a row of 4 bytes.
    std::vector<uint8_t> bits(kCursorSize * 2 * 4, 0);
    // Both masks start at 0, which gives black. Setting the AND bit where there is no ink lets the
    // screen show through. The leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x80 >> 2
    // = 0x20.
    for (int y = 0; y < kCursorSize; ++y)
        for (int x = 0; x < kCursorSize; ++x) {
            uint8_t* andRow = bits.data() + y * 4;
            if (!inkOf(id, x, y))
                andRow[x / 8] = static_cast<uint8_t>(andRow[x / 8] | (0x80 >> (x % 8)));
        }
    HBITMAP mask = CreateBitmap(kCursorSize, kCursorSize * 2, 1, 1, bits.data());
    ICONINFO info;
    info.fIcon = FALSE;
    const POINT hot = hotspotOf(id);
    info.xHotspot = static_cast<DWORD>(hot.x);
    info.yHotspot = static_cast<DWORD>(hot.y);
    info.hbmMask = mask;
    HCURSOR cursor = gdi::CreateSharedIconIndirect(&info);
    DeleteObject(mask);
    return cursor;
}

std::map<WORD, HCURSOR>& standardCursors()
{
    static std::map<WORD, HCURSOR> cursors;
    return cursors;
}

// Decides which ids are drawn here. An id left out is looked up in the resources instead.
bool isStandard(WORD id)
{
    switch (id) {
    case IDC_ARROW_ID:
    case IDC_IBEAM_ID:
    case IDC_WAIT_ID:
    case IDC_CROSS_ID:
    case IDC_UPARROW_ID:
    case IDC_SIZENWSE_ID:
    case IDC_SIZENESW_ID:
    case IDC_SIZEWE_ID:
    case IDC_SIZENS_ID:
    case IDC_SIZEALL_ID:
    case IDC_NO_ID:
    case IDC_HAND_ID:
    case IDC_APPSTARTING_ID:
    case IDC_HELP_ID:
        return true;
    default:
        return false;
    }
}

} // namespace

} // namespace platform::user

using namespace platform::user;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    // A name given as a string becomes id 0, which is not in the standard list, so it goes to the
    // resources.
    const WORD id = IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<uintptr_t>(name)) : 0;
    if (instance || !isStandard(id))
        return cursorFromResource(instance, name); // the program's own, from its resources
    HCURSOR& slot = standardCursors()[id];
    // The kept handle is tested before use, so a cursor destroyed in the meantime is made again.
    // GetIconInfo hands out new bitmaps on success, which must be deleted here or each load would
    // leak them.
    ICONINFO probe;
    if (!slot || !GetIconInfo(slot, &probe)) {
        slot = makeCursor(id);
    } else {
        DeleteObject(probe.hbmMask);
        if (probe.hbmColor)
            DeleteObject(probe.hbmColor);
    }
    return slot;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = ui().cursor;
    // The display hears of real changes only, so setting the same cursor again on every mouse move
    // costs nothing there.
    if (cursor != old) {
        ui().cursor = cursor;
        display().cursorChanged(cursor);
    }
    return old;
}

HCURSOR GetCursor()
{
    return ui().cursor;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = ui().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Moving the cursor is a mouse move like any other.
    inputMouseMove(POINT{x, y});
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return ui().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    // Zero restores the default of 500 milliseconds.
    ui().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}
