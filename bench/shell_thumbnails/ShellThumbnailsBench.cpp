// Thumbnails of 1,000 camera-sized JPEGs (4000 x 3000, 4:2:0, quality 90, made by cjpeg) as the
// browser's thumbnail worker makes them (MakeThumbnail: header, pixel cap, scaled decode, fit on
// white), at 128, 256 and 32 pixels. One iteration is one picture, each file once, so the time
// column is the time per picture. Beside it: `vipsthumbnail -s <size>` over the same files in one
// process (its wall time per picture, with its own thread pool and with one thread), and a plain
// full decode of the files. Counters:
//   vips_ms, vips1_ms     vipsthumbnail per picture, default threads and VIPS_CONCURRENCY=1
//   ratio_to_vips         our time over vipsthumbnail's (default threads); the target is <= 1.5
//   ratio_to_vips1        the same against one vipsthumbnail thread (the worker has one too)
//   cpu_ratio_to_vips1    our thread's CPU time over the one-thread vipsthumbnail's user and
//                         system time: steadier than wall time on a busy machine
//   ratio_to_full_decode  our time over FullDecode's (run first, as registered)
// The pictures are made once into photos/ beside this program (about 2.8 GB) and kept for the
// next run; every file is read once before timing so both sides find it in the page cache.
//
// Scans: kScansPerKind colour scans of 5000 x 7000 (105 MB of pixels each) uncompressed and as
// many LZW, made once into scans/ with libtiff (strips of its default size), thumbnailed at 128
// and 256 beside vipsthumbnail on the same files (ScanThumbnails; counters as above).
// WorkerOnCores: the browser's thumbnail worker over the photos at 128 on 1 and 4 cores (the
// process narrowed to them, so the worker runs one thread a core); speedup_to_one_core.
// StopDuringDecode: a worker asked to stop halfway into the thumbnail of a 75-megapixel picture
// (TIFF uncompressed and LZW, JPEG): stop_ms is the longest wait for Stop() over the rounds.
// PictureBufferFirstTouch: a 105 MB picture block allocated and touched page by page, with and
// without the huge-page advice. FullDecodeOfAScan: the whole decode of a 75-megapixel TIFF and
// JPEG with the advice taken and with transparent huge pages turned off for the process.
// ListOfTenThousand: the browser list of a 1280 x 1024 window at 256 pixels over 10,000 files (ten
// hard links to each photo, so that each has a path and a thumbnail of its own), its store in
// store/ beside this program: scrolled page by page from the first row to the last while the
// worker makes the thumbnails (peak_rss_mb: the process's peak resident memory, so run it alone:
// --benchmark_filter=ListOfTenThousand), then the folder opened again: view_ms until every row in
// view shows its thumbnail, and decodes (the makings that were not taken from the store).
// ReopenFromStore: that reopening alone, over a store filled once, in several rounds.

#include "ProcessMemory.h"
#include "imaging/PictureMemory.h"
#include "platform/TestDriver.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/KavelListCtrl.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ThumbnailMaking.h"
#include "shell/ThumbnailWorker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <tiffio.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 1000;
constexpr int kFullDecodes = 200; // a full decode takes long; its time per picture settles sooner
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Bumped when the pictures change, so an old cache is made again.
constexpr char kCacheStamp[] = "4000x3000 q90 v1";

// One camera-like picture: light and shade that vary over the frame, edges of different
// strengths, fine texture and sensor noise, so the entropy decoding has a photograph's work.
void writePicture(FILE* out, int index)
{
    std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
    const double phase = index * 0.37;
    std::vector<double> across(kWidth), down(kHeight);
    for (int x = 0; x < kWidth; ++x)
        across[static_cast<size_t>(x)] = std::sin(x / (180.0 + index % 40) + phase);
    for (int y = 0; y < kHeight; ++y)
        down[static_cast<size_t>(y)] = std::cos(y / (140.0 + index % 30) - phase);
    std::vector<unsigned char> row(kWidth * 3);
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(index);
    for (int y = 0; y < kHeight; ++y) {
        const int band = (y / (60 + index % 50)) % 7;
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28) - 8;
            const int texture = ((x ^ y) & 8) ? 6 * band : 0;
            const double light = 0.5 + 0.5 * across[static_cast<size_t>(x)] * down[static_cast<size_t>(y)];
            const int base = static_cast<int>(220 * light) + texture + noise;
            unsigned char* p = &row[static_cast<size_t>(3 * x)];
            p[0] = static_cast<unsigned char>(std::clamp(base + (x * 40 / kWidth), 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(base - 10 + band * 5, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(base - (y * 50 / kHeight), 0, 255));
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
}

std::string pictureName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "photo%04d.jpg", index);
    return name;
}

struct RunResult {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Runs a program (no shell) with its output thrown away, timing its wall clock and its CPU.
RunResult runTimed(std::vector<std::string> argv, const std::vector<std::string>& extraEnvironment = {})
{
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : environment)
        env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

struct Photos {
    fs::path folder = fs::path(KAVEL_BENCH_PHOTOS);
    std::vector<std::string> files;
    double megabytes = 0;

    Photos()
    {
        const fs::path stamp = folder / "stamp.txt";
        std::string stamped;
        if (std::ifstream in(stamp); in)
            std::getline(in, stamped);
        if (stamped != kCacheStamp)
            make(stamp);
        for (int i = 0; i < kPictures; ++i)
            files.push_back((folder / pictureName(i)).string());
        // Into the page cache, for both sides alike.
        std::vector<char> buffer(1 << 20);
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
                megabytes += static_cast<double>(in.gcount()) / 1e6;
        }
    }

    void make(const fs::path& stamp)
    {
        std::fprintf(stderr, "making %d pictures in %s (once)\n", kPictures, folder.c_str());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // cjpeg reads each picture from a pipe; three at a time.
        constexpr int kMakers = 3;
        std::vector<std::thread> makers;
        std::atomic<bool> failed = false;
        for (int m = 0; m < kMakers; ++m) {
            makers.emplace_back([this, m, &failed] {
                for (int i = m; i < kPictures; i += kMakers) {
                    const std::string command
                        = "cjpeg -quality 90 -outfile '" + (folder / pictureName(i)).string() + "'";
                    FILE* pipe = popen(command.c_str(), "w");
                    if (!pipe) {
                        failed = true;
                        return;
                    }
                    writePicture(pipe, i);
                    if (pclose(pipe) != 0)
                        failed = true;
                }
            });
        }
        for (std::thread& t : makers)
            t.join();
        if (failed) {
            std::fprintf(stderr, "cjpeg could not make the pictures (tools/install-deps.sh installs it)\n");
            std::exit(1);
        }
        std::ofstream(stamp) << kCacheStamp << "\n";
    }
};

Photos& photos()
{
    static Photos instance;
    return instance;
}

// vipsthumbnail over every picture in one process: wall and CPU seconds per picture, zero when
// it is missing.
RunResult vipsPerPicture(int size, bool oneThread)
{
    static std::map<std::pair<int, bool>, RunResult> measured;
    const auto key = std::make_pair(size, oneThread);
    if (const auto found = measured.find(key); found != measured.end())
        return found->second;
    const Photos& set = photos();
    const fs::path out = set.folder.parent_path() / "vips_out";
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> argv
        = {"vipsthumbnail", "-s", std::to_string(size), "-o", (out / "%s.jpg").string()};
    argv.insert(argv.end(), set.files.begin(), set.files.end());
    RunResult run = runTimed(
        argv, oneThread ? std::vector<std::string>{"VIPS_CONCURRENCY=1"} : std::vector<std::string>{});
    if (run.ok) {
        run.wallSeconds /= kPictures;
        run.cpuSeconds /= kPictures;
    } else {
        std::fprintf(stderr, "vipsthumbnail failed or is missing (tools/install-deps.sh installs it)\n");
        run = RunResult{};
    }
    fs::remove_all(out);
    measured[key] = run;
    return run;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double g_fullDecodeSeconds = 0;

void FullDecode(benchmark::State& state)
{
    const Photos& set = photos();
    size_t next = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CPicture picture;
        if (!picture.Load(set.files[next++ % set.files.size()].c_str(), 0))
            state.SkipWithError("a picture did not decode");
        benchmark::DoNotOptimize(picture.GetBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_fullDecodeSeconds = total / static_cast<double>(state.iterations());
    state.counters["file_MB"] = set.megabytes / kPictures;
}
BENCHMARK(FullDecode)->Iterations(kFullDecodes)->Unit(benchmark::kMillisecond)->UseRealTime();

void MakeThumbnails(benchmark::State& state)
{
    const LONG box = static_cast<LONG>(state.range(0));
    const Photos& set = photos();
    size_t next = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadCpuSeconds();
        CPicture thumbnail;
        if (!MakeThumbnail(thumbnail, set.files[next++ % set.files.size()].c_str(), box, box))
            state.SkipWithError("a picture gave no thumbnail");
        benchmark::DoNotOptimize(thumbnail.GetBits());
        cpu += threadCpuSeconds() - startCpu;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double ours = total / static_cast<double>(state.iterations());
    const double oursCpu = cpu / static_cast<double>(state.iterations());
    const RunResult vips = vipsPerPicture(static_cast<int>(box), false);
    const RunResult vipsOne = vipsPerPicture(static_cast<int>(box), true);
    state.counters["vips_ms"] = vips.wallSeconds * 1000;
    state.counters["vips1_ms"] = vipsOne.wallSeconds * 1000;
    if (vips.ok)
        state.counters["ratio_to_vips"] = ours / vips.wallSeconds;
    if (vipsOne.ok) {
        state.counters["ratio_to_vips1"] = ours / vipsOne.wallSeconds;
        state.counters["cpu_ratio_to_vips1"] = oursCpu / vipsOne.cpuSeconds;
    }
    if (g_fullDecodeSeconds > 0)
        state.counters["ratio_to_full_decode"] = ours / g_fullDecodeSeconds;
}
BENCHMARK(MakeThumbnails)
    ->Arg(128)
    ->Arg(256)
    ->Arg(32)
    ->Iterations(kPictures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr int kScansPerKind = 5;
constexpr int kScanWidth = 5000;
constexpr int kScanHeight = 7000;
constexpr char kScanStamp[] = "5000x7000 rgb none+lzw v1";

// One row of a scanned page: paper that darkens towards an edge, lines of print, a picture
// block, and a little noise, so that LZW finds what it finds in a real scan.
void scanRow(int index, int y, int width, int height, std::vector<unsigned char>& row, uint32_t& state)
{
    const bool printLine = (y / 40) % 3 != 0 && y > height / 10 && y < height * 9 / 10;
    for (int x = 0; x < width; ++x) {
        state = state * 1664525u + 1013904223u;
        const int noise = static_cast<int>(state >> 30) - 2;
        int paper = 235 - (x * 20 / width) - (y * 15 / height) + noise;
        if (printLine && x > width / 10 && x < width * 9 / 10 && ((x / 9 + y / 7 + index) % 5 == 0))
            paper = 40 + noise;
        if (x > width / 2 && y > height / 2 && y < height * 3 / 4)
            paper = static_cast<int>(128 + 90 * std::sin(x / 50.0 + index) * std::cos(y / 70.0));
        unsigned char* p = &row[static_cast<size_t>(3 * x)];
        p[0] = static_cast<unsigned char>(std::clamp(paper + 6, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(paper, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(paper - 12, 0, 255));
    }
}

bool writeScan(const fs::path& path, int index, int width, int height, uint16_t compression)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_LZW)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, 2);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(index);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        scanRow(index, y, width, height, row, state);
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

struct Scans {
    fs::path folder = fs::path(KAVEL_BENCH_PHOTOS).parent_path() / "scans";
    std::vector<std::string> plain;
    std::vector<std::string> lzw;
    std::string hugeTiff; // 75 megapixels, uncompressed
    std::string hugeLzw;
    std::string hugeJpeg;

    Scans()
    {
        const fs::path stamp = folder / "stamp.txt";
        std::string stamped;
        if (std::ifstream in(stamp); in)
            std::getline(in, stamped);
        for (int i = 0; i < kScansPerKind; ++i) {
            plain.push_back((folder / ("scan" + std::to_string(i) + ".tif")).string());
            lzw.push_back((folder / ("scan" + std::to_string(i) + "_lzw.tif")).string());
        }
        hugeTiff = (folder / "huge.tif").string();
        hugeLzw = (folder / "huge_lzw.tif").string();
        hugeJpeg = (folder / "huge.jpg").string();
        if (stamped != kScanStamp)
            make(stamp);
        std::vector<char> buffer(1 << 20);
        for (const auto* set : {&plain, &lzw})
            for (const std::string& file : *set) {
                std::ifstream in(file, std::ios::binary);
                while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))
                    || in.gcount() > 0) { }
            }
    }

    void make(const fs::path& stamp)
    {
        std::fprintf(stderr, "making %d scans in %s (once)\n", 2 * kScansPerKind + 3, folder.c_str());
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<std::thread> makers;
        std::atomic<bool> failed = false;
        for (int i = 0; i < kScansPerKind; ++i) {
            makers.emplace_back([this, i, &failed] {
                if (!writeScan(plain[static_cast<size_t>(i)], i, kScanWidth, kScanHeight, COMPRESSION_NONE)
                    || !writeScan(lzw[static_cast<size_t>(i)], i, kScanWidth, kScanHeight, COMPRESSION_LZW))
                    failed = true;
            });
            if (makers.size() == 3) {
                for (std::thread& t : makers)
                    t.join();
                makers.clear();
            }
        }
        for (std::thread& t : makers)
            t.join();
        failed = failed || !writeScan(hugeTiff, 99, 10000, 7500, COMPRESSION_NONE)
            || !writeScan(hugeLzw, 98, 10000, 7500, COMPRESSION_LZW);
        // The JPEG through cjpeg, from a plain picture of the same page.
        {
            FILE* pipe = popen(("cjpeg -quality 90 -outfile '" + hugeJpeg + "'").c_str(), "w");
            if (!pipe) {
                failed = true;
            } else {
                std::fprintf(pipe, "P6\n%d %d\n255\n", 10000, 7500);
                std::vector<unsigned char> row(10000 * 3);
                uint32_t state = 7;
                for (int y = 0; y < 7500; ++y) {
                    scanRow(97, y, 10000, 7500, row, state);
                    std::fwrite(row.data(), 1, row.size(), pipe);
                }
                failed = pclose(pipe) != 0 || failed;
            }
        }
        if (failed) {
            std::fprintf(stderr, "the scans could not be made\n");
            std::exit(1);
        }
        std::ofstream(stamp) << kScanStamp << "\n";
    }
};

Scans& scans()
{
    static Scans instance;
    return instance;
}

RunResult vipsOver(const std::vector<std::string>& files, int size, bool oneThread)
{
    const fs::path out = fs::path(KAVEL_BENCH_PHOTOS).parent_path() / "vips_scan_out";
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> argv
        = {"vipsthumbnail", "-s", std::to_string(size), "-o", (out / "%s.jpg").string()};
    argv.insert(argv.end(), files.begin(), files.end());
    RunResult run = runTimed(
        argv, oneThread ? std::vector<std::string>{"VIPS_CONCURRENCY=1"} : std::vector<std::string>{});
    if (run.ok) {
        run.wallSeconds /= static_cast<double>(files.size());
        run.cpuSeconds /= static_cast<double>(files.size());
    }
    fs::remove_all(out);
    return run;
}

// Arguments: the box, and 0 for the uncompressed scans or 1 for the LZW ones.
void ScanThumbnails(benchmark::State& state)
{
    const LONG box = static_cast<LONG>(state.range(0));
    const std::vector<std::string>& files = state.range(1) ? scans().lzw : scans().plain;
    size_t next = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadCpuSeconds();
        CPicture thumbnail;
        if (!MakeThumbnail(thumbnail, files[next++ % files.size()].c_str(), box, box))
            state.SkipWithError("a scan gave no thumbnail");
        benchmark::DoNotOptimize(thumbnail.GetBits());
        cpu += threadCpuSeconds() - startCpu;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double ours = total / static_cast<double>(state.iterations());
    const double oursCpu = cpu / static_cast<double>(state.iterations());
    const RunResult vips = vipsOver(files, static_cast<int>(box), false);
    const RunResult vipsOne = vipsOver(files, static_cast<int>(box), true);
    state.counters["vips_ms"] = vips.wallSeconds * 1000;
    state.counters["vips1_ms"] = vipsOne.wallSeconds * 1000;
    if (vips.ok)
        state.counters["ratio_to_vips"] = ours / vips.wallSeconds;
    if (vipsOne.ok) {
        state.counters["ratio_to_vips1"] = ours / vipsOne.wallSeconds;
        state.counters["cpu_ratio_to_vips1"] = oursCpu / vipsOne.cpuSeconds;
    }
}
BENCHMARK(ScanThumbnails)
    ->Args({128, 0})
    ->Args({256, 0})
    ->Args({128, 1})
    ->Args({256, 1})
    ->Iterations(kScansPerKind)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first `count` cores of those the process may use, or none when there are fewer.
std::optional<cpu_set_t> firstCores(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count)
        return std::nullopt;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

// Runs the worker over the jobs to their end: the wall seconds.
double runWorker(std::vector<ThumbnailJob> jobs, int box)
{
    std::mutex mutex;
    std::condition_variable done;
    size_t made = 0;
    const size_t wanted = jobs.size();
    CThumbnailWorker worker;
    const auto start = std::chrono::steady_clock::now();
    worker.Start(std::move(jobs), box, box, 1, [&] {
        std::lock_guard<std::mutex> hold(mutex);
        done.notify_all();
    });
    // The results are taken as a window takes them, so that the worker's queue never fills.
    while (made < wanted) {
        {
            std::unique_lock<std::mutex> hold(mutex);
            done.wait_for(hold, std::chrono::milliseconds(5));
        }
        made += worker.TakeResults().size();
        worker.ResultsHandled();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    worker.Stop();
    return seconds;
}

double g_oneCoreSeconds = 0;

void WorkerOnCores(benchmark::State& state)
{
    const int cores = static_cast<int>(state.range(0));
    const std::optional<cpu_set_t> chosen = firstCores(cores);
    if (!chosen) {
        state.SkipWithError("fewer cores than asked for");
        return;
    }
    cpu_set_t before;
    ::sched_getaffinity(0, sizeof before, &before);
    // The worker's threads take the affinity of the thread that starts them.
    ::sched_setaffinity(0, sizeof *chosen, &*chosen);
    const Photos& set = photos();
    const unsigned threads = CThumbnailWorker::ThreadCount();
    double seconds = 0;
    for (auto _ : state) {
        std::vector<ThumbnailJob> jobs;
        for (const std::string& file : set.files)
            jobs.push_back({nullptr, file});
        seconds = runWorker(std::move(jobs), 128);
        state.SetIterationTime(seconds);
    }
    ::sched_setaffinity(0, sizeof before, &before);
    state.counters["threads"] = threads;
    state.counters["per_picture_ms"] = seconds * 1000 / static_cast<double>(set.files.size());
    if (cores == 1)
        g_oneCoreSeconds = seconds;
    else if (g_oneCoreSeconds > 0)
        state.counters["speedup_to_one_core"] = g_oneCoreSeconds / seconds;
}
BENCHMARK(WorkerOnCores)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arguments: 0 the uncompressed TIFF, 1 the LZW one, 2 the JPEG; all 10000 x 7500. The stop
// comes halfway through the thumbnail's whole time (measured first, unstopped), so that it
// finds the decode under way however fast the decoder is.
void StopDuringDecode(benchmark::State& state)
{
    const Scans& set = scans();
    const std::string& file = state.range(0) == 0 ? set.hugeTiff
        : state.range(0) == 1                     ? set.hugeLzw
                                                  : set.hugeJpeg;
    const auto whole = [&file] {
        const auto start = std::chrono::steady_clock::now();
        CPicture thumbnail;
        MakeThumbnail(thumbnail, file.c_str(), 256, 256);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    }();
    const auto halfway = std::chrono::duration_cast<std::chrono::microseconds>(whole / 2);
    double longest = 0;
    for (auto _ : state) {
        CThumbnailWorker worker;
        worker.Start({{nullptr, file}}, 256, 256, 1, nullptr);
        std::this_thread::sleep_for(halfway);
        const auto start = std::chrono::steady_clock::now();
        worker.Stop();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["stop_ms"] = longest * 1000;
    state.counters["whole_ms"] = whole.count() * 1000;
}
BENCHMARK(StopDuringDecode)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Argument: 1 with the huge-page advice, 0 without.
void PictureBufferFirstTouch(benchmark::State& state)
{
    constexpr size_t kBytes = size_t(kScanWidth) * kScanHeight * 3;
    const long page = ::sysconf(_SC_PAGESIZE);
    for (auto _ : state) {
        auto* block = static_cast<unsigned char*>(AllocatePictureMemory(kBytes, state.range(0) != 0));
        for (size_t at = 0; at < kBytes; at += static_cast<size_t>(page))
            block[at] = 1;
        benchmark::DoNotOptimize(block);
        ReleasePictureMemory(block);
    }
}
BENCHMARK(PictureBufferFirstTouch)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The kernel's count of huge pages given to page faults so far, machine-wide.
double hugePageFaults()
{
    std::ifstream vmstat("/proc/vmstat");
    std::string name;
    double value = 0;
    while (vmstat >> name >> value)
        if (name == "thp_fault_alloc")
            return value;
    return 0;
}

// Arguments: 0 the uncompressed TIFF, 1 the JPEG (both 10000 x 7500, 225 MB of pixels), decoded
// whole; then 1 as the program runs, with the huge-page advice on its large blocks, or 0 with
// transparent huge pages turned off for the process, so that the same advice is not taken.
// huge_page_faults: huge pages the kernel gave per decode (machine-wide, so about ours).
void FullDecodeOfAScan(benchmark::State& state)
{
    const Scans& set = scans();
    const std::string& file = state.range(0) == 0 ? set.hugeTiff : set.hugeJpeg;
    const bool hugePages = state.range(1) != 0;
    ::prctl(PR_SET_THP_DISABLE, hugePages ? 0 : 1, 0, 0, 0);
    const double faultsBefore = hugePageFaults();
    for (auto _ : state) {
        CPicture picture;
        if (!picture.Load(file.c_str(), 0))
            state.SkipWithError("the scan did not decode");
        benchmark::DoNotOptimize(picture.GetBits());
    }
    state.counters["huge_page_faults"]
        = (hugePageFaults() - faultsBefore) / static_cast<double>(state.iterations());
    ::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}
BENCHMARK(FullDecodeOfAScan)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr int kRows = 10000;

// The folder of ten hard links to each photo, made once.
fs::path tenThousandFolder()
{
    const Photos& set = photos();
    const fs::path many = fs::path(KAVEL_BENCH_PHOTOS).parent_path() / "many";
    if (!fs::exists(many / "stamp.txt")) {
        fs::remove_all(many);
        fs::create_directories(many);
        for (int i = 0; i < kRows; ++i)
            fs::create_hard_link(set.files[static_cast<size_t>(i) % set.files.size()],
                many / ("row" + std::to_string(i) + ".jpg"));
        std::ofstream(many / "stamp.txt") << "links\n";
    }
    return many;
}

std::vector<std::unique_ptr<CImageData>> tenThousandRecords()
{
    const fs::path many = tenThousandFolder();
    std::vector<std::unique_ptr<CImageData>> records;
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "row" + std::to_string(i) + ".jpg";
        records.push_back(
            std::make_unique<CImageData>((many / name).string(), name, FileType::Jpeg, nullptr, nullptr));
    }
    return records;
}

// Whether every row in the list's view shows its own thumbnail.
bool thumbnailsInView(CKavelListCtrl& list)
{
    const int top = list.GetTopIndex();
    const int end = std::min(kRows, top + list.GetCountPerPage());
    for (int row = top; row < end; ++row)
        if (!list.m_thumbnailCache.count(list.GetRecordAt(row)))
            return false;
    return true;
}

// Starts the program's first main window at 1280 x 1024, its list showing 256-pixel thumbnails.
CMainFrame& startWithThumbnails256(CKavelApp& app)
{
    const char* arguments[] = {"bench_shell_thumbnails"};
    app.SetCommandLine(1, arguments);
    app.InitInstance();
    CMainFrame& frame = *app.m_pFirstFrame;
    frame.MoveWindow(0, 0, 1280, 1024);
    frame.m_wndList.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
    return frame;
}

void ListOfTenThousand(benchmark::State& state)
{
    const fs::path root = fs::path(KAVEL_BENCH_PHOTOS).parent_path();
    const fs::path store = root / "store";
    fs::remove_all(store);
    setenv("XDG_CACHE_HOME", store.c_str(), 1);
    setenv("KAVEL_REGISTRY_FILE", (root / "registry").c_str(), 1);
    const auto makeRecords = [] { return tenThousandRecords(); };

    platform::display::TestDriver driver(1280, 1024);
    kavel::resources::registerProgramResources();
    CKavelApp app;
    CMainFrame& frame = startWithThumbnails256(app);
    CKavelListCtrl& list = frame.m_wndList;
    const auto waitForWorker = [&] {
        while (list.ThumbnailsRunning()) {
            driver.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        driver.pump();
    };
    const auto allInView = [&] { return thumbnailsInView(list); };

    double scrollSeconds = 0;
    double viewSeconds = 0;
    std::atomic<int> decodes = 0;
    for (auto _ : state) {
        frame.TakeRecords(makeRecords());
        list.StartThumbnails();
        driver.pump();
        const auto start = std::chrono::steady_clock::now();
        // A page at a time, each page shown until its thumbnails are in, as a person would look.
        for (int row = 0; row < kRows; row += std::max(1, list.GetCountPerPage())) {
            list.EnsureVisible(std::min(kRows - 1, row), FALSE);
            list.UpdateWindow();
            while (!allInView() && list.ThumbnailsRunning()) {
                driver.pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        list.EnsureVisible(kRows - 1, FALSE);
        waitForWorker();
        scrollSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_rss_mb"] = ProcessMemory::peakResidentMegabytes();
        state.counters["kept_thumbnails"] = static_cast<double>(list.m_thumbnailCache.size());

        // Opened again: the rows in view come from the store.
        frame.ClearRecords();
        list.EnsureVisible(0, FALSE);
        GetShellHooks().makeThumbnail = [&decodes](CPicture& thumbnail, const char* path, int width,
                                            int height, const std::atomic<bool>& stop) {
            ++decodes;
            MakeThumbnail(thumbnail, path, width, height, &stop);
        };
        const auto reopened = std::chrono::steady_clock::now();
        frame.TakeRecords(makeRecords());
        list.StartThumbnails();
        while (!allInView()) {
            driver.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        viewSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - reopened).count();
        list.StopThumbnails();
        GetShellHooks().makeThumbnail = nullptr;
        frame.ClearRecords();
        state.SetIterationTime(scrollSeconds);
    }
    state.counters["scroll_s"] = scrollSeconds;
    state.counters["view_ms"] = viewSeconds * 1000;
    state.counters["decodes"] = decodes.load();
    state.counters["peak_rss_mb_end"] = ProcessMemory::peakResidentMegabytes();
    app.ExitInstance();
}
BENCHMARK(ListOfTenThousand)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Reopening the folder of ListOfTenThousand at 256 pixels with every thumbnail in the store
// (store-reopen/ beside this program, filled once by the worker): view_ms, the median over the
// rounds of the time from handing the list its rows until every row in view shows its
// thumbnail, and decodes, the makings not taken from the store (0 when the store serves all).
void ReopenFromStore(benchmark::State& state)
{
    constexpr int kReopenRounds = 5;
    const fs::path root = fs::path(KAVEL_BENCH_PHOTOS).parent_path();
    const fs::path store = root / "store-reopen";
    setenv("XDG_CACHE_HOME", store.c_str(), 1);
    setenv("KAVEL_REGISTRY_FILE", (root / "registry").c_str(), 1);
    if (!fs::exists(store / "stamp.txt")) {
        std::fprintf(stderr, "keeping %d thumbnails in %s (once)\n", kRows, store.c_str());
        fs::remove_all(store);
        const auto records = tenThousandRecords();
        std::vector<ThumbnailJob> jobs;
        for (const auto& record : records)
            jobs.push_back({record.get(), record->m_path});
        CThumbnailWorker worker;
        worker.Start(std::move(jobs), 256, 256, 1, nullptr, CThumbnailStore::ForUser());
        while (worker.IsRunning()) {
            worker.TakeResults();
            worker.ResultsHandled();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        worker.Stop();
        std::ofstream(store / "stamp.txt") << "kept\n";
    }

    platform::display::TestDriver driver(1280, 1024);
    kavel::resources::registerProgramResources();
    CKavelApp app;
    CMainFrame& frame = startWithThumbnails256(app);
    CKavelListCtrl& list = frame.m_wndList;
    driver.pump();
    std::atomic<int> decodes = 0;
    GetShellHooks().makeThumbnail = [&decodes](CPicture& thumbnail, const char* path, int width, int height,
                                        const std::atomic<bool>& stop) {
        ++decodes;
        MakeThumbnail(thumbnail, path, width, height, &stop);
    };
    std::vector<double> view;
    for (auto _ : state) {
        for (int round = 0; round < kReopenRounds; ++round) {
            auto records = tenThousandRecords();
            const auto start = std::chrono::steady_clock::now();
            frame.TakeRecords(std::move(records));
            list.StartThumbnails();
            // One message at a time: the view is painted as its thumbnails come in (once a
            // frame), not when the list has taken every picture the store hands it.
            while (!thumbnailsInView(list)) {
                MSG message;
                if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                    ::TranslateMessage(&message);
                    ::DispatchMessageA(&message);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            view.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            list.StopThumbnails();
            frame.ClearRecords();
            driver.pump();
        }
        std::sort(view.begin(), view.end());
        state.SetIterationTime(view[view.size() / 2]);
    }
    GetShellHooks().makeThumbnail = nullptr;
    state.counters["view_ms"] = view[view.size() / 2] * 1000;
    state.counters["view_max_ms"] = view.back() * 1000;
    state.counters["decodes"] = decodes.load();
    app.ExitInstance();
}
BENCHMARK(ReopenFromStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
