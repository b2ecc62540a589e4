#pragma once

// The abstract base of a record's items (events, relations and marked regions): each may hold
// one link, which it owns.

#include "records/LinkData.h"

#include <memory>
#include <vector>

class CItemData {
public:
    virtual ~CItemData() = default;
    virtual std::unique_ptr<CItemData> Clone() const = 0;

    // Replaces the item's link (the previous one is deleted); null removes it.
    void SetLink(std::unique_ptr<CLinkData> link) { m_pLink = std::move(link); }
    void RemoveLink() { m_pLink.reset(); }

    std::unique_ptr<CLinkData> m_pLink; // null when the item has no link

protected:
    CItemData() = default;
    // Copies clone the link, never share it.
    CItemData(const CItemData& other)
        : m_pLink(other.m_pLink ? other.m_pLink->Clone() : nullptr)
    { }
    CItemData& operator=(const CItemData&) = delete;
};

// A list of items in their order; the list owns them. Taking an item out of the list (moving
// its pointer out) hands its ownership to the taker.
using ItemList = std::vector<std::unique_ptr<CItemData>>;
