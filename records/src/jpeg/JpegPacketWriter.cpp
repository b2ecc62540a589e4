#include "records/JpegPacketWriter.h"

#include "ByteOrder.h"

#include "records/JpegFormat.h"

#include <algorithm>
#include <vector>

int64_t FirstPacketStep(int64_t bodyLength)
{
    const int64_t step = 3 * bodyLength / 2;
    return step % 2 == 0 ? step : step + 1;
}

int64_t ChoosePacketLength(int64_t unpadded, int64_t step)
{
    if (step <= 0 || unpadded <= 0 || unpadded > JpegLimits::MaxXmpPacket)
        return -1;
    const int64_t multiple = (unpadded + step - 1) / step * step;
    return std::min(multiple, JpegLimits::MaxXmpPacket);
}

std::string MakeXmpSegment(std::string_view packet)
{
    const int64_t length = 2 + static_cast<int64_t>(JpegIdentifier::Xmp.size() + packet.size());
    char header[JpegLimits::MarkerAndLength] = {'\xFF', static_cast<char>(JpegMarker::App1)};
    ByteOrder::WriteBig16(header + 2, static_cast<uint16_t>(length));
    std::string segment(header, sizeof header);
    segment.append(JpegIdentifier::Xmp);
    segment.append(packet);
    return segment;
}

namespace {

PacketWriteResult fromReplace(ReplaceResult result)
{
    switch (result) {
    case ReplaceResult::Replaced:
        return PacketWriteResult::Written;
    case ReplaceResult::ReadOnly:
        return PacketWriteResult::ReadOnly;
    case ReplaceResult::FileChanged:
    case ReplaceResult::BadEdits:
        return PacketWriteResult::FileChanged;
    case ReplaceResult::CannotOpen:
    case ReplaceResult::WriteFailed:
        break;
    }
    return PacketWriteResult::WriteFailed;
}

// The new packet's segment takes the place of the first present one; the others go.
std::vector<FileEdit> editsFor(const JpegLayout& layout, const std::string& packet)
{
    std::vector<FileEdit> edits;
    if (layout.xmpSegments.empty()) {
        edits.push_back({layout.firstPacketPosition, 0, MakeXmpSegment(packet)});
        return edits;
    }
    for (const JpegSegment& segment : layout.xmpSegments)
        edits.push_back({segment.markerPosition(), segment.end() - segment.markerPosition(), {}});
    edits.front().inserted = MakeXmpSegment(packet);
    return edits;
}

} // namespace

PacketWriteResult WriteJpegPacket(const std::filesystem::path& path, const JpegLayout& layout,
    const std::string& packet, const ReplaceObserver& observer)
{
    if (!layout.complete() || layout.firstPacketPosition < 2)
        return PacketWriteResult::Unsound;
    if (packet.empty() || static_cast<int64_t>(packet.size()) > JpegLimits::MaxXmpPacket)
        return PacketWriteResult::TooLarge;

    if (layout.xmpSegments.size() == 1
        && layout.xmpSegments.front().dataLength == static_cast<int64_t>(packet.size())) {
        const JpegSegment& present = layout.xmpSegments.front();
        return fromReplace(OverwriteInPlace(path, layout.fileSize, present.dataPosition, packet));
    }
    return fromReplace(ReplaceFileWithEdits(path, layout.fileSize, editsFor(layout, packet), observer));
}
