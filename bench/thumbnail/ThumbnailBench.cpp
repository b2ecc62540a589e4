// Thumbnails of a 24-megapixel 24-bit picture at the sizes the browser shows, beside a plain
// copy of the same pixels: the copy is the floor any thumbnail of the whole picture pays.

#include "imaging/Picture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr DWORD kWidth = 6000;
constexpr DWORD kHeight = 4000;

const CPicture& Source()
{
    static const CPicture picture = [] {
        CPicture p(kWidth, kHeight, 24, 3);
        uint32_t state = 12345;
        BYTE* bits = p.GetBits();
        for (DWORD i = 0; i < p.GetEffWidth() * kHeight; ++i) {
            state = state * 1664525u + 1013904223u;
            bits[i] = static_cast<BYTE>(state >> 24);
        }
        return p;
    }();
    return picture;
}

void Thumbnail(benchmark::State& state)
{
    const LONG box = static_cast<LONG>(state.range(0));
    CPicture& source = const_cast<CPicture&>(Source());
    RGBQUAD white;
    white.rgbRed = white.rgbGreen = white.rgbBlue = 255;
    for (auto _ : state) {
        CPicture thumb;
        source.Thumbnail(box, box, white, &thumb);
        benchmark::DoNotOptimize(thumb.GetBits());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Source().GetSize());
}
BENCHMARK(Thumbnail)->Arg(256)->Arg(128)->Arg(32)->Unit(benchmark::kMillisecond);

void PlainCopy(benchmark::State& state)
{
    const CPicture& source = Source();
    const size_t size = source.GetEffWidth() * static_cast<size_t>(kHeight);
    for (auto _ : state) {
        // A fresh block each time, as a thumbnail's own blocks are.
        std::unique_ptr<BYTE[]> copy(new BYTE[size]);
        std::memcpy(copy.get(), source.GetBits(), size);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
