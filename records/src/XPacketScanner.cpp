#include "XPacketScanner.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Both instructions start alike: one search finds either, so that a run of one of them never
// makes the search for the other pass over the same bytes again.
constexpr std::string_view kInstruction = "<?xpacket ";
constexpr std::string_view kBegin = "<?xpacket begin=";
constexpr std::string_view kEnd = "<?xpacket end=";
constexpr std::string_view kInstructionEnd = "?>";
constexpr size_t kReadPiece = 64 * 1024;

bool HoldsRdf(std::string_view packet)
{
    return packet.find(":RDF") != std::string_view::npos || packet.find("<RDF") != std::string_view::npos;
}

// Where a search for `marker` resumes when the text holds none: its last bytes may be the
// first part of one cut by the piece boundary.
size_t resumeAfterMiss(size_t size, size_t from, std::string_view marker)
{
    return std::max(from, size >= marker.size() ? size - (marker.size() - 1) : size_t{0});
}

} // namespace

void XPacketScanner::Feed(const char* data, size_t length)
{
    m_pending.append(data, length);
    for (bool more = true; more;) {
        switch (m_stage) {
        case Stage::Outside:
            more = scanOutside();
            break;
        case Stage::InPacket:
            more = scanInPacket();
            break;
        case Stage::InEndInstruction:
            more = scanInEndInstruction();
            break;
        }
    }
    dropScanned();
}

bool XPacketScanner::scanOutside()
{
    const size_t begin = m_pending.find(kBegin, m_scanFrom);
    if (begin == std::string::npos) {
        m_scanFrom = resumeAfterMiss(m_pending.size(), m_scanFrom, kBegin);
        return false;
    }
    m_stage = Stage::InPacket;
    m_packetStart = begin;
    m_scanFrom = begin + kBegin.size();
    return true;
}

bool XPacketScanner::scanInPacket()
{
    const std::string_view pending(m_pending);
    const size_t at = pending.find(kInstruction, m_scanFrom);
    if (at == std::string::npos) {
        m_scanFrom = resumeAfterMiss(pending.size(), m_scanFrom, kInstruction);
        giveUpWhenTooLong(m_scanFrom);
        return false;
    }
    const std::string_view instruction = pending.substr(at);
    if (instruction.starts_with(kEnd)) {
        m_stage = Stage::InEndInstruction;
        m_endInstruction = at;
        m_scanFrom = at + kEnd.size();
        return true;
    }
    if (instruction.starts_with(kBegin)) {
        // This packet was cut short: a new one starts before its end.
        m_packetStart = at;
        m_scanFrom = at + kBegin.size();
        return true;
    }
    const auto mayBecome = [&](std::string_view marker) {
        return instruction.size() < marker.size() && marker.starts_with(instruction);
    };
    if (mayBecome(kBegin) || mayBecome(kEnd)) {
        // Which instruction this is shows once more bytes come.
        m_scanFrom = at;
        giveUpWhenTooLong(m_scanFrom);
        return false;
    }
    m_scanFrom = at + 1;
    return true;
}

bool XPacketScanner::scanInEndInstruction()
{
    const size_t close = m_pending.find(kInstructionEnd, m_scanFrom);
    if (close == std::string::npos) {
        m_scanFrom = resumeAfterMiss(m_pending.size(), m_scanFrom, kInstructionEnd);
        giveUpWhenTooLong(m_endInstruction + kEnd.size());
        return false;
    }
    const size_t packetEnd = close + kInstructionEnd.size();
    const std::string_view packet
        = std::string_view(m_pending).substr(m_packetStart, packetEnd - m_packetStart);
    if (packet.size() <= m_maxPacketLength && HoldsRdf(packet))
        m_lastPacket = std::string(packet);
    m_stage = Stage::Outside;
    m_scanFrom = packetEnd;
    return true;
}

void XPacketScanner::giveUpWhenTooLong(size_t resumeAt)
{
    if (m_pending.size() - m_packetStart <= m_maxPacketLength)
        return;
    // Nothing between the packet's start and resumeAt can begin another packet.
    m_stage = Stage::Outside;
    m_scanFrom = resumeAt;
}

void XPacketScanner::dropScanned()
{
    const size_t done = m_stage == Stage::Outside ? m_scanFrom : m_packetStart;
    if (done == 0 || done < m_pending.size() - done)
        return;
    m_pending.erase(0, done);
    m_scanFrom -= done;
    m_packetStart = m_stage == Stage::Outside ? 0 : m_packetStart - done;
    m_endInstruction = m_stage == Stage::InEndInstruction ? m_endInstruction - done : 0;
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
