#include "records/FolderFile.h"

#include "records/FileEditing.h"
#include "records/OwnSchema.h"
#include "records/XmpClient.h"

#include "FolderPacketPlace.h"
#include "StreamReadError.h"
#include "ToolkitCalls.h"

#include "xmptoolkit/XmpMetadata.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <memory>
#include <string_view>

namespace {

// A folder file holds one small packet; a larger file is not read into memory (and, being
// unreadable, is never written over either).
constexpr int64_t kMaxFolderFileLength = 16 * 1024 * 1024;

// True when the text reads as a packet on its own.
bool readsAlone(std::string_view text)
{
    const std::unique_ptr<XmpMetadata> alone = MakeNewXmpMetadata("");
    return alone && AskToolkitOr(false, [&] {
        alone->parse(text.data(), text.size(), true);
        return true;
    });
}

// The encoding the XML declaration at the start of the text names, "" when it names none.
std::string_view declaredEncoding(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    if (text.substr(0, 6) != "<?xml " && text.substr(0, 6) != "<?xml\t" && text.substr(0, 6) != "<?xml\n"
        && text.substr(0, 6) != "<?xml\r")
        return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return {};
    const size_t open = declaration.find_first_of("\"'", name);
    if (open == std::string_view::npos)
        return {};
    const size_t close = declaration.find(declaration[open], open + 1);
    return close == std::string_view::npos ? declaration.substr(open + 1)
                                           : declaration.substr(open + 1, close - open - 1);
}

bool isUtf8(std::string_view encoding)
{
    std::string name(encoding);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.empty() || name == "utf-8";
}

// True when the text around a packet is what may stand around any packet (an XML declaration,
// comments, instructions, white space): then the whole file reads as the packet alone does.
// Only that text is parsed, around an empty packet. XML allows the end instruction inside the
// document too, and then the text after it is the rest of the document: no comment to keep, as
// the new packet holds its record, and after that packet it would leave a file that no longer
// reads. A declaration of another encoding than the packet is written in would make the new
// packet read wrongly: the packet then stands alone.
bool aroundAnyPacket(std::string_view before, std::string_view after)
{
    if (!isUtf8(declaredEncoding(before)))
        return false;
    const std::string around = std::string(before)
        + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
          "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>"
        + std::string(after);
    return readsAlone(around);
}

} // namespace

HandlerResult FolderFile::Open(const std::string& path, int mode)
{
    const HandlerResult result = MetadataFile::Open(path + "/" + OwnSchema::FolderFileName, mode);
    // A folder without its file reads as an empty record (the handler is then read-only).
    return result == HandlerResult::CannotOpen ? HandlerResult::Success : result;
}

void FolderFile::Print()
{
    PrintXmpPacket();
}

HandlerResult FolderFile::GetImageSize(int32_t& width, int32_t& height)
{
    width = -1;
    height = -1;
    return HandlerResult::Success;
}

HandlerResult FolderFile::ReadXmpData()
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
    errno = 0;
    Stream().read(packet.data(), length);
    const bool complete = Stream().gcount() == length;
    const int readError = StreamReadError(Stream());
    Stream().clear();
    if (!complete) {
        m_xmpUnreadable = true;
        NoteReadFailure(readError);
        return readError != 0 ? HandlerResult::ReadFailed : HandlerResult::BadFile;
    }
    m_beforePacket.clear();
    m_afterPacket.clear();
    // The packet is parsed once, on its own when the text around it can be kept: a folder
    // file may be large, and its tree takes many times its size.
    const FolderPacketPlace place = FindFolderPacket(packet);
    const std::string_view contents(packet);
    const auto candidates = {place.end, packet.size()};
    for (const size_t end : candidates) {
        if (place.begin == 0 && end == packet.size())
            break;
        if (aroundAnyPacket(contents.substr(0, place.begin), contents.substr(end))
            && ParseXmpAlone(packet, place.begin, end - place.begin)) {
            m_beforePacket = packet.substr(0, place.begin);
            m_afterPacket = packet.substr(end);
            return HandlerResult::Success;
        }
    }
    // The packet does not read alone, or what stands around it is no XML around any packet, or
    // names another encoding than the packet is written in: the whole file is the packet.
    ParseXmp(packet);
    return HandlerResult::Success;
}

HandlerResult FolderFile::WriteXmpData()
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
    // stood around it (a declaration, comments) stands around the new one.
    const auto around = static_cast<int64_t>(m_beforePacket.size() + m_afterPacket.size());
    const int64_t packetSpace = length - around;
    int64_t size = packetSpace > 0 ? packetSpace : static_cast<int64_t>(packet.size());
    if (const HandlerResult result = SerializeXmp(packet, size); result != HandlerResult::Success)
        return result;
    // Never a file larger than what is read back: the padding stops at that bound, and a record
    // that does not fit within it is not written at all.
    const int64_t room = kMaxFolderFileLength - around;
    if (size > room) {
        SerializeToString(*xmp, packet, 1, 0);
        size = room;
        if (packet.empty() || room <= 0 || SerializeXmp(packet, size) != HandlerResult::Success
            || size > room)
            return HandlerResult::TooLarge;
    }
    packet = m_beforePacket + packet + m_afterPacket;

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
