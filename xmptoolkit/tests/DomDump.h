#pragma once

// A readable dump of a document for comparing trees in tests: one line per node, indented by
// depth, elements with their attributes in order, text and instructions quoted.

#include "dom/Document.h"

#include <string>

inline void dumpNode(const XmpKit::Node& node, int depth, std::string& out)
{
    using namespace XmpKit;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    switch (node.getNodeType()) {
    case ELEMENT_NODE: {
        out += "<" + node.getNodeName();
        if (const NamedNodeMap* attributes = node.getAttributes()) {
            for (size_t i = 0; i < attributes->getLength(); ++i)
                out += " " + attributes->item(i)->getName() + "=\"" + attributes->item(i)->getValue() + "\"";
        }
        out += ">";
        break;
    }
    case TEXT_NODE:
        out += "\"" + node.getNodeValue() + "\"";
        break;
    case PROCESSING_INSTRUCTION_NODE:
        out += "<?" + node.getNodeName() + " " + node.getNodeValue() + "?>";
        break;
    default:
        out += node.getNodeName();
    }
    out += "\n";
    for (const Node* child = node.getFirstChild(); child; child = child->getNextSibling())
        dumpNode(*child, depth + 1, out);
}

inline std::string dump(const XmpKit::Node& node)
{
    std::string out;
    dumpNode(node, 0, out);
    return out;
}
