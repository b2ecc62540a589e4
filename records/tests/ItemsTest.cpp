/*
 * Checks the code names, the person names, the event, relation and region items and their links,
 * purely in memory: the paths are only strings. The items are handled through their common base
 * CItemData, are given a link and cloned, and the source is destroyed before the clone is
 * examined. Each test builds its own objects, so their order does not matter.
 */
#include "records/BioCodes.h"
#include "records/BioData.h"
#include "records/EventData.h"
#include "records/FieldCodes.h"
#include "records/RegionItems.h"
#include "records/RelationData.h"

#include <functional>
#include <gtest/gtest.h>

TEST(BioCodes, NamesAndListsOfEventsAndRelations)
{
    // Codes without a name must give an empty string, also at the far end of the range. Two of the
    // names are split because a hex escape swallows every hex digit after it: the d behind \xB6
    // would become part of the number, while the r in the name for 74 would not.
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0, "EGO"},
        {1, ""},
        {11, "Far"},
        {12, "Mor"},
        {20, "Bror & Syster"},
        {38, "V\xC3\xA4n"},
        {49, "KLON"},
        {50,
            "F\xC3\xB6"
            "d"},
        {74, "F\xC3\xB6rlovad"},
        {80, "Karri\xC3\xA4r"},
        {92, "Flyttat fr\xC3\xA5n"},
        {99,
            "D\xC3\xB6"
            "d"},
        {100, ""},
        {101, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBioCodeName(c.code), c.name) << c.code;

    EXPECT_EQ(GetEventCodeCount(), 11);
    EXPECT_EQ(GetRelationCodeCount(), 9);
    EXPECT_EQ(GetOtherRelationCodeCount(), 12);
    // The first and last entries pin the order of the lists as well as their contents: events run
    // from 50 to 99, and the relations end with 0, the person himself in the table above.
    EXPECT_EQ(EventCodes().front(), 50);
    EXPECT_EQ(EventCodes().back(), 99);
    EXPECT_EQ(RelationCodes().back(), 0);
    EXPECT_EQ(OtherRelationCodes().front(), 43);
    EXPECT_EQ(OtherRelationCodes().back(), 49);
    // Every code a dialog offers has a name.
    for (int32_t code : g_bioCodeLists)
        EXPECT_NE(GetBioCodeName(static_cast<uint32_t>(code)), "") << code;
}

TEST(BioData, NamesAndNumbersByCode)
{
    CBioData person;
    EXPECT_EQ(person.SetName(FieldCode::FirstName, "Anna"), HandlerResult::Success);
    EXPECT_EQ(person.SetName(FieldCode::FamilyName, "Berg"), HandlerResult::Success);
    // The number codes are no names: setting one as text is refused, and reading one as text gives
    // an empty string.
    EXPECT_EQ(person.SetName(FieldCode::FamilyNameNumber, "x"), HandlerResult::NotSupported);
    EXPECT_EQ(person.GetName(FieldCode::FirstName), "Anna");
    EXPECT_EQ(person.GetName(FieldCode::FamilyName), "Berg");
    EXPECT_EQ(person.GetName(FieldCode::FirstNameNumber), "");

    // Two different numbers, so that a mix-up of first name and family name shows. The name's code
    // and its number's code both lead to the same number, and a code that is neither gives 0.
    person.m_firstNameNumber = 3;
    person.m_familyNameNumber = 7;
    EXPECT_EQ(person.GetNameCode(FieldCode::FamilyName), 7);
    EXPECT_EQ(person.GetNameCode(FieldCode::FamilyNameNumber), 7);
    EXPECT_EQ(person.GetNameCode(FieldCode::FirstName), 3);
    EXPECT_EQ(person.GetNameCode(FieldCode::FirstNameNumber), 3);
    EXPECT_EQ(person.GetNameCode(FieldCode::Headline), 0);
}

TEST(Items, NewItemsAndPlaceText)
{
    CEventData event;
    CRelationData relation;
    // A new item starts with code 1, which has no name in the code table.
    EXPECT_EQ(event.m_code, 1);
    EXPECT_EQ(relation.m_code, 1);
    EXPECT_EQ(event.m_pLink, nullptr);
    event.SetCity("Lund");
    // The separators stay even when the parts around them are empty. The parish set below is left
    // out of the text, which holds only country, city and place.
    EXPECT_EQ(event.GetPlaceText(), ", Lund, ");
    event.SetCountry("Sverige");
    event.SetParish("Allhelgona");
    event.SetPlace("Domkyrkan");
    EXPECT_EQ(event.GetPlaceText(), "Sverige, Lund, Domkyrkan");

    CMultiItem multi("New Multi Item", 1);
    EXPECT_EQ(multi.m_shape, RegionShape::Rect);
    EXPECT_EQ(multi.m_rect, RegionRect{});
    EXPECT_EQ(multi.m_page, 1);
}

TEST(LinkData, PathsSurviveEveryRoundTripUnchanged)
{
    // Paths that look percent-encoded but must be taken literally. Decoded once, a%2541 would
    // become a%41, and decoded again aA; %zz is no valid escape at all.
    const char* paths[] = {"/pics/100% bild.jpg", "/pics/a%2541.jpg", "/pics/%41%zz%", "../a b/c.jpg"};
    for (const char* path : paths) {
        CLinkData link(path, path);
        // Several rounds, because an encoding or decoding step hidden in Clone or the setters
        // would change the path further each time.
        for (int i = 0; i < 5; ++i) {
            auto copy = link.Clone();
            link.SetURL(copy->GetURL());
            link.SetURRL(copy->GetURRL());
        }
        EXPECT_EQ(link.GetURL(), path);
        EXPECT_EQ(link.GetURRL(), path);
    }

    CLinkData uidOnly;
    uidOnly.SetUID("8C2F-...");
    // A UID alone does not make a link set, while a relative path alone does.
    EXPECT_FALSE(uidOnly.IsSet());
    CLinkData relativeOnly("", "../x.jpg");
    EXPECT_TRUE(relativeOnly.IsSet());
    // The string is three bytes long with a zero in the middle; the URL ends before that zero.
    EXPECT_EQ(CLinkData(std::string("a\0b", 3), "r").GetURL(), "a");
}

TEST(Items, ClonesOwnTheirLinksAndCopyEveryField)
{
    // Functions and not finished objects, because each kind is needed twice: once as the source of
    // the clone and once more as the expected value.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CItemData>()>>> makers = {
        {"event",
            [] {
                auto e = std::make_unique<CEventData>();
                e->m_code = 99;
                e->SetDate("1923-04-15");
                e->SetSource("Kyrkbok");
                return std::unique_ptr<CItemData>(std::move(e));
            }},
        {"relation",
            [] {
                auto r = std::make_unique<CRelationData>();
                r->m_code = 12;
                r->SetName("Maria");
                return std::unique_ptr<CItemData>(std::move(r));
            }},
        {"multi",
            [] {
                auto m = std::make_unique<CMultiItem>("Face", 3);
                m->SetRect(0.25, 0.5, 0.75, 1);
                m->m_shape = RegionShape::Oval;
                m->m_color = {255, 128, 0};
                m->m_spare = {1, 2, 3, 4};
                return std::unique_ptr<CItemData>(std::move(m));
            }},
        {"map",
            [] {
                auto m = std::make_unique<CMapItem>("Harbour");
                m->SetRect(0.1, 0.2, 0.3, 0.4);
                m->m_color = {1, 2, 3};
                return std::unique_ptr<CItemData>(std::move(m));
            }},
    };
    for (const auto& [kind, make] : makers) {
        auto source = make();
        source->SetLink(std::make_unique<CLinkData>("/a/b.jpg", "../b.jpg"));
        source->m_pLink->SetUID("UID-9");
        auto clone = source->Clone();
        ASSERT_NE(clone->m_pLink, nullptr) << kind;
        EXPECT_NE(clone->m_pLink.get(), source->m_pLink.get()) << kind;
        // Dereferencing gives the dynamic type, so this catches a Clone that a derived class
        // forgot to override.
        EXPECT_EQ(typeid(*clone), typeid(*source)) << kind;
        // The source goes before the clone's link is read, so the clone cannot lean on anything
        // the source owned.
        source.reset();
        EXPECT_EQ(clone->m_pLink->GetURL(), "/a/b.jpg") << kind;
        EXPECT_EQ(clone->m_pLink->GetURRL(), "../b.jpg") << kind;
        EXPECT_EQ(clone->m_pLink->GetUID(), "UID-9") << kind;

        const auto again = make();
        if (auto* e = dynamic_cast<CEventData*>(clone.get())) {
            EXPECT_EQ(e->m_code, 99);
            EXPECT_EQ(e->GetDate(), "1923-04-15");
            EXPECT_EQ(e->GetSource(), "Kyrkbok");
        } else if (auto* r = dynamic_cast<CRelationData*>(clone.get())) {
            EXPECT_EQ(r->m_code, 12);
            EXPECT_EQ(r->GetName(), "Maria");
        } else if (auto* region = dynamic_cast<CRegionItem*>(clone.get())) {
            // This branch serves both region kinds; the page is compared only for CMultiItem.
            const auto* expected = dynamic_cast<CRegionItem*>(again.get());
            EXPECT_EQ(region->GetText(), expected->GetText()) << kind;
            EXPECT_EQ(region->m_rect, expected->m_rect) << kind;
            EXPECT_EQ(region->m_shape, expected->m_shape) << kind;
            EXPECT_EQ(region->m_color, expected->m_color) << kind;
            EXPECT_EQ(region->m_spare, expected->m_spare) << kind;
            if (auto* multi = dynamic_cast<CMultiItem*>(clone.get())) {
                EXPECT_EQ(multi->m_page, 3);
            }
        }
    }
}

TEST(Items, LinksAreReplacedAndRemoved)
{
    CEventData event;
    event.SetLink(std::make_unique<CLinkData>("/a.jpg", ""));
    event.SetLink(std::make_unique<CLinkData>("/b.jpg", ""));
    EXPECT_EQ(event.m_pLink->GetURL(), "/b.jpg");
    event.RemoveLink();
    EXPECT_EQ(event.m_pLink, nullptr);
    // Removing a link that is already gone changes nothing.
    event.RemoveLink();
    EXPECT_EQ(event.m_pLink, nullptr);
}
