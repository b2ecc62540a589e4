#pragma once

// A walk over a subtree that calls back for each node: the base of tree copies, the RDF
// reader, enumeration and the packet writers.

#include "dom/Document.h"

namespace XmpKit {

class DOMWalker {
public:
    virtual ~DOMWalker() = default;
    // Answers whether to descend into the element's children.
    virtual bool startElement(Element& element) = 0;
    // After the children of an element that startElement let the walk descend into.
    virtual void endElement(Element& element) = 0;
    // Asked after every callback; true stops the walk.
    virtual bool isDone() { return false; }
    virtual void otherNode(Node&) { }
    virtual void textNode(Text&) { }

    // Walks the subtree of node. Trees are at most a few hundred levels deep (the XML parser
    // refuses deeper nesting), so recursion is bounded.
    static void walk(DOMWalker& walker, Node* node);

private:
    // Answers true when the walk must stop.
    static bool walkNode(DOMWalker& walker, Node& node);
};

} // namespace XmpKit
