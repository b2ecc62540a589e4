// What hostile or oversized files cost when their record is read, as the metadata worker reads
// it (CImageData::Load):
// - PdfOfBeginMarkers: a PDF of 4 MB of "<?xpacket begin=" markers and a packet at its end.
//   The packet scan looks at each byte a bounded number of times: the CPU time per load
//   (cpu_s) should stay under 0.1 s.
// - TiffPacketBeyondTheBound: a TIFF whose tag 700 holds a 40 MB packet. It is refused unread
//   (the record read-only, "too large"): under 0.1 s of CPU.
// - TiffKeywordPacketAtTheBound: a TIFF whose 16 MB packet holds keywords only. The heap's
//   peak during one load (peak_heap_MB) should stay under 500 MB, and its ratio to the packet
//   (peak_per_packet) within 3 for the parse's own part (the tree's nodes and strings).
#include "records/FileTypes.h"
#include "records/HandlerResult.h"
#include "records/ImageData.h"

#include "PeakHeap.h"
#include "testsupport/LittleEndianBytes.h"
#include "xmptoolkit/XmpToolkit.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;
constexpr size_t kPacketBound = 16 * kMegabyte;

const testsupport::TempDir& folder()
{
    static const testsupport::TempDir dir;
    return dir;
}

std::string packetAround(const std::string& description, size_t length)
{
    std::string packet
        = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        + description + "</rdf:RDF></x:xmpmeta>";
    const std::string end = "<?xpacket end='w'?>";
    if (packet.size() + end.size() < length)
        packet.append(length - packet.size() - end.size(), ' ');
    return packet + end;
}

const std::string kHeadline
    = "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
      "photoshop:Headline='Hamnen'/>";

// Keywords as the record layer writes them, as many as fit the length.
std::string keywordPacket(size_t length)
{
    std::string description
        = "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
          "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:Headline='Hamnen'>"
          "<dc:subject><rdf:Bag>";
    const std::string close = "</rdf:Bag></dc:subject></rdf:Description>";
    for (size_t k = 0; description.size() + close.size() + 1000 < length; ++k)
        description += "<rdf:li>keyword " + std::to_string(k) + "</rdf:li>";
    return packetAround(description + close, length);
}

using littleendian::Put16;
using littleendian::Put32;

// A little-endian TIFF of one grey pixel whose tag 700 holds the packet.
std::string tiffWithPacket(const std::string& name, const std::string& packet)
{
    const uint8_t header[] = {'I', 'I', 42, 0, 0, 0, 0, 0, 0x80, 0};
    std::vector<uint8_t> bytes(std::begin(header), std::end(header));
    bytes.reserve(packet.size() + 256);
    const auto packetAt = static_cast<uint32_t>(bytes.size());
    for (const char byte : packet)
        bytes.push_back(static_cast<uint8_t>(byte));
    if (bytes.size() & 1)
        bytes.push_back(0);
    const auto directory = static_cast<uint32_t>(bytes.size());
    const struct {
        uint16_t tag, type;
        uint32_t count, value;
    } entries[] = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}, {262, 3, 1, 1}, {273, 4, 1, 8},
        {279, 4, 1, 1}, {700, 1, static_cast<uint32_t>(packet.size()), packetAt}};
    Put16(bytes, static_cast<uint16_t>(std::size(entries)));
    for (const auto& entry : entries) {
        Put16(bytes, entry.tag);
        Put16(bytes, entry.type);
        Put32(bytes, entry.count);
        Put32(bytes, entry.value);
    }
    Put32(bytes, 0);
    bytes[4] = static_cast<uint8_t>(directory);
    bytes[5] = static_cast<uint8_t>(directory >> 8);
    bytes[6] = static_cast<uint8_t>(directory >> 16);
    bytes[7] = static_cast<uint8_t>(directory >> 24);
    const auto path = folder() / name;
    testsupport::writeBytes(path, bytes);
    return path.string();
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Loads the record as the metadata worker does; counters: CPU seconds per load, and the heap's
// peak during one more load.
void loadRecord(benchmark::State& state, const std::string& path, int type, bool readOnly,
    const std::string& headline, size_t packetLength)
{
    double cpu = 0;
    for (auto _ : state) {
        CImageData record(path, "file", type, nullptr, nullptr);
        const double start = cpuSeconds();
        record.Load();
        cpu += cpuSeconds() - start;
        if (record.m_readOnly != readOnly || record.m_headline != headline)
            state.SkipWithError(
                ("the record read " + std::string(record.m_readOnly ? "read-only" : "writable")
                    + " with the headline \"" + record.m_headline + "\"")
                    .c_str());
    }
    XmpKit::ReleaseSpareMemory();
    PeakHeap::start();
    {
        CImageData record(path, "file", type, nullptr, nullptr);
        record.Load();
    }
    const auto peak = static_cast<double>(PeakHeap::peak());
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_heap_MB"] = peak / kMegabyte;
    state.counters["peak_per_packet"] = peak / static_cast<double>(packetLength);
}

void PdfOfBeginMarkers(benchmark::State& state)
{
    static const std::string path = [] {
        std::string pdf = "%PDF-1.6\n1 0 obj\n<< /Type /Metadata >>\nstream\n";
        const std::string marker = "<?xpacket begin=";
        while (pdf.size() < 4 * kMegabyte)
            pdf += marker;
        pdf += "\nendstream\nendobj\n2 0 obj\nstream\n" + packetAround(kHeadline, 0) + "\nendstream\n%%EOF\n";
        const auto file = folder() / "markers.pdf";
        testsupport::writeText(file, pdf);
        return file.string();
    }();
    loadRecord(state, path, FileType::Pdf, true, "Hamnen", 4 * kMegabyte);
}
BENCHMARK(PdfOfBeginMarkers)->Unit(benchmark::kMillisecond);

void TiffPacketBeyondTheBound(benchmark::State& state)
{
    static const std::string path = tiffWithPacket("large.tif", keywordPacket(40 * kMegabyte));
    loadRecord(state, path, FileType::Tiff, true, "", 40 * kMegabyte);
}
BENCHMARK(TiffPacketBeyondTheBound)->Unit(benchmark::kMillisecond);

void TiffKeywordPacketAtTheBound(benchmark::State& state)
{
    static const std::string path = tiffWithPacket("keywords.tif", keywordPacket(kPacketBound));
    loadRecord(state, path, FileType::Tiff, false, "Hamnen", kPacketBound);
}
BENCHMARK(TiffKeywordPacketAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
