// Feeding packet text to the reader: the newline-filter instruction at the start of a packet,
// the parser calls, and finishing the property trees after the last chunk.
#include "metadata/ChangeKindLetters.h"
#include "metadata/Data.h"
#include "rdf/PacketReader.h"
#include "text/DateTimeText.h"
#include "xmptoolkit/XmpErrors.h"

#include <cstring>
#include <string_view>

namespace XmpKit {
namespace {

constexpr std::string_view kFilterInstruction = "adobe-xap-filters";

enum ScanState : uint8_t {
    OutsideTag = 0,
    AfterLess = 1,
    MatchingName = 3,
    NameMatched = 4,
    AfterFilter = 5,
    OtherInstruction = 6,
};

} // namespace

void Data::bufferByte(char byte, bool& scanEnds)
{
    if (m_scanLength == kScanCapacity) {
        scanEnds = true;
        m_newlineFilter = 0;
        return;
    }
    m_scanBuffer[m_scanLength++] = byte;
}

void Data::readFilter()
{
    const std::string_view text(m_scanBuffer.data(), m_scanLength);
    const size_t esc = text.find("esc=");
    if (esc == std::string_view::npos)
        return;
    const size_t open = text.find_first_of("'\"", esc + 3);
    if (open == std::string_view::npos)
        return;
    const size_t close = text.find_first_of("'\"", open + 1);
    if (close == std::string_view::npos)
        return;
    const std::string_view value = text.substr(open + 1, close - open - 1);
    if (value == "CR")
        m_newlineFilter = 1;
    else if (value == "LF")
        m_newlineFilter = 2;
    else if (value == "CRLF")
        m_newlineFilter = 3;
}

void Data::scanByte(char c, bool& scanEnds)
{
    const auto byte = static_cast<unsigned char>(c);
    switch (m_scanState) {
    case OutsideTag:
        if (byte == 0xFE || byte == 0xFF) {
            scanEnds = true;
            return;
        }
        if (c == '<')
            m_scanState = AfterLess;
        bufferByte(c, scanEnds);
        return;
    case AfterLess:
        if (c != '?') {
            scanEnds = true;
            return;
        }
        m_scanState = MatchingName;
        m_matchIndex = 0;
        bufferByte(c, scanEnds);
        return;
    case MatchingName:
        if (c == kFilterInstruction[static_cast<size_t>(m_matchIndex)]) {
            if (static_cast<size_t>(++m_matchIndex) == kFilterInstruction.size())
                m_scanState = NameMatched;
        } else {
            m_matchIndex = -1;
            m_scanState = OtherInstruction;
        }
        bufferByte(c, scanEnds);
        return;
    case NameMatched:
        if (c == '>')
            m_scanState = AfterFilter;
        bufferByte(c, scanEnds);
        return;
    case AfterFilter:
        readFilter();
        scanEnds = true;
        return;
    case OtherInstruction:
        if (c == '>')
            m_scanState = OutsideTag;
        bufferByte(c, scanEnds);
        return;
    default:
        AssertFailure();
    }
}

void Data::resetScan()
{
    m_scanDone = false;
    m_newlineFilter = 0;
    m_scanState = 0;
    m_matchIndex = -1;
    m_scanLength = 0;
}

void Data::feedText(const char* buffer, size_t length, bool last)
{
    // One object reads one packet: after the last chunk the reader is gone.
    XMP_ASSERT(buffer && m_reader);
    if (m_reader->refused()) {
        // A refused packet stays refused, whatever follows: even a last chunk that would not
        // reach the parser must not make what was read before the fault a packet.
        int line = 0;
        const std::string message = m_reader->errorMessage(line);
        throw xmp_bad_xml(message, line);
    }
    if (!m_reader->begun()) {
        // A whole packet into empty trees is read as it is parsed; anything else is read after
        // its last chunk, as the trees must not show a packet before it is known to be XML.
        const bool direct = last && schemaTrees.empty() && idTrees.empty();
        m_reader->begin(schemaTrees, idTrees, (features & XmpFeature::PacketFrameRequired) != 0, direct);
    }
    size_t consumed = 0;
    while (m_scanState != kScanEnded && consumed < length) {
        bool scanEnds = false;
        scanByte(buffer[consumed], scanEnds);
        if (scanEnds) {
            m_scanState = kScanEnded;
            break;
        }
        ++consumed;
    }
    size_t from = consumed;
    if (m_scanState == kScanEnded && !m_scanDone) {
        m_scanDone = true;
        if (m_scanLength == consumed && m_newlineFilter == 0) {
            // The held-back bytes are the start of this very chunk and nothing is filtered: they
            // go to the parser with the rest in one call, which it reads in place.
            from = 0;
        } else if (m_scanLength > 0) {
            feedParser(m_scanBuffer.data(), m_scanLength, false);
        }
    }
    if (m_scanDone) {
        // The last chunk always reaches the parser, empty or not, so that it checks the
        // document is complete.
        const size_t rest = length - from;
        if (rest > 0 || last) {
            try {
                feedParser(buffer + from, rest, last);
            } catch (...) {
                resetScan();
                throw;
            }
        }
    }
    if (!last)
        return;
    if (m_scanState == kScanEnded)
        resetScan();
    parseText();
}

void Data::feedParser(const char* buffer, size_t length, bool last)
{
    XMP_ASSERT(m_reader);
    std::string filtered;
    if (m_newlineFilter != 0) {
        filtered.reserve(length);
        for (size_t i = 0; i < length; ++i) {
            if ((buffer[i] == '\r' && (m_newlineFilter & 1)) || (buffer[i] == '\n' && (m_newlineFilter & 2)))
                continue;
            filtered += buffer[i];
        }
        buffer = filtered.data();
        length = filtered.size();
    }
    bool accepted = false;
    try {
        accepted = m_reader->feed(buffer, length, last);
    } catch (...) {
        m_reader->takeBack(schemaTrees, idTrees);
        throw;
    }
    if (!accepted) {
        m_reader->takeBack(schemaTrees, idTrees);
        int line = 0;
        const std::string message = m_reader->errorMessage(line);
        throw xmp_bad_xml(message, line);
    }
}

void Data::parseText()
{
    if (!m_reader->sawElement()) {
        m_reader.reset();
        throw xmp_bad_xmp("no XMP/RDF found");
    }
    try {
        m_reader->finish(schemaTrees, idTrees, (features & XmpFeature::PacketFrameRequired) != 0, about);
    } catch (...) {
        schemaTrees.clear();
        idTrees.clear();
        m_reader.reset();
        throw;
    }
    m_reader.reset();
    readChangeStamps();
}

void Data::readChangeStamps()
{
    for (const auto& [ns, tree] : schemaTrees) {
        const auto idTree = idTrees.find(ns);
        if (idTree == idTrees.end())
            continue;
        try {
            NormTree& changes = *idTree->second;
            size_t items = 0;
            if (!changes.countItems("changes/*", items))
                continue;
            for (size_t i = 1; i <= items; ++i) {
                Node* node = changes.find("changes/*[" + std::to_string(i) + "]", false);
                if (!node || node->getNodeType() != ELEMENT_NODE)
                    continue;
                std::string value;
                uint32_t flags = 0;
                if (!NormTree::getValue(static_cast<Element&>(*node), value, flags))
                    continue;
                std::string fields[4];
                size_t field = 0;
                for (const char c : value) {
                    if (c == ',' && field < 3)
                        ++field;
                    else
                        fields[field] += c;
                }
                ChangeStamp stamp;
                stamp.time = ParseDateTime(fields[1]);
                stamp.time.counter = static_cast<int32_t>(std::strtol(fields[2].c_str(), nullptr, 10));
                for (const auto& [letter, bit] : kChangeKindLetters) {
                    if (fields[3].find(letter) != std::string::npos)
                        stamp.kind |= bit;
                }
                stamps[ns][fields[0]] = stamp;
            }
        } catch (const std::exception&) {
            // Stamps that cannot be read are left out; the next namespace goes on.
        }
    }
}

} // namespace XmpKit
