// A folder file of keywords just under the 16 MB a folder file is read at, loaded as the
// metadata worker loads a folder's record (CImageData::Load), once as the packet alone and once
// with a 10-byte comment after it, which the record keeps around the packet. The two loads take
// turns in every iteration so that both see the same machine. Counters: CPU seconds per load and
// the heap's peak during one load of each, and the commented file's ratios to the plain one's
// (cpu_ratio, heap_ratio), which should stay within 1.1: the packet is parsed once either way.
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/OwnSchema.h"

#include "PeakHeap.h"
#include "xmptoolkit/XmpToolkit.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;
// The longest folder file that is read.
constexpr size_t kReadLimit = 16 * kMegabyte;
const std::string kComment = "<!--note-->";

const testsupport::TempDir& scratch()
{
    static const testsupport::TempDir dir;
    return dir;
}

// A packet of keywords as the record layer writes them, padded to the length.
std::string keywordPacket(size_t length)
{
    std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                         "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:Headline='Hamnen'>"
                         "<dc:subject><rdf:Bag>";
    const std::string close = "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>\n";
    const std::string end = "<?xpacket end='w'?>";
    for (size_t k = 0; packet.size() + close.size() + end.size() + 1000 < length; ++k)
        packet += "<rdf:li>keyword " + std::to_string(k) + "</rdf:li>";
    packet += close;
    packet.append(length - packet.size() - end.size(), ' ');
    return packet + end;
}

std::string folderWith(const std::string& name, const std::string& contents)
{
    const auto folder = scratch() / name;
    std::filesystem::create_directories(folder);
    testsupport::writeText(folder / OwnSchema::FolderFileName, contents);
    return folder.string();
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One load's CPU seconds; false when the record did not read whole.
bool load(const std::string& folder, double& cpu)
{
    CImageData record(folder, "folder", FileType::Folder, nullptr, nullptr);
    const double start = cpuSeconds();
    record.Load();
    cpu += cpuSeconds() - start;
    return !record.m_readOnly && record.m_headline == "Hamnen";
}

double peakOfLoad(const std::string& folder)
{
    XmpKit::ReleaseSpareMemory();
    PeakHeap::start();
    {
        CImageData record(folder, "folder", FileType::Folder, nullptr, nullptr);
        record.Load();
    }
    return static_cast<double>(PeakHeap::peak());
}

void KeywordFolderFileWithAComment(benchmark::State& state)
{
    static const std::string packet = keywordPacket(kReadLimit - kComment.size());
    static const std::string plain = folderWith("plain", packet);
    static const std::string commented = folderWith("commented", packet + kComment);
    double plainCpu = 0;
    double commentedCpu = 0;
    for (auto _ : state) {
        if (!load(plain, plainCpu) || !load(commented, commentedCpu))
            state.SkipWithError("a record did not read whole");
    }
    const double plainPeak = peakOfLoad(plain);
    const double commentedPeak = peakOfLoad(commented);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["plain_cpu_s"] = plainCpu / iterations;
    state.counters["commented_cpu_s"] = commentedCpu / iterations;
    state.counters["plain_heap_MB"] = plainPeak / kMegabyte;
    state.counters["commented_heap_MB"] = commentedPeak / kMegabyte;
    state.counters["cpu_ratio"] = commentedCpu / plainCpu;
    state.counters["heap_ratio"] = commentedPeak / plainPeak;
}
BENCHMARK(KeywordFolderFileWithAComment)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
