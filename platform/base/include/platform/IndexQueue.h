#pragma once

// A first-in, first-out queue of indices on one buffer that grows to the most it has held and
// then stays: pushing and popping allocate nothing from then on. (A deque used as a queue makes
// and frees a block whenever its ends cross one, so a program that makes and frees objects in
// turn keeps allocating.)

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

class IndexQueue {
public:
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }

    // Adds at the back.
    void push(size_t value)
    {
        if (m_size == m_buffer.size())
            grow();
        m_buffer[(m_head + m_size) % m_buffer.size()] = value;
        ++m_size;
    }

    // Takes the oldest; the queue must not be empty.
    size_t pop()
    {
        const size_t value = m_buffer[m_head];
        m_head = (m_head + 1) % m_buffer.size();
        --m_size;
        return value;
    }

private:
    // Twice the room, the oldest first.
    void grow()
    {
        std::vector<size_t> bigger(std::max<size_t>(16, 2 * m_buffer.size()));
        for (size_t i = 0; i < m_size; ++i)
            bigger[i] = m_buffer[(m_head + i) % m_buffer.size()];
        m_buffer = std::move(bigger);
        m_head = 0;
    }

    std::vector<size_t> m_buffer;
    size_t m_head = 0;
    size_t m_size = 0;
};

} // namespace platform
