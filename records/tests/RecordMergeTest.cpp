/*
 * Exercises a three-way merge of image records: a shared base, an edited copy called mine and
 * another called theirs. Each table case builds the two sides from one base, asks FindConflicts
 * which parts clash, then has MergeInto carry mine's changes into a fresh copy of theirs under a
 * ConflictChoice. Results are judged part by part with SamePart over AllRecordParts, so a part
 * missing from that list would go unnoticed until the last test, which checks the list itself. The
 * base is not edited between cases; the small Edit functions work on copies.
 */
#include "records/RecordMerge.h"

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/RelationData.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using Edit = std::function<void(CImageData&)>;

// A record with something in every part, as a file would give it.
std::unique_ptr<CImageData> baseRecord()
{
    // The values set below are repeated as literals in the expectations further down, such as the
    // keyword list, the links and the rectangle corners. A change here has to be followed there.
    auto record = std::make_unique<CImageData>("/archive/a.jpg", "a.jpg", FileType::Jpeg, nullptr, nullptr);
    record->m_headline = "Hamnen";
    record->m_city = "Slite";
    record->m_objectInfo = "Tre b\xC3\xA5tar vid kajen";
    record->m_uid = "UID-1";
    record->m_pKeywords = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"hamn", "kaj"});
    // moveCoordinate adds 100 to this x, so the merged record is expected to hold 6390100.
    record->SetCoordinate(std::make_unique<Coordinate>(1, 6390000, 1650000, 0, 10));
    record->m_pBio = std::make_unique<CBioData>();
    record->m_pBio->SetName(FieldCode::FirstName, "Anna");
    record->m_pBio->SetName(FieldCode::FamilyName, "Berg");
    record->m_pBio->m_pEvents = std::make_unique<ItemList>();
    auto birth = std::make_unique<CEventData>();
    birth->m_code = 50;
    birth->SetDate("1890-03-01");
    birth->SetCity("Slite");
    record->m_pBio->m_pEvents->push_back(std::move(birth));
    record->m_pBio->m_pRelations = std::make_unique<ItemList>();
    auto father = std::make_unique<CRelationData>();
    father->m_code = 11;
    father->SetName("Per Berg");
    father->SetLink(std::make_unique<CLinkData>("/archive/per.jpg", "per.jpg"));
    record->m_pBio->m_pRelations->push_back(std::move(father));
    record->m_pMultiData = std::make_unique<CMapData>();
    auto anna = std::make_unique<CMultiItem>("Anna", 1);
    // The lower corner 0.6 tells this rectangle from the one moveMultiItem sets, which ends at
    // 0.2. The test of an item changed on both sides uses it to see whose item won.
    anna->SetRect(0.3, 0.3, 0.6, 0.6);
    record->m_pMultiData->Append(std::move(anna));
    record->m_pMapData = std::make_unique<CMapData>();
    auto harbour = std::make_unique<CMapItem>("Hamnen");
    harbour->SetRect(0.1, 0.1, 0.5, 0.5);
    record->m_pMapData->Append(std::move(harbour));
    return record;
}

// Gives a new record that can be changed without touching the base. An empty edit, which is what
// nullptr becomes as an Edit, yields a plain copy; calling it unchecked would throw
// std::bad_function_call.
std::unique_ptr<CImageData> edited(const CImageData& base, const Edit& edit)
{
    auto record = CopyRecordContent(base);
    if (edit)
        edit(*record);
    return record;
}

// Collects the parts in which SamePart tells the two records apart. The result is a set, so cases
// can state the expected parts in any order and compare for equality, which catches a missing part
// as well as an extra one.
std::set<RecordPart> differences(const CImageData& a, const CImageData& b)
{
    std::set<RecordPart> parts;
    for (RecordPart part : AllRecordParts())
        if (!SamePart(a, b, part))
            parts.insert(part);
    return parts;
}

// The record must have a biography with at least one event, as baseRecord gives it, since nothing
// is checked on the way. The reference points into the record and lasts no longer than the item
// does.
CEventData& firstEvent(CImageData& r)
{
    return static_cast<CEventData&>(*r.m_pBio->m_pEvents->front());
}

// Has the same precondition as firstEvent, for the relation list. The cast is unchecked and holds
// because baseRecord puts a CRelationData there.
CRelationData& firstRelation(CImageData& r)
{
    return static_cast<CRelationData&>(*r.m_pBio->m_pRelations->front());
}

// Takes the list itself rather than the record, so one helper serves both the multi items and the
// map items. The list must exist and hold an item, so it cannot be used after dropMapItems.
CRegionItem& firstRegion(std::unique_ptr<CMapData>& list)
{
    return static_cast<CRegionItem&>(*list->m_pItems->front());
}

// Edits as the pages make them, each touching one part.
const Edit typeHeadline = [](CImageData& r) { r.m_headline = "Hamnen i Slite"; };
const Edit otherHeadline = [](CImageData& r) { r.m_headline = "Kajen"; };
const Edit cityVisby = [](CImageData& r) { r.m_city = "Visby"; };
// The escapes are the two UTF-8 bytes of one letter. The last escape ends at the t because t is no
// hex digit; a following letter from a to f would be read as part of it.
const Edit addKeyword = [](CImageData& r) { r.m_pKeywords->push_back("b\xC3\xA5t"); };
const Edit addOtherKeyword = [](CImageData& r) { r.m_pKeywords->push_back("fiske"); };
const Edit redateBirth = [](CImageData& r) { firstEvent(r).SetDate("1890-03-02"); };
// Changes the existing link in place, so the relation must still have one.
const Edit relinkFather = [](CImageData& r) { firstRelation(r).m_pLink->SetURL("/archive/per2.jpg"); };
const Edit renameMultiItem = [](CImageData& r) { firstRegion(r.m_pMultiData).SetText("Anna Berg"); };
// Leaves the text alone while renameMultiItem leaves the rectangle alone. Together they change one
// item in two different ways, which makes a conflict although the changed fields do not overlap.
const Edit moveMultiItem = [](CImageData& r) { firstRegion(r.m_pMultiData).SetRect(0, 0, 0.2, 0.2); };
const Edit recolourMapItem = [](CImageData& r) { firstRegion(r.m_pMapData).m_color = {255, 0, 0}; };
// Afterwards the list may be absent or empty; the tests accept either, because the two count as
// the same content.
const Edit dropMapItems = [](CImageData& r) { r.DeleteMapData(); };
const Edit renamePerson = [](CImageData& r) { r.m_pBio->SetName(FieldCode::FirstName, "Anne"); };
const Edit moveCoordinate = [](CImageData& r) { r.m_pCoordinate->m_x += 100; };

// Keeps only which parts clash. The order of the conflicts and their texts are lost here, so the
// tests that care about those call FindConflicts directly.
std::set<RecordPart> conflictParts(const CImageData& base, const CImageData& mine, const CImageData& theirs)
{
    std::set<RecordPart> parts;
    for (const PartConflict& conflict : FindConflicts(base, mine, theirs))
        parts.insert(conflict.part);
    return parts;
}

// Runs a first and b second on the same record. Both are captured by value, so the result outlives
// the arguments and can be nested, as in both(both(x, y), z). Neither may be empty, since they are
// called unchecked.
Edit both(Edit a, Edit b)
{
    return [a, b](CImageData& r) {
        a(r);
        b(r);
    };
}

} // namespace

TEST(RecordMerge, EachEditIsSeenInItsOwnPartOnly)
{
    // An empty set of parts means the edit must not count as a change. Swapping hamn and kaj gives
    // none because keywords are compared without regard to order, yet a second kaj does count, so
    // the number of copies matters. The coordinate's typed text is likewise ignored while its x is
    // not.
    const struct {
        const char* name;
        Edit edit;
        std::set<RecordPart> parts;
    } cases[] = {
        {"headline", typeHeadline, {RecordPart::Headline}},
        {"city", cityVisby, {RecordPart::City}},
        {"keyword added", addKeyword, {RecordPart::Keywords}},
        {"keywords reordered",
            [](CImageData& r) { std::swap(r.m_pKeywords->front(), r.m_pKeywords->back()); }, {}},
        {"keyword doubled", [](CImageData& r) { r.m_pKeywords->push_back("kaj"); }, {RecordPart::Keywords}},
        {"coordinate", moveCoordinate, {RecordPart::Coordinate}},
        {"coordinate's typed text only", [](CImageData& r) { r.m_pCoordinate->m_text = "6390000, 1650000"; },
            {}},
        {"first name", renamePerson, {RecordPart::FirstName}},
        {"name number", [](CImageData& r) { r.m_pBio->m_familyNameNumber = 2; }, {RecordPart::NameNumbers}},
        {"event date", redateBirth, {RecordPart::Events}},
        {"event code", [](CImageData& r) { firstEvent(r).m_code = 51; }, {RecordPart::Events}},
        {"relation link", relinkFather, {RecordPart::Relations}},
        {"relation link removed", [](CImageData& r) { firstRelation(r).RemoveLink(); },
            {RecordPart::Relations}},
        {"multi text", renameMultiItem, {RecordPart::MultiItems}},
        {"multi page",
            [](CImageData& r) { static_cast<CMultiItem&>(firstRegion(r.m_pMultiData)).m_page = 2; },
            {RecordPart::MultiItems}},
        {"multi rectangle", moveMultiItem, {RecordPart::MultiItems}},
        {"map colour", recolourMapItem, {RecordPart::MapItems}},
        {"map shape", [](CImageData& r) { firstRegion(r.m_pMapData).m_shape = RegionShape::Oval; },
            {RecordPart::MapItems}},
        {"map list gone", dropMapItems, {RecordPart::MapItems}},
        {"map item added", [](CImageData& r) { r.m_pMapData->Append(std::make_unique<CMapItem>("Kyrkan")); },
            {RecordPart::MapItems}},
        {"two parts", both(typeHeadline, addKeyword), {RecordPart::Headline, RecordPart::Keywords}},
    };
    // One base serves all cases, because edited hands each of them its own copy and no edit
    // carries over to the next.
    const auto base = baseRecord();
    for (const auto& c : cases)
        EXPECT_EQ(differences(*base, *edited(*base, c.edit)), c.parts) << c.name;
}

TEST(RecordMerge, MissingAndEmptyAreTheSame)
{
    // The two records differ only in whether their containers exist: one has been given empty
    // ones, the other is as constructed. Were that a difference, merely creating an empty list
    // would look like an edit.
    CImageData bare("/archive/b.jpg", "b.jpg", FileType::Jpeg, nullptr, nullptr);
    CImageData empty("/archive/b.jpg", "b.jpg", FileType::Jpeg, nullptr, nullptr);
    empty.GetKeywords(true);
    empty.m_pBio = std::make_unique<CBioData>();
    empty.m_pBio->m_pEvents = std::make_unique<ItemList>();
    empty.m_pMultiData = std::make_unique<CMapData>();
    empty.m_pMapData = std::make_unique<CMapData>();
    EXPECT_TRUE(differences(bare, empty).empty());

    // An item whose link holds nothing is written as one without a link.
    auto linked = baseRecord();
    // The copy is taken before either link is touched, so the father's code and name stay equal
    // and the link is the one thing left to compare.
    auto unlinked = CopyRecordContent(*linked);
    firstRelation(*linked).SetLink(std::make_unique<CLinkData>());
    firstRelation(*unlinked).RemoveLink();
    EXPECT_TRUE(differences(*linked, *unlinked).empty());
}

TEST(RecordMerge, CopiesShareNothingWithTheirSource)
{
    auto original = baseRecord();
    const auto copy = CopyRecordContent(*original);
    EXPECT_TRUE(differences(*original, *copy).empty());
    // The edits reach through owned pointers: a link inside a relation, an item inside a region
    // list and the keyword vector. A copy sharing one of these objects would show the new value in
    // the checks below.
    relinkFather(*original);
    renameMultiItem(*original);
    addKeyword(*original);
    EXPECT_EQ(firstRelation(*copy).m_pLink->GetURL(), "/archive/per.jpg");
    EXPECT_EQ(firstRegion(copy->m_pMultiData).GetText(), "Anna");
    EXPECT_EQ(copy->m_pKeywords->size(), 2u);
}

TEST(RecordMerge, OneSidedChangesComeThroughAndConflictsAreNamed)
{
    const struct {
        const char* name;
        Edit mine;
        // May be nullptr, which leaves their record equal to the base.
        Edit theirs;
        // The exact set of clashing parts. It is empty when both sides made the same change or
        // changed different things.
        std::set<RecordPart> conflicts;
        // What the merge must hold, with the conflicts kept as mine and as taken from theirs.
        std::function<void(const CImageData&)> keptMine;
        // Left null where the choice makes no difference; keptMine then checks both outcomes.
        std::function<void(const CImageData&)> tookTheirs;
    } cases[] = {
        {"file only touched", typeHeadline, nullptr, {},
            [](const CImageData& r) { EXPECT_EQ(r.m_headline, "Hamnen i Slite"); }, nullptr},
        {"another field in the file", typeHeadline, cityVisby, {},
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Hamnen i Slite");
                EXPECT_EQ(r.m_city, "Visby");
            },
            nullptr},
        {"same field both ways", typeHeadline, both(otherHeadline, cityVisby), {RecordPart::Headline},
            [](const CImageData& r) {
                // The headline follows the choice, but the city was changed only by them and so is
                // Visby under either one.
                EXPECT_EQ(r.m_headline, "Hamnen i Slite");
                EXPECT_EQ(r.m_city, "Visby");
            },
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Kajen");
                EXPECT_EQ(r.m_city, "Visby");
            }},
        {"same field, same text", typeHeadline, typeHeadline, {},
            [](const CImageData& r) { EXPECT_EQ(r.m_headline, "Hamnen i Slite"); }, nullptr},
        {"keywords added both ways", addKeyword, addOtherKeyword, {},
            [](const CImageData& r) {
                // Their list stays in its order and mine's addition goes to the end: hamn, kaj,
                // fiske from theirs, then the word added here. Both sides changed the same part,
                // yet it is no conflict.
                EXPECT_EQ(*r.m_pKeywords, (std::vector<std::string>{"hamn", "kaj", "fiske", "b\xC3\xA5t"}));
            },
            nullptr},
        {"events here, relations there", redateBirth, relinkFather, {},
            [](const CImageData& r) {
                // Events and relations both hang below m_pBio but are merged as separate parts, so
                // a change on each side survives. Taking the biography whole would lose one of
                // them.
                EXPECT_EQ(
                    static_cast<const CEventData&>(*r.m_pBio->m_pEvents->front()).GetDate(), "1890-03-02");
                EXPECT_EQ(
                    static_cast<const CRelationData&>(*r.m_pBio->m_pRelations->front()).m_pLink->GetURL(),
                    "/archive/per2.jpg");
            },
            nullptr},
        {"multi here, map there", renameMultiItem, recolourMapItem, {},
            [](const CImageData& r) {
                EXPECT_EQ(static_cast<const CRegionItem&>(*r.m_pMultiData->m_pItems->front()).GetText(),
                    "Anna Berg");
                EXPECT_EQ(static_cast<const CRegionItem&>(*r.m_pMapData->m_pItems->front()).m_color,
                    (RegionColor{255, 0, 0}));
            },
            nullptr},
        {"one multi item changed both ways", renameMultiItem, moveMultiItem, {RecordPart::MultiItems},
            [](const CImageData& r) {
                // A clashing item is taken whole from one side. Mixing mine's text with their
                // rectangle would make an item that neither side had.
                const auto& item = static_cast<const CRegionItem&>(*r.m_pMultiData->m_pItems->front());
                EXPECT_EQ(item.GetText(), "Anna Berg");
                EXPECT_EQ(item.m_rect.y2, 0.6); // mine's item: its rectangle was not moved
            },
            [](const CImageData& r) {
                const auto& item = static_cast<const CRegionItem&>(*r.m_pMultiData->m_pItems->front());
                EXPECT_EQ(item.GetText(), "Anna");
                EXPECT_EQ(item.m_rect.y2, 0.2);
            }},
        {"map items removed here", dropMapItems, cityVisby, {},
            [](const CImageData& r) {
                // A null list and an empty one are both accepted as removed.
                EXPECT_EQ(r.m_pMapData ? r.m_pMapData->Count() : 0u, 0u);
                EXPECT_EQ(r.m_city, "Visby");
            },
            nullptr},
        {"several conflicts and one-sided edits", both(both(typeHeadline, renamePerson), redateBirth),
            both(both(otherHeadline, [](CImageData& r) { r.m_pBio->SetName(FieldCode::FirstName, "Annie"); }),
                moveCoordinate),
            {RecordPart::Headline, RecordPart::FirstName},
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Hamnen i Slite");
                EXPECT_EQ(r.m_pBio->GetName(FieldCode::FirstName), "Anne");
                // Only they moved the coordinate, so it arrives even though the conflicts are kept
                // as mine: 6390000 + 100.
                EXPECT_EQ(r.m_pCoordinate->m_x, 6390100);
            },
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Kajen");
                EXPECT_EQ(r.m_pBio->GetName(FieldCode::FirstName), "Annie");
                // The new birth date is mine's alone and must survive TakeTheirs. The choice
                // settles the conflicts and nothing else.
                EXPECT_EQ(
                    static_cast<const CEventData&>(*r.m_pBio->m_pEvents->front()).GetDate(), "1890-03-02");
            }},
    };
    const auto base = baseRecord();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = edited(*base, c.mine);
        const auto theirs = edited(*base, c.theirs);
        EXPECT_EQ(conflictParts(*base, *mine, *theirs), c.conflicts);

        // Every part either side left alone stays as the base has it.
        std::set<RecordPart> touched = differences(*base, *mine);
        touched.merge(differences(*base, *theirs));
        for (const ConflictChoice choice : {ConflictChoice::KeepMine, ConflictChoice::TakeTheirs}) {
            // MergeInto changes its third argument, so each choice starts from a new copy of
            // theirs. Reusing one record would run the second merge on the result of the first.
            const auto merged = edited(*theirs, nullptr);
            MergeInto(*base, *mine, *merged, choice);
            // Picks keptMine unless theirs is taken and the case has its own check for that. For
            // example, a case with tookTheirs null runs keptMine twice, once for each choice.
            const auto& check
                = choice == ConflictChoice::KeepMine || !c.tookTheirs ? c.keptMine : c.tookTheirs;
            check(*merged);
            for (RecordPart part : AllRecordParts()) {
                if (!touched.count(part)) {
                    EXPECT_TRUE(SamePart(*merged, *base, part)) << static_cast<int>(part);
                }
            }
        }
    }
}

namespace {

// Events made here share their code and differ only in the date, so the date alone identifies an
// event in the tables below.
std::unique_ptr<CEventData> eventOn(const std::string& date)
{
    auto event = std::make_unique<CEventData>();
    event->m_code = 50;
    event->SetDate(date);
    return event;
}

// A record whose events are dated as given, one event for each date.
std::unique_ptr<CImageData> withEvents(const std::vector<std::string>& dates)
{
    // No dates still gives a biography with an empty event list, which is how a case says that one
    // side removed every event.
    auto record = std::make_unique<CImageData>("/archive/a.jpg", "a.jpg", FileType::Jpeg, nullptr, nullptr);
    record->m_pBio = std::make_unique<CBioData>();
    record->m_pBio->m_pEvents = std::make_unique<ItemList>();
    for (const std::string& date : dates)
        record->m_pBio->m_pEvents->push_back(eventOn(date));
    return record;
}

// A missing biography or list reads as no dates, so a merge may leave either form when nothing
// remains.
std::vector<std::string> eventDates(const CImageData& record)
{
    std::vector<std::string> dates;
    if (record.m_pBio && record.m_pBio->m_pEvents)
        for (const auto& item : *record.m_pBio->m_pEvents)
            dates.push_back(static_cast<const CEventData&>(*item).GetDate());
    return dates;
}

} // namespace

// Items have no names: an item one side replaced in its place (between the same unchanged
// neighbours) is that item changed. Only an item both changed, each its own way, or one
// changed and the other removed, is a conflict; everything else either side did is kept.
TEST(RecordMerge, ListsMergeItemByItem)
{
    using Dates = std::vector<std::string>;
    // Three events give the middle one an unchanged neighbour on each side, so 1901 between 1890
    // and 1910 is read as 1900 changed, not as one event removed and another added.
    const Dates base{"1890", "1900", "1910"};
    // Their order is the frame and mine's changes are fitted into it. With an addition on each
    // side, 1930 stays where it is and 1920 follows it. When they moved 1900 to the front, mine's
    // 1901 takes that new place. When they removed 1900 and mine is kept, 1901 has no place left
    // and goes last: 1890, 1910, 1901.
    const struct {
        const char* name;
        Dates mine;
        Dates theirs;
        // True when one event was changed in two ways, or changed on one side and removed on the
        // other. The only part named is then Events.
        bool conflict;
        Dates keptMine;
        Dates tookTheirs; // empty: as keptMine
    } cases[] = {
        {"added on both sides", {"1890", "1900", "1910", "1920"}, {"1890", "1900", "1910", "1930"}, false,
            {"1890", "1900", "1910", "1930", "1920"}, {}},
        {"the same added on both sides", {"1890", "1900", "1910", "1920"}, {"1890", "1900", "1910", "1920"},
            false, {"1890", "1900", "1910", "1920"}, {}},
        {"changed here, another removed there", {"1890", "1901", "1910"}, {"1890", "1900"}, false,
            {"1890", "1901"}, {}},
        {"removed on both sides, different ones", {"1900", "1910"}, {"1890", "1900"}, false, {"1900"}, {}},
        {"the same change on both sides", {"1890", "1901", "1910"}, {"1890", "1901", "1910"}, false,
            {"1890", "1901", "1910"}, {}},
        {"changed here, moved there", {"1890", "1901", "1910"}, {"1900", "1910", "1890"}, false,
            {"1901", "1910", "1890"}, {}},
        {"changed both ways", {"1890", "1901", "1910"}, {"1890", "1902", "1910"}, true,
            {"1890", "1901", "1910"}, {"1890", "1902", "1910"}},
        {"changed here, removed there", {"1890", "1901", "1910"}, {"1890", "1910"}, true,
            {"1890", "1910", "1901"}, {"1890", "1910"}},
        {"removed here, changed there", {"1890", "1910"}, {"1890", "1902", "1910"}, true, {"1890", "1910"},
            {"1890", "1902", "1910"}},
        {"all removed here, one added there", {}, {"1890", "1900", "1910", "1920"}, false, {"1920"}, {}},
    };
    // This local hides the function of the same name for the rest of the test.
    const auto baseRecord = withEvents(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = withEvents(c.mine);
        const auto theirs = withEvents(c.theirs);
        EXPECT_EQ(conflictParts(*baseRecord, *mine, *theirs),
            c.conflict ? std::set<RecordPart>{RecordPart::Events} : std::set<RecordPart>{});
        for (const ConflictChoice choice : {ConflictChoice::KeepMine, ConflictChoice::TakeTheirs}) {
            const auto merged = withEvents(c.theirs);
            MergeInto(*baseRecord, *mine, *merged, choice);
            // An empty tookTheirs stands for the same result as keptMine, so the table cannot
            // express a case where taking theirs should leave no events at all.
            const bool theirsChosen = choice == ConflictChoice::TakeTheirs && !c.tookTheirs.empty();
            EXPECT_EQ(eventDates(*merged), theirsChosen ? c.tookTheirs : c.keptMine);
        }
    }
}

// Additions and removals are counted per word against the base. With base hamn, kaj and mine kaj,
// one hamn is taken out of theirs: hamn, kaj, kust becomes kaj, kust. With kaj doubled in mine,
// one more kaj is added after kust.
TEST(RecordMerge, KeywordsAreABagWhoseAdditionsAndRemovalsAllCount)
{
    using Words = std::vector<std::string>;
    const struct {
        const char* name;
        Words mine;
        Words theirs;
        Words merged;
    } cases[] = {
        {"added both ways", {"hamn", "kaj", "b\xC3\xA5t"}, {"hamn", "kaj", "kust"},
            {"hamn", "kaj", "kust", "b\xC3\xA5t"}},
        {"removed here, added there", {"kaj"}, {"hamn", "kaj", "kust"}, {"kaj", "kust"}},
        {"the same added both ways", {"hamn", "kaj", "kust"}, {"kust", "hamn", "kaj"},
            {"kust", "hamn", "kaj"}},
        {"removed both ways", {"kaj"}, {"hamn"}, {}},
        {"doubled here", {"hamn", "kaj", "kaj"}, {"hamn", "kaj", "kust"}, {"hamn", "kaj", "kust", "kaj"}},
    };
    const auto base = baseRecord(); // keywords hamn, kaj
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = edited(*base, [&](CImageData& r) { *r.m_pKeywords = c.mine; });
        // Starts as their record and is passed as theirs to FindConflicts, so that call has to
        // come before MergeInto changes it.
        const auto merged = edited(*base, [&](CImageData& r) { *r.m_pKeywords = c.theirs; });
        EXPECT_TRUE(FindConflicts(*base, *mine, *merged).empty());
        // Mine's changes are expected in the result although theirs is the choice, since without a
        // conflict there is nothing for the choice to decide.
        MergeInto(*base, *mine, *merged, ConflictChoice::TakeTheirs);
        EXPECT_EQ(*merged->m_pKeywords, c.merged);
    }
}

// The date other programs show (photoshop:DateCreated) is part of the object date: their
// change of it is their change of the object date.
TEST(RecordMerge, TheOtherProgramsDateIsPartOfTheObjectDate)
{
    // Both dates start equal, so a later difference in one of them shows which side changed which
    // field. The temporary record may go away afterwards because edited returns an independent
    // copy.
    const auto base = edited(*baseRecord(), [](CImageData& r) {
        r.m_objectDate = "1923-05-04";
        r.m_dateCreated = "1923-05-04";
    });
    const Edit theirDate = [](CImageData& r) { r.m_dateCreated = "2019-05-04"; };
    const Edit myDate = [](CImageData& r) { r.m_objectDate = "omkring 1920"; };

    const auto theirs = edited(*base, theirDate);
    const auto headlineOnly = edited(*base, typeHeadline);
    EXPECT_TRUE(FindConflicts(*base, *headlineOnly, *theirs).empty());
    auto merged = edited(*theirs, nullptr);
    MergeInto(*base, *headlineOnly, *merged, ConflictChoice::KeepMine);
    // The part holds two fields: their new date comes through while the object date keeps the
    // base's value.
    EXPECT_EQ(merged->m_dateCreated, "2019-05-04");
    EXPECT_EQ(merged->m_objectDate, "1923-05-04");

    const auto mine = edited(*base, myDate);
    const auto conflicts = FindConflicts(*base, *mine, *theirs);
    // Stops the test here if the count is wrong, because the next lines index the first conflict.
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].part, RecordPart::ObjectDate);
    EXPECT_TRUE(conflicts[0].hasTexts);
    EXPECT_EQ(conflicts[0].mine, "omkring 1920");
    // Their object date is still 1923-05-04 as in the base; showing that would hide what they
    // changed.
    EXPECT_EQ(conflicts[0].theirs, "2019-05-04") << "what the other program changed is shown";
    merged = edited(*theirs, nullptr);
    MergeInto(*base, *mine, *merged, ConflictChoice::KeepMine);
    EXPECT_EQ(merged->m_objectDate, "omkring 1920");
    EXPECT_EQ(merged->m_dateCreated, "2019-05-04") << "not changed here: theirs stays";
    merged = edited(*theirs, nullptr);
    MergeInto(*base, *mine, *merged, ConflictChoice::TakeTheirs);
    // Taking theirs brings back the object date their record still carries, which is the base's,
    // and mine's text is dropped.
    EXPECT_EQ(merged->m_objectDate, "1923-05-04");
    EXPECT_EQ(merged->m_dateCreated, "2019-05-04");
}

TEST(RecordMerge, ConflictsShowBothTextsAndNameOtherParts)
{
    const auto base = baseRecord();
    const auto mine = edited(*base, both(typeHeadline, renameMultiItem));
    const auto theirs = edited(*base, both(otherHeadline, moveMultiItem));
    const auto conflicts = FindConflicts(*base, *mine, *theirs);
    // The indexes below also fix the order: the headline comes before the multi items, as it does
    // in the list of parts.
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].part, RecordPart::Headline);
    EXPECT_TRUE(conflicts[0].hasTexts);
    EXPECT_EQ(conflicts[0].mine, "Hamnen i Slite");
    EXPECT_EQ(conflicts[0].theirs, "Kajen");
    EXPECT_EQ(conflicts[1].part, RecordPart::MultiItems);
    // A list of items has no single text to show, so the conflict only names the part.
    EXPECT_FALSE(conflicts[1].hasTexts);
}

// A corner the file holds as "nan" is no number: it equals itself all the same, or every
// merge would take it for changed on both sides.
TEST(RecordMerge, CornersThatAreNoNumberAreTheSame)
{
    // A NaN compares unequal even to itself under ==, so a plain comparison of corners would
    // report this map item as changed in every copy.
    const auto base = edited(
        *baseRecord(), [](CImageData& r) { firstRegion(r.m_pMapData).SetRect(std::nan(""), 0.1, 0.5, 0.5); });
    const auto mine = edited(*base, cityVisby);
    const auto theirs = edited(*base, otherHeadline);
    EXPECT_TRUE(differences(*base, *edited(*base, nullptr)).empty());
    // The two sides edit the city and the headline. A conflict here could only come from the
    // untouched map item being seen as changed on both.
    EXPECT_TRUE(FindConflicts(*base, *mine, *theirs).empty());
}

// Each part's enum value must equal its index, which rules out gaps, repeats and a different
// order. Since the last entry must be MapItems, a part added after it needs this test changed too.
TEST(RecordMerge, EveryPartIsListedOnceInRecordOrder)
{
    const auto& parts = AllRecordParts();
    // Ends the test on an empty list, since calling back() on one is undefined.
    ASSERT_FALSE(parts.empty());
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(parts[i]), i);
    EXPECT_EQ(parts.back(), RecordPart::MapItems);
}
