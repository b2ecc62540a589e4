/*
 * Passes the XML parser's events on to an RdfReader, which fills the trees. In a direct reading
 * that happens during feed; otherwise feed only checks and keeps the text, and finish parses it
 * again with the handlers connected. An exception met in the element and text handlers waits in
 * m_fatal until the parser call has returned.
 */
#include "rdf/PacketReader.h"

#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

void PacketReader::begin(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired, bool direct)
{
    m_direct = direct;
    if (direct) {
        m_rdf = std::make_unique<RdfReader>(schemaTrees, idTrees, wrapperRequired);
        m_xml = std::make_unique<XmlEventParser>(this);
    } else {
        // With no handler and no RdfReader, this parser only tells whether the text is XML.
        m_xml = std::make_unique<XmlEventParser>(nullptr);
    }
}

bool PacketReader::feed(const char* bytes, size_t count, bool last)
{
    XMP_ASSERT(m_xml);
    const bool accepted = m_xml->parse(bytes, count, last);
    // Comes before the parser's own answer, and is cleared so that a later call does not throw it
    // again.
    if (m_fatal) {
        const std::exception_ptr fatal = m_fatal;
        m_fatal = nullptr;
        std::rethrow_exception(fatal);
    }
    if (accepted && !m_direct)
        m_kept.append(bytes, count);
    return accepted;
}

std::string PacketReader::errorMessage(int& line) const
{
    line = m_xml->errorLine();
    return m_xml->errorMessage();
}

void PacketReader::takeBack(TreeMap& schemaTrees, TreeMap& idTrees)
{
    // Without an RdfReader nothing was written yet, so the trees, which may hold earlier
    // properties, must not be cleared.
    if (!m_rdf)
        return;
    // Must come before the reset, since the RdfReader itself takes the namespaces back.
    m_rdf->unregisterNamespaces();
    m_rdf.reset();
    schemaTrees.clear();
    idTrees.clear();
}

void PacketReader::finish(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired, std::string& about)
{
    if (!m_direct) {
        m_rdf = std::make_unique<RdfReader>(schemaTrees, idTrees, wrapperRequired);
        m_xml = std::make_unique<XmlEventParser>(this);
        const bool accepted = m_xml->parse(m_kept.data(), m_kept.size(), true);
        if (m_fatal)
            std::rethrow_exception(m_fatal);
        if (!accepted) {
            int line = 0;
            const std::string message = errorMessage(line);
            throw xmp_bad_xml(message, line);
        }
    }
    XMP_ASSERT(m_rdf);
    // Faults the RdfReader recorded itself, unlike those in m_fatal, come out only here, before
    // about is touched.
    if (m_rdf->failed())
        std::rethrow_exception(m_rdf->error());
    about = m_rdf->about();
}

void PacketReader::handleStartElement(const char* name, const char** attributes)
{
    // After a first fault the remaining events are ignored, so the first exception is the one
    // reported.
    if (!m_rdf || m_fatal)
        return;
    try {
        m_rdf->startElement(name, attributes);
    } catch (...) {
        m_fatal = std::current_exception();
    }
}

void PacketReader::handleEndElement(const char* name)
{
    if (!m_rdf || m_fatal)
        return;
    try {
        m_rdf->endElement(name);
    } catch (...) {
        m_fatal = std::current_exception();
    }
}

void PacketReader::handleCharacters(const char* characters, size_t count)
{
    if (!m_rdf || m_fatal)
        return;
    try {
        m_rdf->characters(characters, count);
    } catch (...) {
        m_fatal = std::current_exception();
    }
}

void PacketReader::handleProcessingInstruction(const char*, const char*)
{
    if (!m_rdf || m_fatal)
        return;
    m_rdf->processingInstruction();
}

} // namespace XmpKit
