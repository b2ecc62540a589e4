/*
 * Visits a subtree in document order and calls the walker back for each node it reaches,
 * endElement following the children. A true isDone ends the whole walk at once, and the elements
 * still open then get no endElement.
 */
#include "tree/DOMWalker.h"

#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

void DOMWalker::walk(DOMWalker& walker, Node* node)
{
    XMP_ASSERT(node);
    walkNode(walker, *node);
}

bool DOMWalker::walkNode(DOMWalker& walker, Node& node)
{
    switch (node.getNodeType()) {
    case ELEMENT_NODE: {
        auto& element = static_cast<Element&>(node);
        const bool descend = walker.startElement(element);
        if (walker.isDone())
            return true;
        if (!descend)
            return false;
        // The element must outlive its children's callbacks, as endElement still gets it, and they
        // must leave the next sibling alive.
        for (Node* child = element.getFirstChild(); child;) {
            // The callbacks may move or delete the child; its successor is taken first.
            Node* next = child->getNextSibling();
            if (walkNode(walker, *child))
                return true;
            child = next;
        }
        walker.endElement(element);
        return walker.isDone();
    }
    case TEXT_NODE:
        walker.textNode(static_cast<Text&>(node));
        return walker.isDone();
    default:
        walker.otherNode(node);
        return walker.isDone();
    }
}

} // namespace XmpKit
