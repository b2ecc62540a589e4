#include "records/RecordMerge.h"

#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/RelationData.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using Edit = std::function<void(CImageData&)>;

// A record with something in every part, as a file would give it.
std::unique_ptr<CImageData> baseRecord()
{
    auto record = std::make_unique<CImageData>("/archive/a.jpg", "a.jpg", FileType::Jpeg, nullptr, nullptr);
    record->m_headline = "Hamnen";
    record->m_city = "Slite";
    record->m_objectInfo = "Tre b\xC3\xA5tar vid kajen";
    record->m_uid = "UID-1";
    record->m_pKeywords = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"hamn", "kaj"});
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
    anna->SetRect(0.3, 0.3, 0.6, 0.6);
    record->m_pMultiData->Append(std::move(anna));
    record->m_pMapData = std::make_unique<CMapData>();
    auto harbour = std::make_unique<CMapItem>("Hamnen");
    harbour->SetRect(0.1, 0.1, 0.5, 0.5);
    record->m_pMapData->Append(std::move(harbour));
    return record;
}

std::unique_ptr<CImageData> edited(const CImageData& base, const Edit& edit)
{
    auto record = CopyRecordContent(base);
    if (edit)
        edit(*record);
    return record;
}

std::set<RecordPart> differences(const CImageData& a, const CImageData& b)
{
    std::set<RecordPart> parts;
    for (RecordPart part : AllRecordParts())
        if (!SamePart(a, b, part))
            parts.insert(part);
    return parts;
}

CEventData& firstEvent(CImageData& r)
{
    return static_cast<CEventData&>(*r.m_pBio->m_pEvents->front());
}

CRelationData& firstRelation(CImageData& r)
{
    return static_cast<CRelationData&>(*r.m_pBio->m_pRelations->front());
}

CRegionItem& firstRegion(std::unique_ptr<CMapData>& list)
{
    return static_cast<CRegionItem&>(*list->m_pItems->front());
}

// Edits as the pages make them, each touching one part.
const Edit typeHeadline = [](CImageData& r) { r.m_headline = "Hamnen i Slite"; };
const Edit otherHeadline = [](CImageData& r) { r.m_headline = "Kajen"; };
const Edit cityVisby = [](CImageData& r) { r.m_city = "Visby"; };
const Edit addKeyword = [](CImageData& r) { r.m_pKeywords->push_back("b\xC3\xA5t"); };
const Edit addOtherKeyword = [](CImageData& r) { r.m_pKeywords->push_back("fiske"); };
const Edit redateBirth = [](CImageData& r) { firstEvent(r).SetDate("1890-03-02"); };
const Edit relinkFather = [](CImageData& r) { firstRelation(r).m_pLink->SetURL("/archive/per2.jpg"); };
const Edit renameMultiItem = [](CImageData& r) { firstRegion(r.m_pMultiData).SetText("Anna Berg"); };
const Edit moveMultiItem = [](CImageData& r) { firstRegion(r.m_pMultiData).SetRect(0, 0, 0.2, 0.2); };
const Edit recolourMapItem = [](CImageData& r) { firstRegion(r.m_pMapData).m_color = {255, 0, 0}; };
const Edit dropMapItems = [](CImageData& r) { r.DeleteMapData(); };
const Edit renamePerson = [](CImageData& r) { r.m_pBio->SetName(FieldCode::FirstName, "Anne"); };
const Edit moveCoordinate = [](CImageData& r) { r.m_pCoordinate->m_x += 100; };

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
    const auto base = baseRecord();
    for (const auto& c : cases)
        EXPECT_EQ(differences(*base, *edited(*base, c.edit)), c.parts) << c.name;
}

TEST(RecordMerge, MissingAndEmptyAreTheSame)
{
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
        Edit theirs;
        std::set<RecordPart> conflicts;
        // What the merge must hold, with the conflicts kept as mine and as taken from theirs.
        std::function<void(const CImageData&)> keptMine;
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
                EXPECT_EQ(r.m_headline, "Hamnen i Slite");
                EXPECT_EQ(r.m_city, "Visby");
            },
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Kajen");
                EXPECT_EQ(r.m_city, "Visby");
            }},
        {"same field, same text", typeHeadline, typeHeadline, {},
            [](const CImageData& r) { EXPECT_EQ(r.m_headline, "Hamnen i Slite"); }, nullptr},
        {"keywords both ways", addKeyword, addOtherKeyword, {RecordPart::Keywords},
            [](const CImageData& r) { EXPECT_EQ(r.m_pKeywords->back(), "b\xC3\xA5t"); },
            [](const CImageData& r) { EXPECT_EQ(r.m_pKeywords->back(), "fiske"); }},
        {"events here, relations there", redateBirth, relinkFather, {},
            [](const CImageData& r) {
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
                const auto& item = static_cast<const CRegionItem&>(*r.m_pMultiData->m_pItems->front());
                EXPECT_EQ(item.GetText(), "Anna Berg");
                EXPECT_EQ(item.m_rect.y2, 0.6); // mine's whole list: its rectangle was not moved
            },
            [](const CImageData& r) {
                const auto& item = static_cast<const CRegionItem&>(*r.m_pMultiData->m_pItems->front());
                EXPECT_EQ(item.GetText(), "Anna");
                EXPECT_EQ(item.m_rect.y2, 0.2);
            }},
        {"map items removed here", dropMapItems, cityVisby, {},
            [](const CImageData& r) {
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
                EXPECT_EQ(r.m_pCoordinate->m_x, 6390100);
            },
            [](const CImageData& r) {
                EXPECT_EQ(r.m_headline, "Kajen");
                EXPECT_EQ(r.m_pBio->GetName(FieldCode::FirstName), "Annie");
                EXPECT_EQ(
                    static_cast<const CEventData&>(*r.m_pBio->m_pEvents->front()).GetDate(), "1890-03-02");
            }},
    };
    const auto base = baseRecord();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = edited(*base, c.mine);
        const auto theirs = edited(*base, c.theirs);
        const auto conflicts = FindConflicts(*base, *mine, *theirs);
        EXPECT_EQ(std::set<RecordPart>(conflicts.begin(), conflicts.end()), c.conflicts);

        // Every part either side left alone stays as the base has it.
        std::set<RecordPart> touched = differences(*base, *mine);
        touched.merge(differences(*base, *theirs));
        for (const ConflictChoice choice : {ConflictChoice::KeepMine, ConflictChoice::TakeTheirs}) {
            const auto merged = edited(*theirs, nullptr);
            MergeInto(*base, *mine, *merged, choice);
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
