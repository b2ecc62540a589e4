// Loading the records of a folder of 1,000 camera-sized JPEGs (4000 x 3000, with EXIF and its
// thumbnail, IPTC and a packet), as the browser's metadata worker does: open, picture size,
// every text field, keywords and coordinate. Two sets: camera records (a 9 to 10 KB packet with
// the own schema, dc and photoshop, 12 events and 40 keywords) and keyword-heavy ones (5 to
// 20 KB packets of keywords). Counters: records per second, the bytes read per record (by the
// process, from /proc/self/io) beside the packet bytes per record, the speed over that of
// `exiftool -fast -j -XMP:all` reading the same files (speed_vs_exiftool above 1 is faster),
// the heap's peak while one record is loaded beside the limit of 8 times its packet plus
// 256 KB, and for the camera set the time of 10,000 loads over that of 1,000 (the 10,000 are
// each file of the set under ten names). Then the handler's own share (the walk and the reads,
// without parsing the packet), and the time of one save into a 3 MB and a 30 MB picture, with
// a packet there and without.
#include "records/ByteSource.h"
#include "records/Coordinate.h"
#include "records/FileTypes.h"
#include "records/JpegPacketWriter.h"
#include "records/JpegSegmentData.h"
#include "records/JpegStructure.h"
#include "records/MetadataFileFactory.h"
#include "records/OwnSchema.h"

#include "PeakHeap.h"
#include "xmptoolkit/XmpToolkit.h"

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
constexpr int kCopies = 10; // names per file in the set of 10,000
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kEvents = 12;
constexpr int kKeywords = 40;

enum class Set { Camera, Keywords };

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

constexpr char kPacketStart[] = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                                "rdf:about=\"Kavel XMP\" "
                                "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
                                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:kv=\"";
constexpr char kPacketEnd[] = "</rdf:Description></rdf:RDF></x:xmpmeta>";

// A keyword-heavy record's packet of about `size` bytes: a few fields and keywords enough to
// fill it.
std::string keywordPacket(int index, size_t size)
{
    std::string body = kPacketStart + std::string(OwnSchema::Namespace)
        + "\" kv:ObjectType=\"1\" kv:Matter=\"Hamnen\" kv:Project=\"Lund 1920\" kv:Parish=\"Lund\" "
          "kv:Place=\"Hamnen\" photoshop:Headline=\"Bild "
        + std::to_string(index)
        + "\" photoshop:City=\"Lund\" photoshop:Country=\"Sverige\" photoshop:DateCreated=\"1923\">"
          "<dc:subject><rdf:Bag>";
    for (int k = 0; body.size() + 100 < size; ++k)
        body += "<rdf:li>nyckelord " + std::to_string(k) + " om hamnen och staden</rdf:li>";
    return body + "</rdf:Bag></dc:subject>" + kPacketEnd;
}

// A camera record's packet: archive fields of the own schema, their photoshop and dc actuals,
// camera properties, 40 keywords and a life of 12 events, about 9.5 KB.
std::string cameraPacket(int index)
{
    const std::string n = std::to_string(index);
    std::string body = kPacketStart + std::string(OwnSchema::Namespace)
        + "\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
          "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" kv:ObjectType=\"1\" kv:UID=\"7f3a9c2e-"
        + n
        + "\" kv:Matter=\"Hamnen och kajen\" kv:Project=\"Lund 1920\" kv:Parish=\"Lunds domkyrkoförsamling\" "
          "kv:Place=\"Hamnen\" kv:Library=\"Lunds stadsarkiv\" kv:Classified=\"0\" "
          "photoshop:Headline=\"Bild "
        + n
        + " från hamnen\" photoshop:City=\"Lund\" photoshop:State=\"Skåne\" photoshop:Country=\"Sverige\" "
          "photoshop:DateCreated=\"1923-06-1"
        + std::to_string(index % 10)
        + "\" photoshop:Source=\"Glasplåtsnegativ\" photoshop:Credit=\"Skannad 2019, 1200 dpi\" "
          "tiff:Make=\"Skanner\" tiff:Model=\"Arkiv 4000\" tiff:Orientation=\"1\" "
          "exif:DateTimeOriginal=\"2019-03-04T10:11:12\" exif:PixelXDimension=\"4000\" "
          "exif:PixelYDimension=\"3000\" xmp:CreatorTool=\"Kavel\" xmp:CreateDate=\"2019-03-04T10:11:12\">"
          "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Kajen med segelbåtar och "
          "domkyrkan i bakgrunden, bild "
        + n
        + "</rdf:li></rdf:Alt></dc:description><dc:creator><rdf:Seq><rdf:li>Anna Berg</rdf:li></rdf:Seq>"
          "</dc:creator><dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">Lunds stadsarkiv</rdf:li>"
          "</rdf:Alt></dc:rights><dc:subject><rdf:Bag>";
    for (int k = 0; k < kKeywords; ++k)
        body += "<rdf:li>hamnen och staden " + std::to_string(k) + "</rdf:li>";
    body += "</rdf:Bag></dc:subject><kv:Bio rdf:parseType=\"Resource\"><kv:NF>Anna</kv:NF><kv:NL>Berg</kv:NL>"
            "<kv:EventList><rdf:Seq>";
    for (int e = 0; e < kEvents; ++e) {
        const std::string year = std::to_string(1890 + e * 3);
        body += "<rdf:li rdf:parseType=\"Resource\"><kv:OP>" + std::to_string(e % 5) + "</kv:OP><kv:Date>"
            + year + "-05-01</kv:Date><kv:Country>Sverige</kv:Country><kv:City>Lund"
            + "</kv:City><kv:Parish>Lunds domkyrkoförsamling</kv:Parish><kv:Place>Kajen " + std::to_string(e)
            + "</kv:Place><kv:Info>Flyttade till hamnkvarteren och arbetade som stuveriarbetare vid "
              "kajen i "
            + year
            + "; se husförhörslängden och flyttningslängden för samma år, där familjen står "
              "skriven med hustru och tre barn; uppgiften bekräftas av "
              "församlingsboken.</kv:Info><kv:Source>Husförhörslängd AI:"
            + std::to_string(40 + e) + " s. " + std::to_string(100 + e * 7) + "</kv:Source></rdf:li>";
    }
    return body + "</rdf:Seq></kv:EventList></kv:Bio>" + kPacketEnd;
}

// One camera-like picture with EXIF and its thumbnail and IPTC, made once for both sets.
struct Picture {
    testsupport::TempDir folder;
    std::vector<unsigned char> bytes;
    size_t packetPosition = 0;

    Picture()
    {
        const auto ppm = folder / "picture.ppm";
        {
            std::ofstream out(ppm, std::ios::binary);
            out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
            uint32_t state = 7;
            std::string row(kWidth * 3, '\0');
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth * 3; ++x) {
                    state = state * 1664525u + 1013904223u;
                    row[static_cast<size_t>(x)] = static_cast<char>((x / 3 + y) / 24 + (state >> 28));
                }
                out << row;
            }
        }
        const auto base = folder / "base.jpg";
        const auto thumb = folder / "thumb.jpg";
        mustRun({"cjpeg", "-quality", "90", "-outfile", base.string(), ppm.string()});
        const auto small = folder / "small.ppm";
        testsupport::writeText(
            small, testsupport::run({"djpeg", "-scale", "1/8", "-ppm", base.string()}).output);
        mustRun({"cjpeg", "-quality", "80", "-outfile", thumb.string(), small.string()});
        mustRun({"exiftool", "-q", "-overwrite_original", "-EXIF:Make=Skanner", "-EXIF:Artist=Anna Berg",
            "-ThumbnailImage<=" + thumb.string(), "-IPTC:Headline=Hamnen", "-IPTC:Keywords=hamn",
            base.string()});
        std::filesystem::remove(ppm);
        std::filesystem::remove(small);
        bytes = testsupport::readBytes(base);
        MemoryByteSource source(bytes.data(), bytes.size());
        packetPosition = WalkJpeg(source).firstPacketPosition;
    }
};

Picture& picture()
{
    static Picture instance;
    return instance;
}

// Seconds of one exiftool process reading the packets of a folder, best of three.
double exiftoolSeconds(const std::filesystem::path& folder)
{
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        mustRun({"exiftool", "-fast", "-j", "-XMP:all", "-q", folder.string()});
        best
            = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

struct Corpus {
    testsupport::TempDir folder;
    std::vector<std::string> files;
    std::vector<std::string> tenfold; // every file under kCopies names
    double packetBytesPerRecord = 0;
    size_t largestPacket = 0;
    std::string largestFile;
    double fileBytesPerRecord = 0;
    double exiftoolRecordsPerSecond = 0;

    explicit Corpus(Set set)
    {
        const Picture& plain = picture();
        const auto at = plain.bytes.begin() + static_cast<std::ptrdiff_t>(plain.packetPosition);
        const auto records = folder / "records";
        std::filesystem::create_directory(records);
        double packetBytes = 0;
        for (int i = 0; i < kFiles; ++i) {
            std::string packet = set == Set::Camera
                ? cameraPacket(i)
                : keywordPacket(i, 5000 + static_cast<size_t>(i) * 15000 / kFiles);
            // The packet's own size; the file holds it with a wrapper and padding.
            const size_t packetSize = packet.size();
            packetBytes += static_cast<double>(packetSize);
            std::string header, trailer;
            XmpUtility::WrapInXPacket(
                "", true, -static_cast<int32_t>(packet.size() * 3 / 2), "\n", header, trailer, &packet);
            const std::string segment = MakeXmpSegment(packet);
            const auto path = records / ("bild" + std::to_string(i) + ".jpg");
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(plain.bytes.data()), at - plain.bytes.begin());
            out.write(segment.data(), static_cast<std::streamsize>(segment.size()));
            out.write(reinterpret_cast<const char*>(&*at), plain.bytes.end() - at);
            files.push_back(path.string());
            if (packetSize > largestPacket) {
                largestPacket = packetSize;
                largestFile = path.string();
            }
        }
        packetBytesPerRecord = packetBytes / kFiles;
        fileBytesPerRecord = static_cast<double>(plain.bytes.size()) + packetBytesPerRecord;
        // The reference: one exiftool process over the whole folder, best of three.
        exiftoolRecordsPerSecond = kFiles / exiftoolSeconds(records);
        if (set == Set::Camera) {
            const auto names = folder / "tenfold";
            std::filesystem::create_directory(names);
            for (int copy = 0; copy < kCopies; ++copy) {
                for (int i = 0; i < kFiles; ++i) {
                    const auto name
                        = names / ("bild" + std::to_string(copy) + "_" + std::to_string(i) + ".jpg");
                    std::filesystem::create_hard_link(files[static_cast<size_t>(i)], name);
                    tenfold.push_back(name.string());
                }
            }
        }
    }
};

Corpus& corpus(Set set)
{
    static Corpus camera(Set::Camera);
    if (set == Set::Camera)
        return camera;
    static Corpus keywords(Set::Keywords);
    return keywords;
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

double loadAll(const std::vector<std::string>& paths, int64_t& fields)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths)
        fields += loadRecord(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LoadJpegRecords(benchmark::State& state)
{
    const Set set = static_cast<Set>(state.range(0));
    Corpus& files = corpus(set);
    int64_t read = 0;
    int64_t records = 0;
    double seconds = 0;
    double tenfoldSeconds = 0;
    int64_t fields = 0;
    {
        // Once untimed, so that both sizes start warm.
        int64_t ignored = 0;
        loadAll(files.files, ignored);
    }
    for (auto _ : state) {
        const int64_t before = bytesRead();
        seconds += loadAll(files.files, fields);
        read += bytesRead() - before;
        records += static_cast<int64_t>(files.files.size());
        if (!files.tenfold.empty()) {
            int64_t ignored = 0;
            tenfoldSeconds += loadAll(files.tenfold, ignored);
        }
    }
    // One more load of the record with the largest packet, counting the heap.
    // Memory kept from the timed parses would otherwise go uncounted.
    XmpKit::ReleaseSpareMemory();
    PeakHeap::start();
    fields += loadRecord(files.largestFile);
    const double peak = static_cast<double>(PeakHeap::peak());
    const double limit = 8.0 * static_cast<double>(files.largestPacket) + 256 * 1024;

    const double perSecond = static_cast<double>(records) / seconds;
    state.counters["records_per_s"] = perSecond;
    state.counters["bytes_read_per_record"] = static_cast<double>(read) / static_cast<double>(records);
    state.counters["packet_bytes_per_record"] = files.packetBytesPerRecord;
    state.counters["file_bytes_per_record"] = files.fileBytesPerRecord;
    state.counters["exiftool_records_per_s"] = files.exiftoolRecordsPerSecond;
    state.counters["fields_per_record"] = static_cast<double>(fields) / static_cast<double>(records + 1);
    state.counters["speed_vs_exiftool"] = perSecond / files.exiftoolRecordsPerSecond;
    state.counters["heap_peak_KB"] = peak / 1024;
    state.counters["heap_limit_KB"] = limit / 1024;
    if (tenfoldSeconds > 0)
        state.counters["time_10000_per_1000"] = tenfoldSeconds / seconds;
}
BENCHMARK(LoadJpegRecords)
    ->ArgName("keyword_heavy")
    ->Arg(static_cast<int>(Set::Camera))
    ->Arg(static_cast<int>(Set::Keywords))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The handler's own share of a load: the structure walk and the packet and Photoshop bytes read
// out of each file, without parsing the packet.
void WalkJpegFiles(benchmark::State& state)
{
    Corpus& files = corpus(Set::Camera);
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
    // 2,400 × 1,800 pixels of this noise take about 3 MB; the area grows with the size.
    const double scale = std::sqrt(megabytes / 3.0);
    const int width = static_cast<int>(2400 * scale);
    const int height = static_cast<int>(1800 * scale);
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
