#include "GifLzwDecoder.h"

void GifLzwDecoder::init(int size)
{
    m_initialSize = size;
    m_codeSize = size + 1;
    m_limit = 1 << m_codeSize;
    m_clear = 1 << size;
    m_end = m_clear + 1;
    m_firstFree = m_nextFree = m_clear + 2;
    m_bytesLeft = 0;
    m_bitsLeft = 0;
    m_blockPos = 0;
    m_terminatorSeen = false;
    // The tables are not cleared: an entry is read only below the next free code, and every
    // entry from the first free code up is written before the next free code passes it. A
    // frame without data then costs no more than its header.
}

// Reads the next data sub-block; its size, 0 for the terminator, or a negative read failure.
int GifLzwDecoder::readSubBlock(GifReadAhead& input)
{
    const int size = input.next();
    if (size == 0)
        m_terminatorSeen = true;
    if (size <= 0)
        return size;
    for (int i = 0; i < size; ++i) {
        const int byte = input.next();
        if (byte < 0)
            return byte;
        m_block[i] = static_cast<uint8_t>(byte);
    }
    m_blockPos = 0;
    m_bytesLeft = size;
    return size;
}

int GifLzwDecoder::nextCode(GifReadAhead& input)
{
    // Bits are taken least significant first.
    if (m_bitsLeft == 0) {
        if (m_bytesLeft <= 0) {
            const int size = readSubBlock(input);
            if (size < 0)
                return size;
            if (size == 0)
                return m_end;
        }
        m_current = m_block[m_blockPos++];
        m_bitsLeft = 8;
        --m_bytesLeft;
    }
    uint32_t code = m_current >> (8 - m_bitsLeft);
    while (m_codeSize > m_bitsLeft) {
        if (m_bytesLeft <= 0) {
            const int size = readSubBlock(input);
            if (size < 0)
                return size;
            if (size == 0)
                return m_end;
        }
        m_current = m_block[m_blockPos++];
        code |= m_current << m_bitsLeft;
        m_bitsLeft += 8;
        --m_bytesLeft;
    }
    m_bitsLeft -= m_codeSize;
    return static_cast<int>(code & ((1u << m_codeSize) - 1));
}

int GifLzwDecoder::decode(GifReadAhead& input, int lineLength, const LineSink& sink, int& badCodes)
{
    badCodes = 0;
    const int size = input.next();
    if (size < 0)
        return size;
    if (size < 2 || size > 9)
        return kBadCodeSize;
    init(size);

    // The line buffer is kept from frame to frame and grown when a wider frame's first pixel
    // comes, not before: a frame may name 65535 columns and hold no pixel.
    std::vector<uint8_t>& line = m_line;
    const size_t lineBytes = static_cast<size_t>(lineLength) + 1;
    int filled = 0;
    auto put = [&](uint8_t pixel) -> int {
        if (filled == 0 && line.size() < lineBytes) {
            try {
                line.resize(lineBytes);
            } catch (...) {
                return kNoMemory;
            }
        }
        line[filled++] = pixel;
        if (filled == lineLength) {
            filled = 0;
            return sink(line.data(), lineLength);
        }
        return 0;
    };

    int oldCode = 0;
    int firstChar = 0;
    int code = nextCode(input);
    while (code != m_end) {
        if (code < 0)
            return 0;
        if (code == m_clear) {
            m_codeSize = m_initialSize + 1;
            m_limit = 1 << m_codeSize;
            m_nextFree = m_firstFree;
            do {
                code = nextCode(input);
            } while (code == m_clear);
            if (code == m_end)
                break;
            if (code < 0)
                return 0;
            if (code >= m_nextFree)
                code = 0;
            oldCode = firstChar = code;
            const int result = put(static_cast<uint8_t>(code));
            if (result < 0)
                return result;
        } else {
            const int thisCode = code;
            int depth = 0;
            if (code >= m_nextFree) {
                if (code > m_nextFree)
                    ++badCodes;
                code = oldCode;
                m_stack[depth++] = static_cast<uint8_t>(firstChar);
            }
            // A damaged table can hold chains longer than the stack, even cycles.
            while (code >= m_firstFree) {
                if (depth >= kMaxCodes - 1) {
                    ++badCodes;
                    return 0;
                }
                m_stack[depth++] = m_suffix[code];
                code = m_prefix[code];
            }
            m_stack[depth++] = static_cast<uint8_t>(code);
            if (m_nextFree < m_limit) {
                firstChar = code;
                m_suffix[m_nextFree] = static_cast<uint8_t>(code);
                m_prefix[m_nextFree] = static_cast<uint16_t>(oldCode);
                ++m_nextFree;
                oldCode = thisCode;
            }
            if (m_nextFree >= m_limit && m_codeSize < 12) {
                m_limit <<= 1;
                ++m_codeSize;
            }
            while (depth > 0) {
                const int result = put(m_stack[--depth]);
                if (result < 0)
                    return result;
            }
        }
        code = nextCode(input);
    }
    if (filled > 0) {
        const int result = sink(line.data(), filled);
        if (result < 0)
            return result;
    }
    return 0;
}

void GifLzwDecoder::skipToTerminator(GifReadAhead& input)
{
    // Sub-blocks left after the end code belong to this frame too.
    while (!m_terminatorSeen) {
        if (m_bytesLeft > 0) {
            m_bytesLeft = 0;
            continue;
        }
        if (readSubBlock(input) < 0)
            return;
        m_bytesLeft = 0;
    }
}
