#pragma once

// Finds XMP packets in a file of another format (a PDF) by their xpacket wrapper, reading it
// piece by piece: memory stays bounded whatever the file's size. A packet cut short, or one
// longer than the limit, is passed over; of the complete packets holding an RDF element the
// last one wins (incremental updates append newer packets at the end).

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
    void scanOutside();
    // False when more bytes are needed.
    bool scanInside();

    size_t m_maxPacketLength;
    bool m_inside = false;
    std::string m_pending; // the packet so far, or the tail that may hold the start of a marker
    size_t m_searchFrom = 0;
    std::optional<std::string> m_lastPacket;
};

// Reads the stream from its current position to its end through a scanner.
std::optional<std::string> FindLastXmpPacket(
    std::istream& in, size_t maxPacketLength = XPacketScanner::kDefaultMaxPacketLength);
