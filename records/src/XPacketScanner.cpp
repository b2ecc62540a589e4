#include "XPacketScanner.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBegin = "<?xpacket begin=";
constexpr std::string_view kEnd = "<?xpacket end=";
constexpr std::string_view kInstructionEnd = "?>";
constexpr size_t kReadPiece = 64 * 1024;

bool HoldsRdf(std::string_view packet)
{
    return packet.find(":RDF") != std::string_view::npos || packet.find("<RDF") != std::string_view::npos;
}

} // namespace

void XPacketScanner::Feed(const char* data, size_t length)
{
    m_pending.append(data, length);
    for (;;) {
        if (!m_inside) {
            scanOutside();
            if (!m_inside)
                return;
        }
        if (!scanInside())
            return;
    }
}

void XPacketScanner::scanOutside()
{
    const size_t begin = m_pending.find(kBegin);
    if (begin == std::string::npos) {
        // Keep what may be the first part of a marker cut by the piece boundary.
        const size_t keep = std::min(m_pending.size(), kBegin.size() - 1);
        m_pending.erase(0, m_pending.size() - keep);
        return;
    }
    m_pending.erase(0, begin);
    m_inside = true;
    m_searchFrom = kBegin.size();
}

bool XPacketScanner::scanInside()
{
    const size_t end = m_pending.find(kEnd, m_searchFrom);
    const size_t nextBegin = m_pending.find(kBegin, m_searchFrom);
    if (nextBegin != std::string::npos && (end == std::string::npos || nextBegin < end)) {
        // This packet was cut short: a new one starts before its end.
        m_pending.erase(0, nextBegin);
        m_searchFrom = kBegin.size();
        return true;
    }
    const size_t close
        = end == std::string::npos ? std::string::npos : m_pending.find(kInstructionEnd, end + kEnd.size());
    if (close == std::string::npos) {
        if (m_pending.size() > m_maxPacketLength) {
            m_inside = false;
            m_pending.erase(0, m_pending.size() - (kBegin.size() - 1));
            return true;
        }
        // Search again only where a marker can newly appear.
        const size_t overlap = std::max(kBegin.size(), kEnd.size());
        m_searchFrom = end != std::string::npos
            ? end
            : std::max(kBegin.size(), m_pending.size() > overlap ? m_pending.size() - overlap : size_t{0});
        return false;
    }
    const size_t packetEnd = close + kInstructionEnd.size();
    if (packetEnd <= m_maxPacketLength && HoldsRdf(std::string_view(m_pending).substr(0, packetEnd)))
        m_lastPacket = m_pending.substr(0, packetEnd);
    m_pending.erase(0, packetEnd);
    m_inside = false;
    return true;
}

std::optional<std::string> FindLastXmpPacket(std::istream& in, size_t maxPacketLength)
{
    XPacketScanner scanner(maxPacketLength);
    std::vector<char> piece(kReadPiece);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto count = static_cast<size_t>(in.gcount());
        if (count == 0)
            break;
        scanner.Feed(piece.data(), count);
    }
    return scanner.LastPacket();
}
