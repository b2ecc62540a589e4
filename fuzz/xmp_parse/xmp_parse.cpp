// Packet text from a file is untrusted: whatever the bytes, parsing ends with property trees
// or a refusal, never a crash, a hang or an internal assertion. What was read is then listed
// and each value read back, as a record load does, and written again, as a save does: the
// written packet must read back with the same properties and values. The text is fed whole
// and again split in two, since a part may end anywhere; the first is written in the compact
// layout that files get, the second in the pretty one.
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every property with its value and form, in a fixed order: the compact layout writes short
// values first, so the order of a packet read back may differ.
std::vector<std::string> readBack(const XmpMetadata& metadata)
{
    std::vector<std::string> listing;
    const std::unique_ptr<XmpPaths> paths = metadata.enumerateAll(0);
    if (!paths)
        return listing;
    std::string ns, path, value;
    while (paths->hasMorePaths()) {
        paths->nextPath(ns, path);
        uint32_t form = 0;
        value.clear();
        metadata.get(ns, path, value, form);
        listing.push_back(ns + '\n' + path + '\n' + value + '\n' + std::to_string(form));
    }
    std::sort(listing.begin(), listing.end());
    return listing;
}

void parseInTwoParts(const char* text, size_t size, size_t split, uint32_t layout)
{
    XmpMetadata metadata;
    try {
        metadata.parse(text, split, false);
        metadata.parse(text + split, size - split, true);
    } catch (const xmp_assert_failure&) {
        std::abort(); // file data must never break an internal invariant
    } catch (const xmp_error&) {
        return;
    } catch (const xmp_client_fault&) {
        return;
    }
    const std::vector<std::string> read = readBack(metadata);
    const size_t length = metadata.serialize(layout, 0);
    std::string written;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        written.append(buffer, count);
    if (written.size() != length)
        std::abort();
    XmpMetadata again;
    again.parse(written.data(), written.size(), true); // a refusal here is a writer fault: it escapes
    if (readBack(again) != read)
        std::abort(); // so is a packet that reads back otherwise
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = size ? reinterpret_cast<const char*>(data) : "";
    parseInTwoParts(text, size, size, XmpSerialize::Compact);
    if (size > 1)
        parseInTwoParts(text, size, data[0] % size, XmpSerialize::Pretty);
    return 0;
}
