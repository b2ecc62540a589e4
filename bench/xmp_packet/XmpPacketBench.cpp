// Parsing and serializing packets of about 1, 10, 60 and 500 KB, each beside expat's bare
// parse of the same bytes: the counter "per_expat" is the toolkit's time over expat's. The
// packets grow by longer keyword lists, event lists and texts, so a cost that grows faster
// than the packet (a quadratic walk over long arrays) shows as a growing ratio and a falling
// byte rate.

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"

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

// Seconds per bare expat parse of the packet, measured once.
double ExpatSeconds(int64_t kilobytes)
{
    static std::map<int64_t, double> seconds;
    if (const auto known = seconds.find(kilobytes); known != seconds.end())
        return known->second;
    const std::string& packet = Packet(kilobytes);
    constexpr int kRuns = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), 1);
        XML_ParserFree(parser);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return seconds[kilobytes] = elapsed.count() / kRuns;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const int64_t kilobytes = state.range(0);
    const double perIteration = std::chrono::duration<double>(elapsed).count() / state.iterations();
    state.counters["packet_KB"] = static_cast<double>(Packet(kilobytes).size()) / 1024;
    state.counters["per_expat"] = perIteration / ExpatSeconds(kilobytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Packet(kilobytes).size()));
}

void ExpatBare(benchmark::State& state)
{
    const std::string& packet = Packet(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), 1));
        XML_ParserFree(parser);
    }
    Report(state, std::chrono::steady_clock::now() - start);
}

void ParsePacket(benchmark::State& state)
{
    const std::string& packet = Packet(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        XmpMetadata metadata;
        metadata.parse(packet.data(), packet.size(), true);
        benchmark::ClobberMemory();
    }
    Report(state, std::chrono::steady_clock::now() - start);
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
    Report(state, std::chrono::steady_clock::now() - start);
}

} // namespace

BENCHMARK(ExpatBare)->Arg(1)->Arg(10)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParsePacket)->Arg(1)->Arg(10)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(SerializePacket)->Arg(1)->Arg(10)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
