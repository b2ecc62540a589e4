#pragma once

// Marked regions of a picture: a rectangle or an oval with a colour and a text. Multi items
// also carry a page; map items do not.

#include "records/ItemData.h"
#include "records/StorableText.h"

#include <array>
#include <cstdint>
#include <string>

// Each side as a fraction of the picture: y1 top and y2 bottom of its height, x1 left and x2
// right of its width, whatever the zoom at which it was drawn.
struct RegionRect {
    double y1 = 0;
    double x1 = 0;
    double y2 = 0;
    double x2 = 0;
    bool operator==(const RegionRect&) const = default;
};

struct RegionColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RegionColor&) const = default;
};

namespace RegionShape {
constexpr int32_t Rect = 1;
constexpr int32_t Oval = 2;
} // namespace RegionShape

class CRegionItem : public CItemData {
public:
    std::string GetText() const { return m_text; }
    void SetText(std::string text) { m_text = StorableText(text); }
    void SetRect(double y1, double x1, double y2, double x2) { m_rect = {y1, x1, y2, x2}; }

    RegionRect m_rect;
    int32_t m_shape = RegionShape::Rect;
    RegionColor m_color;
    std::array<int32_t, 4> m_spare{}; // kept and cloned, otherwise unused

protected:
    explicit CRegionItem(std::string text)
        : m_text(StorableText(text))
    { }
    CRegionItem(const CRegionItem&) = default;

private:
    std::string m_text;
};

class CMultiItem : public CRegionItem {
public:
    CMultiItem(std::string text, int32_t page)
        : CRegionItem(std::move(text))
        , m_page(page)
    { }
    CMultiItem(const CMultiItem&) = default;
    std::unique_ptr<CItemData> Clone() const override { return std::make_unique<CMultiItem>(*this); }

    int32_t m_page = 0;
};

class CMapItem : public CRegionItem {
public:
    explicit CMapItem(std::string text)
        : CRegionItem(std::move(text))
    { }
    CMapItem(const CMapItem&) = default;
    std::unique_ptr<CItemData> Clone() const override { return std::make_unique<CMapItem>(*this); }
};

// Holds one of a record's two region lists (multi items or map items).
class CMapData {
public:
    CMapData() = default;
    virtual ~CMapData() = default;
    CMapData(const CMapData&) = delete;
    CMapData& operator=(const CMapData&) = delete;

    // Appends an item, creating the list on first use.
    void Append(std::unique_ptr<CItemData> item);
    size_t Count() const { return m_pItems ? m_pItems->size() : 0; }

    std::unique_ptr<ItemList> m_pItems; // null until the first item
};
