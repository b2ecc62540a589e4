/*
 * Keeps elements in separately allocated nodes, linked forwards by owning pointers and backwards
 * by plain ones. A POSITION is the node's address in disguise, so lookups by position are direct,
 * and the null position marks the end of a walk. Insertions end in the private insertBefore and
 * single removals in RemoveAt; these two keep the head, tail, back links and count in step. The
 * derived classes fix the element type, and the typed wrapper adds casts over such a list.
 */
#pragma once

// The class library's doubly linked lists. Positions stay valid while their element is in
// the list. Asking an empty list for its head or tail throws CInvalidArgException.

#include "platform/afx/CString.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/Position.h"

#include <memory>

// TYPE is what a node stores and ARG_TYPE is how values are passed in, so a list can hold CString
// and take LPCTSTR.
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
    struct Node {
        explicit Node(ARG_TYPE value)
            : data(value)
        { }
        std::unique_ptr<Node> next; // each node owns the one after it
        Node* prev = nullptr;
        TYPE data;
    };

public:
    // The block size is the class library's allocation step; nodes here are single.
    explicit CList(INT_PTR blockSize = 10) { }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return nonEmpty(m_head.get())->data; }
    const TYPE& GetHead() const { return nonEmpty(m_head.get())->data; }
    TYPE& GetTail() { return nonEmpty(m_tail)->data; }
    const TYPE& GetTail() const { return nonEmpty(m_tail)->data; }

    // The value is copied out first because RemoveAt destroys the node that holds it.
    TYPE RemoveHead()
    {
        TYPE value = GetHead();
        RemoveAt(toPosition(m_head.get()));
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = GetTail();
        RemoveAt(toPosition(m_tail));
        return value;
    }
    POSITION AddHead(ARG_TYPE value) { return insertBefore(m_head.get(), value); }
    POSITION AddTail(ARG_TYPE value) { return insertBefore(nullptr, value); }
    void AddTail(const CList* other)
    {
        for (const Node* n = other->m_head.get(); n; n = n->next.get())
            AddTail(n->data);
    }
    // Walks the other list from its tail, since each AddHead goes in front of the last: adding [1,
    // 2] to [3] puts 2 and then 1 in front, giving [1, 2, 3].
    void AddHead(const CList* other)
    {
        for (const Node* n = other->m_tail; n; n = n->prev)
            AddHead(n->data);
    }
    void RemoveAll()
    {
        // Unlinked one at a time, so that a long list does not recurse on destruction.
        while (m_head)
            m_head = std::move(m_head->next);
        m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return toPosition(m_head.get()); }
    POSITION GetTailPosition() const { return toPosition(m_tail); }
    // Returns the element at the position and moves the position on before returning. The caller
    // may therefore remove the element just returned and go on walking; after the last element the
    // position is null.
    TYPE& GetNext(POSITION& position)
    {
        Node* n = toNode(position);
        position = toPosition(n->next.get());
        return n->data;
    }
    const TYPE& GetNext(POSITION& position) const
    {
        const Node* n = toNode(position);
        position = toPosition(n->next.get());
        return n->data;
    }
    TYPE& GetPrev(POSITION& position)
    {
        Node* n = toNode(position);
        position = toPosition(n->prev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& position) const
    {
        const Node* n = toNode(position);
        position = toPosition(n->prev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return toNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return toNode(position)->data; }
    void SetAt(POSITION position, ARG_TYPE value) { toNode(position)->data = value; }
    // A null position means the head here and the tail in InsertAfter.
    POSITION InsertBefore(POSITION position, ARG_TYPE value)
    {
        return position ? insertBefore(toNode(position), value) : AddHead(value);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE value)
    {
        return position ? insertBefore(toNode(position)->next.get(), value) : AddTail(value);
    }
    void RemoveAt(POSITION position)
    {
        Node* n = toNode(position);
        Node* prev = n->prev;
        // The one pointer that owns this node: the previous node's next, or m_head for the first.
        std::unique_ptr<Node>& owner = prev ? prev->next : m_head;
        // Taking ownership into a local keeps the node alive while its successor is handed to the
        // owner. The node is freed on return, with its next already empty, so the rest of the list
        // is untouched.
        std::unique_ptr<Node> removed = std::move(owner);
        owner = std::move(removed->next);
        if (owner)
            owner->prev = prev;
        else
            m_tail = prev;
        --m_count;
    }

    // The search begins after startAfter, so passing back the last result finds the next
    // duplicate. Elements are compared with ==, which for the pointer lists means the same
    // address.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        const Node* n = startAfter ? toNode(startAfter)->next.get() : m_head.get();
        for (; n; n = n->next.get()) {
            if (n->data == value)
                return toPosition(n);
        }
        return nullptr;
    }
    // Counts from the head, so the cost grows with the index. An index outside 0 to m_count - 1
    // gives null instead of throwing.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        const Node* n = m_head.get();
        while (index-- > 0)
            n = n->next.get();
        return toPosition(n);
    }

private:
    static POSITION toPosition(const Node* node)
    {
        return reinterpret_cast<POSITION>(const_cast<Node*>(node));
    }
    static Node* toNode(POSITION position)
    {
        if (!position)
            AfxThrowInvalidArgException();
        return reinterpret_cast<Node*>(position);
    }
    static Node* nonEmpty(Node* node)
    {
        if (!node)
            AfxThrowInvalidArgException();
        return node;
    }

    // A null before appends. The node is built before any link changes, so if copying the value
    // throws, the list is as it was.
    POSITION insertBefore(Node* before, ARG_TYPE value)
    {
        auto node = std::make_unique<Node>(value);
        Node* raw = node.get();
        Node* prev = before ? before->prev : m_tail;
        std::unique_ptr<Node>& owner = prev ? prev->next : m_head;
        // The new node must take over its successor before the owner is overwritten. In [A, C],
        // inserting B before C moves C from A's next to B's next, then sets C's prev to B and A's
        // next to B.
        node->next = std::move(owner);
        node->prev = prev;
        if (node->next)
            node->next->prev = raw;
        else
            m_tail = raw;
        owner = std::move(node);
        ++m_count;
        return toPosition(raw);
    }

    std::unique_ptr<Node> m_head;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// Holds pointers without owning what they point to: removing an element or destroying the list
// frees nodes alone. The same goes for CPtrList.
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};
class CStringList : public CList<CString, LPCTSTR> {
public:
    using CList::CList;
};

// A pointer list whose elements are of one pointer type.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS {
public:
    using BASE_CLASS::BASE_CLASS;
    // The cast is unchecked, so what was stored must really be a TYPE. These members hide the
    // base's versions of the same names.
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetNext(position)); }
    TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    POSITION AddHead(TYPE value) { return BASE_CLASS::AddHead(value); }
    POSITION AddTail(TYPE value) { return BASE_CLASS::AddTail(value); }
};
