#include "records/JPEGFile.h"

#include "records/ByteSource.h"
#include "records/ErrorLine.h"
#include "records/ExtendedXmp.h"
#include "records/IptcBlocks.h"
#include "records/IptcDump.h"
#include "records/JpegFormat.h"
#include "records/JpegPacketWriter.h"
#include "records/JpegSegmentData.h"
#include "records/RecordConstants.h"
#include "records/Settings.h"
#include "records/XmpClient.h"

#include "PacketLength.h"
#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpUtility.h"

#include <iostream>

namespace {

constexpr int kCompactForm = 1;

HandlerResult resultOf(PacketWriteResult result)
{
    switch (result) {
    case PacketWriteResult::Written:
        return HandlerResult::Success;
    case PacketWriteResult::NotSynced:
        return HandlerResult::FolderNotSynced;
    case PacketWriteResult::ReadOnly:
        return HandlerResult::ReadOnly;
    case PacketWriteResult::TooLarge:
        return HandlerResult::TooLarge;
    case PacketWriteResult::WriteFailed:
        return HandlerResult::WriteFailed;
    case PacketWriteResult::FileChanged:
        return HandlerResult::FileChanged;
    case PacketWriteResult::CannotOpen:
        return HandlerResult::CannotOpen;
    case PacketWriteResult::ReadFailed:
        return HandlerResult::ReadFailed;
    case PacketWriteResult::Unsound:
        break;
    }
    return HandlerResult::BadFile;
}

const uint8_t* bytesOf(const std::string& block)
{
    return reinterpret_cast<const uint8_t*>(block.data());
}

} // namespace

HandlerResult JPEGFile::Open(const std::string& path, int mode)
{
    const HandlerResult opened = MetadataFile::Open(path, mode);
    if (opened != HandlerResult::Success)
        return opened;
    walk();
    // A walk that did not reach a whole picture (a damaged file, or a read that failed) leaves
    // the file unwritten and its record incomplete.
    if (!m_layout.complete())
        NoteReadFault();
    // A read the system refused says nothing of the file's kind or soundness.
    if (ReadError() != 0)
        return HandlerResult::ReadFailed;
    if (m_layout.end == JpegWalkEnd::NotJpeg)
        return HandlerResult::NotSupported;
    if (!m_layout.complete() && GetRegistryBool(RecordText::ValidateImageData))
        return HandlerResult::BadFile;
    return HandlerResult::Success;
}

void JPEGFile::walk()
{
    StreamByteSource source(Stream());
    m_layout = WalkJpeg(source);
    if (source.Faulted())
        NoteReadFailure(source.Error());
}

void JPEGFile::Print()
{
    if (!m_photoshopRead)
        ReadPhotoshopData();
    if (!m_iptcRead)
        ReadIPTCData();
    if (!m_photoshopBlock.empty())
        Parse8BIM(bytesOf(m_photoshopBlock), m_photoshopBlock.size(), std::cout, "\t");
    if (!m_iptcBlock.empty())
        ParseIPTC(bytesOf(m_iptcBlock), m_iptcBlock.size(), 1, std::cout, "");
    PrintXmpPacket();
}

HandlerResult JPEGFile::GetImageSize(int32_t& width, int32_t& height)
{
    width = m_layout.width;
    height = m_layout.height;
    return HandlerResult::Success;
}

HandlerResult JPEGFile::ReadXmpData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    m_xmpRead = true;
    if (m_layout.xmpSegments.empty())
        return HandlerResult::Success;
    StreamByteSource source(Stream());
    std::string packet;
    if (!ReadSegmentData(source, m_layout.xmpSegments, packet) || source.Faulted()) {
        // A packet that cannot be read whole is never written over.
        m_pXmp.reset();
        m_xmpUnreadable = true;
        NoteReadFailure(source.Error());
        return HandlerResult::Success;
    }
    ParseXmp(packet);
    if (m_pXmp)
        mergeExtension(packet);
    return HandlerResult::Success;
}

void JPEGFile::mergeExtension(const std::string& packet)
{
    std::string guid;
    uint32_t form = 0;
    if (!AskToolkitOr(false,
            [&] { return m_pXmp->get(ExtendedXmp::NoteNamespace, ExtendedXmp::GuidProperty, guid, form); }))
        return;
    StreamByteSource source(Stream());
    std::vector<ExtendedXmpPart> parts;
    size_t total = 0;
    for (const JpegSegment& segment : m_layout.extendedXmpSegments) {
        total += static_cast<size_t>(segment.dataLength);
        if (total > 2 * ExtendedXmp::MaxLength)
            break;
        std::string data;
        if (!ReadSegmentData(source, {segment}, data) || source.Faulted()) {
            NoteReadFailure(source.Error());
            return;
        }
        if (auto part = ParseExtendedXmpPart(data))
            parts.push_back(std::move(*part));
    }
    const auto extension = AssembleExtendedXmp(guid, parts);
    const auto merged = extension ? MergeExtendedXmp(packet, *extension) : std::nullopt;
    std::unique_ptr<XmpMetadata> whole
        = merged ? ParseSubstring(*merged, 0, merged->size(), m_path) : nullptr;
    if (!whole) {
        // The record shows what the main packet holds, and is never written over: a save
        // would drop the rest of it.
        m_extensionMissing = true;
        NoteReadFault();
        WriteErrorLine({"The extended XMP of ", m_path, " is missing or damaged"});
        return;
    }
    m_pXmp = std::move(whole);
}

HandlerResult JPEGFile::ReadPhotoshopData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    if (!m_layout.photoshopSegments.empty() && m_photoshopBlock.empty()) {
        StreamByteSource source(Stream());
        if (!ReadSegmentData(source, m_layout.photoshopSegments, m_photoshopBlock) || source.Faulted())
            NoteReadFailure(source.Error());
    }
    if (m_iptcRead && !m_photoshopBlock.empty()) {
        uint64_t length = m_photoshopBlock.size();
        const int64_t offset
            = Find8BIMResource(bytesOf(m_photoshopBlock), PhotoshopResource::IptcNaa, &length);
        if (offset >= 0)
            m_iptcBlock = m_photoshopBlock.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    }
    m_photoshopRead = true;
    return HandlerResult::Success;
}

HandlerResult JPEGFile::ReadIPTCData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    m_iptcRead = true;
    return ReadPhotoshopData();
}

int64_t JPEGFile::presentPacketSpace() const
{
    int64_t space = 0;
    for (const JpegSegment& segment : m_layout.xmpSegments)
        space += segment.dataLength;
    return space;
}

HandlerResult JPEGFile::WriteXmpData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    if (!m_layout.complete())
        return HandlerResult::BadFile;
    XmpMetadata* xmp = GetXmpMetadata(false);
    if (m_xmpUnreadable)
        return HandlerResult::BadFile;
    if (!xmp)
        return HandlerResult::NotSupported;

    // The extension is named anew at every save.
    AskToolkitOr(false, [&] {
        xmp->remove(ExtendedXmp::NoteNamespace, ExtendedXmp::GuidProperty);
        return true;
    });
    std::string packet;
    SerializeToString(*xmp, packet, kCompactForm, 0);
    if (packet.empty())
        return HandlerResult::NotFound;
    if (UnpaddedPacketLength(packet) > JpegLimits::MaxXmpPacket)
        return writeWithExtension(packet);
    // The present packet's space is the step, so that the file keeps its length while the
    // packet still fits; a first packet (or one without any space) gets half as much again as
    // it needs.
    const int64_t present = presentPacketSpace();
    const int64_t step = present > 0 ? present : FirstPacketStep(static_cast<int64_t>(packet.size()));
    int64_t length = ChoosePacketLength(UnpaddedPacketLength(packet), step);
    if (length < 0)
        return HandlerResult::NotFound;
    const int64_t wanted = length;
    if (SerializeXmp(packet, length) != HandlerResult::Success || length != wanted)
        return HandlerResult::NotFound;

    return writePacket(packet, {});
}

HandlerResult JPEGFile::writeWithExtension(const std::string& body)
{
    if (body.size() > ExtendedXmp::MaxLength)
        return HandlerResult::TooLarge;
    const int64_t wrapping = UnpaddedPacketLength("");
    // Some room for padding, so that other programs can change the main packet in place.
    constexpr int64_t kPadding = 2048;
    const auto split = SplitExtendedXmp(
        body, static_cast<size_t>(JpegLimits::MaxXmpPacket - wrapping - kPadding), RecordExtensionMove);
    // Only what never leaves the main packet (the identity and what shares its description)
    // did not fit, or the extension outgrew what is read back: no JPEG file holds this record.
    if (!split || split->extension.size() > ExtendedXmp::MaxLength)
        return HandlerResult::TooLarge;
    std::string packet = split->mainBody;
    int64_t length = UnpaddedPacketLength(packet) + kPadding;
    if (SerializeXmp(packet, length) != HandlerResult::Success)
        return HandlerResult::NotFound;
    if (length > JpegLimits::MaxXmpPacket)
        return HandlerResult::TooLarge;
    return writePacket(packet, MakeExtendedXmpSegments(split->guid, split->extension));
}

HandlerResult JPEGFile::writePacket(const std::string& packet, const std::string& extensionSegments)
{
    const HandlerResult result = resultOf(
        WriteJpegPacket(m_path, m_layout, packet, extensionSegments, m_replaceObserver, SaveGuard()));
    if (SavedIntoFile(result)) {
        // Go on with the file as written, not the one a rename left behind.
        Stream().close();
        Stream().clear();
        Stream().open(m_path, std::ios::in | std::ios::out | std::ios::binary);
        walk();
    }
    return result;
}
