/*
 * Draws and measures text for device contexts, and creates the fonts used for it. The entry points
 * check their arguments and decode UTF-8 or UTF-16 to code points, then hand over to textOut() or
 * extent(). Both take the font lock, resolve the context's font and add up advances in device
 * units, so drawn and measured widths agree unless the caller supplies its own spacing.
 * Measurements go back to the caller in logical units. Spacing set by SetTextJustification() and
 * SetTextCharacterExtra() stays in the context's state for later calls.
 */
#include "TextRender.h"

#include <cstring>
#include <numeric>

using namespace platform::gdi;

namespace {

// Works in this order: advances, aligned top-left corner, backgrounds, glyphs, current position.
// The backgrounds must come before the glyphs or they would cover them.
BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& text, const INT* dx)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    auto lock = fontLock();
    auto font = fontOf(*dc);
    std::vector<int> adv;
    if (dx) {
        adv.resize(text.size());
        // The sign is applied apart from the conversion, so a negative spacing moves the next
        // glyph back. The caller's array needs one entry for each code point.
        for (size_t i = 0; i < text.size(); ++i)
            adv[i] = dc->lengthToDevice(dx[i], false) * (dx[i] < 0 ? -1 : 1);
    } else {
        adv = advances(*dc, *font, text);
    }
    const int width = std::accumulate(adv.begin(), adv.end(), 0);
    const FontMetrics& m = font->metrics();
    const UINT align = dc->state.textAlign;
    // With TA_UPDATECP the x and y passed in are ignored and the text starts at the current
    // position.
    const POINT reference = (align & TA_UPDATECP) ? dc->state.position : POINT{x, y};
    const POINT s = dc->toSurface(reference.x, reference.y);
    int left = s.x;
    // TA_CENTER includes the TA_RIGHT bit, so it is compared whole and tested first; otherwise
    // centred text would be treated as right-aligned. TA_BASELINE and TA_BOTTOM below overlap in
    // the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    int top = s.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= m.ascent;
    else if (align & TA_BOTTOM)
        top -= m.height;

    const Paint background = solidPaint(toPixel(plainColor(dc->state.bkColor)));
    std::optional<Region> clip;
    if (rect) {
        const Region box
            = Region::fromRect(surfaceRect(*dc, rect->left, rect->top, rect->right, rect->bottom));
        // The rectangle is filled even when the text is empty, and whatever the background mode
        // is. Filling and clipping are independent options.
        if (options & ETO_OPAQUE)
            paintRegion(*dc, box, background, R2_COPYPEN);
        if (options & ETO_CLIPPED)
            clip = box;
    }
    // In opaque mode the cell behind the text is filled too, as wide as the advances and as high
    // as the font, but not outside the clip.
    if (dc->state.bkMode == OPAQUE && !text.empty()) {
        Region cell = Region::fromRect(left, top, left + width, top + m.height);
        if (clip)
            cell = cell.intersected(*clip);
        paintRegion(*dc, cell, background, R2_COPYPEN);
    }
    drawGlyphs(*dc, *font, left, top, text, adv, clip ? &*clip : nullptr, nullptr);
    if (align & TA_UPDATECP) {
        // The position is kept in logical units, so the device width is converted first.
        // Right-aligned text moves it left, by the width of the run.
        const int logicalWidth = lengthToLogical(*dc, width, false);
        // A centred run leaves the current position where it was.
        if ((align & TA_CENTER) != TA_CENTER)
            dc->state.position.x += (align & TA_RIGHT) ? -logicalWidth : logicalWidth;
    }
    return TRUE;
}

// The width is the sum of the advances, converted once so that rounding does not build up. The
// height comes from the font alone, whatever the text.
BOOL extent(HDC hdc, const std::u32string& text, LPSIZE size)
{
    auto dc = findDC(hdc);
    if (!dc || !size)
        return FALSE;
    auto lock = fontLock();
    auto font = fontOf(*dc);
    const std::vector<int> adv = advances(*dc, *font, text);
    size->cx = lengthToLogical(*dc, std::accumulate(adv.begin(), adv.end(), 0), false);
    size->cy = lengthToLogical(*dc, font->metrics().height, true);
    return TRUE;
}

} // namespace

// Keeps its own copy of the description, so the caller's structure may go away afterwards. The
// last byte of the face name is forced to 0, which guarantees an end to the string.
HFONT CreateFontIndirectA(const LOGFONTA* lf)
{
    if (!lf)
        return nullptr;
    auto font = std::make_shared<Font>();
    font->logFont = *lf;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return addFont(font);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with 0 before narrowing, since a flag such as 0x100 would become 0 if simply cast
    // to BYTE.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A long name is cut to LF_FACESIZE - 1 characters. strncpy adds no terminator then;
    // CreateFontIndirectA() puts it in.
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Heights are converted along the vertical axis and widths along the horizontal one, as the two
// may be scaled differently.
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm)
{
    auto dc = findDC(hdc);
    if (!dc || !tm)
        return FALSE;
    auto lock = fontLock();
    auto font = fontOf(*dc);
    const FontMetrics& m = font->metrics();
    *tm = TEXTMETRICA{};
    tm->tmHeight = lengthToLogical(*dc, m.height, true);
    tm->tmAscent = lengthToLogical(*dc, m.ascent, true);
    tm->tmDescent = lengthToLogical(*dc, m.descent, true);
    tm->tmInternalLeading = lengthToLogical(*dc, m.internalLeading, true);
    tm->tmExternalLeading = lengthToLogical(*dc, m.externalLeading, true);
    tm->tmAveCharWidth = lengthToLogical(*dc, m.aveCharWidth, false);
    tm->tmMaxCharWidth = lengthToLogical(*dc, m.maxCharWidth, false);
    tm->tmWeight = m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = m.italic;
    tm->tmUnderlined = m.underline;
    tm->tmStruckOut = m.strikeOut;
    // As the desktop API has it, the "fixed pitch" bit is set for variable-pitch fonts.
    tm->tmPitchAndFamily
        = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
    // The character set is the one asked for in the selected font, not a property of the font that
    // was found for it.
    tm->tmCharSet = dc->state.font ? dc->state.font->logFont.lfCharSet : DEFAULT_CHARSET;
    return TRUE;
}

// Without a buffer the result is the size needed, terminator included; with one it is the number
// of characters copied, terminator excluded. A 9-letter name and a size of 5 copy 4 letters and
// return 4.
int GetTextFaceA(HDC hdc, int size, LPSTR face)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0;
    auto lock = fontLock();
    const std::string name = fontOf(*dc)->metrics().family;
    if (!face)
        return static_cast<int>(name.size() + 1);
    if (size <= 0)
        return 0;
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = 0;
    return static_cast<int>(n);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    if (length < 0 || (!text && length > 0))
        return FALSE;
    return extent(dc, decodeUtf8(text, length), size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    if (length < 0 || (!text && length > 0))
        return FALSE;
    return extent(dc, decodeUtf16(text, length), size);
}

// Gives the running extent after each code point and how many fit in maxExtent. Both dx and fit
// may be null. The whole text is measured even past the limit, so dx and size cover all of it.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    auto dc = findDC(hdc);
    if (!dc || length < 0 || (!text && length > 0) || !size)
        return FALSE;
    auto lock = fontLock();
    auto font = fontOf(*dc);
    const std::u32string u = decodeUtf8(text, length);
    const std::vector<int> adv = advances(*dc, *font, u);
    int total = 0;
    int fitting = 0;
    for (size_t i = 0; i < adv.size(); ++i) {
        total += adv[i];
        // Converts the running total instead of adding converted advances, so rounding errors do
        // not pile up along the text.
        const int logical = lengthToLogical(*dc, total, false);
        if (dx)
            dx[i] = logical;
        if (logical <= maxExtent)
            fitting = static_cast<int>(i + 1);
    }
    if (fit)
        *fit = fitting;
    size->cx = lengthToLogical(*dc, total, false);
    size->cy = lengthToLogical(*dc, font->metrics().height, true);
    return TRUE;
}

// Both ends of the range are included, so the caller's array needs last - first + 1 entries.
// Ranges of more than 65536 characters are refused.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths)
{
    auto dc = findDC(hdc);
    if (!dc || !widths || last < first || last - first > 0xFFFF)
        return FALSE;
    auto lock = fontLock();
    auto font = fontOf(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = lengthToLogical(*dc, font->advance(c), false);
    return TRUE;
}

// The extra space is stored in device units, converted with the mapping in force now. A break
// count of 0 or less switches justification off.
BOOL SetTextJustification(HDC hdc, int extra, int breaks)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    dc->state.justifyExtra = breaks > 0 ? dc->lengthToDevice(extra, false) * (extra < 0 ? -1 : 1) : 0;
    dc->state.justifyBreaks = breaks > 0 ? breaks : 0;
    return TRUE;
}

// Stores the value as given, unlike SetTextJustification(). Failure has a value of its own because
// 0 is an ordinary previous setting.
int SetTextCharacterExtra(HDC hdc, int extra)
{
    auto dc = findDC(hdc);
    if (!dc)
        return static_cast<int>(0x80000000);
    const int previous = dc->state.charExtra;
    dc->state.charExtra = extra;
    return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (length < 0 || (!text && length > 0))
        return FALSE;
    return textOut(dc, x, y, 0, nullptr, decodeUtf8(text, length), nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (length < 0 || (!text && length > 0))
        return FALSE;
    return textOut(dc, x, y, 0, nullptr, decodeUtf16(text, length), nullptr);
}

BOOL ExtTextOutA(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    if (!text && length > 0)
        return FALSE;
    const std::u32string u = decodeUtf8(text, static_cast<int>(length));
    // Advances are given per byte; they only line up with plain single-byte text.
    return textOut(dc, x, y, options, rect, u, u.size() == length ? dx : nullptr);
}

BOOL ExtTextOutW(
    HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx)
{
    if (!text && length > 0)
        return FALSE;
    const std::u32string u = decodeUtf16(text, static_cast<int>(length));
    // A surrogate pair is two units but one code point, so the caller's spacing no longer lines
    // up; the font's own advances are used instead.
    return textOut(dc, x, y, options, rect, u, u.size() == length ? dx : nullptr);
}
