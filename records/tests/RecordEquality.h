/*
 * Walks two records side by side and reports differences as gtest failures. ExpectSameRecord
 * compares the single fields and hands the lists to ExpectSameList, which pairs items by position;
 * ExpectSameItem then compares a pair by type and leaves its link to ExpectSameLink. The text in
 * where grows on the way down, so a failure names the list and the item, counted from 1. A failed
 * ASSERT leaves only the function it stands in, and the callers go on comparing.
 */
#pragma once

// Compares two records field by field, items and links included, for round-trip tests.

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/ImageData.h"
#include "records/RelationData.h"

#include <gtest/gtest.h>

inline void ExpectSameLink(const CLinkData* a, const CLinkData* b, const std::string& where)
{
    // Either both links are missing or both are set. Without the ASSERT, a link present only in a
    // would lead to reading through a null b.
    ASSERT_EQ(a == nullptr, b == nullptr) << where << ": link";
    if (!a)
        return;
    EXPECT_EQ(a->GetURL(), b->GetURL()) << where;
    EXPECT_EQ(a->GetURRL(), b->GetURRL()) << where;
    EXPECT_EQ(a->GetUID(), b->GetUID()) << where;
}

// The type of a decides which fields are compared, and b must be of the same type: casting it to a
// reference throws std::bad_cast otherwise, which ends the comparison.
inline void ExpectSameItem(const CItemData& a, const CItemData& b, const std::string& where)
{
    ExpectSameLink(a.m_pLink.get(), b.m_pLink.get(), where);
    if (const auto* event = dynamic_cast<const CEventData*>(&a)) {
        const auto& other = dynamic_cast<const CEventData&>(b);
        EXPECT_EQ(event->m_code, other.m_code) << where;
        EXPECT_EQ((std::vector{event->GetDate(), event->GetCountry(), event->GetCity(), event->GetParish(),
                      event->GetPlace(), event->GetInfo(), event->GetSource()}),
            (std::vector{other.GetDate(), other.GetCountry(), other.GetCity(), other.GetParish(),
                other.GetPlace(), other.GetInfo(), other.GetSource()}))
            << where;
    } else if (const auto* relation = dynamic_cast<const CRelationData*>(&a)) {
        const auto& other = dynamic_cast<const CRelationData&>(b);
        EXPECT_EQ(relation->m_code, other.m_code) << where;
        EXPECT_EQ((std::vector{relation->GetDate(), relation->GetName(), relation->GetParish(),
                      relation->GetPlace(), relation->GetSource(), relation->GetInfo()}),
            (std::vector{other.GetDate(), other.GetName(), other.GetParish(), other.GetPlace(),
                other.GetSource(), other.GetInfo()}))
            << where;
    } else {
        // Whatever is neither an event nor a relation must be a region item, or this cast throws.
        const auto& region = dynamic_cast<const CRegionItem&>(a);
        const auto& other = dynamic_cast<const CRegionItem&>(b);
        EXPECT_EQ(region.GetText(), other.GetText()) << where;
        EXPECT_EQ(region.m_rect, other.m_rect) << where;
        EXPECT_EQ(region.m_shape, other.m_shape) << where;
        EXPECT_EQ(region.m_color, other.m_color) << where;
        // Multi items carry a page on top of the region fields; for other regions the comparison
        // ends with the colour.
        const auto* multi = dynamic_cast<const CMultiItem*>(&a);
        if (multi) {
            EXPECT_EQ(multi->m_page, dynamic_cast<const CMultiItem&>(b).m_page) << where;
        }
    }
}

// A null list counts as an empty one, so a record that never had a list equals one whose list has
// no items. The ASSERT on the counts keeps the loop from indexing past the shorter list.
inline void ExpectSameList(const ItemList* a, const ItemList* b, const std::string& where)
{
    const size_t countA = a ? a->size() : 0;
    const size_t countB = b ? b->size() : 0;
    ASSERT_EQ(countA, countB) << where;
    for (size_t i = 0; i < countA; ++i)
        ExpectSameItem(*(*a)[i], *(*b)[i], where + " item " + std::to_string(i + 1));
}

inline void ExpectSameRecord(const CImageData& a, const CImageData& b)
{
    for (uint32_t code : {FieldCode::ObjectInfo, FieldCode::Headline, FieldCode::Matter, FieldCode::Project,
             FieldCode::Country, FieldCode::ObjectDate, FieldCode::Province, FieldCode::City,
             FieldCode::Parish, FieldCode::Place, FieldCode::Library, FieldCode::Source, FieldCode::Origin,
             FieldCode::Scan, FieldCode::Copyright, FieldCode::Classified})
        EXPECT_EQ(a.GetField(code), b.GetField(code)) << "field " << code;
    EXPECT_EQ(a.m_uid, b.m_uid);
    EXPECT_EQ(a.m_objectType, b.m_objectType);
    // Unlike the lists, null and empty keywords are told apart here, and so are a missing
    // coordinate and one of zeros.
    ASSERT_EQ(a.m_pKeywords == nullptr, b.m_pKeywords == nullptr);
    if (a.m_pKeywords) {
        EXPECT_EQ(*a.m_pKeywords, *b.m_pKeywords);
    }
    ASSERT_EQ(a.m_pCoordinate == nullptr, b.m_pCoordinate == nullptr);
    if (a.m_pCoordinate) {
        const Coordinate& p = *a.m_pCoordinate;
        const Coordinate& q = *b.m_pCoordinate;
        EXPECT_EQ((std::vector{p.m_type, p.m_x, p.m_y, p.m_z, p.m_r}),
            (std::vector{q.m_type, q.m_x, q.m_y, q.m_z, q.m_r}));
    }
    // Both records must have a bio object, since the lines below use it unchecked.
    ASSERT_TRUE(a.m_pBio && b.m_pBio);
    for (uint32_t code : {FieldCode::FirstName, FieldCode::FamilyName})
        EXPECT_EQ(a.m_pBio->GetName(code), b.m_pBio->GetName(code));
    EXPECT_EQ(a.m_pBio->m_firstNameNumber, b.m_pBio->m_firstNameNumber);
    EXPECT_EQ(a.m_pBio->m_familyNameNumber, b.m_pBio->m_familyNameNumber);
    ExpectSameList(a.m_pBio->m_pEvents.get(), b.m_pBio->m_pEvents.get(), "events");
    ExpectSameList(a.m_pBio->m_pRelations.get(), b.m_pBio->m_pRelations.get(), "relations");
    // The holder of the list may itself be missing; that is passed on as a null list and so equals
    // a holder without items.
    ExpectSameList(a.m_pMultiData ? a.m_pMultiData->m_pItems.get() : nullptr,
        b.m_pMultiData ? b.m_pMultiData->m_pItems.get() : nullptr, "multi items");
    ExpectSameList(a.m_pMapData ? a.m_pMapData->m_pItems.get() : nullptr,
        b.m_pMapData ? b.m_pMapData->m_pItems.get() : nullptr, "map items");
}
