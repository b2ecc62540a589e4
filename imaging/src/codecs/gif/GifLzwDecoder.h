#pragma once

#include "GifReadAhead.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Decodes the LZW image data of one GIF frame (the code size byte and the data sub-blocks)
// into lines of pixel indices. Corrupt data never fails: decoding stops where the data stops
// making sense and the caller learns how many codes were bad.
class GifLzwDecoder {
public:
    // Receives each full line (and a partial last line); a negative result ends the frame.
    using LineSink = std::function<int(uint8_t* line, int length)>;

    static constexpr int kBadCodeSize = -20;
    static constexpr int kNoMemory = -10;

    // Returns 0 at the end of the data, or the negative result of a failed read or of the
    // sink. badCodes counts codes that pointed past the table and chains that did not end.
    int decode(GifReadAhead& input, int lineLength, const LineSink& sink, int& badCodes);

    // Consumes the rest of the frame's sub-blocks up to and including the terminator.
    void skipToTerminator(GifReadAhead& input);

private:
    static constexpr int kMaxCodes = 4096;

    void init(int size);
    int nextCode(GifReadAhead& input);
    int readSubBlock(GifReadAhead& input);

    int m_codeSize = 0;
    int m_initialSize = 0;
    int m_clear = 0;
    int m_end = 0;
    int m_firstFree = 0;
    int m_limit = 0;
    int m_nextFree = 0;
    int m_bytesLeft = 0;
    int m_bitsLeft = 0;
    uint32_t m_current = 0;
    std::array<uint8_t, 257> m_block{};
    int m_blockPos = 0;
    bool m_terminatorSeen = false;
    std::array<uint8_t, kMaxCodes> m_stack{};
    std::array<uint8_t, kMaxCodes> m_suffix{};
    std::array<uint16_t, kMaxCodes> m_prefix{};
    std::vector<uint8_t> m_line;
};
