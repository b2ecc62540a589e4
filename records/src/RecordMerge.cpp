/*
 * Merges two versions of a record that grew out of one base, part by part. AllRecordParts gives
 * the order of the parts, SamePart decides whether two records agree in one, and CopyPart carries
 * one across; FindConflicts and MergeInto are built on these. MergeInto writes its result into
 * `theirs`, so conflicts have to be collected before it runs: afterwards the two sides no longer
 * show what differed. CompareFileRecord separately judges whether a record read from the file is
 * still the one the base was.
 */
#include "records/RecordMerge.h"

#include "records/FieldCodes.h"

#include "ArchiveTexts.h"
#include "ItemMerge.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

constexpr size_t kTextCount = std::size(kArchiveTexts);
// Only the counts are compared here. The enumerators must also stand in the table's order, because
// textOf uses the part's value as an index.
static_assert(static_cast<size_t>(RecordPart::Classified) + 1 == kTextCount,
    "the text parts follow the record's archive texts one for one");

// The part that follows in record order, none after the last. Every part is named here, so that
// the compiler tells of one added but left out of the merge.
std::optional<RecordPart> partAfter(RecordPart part)
{
    using P = RecordPart;
    switch (part) {
    case P::ObjectInfo:
        return P::Headline;
    case P::Headline:
        return P::Matter;
    case P::Matter:
        return P::Project;
    case P::Project:
        return P::Country;
    case P::Country:
        return P::ObjectDate;
    case P::ObjectDate:
        return P::Province;
    case P::Province:
        return P::City;
    case P::City:
        return P::Parish;
    case P::Parish:
        return P::Place;
    case P::Place:
        return P::Library;
    case P::Library:
        return P::Source;
    case P::Source:
        return P::Origin;
    case P::Origin:
        return P::Scan;
    case P::Scan:
        return P::Copyright;
    case P::Copyright:
        return P::Classified;
    case P::Classified:
        return P::Keywords;
    case P::Keywords:
        return P::Coordinate;
    case P::Coordinate:
        return P::ObjectType;
    case P::ObjectType:
        return P::Uid;
    case P::Uid:
        return P::FirstName;
    case P::FirstName:
        return P::FamilyName;
    case P::FamilyName:
        return P::NameNumbers;
    case P::NameNumbers:
        return P::Events;
    case P::Events:
        return P::Relations;
    case P::Relations:
        return P::MultiItems;
    case P::MultiItems:
        return P::MapItems;
    case P::MapItems:
        return std::nullopt;
    }
    // Reached only by a value that is no enumerator.
    return std::nullopt;
}

// Gives a pointer to member, so one lookup serves both reading and assigning. The index is not
// checked: callers pass parts up to Classified only.
std::string CImageData::*textOf(RecordPart part)
{
    return kArchiveTexts[static_cast<size_t>(part)].member;
}

// Clones each item, so the two records share none. A null list stays null and a null entry keeps
// its place.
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

// A missing list equals an empty one. Items are compared position by position, so the same items
// in another order count as a change.
bool sameItems(const ItemList* a, const ItemList* b)
{
    const size_t count = a ? a->size() : 0;
    if (count != (b ? b->size() : 0))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const CItemData* x = (*a)[i].get();
        const CItemData* y = (*b)[i].get();
        // With a null on either side the entries agree only if both are null; SameItem is reached
        // with two real items.
        if (!x || !y ? x != y : !SameItem(*x, *y))
            return false;
    }
    return true;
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

// A record without m_pBio reads as having empty names, so it compares equal to one whose names are
// empty.
std::string nameOf(const CImageData& record, uint32_t code)
{
    return record.m_pBio ? record.m_pBio->GetName(code) : std::string();
}

std::pair<int32_t, int32_t> numbersOf(const CImageData& record)
{
    return record.m_pBio ? std::pair{record.m_pBio->m_firstNameNumber, record.m_pBio->m_familyNameNumber}
                         : std::pair{0, 0};
}

// For writing: creates the missing holder, where the reading helpers above answer with an empty
// value instead.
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

std::vector<std::string> wordsOf(const CImageData& record)
{
    return record.m_pKeywords ? *record.m_pKeywords : std::vector<std::string>();
}

// Keywords are a bag: the file keeps no order, and the Basic page shows them sorted.
bool sameKeywords(const CImageData& a, const CImageData& b)
{
    // Sorts copies, so the records keep their own order. Repeats still count: "a, a, b" differs
    // from "a, b".
    const auto sorted = [](const CImageData& record) {
        std::vector<std::string> words = wordsOf(record);
        std::sort(words.begin(), words.end());
        return words;
    };
    return sorted(a) == sorted(b);
}

// The values a file holds for a coordinate; the text a window may keep beside them is its own.
bool sameCoordinate(const Coordinate* a, const Coordinate* b)
{
    // Two missing coordinates agree; a missing one and a present one do not.
    if (!a || !b)
        return a == b;
    return a->m_type == b->m_type && a->m_x == b->m_x && a->m_y == b->m_y && a->m_z == b->m_z
        && a->m_r == b->m_r;
}

// A change to either value counts as a change of the whole part; MergeInto then looks at the two
// values separately.
bool sameObjectDate(const CImageData& a, const CImageData& b)
{
    return a.m_objectDate == b.m_objectDate && a.m_dateCreated == b.m_dateCreated;
}

// A list part's items, for the parts merged item by item.
const ItemList* listOf(const CImageData& record, RecordPart part)
{
    switch (part) {
    case RecordPart::Events:
        return eventsOf(record);
    case RecordPart::Relations:
        return relationsOf(record);
    case RecordPart::MultiItems:
        return itemsOf(record.m_pMultiData);
    case RecordPart::MapItems:
        return itemsOf(record.m_pMapData);
    default:
        return nullptr; // not a list of items
    }
}

// Takes ownership of the items. A null list is stored as no list, though the holder around it is
// still created.
void setList(CImageData& record, RecordPart part, std::unique_ptr<ItemList> items)
{
    switch (part) {
    case RecordPart::Events:
        bioOf(record).SetEventList(std::move(items));
        break;
    case RecordPart::Relations:
        bioOf(record).SetRelationList(std::move(items));
        break;
    case RecordPart::MultiItems:
        regionsOf(record.m_pMultiData).m_pItems = std::move(items);
        break;
    case RecordPart::MapItems:
        regionsOf(record.m_pMapData).m_pItems = std::move(items);
        break;
    default:
        break; // not a list of items
    }
}

bool isItemList(RecordPart part)
{
    return part == RecordPart::Events || part == RecordPart::Relations || part == RecordPart::MultiItems
        || part == RecordPart::MapItems;
}

// The part's text, for the parts that are one text.
std::optional<std::string> textIn(const CImageData& record, RecordPart part)
{
    // The object date falls in this range too, so its text is m_objectDate; m_dateCreated has to
    // be fetched separately.
    if (static_cast<size_t>(part) < kTextCount)
        return record.*textOf(part);
    if (part == RecordPart::FirstName)
        return nameOf(record, FieldCode::FirstName);
    if (part == RecordPart::FamilyName)
        return nameOf(record, FieldCode::FamilyName);
    return std::nullopt;
}

// Whether both changed the part since the base, each its own way: for a list, whether an item
// of it was.
bool inConflict(const CImageData& base, const CImageData& mine, const CImageData& theirs, RecordPart part)
{
    // A conflict needs three differences. With base "A", mine "B" and theirs "B" both sides made
    // the same change, and there is nothing to ask.
    if (SamePart(base, mine, part) || SamePart(base, theirs, part) || SamePart(mine, theirs, part))
        return false;
    // Keywords changed on both sides are combined by MergeWords, so no choice is needed.
    if (part == RecordPart::Keywords)
        return false;
    if (isItemList(part)) {
        bool conflicted = false;
        // A trial merge: the merged list is dropped and only the flag is kept. Changes to
        // different items of one list thus need not be a conflict.
        MergeItems(listOf(base, part), listOf(mine, part), listOf(theirs, part), ConflictChoice::KeepMine,
            conflicted);
        return conflicted;
    }
    return true;
}

} // namespace

// Built once by following partAfter from the first part, so a part missing from that chain is
// missing from every loop here. The reference stays valid for the rest of the program.
const std::vector<RecordPart>& AllRecordParts()
{
    static const std::vector<RecordPart> parts = [] {
        std::vector<RecordPart> all;
        for (std::optional<RecordPart> part = RecordPart::ObjectInfo; part; part = partAfter(*part))
            all.push_back(*part);
        return all;
    }();
    return parts;
}

// The one definition of "unchanged" for comparing, merging and finding conflicts. A part added
// here needs its match in CopyPart, or a merge would see a change it does not carry over.
bool SamePart(const CImageData& a, const CImageData& b, RecordPart part)
{
    using P = RecordPart;
    switch (part) {
    case P::ObjectInfo:
    case P::Headline:
    case P::Matter:
    case P::Project:
    case P::Country:
    case P::Province:
    case P::City:
    case P::Parish:
    case P::Place:
    case P::Library:
    case P::Source:
    case P::Origin:
    case P::Scan:
    case P::Copyright:
    case P::Classified:
        return a.*textOf(part) == b.*textOf(part);
    case P::ObjectDate:
        return sameObjectDate(a, b);
    case P::Keywords:
        return sameKeywords(a, b);
    case P::Coordinate:
        return sameCoordinate(a.m_pCoordinate.get(), b.m_pCoordinate.get());
    case P::ObjectType:
        return a.m_objectType == b.m_objectType;
    case P::Uid:
        // Only the UID itself counts, not m_uidInFile, which tells whether the file held it.
        return a.m_uid == b.m_uid;
    case P::FirstName:
        return nameOf(a, FieldCode::FirstName) == nameOf(b, FieldCode::FirstName);
    case P::FamilyName:
        return nameOf(a, FieldCode::FamilyName) == nameOf(b, FieldCode::FamilyName);
    case P::NameNumbers:
        return numbersOf(a) == numbersOf(b);
    case P::Events:
    case P::Relations:
    case P::MultiItems:
    case P::MapItems:
        return sameItems(listOf(a, part), listOf(b, part));
    }
    // A value that is no enumerator counts as different.
    return false;
}

// Goes by the parts alone: the path, the image size and the read-only state play no role.
bool SameRecordContent(const CImageData& a, const CImageData& b)
{
    const auto& parts = AllRecordParts();
    return std::all_of(parts.begin(), parts.end(), [&](RecordPart part) { return SamePart(a, b, part); });
}

// Replaces the part in `to` completely, with copies of lists and coordinate. What `from` lacks is
// cleared in `to`, not left standing.
void CopyPart(const CImageData& from, CImageData& to, RecordPart part)
{
    using P = RecordPart;
    switch (part) {
    case P::ObjectInfo:
    case P::Headline:
    case P::Matter:
    case P::Project:
    case P::Country:
    case P::Province:
    case P::City:
    case P::Parish:
    case P::Place:
    case P::Library:
    case P::Source:
    case P::Origin:
    case P::Scan:
    case P::Copyright:
    case P::Classified:
        to.*textOf(part) = from.*textOf(part);
        break;
    case P::ObjectDate:
        to.m_objectDate = from.m_objectDate;
        to.m_dateCreated = from.m_dateCreated;
        break;
    case P::Keywords:
        to.m_pKeywords
            = from.m_pKeywords ? std::make_unique<std::vector<std::string>>(*from.m_pKeywords) : nullptr;
        break;
    case P::Coordinate:
        to.m_pCoordinate = from.m_pCoordinate ? std::make_unique<Coordinate>(*from.m_pCoordinate) : nullptr;
        break;
    case P::ObjectType:
        to.m_objectType = from.m_objectType;
        break;
    case P::Uid:
        to.m_uid = from.m_uid;
        // The flag travels with the UID: a file without one gets a generated UID at load, and
        // CompareFileRecord must be able to tell the two apart.
        to.m_uidInFile = from.m_uidInFile;
        break;
    case P::FirstName:
        // Creates m_pBio in `to` even when `from` has none; the name is then set to empty.
        bioOf(to).SetName(FieldCode::FirstName, nameOf(from, FieldCode::FirstName));
        break;
    case P::FamilyName:
        bioOf(to).SetName(FieldCode::FamilyName, nameOf(from, FieldCode::FamilyName));
        break;
    case P::NameNumbers:
        std::tie(bioOf(to).m_firstNameNumber, bioOf(to).m_familyNameNumber) = numbersOf(from);
        break;
    case P::Events:
    case P::Relations:
    case P::MultiItems:
    case P::MapItems:
        setList(to, part, copyItems(listOf(from, part)));
        break;
    }
}

// Copies the parts and then the file's identity and reading time, which ReadOlderFileThan needs
// from a base. Results of the load, such as m_openResult, are not carried over.
std::unique_ptr<CImageData> CopyRecordContent(const CImageData& record)
{
    auto copy
        = std::make_unique<CImageData>(record.m_path, record.m_fileName, record.m_type, nullptr, nullptr);
    for (RecordPart part : AllRecordParts())
        CopyPart(record, *copy, part);
    copy->CopyFileReadingFrom(record);
    return copy;
}

// Lists the conflicts in record order and changes none of the records.
std::vector<PartConflict> FindConflicts(
    const CImageData& base, const CImageData& mine, const CImageData& theirs)
{
    std::vector<PartConflict> conflicts;
    for (RecordPart part : AllRecordParts()) {
        if (!inConflict(base, mine, theirs, part))
            continue;
        PartConflict conflict{part, false, {}, {}};
        // Lists, the coordinate, the object type, the UID and the name numbers have no single
        // text; for them only the part is reported and hasTexts stays false.
        if (const auto text = textIn(mine, part)) {
            conflict.hasTexts = true;
            conflict.mine = *text;
            conflict.theirs = textIn(theirs, part).value_or(std::string());
            // The other program's own date is what it changed, when it changed only that.
            if (part == RecordPart::ObjectDate && theirs.m_objectDate == base.m_objectDate)
                conflict.theirs = theirs.m_dateCreated;
        }
        conflicts.push_back(std::move(conflict));
    }
    return conflicts;
}

// Three-way merge into `theirs`; `base` and `mine` stay as they are. With base "A", mine "B" and
// theirs "A", the result is "B". Had theirs become "C", KeepMine gives "B" and TakeTheirs leaves
// "C".
void MergeInto(const CImageData& base, const CImageData& mine, CImageData& theirs, ConflictChoice choice)
{
    for (RecordPart part : AllRecordParts()) {
        // Nothing to carry over: either mine never changed the part, so whatever theirs holds
        // stands, or both already agree.
        if (SamePart(base, mine, part) || SamePart(mine, theirs, part))
            continue;
        // Reached when both sides changed the keywords; the choice plays no part. Words only mine
        // changed fall through to CopyPart below.
        if (part == RecordPart::Keywords && !SamePart(base, theirs, part)) {
            theirs.m_pKeywords = std::make_unique<std::vector<std::string>>(
                MergeWords(wordsOf(base), wordsOf(mine), wordsOf(theirs)));
            continue;
        }
        // A list only mine changed is mine, in its order.
        if (isItemList(part) && !SamePart(base, theirs, part)) {
            bool conflicted = false;
            // The merge reads the list in `theirs` and finishes before setList replaces it. The
            // flag is not needed here, since `choice` has already settled the conflicts.
            setList(theirs, part,
                MergeItems(listOf(base, part), listOf(mine, part), listOf(theirs, part), choice, conflicted));
            continue;
        }
        // Mine is known to have changed by now, so a change in theirs as well makes it a conflict.
        const bool conflict = !SamePart(base, theirs, part);
        if (conflict && choice == ConflictChoice::TakeTheirs)
            continue;
        if (part == RecordPart::ObjectDate) {
            // Each of its two values as the side that changed it has it: the other program's
            // date stays where only the record's text was changed here.
            theirs.m_objectDate = mine.m_objectDate;
            if (mine.m_dateCreated != base.m_dateCreated)
                theirs.m_dateCreated = mine.m_dateCreated;
            continue;
        }
        CopyPart(mine, theirs, part);
    }
}

// The order of the tests matters: a UID in the file decides alone, then the file's age, and only
// then whether the record still has content.
FileRecord CompareFileRecord(const CImageData& base, const CImageData& theirs)
{
    if (theirs.m_uidInFile)
        return base.m_uidInFile && theirs.m_uid == base.m_uid ? FileRecord::Same : FileRecord::Other;
    // Without a UID to tell, a file that existed before the base was read, moved into its
    // place, is another picture's (another program writes a new file, or the same one).
    if (theirs.ReadOlderFileThan(base))
        return FileRecord::Other;
    // Neither file held a UID, so nothing speaks against its being the same record.
    if (!base.m_uidInFile)
        return FileRecord::Same;
    // The base's file had a UID and this one has none. A record built without Load() serves as the
    // measure of "nothing left": any other content makes it another record, none makes it a
    // removed one.
    const CImageData empty(theirs.m_path, theirs.m_fileName, theirs.m_type, nullptr, nullptr);
    for (RecordPart part : AllRecordParts())
        if (part != RecordPart::Uid && !SamePart(theirs, empty, part))
            return FileRecord::Other;
    return FileRecord::Removed;
}

// Uses a new object because a load keeps old values where a read fails; values from `record` could
// otherwise pass for the file's.
std::unique_ptr<CImageData> ReadRecordAgain(const CImageData& record)
{
    auto again
        = std::make_unique<CImageData>(record.m_path, record.m_fileName, record.m_type, nullptr, nullptr);
    // Load() returns nothing: the caller learns of a failure from the new record's ReadFailure().
    again->Load();
    return again;
}
