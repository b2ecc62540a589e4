// The record's item lists as the own schema stores them.

#include "records/EventData.h"
#include "records/OwnSchema.h"
#include "records/RegionItems.h"
#include "records/RelationData.h"
#include "records/XmpClient.h"

#include "HandlerTestFile.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include "xmptoolkit/XmpMetadata.h"

#include <gtest/gtest.h>

namespace {

const std::string kNs = OwnSchema::Namespace;

// Only the code, the date and the link differ between events; the other fields are fixed. The city
// holds the two UTF-8 bytes of an o with dots and the info holds an ampersand, so a write that
// mangled either would show. A null link, the default, gives an event without one.
std::unique_ptr<CEventData> event(
    int32_t code, const std::string& date, std::unique_ptr<CLinkData> link = nullptr)
{
    auto item = std::make_unique<CEventData>();
    item->m_code = code;
    item->SetDate(date);
    item->SetCountry("Sverige");
    item->SetCity("G\xC3\xB6teborg");
    item->SetParish("Domkyrko");
    item->SetPlace("Hamnen");
    item->SetInfo("Info & mer");
    item->SetSource("Kyrkbok");
    item->SetLink(std::move(link));
    return item;
}

// The rectangle goes in as y1, x1, y2, x2: the tests find 0.25 under y1 and 0.5 under x1. Four
// different numbers make a swap of two edges show.
std::unique_ptr<CMapItem> mapItem(const std::string& text, int32_t shape, RegionColor color)
{
    auto item = std::make_unique<CMapItem>(text);
    item->SetRect(0.25, 0.5, 0.75, 1);
    item->m_shape = shape;
    item->m_color = color;
    return item;
}

// Each test works on its own empty packet.xmp in its own folder. m_dir is declared before m_file
// and so destroyed after it, which keeps the folder in place until the handler is gone.
class OwnSchemaLists : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on an open
    // file.
    void SetUp() override
    {
        testsupport::writeText(m_dir / "packet.xmp", "");
        ASSERT_EQ(m_file.Open((m_dir / "packet.xmp").string(), 0), HandlerResult::Success);
    }

    // The tests edit the same metadata object that the handler's list methods read and write, so a
    // change made here is seen by the next read without a save. The pointer is dereferenced
    // unchecked and must not be null.
    XmpMetadata& xmp() { return *m_file.GetXmpMetadata(true); }
    // The answer of get is ignored: when it finds nothing the preset text stays, which tells a
    // missing property from an empty one.
    std::string value(const std::string& path)
    {
        std::string text = "(missing)";
        uint32_t form = 0;
        xmp().get(kNs, path, text, form);
        return text;
    }
    // Serialises in memory, since reading by path, as value() does, cannot show the order in which
    // fields are written.
    std::string packet()
    {
        std::string text;
        SerializeToString(xmp(), text, 1, 0);
        return text;
    }

    testsupport::TempDir m_dir;
    HandlerTestFile m_file;
};

} // namespace

TEST_F(OwnSchemaLists, EventsAreWrittenFieldByFieldWithTheLinkOnlyWhereThereIsOne)
{
    ItemList events;
    events.push_back(
        event(55, "1901-02-03", std::make_unique<CLinkData>("/arkiv/1901/dop.jpg", "../1901/dop.jpg")));
    // The UID is set through the stored item because the link was constructed from its two paths
    // only.
    events.back()->m_pLink->SetUID("UID-1");
    events.push_back(event(99, "1970"));
    ASSERT_EQ(m_file.WriteEventList(OwnSchema::EventList, events), HandlerResult::Success);

    // XMP counts array items from 1 and ItemList from 0, so *[1] here is (*read)[0] below.
    const std::string first = "Bio/EventList/*[1]/";
    EXPECT_EQ(value(first + "URL"), "/arkiv/1901/dop.jpg");
    EXPECT_EQ(value(first + "URRL"), "../1901/dop.jpg");
    EXPECT_EQ(value(first + "UID"), "UID-1");
    EXPECT_EQ(value(first + "OP"), "55");
    EXPECT_EQ(value(first + "Info"), "Info & mer");
    const std::string second = "Bio/EventList/*[2]/";
    // An event without a link leaves the link's fields out of the packet instead of writing them
    // empty.
    EXPECT_EQ(value(second + "URL"), "(missing)");
    EXPECT_EQ(value(second + "UID"), "(missing)");
    EXPECT_EQ(value(second + "OP"), "99");
    EXPECT_EQ(value(second + "City"), "G\xC3\xB6teborg");

    // Starts out null: the read has to create the list itself.
    std::unique_ptr<ItemList> read;
    ASSERT_EQ(m_file.ReadEventList(OwnSchema::EventList, read), HandlerResult::Success);
    ASSERT_TRUE(read && read->size() == 2);
    // A cast to a reference throws when the item has another type, so a wrong type fails the test
    // instead of being read as an event.
    const auto& back = dynamic_cast<const CEventData&>(*(*read)[0]);
    EXPECT_EQ(back.m_code, 55);
    EXPECT_EQ(back.GetInfo(), "Info & mer");
    ASSERT_TRUE(back.m_pLink);
    EXPECT_EQ(back.m_pLink->GetURRL(), "../1901/dop.jpg");
    EXPECT_EQ(back.m_pLink->GetUID(), "UID-1");
    EXPECT_FALSE((*read)[1]->m_pLink);
}

TEST_F(OwnSchemaLists, ThePacketHoldsAnItemsFieldsInTheSchemasOrder)
{
    ItemList events;
    events.push_back(
        event(55, "1901-02-03", std::make_unique<CLinkData>("/arkiv/1901/dop.jpg", "../1901/dop.jpg")));
    events.back()->m_pLink->SetUID("UID-1");
    ASSERT_EQ(m_file.WriteEventList(OwnSchema::EventList, events), HandlerResult::Success);
    const std::string text = packet();
    // The search for each tag starts where the one before was found. Were UID written ahead of
    // URRL, the search for UID would start past it and find nothing.
    size_t at = 0;
    for (const char* field :
        {"URL", "URRL", "UID", "OP", "Date", "Country", "City", "Parish", "Place", "Info", "Source"}) {
        // The closing bracket makes the name match whole, and the opening one keeps end tags from
        // matching.
        const size_t found = text.find(std::string("<kv:") + field + ">", at);
        ASSERT_NE(found, std::string::npos) << field << " missing or out of order";
        at = found;
    }
}

TEST_F(OwnSchemaLists, RegionsAreWrittenWithSixDecimalsAShapeWordAndAColourTriple)
{
    ItemList items;
    items.push_back(mapItem("Kyrkan", RegionShape::Oval, {255, 128, 0}));
    items.push_back(mapItem("Torget", 3, {1, 2, 3}));
    ASSERT_EQ(m_file.WriteMapList(OwnSchema::MapList, items), HandlerResult::Success);
    ItemList multi;
    multi.push_back(std::make_unique<CMultiItem>("Sida", 4));
    ASSERT_EQ(m_file.WriteMultiList(OwnSchema::MultiList, multi), HandlerResult::Success);

    EXPECT_EQ(value("Map/MapDataList/*[1]/Data"), "Kyrkan");
    EXPECT_EQ(value("Map/MapDataList/*[1]/y1"), "0.250000");
    EXPECT_EQ(value("Map/MapDataList/*[1]/x1"), "0.500000");
    EXPECT_EQ(value("Map/MapDataList/*[1]/y2"), "0.750000");
    EXPECT_EQ(value("Map/MapDataList/*[1]/x2"), "1.000000");
    EXPECT_EQ(value("Map/MapDataList/*[1]/Shape"), "Oval");
    EXPECT_EQ(value("Map/MapDataList/*[1]/Color"), "255,128,0");
    EXPECT_EQ(value("Map/MapDataList/*[2]/Shape"), "Rect") << "any shape but an oval is a rectangle";
    // Only items of the multi list carry a page; a map item has no such field.
    EXPECT_EQ(value("Map/MapDataList/*[1]/Page"), "(missing)");
    EXPECT_EQ(value("Multi/MultiDataList/*[1]/Page"), "4");

    std::unique_ptr<ItemList> read;
    ASSERT_EQ(m_file.ReadMapList(OwnSchema::MapList, read), HandlerResult::Success);
    ASSERT_TRUE(read && read->size() == 2);
    const auto& second = dynamic_cast<const CMapItem&>(*(*read)[1]);
    // The item went in with shape 3, but only the word Rect was stored, so that is what comes
    // back.
    EXPECT_EQ(second.m_shape, RegionShape::Rect);
    // Exact comparison works because quarters have exact binary values and lose nothing in six
    // decimals.
    EXPECT_EQ(second.m_rect, (RegionRect{0.25, 0.5, 0.75, 1}));
}

TEST_F(OwnSchemaLists, ColoursAndShapesReadAsFarAsTheirTextAllows)
{
    // Each row gives the stored texts and what they must read as. 300 is 256 + 44, so its low byte
    // is 44. For "12,34" the absent third part takes the value of the first, giving 12, 34, 12.
    // The shape word is matched with its case, so "oval" is no oval.
    const struct {
        const char* shape;
        const char* color;
        int32_t expectedShape;
        RegionColor expectedColor;
    } cases[] = {
        {"Oval", "255,128,0", RegionShape::Oval, {255, 128, 0}},
        {"Rect", "300,0,0", RegionShape::Rect, {44, 0, 0}}, // low 8 bits only
        {"oval", "255", RegionShape::Rect, {255, 255, 255}}, // one part stands for all three
        {"Circle", "12,34", RegionShape::Rect, {12, 34, 12}},
        {nullptr, nullptr, RegionShape::Rect, {0, 0, 0}}, // missing fields
    };
    ItemList items;
    // The handler writes well-formed items first and only two texts are replaced afterwards. No
    // row expects the colour 9, 9, 9, so a value left over from this write would be noticed.
    for (size_t i = 0; i < std::size(cases); ++i)
        items.push_back(mapItem("item", RegionShape::Oval, {9, 9, 9}));
    ASSERT_EQ(m_file.WriteMapList(OwnSchema::MapList, items), HandlerResult::Success);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string item = "Map/MapDataList/*[" + std::to_string(i + 1) + "]/";
        // Both fields go first, so that a row with null leaves them truly missing.
        xmp().remove(kNs, item + "Shape");
        xmp().remove(kNs, item + "Color");
        if (cases[i].shape)
            xmp().set(kNs, item + "Shape", cases[i].shape);
        if (cases[i].color)
            xmp().set(kNs, item + "Color", cases[i].color);
    }

    std::unique_ptr<ItemList> read;
    ASSERT_EQ(m_file.ReadMapList(OwnSchema::MapList, read), HandlerResult::Success);
    ASSERT_TRUE(read && read->size() == std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& region = dynamic_cast<const CMapItem&>(*(*read)[i]);
        EXPECT_EQ(region.m_shape, cases[i].expectedShape) << "case " << i;
        EXPECT_EQ(region.m_color, cases[i].expectedColor) << "case " << i;
    }
}

TEST_F(OwnSchemaLists, CodesAndLinksReadAsTheRecordKeepsThem)
{
    // Four equal relations without links; each then gets one change, so a difference on reading
    // comes from that change alone.
    ItemList relations;
    for (int i = 0; i < 4; ++i) {
        auto relation = std::make_unique<CRelationData>();
        relation->m_code = 11;
        relation->SetName("Anna");
        relations.push_back(std::move(relation));
    }
    ASSERT_EQ(m_file.WriteRelationList(OwnSchema::RelationList, relations), HandlerResult::Success);
    const std::string list = "Bio/RelList/*[";
    xmp().remove(kNs, list + "1]/OP"); // no code: reads as 1
    xmp().set(kNs, list + "2]/OP", "77");
    xmp().set(kNs, list + "3]/UID", "UID-ONLY"); // a UID alone is no link
    xmp().set(kNs, list + "4]/URL", "/arkiv/far.jpg");

    std::unique_ptr<ItemList> read;
    ASSERT_EQ(m_file.ReadRelationList(OwnSchema::RelationList, read), HandlerResult::Success);
    ASSERT_TRUE(read && read->size() == 4);
    // Takes the index from 0, so relation(3) is the item edited as *[4].
    const auto relation
        = [&](size_t i) -> const CRelationData& { return dynamic_cast<const CRelationData&>(*(*read)[i]); };
    EXPECT_EQ(relation(0).m_code, 1);
    EXPECT_EQ(relation(1).m_code, 77);
    EXPECT_EQ(relation(2).m_code, 11);
    EXPECT_FALSE(relation(2).m_pLink);
    // A URL is enough to make a link, and the absent URRL then reads as empty text.
    ASSERT_TRUE(relation(3).m_pLink);
    EXPECT_EQ(relation(3).m_pLink->GetURL(), "/arkiv/far.jpg");
    EXPECT_EQ(relation(3).m_pLink->GetURRL(), "");
    EXPECT_EQ(relation(3).GetName(), "Anna");
}

TEST_F(OwnSchemaLists, AnEmptyListRemovesThePropertyAndAMissingOneLeavesTheRecordsList)
{
    ItemList events;
    events.push_back(event(55, "1901"));
    ASSERT_EQ(m_file.WriteEventList(OwnSchema::EventList, events), HandlerResult::Success);
    // Writing an empty list over a filled one must take the property away, not leave an empty
    // array behind.
    ASSERT_EQ(m_file.WriteEventList(OwnSchema::EventList, ItemList{}), HandlerResult::Success);
    int form = 0;
    EXPECT_FALSE(QueryPropertyForm(xmp(), kNs, OwnSchema::EventList, form));

    auto previous = std::make_unique<ItemList>();
    previous->push_back(event(99, "1970"));
    // Kept only to compare addresses: the read must leave the very same list object in place, not
    // an equal copy.
    const ItemList* kept = previous.get();
    EXPECT_EQ(m_file.ReadEventList(OwnSchema::EventList, previous), HandlerResult::Success);
    EXPECT_EQ(previous.get(), kept);
    // No multi list was ever written here, so the list passed in stays, whatever kind of items it
    // holds.
    EXPECT_EQ(m_file.ReadMultiList(OwnSchema::MultiList, previous), HandlerResult::Success);
    EXPECT_EQ(previous.get(), kept);
}
