#include "records/EventData.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/LinkPaths.h"
#include "records/RelationData.h"

#include <gtest/gtest.h>

// Run under AddressSanitizer with leak checks: a full record tree is built, cloned, edited as
// the editor edits it, and deleted, and nothing may leak or be freed twice.
TEST(RecordTree, BuildCloneEditAndDeleteAFullTree)
{
    auto record
        = std::make_unique<CImageData>("/archive/1923/a.jpg", "a.jpg", FileType::Jpeg, nullptr, nullptr);
    record->GetKeywords(true)->assign({"hamn", "1923"});
    record->SetCoordinate(std::make_unique<Coordinate>(2, 6400000, 1300000, 0, 0));
    record->SetCoordinate(std::make_unique<Coordinate>(3, 55, 13, 1, 2)); // replaces the first
    EXPECT_EQ(record->m_pCoordinate->GetXText(), "55");
    EXPECT_EQ(record->m_pCoordinate->GetRText(), "2");

    record->m_pBio = std::make_unique<CBioData>();
    auto events = std::make_unique<ItemList>();
    auto relations = std::make_unique<ItemList>();
    for (int i = 0; i < 3; ++i) {
        auto event = std::make_unique<CEventData>();
        event->m_code = 50 + i;
        event->SetLink(MakeLinkData(*record, "/archive/1924/b" + std::to_string(i) + ".jpg"));
        events->push_back(std::move(event));
        auto relation = std::make_unique<CRelationData>();
        relation->SetLink(MakeLinkData(*record, "/archive"));
        relations->push_back(std::move(relation));
    }
    record->m_pBio->SetEventList(std::move(events));
    record->m_pBio->SetRelationList(std::move(relations));

    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMapData = std::make_unique<CMapData>();
    for (int i = 0; i < 4; ++i) {
        auto multi = std::make_unique<CMultiItem>("m" + std::to_string(i), i);
        multi->SetLink(std::make_unique<CLinkData>("/x.jpg", "../x.jpg"));
        record->m_pMultiData->Append(std::move(multi));
        record->m_pMapData->Append(std::make_unique<CMapItem>("p" + std::to_string(i)));
    }

    // Clone every item into a second list, as the editor's copy of a list does.
    ItemList clones;
    for (const auto* list : {record->m_pBio->m_pEvents.get(), record->m_pBio->m_pRelations.get(),
             record->m_pMultiData->m_pItems.get(), record->m_pMapData->m_pItems.get()})
        for (const auto& item : *list)
            clones.push_back(item->Clone());
    EXPECT_EQ(clones.size(), 14u);

    // Take an item out of a list (the taker owns it), and reorder a list through a new one.
    std::unique_ptr<CItemData> taken = std::move(record->m_pMultiData->m_pItems->front());
    record->m_pMultiData->m_pItems->erase(record->m_pMultiData->m_pItems->begin());
    auto reordered = std::make_unique<ItemList>();
    for (auto it = record->m_pBio->m_pEvents->rbegin(); it != record->m_pBio->m_pEvents->rend(); ++it)
        reordered->push_back(std::move(*it));
    record->m_pBio->SetEventList(std::move(reordered));
    EXPECT_EQ(static_cast<CEventData*>(record->m_pBio->m_pEvents->front().get())->m_code, 52);

    record->DeleteKeywords();
    EXPECT_EQ(record->GetKeywords(false), nullptr);
    record->DeleteMapData();
    EXPECT_EQ(record->m_pMapData, nullptr);
    record.reset();

    // The clones and the taken item outlive the record with their links.
    EXPECT_EQ(clones.front()->m_pLink->GetURL(), "/archive/1924/b0.jpg");
    EXPECT_EQ(taken->m_pLink->GetURRL(), "../x.jpg");
}
