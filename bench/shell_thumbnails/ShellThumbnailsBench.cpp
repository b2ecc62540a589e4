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

#include "shell/ThumbnailMaking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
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

} // namespace

BENCHMARK_MAIN();
