#include "records/FolderFile.h"

#include "records/FileEditing.h"
#include "records/OwnSchema.h"
#include "records/XmpClient.h"

#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"

#include <iterator>
#include <memory>

namespace {

// A folder file holds one small packet; a larger file is not read into memory (and, being
// unreadable, is never written over either).
constexpr int64_t kMaxFolderFileLength = 16 * 1024 * 1024;

// The text after the packet's wrapper ends: "" when there is none, or no wrapper.
std::string textAfterPacket(const std::string& contents)
{
    const size_t begin = contents.find("<?xpacket begin=");
    const size_t end = begin == std::string::npos ? begin : contents.find("<?xpacket end=", begin);
    const size_t close = end == std::string::npos ? end : contents.find("?>", end);
    return close == std::string::npos ? std::string() : contents.substr(close + 2);
}

// True when the file's first `length` bytes read as a packet on their own. XML allows the end
// instruction inside the document too, and then the text after it is the rest of the document:
// no comment to keep, as the new packet holds its record, and after that packet it would leave
// a file that no longer reads.
bool readsAlone(const std::string& contents, size_t length)
{
    const std::unique_ptr<XmpMetadata> alone = MakeNewXmpMetadata("");
    return alone && AskToolkitOr(false, [&] {
        alone->parse(contents.data(), length, true);
        return true;
    });
}

} // namespace

int FolderFile::Open(const std::string& path, int mode)
{
    const int result = MetadataFile::Open(path + "/" + OwnSchema::FolderFileName, mode);
    // A folder without its file reads as an empty record (the handler is then read-only).
    return result == HandlerResult::CannotOpen ? HandlerResult::Success : result;
}

void FolderFile::Print()
{
    PrintXmpPacket();
}

int FolderFile::GetImageSize(int32_t& width, int32_t& height)
{
    width = -1;
    height = -1;
    return HandlerResult::Success;
}

int FolderFile::ReadXmpData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    m_xmpRead = true;
    const int64_t length = GetFileSize();
    if (length < 0 || length > kMaxFolderFileLength) {
        m_xmpUnreadable = true;
        NoteReadFault();
        return HandlerResult::BadFile;
    }
    Stream().clear();
    Stream().seekg(0);
    std::string packet(static_cast<size_t>(length), '\0');
    Stream().read(packet.data(), length);
    const bool complete = Stream().gcount() == length;
    Stream().clear();
    if (!complete) {
        m_xmpUnreadable = true;
        NoteReadFault();
        return HandlerResult::BadFile;
    }
    m_afterPacket = textAfterPacket(packet);
    ParseXmp(packet);
    if (!m_afterPacket.empty() && !m_xmpUnreadable
        && !readsAlone(packet, packet.size() - m_afterPacket.size()))
        m_afterPacket.clear();
    return HandlerResult::Success;
}

int FolderFile::WriteXmpData()
{
    if (m_readOnly)
        return HandlerResult::ReadOnly;
    if (!IsOpen())
        return HandlerResult::NotOpen;
    if (m_xmpUnreadable)
        return HandlerResult::BadFile;
    XmpMetadata* xmp = GetXmpMetadata(false);
    if (!xmp)
        return HandlerResult::NotSupported;
    const int64_t length = GetFileSize();
    if (length < 0)
        return HandlerResult::BadFile;
    std::string packet;
    SerializeToString(*xmp, packet, 1, 0);
    if (packet.empty())
        return HandlerResult::NotFound;
    // The packet keeps its length while it fits, else grows by whole multiples of it; what
    // followed it (a comment) follows the new one.
    const int64_t packetSpace = length - static_cast<int64_t>(m_afterPacket.size());
    int64_t size = packetSpace > 0 ? packetSpace : static_cast<int64_t>(packet.size());
    if (const int result = SerializeXmp(packet, size); result != HandlerResult::Success)
        return result;
    packet += m_afterPacket;

    // The whole old file gives way to the packet, through a new file renamed over it: the
    // live packet is never written over, so a failure at any moment leaves it whole.
    const ReplaceResult replaced
        = ReplaceFileWithEdits(m_path, length, {FileEdit{0, length, packet}}, {}, {}, SaveGuard());
    if (replaced == ReplaceResult::Replaced || replaced == ReplaceResult::NotSynced) {
        // Go on with the new file, not the old one the rename left behind.
        Stream().close();
        Stream().clear();
        Stream().open(m_path, std::ios::in | std::ios::out | std::ios::binary);
    }
    switch (replaced) {
    case ReplaceResult::Replaced:
        return HandlerResult::Success;
    case ReplaceResult::NotSynced:
        return HandlerResult::FolderNotSynced;
    case ReplaceResult::FileChanged: // gone, or no longer a plain file, since it was read
        return HandlerResult::FileChanged;
    case ReplaceResult::CannotOpen:
        return HandlerResult::CannotOpen;
    case ReplaceResult::ReadFailed:
        return HandlerResult::ReadFailed;
    case ReplaceResult::ReadOnly:
        return HandlerResult::ReadOnly;
    case ReplaceResult::WriteFailed:
        return HandlerResult::WriteFailed;
    default:
        return HandlerResult::BadFile;
    }
}
