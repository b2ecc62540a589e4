// Feeds one input to the packet scan that reads PDFs, and, as the packet of a file, to the
// reading of a whole record and to writing the record back into the packet.
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/MetadataFile.h"
#include "records/XmpClient.h"

#include "XPacketScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A handler whose file is the input itself.
class PacketFile : public MetadataFile {
public:
    explicit PacketFile(std::string packet)
        : m_packet(std::move(packet))
    { }

    HandlerResult GetImageSize(int32_t& width, int32_t& height) override
    {
        width = height = -1;
        return HandlerResult::Success;
    }
    HandlerResult ReadXmpData() override
    {
        m_xmpRead = true;
        ParseXmp(m_packet);
        return HandlerResult::Success;
    }

private:
    std::string m_packet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    XPacketScanner scanner(4096);
    for (size_t at = 0; at < input.size(); at += 61)
        scanner.Feed(input.data() + at, std::min<size_t>(61, input.size() - at));
    const std::string packet = scanner.LastPacket().value_or(input);

    PacketFile file(packet);
    CImageData record("/fuzz/folder", "folder", FileType::Folder, nullptr, nullptr);
    record.ReadMetadata(file);
    if (record.WriteMetadata(file) == HandlerResult::Success && file.GetXmpMetadata(false)) {
        std::string written;
        SerializeToString(*file.GetXmpMetadata(false), written, 1, 0);
    }
    return 0;
}
