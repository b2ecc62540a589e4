/*
 * Keeps two levels of bits in step: taking or releasing a slot updates its word and that word's
 * full mark, so the search can skip 64 full words at a time.
 */
#include "ObjectSlots.h"

#include <bit>

namespace platform::gdi {

namespace {

constexpr size_t kBits = 64;

size_t wordsFor(size_t bits)
{
    return (bits + kBits - 1) / kBits;
}

} // namespace

ObjectSlots::ObjectSlots(size_t count)
    : m_count(count)
    , m_taken(wordsFor(count))
    , m_fullWords(wordsFor(m_taken.size()))
{ }

size_t ObjectSlots::lowestFree() const
{
    for (size_t group = 0; group < m_fullWords.size(); ++group) {
        if (m_fullWords[group] == ~uint64_t{0})
            continue;
        // With slots 0 to 69 taken, only word 0 is marked full, so word 1 is chosen; its six low
        // ones give 64 + 6 = 70.
        const size_t word = group * kBits + static_cast<size_t>(std::countr_one(m_fullWords[group]));
        // When every word is full, the first clear mark can lie past the last word, which means no
        // slot is free.
        if (word >= m_taken.size())
            break;
        // Bits past the last slot are never set: a word whose slots are all taken answers count().
        return word * kBits + static_cast<size_t>(std::countr_one(m_taken[word]));
    }
    return m_count;
}

void ObjectSlots::take(size_t slot)
{
    if (slot >= m_count)
        return;
    const size_t word = slot / kBits;
    m_taken[word] |= uint64_t{1} << (slot % kBits);
    if (m_taken[word] == ~uint64_t{0})
        m_fullWords[word / kBits] |= uint64_t{1} << (word % kBits);
}

void ObjectSlots::release(size_t slot)
{
    if (slot >= m_count)
        return;
    const size_t word = slot / kBits;
    m_taken[word] &= ~(uint64_t{1} << (slot % kBits));
    // One free slot is enough to make the word not full, so the mark is cleared without testing
    // it.
    m_fullWords[word / kBits] &= ~(uint64_t{1} << (word % kBits));
}

} // namespace platform::gdi
