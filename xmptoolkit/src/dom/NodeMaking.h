#pragma once

// How a node is placed in its arena: the model's own files, and those that make nodes with
// Node::appendNew.

#include "dom/Node.h"
#include "dom/NodeArena.h"

namespace XmpKit {

template <class T>
template <class... Args>
std::unique_ptr<T> NodeMaker<T>::make(NodeArena& arena, Args&&... args)
{
    static_assert(sizeof(T) <= NodeArena::kLargest);
    void* storage = arena.allocate(sizeof(T));
    T* node = nullptr;
    try {
        node = ::new (storage) T(arena, std::forward<Args>(args)...);
    } catch (...) {
        arena.release(storage, sizeof(T));
        throw;
    }
    node->m_granules = static_cast<uint8_t>((sizeof(T) + NodeArena::kGranule - 1) / NodeArena::kGranule);
    return std::unique_ptr<T>(node);
}

template <class T, class... Args> T* Node::appendNew(Args&&... args)
{
    std::unique_ptr<T> made = NodeMaker<T>::make(arena(), std::forward<Args>(args)...);
    linkNew(made.get());
    return made.release();
}

} // namespace XmpKit
