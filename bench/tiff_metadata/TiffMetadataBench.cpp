// Reading records from TIFF scans and saving one into them.
// - LoadRecords opens 100 scans as the metadata worker does (size, the archive texts, the
//   IPTC fallback) and counts the bytes read per file (bytes_read_per_file) beside the bytes
//   of the tags it needs (tag_data_per_file); their difference (overhead_per_file) is what
//   finding the tags costs, and should stay under 64 KB.
// - SaveRecord and WritePacket store a packet into scans of 2, 20 and 200 MB whose directory
//   lies first (as exiftool leaves it: every pixel behind it), as a first packet and as one
//   that outgrows the old: the time should not grow with the file.
#include "SyntheticScan.h"

#include "records/FileTypes.h"
#include "records/HandlerResult.h"
#include "records/IptcBlocks.h"
#include "records/MetadataFileFactory.h"
#include "records/OwnSchema.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kScans = 100;
constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr size_t kPacketLength = 8 * 1024;
constexpr size_t kIptcLength = 400;

// A folder for the scans, on the disk (not in memory): saves sync what they write. It goes
// away with everything in it when the program ends.
class WorkFolder {
public:
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavel-bench-tiff-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& workFolder()
{
    static const WorkFolder folder;
    return folder.path();
}

// Bytes this process has read from files so far.
uint64_t bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

const char* const kTextFields[] = {OwnSchema::ObjectInfo, OwnSchema::Headline, OwnSchema::Matter,
    OwnSchema::Project, OwnSchema::Country, OwnSchema::ObjectDate, OwnSchema::Province, OwnSchema::City,
    OwnSchema::Parish, OwnSchema::Place, OwnSchema::Library, OwnSchema::Source, OwnSchema::Origin,
    OwnSchema::Scan, OwnSchema::Copyright, OwnSchema::Classified};

void LoadRecords(benchmark::State& state)
{
    std::vector<std::string> paths;
    for (int i = 0; i < kScans; ++i) {
        const SyntheticScan scan{50 * kMegabyte, i % 2 == 0, kPacketLength, kIptcLength};
        paths.push_back((workFolder() / ("scan" + std::to_string(i) + ".tif")).string());
        if (!WriteScan(paths.back(), LayOutScan(scan)))
            state.SkipWithError("cannot write the scans");
    }
    uint64_t read = 0;
    for (auto _ : state) {
        const uint64_t before = bytesRead();
        for (const std::string& path : paths) {
            auto file = CreateMetadataFile(FileType::Tiff);
            file->Open(path, 0);
            int32_t width = 0, height = 0;
            file->GetImageSize(width, height);
            std::string text;
            for (const char* name : kTextFields)
                file->GetText(name, text);
            file->GetIPTCText(IptcDataset::Headline, text);
            benchmark::DoNotOptimize(text);
        }
        read += bytesRead() - before;
    }
    const double perFile = static_cast<double>(read) / static_cast<double>(state.iterations() * kScans);
    state.counters["bytes_read_per_file"] = perFile;
    state.counters["tag_data_per_file"] = static_cast<double>(kPacketLength + kIptcLength);
    state.counters["overhead_per_file"] = perFile - static_cast<double>(kPacketLength + kIptcLength);
    state.SetItemsProcessed(state.iterations() * kScans);
}
BENCHMARK(LoadRecords)->Unit(benchmark::kMillisecond);

// state.range(0): megabytes of pixels; state.range(1): 1 when the scan has a packet already.
SyntheticScan saveTarget(const benchmark::State& state)
{
    return SyntheticScan{static_cast<uint64_t>(state.range(0)) * kMegabyte, true,
        state.range(1) ? size_t{2048} : size_t{0}, 0};
}

void SaveRecord(benchmark::State& state)
{
    const ScanBytes scan = LayOutScan(saveTarget(state));
    const std::string path = (workFolder() / "save.tif").string();
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteScan(path, scan);
        state.ResumeTiming();
        auto file = CreateMetadataFile(FileType::Tiff);
        file->Open(path, 0);
        // Long enough to outgrow the packet that is there.
        file->SetText(
            OwnSchema::Headline, "The harbour seen from the castle hill " + std::to_string(++count));
        file->SetText(OwnSchema::ObjectInfo, std::string(3000, 'o'));
        if (const HandlerResult result = file->WriteIfLoaded(); result != HandlerResult::Success) {
            state.SkipWithError(("the save answered " + std::to_string(ResultNumber(result))).c_str());
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(SaveRecord)->ArgsProduct({{2, 20, 200}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

// The packet writer alone, with a ready packet: what a save costs beyond the toolkit's work.
void WritePacket(benchmark::State& state)
{
    const ScanBytes scan = LayOutScan(saveTarget(state));
    const std::string path = (workFolder() / "write.tif").string();
    const std::vector<uint8_t> packet(6000, ' ');
    for (auto _ : state) {
        state.PauseTiming();
        WriteScan(path, scan);
        state.ResumeTiming();
        PosixFile file;
        TiffLayout layout;
        if (!file.open(path, PosixFile::Mode::ReadWrite)
            || ReadTiffLayout(file, 0, layout) != TiffLayoutStatus::Complete
            || WriteTiffXmpPacket(file, layout, packet) != TiffPacketWrite::Written) {
            state.SkipWithError("the packet was not written");
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(WritePacket)->ArgsProduct({{2, 20, 200}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
