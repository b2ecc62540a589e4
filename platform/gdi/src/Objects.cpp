/*
 * Holds the drawing objects behind GDI handles and implements the calls that create, select, query
 * and delete them. Each kind lives in its own table: a create call fills a shared object, adds it
 * and returns the handle, and later calls find the object by trying the tables in turn. A
 * context's state keeps each selected object beside its handle, and the two must change together.
 * Stock objects are built together on first request, sit in the same tables and carry a flag that
 * makes DeleteObject leave them in place.
 */
#include "Objects.h"

#include <cstring>

namespace platform::gdi {

// Kind tags of the drawing layer's tables; other layers use tags below 0x40.
HandleTable<DeviceContext>& dcTable()
{
    // A function-local static is built on first use, so a table is ready even when called during
    // another file's static initialisation. The other tables follow the same pattern.
    static HandleTable<DeviceContext> table(0x40);
    return table;
}
HandleTable<Bitmap>& bitmapTable()
{
    static HandleTable<Bitmap> table(0x41);
    return table;
}
HandleTable<Pen>& penTable()
{
    static HandleTable<Pen> table(0x42);
    return table;
}
HandleTable<Brush>& brushTable()
{
    static HandleTable<Brush> table(0x43);
    return table;
}
HandleTable<Font>& fontTable()
{
    static HandleTable<Font> table(0x44);
    return table;
}
HandleTable<RegionObject>& regionTable()
{
    static HandleTable<RegionObject> table(0x45);
    return table;
}
HandleTable<Palette>& paletteTable()
{
    static HandleTable<Palette> table(0x46);
    return table;
}
// Icons stand apart from the other kinds: DeleteObject and GetObjectType do not look here, and
// liveIconCount counts them separately.
HandleTable<Icon>& iconTable()
{
    static HandleTable<Icon> table(0x47);
    return table;
}

// Hands the object to its table and returns the table's value as a typed handle. The add functions
// below work the same way and do not check their argument.
HPEN addPen(std::shared_ptr<Pen> pen)
{
    return handleOf<HPEN>(penTable().add(std::move(pen)));
}
HBRUSH addBrush(std::shared_ptr<Brush> brush)
{
    return handleOf<HBRUSH>(brushTable().add(std::move(brush)));
}
HFONT addFont(std::shared_ptr<Font> font)
{
    return handleOf<HFONT>(fontTable().add(std::move(font)));
}
HPALETTE addPalette(std::shared_ptr<Palette> palette)
{
    return handleOf<HPALETTE>(paletteTable().add(std::move(palette)));
}
// Wraps the surface in a new bitmap object. The dibSection flag decides later what GetObjectA
// reports: the row padding, the pointer to the bits and whether a DIBSECTION can be filled.
HBITMAP addBitmap(std::shared_ptr<Surface> surface, bool dibSection)
{
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->surface = std::move(surface);
    bitmap->dibSection = dibSection;
    return handleOf<HBITMAP>(bitmapTable().add(std::move(bitmap)));
}
HRGN addRegion(Region region)
{
    auto object = std::make_shared<RegionObject>();
    object->region = std::move(region);
    return handleOf<HRGN>(regionTable().add(std::move(object)));
}
HDC addDC(std::shared_ptr<DeviceContext> dc)
{
    return handleOf<HDC>(dcTable().add(std::move(dc)));
}

// Computes a * b / c, rounded to the nearest integer. The product is held in 64 bits, so it cannot
// overflow before the division. A zero divisor or a result outside the int range gives -1, which a
// caller cannot tell from a true result of -1.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    // Division truncates towards zero, so half the divisor is added first. For 5 * 1 / 2 that is
    // (5 + 1) / 2 = 3, and for -5 * 1 / 2 it is (-5 - 1) / 2 = -3.
    int64_t result = (product
                         + (((product < 0) != (c < 0)) ? -(static_cast<int64_t>(std::abs(c)) / 2)
                                                       : static_cast<int64_t>(std::abs(c)) / 2))
        / c;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

namespace {

LOGFONTA stockLogFont(LONG height, LONG weight, const char* face, BYTE pitch)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = pitch;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Handles of the stock objects, indexed by the GDI stock constants. An index that the constructor
// does not assign, such as 9, stays null. The default bitmap is kept apart because it has no stock
// index.
struct StockObjects {
    HGDIOBJ objects[20] = {};
    HBITMAP bitmap = nullptr;

    StockObjects()
    {
        // These helpers set the stock flag before adding the object. They use the add functions
        // directly and must not call GetStockObject, which would re-enter the construction of the
        // static that is still being built.
        auto brush = [](UINT style, COLORREF color, bool dc = false) {
            auto b = std::make_shared<Brush>();
            b->stock = true;
            b->style = style;
            b->color = color;
            b->dcBrush = dc;
            return static_cast<HGDIOBJ>(addBrush(b));
        };
        auto pen = [](int style, COLORREF color, bool dc = false) {
            auto p = std::make_shared<Pen>();
            p->stock = true;
            p->style = style;
            p->color = color;
            p->dcPen = dc;
            return static_cast<HGDIOBJ>(addPen(p));
        };
        auto font = [](const LOGFONTA& lf) {
            auto f = std::make_shared<Font>();
            f->stock = true;
            f->logFont = lf;
            return static_cast<HGDIOBJ>(addFont(f));
        };
        objects[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        objects[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        objects[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        objects[NULL_BRUSH] = brush(BS_NULL, 0);
        objects[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        objects[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        objects[NULL_PEN] = pen(PS_NULL, 0);
        objects[OEM_FIXED_FONT] = font(stockLogFont(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN));
        objects[ANSI_FIXED_FONT] = font(stockLogFont(12, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN));
        objects[ANSI_VAR_FONT]
            = font(stockLogFont(13, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
        objects[SYSTEM_FONT] = font(stockLogFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
        // Shares the system font's handle rather than making a second font, so it must come after
        // the system font is assigned.
        objects[DEVICE_DEFAULT_FONT] = objects[SYSTEM_FONT];
        objects[SYSTEM_FIXED_FONT] = font(stockLogFont(15, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN));
        // By the LOGFONT convention a negative height asks for a character height, while the
        // positive heights above ask for a cell height that includes internal leading.
        objects[DEFAULT_GUI_FONT]
            = font(stockLogFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
        // In GDI the DC brush and DC pen draw in a colour set per context. The last argument marks
        // these two, so they can be told from the plain white brush and black pen.
        objects[DC_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255), true);
        objects[DC_PEN] = pen(PS_SOLID, RGB(0, 0, 0), true);

        auto palette = std::make_shared<Palette>();
        palette->stock = true;
        static const BYTE kSystemColours[20][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
            {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
            {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : kSystemColours)
            palette->entries.push_back({c[0], c[1], c[2], 0});
        objects[DEFAULT_PALETTE] = addPalette(palette);

        // A single monochrome pixel, the bitmap that GDI gives a new memory context until another
        // is selected.
        auto surface = std::make_shared<Surface>(1, 1, 1);
        surface->setMonochrome(true);
        auto b = std::make_shared<Bitmap>();
        b->stock = true;
        b->surface = surface;
        bitmap = handleOf<HBITMAP>(bitmapTable().add(b));
    }
};

// Builds the whole set on the first call. The tables it fills finish construction before it does,
// so at exit they are destroyed after it.
StockObjects& stock()
{
    static StockObjects objects;
    return objects;
}

} // namespace

HBITMAP defaultBitmap()
{
    return stock().bitmap;
}

// Starting attributes of a context: black pen, white brush, system font and default palette. Each
// is stored as a handle and as the object found from it. No bitmap is set here.
DCState defaultState()
{
    DCState s;
    s.hpen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    s.pen = findPen(s.hpen);
    s.hbrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    s.brush = findBrush(s.hbrush);
    s.hfont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    s.font = findFont(s.hfont);
    s.hpalette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    s.palette = findPalette(s.hpalette);
    return s;
}

// Includes contexts and, once they have been built, the stock objects. A comparison of two counts
// therefore shifts if the first stock request falls between them.
size_t liveGdiObjectCount()
{
    return dcTable().size() + bitmapTable().size() + penTable().size() + brushTable().size()
        + fontTable().size() + regionTable().size() + paletteTable().size();
}

size_t liveIconCount()
{
    return iconTable().size();
}

} // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index)
{
    // The bound matches the size of the objects array. Indices inside it that have no object also
    // return null.
    if (index < 0 || index >= 20)
        return nullptr;
    return stock().objects[index];
}

// Tries each table until one knows the handle. Contexts are the only kind that needs the object
// itself, because the memory flag chooses between two types. An unknown handle, or an icon, gives
// 0.
DWORD GetObjectType(HGDIOBJ object)
{
    const uintptr_t v = valueOf(object);
    if (auto dc = dcTable().get(v))
        return dc->memory ? OBJ_MEMDC : OBJ_DC;
    if (penTable().contains(v))
        return OBJ_PEN;
    if (brushTable().contains(v))
        return OBJ_BRUSH;
    if (fontTable().contains(v))
        return OBJ_FONT;
    if (bitmapTable().contains(v))
        return OBJ_BITMAP;
    if (regionTable().contains(v))
        return OBJ_REGION;
    if (paletteTable().contains(v))
        return OBJ_PAL;
    return 0;
}

// Puts an object into the slot for its kind and returns the handle that was there, which callers
// keep to restore it later. A null or unknown handle, or an unknown context, changes nothing and
// returns null. Palettes are not accepted here and go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    auto dc = findDC(hdc);
    if (!dc || !object)
        return nullptr;
    DCState& s = dc->state;
    const uintptr_t v = valueOf(object);
    if (auto pen = penTable().get(v)) {
        HGDIOBJ previous = s.hpen;
        s.pen = pen;
        s.hpen = static_cast<HPEN>(object);
        return previous;
    }
    if (auto brush = brushTable().get(v)) {
        HGDIOBJ previous = s.hbrush;
        s.brush = brush;
        s.hbrush = static_cast<HBRUSH>(object);
        return previous;
    }
    if (auto font = fontTable().get(v)) {
        HGDIOBJ previous = s.hfont;
        s.font = font;
        s.hfont = static_cast<HFONT>(object);
        return previous;
    }
    if (auto bitmap = bitmapTable().get(v)) {
        // Only a memory context can change its bitmap. The refusal comes before any state is
        // touched.
        if (!dc->memory)
            return nullptr;
        HGDIOBJ previous = s.hbitmap;
        s.bitmap = bitmap;
        s.hbitmap = static_cast<HBITMAP>(object);
        // The context takes over the bitmap's own surface, so the two share pixels. The visible
        // value belonged to the previous surface and is cleared with the switch.
        dc->surface = bitmap->surface;
        dc->visible.reset();
        return previous;
    }
    // A region is not kept as a selected object: it becomes the clip region, and the return value
    // is the region kind as a number, not a handle to restore.
    if (regionTable().contains(v)) {
        const int kind = SelectClipRgn(hdc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(kind));
    }
    return nullptr;
}

// Answers from the handles stored in the state. Regions and other types without a stored handle
// give null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    auto dc = findDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.hpen;
    case OBJ_BRUSH:
        return dc->state.hbrush;
    case OBJ_FONT:
        return dc->state.hfont;
    case OBJ_BITMAP:
        return dc->state.hbitmap;
    case OBJ_PAL:
        return dc->state.hpalette;
    default:
        return nullptr;
    }
}

// Removes the object from the table that knows the handle. Stock objects report success but stay,
// so callers may delete what they were given without checking. Contexts and icons are not
// searched, so their handles return FALSE.
BOOL DeleteObject(HGDIOBJ object)
{
    const uintptr_t v = valueOf(object);
    // Gives -1 when the table does not know the handle, which keeps "not here" apart from a BOOL
    // result.
    auto removeFrom = [v](auto& table) -> int {
        auto found = table.get(v);
        if (!found)
            return -1;
        if (found->stock)
            return TRUE;
        table.remove(v);
        return TRUE;
    };
    // The list is evaluated in full before the loop starts, so every table is tried even after a
    // match; the loop only picks out the one that answered.
    for (int result : {removeFrom(penTable()), removeFrom(brushTable()), removeFrom(fontTable()),
             removeFrom(bitmapTable()), removeFrom(regionTable()), removeFrom(paletteTable())})
        if (result >= 0)
            return result;
    return FALSE;
}

namespace {

// Shared size rules of GetObjectA. A null buffer asks for the size needed, and a short buffer gets
// the leading bytes: a size of 8 for a 16-byte source copies and returns 8.
int copyOut(const void* source, int sourceSize, int size, LPVOID buffer)
{
    if (!buffer)
        return sourceSize;
    if (size <= 0)
        return 0;
    const int n = size < sourceSize ? size : sourceSize;
    std::memcpy(buffer, source, static_cast<size_t>(n));
    return n;
}

} // namespace

// Fills the GDI structure for the object's kind and returns the bytes copied, or 0 for an unknown
// handle. A palette reports only its entry count, as a WORD.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    const uintptr_t v = valueOf(object);
    if (auto pen = penTable().get(v)) {
        LOGPEN lp;
        lp.lopnStyle = static_cast<UINT>(pen->style);
        lp.lopnWidth = {pen->width, 0};
        lp.lopnColor = pen->color;
        return copyOut(&lp, sizeof lp, size, buffer);
    }
    if (auto brush = brushTable().get(v)) {
        LOGBRUSH lb;
        lb.lbStyle = brush->style;
        lb.lbColor = brush->color;
        lb.lbHatch = static_cast<ULONG_PTR>(brush->hatch);
        return copyOut(&lb, sizeof lb, size, buffer);
    }
    if (auto font = fontTable().get(v))
        return copyOut(&font->logFont, sizeof(LOGFONTA), size, buffer);
    if (auto palette = paletteTable().get(v)) {
        const WORD count = static_cast<WORD>(palette->entries.size());
        return copyOut(&count, sizeof count, size, buffer);
    }
    // Device rows are rounded up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15)
    // / 16 = 5 words, so 10 bytes. The same row in a DIB section takes 12.
    if (auto bitmap = bitmapTable().get(v)) {
        const Surface& s = *bitmap->surface;
        DIBSECTION ds;
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = s.width();
        ds.dsBm.bmHeight = s.height();
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bitsPerPixel());
        // Device bitmaps report rows padded to 2 bytes, DIB sections to 4.
        ds.dsBm.bmWidthBytes = bitmap->dibSection
            ? static_cast<LONG>(s.stride())
            : static_cast<LONG>(((static_cast<int64_t>(s.width()) * s.bitsPerPixel() + 15) / 16) * 2);
        ds.dsBm.bmBits = bitmap->dibSection ? bitmap->surface->bits() : nullptr;
        if (!bitmap->dibSection)
            return copyOut(&ds.dsBm, sizeof(BITMAP), size, buffer);
        // The full structure needs a buffer that holds all of it. A smaller one, or a null size
        // query, gets the plain BITMAP answer even for a DIB section, which suits callers that
        // know only BITMAP.
        if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.width();
            // A negative height is how a bitmap header marks rows stored from the top down.
            ds.dsBmih.biHeight = s.topDown() ? -s.height() : s.height();
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(s.bitsPerPixel());
            ds.dsBmih.biCompression = BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(s.byteSize());
            ds.dsBmih.biClrUsed = static_cast<DWORD>(s.palette().size());
            ds.dsBitfields[0] = s.masks()[0];
            ds.dsBitfields[1] = s.masks()[1];
            ds.dsBitfields[2] = s.masks()[2];
            return copyOut(&ds, sizeof ds, size, buffer);
        }
        return copyOut(&ds.dsBm, sizeof(BITMAP), size, buffer);
    }
    return 0;
}

// The mask drops the cap, join and type bits that share the style word, and only the remaining
// line style is checked and kept. Widths below 1 are stored as 1, so GetObjectA reports 1 for a
// pen created with width 0.
HPEN CreatePen(int style, int width, COLORREF color)
{
    const int kind = style & PS_STYLE_MASK;
    if (kind < PS_SOLID || kind > PS_INSIDEFRAME)
        return nullptr;
    auto pen = std::make_shared<Pen>();
    pen->style = kind;
    pen->width = width < 1 ? 1 : width;
    pen->color = color;
    return addPen(pen);
}

HPEN CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp)
        return nullptr;
    // Only the x part of the width is used; y is ignored, as LOGPEN defines.
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<Brush>();
    brush->style = BS_SOLID;
    brush->color = color;
    return addBrush(brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // An unknown hatch is refused here, so a brush made by this call holds one of the six standard
    // patterns.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = std::make_shared<Brush>();
    brush->style = BS_HATCHED;
    brush->color = color;
    brush->hatch = hatch;
    return addBrush(brush);
}

HBRUSH CreatePatternBrush(HBITMAP hbitmap)
{
    auto bitmap = findBitmap(hbitmap);
    if (!bitmap)
        return nullptr;
    // The brush keeps a copy: the bitmap may be deleted or changed afterwards.
    const Surface& s = *bitmap->surface;
    // The copy has the same size, depth and row order as the source, which is what lets the pixel
    // bytes be copied in one block.
    auto copy = std::make_shared<Surface>(s.width(), s.height(), s.bitsPerPixel(), s.topDown());
    std::memcpy(copy->bits(), s.bits(), s.byteSize());
    // The pixel bytes mean nothing without the palette, channel masks and monochrome flag, so
    // these are copied too.
    copy->palette() = s.palette();
    copy->setMasks(s.masks()[0], s.masks()[1], s.masks()[2]);
    copy->setMonochrome(s.monochrome());
    auto brush = std::make_shared<Brush>();
    brush->style = BS_PATTERN;
    brush->pattern = copy;
    return addBrush(brush);
}

// Sends each style to the matching create call, whose own checks then apply. Styles not listed
// return null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL:
        // A null brush needs no data of its own, so the shared stock one is returned. Deleting it
        // later does no harm, since DeleteObject keeps stock objects.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
        // For a pattern brush the hatch field carries the bitmap handle instead of a hatch number.
        return CreatePatternBrush(handleOf<HBITMAP>(lb->lbHatch));
    default:
        return nullptr;
    }
}

HPALETTE CreatePalette(const LOGPALETTE* lp)
{
    // 0x300 is the version GDI defines for logical palettes. An empty palette is refused.
    if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0)
        return nullptr;
    auto palette = std::make_shared<Palette>();
    // The entries follow the header in memory, so the caller's block must hold palNumEntries of
    // them.
    palette->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return addPalette(palette);
}

// Swaps the palette and its handle together and returns the previous handle. Both the context and
// the palette are looked up first, so a failure leaves the state as it was. The background flag is
// ignored.
HPALETTE SelectPalette(HDC hdc, HPALETTE hpalette, BOOL)
{
    auto dc = findDC(hdc);
    auto palette = findPalette(hpalette);
    if (!dc || !palette)
        return nullptr;
    HPALETTE previous = dc->state.hpalette;
    dc->state.palette = palette;
    dc->state.hpalette = hpalette;
    return previous;
}

// A true-colour surface needs no palette mapping: realising changes nothing.
UINT RealizePalette(HDC hdc)
{
    // Zero says that no entries were remapped; the all-ones value is GDI's error result for an
    // unknown context.
    return findDC(hdc) ? 0 : static_cast<UINT>(-1);
}

// Copies a run of entries and returns how many were copied. With a null buffer it returns the
// palette's total, whatever start and count say.
UINT GetPaletteEntries(HPALETTE hpalette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto palette = findPalette(hpalette);
    if (!palette)
        return 0;
    const UINT size = static_cast<UINT>(palette->entries.size());
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // Comparing with size - start avoids the overflow that start + count could cause, and the
    // check above keeps the subtraction from wrapping. With 20 entries, start 18 and count 5 copy
    // 2.
    const UINT n = count < size - start ? count : size - start;
    for (UINT i = 0; i < n; ++i)
        entries[i] = palette->entries[start + i];
    return n;
}

// Finds the entry with the smallest squared distance in red, green and blue. In the default
// palette RGB(200, 200, 200) gives index 7, grey 192, at distance 3 * 64 = 192. An unknown or
// empty palette returns the all-ones value.
UINT GetNearestPaletteIndex(HPALETTE hpalette, COLORREF color)
{
    auto palette = findPalette(hpalette);
    if (!palette || palette->entries.empty())
        return static_cast<UINT>(-1);
    UINT best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry
    // always replaces it.
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        const int dr = e.peRed - GetRValue(color);
        const int dg = e.peGreen - GetGValue(color);
        const int db = e.peBlue - GetBValue(color);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<UINT>(i);
        }
    }
    return best;
}
