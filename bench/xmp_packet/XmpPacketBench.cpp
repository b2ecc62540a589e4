// Parsing packets of about 1, 10, 60 and 500 KB and packets of 100, 400, 1,000 and 10,000 keywords,
// each beside expat's bare parse of the same bytes (with namespace processing and empty
// handlers) in the same iterations: the counter "per_expat" is the toolkit's time over
// expat's. The sized packets grow by longer keyword lists, event lists and texts, so a cost
// that grows faster than the packet (a quadratic walk over long arrays) shows as a growing
// ratio, and on the keyword packets as a growing time per item. Serializing the sized packets
// is timed on its own.

#include "PeakHeap.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <map>
#include <string>

namespace {

constexpr char kOwnNS[] = "urn:bench:kv/";

// A compact packet of about the given size, as the record layer writes it.
const std::string& Packet(int64_t kilobytes)
{
    static std::map<int64_t, std::string> packets;
    std::string& packet = packets[kilobytes];
    if (!packet.empty())
        return packet;
    XmpMetadata::registerNamespace(kOwnNS, "kv");
    XmpMetadata metadata;
    metadata.setAbout("Kavel XMP");
    metadata.set(kOwnNS, "Headline", "Harbour at dawn");
    metadata.set(XmpKit::Ns::Photoshop, "City", "Turku");
    metadata.createFirstQualifiedItem(
        XmpKit::Ns::DC, "description", "A quay with boats\r\nand a church", "xml:lang", "x-default", true);
    const size_t target = static_cast<size_t>(kilobytes) * 1024;
    for (int round = 0;; ++round) {
        const std::string n = std::to_string(round);
        if (round == 0) {
            metadata.createFirstItem(XmpKit::Ns::DC, "subject", "keyword " + n, XmpContainerKind::Unordered);
            metadata.createFirstItem(kOwnNS, "Bio/EventList", "", XmpContainerKind::Ordered);
        } else {
            metadata.insertItem(XmpKit::Ns::DC, "subject/*[last()]", "keyword " + n, false);
            metadata.insertItem(kOwnNS, "Bio/EventList/*[last()]", "", false);
        }
        metadata.set(kOwnNS, "Bio/EventList/*[last()]/Date", "19" + std::to_string(round % 100));
        metadata.set(kOwnNS, "Bio/EventList/*[last()]/Place", "Parish of St. " + n + " & the islands");
        if (round % 16 == 0)
            metadata.set(kOwnNS, "Note" + n, std::string(120, 'n') + "\nsecond line of note " + n);
        if (round % 8 == 0 && metadata.serialize(XmpSerialize::Compact, 0) >= target)
            break;
    }
    metadata.serialize(XmpSerialize::Compact, 0);
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        packet.append(buffer, count);
    return packet;
}

// A packet as the record layer writes one, with a keyword list of the given length.
const std::string& KeywordPacket(int64_t items)
{
    static std::map<int64_t, std::string> packets;
    std::string& packet = packets[items];
    if (!packet.empty())
        return packet;
    packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
             "rdf:about=\"Kavel XMP\" xmlns:kv=\"urn:bench:kv/\" "
             "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" kv:ObjectType=\"1\" kv:Matter=\"Hamnen\" "
             "photoshop:Headline=\"Harbour at dawn\" photoshop:City=\"Turku\"><dc:subject><rdf:Bag>";
    for (int64_t k = 0; k < items; ++k)
        packet += "<rdf:li>keyword " + std::to_string(k) + "</rdf:li>";
    packet += "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    return packet;
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**)
{ }
void XMLCALL NoEnd(void*, const XML_Char*)
{ }
void XMLCALL NoText(void*, const XML_Char*, int)
{ }

// A bare expat parse with namespace processing and empty handlers.
void ExpatParse(const std::string& packet)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    benchmark::DoNotOptimize(XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), 1));
    XML_ParserFree(parser);
}

// The toolkit's parse and expat's of the same bytes, in turn in every iteration, so that both
// see the same machine. Counters: both times per parse, their ratio, the time per keyword
// (keyword packets) and the heap's peak during one parse over the packet's size.
void ParseBesideExpat(benchmark::State& state, const std::string& packet, int64_t items)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration toolkit{}, expat{};
    for (auto _ : state) {
        const auto a = Clock::now();
        ExpatParse(packet);
        const auto b = Clock::now();
        {
            XmpMetadata metadata;
            metadata.parse(packet.data(), packet.size(), true);
            benchmark::ClobberMemory();
        }
        expat += b - a;
        toolkit += Clock::now() - b;
    }
    // Memory kept from the timed parses would otherwise go uncounted.
    XmpKit::ReleaseSpareMemory();
    PeakHeap::start();
    {
        XmpMetadata metadata;
        metadata.parse(packet.data(), packet.size(), true);
    }
    const double peak = static_cast<double>(PeakHeap::peak());
    const auto iterations = static_cast<double>(state.iterations());
    const double toolkitUs = std::chrono::duration<double, std::micro>(toolkit).count() / iterations;
    const double expatUs = std::chrono::duration<double, std::micro>(expat).count() / iterations;
    state.counters["packet_KB"] = static_cast<double>(packet.size()) / 1024;
    state.counters["toolkit_us"] = toolkitUs;
    state.counters["expat_us"] = expatUs;
    state.counters["per_expat"] = toolkitUs / expatUs;
    if (items > 0)
        state.counters["us_per_item"] = toolkitUs / static_cast<double>(items);
    state.counters["heap_per_packet"] = peak / static_cast<double>(packet.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packet.size()));
}

void ParsePacket(benchmark::State& state)
{
    ParseBesideExpat(state, Packet(state.range(0)), 0);
}

void ParseKeywords(benchmark::State& state)
{
    ParseBesideExpat(state, KeywordPacket(state.range(0)), state.range(0));
}

void SerializePacket(benchmark::State& state)
{
    const std::string& packet = Packet(state.range(0));
    XmpMetadata metadata;
    metadata.parse(packet.data(), packet.size(), true);
    char buffer[4095];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        metadata.serialize(XmpSerialize::Compact, 0);
        size_t total = 0;
        while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
            total += count;
        benchmark::DoNotOptimize(total);
    }
    const double perIteration
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / state.iterations();
    state.counters["packet_KB"] = static_cast<double>(packet.size()) / 1024;
    state.counters["us_per_packet"] = perIteration * 1e6;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packet.size()));
}

} // namespace

BENCHMARK(ParsePacket)->ArgName("KB")->Arg(1)->Arg(10)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseKeywords)
    ->ArgName("items")
    ->Arg(100)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SerializePacket)->Arg(1)->Arg(10)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
