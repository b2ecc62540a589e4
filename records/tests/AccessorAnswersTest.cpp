// What the handler's typed accessors answer for properties of every form a packet can give
// them: present, missing, and of a form the accessor does not expect. The expected texts were
// taken once from the accessors as they stood and pin their answers, so that a faster way of
// finding what is missing changes none of them.

#include "records/Coordinate.h"
#include "records/EventData.h"
#include "records/OwnSchema.h"
#include "records/RegionItems.h"
#include "records/RelationData.h"

#include "HandlerTestFile.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One packet and the transcript it must give. The members only point at string literals, so a Case
// can be copied freely.
struct Case {
    // Becomes the end of the test's name, so it must be unique among the cases and hold only ASCII
    // letters, digits and underscores.
    const char* name;
    const char* body; // the rdf:Description's contents; null for a file without a packet
    // Compared as a whole with what transcript returns, so the order of the lines and a space at a
    // line's end count too: "text Bio 0 " ends in a space where the text came back empty.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would show the raw bytes of the struct, which are mere pointers.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Wraps the properties of one case in a complete packet with a single description. The body goes
// in unescaped, so it must be well-formed XML by itself and use only prefixes declared here, such
// as rdf, kv, dc and photoshop. It must not be null: the test handles that case itself.
std::string packetOf(const char* body)
{
    return std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\" xmlns:kv=\"")
        + OwnSchema::Namespace
        + "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"
        + body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Puts the type first and then x, y, z and r: X 6400000 and Type 1 in the case every_form come out
// as "1,6400000,0,0,0", whatever their order in the packet.
std::string textOf(const Coordinate& c)
{
    return std::to_string(c.m_type) + "," + std::to_string(c.m_x) + "," + std::to_string(c.m_y) + ","
        + std::to_string(c.m_z) + "," + std::to_string(c.m_r);
}

// Every accessor on every name the record reads, and on names of other forms, one line each:
// the result and what the out value became ("(kept)" when it was left as it was).
std::string transcript(HandlerTestFile& file)
{
    // One string gathers four groups, 34 lines in a fixed order: 13 for text and 7 each for
    // coordinates, lists and items. A name added to or moved in a loop below changes the expected
    // text of all six cases.
    std::string out;
    // A slash leads into a structure. Bio/Missing/Deeper is in none of the packets and pins the
    // answer for a path whose middle step is missing. Keywords need not be a kv property: in
    // standard_properties_only its text comes from dc:subject.
    for (const char* name : {"Headline", "Matter", "Project", "Place", "ObjectType", "Keywords", "Coordinate",
             "Bio", "Bio/NF", "Bio/NU", "Bio/EventList", "Bio/Missing/Deeper", "Multi/MultiDataList"}) {
        // Set anew for each name, so that no answer shows through in the next line. The marker
        // separates an untouched text from one that was set to empty: Multi/MultiDataList, an
        // empty bag in every_form, gives 0 and nothing after it.
        std::string text = "(kept)";
        const HandlerResult result = file.GetText(name, text);
        // The bag of a and b under Matter in every_form gives both joined by a tab, while the Seq
        // under Project in the same case gives 7 and leaves the text alone.
        out += std::string("text ") + name + " " + std::to_string(ResultNumber(result)) + " " + text + "\n";
    }
    // The result number differs from GetText's for what is missing: in the five cases with a
    // packet every coordinate line has 0, found or not, so only the numbers after it tell whether
    // anything was read.
    for (const char* name : {"Coordinate", "Matter", "Project", "Place", "Bio", "Bio/NU", "Bio/Missing"}) {
        // No packet gives a 9 as a coordinate value, so each number shows where it came from: X 5
        // without the other fields answers 0,5,0,0,0, so fields left out become 0 and do not keep
        // the nine. An empty structure leaves all five nines.
        auto coordinate = std::make_unique<Coordinate>(9, 9, 9, 9, 9);
        const HandlerResult result = file.GetCoordinate(name, coordinate);
        out += std::string("coordinate ") + name + " " + std::to_string(ResultNumber(result)) + " ";
        // The pointer itself is handed over, so a handler could leave it empty; that would become
        // the word null in the transcript and not a crash. No expected text holds it.
        out += coordinate ? textOf(*coordinate) : "null";
        out += "\n";
    }
    for (const char* name :
        {"Keywords", "Matter", "Project", "Place", "Coordinate", "Bio/EventList", "Bio/Missing"}) {
        // Starting with one marker item tells three outcomes apart: [(kept)] for a list left
        // alone, nothing for one that came back empty, as for Place with its structure item in
        // every_form, and otherwise the items found.
        auto list = std::make_unique<std::vector<std::string>>(1, "(kept)");
        const HandlerResult result = file.GetStringList(name, list);
        out += std::string("list ") + name + " " + std::to_string(ResultNumber(result));
        // The brackets mark where each item begins and ends, so an empty item would show as [] and
        // not vanish. The item with an empty rdf:value under Matter prints nothing at all, so it
        // is left out of the list.
        for (const std::string& text : *list)
            out += " [" + text + "]";
        out += "\n";
    }
    // Every reader is tried on every name, also on the lists of the other three and on properties
    // of other kinds. In all expected lines the four columns agree: Matter, a bag of two plain
    // texts in every_form, gives 0:2 from each reader.
    for (const char* name : {OwnSchema::EventList, OwnSchema::RelationList, OwnSchema::MultiList,
             OwnSchema::MapList, "Keywords", "Matter", "Coordinate"}) {
        HandlerResult results[4] = {};
        std::unique_ptr<ItemList> pointers[4];
        for (auto& pointer : pointers)
            pointer = std::make_unique<ItemList>();
        // The addresses before the calls. They are only compared afterwards and never followed, as
        // a reader may have replaced the list and so destroyed it.
        const ItemList* before[4]
            = {pointers[0].get(), pointers[1].get(), pointers[2].get(), pointers[3].get()};
        results[0] = file.ReadEventList(name, pointers[0]);
        results[1] = file.ReadRelationList(name, pointers[1]);
        results[2] = file.ReadMultiList(name, pointers[2]);
        results[3] = file.ReadMapList(name, pointers[3]);
        out += std::string("items ") + name;
        for (int i = 0; i < 4; ++i) {
            // The number alone does not tell whether a list was found: it is 0 in every expected
            // items line, even without a packet, where the text accessors answer 7.
            out += " " + std::to_string(ResultNumber(results[i]));
            // "kept" means that the pointer still holds the same list; what is in that list is not
            // looked at. A new list is given by its size: the two events of every_form print as
            // 0:2, while the empty bag under MultiDataList brings no new list and prints as
            // 0:kept.
            out += pointers[i].get() == before[i] ? ":kept" : ":" + std::to_string(pointers[i]->size());
        }
        out += "\n";
    }
    return out;
}

// GoogleTest builds a new fixture for each case, so every case writes to a directory object of its
// own. As a member it is destroyed after the locals of the test body, the handler among them.
class AccessorAnswers : public testing::TestWithParam<Case> {
protected:
    testsupport::TempDir m_dir;
};

// Takes a case the whole way, from a file on disk through the handler's Open to every accessor, so
// what Open makes of the packet is pinned along with the answers.
TEST_P(AccessorAnswers, AreThoseTheAccessorsGaveBefore)
{
    const Case& c = GetParam();
    const auto path = m_dir / "packet.xmp";
    // A null body makes an empty file, not a missing one. It has to be caught here, since packetOf
    // would append a null pointer to a string.
    testsupport::writeText(path, c.body ? packetOf(c.body) : "");
    HandlerTestFile file;
    // Ends the test on failure, as the transcript of a file that did not open would only bury the
    // cause. The empty file of no_packet has to open with Success too.
    ASSERT_EQ(file.Open(path.string(), 0), HandlerResult::Success);
    // One side is a std::string, so the texts are compared and not the pointers. GoogleTest shows
    // the lines that differ, and each line names its accessor and property.
    EXPECT_EQ(transcript(file), c.expected);
}

// The cases differ in form more than in content. In headline_only a Bio structure holding just NU
// still reads as the coordinate 0,0,0,0,0. In the last case a qualified item counts by its
// rdf:value, so Project gives v and w, and Bio, a structure elsewhere, is a bag and answers with
// the text x. The function at the end supplies each test's name from its case.
INSTANTIATE_TEST_SUITE_P(Packets, AccessorAnswers,
    testing::Values(Case{"no_packet", nullptr,
                        "text Headline 7 (kept)\n"
                        "text Matter 7 (kept)\n"
                        "text Project 7 (kept)\n"
                        "text Place 7 (kept)\n"
                        "text ObjectType 7 (kept)\n"
                        "text Keywords 7 (kept)\n"
                        "text Coordinate 7 (kept)\n"
                        "text Bio 7 (kept)\n"
                        "text Bio/NF 7 (kept)\n"
                        "text Bio/NU 7 (kept)\n"
                        "text Bio/EventList 7 (kept)\n"
                        "text Bio/Missing/Deeper 7 (kept)\n"
                        "text Multi/MultiDataList 7 (kept)\n"
                        "coordinate Coordinate 7 9,9,9,9,9\n"
                        "coordinate Matter 7 9,9,9,9,9\n"
                        "coordinate Project 7 9,9,9,9,9\n"
                        "coordinate Place 7 9,9,9,9,9\n"
                        "coordinate Bio 7 9,9,9,9,9\n"
                        "coordinate Bio/NU 7 9,9,9,9,9\n"
                        "coordinate Bio/Missing 7 9,9,9,9,9\n"
                        "list Keywords 7 [(kept)]\n"
                        "list Matter 7 [(kept)]\n"
                        "list Project 7 [(kept)]\n"
                        "list Place 7 [(kept)]\n"
                        "list Coordinate 7 [(kept)]\n"
                        "list Bio/EventList 7 [(kept)]\n"
                        "list Bio/Missing 7 [(kept)]\n"
                        "items Bio/EventList 0:kept 0:kept 0:kept 0:kept\n"
                        "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
                        "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
                        "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
                        "items Keywords 0:kept 0:kept 0:kept 0:kept\n"
                        "items Matter 0:kept 0:kept 0:kept 0:kept\n"
                        "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"},
        Case{"headline_only",
            "<photoshop:Headline>Hamnen</photoshop:Headline>"
            "<kv:Bio rdf:parseType=\"Resource\"><kv:NU>0,0</kv:NU></kv:Bio>",
            "text Headline 0 Hamnen\n"
            "text Matter 7 (kept)\n"
            "text Project 7 (kept)\n"
            "text Place 7 (kept)\n"
            "text ObjectType 7 (kept)\n"
            "text Keywords 7 (kept)\n"
            "text Coordinate 7 (kept)\n"
            "text Bio 7 (kept)\n"
            "text Bio/NF 7 (kept)\n"
            "text Bio/NU 0 0,0\n"
            "text Bio/EventList 7 (kept)\n"
            "text Bio/Missing/Deeper 7 (kept)\n"
            "text Multi/MultiDataList 7 (kept)\n"
            "coordinate Coordinate 0 9,9,9,9,9\n"
            "coordinate Matter 0 9,9,9,9,9\n"
            "coordinate Project 0 9,9,9,9,9\n"
            "coordinate Place 0 9,9,9,9,9\n"
            "coordinate Bio 0 0,0,0,0,0\n"
            "coordinate Bio/NU 0 9,9,9,9,9\n"
            "coordinate Bio/Missing 0 9,9,9,9,9\n"
            "list Keywords 0 [(kept)]\n"
            "list Matter 0 [(kept)]\n"
            "list Project 0 [(kept)]\n"
            "list Place 0 [(kept)]\n"
            "list Coordinate 0 [(kept)]\n"
            "list Bio/EventList 0 [(kept)]\n"
            "list Bio/Missing 0 [(kept)]\n"
            "items Bio/EventList 0:kept 0:kept 0:kept 0:kept\n"
            "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
            "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Keywords 0:kept 0:kept 0:kept 0:kept\n"
            "items Matter 0:kept 0:kept 0:kept 0:kept\n"
            "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"},
        Case{"standard_properties_only",
            "<dc:subject><rdf:Bag><rdf:li>hamn</rdf:li><rdf:li>kaj</rdf:li></rdf:Bag></dc:subject>"
            "<photoshop:City>Lund</photoshop:City>",
            "text Headline 7 (kept)\n"
            "text Matter 7 (kept)\n"
            "text Project 7 (kept)\n"
            "text Place 7 (kept)\n"
            "text ObjectType 7 (kept)\n"
            "text Keywords 0 hamn\tkaj\n"
            "text Coordinate 7 (kept)\n"
            "text Bio 7 (kept)\n"
            "text Bio/NF 7 (kept)\n"
            "text Bio/NU 7 (kept)\n"
            "text Bio/EventList 7 (kept)\n"
            "text Bio/Missing/Deeper 7 (kept)\n"
            "text Multi/MultiDataList 7 (kept)\n"
            "coordinate Coordinate 0 9,9,9,9,9\n"
            "coordinate Matter 0 9,9,9,9,9\n"
            "coordinate Project 0 9,9,9,9,9\n"
            "coordinate Place 0 9,9,9,9,9\n"
            "coordinate Bio 0 9,9,9,9,9\n"
            "coordinate Bio/NU 0 9,9,9,9,9\n"
            "coordinate Bio/Missing 0 9,9,9,9,9\n"
            "list Keywords 0 [hamn] [kaj]\n"
            "list Matter 0 [(kept)]\n"
            "list Project 0 [(kept)]\n"
            "list Place 0 [(kept)]\n"
            "list Coordinate 0 [(kept)]\n"
            "list Bio/EventList 0 [(kept)]\n"
            "list Bio/Missing 0 [(kept)]\n"
            "items Bio/EventList 0:kept 0:kept 0:kept 0:kept\n"
            "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
            "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Keywords 0:2 0:2 0:2 0:2\n"
            "items Matter 0:kept 0:kept 0:kept 0:kept\n"
            "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"},
        Case{"every_form",
            "<kv:Matter><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></kv:Matter>"
            "<kv:Project><rdf:Seq><rdf:li>one</rdf:li></rdf:Seq></kv:Project>"
            "<kv:Place><rdf:Bag><rdf:li "
            "rdf:parseType=\"Resource\"><kv:Name>x</kv:Name></rdf:li></rdf:Bag></kv:Place>"
            "<kv:ObjectType>2</kv:ObjectType>"
            "<kv:Keywords>plain</kv:Keywords>"
            "<kv:Coordinate "
            "rdf:parseType=\"Resource\"><kv:X>6400000</kv:X><kv:Type>1</kv:Type></kv:Coordinate>"
            "<kv:Bio rdf:parseType=\"Resource\"><kv:NF>Anna</kv:NF><kv:NU>3,4</kv:NU>"
            "<kv:EventList><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><kv:OP>77</kv:OP></rdf:li>"
            "<rdf:li rdf:parseType=\"Resource\"><kv:Date>1923</kv:Date></rdf:li></rdf:Bag></kv:EventList>"
            "</kv:Bio>"
            "<kv:Multi rdf:parseType=\"Resource\"><kv:MultiDataList><rdf:Bag/></kv:MultiDataList></kv:Multi>",

            "text Headline 7 (kept)\n"
            "text Matter 0 a\tb\n"
            "text Project 7 (kept)\n"
            "text Place 7 (kept)\n"
            "text ObjectType 0 2\n"
            "text Keywords 0 plain\n"
            "text Coordinate 7 (kept)\n"
            "text Bio 7 (kept)\n"
            "text Bio/NF 0 Anna\n"
            "text Bio/NU 0 3,4\n"
            "text Bio/EventList 7 (kept)\n"
            "text Bio/Missing/Deeper 7 (kept)\n"
            "text Multi/MultiDataList 0 \n"
            "coordinate Coordinate 0 1,6400000,0,0,0\n"
            "coordinate Matter 0 9,9,9,9,9\n"
            "coordinate Project 0 9,9,9,9,9\n"
            "coordinate Place 0 9,9,9,9,9\n"
            "coordinate Bio 0 0,0,0,0,0\n"
            "coordinate Bio/NU 0 9,9,9,9,9\n"
            "coordinate Bio/Missing 0 9,9,9,9,9\n"
            "list Keywords 0 [(kept)]\n"
            "list Matter 0 [a] [b]\n"
            "list Project 0 [one]\n"
            "list Place 0\n"
            "list Coordinate 0 [(kept)]\n"
            "list Bio/EventList 0\n"
            "list Bio/Missing 0 [(kept)]\n"
            "items Bio/EventList 0:2 0:2 0:2 0:2\n"
            "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
            "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Keywords 0:kept 0:kept 0:kept 0:kept\n"
            "items Matter 0:2 0:2 0:2 0:2\n"
            "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"},
        Case{"empty_arrays_and_structures",
            "<kv:Matter><rdf:Bag/></kv:Matter><kv:Coordinate rdf:parseType=\"Resource\"/>"
            "<kv:Bio rdf:parseType=\"Resource\"/>",
            "text Headline 7 (kept)\n"
            "text Matter 0 \n"
            "text Project 7 (kept)\n"
            "text Place 7 (kept)\n"
            "text ObjectType 7 (kept)\n"
            "text Keywords 7 (kept)\n"
            "text Coordinate 0 \n"
            "text Bio 0 \n"
            "text Bio/NF 7 (kept)\n"
            "text Bio/NU 7 (kept)\n"
            "text Bio/EventList 7 (kept)\n"
            "text Bio/Missing/Deeper 7 (kept)\n"
            "text Multi/MultiDataList 7 (kept)\n"
            "coordinate Coordinate 0 9,9,9,9,9\n"
            "coordinate Matter 0 9,9,9,9,9\n"
            "coordinate Project 0 9,9,9,9,9\n"
            "coordinate Place 0 9,9,9,9,9\n"
            "coordinate Bio 0 9,9,9,9,9\n"
            "coordinate Bio/NU 0 9,9,9,9,9\n"
            "coordinate Bio/Missing 0 9,9,9,9,9\n"
            "list Keywords 0 [(kept)]\n"
            "list Matter 0 [(kept)]\n"
            "list Project 0 [(kept)]\n"
            "list Place 0 [(kept)]\n"
            "list Coordinate 0 [(kept)]\n"
            "list Bio/EventList 0 [(kept)]\n"
            "list Bio/Missing 0 [(kept)]\n"
            "items Bio/EventList 0:kept 0:kept 0:kept 0:kept\n"
            "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
            "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Keywords 0:kept 0:kept 0:kept 0:kept\n"
            "items Matter 0:kept 0:kept 0:kept 0:kept\n"
            "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"},
        Case{"qualified_items_and_odd_nesting",
            "<kv:Matter><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><rdf:value></rdf:value>"
            "<kv:Note>n</kv:Note></rdf:li></rdf:Bag></kv:Matter>"
            "<kv:Project><rdf:Bag><rdf:li rdf:parseType=\"Resource\"><rdf:value>v</rdf:value>"
            "<kv:Note>n</kv:Note></rdf:li><rdf:li>w</rdf:li></rdf:Bag></kv:Project>"
            "<kv:Coordinate rdf:parseType=\"Resource\"><kv:Extra rdf:parseType=\"Resource\"><kv:A>1</kv:A>"
            "</kv:Extra><kv:X>5</kv:X></kv:Coordinate>"
            "<dc:subject><rdf:Bag><rdf:li "
            "rdf:parseType=\"Resource\"><kv:A>1</kv:A></rdf:li></rdf:Bag></dc:subject>"
            "<kv:Bio><rdf:Bag><rdf:li>x</rdf:li></rdf:Bag></kv:Bio>",
            "text Headline 7 (kept)\n"
            "text Matter 0 \n"
            "text Project 0 v\tw\n"
            "text Place 7 (kept)\n"
            "text ObjectType 7 (kept)\n"
            "text Keywords 0 1\n"
            "text Coordinate 7 (kept)\n"
            "text Bio 0 x\n"
            "text Bio/NF 7 (kept)\n"
            "text Bio/NU 7 (kept)\n"
            "text Bio/EventList 7 (kept)\n"
            "text Bio/Missing/Deeper 7 (kept)\n"
            "text Multi/MultiDataList 7 (kept)\n"
            "coordinate Coordinate 0 0,5,0,0,0\n"
            "coordinate Matter 0 9,9,9,9,9\n"
            "coordinate Project 0 9,9,9,9,9\n"
            "coordinate Place 0 9,9,9,9,9\n"
            "coordinate Bio 0 9,9,9,9,9\n"
            "coordinate Bio/NU 0 9,9,9,9,9\n"
            "coordinate Bio/Missing 0 9,9,9,9,9\n"
            "list Keywords 0 [1]\n"
            "list Matter 0\n"
            "list Project 0 [v] [w]\n"
            "list Place 0 [(kept)]\n"
            "list Coordinate 0 [(kept)]\n"
            "list Bio/EventList 0 [(kept)]\n"
            "list Bio/Missing 0 [(kept)]\n"
            "items Bio/EventList 0:kept 0:kept 0:kept 0:kept\n"
            "items Bio/RelList 0:kept 0:kept 0:kept 0:kept\n"
            "items Multi/MultiDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Map/MapDataList 0:kept 0:kept 0:kept 0:kept\n"
            "items Keywords 0:1 0:1 0:1 0:1\n"
            "items Matter 0:1 0:1 0:1 0:1\n"
            "items Coordinate 0:kept 0:kept 0:kept 0:kept\n"}),

    [](const testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

} // namespace
