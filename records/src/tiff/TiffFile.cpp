#include "records/TiffFile.h"

#include "records/IptcBlocks.h"
#include "records/OwnSchema.h"
#include "records/XmpClient.h"

#include "PacketLength.h"
#include "ToolkitCalls.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffDump.h"
#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpUtility.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>

namespace {

// The bound every container's packet has: a record larger than this is shown, read-only, but
// its file is never read into memory nor written; no save writes a packet larger.
constexpr int64_t kMaxPacketLength = 16 * 1024 * 1024;

// What tells this record's own packets: the own schema's namespace, the record's UID, and the
// start of every description the program writes.
TiffRecordMarks ownPacketMarks(XmpMetadata& xmp)
{
    std::string uid;
    uint32_t form = 0;
    if (!AskToolkitOr(false, [&] { return xmp.get(OwnSchema::Namespace, OwnSchema::Uid, uid, form); }))
        return {};
    return {OwnSchema::Namespace, uid, std::string("rdf:about='") + OwnSchema::AboutText + "'"};
}

// A first packet gets half as much room again as its body needs, so that later saves of a
// slightly longer record still fit in place.
int64_t firstPacketStep(size_t bodyLength)
{
    const auto step = static_cast<int64_t>(3 * bodyLength / 2);
    return step + (step & 1);
}

} // namespace

TIFFFile::TIFFFile()
    : m_layout(std::make_unique<TiffLayout>())
    , m_status(TiffLayoutStatus::NotTiff)
{ }

TIFFFile::~TIFFFile() = default;

HandlerResult TIFFFile::Open(const std::string& path, int headerOffset)
{
    const HandlerResult opened = MetadataFile::Open(path, headerOffset);
    if (opened != HandlerResult::Success)
        return opened;
    m_io = std::make_unique<PosixFile>();
    if (!m_io->open(path, m_readOnly ? PosixFile::Mode::ReadOnly : PosixFile::Mode::ReadWrite)) {
        m_openError = m_io->lastError() != 0 ? m_io->lastError() : EIO;
        NoteReadFault();
        m_io.reset();
        Stream().close();
        return HandlerResult::CannotOpen;
    }
    if (headerOffset < 0) {
        NoteReadFault();
        return HandlerResult::NotSupported;
    }
    m_status = ReadTiffLayout(*m_io, static_cast<uint64_t>(headerOffset), *m_layout);
    if (m_status != TiffLayoutStatus::Complete)
        noteFailedRead();
    // A read the system refused says nothing of the file's kind or soundness.
    if (ReadError() != 0)
        return HandlerResult::ReadFailed;
    switch (m_status) {
    case TiffLayoutStatus::Complete:
        return HandlerResult::Success;
    case TiffLayoutStatus::NotTiff:
    case TiffLayoutStatus::BigTiff:
        return HandlerResult::NotSupported;
    case TiffLayoutStatus::Damaged:
        break;
    }
    return HandlerResult::BadFile;
}

HandlerResult TIFFFile::Close()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    m_io.reset();
    Stream().close();
    *m_layout = TiffLayout{};
    m_status = TiffLayoutStatus::NotTiff;
    return HandlerResult::Success;
}

void TIFFFile::Print()
{
    Dump();
}

HandlerResult TIFFFile::GetImageSize(int32_t& width, int32_t& height)
{
    const auto dimension = [this](uint16_t tag) {
        const TiffEntry* entry = m_layout->find(tag);
        uint32_t value = 0;
        const auto type = entry ? static_cast<TiffType>(entry->type) : TiffType::Byte;
        if (!entry || (type != TiffType::Short && type != TiffType::Long)
            || !TiffEntryInlineNumber(*entry, m_layout->order, value) || value > INT32_MAX)
            return int32_t{-1};
        return static_cast<int32_t>(value);
    };
    width = dimension(TiffTag::ImageWidth);
    height = dimension(TiffTag::ImageLength);
    return HandlerResult::Success;
}

HandlerResult TIFFFile::ReadXmpData()
{
    if (!IsOpen() || !m_io)
        return HandlerResult::NotOpen;
    m_xmpRead = true;
    // A packet typed otherwise is read all the same: taken for no packet, it would be lost at
    // the next save, which puts a packet of bytes in its place.
    int index = m_layout->xmpEntryIndex();
    if (index < 0)
        index = m_layout->packetEntryIndex();
    if (index < 0)
        return HandlerResult::NotFound;
    const TiffEntry& entry = m_layout->directories[0].entries[static_cast<size_t>(index)];
    if (entry.length() > static_cast<uint64_t>(kMaxPacketLength)) {
        m_xmpUnreadable = true;
        m_xmpTooLarge = true;
        return HandlerResult::TooLarge;
    }
    // Read straight into the text the toolkit parses: a packet at the bound is held once.
    std::string packet;
    if (!ReadTiffTagData(*m_io, *m_layout, entry, packet)) {
        m_xmpUnreadable = true;
        noteFailedRead();
        return ReadError() != 0 ? HandlerResult::ReadFailed : HandlerResult::BadFile;
    }
    ParseXmp(packet);
    return HandlerResult::Success;
}

bool TIFFFile::readTagData(uint16_t tag, std::string& data)
{
    const TiffEntry* entry = m_layout->find(tag);
    if (!entry)
        return false;
    if (!ReadTiffTagData(*m_io, *m_layout, *entry, data)) {
        noteFailedRead();
        return false;
    }
    return true;
}

void TIFFFile::noteFailedRead()
{
    NoteReadFailure(m_io->lastFailureWasRead() ? m_io->lastError() : 0);
}

HandlerResult TIFFFile::ReadIPTCData()
{
    if (!IsOpen() || !m_io)
        return HandlerResult::NotOpen;
    m_iptcRead = true;
    if (readTagData(TiffTag::Iptc, m_iptcBlock))
        return HandlerResult::Success;
    // Photoshop keeps a copy of the IPTC block among its image resources.
    if (!m_photoshopRead)
        ReadPhotoshopData();
    uint64_t length = m_photoshopBlock.size();
    const int64_t offset = Find8BIMResource(
        reinterpret_cast<const uint8_t*>(m_photoshopBlock.data()), PhotoshopResource::IptcNaa, &length);
    if (offset < 0)
        return HandlerResult::NotFound;
    m_iptcBlock = m_photoshopBlock.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    return HandlerResult::Success;
}

HandlerResult TIFFFile::ReadPhotoshopData()
{
    if (!IsOpen() || !m_io)
        return HandlerResult::NotOpen;
    m_photoshopRead = true;
    return readTagData(TiffTag::Photoshop, m_photoshopBlock) ? HandlerResult::Success
                                                             : HandlerResult::NotFound;
}

HandlerResult TIFFFile::WriteXmpData()
{
    if (!IsOpen() || !m_io)
        return HandlerResult::NotOpen;
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    if (m_status == TiffLayoutStatus::NotTiff || m_status == TiffLayoutStatus::BigTiff)
        return HandlerResult::NotSupported;
    if (m_xmpTooLarge)
        return HandlerResult::TooLarge;
    if (m_status != TiffLayoutStatus::Complete || m_xmpUnreadable)
        return HandlerResult::BadFile;
    XmpMetadata* xmp = GetXmpMetadata(false);
    if (!xmp)
        return HandlerResult::NotSupported;

    std::string packet;
    SerializeToString(*xmp, packet, 1, 0);
    if (packet.empty())
        return HandlerResult::NotFound;
    // A packet that is there keeps its length while the new one fits, else grows by whole
    // multiples of it, but never past what reading takes: a record beyond that is refused.
    const int64_t unpadded = UnpaddedPacketLength(packet);
    if (unpadded < 0)
        return HandlerResult::NotFound;
    if (unpadded > kMaxPacketLength)
        return HandlerResult::TooLarge;
    const int index = m_layout->xmpEntryIndex();
    const uint64_t oldLength
        = index < 0 ? 0 : m_layout->directories[0].entries[static_cast<size_t>(index)].length();
    const int64_t step = oldLength > 4 ? static_cast<int64_t>(oldLength) : firstPacketStep(packet.size());
    int64_t size = std::min((unpadded + step - 1) / step * step, kMaxPacketLength);
    const int64_t wanted = size;
    if (const HandlerResult result = SerializeXmp(packet, size); result != HandlerResult::Success)
        return result;
    if (size != wanted)
        return HandlerResult::NotFound;

    // What another program wrote since the file was read would be written over, or the packet
    // would go into a file that no longer has the name.
    if (!m_io->holdUnchanged(GetPath(), SaveGuard().identity))
        return HandlerResult::FileChanged;
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.data());
    const TiffPacketWrite written = WriteTiffXmpPacket(
        *m_io, *m_layout, {bytes, packet.size()}, [this] { return m_io->untouchedSinceOwnWrites(GetPath()); },
        ownPacketMarks(*xmp));
    if (written == TiffPacketWrite::Written || written == TiffPacketWrite::NotSynced)
        m_io->markChanged();
    m_io->acceptChanges();
    switch (written) {
    case TiffPacketWrite::Written:
        return HandlerResult::Success;
    case TiffPacketWrite::NotSynced:
        return HandlerResult::NotSynced;
    case TiffPacketWrite::Changed:
        return HandlerResult::FileChanged;
    case TiffPacketWrite::NoRoom:
        return HandlerResult::NotSupported;
    case TiffPacketWrite::Tangled:
        return HandlerResult::BadFile;
    case TiffPacketWrite::Failed:
        break;
    }
    if (m_io->lastFailureWasRead()) {
        noteFailedRead();
        return HandlerResult::ReadFailed;
    }
    return HandlerResult::WriteFailed;
}

int TIFFFile::LastWriteError() const
{
    return m_io ? m_io->lastError() : 0;
}

HandlerResult TIFFFile::FindEntry(uint16_t tag, uint16_t type, uint64_t& length, uint64_t& offset)
{
    const TiffEntry* entry = m_layout->find(tag, type);
    if (!entry)
        return HandlerResult::NotFound;
    length = entry->length();
    if (entry->holdsValue())
        return HandlerResult::NotSupported;
    offset = m_layout->base + entry->value;
    return HandlerResult::Success;
}

HandlerResult TIFFFile::GetEntryValue(uint16_t tag, uint16_t type, uint32_t& value)
{
    const TiffEntry* entry = m_layout->find(tag, type);
    if (!entry)
        return HandlerResult::NotFound;
    return TiffEntryInlineNumber(*entry, m_layout->order, value) ? HandlerResult::Success
                                                                 : HandlerResult::NotSupported;
}

void TIFFFile::Dump()
{
    if (m_io)
        DumpTiff(*m_io, *m_layout, m_path, std::cout);
}
