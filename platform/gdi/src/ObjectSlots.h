#pragma once

// Which slots of a metafile's object table are taken. A header may claim tens of thousands of
// slots that no record ever fills, so the table costs a bit a slot and finds the lowest free
// one through a second level of bits that marks the full words.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

class ObjectSlots {
public:
    explicit ObjectSlots(size_t count);

    size_t count() const { return m_count; }
    // The lowest free slot, or count() when every slot is taken.
    size_t lowestFree() const;
    // Slots at or past count() are ignored.
    void take(size_t slot);
    void release(size_t slot);

private:
    size_t m_count = 0;
    std::vector<uint64_t> m_taken; // a bit a slot
    std::vector<uint64_t> m_fullWords; // a bit a word of m_taken, set when all its slots are taken
};

} // namespace platform::gdi
