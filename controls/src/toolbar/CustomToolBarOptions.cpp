// Text options (labels, selective text on the right, none) and icon options (small, large).

#include "controls/CustomToolBar.h"

#include "platform/afx/Maps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr CSize kSmallImage(16, 15);
constexpr CSize kLargeImage(24, 24);

} // namespace

// Other methods change the buttons first and call this last. The control resizes itself, the flag
// asks the class library for a new button layout, and the frame, if there is one, arranges its
// bars and refreshes the command states.
void CCustomToolBar::recalculate()
{
    SendMessage(TB_AUTOSIZE);
    m_bDelayedButtonLayout = TRUE;
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->RecalcLayout();
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
}

// Returns the pool index of a text, adding the text only the first time it is seen, so that
// repeated option changes do not fill the pool with copies.
int CCustomToolBar::textIndexOf(const CString& text)
{
    if (!m_pStringMap)
        m_pStringMap = new CMapStringToPtr;
    void* found = nullptr;
    // The index is stored in the pointer value itself. The result of Lookup tells a hit from a
    // miss, so index 0 is a valid entry.
    if (m_pStringMap->Lookup(text, found))
        return static_cast<int>(reinterpret_cast<INT_PTR>(found));
    const std::string strings = std::string(text.GetString()) + '\0';
    const auto index
        = static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings.c_str())));
    // A failed addition is not remembered, so the next call tries again.
    if (index >= 0)
        m_pStringMap->SetAt(text, reinterpret_cast<void*>(static_cast<INT_PTR>(index)));
    return index;
}

// Brings the style of the bar, the catalogue records and the matching buttons in line with one
// option. Pass FALSE for the layout when the caller recalculates itself, as OnToolBarChange does.
void CCustomToolBar::SetTextOptions(int option, BOOL recalculateLayout)
{
    m_nTextOptions = option;
    const DWORD style = GetToolBarCtrl().GetStyle();
    // The list style puts text to the right of the image; the mixed style below then limits it to
    // buttons that have BTNS_SHOWTEXT.
    GetToolBarCtrl().SetStyle(option == toTextOnRight ? (style | TBSTYLE_LIST) : (style & ~TBSTYLE_LIST));
    const DWORD extended = static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
    SendMessage(TB_SETEXTENDEDSTYLE, 0,
        option == toTextOnRight ? (extended | TBSTYLE_EX_MIXEDBUTTONS)
                                : (extended & ~TBSTYLE_EX_MIXEDBUTTONS));

    for (CToolBarButtonInfo& entry : m_buttonCatalogue) {
        TBBUTTON& record = entry.tbButton;
        // Separators and control slots carry no text.
        if (record.fsStyle & TBSTYLE_SEP)
            continue;
        const int index = CommandToIndex(static_cast<UINT>(record.idCommand));
        // An entry that is not on the bar is left as it is, which is why the options are applied
        // again after buttons have been added.
        if (index < 0)
            continue;
        const int text = textIndexOf(entry.btnText);
        // Both flags are cleared first so that nothing from the previous option remains.
        record.fsStyle &= static_cast<BYTE>(~(TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT));
        switch (option) {
        case toTextLabels:
            record.iString = text;
            record.fsStyle |= TBSTYLE_AUTOSIZE;
            break;
        case toTextOnRight:
            record.fsStyle |= TBSTYLE_AUTOSIZE;
            // A button without right-hand text keeps its old string index, but lacks the flag that
            // would show it.
            if (text >= 0 && HasButtonText(static_cast<UINT>(record.idCommand))) {
                record.iString = text;
                record.fsStyle |= BTNS_SHOWTEXT;
            }
            break;
        default:
            record.iString = -1;
            record.fsStyle |= TBSTYLE_AUTOSIZE;
            break;
        }
        // The bar's own state (checked, enabled, hidden) stays.
        TBBUTTON current;
        if (!getButton(index, current))
            continue;
        // Starting from the control's own record, only the text and the style are taken from the
        // catalogue.
        TBBUTTON wanted = current;
        wanted.iString = record.iString;
        wanted.fsStyle = record.fsStyle;
        // Replacing a button only when it differs spares the others. The new one goes in at the
        // same index, so the order holds.
        if (wanted.iString != current.iString || wanted.fsStyle != current.fsStyle) {
            // The control takes a changed text only by a new button.
            GetToolBarCtrl().DeleteButton(index);
            GetToolBarCtrl().InsertButton(index, &wanted);
        }
    }
    // Zero text rows keep the control from showing any text, whatever strings the buttons have.
    GetToolBarCtrl().SetMaxTextRows(option == toTextLabels || option == toTextOnRight ? 1 : 0);
    if (recalculateLayout)
        recalculate();
}

// A value other than small or large is stored, but leaves the images as they are; the buttons are
// still measured again.
void CCustomToolBar::SetIconOptions(int option, BOOL recalculateLayout)
{
    m_nIconOptions = option;
    if (option == ioSmallIcons || option == ioLargeIcons) {
        const CSize size = option == ioSmallIcons ? kSmallImage : kLargeImage;
        // The control takes the new size first, so that the reloaded images are cut to it.
        GetToolBarCtrl().SetBitmapSize(size);
        reloadBitmap(size);
    }
    // The control measures its buttons again when its text rows change.
    const int rows = GetToolBarCtrl().GetTextRows();
    SendMessage(WM_SETREDRAW, FALSE);
    // The row count is raised by one and put back, for instance 1 to 2 to 1, purely to make it
    // change. Redrawing is off meanwhile so the step in between is not seen.
    GetToolBarCtrl().SetMaxTextRows(rows + 1);
    GetToolBarCtrl().SetMaxTextRows(rows);
    SendMessage(WM_SETREDRAW, TRUE);
    if (recalculateLayout)
        recalculate();
}

namespace {

// Bitmap colours that stand for system colours, matched exactly.
struct MappedColour {
    COLORREF from;
    // An index for GetSysColor, so the colour is looked up at the time of mapping.
    int to;
};
constexpr MappedColour kColourMap[] = {
    {RGB(0, 0, 0), COLOR_BTNTEXT},
    {RGB(128, 128, 128), COLOR_BTNSHADOW},
    {RGB(192, 192, 192), COLOR_BTNFACE},
    {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
};

// Changes the colour in place and returns true only on an exact match; RGB(193, 192, 192) stays as
// it is.
bool mapColour(COLORREF& colour)
{
    for (const MappedColour& m : kColourMap)
        if (colour == m.from) {
            colour = ::GetSysColor(m.to);
            return true;
        }
    return false;
}

} // namespace

// Builds a new image strip from the bitmap resource, stretched to the given image size and with
// its standard colours mapped to the system's. Returns false without a resource or images, or when
// a step that is checked fails.
bool CCustomToolBar::reloadBitmap(CSize image)
{
    if (!m_hRsrcImageWell)
        return false; // not loaded from a resource: nothing to load again
    int count = 0;
    // Entries with command id 0 have no image in the strip and are not counted.
    for (size_t i = 0; i < m_buttonCatalogue.size() && static_cast<int>(i) < m_nImageButtons; ++i)
        if (m_buttonCatalogue[i].tbButton.idCommand != 0)
            ++count;
    std::vector<BYTE> dib = platform::afx::bitmapResourceBits(m_hInstImageWell, m_hRsrcImageWell);
    if (count <= 0 || dib.empty())
        return false;
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A palette length of 0 in the header means the full one: 4 bits per pixel give 16 entries.
    // Above 8 bits no palette is reckoned with.
    const size_t colours = header.biBitCount <= 8
        ? (header.biClrUsed ? header.biClrUsed : (size_t{1} << header.biBitCount))
        : 0;
    const bool paletted = header.biBitCount <= 8;
    if (paletted) {
        auto* palette = reinterpret_cast<RGBQUAD*>(dib.data() + header.biSize);
        // Only the first 16 entries are mapped. The change is made in the loaded copy, before the
        // pixels are drawn through it.
        for (size_t i = 0; i < std::min<size_t>(colours, 16); ++i) {
            COLORREF colour = RGB(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
            if (mapColour(colour)) {
                palette[i].rgbRed = GetRValue(colour);
                palette[i].rgbGreen = GetGValue(colour);
                palette[i].rgbBlue = GetBValue(colour);
            }
        }
    }
    // The pixels follow the header and the palette: a 40 byte header and 16 entries of 4 bytes put
    // them at offset 104.
    const BYTE* bits = dib.data() + header.biSize + colours * sizeof(RGBQUAD);
    // Ten images of 24 pixels make a strip 240 wide.
    const int width = count * image.cx;
    // A negative height marks a bitmap stored from the top down; the stretching needs the plain
    // number of rows.
    const int sourceHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made from the screen's context, as a new memory context holds a monochrome bitmap and would
    // give a monochrome result.
    HBITMAP result = ::CreateCompatibleBitmap(screen, width, image.cy);
    ::ReleaseDC(nullptr, screen);
    if (!memory || !result) {
        if (memory)
            ::DeleteDC(memory);
        if (result)
            ::DeleteObject(result);
        return false;
    }
    HGDIOBJ old = ::SelectObject(memory, result);
    ::StretchDIBits(memory, 0, 0, width, image.cy, 0, 0, header.biWidth, sourceHeight, bits, info,
        DIB_RGB_COLORS, SRCCOPY);
    // Without a palette the colours are mapped pixel by pixel on the finished strip, after the
    // stretching.
    if (!paletted)
        for (int y = 0; y < image.cy; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF colour = ::GetPixel(memory, x, y);
                if (mapColour(colour))
                    ::SetPixel(memory, x, y, colour);
            }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    m_sizeImage = image;
    // The bitmap is deleted here only if the bar did not take it; after a success it must be left
    // alone.
    if (!AddReplaceBitmap(result)) {
        ::DeleteObject(result);
        return false;
    }
    return true;
}
