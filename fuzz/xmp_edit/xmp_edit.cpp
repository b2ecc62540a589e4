// Whatever a client writes (any path, any value bytes, any order of writes and removals, with
// or without aliases), the packet the toolkit then serializes must read back: the writer never
// produces text that it or another reader refuses. A request that is refused changes nothing:
// the packet written after it is the one written before. The input is read as a list of operations:
// one byte chooses the operation, the schema and the layout; then a path and a value, each
// ended by a zero byte.
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kSchemas[] = {XmpKit::Ns::DC, XmpKit::Ns::Photoshop, XmpKit::Ns::Xap, XmpKit::Ns::Pdf};

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool empty() const { return m_offset >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_offset++]; }
    std::string text()
    {
        std::string out;
        while (!empty() && m_data[m_offset] != 0)
            out += static_cast<char>(m_data[m_offset++]);
        ++m_offset;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

std::string serialized(XmpMetadata& metadata, uint32_t format, uint32_t newlines)
{
    metadata.serialize(format, newlines);
    std::string packet;
    char buffer[4095];
    while (const size_t count = metadata.readSerialization(buffer, sizeof buffer))
        packet.append(buffer, count);
    return packet;
}

void apply(XmpMetadata& metadata, uint8_t choice, const std::string& ns, const std::string& path,
    const std::string& value)
{
    static const uint32_t kForms[] = {0, 0, 0, 1, 2, 4, 6, 0};
    const uint32_t form = kForms[(choice >> 5) & 7];
    switch (choice & 7) {
    case 0:
    case 1:
        metadata.set(ns, path, value, form);
        break;
    case 2:
        metadata.insertItem(ns, path, value, (choice & 8) != 0, form);
        break;
    case 3:
        metadata.createFirstItem(ns, path, value, static_cast<XmpContainerKind>(1 + (choice >> 3) % 3), form);
        break;
    case 4:
        metadata.createFirstQualifiedItem(ns, path, value, "xml:lang", value.substr(0, 8), true, form);
        break;
    case 5:
        metadata.remove(ns, path);
        break;
    case 6:
        metadata.setFeature(XmpFeature::AliasProcessing, (choice & 8) != 0);
        break;
    default:
        metadata.setAbout(value);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    XmpMetadata metadata;
    while (!input.empty()) {
        const uint8_t choice = input.byte();
        const std::string ns = kSchemas[input.byte() % 4];
        const std::string path = input.text();
        const std::string value = input.text();
        const std::string before = serialized(metadata, XmpSerialize::Pretty, 0);
        const bool aliases = metadata.isFeature(XmpFeature::AliasProcessing);
        try {
            apply(metadata, choice, ns, path, value);
        } catch (const xmp_assert_failure&) {
            std::abort(); // no client request may break an internal invariant
        } catch (const std::exception&) {
            // A refused request leaves what was written before.
            if (serialized(metadata, XmpSerialize::Pretty, 0) != before
                || metadata.isFeature(XmpFeature::AliasProcessing) != aliases)
                std::abort();
        }
    }
    for (const uint32_t format : {XmpSerialize::Pretty, XmpSerialize::Compact}) {
        for (const uint32_t newlines : {0u, 3u}) {
            const std::string packet = serialized(metadata, format, newlines);
            XmpMetadata back;
            back.parse(packet.data(), packet.size(), true); // a refusal escapes: the writer's fault
        }
    }
    return 0;
}
