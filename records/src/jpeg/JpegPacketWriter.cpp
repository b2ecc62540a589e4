#include "records/JpegPacketWriter.h"

#include "ByteOrder.h"

#include "records/ByteSource.h"
#include "records/JpegFormat.h"
#include "records/JpegSegmentData.h"

#include "MultiPictureIndex.h"

#include <algorithm>
#include <fstream>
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
    case ReplaceResult::NotSynced:
        return PacketWriteResult::NotSynced;
    case ReplaceResult::ReadOnly:
        return PacketWriteResult::ReadOnly;
    case ReplaceResult::FileChanged: // gone, or no longer a plain file, since it was walked
        return PacketWriteResult::FileChanged;
    case ReplaceResult::CannotOpen:
        return PacketWriteResult::CannotOpen;
    case ReplaceResult::ReadFailed:
        return PacketWriteResult::ReadFailed;
    case ReplaceResult::BadEdits: // the edits, or the new file, would not make a whole picture
        return PacketWriteResult::Unsound;
    case ReplaceResult::WriteFailed:
        break;
    }
    return PacketWriteResult::WriteFailed;
}

// The new packet's segment, and its extension's, take the place of the first present one;
// the others go, and so do the segments of any former extension.
std::vector<FileEdit> editsFor(
    const JpegLayout& layout, const std::string& packet, const std::string& extension)
{
    std::vector<FileEdit> edits;
    for (const JpegSegment& segment : layout.extendedXmpSegments)
        edits.push_back({segment.markerPosition(), segment.end() - segment.markerPosition(), {}});
    if (layout.xmpSegments.empty()) {
        edits.push_back({layout.firstPacketPosition, 0, MakeXmpSegment(packet) + extension});
        return edits;
    }
    for (const JpegSegment& segment : layout.xmpSegments)
        edits.push_back({segment.markerPosition(), segment.end() - segment.markerPosition(), {}});
    edits[layout.extendedXmpSegments.size()].inserted = MakeXmpSegment(packet) + extension;
    return edits;
}

// Segments that come after the multi-picture index and change length move the pictures stored
// after the main one away from the index's header; the index's offsets move with them.
void keepMultiPictureIndex(
    const std::filesystem::path& path, const JpegLayout& layout, std::vector<FileEdit>& edits)
{
    const JpegSegment& index = layout.multiPictureSegment;
    if (index.lengthPosition < 0)
        return;
    int64_t shift = 0;
    for (const FileEdit& edit : edits)
        if (edit.position > index.markerPosition())
            shift += static_cast<int64_t>(edit.inserted.size()) - edit.removed;
    if (shift == 0)
        return;
    std::ifstream file(path, std::ios::binary);
    StreamByteSource source(file);
    std::string data;
    if (!ReadSegmentData(source, {index}, data))
        return;
    for (FileEdit& edit : ShiftMultiPictureOffsets(data, index.dataPosition, shift))
        edits.push_back(std::move(edit));
}

} // namespace

PacketWriteResult WriteJpegPacket(const std::filesystem::path& path, const JpegLayout& layout,
    const std::string& packet, const ReplaceObserver& observer)
{
    return WriteJpegPacket(path, layout, packet, {}, observer);
}

PacketWriteResult WriteJpegPacket(const std::filesystem::path& path, const JpegLayout& layout,
    const std::string& packet, const std::string& extensionSegments, const ReplaceObserver& observer,
    const ReplaceGuard& guard)
{
    if (!layout.complete() || layout.firstPacketPosition < 2)
        return PacketWriteResult::Unsound;
    if (packet.empty() || static_cast<int64_t>(packet.size()) > JpegLimits::MaxXmpPacket)
        return PacketWriteResult::TooLarge;

    // Even a packet of the present one's length goes into a new file: written over the live
    // packet, a crash could leave it torn.
    std::vector<FileEdit> edits = editsFor(layout, packet, extensionSegments);
    keepMultiPictureIndex(path, layout, edits);
    // Removing segments can join the stray bytes around them into a run the walk no longer
    // passes: a new file that does not walk to a whole picture never takes the old one's place.
    const auto walksWhole = [](const std::string& temporaryPath) {
        std::ifstream written(temporaryPath, std::ios::binary);
        if (!written.is_open())
            return NewFileCheck::Unreadable;
        StreamByteSource source(written);
        const bool whole = WalkJpeg(source).complete();
        // A read that came short inside the new file is a failing disk, not a broken picture.
        if (source.Faulted())
            return NewFileCheck::Unreadable;
        return whole ? NewFileCheck::Sound : NewFileCheck::Unsound;
    };
    return fromReplace(
        ReplaceFileWithEdits(path, layout.fileSize, std::move(edits), observer, walksWhole, guard));
}
