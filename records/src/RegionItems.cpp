/*
 * Takes ownership of each item and creates the list on the first append.
 */
#include "records/RegionItems.h"

void CMapData::Append(std::unique_ptr<CItemData> item)
{
    if (!m_pItems)
        m_pItems = std::make_unique<ItemList>();
    m_pItems->push_back(std::move(item));
}
