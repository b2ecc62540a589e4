// Loading the records of a folder of 1,000 camera-sized JPEGs (about 3 MB each, with EXIF and
// its thumbnail, IPTC and a 5 to 20 KB packet), as the browser's metadata worker does: open,
// picture size, every text field, keywords and coordinate. Counters: records per second, the
// bytes read per record (by the process, from /proc/self/io) beside the packet bytes per
// record, and the speed over that of `exiftool -fast -XMP:all` reading the same files
// (speed_vs_exiftool above 1 is faster); the same for the handler's own share (the walk and
// the reads, without parsing the packet); and the time of one save into a 3 MB and a 30 MB
// file, with a packet there and without.
#include "records/ByteSource.h"
#include "records/Coordinate.h"
#include "records/FileTypes.h"
#include "records/JpegPacketWriter.h"
#include "records/JpegSegmentData.h"
#include "records/JpegStructure.h"
#include "records/MetadataFileFactory.h"
#include "records/OwnSchema.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include "xmptoolkit/XmpUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 1000;
constexpr int kWidth = 2400;
constexpr int kHeight = 1800;

const char* const kTextFields[] = {
    OwnSchema::ObjectType,
    OwnSchema::Uid,
    OwnSchema::ObjectInfo,
    OwnSchema::Headline,
    OwnSchema::Matter,
    OwnSchema::Project,
    OwnSchema::Country,
    OwnSchema::ObjectDate,
    OwnSchema::Province,
    OwnSchema::City,
    OwnSchema::Parish,
    OwnSchema::Place,
    OwnSchema::Library,
    OwnSchema::Source,
    OwnSchema::Origin,
    OwnSchema::Scan,
    OwnSchema::Copyright,
    OwnSchema::Classified,
    OwnSchema::FirstName,
    OwnSchema::FamilyName,
};

void mustRun(const std::vector<std::string>& argv)
{
    const auto result = testsupport::run(argv);
    if (result.exitCode != 0) {
        std::fprintf(stderr, "%s failed: %s\n", argv.front().c_str(), result.errors.c_str());
        std::exit(1);
    }
}

// A record's packet of about `size` bytes: the archive fields and keywords enough to fill it.
std::string packetBody(int index, size_t size)
{
    std::string body = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                       "rdf:about=\"Kavel XMP\" "
                       "xmlns:kv=\""
        + std::string(OwnSchema::Namespace)
        + "\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" kv:ObjectType=\"1\" "
          "kv:Matter=\"Hamnen\" kv:Project=\"Lund 1920\" kv:Parish=\"Lund\" kv:Place=\"Hamnen\" "
          "photoshop:Headline=\"Bild "
        + std::to_string(index)
        + "\" photoshop:City=\"Lund\" photoshop:Country=\"Sverige\" photoshop:DateCreated=\"1923\">"
          "<dc:subject><rdf:Bag>";
    for (int k = 0; body.size() + 100 < size; ++k)
        body += "<rdf:li>nyckelord " + std::to_string(k) + " om hamnen och staden</rdf:li>";
    body += "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    return body;
}

struct Corpus {
    testsupport::TempDir folder;
    std::vector<std::string> files;
    double packetBytesPerRecord = 0;
    double fileBytesPerRecord = 0;
    double exiftoolRecordsPerSecond = 0;

    Corpus()
    {
        // One camera-like picture; each file is a copy given its own packet.
        const auto ppm = folder / "picture.ppm";
        {
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
            uint32_t state = 7;
            std::string row(kWidth * 3, '\0');
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth * 3; ++x) {
                    state = state * 1664525u + 1013904223u;
                    row[static_cast<size_t>(x)] = static_cast<char>((x / 3 + y) / 16 + (state >> 26));
                }
                out << row;
            }
        }
        const auto base = folder / "base.jpg";
        const auto thumb = folder / "thumb.jpg";
        mustRun({"cjpeg", "-quality", "95", "-outfile", base.string(), ppm.string()});
        const auto small = folder / "small.ppm";
        testsupport::writeText(
            small, testsupport::run({"djpeg", "-scale", "1/8", "-ppm", base.string()}).output);
        mustRun({"cjpeg", "-quality", "80", "-outfile", thumb.string(), small.string()});
        mustRun({"exiftool", "-q", "-overwrite_original", "-EXIF:Make=Skanner", "-EXIF:Artist=Anna Berg",
            "-ThumbnailImage<=" + thumb.string(), "-IPTC:Headline=Hamnen", "-IPTC:Keywords=hamn",
            base.string()});
        const auto plain = testsupport::readBytes(base);
        MemoryByteSource source(plain.data(), plain.size());
        const JpegLayout layout = WalkJpeg(source);
        const auto at = plain.begin() + layout.firstPacketPosition;

        const auto records = folder / "records";
        std::filesystem::create_directory(records);
        double packetBytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            std::string packet = packetBody(i, 5000 + static_cast<size_t>(i) * 15000 / kFiles);
            std::string header, trailer;
            XmpUtility::WrapInXPacket(
                "", true, -static_cast<int32_t>(packet.size() * 3 / 2), "\n", header, trailer, &packet);
            packetBytes += static_cast<double>(packet.size());
            const std::string segment = MakeXmpSegment(packet);
            const auto path = records / ("bild" + std::to_string(i) + ".jpg");
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(plain.data()), at - plain.begin());
            out.write(segment.data(), static_cast<std::streamsize>(segment.size()));
            out.write(reinterpret_cast<const char*>(&*at), plain.end() - at);
            files.push_back(path.string());
        }
        packetBytesPerRecord = packetBytes / kFiles;
        fileBytesPerRecord = static_cast<double>(plain.size()) + packetBytesPerRecord;
        std::filesystem::remove(ppm);

        // The reference: one exiftool process over the whole folder, best of three.
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            mustRun({"exiftool", "-fast", "-XMP:all", "-q", "-s", records.string()});
            best = std::min(
                best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        exiftoolRecordsPerSecond = kFiles / best;
    }
};

Corpus& corpus()
{
    static Corpus instance;
    return instance;
}

// Bytes this process has read through system calls so far.
int64_t bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// The number of fields the record got from the file.
int loadRecord(const std::string& path)
{
    auto handler = CreateMetadataFile(FileType::Jpeg);
    if (handler->Open(path, 0) != HandlerResult::Success)
        std::abort();
    int32_t width = 0, height = 0;
    handler->GetImageSize(width, height);
    std::string text;
    int found = 0;
    for (const char* field : kTextFields)
        found += handler->GetText(field, text) == HandlerResult::Success;
    std::unique_ptr<std::vector<std::string>> keywords;
    handler->GetStringList(OwnSchema::Keywords, keywords);
    std::unique_ptr<Coordinate> coordinate;
    handler->GetCoordinate(OwnSchema::Coordinate, coordinate);
    benchmark::DoNotOptimize(keywords);
    benchmark::DoNotOptimize(width);
    return found + (keywords ? 1 : 0);
}

void LoadJpegRecords(benchmark::State& state)
{
    Corpus& files = corpus();
    int64_t read = 0;
    int64_t records = 0;
    double seconds = 0;
    int64_t fields = 0;
    for (auto _ : state) {
        const int64_t before = bytesRead();
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : files.files)
            fields += loadRecord(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        read += bytesRead() - before;
        records += static_cast<int64_t>(files.files.size());
    }
    const double perSecond = static_cast<double>(records) / seconds;
    state.counters["records_per_s"] = perSecond;
    state.counters["bytes_read_per_record"] = static_cast<double>(read) / static_cast<double>(records);
    state.counters["packet_bytes_per_record"] = files.packetBytesPerRecord;
    state.counters["file_bytes_per_record"] = files.fileBytesPerRecord;
    state.counters["exiftool_records_per_s"] = files.exiftoolRecordsPerSecond;
    state.counters["fields_per_record"] = static_cast<double>(fields) / static_cast<double>(records);
    state.counters["speed_vs_exiftool"] = perSecond / files.exiftoolRecordsPerSecond;
}
BENCHMARK(LoadJpegRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The handler's own share of a load: the structure walk and the packet and Photoshop bytes read
// out of each file, without parsing the packet.
void WalkJpegFiles(benchmark::State& state)
{
    Corpus& files = corpus();
    int64_t read = 0;
    int64_t records = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int64_t before = bytesRead();
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : files.files) {
            std::ifstream file(path, std::ios::binary);
            StreamByteSource source(file);
            const JpegLayout layout = WalkJpeg(source);
            std::string packet, photoshop;
            if (!layout.complete() || !ReadSegmentData(source, layout.xmpSegments, packet)
                || !ReadSegmentData(source, layout.photoshopSegments, photoshop))
                std::abort();
            benchmark::DoNotOptimize(packet);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        read += bytesRead() - before;
        records += static_cast<int64_t>(files.files.size());
    }
    const double perSecond = static_cast<double>(records) / seconds;
    state.counters["records_per_s"] = perSecond;
    state.counters["bytes_read_per_record"] = static_cast<double>(read) / static_cast<double>(records);
    state.counters["speed_vs_exiftool"] = perSecond / files.exiftoolRecordsPerSecond;
}
BENCHMARK(WalkJpegFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A camera-like picture of about `megabytes` (a noisy scan at quality 95), made once per size.
std::filesystem::path pictureOf(int megabytes)
{
    static testsupport::TempDir folder;
    const auto jpeg = folder / ("picture" + std::to_string(megabytes) + ".jpg");
    if (std::filesystem::exists(jpeg))
        return jpeg;
    // The corpus's 2,400 × 1,800 pictures take about 3 MB; the area grows with the size.
    const double scale = std::sqrt(megabytes / 3.0);
    const int width = static_cast<int>(kWidth * scale);
    const int height = static_cast<int>(kHeight * scale);
    const auto ppm = folder / "picture.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        uint32_t state = 7;
        std::string row(static_cast<size_t>(width) * 3, '\0');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width * 3; ++x) {
                state = state * 1664525u + 1013904223u;
                row[static_cast<size_t>(x)] = static_cast<char>((x / 3 + y) / 16 + (state >> 26));
            }
            out << row;
        }
    }
    mustRun({"cjpeg", "-quality", "95", "-outfile", jpeg.string(), ppm.string()});
    std::filesystem::remove(ppm);
    return jpeg;
}

// Saving a changed headline into one file of 3 or 30 MB (state.range(0)), which has a packet
// with room to spare (state.range(1) = 1) or none yet (0). Every save writes the file anew
// beside the old one, syncs it and renames it over the old one: the cost of a copy of the
// whole file.
void SaveJpegRecord(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const bool packetPresent = state.range(1) != 0;
    const auto picture = pictureOf(megabytes);
    const auto folder = picture.parent_path();
    const auto source
        = folder / ("source" + std::to_string(megabytes) + "_" + std::to_string(packetPresent) + ".jpg");
    if (!std::filesystem::exists(source)) {
        std::filesystem::copy_file(picture, source);
        if (packetPresent) {
            auto handler = CreateMetadataFile(FileType::Jpeg);
            if (handler->Open(source.string(), 0) != HandlerResult::Success
                || handler->SetText(OwnSchema::Headline, "Hamnen") != HandlerResult::Success
                || handler->SetText(OwnSchema::ObjectInfo, std::string(4000, 'o')) != HandlerResult::Success
                || handler->WriteIfLoaded() != HandlerResult::Success)
                std::abort();
        }
    }
    const auto path = folder / "save.jpg";
    int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        auto handler = CreateMetadataFile(FileType::Jpeg);
        if (handler->Open(path.string(), 0) != HandlerResult::Success
            || handler->SetText(OwnSchema::Headline, "Hamnen i Lund en vinterdag") != HandlerResult::Success
            || handler->WriteIfLoaded() != HandlerResult::Success)
            std::abort();
        handler.reset();
        grown += static_cast<int64_t>(std::filesystem::file_size(path) - std::filesystem::file_size(source));
    }
    state.counters["file_megabytes"] = static_cast<double>(std::filesystem::file_size(source)) / (1 << 20);
    state.counters["bytes_added_per_save"]
        = static_cast<double>(grown) / static_cast<double>(state.iterations());
}
BENCHMARK(SaveJpegRecord)
    ->ArgNames({"megabytes", "packet_present"})
    ->ArgsProduct({{3, 30}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
BENCHMARK_MAIN();
