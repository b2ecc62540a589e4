// What a parse makes of packets where aliases and their actuals meet: every property with its
// value and flags, whether alias processing stayed on, and the packet written back; parsed
// with a clock, also the change stamps. The expected texts in data/alias_results.txt and
// data/alias_results_stamped.txt were written by the toolkit as it was before the alias pass
// was rewritten, so any change in what a parse answers shows here. To write the files anew
// (only after a deliberate change of behaviour), run the tests with KAVEL_WRITE_ALIAS_RESULTS=1.

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace XmpKit;

namespace {

// The same URI is declared for the kv prefix in packet and registered in SetUp. The three must
// agree, or the kv properties would not meet their aliases.
constexpr char kKv[] = "urn:test:kv/";
// These paths are read for the comparison and overwritten when the results are written anew.
const std::string kExpectedFile = std::string(KAVEL_TEST_DATA_DIR) + "/alias_results.txt";
const std::string kStampedFile = std::string(KAVEL_TEST_DATA_DIR) + "/alias_results_stamped.txt";

// Puts the body inside a single rdf:Description. A body may close that element and open another,
// as "the same list twice" does, because the tail closes whichever is open last. The new one has
// to declare its prefixes again, since all but x and rdf are declared on the first Description.
std::string packet(const std::string& body)
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
           "xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\" xmlns:kv=\"urn:test:kv/\">"
        + body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The kind is the container's local name, such as "Bag" or "Seq". Items go in without escaping, so
// a text with an ampersand or an angle bracket must come already escaped. An empty string still
// makes an item, one without text.
std::string bag(const char* kind, std::initializer_list<const char*> items)
{
    std::string text = std::string("<rdf:") + kind + ">";
    for (const char* item : items)
        text += std::string("<rdf:li>") + item + "</rdf:li>";
    return text + "</rdf:" + kind + ">";
}

// Items keep the order given, which the cases use: "language alternative" puts x-default second in
// one list and leaves it out of another.
std::string alt(std::initializer_list<std::pair<const char*, const char*>> items)
{
    std::string text = "<rdf:Alt>";
    for (const auto& [language, value] : items)
        text += std::string("<rdf:li xml:lang=\"") + language + "\">" + value + "</rdf:li>";
    return text + "</rdf:Alt>";
}

// The name is the key of the case in the expected files, so it must be unique, not empty and on
// one line. Two cases of the same name would have their texts joined under one key when read back,
// and the count check would fail.
struct Case {
    const char* name;
    std::string body;
};

const std::vector<Case>& cases()
{
    // Built once, on the first call, and shared by the tests. The cases put aliases and actuals
    // together in different ways: one side alone, both with different values, a plain value where
    // a list belongs, empty lists, and lists of unequal length. In "a long list onto short ones"
    // kv:Keywords has eight items, with "a" twice and one empty, against two in xmp:Keywords.
    // Adding, renaming or changing a case calls for new expected files.
    static const std::vector<Case> table = {
        {"dublin core only",
            "<dc:title>" + alt({{"x-default", "Hamnen"}, {"fi", "Satama"}}) + "</dc:title><dc:description>"
                + alt({{"x-default", "Kajen med båtar"}}) + "</dc:description><dc:creator>"
                + bag("Seq", {"Anna Berg", "Karl Berg"}) + "</dc:creator><dc:subject>"
                + bag("Bag", {"hamn", "båt", "kyrka"}) + "</dc:subject><dc:rights>"
                + alt({{"x-default", "Lunds arkiv"}}) + "</dc:rights><dc:format>image/jpeg</dc:format>"
                + "<dc:language>" + bag("Bag", {"sv"}) + "</dc:language>"},
        {"photoshop only",
            "<photoshop:Headline>Bild 7</photoshop:Headline><photoshop:City>Lund</photoshop:City>"
            "<photoshop:State>Skåne</photoshop:State><photoshop:Country>Sverige</photoshop:Country>"
            "<photoshop:DateCreated>1923</photoshop:DateCreated><photoshop:Source>Glasplåt</photoshop:Source>"
            "<photoshop:Credit>Skannad 2019</photoshop:Credit>"},
        {"own schema only",
            "<kv:Headline>Bild 8</kv:Headline><kv:ObjectInfo>Kajen</kv:ObjectInfo><kv:Keywords>"
                + bag("Bag", {"hamn", "segelbåt"})
                + "</kv:Keywords><kv:Origin>Anna Berg</kv:Origin><kv:Copyright>Lunds arkiv</kv:Copyright>"
                  "<kv:City>Lund</kv:City><kv:Province>Skåne</kv:Province><kv:Scan>2019</kv:Scan>"},
        {"conflicting values",
            "<kv:Headline>eget</kv:Headline><photoshop:Headline>photoshop</photoshop:Headline>"
            "<kv:Keywords>"
                + bag("Bag", {"x", "y"}) + "</kv:Keywords><dc:subject>" + bag("Bag", {"z"})
                + "</dc:subject><kv:ObjectInfo>eget</kv:ObjectInfo><dc:description>"
                + alt({{"x-default", "dc"}, {"sv", "dc på svenska"}})
                + "</dc:description><kv:Origin>Karl</kv:Origin><dc:creator>" + bag("Seq", {"Anna", "Eva"})
                + "</dc:creator><xmp:Title>" + alt({{"x-default", "xmp"}}) + "</xmp:Title><dc:title>"
                + alt({{"x-default", "dc"}}) + "</dc:title>"},
        {"language alternative",
            "<dc:title>" + alt({{"en", "Harbour"}, {"x-default", "Hamnen"}, {"fi", "Satama"}})
                + "</dc:title><pdf:Title>Hamnen</pdf:Title><dc:description>"
                + alt({{"fi", "Laituri"}, {"sv", "Kajen"}}) + "</dc:description><kv:ObjectInfo>Kajen"
                + "</kv:ObjectInfo><pdf:Subject>Kajen i Lund</pdf:Subject><dc:rights>"
                + alt({{"en", "Lund archive"}}) + "</dc:rights>"},
        {"standard aliases",
            "<xmp:Author>Anna</xmp:Author><pdf:Author>Eva</pdf:Author><pdf:CreationDate>2001-02-03"
            "</pdf:CreationDate><xmp:CreateDate>2001-02-04</xmp:CreateDate><pdf:Creator>Skanner"
            "</pdf:Creator><xmp:Keywords>"
                + bag("Bag", {"a", "b"}) + "</xmp:Keywords><xmp:Format>image/tiff</xmp:Format>"
                + "<pdf:ModDate>2002-01-01</pdf:ModDate><xmpRights:Copyright>" + alt({{"x-default", "c"}})
                + "</xmpRights:Copyright><pdf:BaseURL>http://a/</pdf:BaseURL>"},
        {"qualifiers and value forms",
            "<dc:creator><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><rdf:value>Anna</rdf:value>"
            "<kv:Role>photographer</kv:Role></rdf:li><rdf:li xml:lang=\"sv\">Eva</rdf:li></rdf:Seq>"
            "</dc:creator><dc:subject><rdf:Bag><rdf:li xml:lang=\"sv\">hamn</rdf:li>"
            "<rdf:li rdf:resource=\"http://a/b\"/></rdf:Bag></dc:subject>"
            "<photoshop:City xml:lang=\"sv\">Lund</photoshop:City>"
            "<kv:Headline rdf:resource=\"http://a/h\"/>"},
        {"aliases of the wrong shape",
            "<kv:Headline>" + bag("Bag", {"a", "b"}) + "</kv:Headline><photoshop:City "
                + "rdf:parseType=\"Resource\"><kv:Name>Lund</kv:Name></photoshop:City><dc:title>enkel"
                + "</dc:title><kv:Keywords>ett</kv:Keywords><kv:Origin>" + bag("Seq", {"x"})
                + "</kv:Origin><dc:rights>" + bag("Bag", {"r"}) + "</dc:rights>"},
        {"empty arrays and values",
            "<dc:creator><rdf:Seq/></dc:creator><kv:Origin>Anna</kv:Origin><dc:subject><rdf:Bag/>"
            "</dc:subject><kv:Keywords>"
                + bag("Bag", {"k"}) + "</kv:Keywords><photoshop:City/><kv:City>Lund</kv:City>"
                + "<dc:description>" + alt({{"x-default", ""}}) + "</dc:description>"},
        {"a record as the program writes it",
            "<kv:ObjectType>1</kv:ObjectType><kv:Matter>Hamnen</kv:Matter><kv:Parish>Lund</kv:Parish>"
            "<photoshop:Headline>Bild 9</photoshop:Headline><photoshop:City>Lund</photoshop:City>"
            "<photoshop:DateCreated>1923</photoshop:DateCreated><dc:subject>"
                + bag("Bag", {"hamn", "stad", "kyrka", "båt", "torg"}) + "</dc:subject><dc:description>"
                + alt({{"x-default", "Kajen"}}) + "</dc:description><dc:creator>" + bag("Seq", {"Anna"})
                + "</dc:creator><kv:Bio rdf:parseType=\"Resource\"><kv:EventList><rdf:Seq>"
                + "<rdf:li rdf:parseType=\"Resource\"><kv:Date>1923</kv:Date><kv:Place>Lund</kv:Place>"
                + "</rdf:li><rdf:li rdf:parseType=\"Resource\"><kv:Date>1925</kv:Date></rdf:li>"
                + "</rdf:Seq></kv:EventList></kv:Bio>"},
        {"long lists",
            "<dc:subject>"
                + bag("Bag", {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12"})
                + "</dc:subject><xmp:Keywords>" + bag("Bag", {"x1", "x2", "x3"})
                + "</xmp:Keywords><dc:creator>" + bag("Seq", {"c1", "c2", "c3", "c4"})
                + "</dc:creator><kv:Keywords>"
                + bag(
                    "Bag", {"y1", "y2", "y3", "y4", "y5", "y6", "y7", "y8", "y9", "y10", "y11", "y12", "y13"})
                + "</kv:Keywords><dc:title>"
                + alt({{"sv", "a"}, {"fi", "b"}, {"en", "c"}, {"de", "d"}, {"x-default", "e"}})
                + "</dc:title>"},
        {"attributes on the description",
            "<dc:subject>" + bag("Bag", {"hamn"})
                + "</dc:subject></rdf:Description><rdf:Description rdf:about=\"\" "
                  "xmlns:kv=\"urn:test:kv/\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
                  "kv:Headline=\"eget\" photoshop:Headline=\"ps\" kv:Country=\"Sverige\" "
                  "photoshop:Source=\"källa\">"},
        {"a long list onto short ones",
            "<xmp:Keywords>" + bag("Bag", {"a", "b"}) + "</xmp:Keywords><kv:Keywords>"
                + bag("Bag", {"a", "x", "y", "z", "b", "a", "", "w"}) + "</kv:Keywords><xmp:Authors>"
                + bag("Seq", {"p", "q", "r", "s"}) + "</xmp:Authors><kv:Origin>p</kv:Origin>"},
        {"the same list twice",
            "<dc:subject>" + bag("Bag", {"k1", "k2", "k3", "k4"}) + "</dc:subject><kv:Keywords>"
                + bag("Bag", {"y1", "y2", "y3"})
                + "</kv:Keywords></rdf:Description><rdf:Description rdf:about=\"\" "
                  "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:kv=\"urn:test:kv/\"><dc:subject>"
                + bag("Bag", {"m1", "m2", "m3", "m4", "m5"}) + "</dc:subject><kv:Keywords>"
                + bag("Bag", {"n1", "n2", "n3", "n4", "n5", "n6"}) + "</kv:Keywords>"},
        {"lists with items of other forms",
            "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li><rdf:li>c</rdf:li>"
            "<rdf:li rdf:resource=\"http://a/d\"/><rdf:li rdf:parseType=\"Literal\"><b>e</b></rdf:li>"
            "<rdf:li>f</rdf:li><rdf:li/><rdf:li xml:lang=\"sv\">g</rdf:li><rdf:li>h</rdf:li></rdf:Bag>"
            "</dc:subject><xmp:Title>"
                + bag("Alt", {"t1", "t2", "t3", "t4"})
                + "</xmp:Title><dc:creator><rdf:Seq><rdf:li>c1</rdf:li>"
                + "<rdf:li>c2</rdf:li><rdf:li>c3</rdf:li><rdf:li rdf:parseType=\"Resource\"><rdf:value>c4"
                + "</rdf:value><kv:Role>r</kv:Role></rdf:li><rdf:li>c5</rdf:li></rdf:Seq></dc:creator>"},
    };
    return table;
}

// A clock whose every reading is one second later than the last.
class CountingClock : public ChangeClock {
public:
    // The count goes up first, so the first reading is 0:00:01, the 61st 0:01:01 and the 3661st
    // 1:01:01. A stamp thus tells which reading made it, and the fixed date keeps the results the
    // same on any day. The time wraps to 0:00:00 at reading 86400, far more than these small
    // packets should need.
    void now(ChangeTime& time) override
    {
        ++m_readings;
        // Clears the fields that are not set below, so nothing left in the caller's object gets
        // into a stamp.
        time = {};
        time.year = 2024;
        time.month = 5;
        time.day = 1;
        time.hour = m_readings / 3600 % 24;
        time.minute = m_readings / 60 % 60;
        time.second = m_readings % 60;
    }
    int readings() const { return m_readings; }

private:
    int m_readings = 0;
};

// Every property of the object with its value and flags, the feature, and the packet; with a
// clock also each property's change stamp and how often the clock was read.
std::string results(const std::string& text, CountingClock* clock = nullptr)
{
    // Turns all that is observed of one parse into a single text, so that one string comparison
    // covers it. The clock stays with the caller, and without one the text has neither stamps nor
    // a count of readings.
    std::unique_ptr<XmpMetadata> made
        = clock ? std::make_unique<XmpMetadata>(*clock) : std::make_unique<XmpMetadata>();
    XmpMetadata& metadata = *made;
    std::ostringstream out;
    // A refused packet is a result like any other: the message becomes the whole text and is
    // compared with the stored one.
    try {
        metadata.parse(text.data(), text.size(), true);
    } catch (const std::exception& error) {
        out << "parse failed: " << error.what() << "\n";
        return out.str();
    }
    out << "alias processing: " << (metadata.isFeature(XmpFeature::AliasProcessing) ? "on" : "off") << "\n";
    if (const auto paths = metadata.enumerateAll(0)) {
        std::string ns, path;
        while (paths->hasMorePaths()) {
            paths->nextPath(ns, path);
            std::string value;
            uint32_t form = 0;
            out << ns << " " << path;
            // A path for which get answers false is still listed, only without value and form, so
            // the set of paths is compared too.
            if (metadata.get(ns, path, value, form))
                out << " = \"" << value << "\" form " << form;
            ChangeTime time;
            uint32_t kind = 0;
            // The clock is tested first, which keeps stamps out of the text for the run without a
            // clock.
            if (clock && metadata.getChangeStamp(ns, path, time, kind))
                out << " changed " << time.hour << ":" << time.minute << ":" << time.second << " kind "
                    << kind;
            out << "\n";
        }
    }
    metadata.serialize(XmpSerialize::Compact, 0);
    char buffer[4095];
    std::string written;
    // The packet comes in pieces until a count of 0. Only count bytes of the buffer belong to a
    // piece, so the length is passed to append instead of relying on a terminator.
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        written.append(buffer, count);
    out << written << "\n";
    // Read at the very end, so readings taken while listing or serializing would count as well as
    // those of the parse.
    if (clock)
        out << "clock read " << clock->readings() << " times\n";
    return out.str();
}

// The expected file: each case starts with a line "== <name>".
std::map<std::string, std::string> readExpected(const std::string& file)
{
    // Binary here and in the writer, so line ends are not translated and the texts compare byte
    // for byte. A file that cannot be opened gives an empty map, which the count check in
    // compareWithFile reports.
    std::ifstream in(file, std::ios::binary);
    std::map<std::string, std::string> expected;
    std::string line, name;
    while (std::getline(in, line)) {
        // With a start position of 0, rfind can match only at the beginning of the line. The line
        // "== long lists" opens the case "long lists". A result line must therefore never start
        // with these three characters, or it would be read as a new case.
        if (line.rfind("== ", 0) == 0)
            name = line.substr(3);
        else if (!name.empty())
            expected[name] += line + "\n";
    }
    return expected;
}

// Sets up the toolkit and its registrations anew for each test, so the tests do not depend on the
// order they run in.
class AliasResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the registrations, and the namespace before the aliases that are
        // registered under it.
        Initialize();
        // The program's own schema with its aliases onto photoshop and dc.
        XmpMetadata::registerNamespace(kKv, "kv");
        const struct {
            const char* alias;
            const char* actualNS;
            const char* actualPath;
            uint8_t form;
        } rows[] = {
            {"Headline", Ns::Photoshop, "Headline", 0},
            {"ObjectInfo", Ns::DC, "description/*[@xml:lang='x-default']", 1},
            {"Country", Ns::Photoshop, "Country", 0},
            {"Province", Ns::Photoshop, "State", 0},
            {"City", Ns::Photoshop, "City", 0},
            {"ObjectDate", Ns::Photoshop, "DateCreated", 0},
            {"Keywords", Ns::DC, "subject", 2},
            {"Source", Ns::Photoshop, "Source", 0},
            {"Origin", Ns::DC, "creator/*[1]", 3},
            {"Scan", Ns::Photoshop, "Credit", 0},
            {"Copyright", Ns::DC, "rights/*[@xml:lang='x-default']", 1},
        };
        for (const auto& row : rows)
            XmpMetadata::registerAlias(kKv, row.alias, row.actualNS, row.actualPath, row.form);
    }
    void TearDown() override { Terminate(); }
};

// Compares the results of every case with the expected file, or writes the file anew.
void compareWithFile(const std::string& file, bool stamped)
{
    // Only the presence of the variable counts: even an empty value or "0" starts the writing.
    if (std::getenv("KAVEL_WRITE_ALIAS_RESULTS")) {
        // Opening the file empties it, so cases that were removed or renamed do not linger.
        std::ofstream out(file, std::ios::binary);
        for (const Case& c : cases()) {
            // A new clock for each case starts the stamps at the first reading again, so a case
            // does not depend on those before it.
            CountingClock clock;
            out << "== " << c.name << "\n" << results(packet(c.body), stamped ? &clock : nullptr);
        }
        // Leaves this function and marks the test as skipped, so a run that wrote the file is not
        // mistaken for one that compared it.
        GTEST_SKIP() << "wrote " << file;
    }
    const auto expected = readExpected(file);
    // The loop below looks up only the cases in the table; the count also catches stored cases
    // that the table no longer has.
    ASSERT_EQ(expected.size(), cases().size()) << file;
    for (const Case& c : cases()) {
        const auto stored = expected.find(c.name);
        // Has to be an ASSERT: without an entry, the iterator must not be dereferenced below.
        ASSERT_NE(stored, expected.end()) << c.name;
        CountingClock clock;
        // An EXPECT lets the loop go on, so one run shows all the cases that differ.
        EXPECT_EQ(results(packet(c.body), stamped ? &clock : nullptr), stored->second) << c.name;
    }
}

TEST_F(AliasResultsTest, ParsesGiveTheStoredResults)
{
    // Without stamps the results show values, flags and packet alone, so a difference in the
    // stamped test only points at the change times or the number of clock readings.
    compareWithFile(kExpectedFile, false);
}

// Every copy the alias pass makes is a change: the stamps it leaves, and the clock readings
// behind them, stay as they were too.
TEST_F(AliasResultsTest, ParsesWithChangeStampsGiveTheStoredResults)
{
    compareWithFile(kStampedFile, true);
}

} // namespace
