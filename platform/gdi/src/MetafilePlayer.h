#pragma once

// What playing either kind of metafile shares: the mapping from the records' logical units to
// the target rectangle, the table of objects the records create, the state they save and
// restore, and the drawing calls made on the context in device units.

#include "ByteView.h"
#include "MetafileMapping.h"
#include "ObjectSlots.h"
#include "Objects.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::gdi {

// Owns a drawing object made for playing and deletes it when the last user lets go.
struct OwnedObject {
    HGDIOBJ handle = nullptr;
    explicit OwnedObject(HGDIOBJ h)
        : handle(h)
    { }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    ~OwnedObject() { DeleteObject(handle); }
};

// Pens and fonts are sized in logical units, so they are made for the context when they are
// used, at the scale of that moment.
struct PenSpec {
    int style = PS_SOLID;
    int width = 0; // logical units; 0 is one pixel whatever the scale
    COLORREF color = 0;
};
struct FontSpec {
    LOGFONTA font;
};
// A brush or a stock object, ready to select.
struct ReadyObject {
    std::shared_ptr<OwnedObject> owned; // null for stock objects
    HGDIOBJ handle = nullptr;
};
// A slot taken by an object the player does not draw with (palettes, regions).
struct UnusedObject { };

using MetaObject = std::variant<std::monostate, PenSpec, FontSpec, ReadyObject, UnusedObject>;

class MetafilePlayer {
public:
    MetafilePlayer(HDC dc, size_t objectSlots);
    ~MetafilePlayer();
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

    HDC dc() const { return m_dc; }

    // Coordinates. The page maps logical units to the metafile's device units as SetMapMode and
    // the window and viewport calls say; the base maps those onto the target rectangle.
    void setBase(double scaleX, double scaleY, double offsetX, double offsetY);
    void setMillimetresPerPixel(double x, double y);
    // Text larger than twice the target is drawn at that size: damaged files ask for glyphs
    // of any size, and each one costs its area.
    void limitTextTo(const RECT& target);
    void setMapMode(int mode);
    int mapMode() const { return m_state.page.mapMode(); }
    void setWindowOrigin(double x, double y);
    void setWindowExtent(double cx, double cy);
    void setViewportOrigin(double x, double y);
    void setViewportExtent(double cx, double cy);
    void offsetWindowOrigin(double dx, double dy);
    void offsetViewportOrigin(double dx, double dy);
    void scaleWindowExtent(double xNum, double xDen, double yNum, double yDen);
    void scaleViewportExtent(double xNum, double xDen, double yNum, double yDen);
    void setWorld(const Affine& world);
    const Affine& world() const { return m_state.page.world(); }

    POINT point(double x, double y) const;
    RECT rect(double left, double top, double right, double bottom) const; // normalised
    int lengthX(double length) const;
    int lengthY(double length) const;

    // Objects.
    size_t slotCount() const { return m_slots.count(); }
    bool putObject(size_t index, MetaObject object);
    // The lowest free slot, or slotCount() when none is.
    size_t freeSlot() const;
    void deleteObject(size_t index);
    void selectObject(size_t index);
    void selectStock(int stockIndex);

    // State.
    void saveDC();
    void restoreDC(int relative);

    // Drawing, in logical units. Shapes take the pen and brush of the moment.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void polyline(const std::vector<POINT>& points);
    void polylineTo(const std::vector<POINT>& points);
    void polygon(const std::vector<POINT>& points);
    void polyPolygon(const std::vector<POINT>& points, const std::vector<INT>& counts);
    void polyPolyline(const std::vector<POINT>& points, const std::vector<DWORD>& counts);
    void polyBezier(const std::vector<POINT>& points, bool fromCurrent);
    void rectangle(double left, double top, double right, double bottom);
    void roundRect(double left, double top, double right, double bottom, double width, double height);
    void ellipse(double left, double top, double right, double bottom);
    enum class ArcKind { Arc, Pie, Chord };
    void arc(ArcKind kind, const RECTL& box, POINT start, POINT end);
    void setPixel(double x, double y, COLORREF color);
    void patBlt(double x, double y, double width, double height, DWORD rop);
    void textOut(double x, double y, UINT options, const RECTL* clip, const std::u16string& text,
        const std::vector<INT>& advances);
    // A device-independent bitmap: its description and its rows, each with the size the record
    // gives them. Rows that the description asks for and the record lacks refuse the bitmap.
    // Source rows count from the bottom of a bottom-up bitmap, as for StretchDIBits, unless
    // sourceFromTop. A bitmap of fewer scans than its description gives them in `scans`.
    void stretchDib(double x, double y, double width, double height, int sx, int sy, int sw, int sh,
        ByteView info, ByteView bits, UINT usage, DWORD rop, bool sourceFromTop = false, int scans = -1);
    // Clip rectangles in the metafile's device units, combined with the clip region by mode.
    void clipToDeviceRects(const std::vector<RECTL>& rects, int mode);
    void intersectClip(double left, double top, double right, double bottom);
    void excludeClip(double left, double top, double right, double bottom);
    void offsetClip(double dx, double dy);
    void resetClip();

    // Context attributes that need no mapping.
    void setTextAlign(UINT align) { SetTextAlign(m_dc, align); }

private:
    struct State {
        PageMapping page;
        std::optional<PenSpec> pen; // empty: a stock pen is selected
        std::optional<FontSpec> font;
        ReadyObject stockPen;
        ReadyObject brush;
        ReadyObject stockFont;
    };

    void changed(bool mappingChanged);
    void updateTransform();
    void realizePen();
    void realizeFont();
    void prepareLines() { realizePen(); }
    void prepareShapes() { realizePen(); }
    std::vector<POINT> points(const std::vector<POINT>& logical) const;

    HDC m_dc = nullptr;
    State m_state;
    std::vector<State> m_saved;
    int m_dcSaves = 0;
    // Only the objects records made: the table's size is the header's word, not the records'.
    std::unordered_map<size_t, MetaObject> m_objects;
    ObjectSlots m_slots;
    HRGN m_initialClip = nullptr; // the caller's clip region, or null when there was none
    double m_mmPerPixelX = 25.4 / 96, m_mmPerPixelY = 25.4 / 96;
    double m_baseScaleX = 1, m_baseScaleY = 1, m_baseX = 0, m_baseY = 0;
    Affine m_toTarget; // logical units to the target's device units

    std::unique_ptr<OwnedObject> m_pen; // the pens and fonts made for the current scale
    std::unique_ptr<OwnedObject> m_font;
    bool m_penDirty = true;
    bool m_fontDirty = true;
    int m_maxFontHeight = 2048;
};

} // namespace platform::gdi
