// Feeds one input to the packet scan that reads PDFs, and, as the packet of a file, to the
// reading of a whole record and to writing the record back into the packet.
#include "../PacketFile.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/MetadataFile.h"
#include "records/XmpClient.h"

#include "XPacketScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
