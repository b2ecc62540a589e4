#pragma once

// Handles (windows, device contexts, drawing objects, menus, hooks, image lists, drops,
// global blocks) are validated entries of a table, never raw pointers: a stale, foreign or
// forged handle finds nothing. A handle's value carries the table's kind tag, the entry's
// index and the entry's generation, which grows each time the entry is reused, so a freed
// handle's value is not handed out again.

#include "platform/IndexQueue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

template <class Object> class HandleTable {
public:
    // kindTag: 1..255, different for every table, so that one kind's handle is refused by
    // another kind's table.
    explicit HandleTable(unsigned kindTag)
        : m_tag(kindTag & 0xFF)
    { }

    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // Adds an object and answers its handle value (never 0).
    uintptr_t add(std::shared_ptr<Object> object)
    {
        std::lock_guard lock(m_mutex);
        size_t index;
        if (!m_free.empty()) {
            index = m_free.pop();
        } else {
            index = m_slots.size();
            if (index >= kMaxIndex)
                return 0;
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        return encode(index, slot.generation);
    }

    // The object of a live handle, or null for any other value.
    std::shared_ptr<Object> get(uintptr_t handle) const
    {
        std::lock_guard lock(m_mutex);
        const Slot* slot = find(handle);
        return slot ? slot->object : nullptr;
    }

    bool contains(uintptr_t handle) const { return get(handle) != nullptr; }

    // Frees a handle; answers the object it held (null when the handle was not live).
    std::shared_ptr<Object> remove(uintptr_t handle)
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = const_cast<Slot*>(find(handle));
        if (!slot)
            return nullptr;
        std::shared_ptr<Object> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = (slot->generation + 1) & kMaxGeneration;
        if (slot->generation == 0)
            slot->generation = 1;
        m_free.push(static_cast<size_t>(&*slot - m_slots.data()));
        return object;
    }

    // How many handles are live.
    size_t size() const
    {
        std::lock_guard lock(m_mutex);
        size_t n = 0;
        for (const Slot& slot : m_slots)
            n += slot.object != nullptr;
        return n;
    }

    // Every live handle, in index order.
    std::vector<uintptr_t> handles() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<uintptr_t> result;
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].object)
                result.push_back(encode(i, m_slots[i].generation));
        return result;
    }

private:
    static constexpr unsigned kIndexBits = 20;
    static constexpr unsigned kTagBits = 8;
    static constexpr size_t kMaxIndex = (size_t{1} << kIndexBits) - 1;
    static constexpr uint64_t kMaxGeneration
        = sizeof(uintptr_t) >= 8 ? (uint64_t{1} << 34) - 1 : (uint64_t{1} << 3) - 1;

    struct Slot {
        std::shared_ptr<Object> object;
        uint64_t generation = 1;
    };

    uintptr_t encode(size_t index, uint64_t generation) const
    {
        // index + 1 keeps every handle value non-zero.
        return static_cast<uintptr_t>(
            (generation << (kIndexBits + kTagBits)) | (uint64_t{m_tag} << kIndexBits) | (index + 1));
    }

    const Slot* find(uintptr_t handle) const
    {
        const uint64_t value = handle;
        const size_t index = static_cast<size_t>(value & kMaxIndex);
        const unsigned tag = static_cast<unsigned>((value >> kIndexBits) & 0xFF);
        const uint64_t generation = value >> (kIndexBits + kTagBits);
        if (index == 0 || tag != m_tag || index - 1 >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index - 1];
        if (!slot.object || slot.generation != generation)
            return nullptr;
        return &slot;
    }

    const unsigned m_tag;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    IndexQueue m_free; // the oldest freed is reused first, so values stay apart longer
};

} // namespace platform
