#include "records/RecordMerge.h"

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/RelationData.h"

#include "ArchiveTexts.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

constexpr size_t kTextCount = std::size(kArchiveTexts);
static_assert(static_cast<size_t>(RecordPart::Classified) + 1 == kTextCount,
    "the text parts follow the record's archive texts one for one");

const ArchiveText* textOf(RecordPart part)
{
    const auto index = static_cast<size_t>(part);
    return index < kTextCount ? &kArchiveTexts[index] : nullptr;
}

bool sameLink(const CLinkData* a, const CLinkData* b)
{
    const CLinkData none;
    const CLinkData& x = a ? *a : none;
    const CLinkData& y = b ? *b : none;
    return x.GetURL() == y.GetURL() && x.GetURRL() == y.GetURRL() && x.GetUID() == y.GetUID();
}

bool sameEvent(const CEventData& a, const CEventData& b)
{
    return a.m_code == b.m_code && a.GetDate() == b.GetDate() && a.GetCountry() == b.GetCountry()
        && a.GetCity() == b.GetCity() && a.GetParish() == b.GetParish() && a.GetPlace() == b.GetPlace()
        && a.GetInfo() == b.GetInfo() && a.GetSource() == b.GetSource();
}

bool sameRelation(const CRelationData& a, const CRelationData& b)
{
    return a.m_code == b.m_code && a.GetDate() == b.GetDate() && a.GetName() == b.GetName()
        && a.GetParish() == b.GetParish() && a.GetPlace() == b.GetPlace() && a.GetSource() == b.GetSource()
        && a.GetInfo() == b.GetInfo();
}

bool sameRegion(const CRegionItem& a, const CRegionItem& b)
{
    return a.GetText() == b.GetText() && a.m_rect == b.m_rect && a.m_shape == b.m_shape
        && a.m_color == b.m_color && a.m_spare == b.m_spare;
}

bool sameItem(const CItemData& a, const CItemData& b)
{
    if (!sameLink(a.m_pLink.get(), b.m_pLink.get()))
        return false;
    if (const auto* x = dynamic_cast<const CEventData*>(&a)) {
        const auto* y = dynamic_cast<const CEventData*>(&b);
        return y && sameEvent(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CRelationData*>(&a)) {
        const auto* y = dynamic_cast<const CRelationData*>(&b);
        return y && sameRelation(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CMultiItem*>(&a)) {
        const auto* y = dynamic_cast<const CMultiItem*>(&b);
        return y && x->m_page == y->m_page && sameRegion(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CMapItem*>(&a)) {
        const auto* y = dynamic_cast<const CMapItem*>(&b);
        return y && sameRegion(*x, *y);
    }
    return false; // an item of a kind the record never holds is never taken as unchanged
}

bool sameItems(const ItemList* a, const ItemList* b)
{
    const size_t count = a ? a->size() : 0;
    if (count != (b ? b->size() : 0))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const CItemData* x = (*a)[i].get();
        const CItemData* y = (*b)[i].get();
        if (!x || !y ? x != y : !sameItem(*x, *y))
            return false;
    }
    return true;
}

std::unique_ptr<ItemList> copyItems(const ItemList* items)
{
    if (!items)
        return nullptr;
    auto copy = std::make_unique<ItemList>();
    copy->reserve(items->size());
    for (const auto& item : *items)
        copy->push_back(item ? item->Clone() : nullptr);
    return copy;
}

const ItemList* eventsOf(const CImageData& record)
{
    return record.m_pBio ? record.m_pBio->m_pEvents.get() : nullptr;
}

const ItemList* relationsOf(const CImageData& record)
{
    return record.m_pBio ? record.m_pBio->m_pRelations.get() : nullptr;
}

const ItemList* itemsOf(const std::unique_ptr<CMapData>& list)
{
    return list ? list->m_pItems.get() : nullptr;
}

std::string nameOf(const CImageData& record, uint32_t code)
{
    return record.m_pBio ? record.m_pBio->GetName(code) : std::string();
}

std::pair<int32_t, int32_t> numbersOf(const CImageData& record)
{
    return record.m_pBio ? std::pair{record.m_pBio->m_firstNameNumber, record.m_pBio->m_familyNameNumber}
                         : std::pair{0, 0};
}

CBioData& bioOf(CImageData& record)
{
    if (!record.m_pBio)
        record.m_pBio = std::make_unique<CBioData>();
    return *record.m_pBio;
}

CMapData& regionsOf(std::unique_ptr<CMapData>& list)
{
    if (!list)
        list = std::make_unique<CMapData>();
    return *list;
}

// Keywords are a bag: the file keeps no order, and the Basic page shows them sorted.
bool sameKeywords(const CImageData& a, const CImageData& b)
{
    const auto sorted = [](const CImageData& record) {
        std::vector<std::string> words
            = record.m_pKeywords ? *record.m_pKeywords : std::vector<std::string>();
        std::sort(words.begin(), words.end());
        return words;
    };
    return sorted(a) == sorted(b);
}

// The values a file holds for a coordinate; the text a window may keep beside them is its own.
bool sameCoordinate(const Coordinate* a, const Coordinate* b)
{
    if (!a || !b)
        return a == b;
    return a->m_type == b->m_type && a->m_x == b->m_x && a->m_y == b->m_y && a->m_z == b->m_z
        && a->m_r == b->m_r;
}

} // namespace

const std::vector<RecordPart>& AllRecordParts()
{
    static const std::vector<RecordPart> parts = [] {
        std::vector<RecordPart> all;
        for (int i = 0; i <= static_cast<int>(RecordPart::MapItems); ++i)
            all.push_back(static_cast<RecordPart>(i));
        return all;
    }();
    return parts;
}

bool SamePart(const CImageData& a, const CImageData& b, RecordPart part)
{
    if (const ArchiveText* text = textOf(part))
        return a.*text->member == b.*text->member;
    switch (part) {
    case RecordPart::Keywords:
        return sameKeywords(a, b);
    case RecordPart::Coordinate:
        return sameCoordinate(a.m_pCoordinate.get(), b.m_pCoordinate.get());
    case RecordPart::ObjectType:
        return a.m_objectType == b.m_objectType;
    case RecordPart::Uid:
        return a.m_uid == b.m_uid;
    case RecordPart::FirstName:
        return nameOf(a, FieldCode::FirstName) == nameOf(b, FieldCode::FirstName);
    case RecordPart::FamilyName:
        return nameOf(a, FieldCode::FamilyName) == nameOf(b, FieldCode::FamilyName);
    case RecordPart::NameNumbers:
        return numbersOf(a) == numbersOf(b);
    case RecordPart::Events:
        return sameItems(eventsOf(a), eventsOf(b));
    case RecordPart::Relations:
        return sameItems(relationsOf(a), relationsOf(b));
    case RecordPart::MultiItems:
        return sameItems(itemsOf(a.m_pMultiData), itemsOf(b.m_pMultiData));
    case RecordPart::MapItems:
        return sameItems(itemsOf(a.m_pMapData), itemsOf(b.m_pMapData));
    default:
        return true;
    }
}

void CopyPart(const CImageData& from, CImageData& to, RecordPart part)
{
    if (const ArchiveText* text = textOf(part)) {
        to.*text->member = from.*text->member;
        return;
    }
    switch (part) {
    case RecordPart::Keywords:
        to.m_pKeywords
            = from.m_pKeywords ? std::make_unique<std::vector<std::string>>(*from.m_pKeywords) : nullptr;
        break;
    case RecordPart::Coordinate:
        to.m_pCoordinate = from.m_pCoordinate ? std::make_unique<Coordinate>(*from.m_pCoordinate) : nullptr;
        break;
    case RecordPart::ObjectType:
        to.m_objectType = from.m_objectType;
        break;
    case RecordPart::Uid:
        to.m_uid = from.m_uid;
        break;
    case RecordPart::FirstName:
        bioOf(to).SetName(FieldCode::FirstName, nameOf(from, FieldCode::FirstName));
        break;
    case RecordPart::FamilyName:
        bioOf(to).SetName(FieldCode::FamilyName, nameOf(from, FieldCode::FamilyName));
        break;
    case RecordPart::NameNumbers:
        std::tie(bioOf(to).m_firstNameNumber, bioOf(to).m_familyNameNumber) = numbersOf(from);
        break;
    case RecordPart::Events:
        bioOf(to).SetEventList(copyItems(eventsOf(from)));
        break;
    case RecordPart::Relations:
        bioOf(to).SetRelationList(copyItems(relationsOf(from)));
        break;
    case RecordPart::MultiItems:
        regionsOf(to.m_pMultiData).m_pItems = copyItems(itemsOf(from.m_pMultiData));
        break;
    case RecordPart::MapItems:
        regionsOf(to.m_pMapData).m_pItems = copyItems(itemsOf(from.m_pMapData));
        break;
    default:
        break;
    }
}

std::unique_ptr<CImageData> CopyRecordContent(const CImageData& record)
{
    auto copy
        = std::make_unique<CImageData>(record.m_path, record.m_fileName, record.m_type, nullptr, nullptr);
    for (RecordPart part : AllRecordParts())
        CopyPart(record, *copy, part);
    return copy;
}

std::vector<RecordPart> FindConflicts(
    const CImageData& base, const CImageData& mine, const CImageData& theirs)
{
    std::vector<RecordPart> conflicts;
    for (RecordPart part : AllRecordParts())
        if (!SamePart(base, mine, part) && !SamePart(base, theirs, part) && !SamePart(mine, theirs, part))
            conflicts.push_back(part);
    return conflicts;
}

void MergeInto(const CImageData& base, const CImageData& mine, CImageData& theirs, ConflictChoice choice)
{
    for (RecordPart part : AllRecordParts()) {
        if (SamePart(base, mine, part) || SamePart(mine, theirs, part))
            continue;
        const bool conflict = !SamePart(base, theirs, part);
        if (!conflict || choice == ConflictChoice::KeepMine)
            CopyPart(mine, theirs, part);
    }
}
