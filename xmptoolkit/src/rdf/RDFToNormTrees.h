#pragma once

// Reads the RDF of a parsed document into normalized property trees: a walk over the
// document that hands each node to the event-driven reader (rdf/RdfReader.h), for callers
// that hold a document rather than packet text. An error is thrown as soon as it stands.

#include "rdf/RdfReader.h"
#include "tree/DOMWalker.h"
#include "tree/NormTree.h"

#include <string>
#include <vector>

namespace XmpKit {

class RDFToNormTrees : public DOMWalker {
public:
    RDFToNormTrees(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired);

    bool startElement(Element& element) override;
    void endElement(Element& element) override;
    void textNode(Text& text) override;
    void otherNode(Node& node) override;

    // The first non-empty rdf:about met.
    const std::string& about() const { return m_reader.about(); }

private:
    void throwIfFailed() const;

    RdfReader m_reader;
    std::vector<const char*> m_attributes;
    std::vector<std::string> m_values;
};

} // namespace XmpKit
