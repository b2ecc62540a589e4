#include "dom/Node.h"

#include "dom/Document.h"
#include "dom/NodeArena.h"
#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

const char* DOMException::what() const noexcept
{
    switch (m_code) {
    case INDEX_SIZE_ERR:
        return "DOMException 1: index or size out of range";
    case HIERARCHY_REQUEST_ERR:
        return "DOMException 3: the node cannot be inserted there";
    case WRONG_DOCUMENT_ERR:
        return "DOMException 4: the node belongs to another document";
    case NO_MODIFICATION_ALLOWED_ERR:
        return "DOMException 7: the value cannot be set";
    case NOT_FOUND_ERR:
        return "DOMException 8: the node is not where the operation expects it";
    case NOT_SUPPORTED_ERR:
        return "DOMException 11: the operation is not supported";
    default:
        return "DOMException";
    }
}

const char* NodeTypeName(uint16_t code)
{
    static const char* const kNames[] = {
        "NONE",
        "ELEMENT_NODE",
        "ATTRIBUTE_NODE",
        "TEXT_NODE",
        "CDATA_SECTION_NODE",
        "ENTITY_REFERENCE_NODE",
        "ENTITY_NODE",
        "PROCESSING_INSTRUCTION_NODE",
        "COMMENT_NODE",
        "DOCUMENT_NODE",
        "DOCUMENT_TYPE_NODE",
        "DOCUMENT_FRAGMENT_NODE",
        "NOTATION_NODE",
    };
    return code < std::size(kNames) ? kNames[code] : kNames[0];
}

Node* NodeList::item(size_t index) const
{
    Node* child = m_parent->getFirstChild();
    for (; child && index > 0; --index)
        child = child->getNextSibling();
    return child;
}

size_t NodeList::getLength() const
{
    size_t count = 0;
    for (Node* child = m_parent->getFirstChild(); child; child = child->getNextSibling())
        ++count;
    return count;
}

Node::Node(uint16_t type, NodeArena* arena, const XPString* name)
    : m_name(name)
    , m_type(static_cast<uint8_t>(type))
    , m_arena(arena)
{
    // A document holds its arena itself; every other node starts in its maker's hands.
    if (arena) {
        arena->addRef();
        m_held = true;
    }
}

void Node::operator delete(Node* node, std::destroying_delete_t)
{
    NodeArena* arena = node->m_arena;
    const bool held = node->m_held;
    const size_t granules = node->m_granules;
    // The reference goes below, once the storage is back.
    node->m_held = false;
    node->~Node();
    if (granules != 0)
        arena->release(node, granules * NodeArena::kGranule);
    else
        ::operator delete(node);
    // Last, since the arena may go with this reference.
    if (held)
        arena->dropRef();
}

void* Node::operator new(size_t size)
{
    return ::operator new(size);
}

void Node::operator delete(void* storage) noexcept
{
    ::operator delete(storage);
}

Document* Node::getOwnerDocument() const
{
    return m_type == DOCUMENT_NODE ? nullptr : m_arena->document();
}

void Node::linked()
{
    // The tree or map it joins keeps the arena alive (through its document or its holder).
    if (m_held) {
        m_held = false;
        m_arena->dropRef();
    }
}

void Node::released()
{
    if (!m_held) {
        m_held = true;
        m_arena->addRef();
    }
}

Node::~Node()
{
    // Still held only when making the node failed part-way (deleting a node lets the arena go
    // after its storage is given back).
    if (m_held)
        m_arena->dropRef();
}

void Node::setNodeValue(const XPString&)
{
    throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR);
}

void Node::deleteChildren()
{
    ChildLinks* links = childLinks();
    if (!links || !links->first)
        return;
    links->version = m_arena->nextVersion();
    dropChildren([](Node* node, Node*&) { delete node; });
}

void Node::abandonChildren() noexcept
{
    // Without destructors or storage handed back, except for a node made on the heap, which is
    // not the arena's to drop: it goes as ever.
    dropChildren([](Node* node, Node*& pending) {
        if (node->m_granules == 0)
            delete node;
        else
            node->abandon(pending);
    });
}

void Node::abandon(Node*&) noexcept
{ }

bool Node::isSelfOrAncestor(const Node* node) const
{
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == node)
            return true;
    }
    return false;
}

bool Node::isChild(const Node* node) const
{
    return node && node->m_parent == this;
}

void Node::insertNode(Node* newChild, Node* refChild, bool fresh)
{
    // Nodes of one document share its arena (a document's own arena included).
    if (m_arena != newChild->m_arena)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR);
    // A node without children can only be an ancestor of this node by being this node, so
    // building a tree does not walk up to its root for every node added.
    const bool ancestor = newChild->hasChildNodes() ? isSelfOrAncestor(newChild) : newChild == this;
    ChildLinks* links = childLinks();
    if (!links || newChild == refChild || newChild->m_type == ATTRIBUTE_NODE || ancestor)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR);
    if (refChild && !isChild(refChild))
        throw DOMException(DOMException::NOT_FOUND_ERR);
    if (fresh) {
        XMP_ASSERT(!newChild->m_parent);
        newChild->linked();
    } else {
        // A node without a parent belongs to whoever holds its std::unique_ptr.
        XMP_ASSERT(newChild->m_parent);
        newChild->m_parent->unlink(newChild);
    }
    newChild->m_parent = this;
    ++links->count;
    links->version = m_arena->nextVersion();
    Node*& first = links->first;
    if (!first) {
        first = newChild->m_previous = newChild;
        newChild->m_next = nullptr;
    } else if (refChild == first) {
        newChild->m_previous = first->m_previous;
        newChild->m_next = first;
        first->m_previous = newChild;
        first = newChild;
    } else if (refChild) {
        newChild->m_previous = refChild->m_previous;
        newChild->m_next = refChild;
        refChild->m_previous->m_next = newChild;
        refChild->m_previous = newChild;
    } else {
        Node* last = first->m_previous;
        newChild->m_previous = last;
        newChild->m_next = nullptr;
        last->m_next = newChild;
        first->m_previous = newChild;
    }
}

void Node::linkNew(Node* newChild)
{
    ChildLinks* links = childLinks();
    XMP_ASSERT(links);
    newChild->linked();
    newChild->m_parent = this;
    ++links->count;
    links->version = m_arena->nextVersion();
    newChild->m_next = nullptr;
    if (Node* first = links->first) {
        Node* last = first->m_previous;
        newChild->m_previous = last;
        last->m_next = newChild;
        first->m_previous = newChild;
    } else {
        links->first = newChild->m_previous = newChild;
    }
}

Node* Node::insertBefore(Node* linkedChild, Node* refChild)
{
    if (!linkedChild)
        return nullptr;
    insertNode(linkedChild, refChild, false);
    return linkedChild;
}

void Node::unlink(Node* child)
{
    ChildLinks& links = *childLinks();
    Node*& first = links.first;
    if (child == first) {
        // The new first child takes over the link to the last one.
        if (child->m_next)
            child->m_next->m_previous = child->m_previous;
        first = child->m_next;
    } else {
        child->m_previous->m_next = child->m_next;
        // Either the next child's link, or the first child's link to the last.
        (child->m_next ? child->m_next : first)->m_previous = child->m_previous;
    }
    child->m_parent = child->m_previous = child->m_next = nullptr;
    --links.count;
    links.version = m_arena->nextVersion();
}

std::unique_ptr<Node> Node::removeChild(Node* oldChild)
{
    if (!isChild(oldChild))
        throw DOMException(DOMException::NOT_FOUND_ERR);
    unlink(oldChild);
    oldChild->released();
    return std::unique_ptr<Node>(oldChild);
}

std::unique_ptr<Node> Node::replaceWithChildren(Node* oldChild)
{
    if (!isChild(oldChild))
        throw DOMException(DOMException::NOT_FOUND_ERR);
    ChildLinks* moving = oldChild->childLinks();
    if (moving && moving->first) {
        Node* firstMoved = moving->first;
        Node* lastMoved = firstMoved->m_previous;
        for (Node* child = firstMoved; child; child = child->m_next)
            child->m_parent = this;
        ChildLinks& links = *childLinks();
        if (oldChild == links.first) {
            // The first moved child takes over the link to the last one.
            firstMoved->m_previous = oldChild->m_previous;
            links.first = firstMoved;
        } else {
            firstMoved->m_previous = oldChild->m_previous;
            oldChild->m_previous->m_next = firstMoved;
        }
        lastMoved->m_next = oldChild;
        oldChild->m_previous = lastMoved;
        links.count += moving->count;
        moving->first = nullptr;
        moving->count = 0;
        moving->version = m_arena->nextVersion();
    }
    return removeChild(oldChild);
}

std::unique_ptr<Node> Node::replaceChild(std::unique_ptr<Node>&& newChild, Node* oldChild)
{
    if (!isChild(oldChild))
        throw DOMException(DOMException::NOT_FOUND_ERR);
    insertBefore(std::move(newChild), oldChild);
    return removeChild(oldChild);
}

std::unique_ptr<Node> Node::replaceChild(Node* linkedChild, Node* oldChild)
{
    if (linkedChild == oldChild) {
        if (!isChild(oldChild))
            throw DOMException(DOMException::NOT_FOUND_ERR);
        return nullptr;
    }
    insertBefore(linkedChild, oldChild);
    return removeChild(oldChild);
}

void Node::copyInto(Node& copy, bool deep) const
{
    copy.m_flags = m_flags;
    if (!deep)
        return;
    for (const Node* child = getFirstChild(); child; child = child->m_next)
        copy.appendChild(child->cloneNode(true));
}

size_t countElementChildren(const Node* node)
{
    size_t count = 0;
    for (const Node* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == ELEMENT_NODE)
            ++count;
    }
    return count;
}

bool CountChildren(const Node* node, int& elements, int& texts)
{
    elements = 0;
    texts = 0;
    if (!node)
        return false;
    for (const Node* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == ELEMENT_NODE)
            ++elements;
        else if (child->getNodeType() == TEXT_NODE)
            ++texts;
    }
    return elements != 0 || texts != 0;
}

} // namespace XmpKit
