// Files of a few hundred kilobytes whose structures point at the same bytes many times over,
// or that hold many leftover copies of their record, read as the metadata worker reads them
// (CImageData::Load) and saved with a new headline (CImageData::Save):
// - SharedStripTables: 10,000 directories over one strip table of 4,096 or 16,384 strips (and
//   one table of their lengths), under a SubIFD table or in the main chain;
// - SharedSubIfdTable: 10,000 directories whose SubIFD entries share one table of 65,536
//   offsets; SharedSubIfdArray: 400 directories over one of 65,535;
// - OwnLeftovers: 20,000 copies of the record in space nothing points into, all blanked by the
//   save.
// Each should read and save in under 0.5 s of CPU (read_cpu_s, save_cpu_s) and a heap peak of
// under 64 MB beyond the file's own size (read_peak_MB, save_peak_MB against file_MB).
// save_wall_s shows what the syncs cost besides. One iteration each: the files are remade
// before every step, which is not measured.
#include "records/FileTypes.h"
#include "records/HandlerResult.h"
#include "records/ImageData.h"
#include "records/OwnSchema.h"

#include "PeakHeap.h"
#include "testsupport/Files.h"
#include "testsupport/SharedTiffStructures.h"
#include "testsupport/TempDir.h"
#include "xmptoolkit/XmpToolkit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

namespace {

constexpr double kMegabyte = 1024 * 1024;
constexpr char kUid[] = "uuid:2d7c0a1e-5b3f-4e21-9a8c-0f6b1d2e3c4a";

using sharedtiff::Bytes;
using sharedtiff::Holders;

const testsupport::TempDir& folder()
{
    static const testsupport::TempDir dir;
    return dir;
}

// The record as a save writes it: the own schema with its UID, and a headline.
std::string recordPacket()
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
           "rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:kv='"
        + std::string(OwnSchema::Namespace) + "' kv:UID='" + kUid
        + "' photoshop:Headline='Hamnen'/></rdf:RDF></x:xmpmeta>" + std::string(200, ' ')
        + "<?xpacket end='w'?>";
}

// A short stale copy of the record, as a save killed early leaves one.
std::string leftoverPacket()
{
    return "<?xpacket begin=''?><r xmlns:kv='" + std::string(OwnSchema::Namespace) + "' kv:UID='" + kUid
        + "'/><?xpacket end='w'?>";
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Measured {
    double cpu = 0;
    double wall = 0;
    double peak = 0;
};

Measured measure(const std::function<void()>& step)
{
    XmpKit::ReleaseSpareMemory();
    PeakHeap::start();
    const double cpu = cpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    step();
    Measured measured;
    measured.cpu = cpuSeconds() - cpu;
    measured.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    measured.peak = static_cast<double>(PeakHeap::peak()) / kMegabyte;
    return measured;
}

void readAndSave(benchmark::State& state, const Bytes& bytes)
{
    const auto path = folder() / "shared.tif";
    Measured read;
    Measured save;
    for (auto _ : state) {
        testsupport::writeBytes(path, bytes);
        read = measure([&] {
            CImageData record(path.string(), "shared.tif", FileType::Tiff, nullptr, nullptr);
            record.Load();
            if (record.m_headline != "Hamnen" || record.m_readOnly)
                state.SkipWithError(("the record read \"" + record.m_headline + "\"").c_str());
        });
        testsupport::writeBytes(path, bytes);
        CImageData record(path.string(), "shared.tif", FileType::Tiff, nullptr, nullptr);
        record.Load();
        record.m_headline = "Hamnen i dimma";
        save = measure([&] {
            if (const HandlerResult result = record.Save(); result != HandlerResult::Success)
                state.SkipWithError(("the save answered " + std::to_string(ResultNumber(result))).c_str());
        });
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / kMegabyte;
    state.counters["read_cpu_s"] = read.cpu;
    state.counters["read_peak_MB"] = read.peak;
    state.counters["save_cpu_s"] = save.cpu;
    state.counters["save_wall_s"] = save.wall;
    state.counters["save_peak_MB"] = save.peak;
}

void SharedStripTables(benchmark::State& state, Holders holders)
{
    readAndSave(state,
        sharedtiff::SharedStripTables(recordPacket(), 10000, static_cast<int>(state.range(0)), holders));
}
BENCHMARK_CAPTURE(SharedStripTables, SubIfds, Holders::SubIfds)
    ->Arg(4096)
    ->Arg(16384)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SharedStripTables, MainChain, Holders::MainChain)
    ->Arg(4096)
    ->Arg(16384)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void SharedSubIfdTable(benchmark::State& state)
{
    readAndSave(state, sharedtiff::SharedPointerTable(recordPacket(), 10000, 65536, 1));
}
BENCHMARK(SharedSubIfdTable)->Iterations(1)->Unit(benchmark::kMillisecond);

void SharedSubIfdArray(benchmark::State& state)
{
    readAndSave(state, sharedtiff::SharedPointerTable(recordPacket(), 400, 65535, 1));
}
BENCHMARK(SharedSubIfdArray)->Iterations(1)->Unit(benchmark::kMillisecond);

void OwnLeftovers(benchmark::State& state)
{
    readAndSave(state, sharedtiff::WithLeftovers(recordPacket(), leftoverPacket(), 20000));
}
BENCHMARK(OwnLeftovers)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
