/*
 * Finds a key by hashing it, taking the remainder by the table size and walking that bucket's
 * chain of owned associations. The private find serves both Lookup and operator[], which adds a
 * missing key, while RemoveKey walks the chain itself because it must relink it. The table never
 * grows with the entries, so chains lengthen as the map fills. A walk's POSITION is the address of
 * the next association, or a marker before the first step.
 */
#pragma once

// The class library's hash maps. A map has a fixed number of buckets (17 unless
// InitHashTable chose another before the first entry); a walk with GetStartPosition and
// GetNextAssoc goes through the buckets in order and through each bucket newest first, so
// its order depends on the keys' hashes and the table size, as callers of the library see.

#include "platform/afx/CString.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/Position.h"

#include <memory>
#include <type_traits>
#include <vector>

template <class ARG_KEY> UINT HashKey(ARG_KEY key)
{
    // This test must come first: LPCTSTR is itself a pointer, and the next branch would hash the
    // address, putting equal texts in different buckets.
    if constexpr (std::is_convertible_v<ARG_KEY, LPCTSTR>)
        return HashKeyString(key);
    else if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<uintptr_t>(key) >> 4);
}

// The ARG_ types are those that keys and values are passed as; the other two are stored.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
    struct Assoc {
        Assoc(ARG_KEY k, UINT h)
            : key(k)
            , hash(h)
        { }
        std::unique_ptr<Assoc> next; // each association owns the next of its bucket
        KEY key;
        VALUE value{};
        UINT hash;
    };

public:
    explicit CMap(INT_PTR blockSize = 10) { }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    UINT GetHashTableSize() const { return m_hashSize; }
    // Takes effect only while the map is empty, as in the class library.
    void InitHashTable(UINT hashSize, BOOL allocateNow = TRUE)
    {
        // Buckets can remain after RemoveKey took the last entry. Clearing them makes the next
        // insertion build a table of the new size.
        if (m_count == 0 && hashSize > 0) {
            m_buckets.clear();
            m_hashSize = hashSize;
        }
    }

    // On a miss value is left untouched.
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* assoc = find(key);
        if (!assoc)
            return FALSE;
        value = assoc->value;
        return TRUE;
    }
    // Reading a missing key inserts it with a zero or default value; use Lookup to test without
    // adding. The reference stays good until that key is removed, because associations never move.
    VALUE& operator[](ARG_KEY key)
    {
        if (Assoc* assoc = find(key))
            return assoc->value;
        if (m_buckets.empty())
            m_buckets.resize(m_hashSize);
        const UINT hash = HashKey<ARG_KEY>(key);
        auto assoc = std::make_unique<Assoc>(key, hash);
        std::unique_ptr<Assoc>& head = m_buckets[hash % m_hashSize];
        assoc->next = std::move(head);
        head = std::move(assoc);
        ++m_count;
        // Read through head, since assoc gave up its pointer just above.
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key);
        // Follows the owning pointers rather than the associations, so the first of a chain and a
        // later one are unlinked in the same way.
        for (std::unique_ptr<Assoc>* link = &m_buckets[hash % m_hashSize]; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                *link = std::move((*link)->next);
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (auto& bucket : m_buckets) {
            // Freed one at a time, so a long chain does not recurse.
            while (bucket)
                bucket = std::move(bucket->next);
        }
        m_buckets.clear();
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : BEFORE_START_POSITION; }
    // The position moves on before returning, so the association just returned may be removed
    // during a walk. With WORD keys 16, 32 and 288 added in that order to 17 buckets, the hashes
    // are 1, 2 and 18; 18 falls in bucket 1 ahead of 16, so the walk gives 288, 16, 32.
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        const Assoc* assoc = position == BEFORE_START_POSITION ? firstFrom(0) : toAssoc(position);
        if (!assoc)
            AfxThrowInvalidArgException();
        key = assoc->key;
        value = assoc->value;
        // At a chain's end the stored hash tells which bucket this was, without hashing the key
        // again.
        const Assoc* next = assoc->next ? assoc->next.get() : firstFrom(assoc->hash % m_hashSize + 1);
        position = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
    }

private:
    Assoc* find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* a = m_buckets[HashKey<ARG_KEY>(key) % m_hashSize].get(); a; a = a->next.get()) {
            if (a->key == key)
                return a;
        }
        return nullptr;
    }
    const Assoc* firstFrom(size_t bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket) {
            if (m_buckets[bucket])
                return m_buckets[bucket].get();
        }
        return nullptr;
    }
    static const Assoc* toAssoc(POSITION position)
    {
        if (!position)
            AfxThrowInvalidArgException();
        return reinterpret_cast<const Assoc*>(position);
    }

    std::vector<std::unique_ptr<Assoc>> m_buckets; // made on the first insertion
    UINT m_hashSize = 17;
    INT_PTR m_count = 0;
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
// HashKey drops the low four bits, so keys 0 to 15 all share bucket 0.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};
