// Loading the record of a PDF whose XMP packet lies at its end (after an older one near the
// start, as an incremental update leaves it), for PDFs of 1, 16 and 128 MB. The packet is found
// by a scan of the whole file, so the time grows with the size; the memory the load holds at
// its peak must not. Counters: the file's size, the peak of heap bytes held during one load
// (every allocation of the program is counted), and the scan speed.
#include "records/FileTypes.h"
#include "records/ImageData.h"

#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>

namespace {

std::atomic<size_t> g_heldBytes{0};
std::atomic<size_t> g_peakBytes{0};

void* allocate(size_t size)
{
    // The block's size is kept in front of it, so that the release can count it off.
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *block = size;
    const size_t held = g_heldBytes += size;
    size_t peak = g_peakBytes.load();
    while (held > peak && !g_peakBytes.compare_exchange_weak(peak, held)) { }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void release(void* pointer)
{
    if (!pointer)
        return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    g_heldBytes -= *block;
    std::free(block);
}

std::string packet(const std::string& matter)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:kv='http://ns.kavel.se/kavel/1.0/' kv:Matter='"
        + matter + "'/></rdf:RDF></x:xmpmeta>\n" + std::string(2000, ' ') + "\n<?xpacket end='w'?>";
}

// A PDF of about `megabytes` MB: an old packet, page data, and the current packet at the end.
const std::string& pdfPath(int megabytes)
{
    static testsupport::TempDir dir;
    static std::map<int, std::string> paths;
    auto& path = paths[megabytes];
    if (path.empty()) {
        path = (dir / ("scan" + std::to_string(megabytes) + ".pdf")).string();
        std::ofstream out(path, std::ios::binary);
        out << "%PDF-1.6\n1 0 obj\n<< /Type /Metadata /Subtype /XML >>\nstream\n"
            << packet("old") << "\nendstream\nendobj\n2 0 obj\n<< /Filter /DCTDecode >>\nstream\n";
        std::string filler(1 << 20, '\0');
        uint32_t state = 12345;
        for (char& byte : filler) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        for (int i = 0; i < megabytes; ++i)
            out << filler;
        out << "\nendstream\nendobj\n3 0 obj\n<< /Type /Metadata >>\nstream\n"
            << packet("current") << "\nendstream\nendobj\n%%EOF\n";
    }
    return path;
}

void LoadPdfRecord(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& path = pdfPath(megabytes);
    size_t peak = 0;
    for (auto _ : state) {
        CImageData record(path, "scan.pdf", FileType::Pdf, nullptr, nullptr);
        const size_t before = g_heldBytes.load();
        g_peakBytes = before;
        record.Load();
        peak = std::max(peak, g_peakBytes.load() - before);
        if (record.m_matter != "current")
            state.SkipWithError("the current packet was not found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * megabytes * (1 << 20));
    state.counters["file_MB"] = megabytes;
    state.counters["peak_heap_KB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(LoadPdfRecord)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

void* operator new(size_t size)
{
    return allocate(size);
}
void* operator new[](size_t size)
{
    return allocate(size);
}
void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, size_t) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept
{
    release(pointer);
}

BENCHMARK_MAIN();
