#pragma once

// The toolkit's in-memory XML: a tree of nodes with the operations of the W3C DOM Level 1
// Core that the toolkit needs. A node owns its children (and an element its attributes);
// removing a node hands it to the caller. Nodes are made by their document, in its arena, and
// handed out as std::unique_ptr until they are linked into a tree; deleting such a pointer
// gives the node's storage back to the arena.

#include "dom/DomException.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace XmpKit {

using XPString = std::string;

class Document;
class NamedNodeMap;
class Node;
class NodeArena;

// Node type codes.
enum : uint16_t {
    ELEMENT_NODE = 1,
    ATTRIBUTE_NODE = 2,
    TEXT_NODE = 3,
    CDATA_SECTION_NODE = 4,
    ENTITY_REFERENCE_NODE = 5,
    ENTITY_NODE = 6,
    PROCESSING_INSTRUCTION_NODE = 7,
    COMMENT_NODE = 8,
    DOCUMENT_NODE = 9,
    DOCUMENT_TYPE_NODE = 10,
    DOCUMENT_FRAGMENT_NODE = 11,
    NOTATION_NODE = 12,
};

// "ELEMENT_NODE" and so on; "NONE" for 0 and for unknown codes.
const char* NodeTypeName(uint16_t code);

// The children of a node, read through the live tree (it keeps no copy).
class NodeList {
public:
    explicit NodeList(const Node* parent)
        : m_parent(parent)
    { }
    Node* item(size_t index) const;
    size_t getLength() const;

private:
    const Node* m_parent;
};

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // Deleting a node (through its std::unique_ptr) returns its storage to where it came from:
    // its arena, or the heap for a node made with new (a document), which takes it from here.
    static void operator delete(Node* node, std::destroying_delete_t);
    static void* operator new(size_t size);
    // Frees what the new above gave when the constructor throws.
    static void operator delete(void* storage) noexcept;

    const XPString& getNodeName() const { return *m_name; }
    virtual XPString getNodeValue() const { return {}; }
    // Node values are changed through the character-data operations: DOMException 7.
    void setNodeValue(const XPString& value);
    uint16_t getNodeType() const { return m_type; }

    Node* getParentNode() const { return m_parent; }
    NodeList getChildNodes() const { return NodeList(this); }
    Node* getFirstChild() const
    {
        const ChildLinks* links = childLinks();
        return links ? links->first : nullptr;
    }
    Node* getLastChild() const
    {
        const Node* first = getFirstChild();
        return first ? first->m_previous : nullptr;
    }
    Node* getPreviousSibling() const { return isFirstChild() ? nullptr : m_previous; }
    Node* getNextSibling() const { return m_next; }
    virtual NamedNodeMap* getAttributes() const { return nullptr; }
    // Null for a document, and for a node whose document is gone.
    Document* getOwnerDocument() const;
    bool hasChildNodes() const { return getFirstChild() != nullptr; }
    // The number of children, and a number that changes whenever a child is added or removed
    // (so that index lookups may remember where they were). The numbers are not given twice
    // within one document; another document may give the same.
    size_t childCount() const
    {
        const ChildLinks* links = childLinks();
        return links ? links->count : 0;
    }
    uint64_t childVersion() const
    {
        const ChildLinks* links = childLinks();
        return links ? links->version : 0;
    }

    // Links a new node before refChild (at the end when refChild is null) and answers it. The
    // node passes to the tree only when the call succeeds.
    template <class T> T* insertBefore(std::unique_ptr<T>&& newChild, Node* refChild)
    {
        if (!newChild)
            return nullptr;
        insertNode(newChild.get(), refChild, true);
        return newChild.release();
    }
    template <class T> T* appendChild(std::unique_ptr<T>&& newChild)
    {
        return insertBefore(std::move(newChild), nullptr);
    }
    // Makes a node of this document (an Element or a Text, from the arguments of its
    // constructor after the arena) and links it as the last child. A new node is none of the
    // things insertBefore refuses, so nothing is checked; the node passes to the tree only once
    // it is made. For nodes that can have children (see NodeMaking.h).
    template <class T, class... Args> T* appendNew(Args&&... args);
    // Moves a node that is already linked into this document to its new place.
    Node* insertBefore(Node* linkedChild, Node* refChild);
    Node* appendChild(Node* linkedChild) { return insertBefore(linkedChild, nullptr); }

    // Unlinks a child and hands it to the caller. DOMException 8 when it is not a child.
    std::unique_ptr<Node> removeChild(Node* oldChild);
    // Moves a child's own children, in their order, into its place, and hands the child, now
    // without children, to the caller: one splice, however many children. DOMException 8 when
    // it is not a child.
    std::unique_ptr<Node> replaceWithChildren(Node* oldChild);
    // Puts newChild in oldChild's place and hands oldChild to the caller.
    std::unique_ptr<Node> replaceChild(std::unique_ptr<Node>&& newChild, Node* oldChild);
    std::unique_ptr<Node> replaceChild(Node* linkedChild, Node* oldChild);

    // A copy with the same type, name, value, owner document and node flags, not linked;
    // deep copies the children as well.
    virtual std::unique_ptr<Node> cloneNode(bool deep) const = 0;

    // Node flags: bits the model never interprets (alias marks of the property trees).
    void setNodeFlags(uint32_t mask) { m_flags |= mask; }
    void clearNodeFlags(uint32_t mask) { m_flags &= ~mask; }
    uint32_t getNodeFlags() const { return m_flags; }
    bool testNodeFlags(uint32_t mask) const { return (m_flags & mask) != 0; }

    // Deletes every child.
    void deleteChildren();
    // True when node is this node or one of its ancestors.
    bool isSelfOrAncestor(const Node* node) const;
    // True when node is a direct child.
    bool isChild(const Node* node) const;

    // The arena the node's document makes its nodes in (the document's own for a document).
    NodeArena& arena() const { return *m_arena; }

protected:
    // What a node that can have children keeps of them (see ParentNode). The first child's
    // previous link is the last child, so that appending needs no member of its own.
    struct ChildLinks {
        Node* first = nullptr;
        uint32_t count = 0;
        uint32_t version = 0;
    };
    // Null for the kinds of node that never have children (texts, instructions).
    ChildLinks* childLinks();
    const ChildLinks* childLinks() const { return const_cast<Node*>(this)->childLinks(); }

    // name: a name kept by the arena (or a static one); the node starts held by its maker.
    Node(uint16_t type, NodeArena* arena, const XPString* name);

    // Copies the node flags and, when deep, clones of the children into copy.
    void copyInto(Node& copy, bool deep) const;

    // A document makes its arena after the node part is built.
    void adoptArena(NodeArena* arena) { m_arena = arena; }

    // The node now belongs to a tree or a map, or passes back to a caller's pointer.
    void linked();
    void released();

    // A document going: the subtree's nodes give up only what they hold outside the arena (long
    // texts); their storage goes with the arena's blocks, so no destructor runs for them.
    void abandonChildren() noexcept;
    // Unlinks every descendant and hands each to drop(node, pending) once its children are
    // taken off it. Iterative, so that neither long sibling chains nor deep trees grow the
    // stack: the nodes still to drop are one list linked through their next pointers, and each
    // node's children are put at its front before the node goes.
    template <typename Drop>
    void dropChildren(Drop drop) noexcept(noexcept(drop(std::declval<Node*>(), std::declval<Node*&>())))
    {
        ChildLinks* links = childLinks();
        if (!links)
            return;
        Node* pending = links->first;
        links->first = nullptr;
        links->count = 0;
        while (pending) {
            Node* node = pending;
            pending = node->m_next;
            if (ChildLinks* below = node->childLinks(); below && below->first) {
                below->first->m_previous->m_next = pending;
                pending = below->first;
                below->first = nullptr;
                below->count = 0;
            }
            drop(node, pending);
        }
    }
    // What one node holds outside the arena; nodes it owns besides its children (an element's
    // attributes) are put on the pending list.
    virtual void abandon(Node*& pending) noexcept;
    static void putPending(Node*& pending, Node* node) noexcept
    {
        node->m_next = pending;
        pending = node;
    }

    static const XPString& textNodeName()
    {
        static const XPString name = "#text";
        return name;
    }

private:
    friend class NodeArena;
    friend class NamedNodeMap;
    template <class T> friend class NodeMaker;

    void insertNode(Node* newChild, Node* refChild, bool fresh);
    // Links a new node of this node's arena, without children, after the last child.
    void linkNew(Node* newChild);
    void unlink(Node* child);
    bool isFirstChild() const { return m_parent && m_parent->getFirstChild() == this; }

    const XPString* m_name;
    // The small members side by side.
    uint8_t m_type;
    // Where the storage came from (0 the heap, else the arena size it was cut to, in granules).
    uint8_t m_granules = 0;
    // Owned by a std::unique_ptr outside any tree: keeps the arena alive.
    bool m_held = false;
    uint32_t m_flags = 0;
    NodeArena* m_arena;
    Node* m_parent = nullptr;
    Node* m_previous = nullptr;
    Node* m_next = nullptr;
};

// A node that can have children (elements, attributes, documents); texts and instructions
// leave the child members out. The children are owned: the destructor deletes them (without
// recursing over siblings).
class ParentNode : public Node {
public:
    ~ParentNode() override { deleteChildren(); }

protected:
    using Node::Node;

private:
    friend class Node;

    ChildLinks m_children;
};

inline Node::ChildLinks* Node::childLinks()
{
    const bool parent = m_type == ELEMENT_NODE || m_type == ATTRIBUTE_NODE || m_type == DOCUMENT_NODE;
    return parent ? &static_cast<ParentNode*>(this)->m_children : nullptr;
}

// Makes nodes of one kind in an arena (the document's factories and the clones use it).
template <class T> class NodeMaker {
public:
    template <class... Args> static std::unique_ptr<T> make(NodeArena& arena, Args&&... args);
};

// The number of element children.
size_t countElementChildren(const Node* node);

// Counts the element and text children; true when either count is not 0.
bool CountChildren(const Node* node, int& elements, int& texts);

} // namespace XmpKit
