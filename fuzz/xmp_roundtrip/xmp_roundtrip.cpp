// A packet the toolkit read and then wrote must read back as the same data, whether the reading
// asked for the x:xmpmeta frame or took an rdf:RDF anywhere (as the program reads its own
// files): whatever layout and newline style the writer is asked for, every property keeps its
// form (simple, structure or array, and the array's kind), its value with its value form, and
// its language, and the packet its about text. Input the reader refuses is left to the parse
// target.
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One line per node on the way to each listed property, sorted: the compact layout writes short
// values first, and the order of fields and properties carries no meaning. The about text is
// written with the properties, so a packet without any keeps none.
std::vector<std::string> model(const XmpMetadata& metadata)
{
    std::string about;
    metadata.getAbout(about);
    std::set<std::string> lines;
    const std::unique_ptr<XmpPaths> paths = metadata.enumerateAll(0);
    std::string ns, path;
    while (paths && paths->hasMorePaths()) {
        paths->nextPath(ns, path);
        std::string value = "<none>";
        uint32_t valueForm = 99;
        metadata.get(ns, path, value, valueForm);
        lines.insert(ns + ' ' + path + " = " + value + " / " + std::to_string(valueForm));
        // The path's own node and each node above it.
        for (size_t end = path.find('/');; end = path.find('/', end + 1)) {
            const std::string step = path.substr(0, end);
            if (step.find('@') == std::string::npos) {
                std::string line = ns + ' ' + step + " form ";
                try {
                    const XmpPropertyForm form = metadata.getForm(ns, step);
                    line += std::to_string(static_cast<int>(form));
                    if (form == XmpPropertyForm::Array)
                        line += " kind "
                            + std::to_string(static_cast<int>(metadata.getContainerKind(ns, step)));
                } catch (const std::exception& error) {
                    line += error.what();
                }
                std::string language = "<none>";
                uint32_t ignored = 0;
                metadata.get(ns, step + "/@xml:lang", language, ignored);
                lines.insert(line + " lang " + language);
            }
            if (end == std::string::npos)
                break;
        }
    }
    if (!lines.empty())
        lines.insert("about " + about);
    return {lines.begin(), lines.end()};
}

std::string written(XmpMetadata& metadata, uint32_t format, uint32_t newlines)
{
    const size_t length = metadata.serialize(format, newlines);
    std::string packet;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        packet.append(buffer, count);
    if (packet.size() != length)
        std::abort();
    return packet;
}

// Reads the input as a packet under one setting of the frame: required, or not (as the program
// reads its own files, where an rdf:RDF anywhere is taken).
void roundTrip(const uint8_t* data, size_t size, bool frameRequired)
{
    XmpMetadata metadata;
    metadata.setFeature(XmpFeature::PacketFrameRequired, frameRequired);
    try {
        metadata.parse(size ? reinterpret_cast<const char*>(data) : "", size, true);
    } catch (const xmp_assert_failure&) {
        std::abort();
    } catch (const std::exception&) {
        return;
    }
    const std::vector<std::string> read = model(metadata);
    for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
        for (const uint32_t newlines : {0u, 1u, 2u, 3u}) {
            const std::string packet = written(metadata, format, newlines);
            XmpMetadata again;
            again.setFeature(XmpFeature::PacketFrameRequired, frameRequired);
            again.parse(packet.data(), packet.size(), true); // a refusal escapes: the writer's fault
            if (model(again) != read)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool frameRequired : {true, false})
        roundTrip(data, size, frameRequired);
    return 0;
}
