// Decoding a 24-megapixel JPEG (6000 x 4000, 4:2:0, quality 90, smooth gradients with noise
// like a scanned photograph) into a picture, timed against the reference decoder djpeg on
// the same file. The counter ratio_to_djpeg is the codec's best time over djpeg's best time.
#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A fixture built on first use synthesises the photograph as a PPM, has cjpeg compress it, reads
// the JPEG into memory and times djpeg on the file. Both benchmarks then decode those same bytes:
// the first sets its fastest full-size decode against djpeg's, the second reports only its own
// time. Both tools must be on the PATH, since a failed run of either aborts the program. djpeg's
// time includes starting a process and reading the file, while the codec starts from memory.
extern char** environ;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Taken by value because the spawn call wants writable strings; the pointers in args stay valid
// while argv lives. Only standard output is discarded, so a tool's error messages still appear.
bool runQuietly(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The pid is waited for only if the spawn succeeded. Waiting for the exit lets a caller's
    // clock cover the child's whole run; death by a signal counts as failure.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path jpeg;
    std::vector<uint8_t> bytes;
    double djpegSeconds = 0;

    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("kavel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const auto ppm = folder / "photo.ppm";
        jpeg = folder / "photo.jpg";
        {
            // The enclosing block closes the stream, so the whole PPM is on disk before cjpeg
            // opens it.
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
            std::vector<unsigned char> row(kWidth * 3);
            uint32_t seed = 1;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    // The remainder 0 to 12 becomes noise of -6 to 6, the same for all three
                    // channels of a pixel. The fixed seed gives the same picture on each run.
                    const int noise = int((seed >> 16) % 13) - 6;
                    const double shade = 0.5 + 0.5 * std::sin(x / 300.0) * std::cos(y / 200.0);
                    // A full shade with noise 6 gives 261, which would wrap to 5 in a byte without
                    // the clamp.
                    row[3 * x] = static_cast<unsigned char>(std::clamp(int(255 * shade) + noise, 0, 255));
                    row[3 * x + 1] = static_cast<unsigned char>(std::clamp(x * 255 / kWidth + noise, 0, 255));
                    row[3 * x + 2]
                        = static_cast<unsigned char>(std::clamp(y * 255 / kHeight + noise, 0, 255));
                }
                out.write(
                    reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
            }
        }
        if (!runQuietly({"cjpeg", "-quality", "90", "-outfile", jpeg.string(), ppm.string()}))
            std::abort();
        std::ifstream in(jpeg, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Larger than any real run, so the first measurement replaces it.
        djpegSeconds = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!runQuietly({"djpeg", "-outfile", "/dev/null", jpeg.string()}))
                std::abort();
            djpegSeconds = std::min(djpegSeconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_DecodeJpeg24Megapixel(benchmark::State& state)
{
    Fixture& f = fixture();
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CMemoryStream stream(f.bytes.data(), static_cast<uint32_t>(f.bytes.size()));
        CPictureJPG picture;
        if (!picture.Decode(&stream))
            state.SkipWithError(picture.GetLastError());
        benchmark::DoNotOptimize(picture.GetBits());
        // The clock is read before the picture is destroyed, so the best time leaves out freeing
        // it.
        best
            = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["djpeg_ms"] = f.djpegSeconds * 1000;
    state.counters["best_ms"] = best * 1000;
    // Below 1 the codec is faster: 0.5 means half of djpeg's time.
    state.counters["ratio_to_djpeg"] = best / f.djpegSeconds;
    // Counts decoded bytes, 72,000,000 per iteration, not the JPEG's size.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_DecodeJpeg24Megapixel)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same file at 1/8 size, as a thumbnail decoder could ask for it.
void BM_DecodeJpeg24MegapixelEighth(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        CMemoryStream stream(f.bytes.data(), static_cast<uint32_t>(f.bytes.size()));
        CPictureJPG picture;
        // Set before Decode; an eighth of 6000 x 4000 is 750 x 500.
        picture.SetJpegScale(8);
        if (!picture.Decode(&stream))
            state.SkipWithError(picture.GetLastError());
        benchmark::DoNotOptimize(picture.GetBits());
    }
}
BENCHMARK(BM_DecodeJpeg24MegapixelEighth)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

BENCHMARK_MAIN();
