#pragma once

// Finds XMP packets in a file of another format (a PDF) by their xpacket wrapper, reading it
// piece by piece: memory stays bounded whatever the file's size, and each byte is looked at a
// few times at most, whatever markers the file repeats. A packet cut short, or one longer than
// the limit, is passed over; of the complete packets holding an RDF element the last one wins
// (incremental updates append newer packets at the end).

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

class XPacketScanner {
public:
    explicit XPacketScanner(size_t maxPacketLength = kDefaultMaxPacketLength)
        : m_maxPacketLength(maxPacketLength)
    { }

    void Feed(const char* data, size_t length);
    // The last complete packet, from "<?xpacket begin=" to the "?>" ending its end instruction.
    const std::optional<std::string>& LastPacket() const { return m_lastPacket; }

    static constexpr size_t kDefaultMaxPacketLength = 16 * 1024 * 1024;

private:
    enum class Stage {
        Outside, // looking for a begin instruction
        InPacket, // looking for the end instruction (or a begin that cuts the packet short)
        InEndInstruction, // looking for the "?>" that closes the end instruction
    };

    // Each step moves on from m_scanFrom; false when more bytes are needed.
    bool scanOutside();
    bool scanInPacket();
    bool scanInEndInstruction();
    // Before asking for more bytes: a packet already longer than the limit is given up.
    void giveUpWhenTooLong(size_t resumeAt);
    // Drops the bytes no stage looks at again, once they are at least as many as the rest, so
    // that each byte is moved a bounded number of times.
    void dropScanned();

    size_t m_maxPacketLength;
    Stage m_stage = Stage::Outside;
    std::string m_pending; // the packet so far, or the tail that may hold the start of a marker
    size_t m_packetStart = 0; // in m_pending, while inside a packet
    size_t m_endInstruction = 0; // in m_pending, once the end instruction is found
    size_t m_scanFrom = 0; // in m_pending: the bytes before it were looked at by this stage
    std::optional<std::string> m_lastPacket;
};

// Reads the stream from its current position to its end through a scanner.
std::optional<std::string> FindLastXmpPacket(
    std::istream& in, size_t maxPacketLength = XPacketScanner::kDefaultMaxPacketLength);
