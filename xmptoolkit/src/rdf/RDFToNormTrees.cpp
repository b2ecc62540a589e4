/*
 * Feeds the nodes of an XML document tree to the same RdfReader that packet text goes through,
 * turning each node into the matching parser event. Faults the reader records are thrown right
 * after the element or text that caused them.
 */
#include "rdf/RDFToNormTrees.h"

namespace XmpKit {

RDFToNormTrees::RDFToNormTrees(TreeMap& schemaTrees, TreeMap& idTrees, bool wrapperRequired)
    : m_reader(schemaTrees, idTrees, wrapperRequired)
{ }

void RDFToNormTrees::throwIfFailed() const
{
    if (m_reader.failed())
        std::rethrow_exception(m_reader.error());
}

bool RDFToNormTrees::startElement(Element& element)
{
    m_attributes.clear();
    m_values.clear();
    if (const NamedNodeMap* attributes = element.getAttributes()) {
        // All values are copied before any pointer is taken, as a growing m_values could move its
        // strings and leave earlier pointers dangling.
        for (size_t i = 0; i < attributes->getLength(); ++i)
            m_values.push_back(attributes->item(i)->getValue());
        for (size_t i = 0; i < attributes->getLength(); ++i) {
            m_attributes.push_back(attributes->item(i)->getName().c_str());
            m_attributes.push_back(m_values[i].c_str());
        }
    }
    // The null ends the list: two attributes give name, value, name, value, null.
    m_attributes.push_back(nullptr);
    m_reader.startElement(element.getNodeName().c_str(), m_attributes.data());
    throwIfFailed();
    return true;
}

void RDFToNormTrees::endElement(Element& element)
{
    m_reader.endElement(element.getNodeName().c_str());
    throwIfFailed();
}

void RDFToNormTrees::textNode(Text& text)
{
    const std::string& data = text.getData();
    m_reader.characters(data.data(), data.size());
    throwIfFailed();
}

void RDFToNormTrees::otherNode(Node& node)
{
    // Node types other than processing instructions are passed over here.
    if (node.getNodeType() == PROCESSING_INSTRUCTION_NODE)
        m_reader.processingInstruction();
}

} // namespace XmpKit
