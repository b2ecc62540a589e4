// Small files that declare large pictures, loaded as the program loads a file it shows
// (LoadPictureFile, at the thumbnail's eighth where the format scales): each must cost little
// whatever it declares, and be refused where it cannot be shown. The files are made here at
// run time; small copies of the same shapes are the fuzz targets' seeds.
//
//   gif_empty_frames/N    a 10000 x 10000 GIF of N frames, all but the first without data;
//                         the 101-frame file should cost at most twice the 11-frame one
//   gif_compose_last/N    the same files, every frame composed by the library's decoder
//   jpeg_declared_65000   a 2 KB JPEG declaring 65000 x 65000 (one or three components), as
//                         the gate loads it at an eighth and as a thumbnail is made of it:
//                         under 0.1 s each, the decode ending where the data ends
//   large_scan/...        real scans, flat colour: 12000 x 10000 and 20000 x 15000 baseline
//                         JPEGs, a 15000 x 20000 LZW TIFF; a 256-pixel thumbnail each (the
//                         preview and the record window's first view read them the same way),
//                         with the heap's peak
//   large_scan_record/Z   the same TIFF as the record window's picture canvas asks for it at a
//                         zoom of Z percent (1: the first view of a 20000-high page), with the
//                         heap's peak and the size of the picture held; processor time of the
//                         whole process, since the decode runs on the window's worker
//   jpeg_999_scans        a progressive 10000 x 10000 JPEG of 999 scans: refused or decoded
//                         in under 2 s
//   bmp_short_data        118 bytes declaring a 10000 x 10000 24-bit bitmap: refused
#include "PeakHeap.h"
#include "editor/RecordPicture.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureGIF.h"
#include "imaging/PictureLoading.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "shell/ThumbnailMaking.h"
#include "testsupport/FlatTiff.h"
#include "testsupport/HostilePictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t kSide = 10000;

class ScratchFile {
public:
    ScratchFile(const std::string& name, const std::vector<uint8_t>& bytes)
        : m_path(
            std::filesystem::temp_directory_path() / ("kavel-bench-" + std::to_string(getpid()) + "-" + name))
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~ScratchFile() { std::filesystem::remove(m_path); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Loads the file as the thumbnail worker does and reports whether it was shown.
void loadAsShown(benchmark::State& state, const ScratchFile& file, BYTE jpegScale)
{
    bool shown = false;
    for (auto _ : state) {
        CPicture picture;
        shown = LoadPictureFile(picture, file.path().c_str(), 0, jpegScale);
        benchmark::DoNotOptimize(picture.IsValid());
    }
    state.counters["shown"] = shown ? 1 : 0;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file.path()));
}

void gif_empty_frames(benchmark::State& state)
{
    const ScratchFile file(
        "frames.jpg", hostilepictures::EmptyFramesGif(kSide, kSide, static_cast<int>(state.range(0))));
    loadAsShown(state, file, 8);
}
BENCHMARK(gif_empty_frames)->Arg(11)->Arg(101)->Unit(benchmark::kMillisecond)->UseRealTime();

void gif_compose_last(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::vector<uint8_t> bytes = hostilepictures::EmptyFramesGif(kSide, kSide, frames);
    bool decoded = false;
    for (auto _ : state) {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureGIF picture;
        picture.SetFrame(frames - 1);
        decoded = picture.Decode(&stream);
        benchmark::DoNotOptimize(picture.IsValid());
    }
    state.counters["decoded"] = decoded ? 1 : 0;
}
BENCHMARK(gif_compose_last)->Arg(11)->Arg(101)->Unit(benchmark::kMillisecond)->UseRealTime();

void jpeg_declared_65000(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const ScratchFile file(
        "declared.jpg", hostilepictures::ShortBaselineJpeg(65000, 65000, 2000, components));
    loadAsShown(state, file, 8);
}
BENCHMARK(jpeg_declared_65000)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 256-pixel thumbnail as the browser makes it, with the heap's peak over one.
void thumbnailOf(benchmark::State& state, const std::string& path)
{
    bool made = false;
    for (auto _ : state) {
        CPicture thumbnail;
        made = MakeThumbnail(thumbnail, path.c_str(), 256, 256);
        benchmark::DoNotOptimize(thumbnail.IsValid());
    }
    PeakHeap::start();
    {
        CPicture thumbnail;
        MakeThumbnail(thumbnail, path.c_str(), 256, 256);
    }
    state.counters["peak_MB"] = static_cast<double>(PeakHeap::peak()) / (1 << 20);
    state.counters["shown"] = made ? 1 : 0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

void jpeg_declared_65000_thumbnail(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const ScratchFile file(
        "declared.jpg", hostilepictures::ShortBaselineJpeg(65000, 65000, 2000, components));
    thumbnailOf(state, file.path());
}
BENCHMARK(jpeg_declared_65000_thumbnail)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void large_scan_jpeg(benchmark::State& state)
{
    const auto width = static_cast<uint16_t>(state.range(0));
    const auto height = static_cast<uint16_t>(state.range(1));
    const ScratchFile file("scan.jpg", hostilepictures::FlatBaselineJpeg(width, height, 3));
    thumbnailOf(state, file.path());
}
BENCHMARK(large_scan_jpeg)
    ->Args({12000, 10000})
    ->Args({20000, 15000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void large_scan_tiff(benchmark::State& state)
{
    const ScratchFile file("scan.tif", {});
    if (!testsupport::WriteFlatLzwTiff(file.path(), 15000, 20000, {200, 100, 50})) {
        state.SkipWithError("the TIFF could not be written");
        return;
    }
    thumbnailOf(state, file.path());
}
BENCHMARK(large_scan_tiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The picture the record window's canvas shows at `zoom` percent: the size it asks of the
// window's decode, waited for as the window waits for its worker's notice.
const CPicture* recordPicture(CRecordPicture& source, const CImageData& record, int zoom)
{
    const auto waitForIt = [&] {
        while (source.IsDecoding() || source.GetState() == CRecordPicture::State::Coming) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            source.TakeReady();
        }
    };
    source.Reset(&record);
    // The full size first, as the canvas asks for it.
    source.Get(record, 1, 1);
    waitForIt();
    if (!source.Get(record, 1, 1))
        return nullptr;
    const SIZE full = source.FullSize();
    const auto width = static_cast<LONG>(static_cast<double>(full.cx) * zoom / 100);
    const auto height = static_cast<LONG>(static_cast<double>(full.cy) * zoom / 100);
    if (const CPicture* held = source.Get(record, width, height))
        return held;
    waitForIt();
    return source.Get(record, width, height);
}

void large_scan_record(benchmark::State& state)
{
    const ScratchFile file("scan.tif", {});
    if (!testsupport::WriteFlatLzwTiff(file.path(), 15000, 20000, {200, 100, 50})) {
        state.SkipWithError("the TIFF could not be written");
        return;
    }
    CImageData record(file.path(), "scan.tif", FileType::Tiff, nullptr, nullptr);
    const int zoom = static_cast<int>(state.range(0));
    SIZE held{0, 0};
    for (auto _ : state) {
        CRecordPicture source;
        const CPicture* picture = recordPicture(source, record, zoom);
        held = picture ? SIZE{LONG(picture->GetWidth()), LONG(picture->GetHeight())} : SIZE{0, 0};
    }
    PeakHeap::start();
    {
        CRecordPicture source;
        recordPicture(source, record, zoom);
    }
    state.counters["peak_MB"] = static_cast<double>(PeakHeap::peak()) / (1 << 20);
    state.counters["shown"] = held.cx > 0 ? 1 : 0;
    state.counters["held_width"] = held.cx;
    state.counters["held_height"] = held.cy;
}
BENCHMARK(large_scan_record)
    ->Arg(1)
    ->Arg(75)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

void jpeg_999_scans(benchmark::State& state)
{
    const ScratchFile file("scans.jpg", hostilepictures::ManyScanJpeg(kSide, kSide, 3, 998));
    loadAsShown(state, file, static_cast<BYTE>(state.range(0)));
}
BENCHMARK(jpeg_999_scans)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void bmp_short_data(benchmark::State& state)
{
    const ScratchFile file("short.jpg", hostilepictures::ShortBitmap(kSide, kSide, 64));
    loadAsShown(state, file, 8);
}
BENCHMARK(bmp_short_data)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
