#pragma once

// Reads one packet's text into the property trees as the XML parser goes. A packet that comes
// in one call into empty trees is read straight into them: if the text then turns out to be
// no XML, the trees are emptied again and the namespaces its declarations added are taken
// back, so a refused packet leaves what it left before. A packet that comes in parts (or into
// trees that already hold properties) is checked part by part and kept, and read into the
// trees after its last part, since the trees must not change before the whole text is known
// to be XML.

#include "rdf/RdfReader.h"
#include "xml/XmlEventParser.h"

#include <exception>
#include <memory>
#include <string>

namespace XmpKit {

class PacketReader : public XMLDocumentHandler {
public:
    // Called before the first part; direct: the whole text comes now and the trees are empty.
    void begin(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired, bool direct);
    bool begun() const { return m_xml != nullptr; }

    // Feeds the next part; false when the XML was refused (and then for every further part).
    bool feed(const char* bytes, size_t count, bool last);
    // True once the XML was refused.
    bool refused() const { return m_xml && m_xml->refused(); }
    // After a refusal: the reason and its line.
    std::string errorMessage(int& line) const;
    // After a refusal: empties the trees a direct reading filled and takes back its namespaces.
    void takeBack(TreeMap& schemaTrees, TreeMap& idTrees);

    // True once the text showed an element.
    bool sawElement() const { return m_xml && m_xml->sawElement(); }

    // After the last part was accepted: reads the kept text, and throws what the reading
    // met. The about text is set only when the reading succeeded.
    void finish(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired, std::string& about);

    void handleStartElement(const char* name, const char** attributes) override;
    void handleEndElement(const char* name) override;
    void handleCharacters(const char* characters, size_t count) override;
    void handleProcessingInstruction(const char* target, const char* data) override;

private:
    std::unique_ptr<XmlEventParser> m_xml;
    std::unique_ptr<RdfReader> m_rdf;
    bool m_direct = false;
    std::string m_kept;
    // What the reader could not catch (memory): thrown after the parser call.
    std::exception_ptr m_fatal;
};

} // namespace XmpKit
