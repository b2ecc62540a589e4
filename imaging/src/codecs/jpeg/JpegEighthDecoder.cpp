#include "codecs/jpeg/JpegEighthDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Codes up to this long are found with one look-up; longer ones are rare.
constexpr int kFastBits = 12;
constexpr int kMostCodeBits = 16;
// In a pass entry: the last term it passes is the block's end.
constexpr uint16_t kEndOfBlock = 0x80;

// Where the n-th coefficient of a block's zigzag order stands in the 8 x 8 block.
constexpr std::array<uint8_t, 64> kNaturalOrder = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12,
    19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A Huffman table as the decoder walks it: codes up to kFastBits long by a look-up of the next
// kFastBits bits, longer ones by the largest code of each length.
struct HuffmanTable {
    // (code length << 8) | symbol; 0 where the bits start no code that short.
    std::array<uint16_t, 1 << kFastBits> fast{};
    // For passing AC terms over: as many whole terms as the next kFastBits bits start, as
    // (their bits, values included) << 8 | how far they move through the block, with
    // kEndOfBlock where the last of them ends it; 0 where the bits start no short code.
    std::array<uint16_t, 1 << kFastBits> pass{};
    // The symbol of a longer code: for each length the largest code (-1 where none) and what
    // to add to a code to find its symbol's place.
    std::array<int32_t, kMostCodeBits + 1> largest{};
    std::array<int32_t, kMostCodeBits + 1> offset{};
    std::array<uint8_t, 256> symbols{};

    // False for a table libjpeg would refuse, which the caller then meets in libjpeg's words.
    bool Build(const JHUFF_TBL* table, bool dc)
    {
        if (table == nullptr)
            return false;
        int count = 0;
        for (int length = 1; length <= kMostCodeBits; ++length)
            count += table->bits[length];
        if (count > 256)
            return false;
        std::copy(std::begin(table->huffval), std::end(table->huffval), symbols.begin());
        for (int i = 0; i < count; ++i)
            if (dc && symbols[static_cast<size_t>(i)] > 15)
                return false;
        uint32_t code = 0;
        int next = 0;
        for (int length = 1; length <= kMostCodeBits; ++length) {
            const int codes = table->bits[length];
            offset[static_cast<size_t>(length)] = next - static_cast<int32_t>(code);
            for (int i = 0; i < codes; ++i, ++code, ++next) {
                if (length > kFastBits)
                    continue;
                const int spare = kFastBits - length;
                const uint8_t symbol = symbols[static_cast<size_t>(next)];
                const auto entry = static_cast<uint16_t>((length << 8) | symbol);
                std::fill(fast.begin() + (code << spare), fast.begin() + ((code + 1) << spare), entry);
            }
            largest[static_cast<size_t>(length)] = codes > 0 ? static_cast<int32_t>(code) - 1 : -1;
            if (code >= (1u << length))
                return false; // more codes than the length has room for
            code <<= 1;
        }
        for (uint32_t window = 0; window < pass.size(); ++window)
            pass[window] = passing(window);
        return true;
    }

    // The pass entry of a window of kFastBits bits. A term whose code lies wholly in the window
    // is taken, its value's bits whether in the window or not; the moves stay below 64, so
    // that the caller can tell when a block ends without an end-of-block code.
    uint16_t passing(uint32_t window) const
    {
        constexpr uint32_t kMask = (1u << kFastBits) - 1;
        int used = 0;
        int moves = 0;
        bool first = true;
        while (used < kFastBits) {
            const uint16_t entry = fast[(window << used) & kMask];
            const int length = entry >> 8;
            if (entry == 0 || length > kFastBits - used)
                break;
            const int run = (entry & 0xFF) >> 4;
            const int size = entry & 15;
            const int move = size != 0 ? run + 1 : run == 15 ? 16 : 0;
            if (move == 0) {
                used += length;
                return static_cast<uint16_t>((used << 8) | moves | kEndOfBlock);
            }
            if (!first && moves + move > 63)
                break;
            used += length + size;
            moves += move;
            first = false;
        }
        return first ? 0 : static_cast<uint16_t>((used << 8) | moves);
    }
};

// A value's bits as the signed value they stand for.
int extend(uint32_t value, int size)
{
    return value < (1u << (size - 1)) ? static_cast<int>(value) - (1 << size) + 1 : static_cast<int>(value);
}

constexpr int kNoMarker = -1;
constexpr int kEndOfData = 0x100;

// The entropy-coded bits, most significant first, with the stuffed zero after each 0xFF byte
// taken out. A marker (or the end of the data) ends them: past it the reader gives zero bits,
// as libjpeg does, and counts them, so that a decode that used any is found out.
class BitReader {
public:
    BitReader(const uint8_t* start, size_t count, const CJpegEighthDecoder::ReadMore& more)
        : m_more(more)
        , m_next(start)
        , m_end(start + count)
    { }

    // At least 32 bits in hand after this.
    void Need()
    {
        if (m_count < 32) [[unlikely]]
            Fill();
    }
    uint32_t Peek(int count) const { return static_cast<uint32_t>(m_bits >> (64 - count)); }
    void Skip(int count)
    {
        m_bits <<= count;
        m_count -= count;
    }
    uint32_t Take(int count)
    {
        const uint32_t value = Peek(count);
        Skip(count);
        return value;
    }

    // The next symbol of the table, and its code's length; -1 for bits that start no code.
    int Decode(const HuffmanTable& table, int& length) const
    {
        const uint16_t entry = table.fast[Peek(kFastBits)];
        if (entry != 0) {
            length = entry >> 8;
            return entry & 0xFF;
        }
        for (int bits = kFastBits + 1; bits <= kMostCodeBits; ++bits) {
            const auto code = static_cast<int32_t>(Peek(bits));
            if (code <= table.largest[static_cast<size_t>(bits)]) {
                length = bits;
                return table.symbols[static_cast<size_t>(code + table.offset[static_cast<size_t>(bits)])];
            }
        }
        return -1;
    }

    // Tops up the bits a caller's loop holds in registers.
    void TopUp(uint64_t& bits, int& count)
    {
        m_bits = bits;
        m_count = count;
        Fill();
        bits = m_bits;
        count = m_count;
    }

    // A block's DC difference; false for a bad code.
    bool ReadDc(const HuffmanTable& table, int& difference)
    {
        Need();
        const uint16_t entry = table.fast[Peek(kFastBits)];
        int length = entry >> 8;
        int size = entry & 0xFF;
        if (entry == 0) [[unlikely]] {
            size = Decode(table, length);
            if (size < 0)
                return false;
        }
        Skip(length);
        difference = size == 0 ? 0 : extend(Take(size), size);
        return true;
    }

    // Reads a block's DC difference and passes over its AC terms, the hottest loop of the decode: its bits
    // stay in registers between the rare top-ups. False for a bad code.
    bool PassBlock(const HuffmanTable& dc, const HuffmanTable& table, int& difference)
    {
        if (!ReadDc(dc, difference))
            return false;
        uint64_t bits = m_bits;
        int count = m_count;
        for (int k = 1; k < 64;) {
            if (count < 32) [[unlikely]]
                TopUp(bits, count);
            const uint16_t entry = table.pass[bits >> (64 - kFastBits)];
            // An entry is taken whole only where its terms all fall inside the block; the
            // term that reaches the block's last place ends it, and the bits after it are the
            // next block's.
            const int moves = entry & 0x7F;
            const bool ends = (entry & kEndOfBlock) != 0;
            if (entry != 0 && k + moves + (ends ? 1 : 0) <= 64) [[likely]] {
                bits <<= entry >> 8;
                count -= entry >> 8;
                if (ends)
                    break;
                k += moves;
                continue;
            }
            m_bits = bits;
            m_count = count;
            int length = 0;
            const int symbol = Decode(table, length);
            if (symbol < 0)
                return false;
            const int run = symbol >> 4;
            const int size = symbol & 15;
            Skip(length + size);
            bits = m_bits;
            count = m_count;
            if (size != 0)
                k += run + 1;
            else if (run == 15)
                k += 16;
            else
                break;
        }
        m_bits = bits;
        m_count = count;
        return true;
    }

    // Reads a block's DC difference and its AC terms into `block` (natural order, zeroed
    // before), its bits in registers as above. False for a bad code or a term past the block's end.
    bool ReadBlock(const HuffmanTable& dc, const HuffmanTable& table, int& difference, int16_t* block)
    {
        if (!ReadDc(dc, difference))
            return false;
        uint64_t bits = m_bits;
        int count = m_count;
        bool ok = true;
        for (int k = 1; k < 64;) {
            if (count < 32) [[unlikely]]
                TopUp(bits, count);
            int length = 0;
            int symbol = 0;
            const uint16_t entry = table.fast[bits >> (64 - kFastBits)];
            if (entry != 0) [[likely]] {
                length = entry >> 8;
                symbol = entry & 0xFF;
            } else {
                m_bits = bits;
                symbol = Decode(table, length);
                if (symbol < 0) {
                    ok = false;
                    break;
                }
            }
            bits <<= length;
            count -= length;
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (size != 0) {
                k += run;
                if (k > 63) {
                    ok = false;
                    break;
                }
                const auto value = static_cast<uint32_t>(bits >> (64 - size));
                bits <<= size;
                count -= size;
                block[kNaturalOrder[static_cast<size_t>(k)]] = static_cast<int16_t>(extend(value, size));
                ++k;
            } else if (run == 15) {
                k += 16;
            } else {
                break;
            }
        }
        m_bits = bits;
        m_count = count;
        return ok;
    }

    // Whether the bits used so far were all in the data.
    bool UsedOnlyData() const { return m_count >= m_padding; }

    // Ends a restart interval: the rest of its last byte is dropped, and the marker after it
    // must be restart marker `number` (0 to 7). False for anything else.
    bool Restart(int number)
    {
        if (m_marker == kNoMarker)
            Fill();
        if (m_marker != 0xD0 + number || !UsedOnlyData() || m_count - m_padding >= 8)
            return false;
        m_bits = 0;
        m_count = 0;
        m_padding = 0;
        m_marker = kNoMarker;
        return true;
    }

private:
    // Tops the bits up to more than 56.
    [[gnu::noinline]] void Fill()
    {
        while (m_count <= 56) {
            if (m_marker == kNoMarker && m_end - m_next >= 8) {
                // The bytes before the first 0xFF of the next eight at once: none of them
                // needs unstuffing.
                uint64_t word = 0;
                std::memcpy(&word, m_next, sizeof word);
                word = __builtin_bswap64(word);
                constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
                const uint64_t inverted = ~word;
                const uint64_t ffBytes = ~(((inverted & kLow7) + kLow7) | inverted | kLow7);
                const int clean = ffBytes == 0 ? 8 : __builtin_clzll(ffBytes) >> 3;
                const int whole = std::min((64 - m_count) >> 3, clean);
                if (whole > 0) {
                    const uint64_t taken = whole == 8 ? word : word & ~(~0ull >> (8 * whole));
                    m_bits |= taken >> m_count;
                    m_count += 8 * whole;
                    m_next += whole;
                    continue;
                }
            }
            int byte = 0;
            if (m_marker == kNoMarker) {
                byte = NextByte();
                if (byte == 0xFF) {
                    // Fill bytes may stand before a marker; 0xFF 0x00 is a data byte.
                    int after = NextByte();
                    while (after == 0xFF)
                        after = NextByte();
                    if (after == 0)
                        byte = 0xFF;
                    else
                        m_marker = after < 0 ? kEndOfData : after;
                } else if (byte < 0) {
                    m_marker = kEndOfData;
                }
            }
            if (m_marker != kNoMarker) {
                byte = 0;
                m_padding += 8;
            }
            m_bits |= static_cast<uint64_t>(byte) << (56 - m_count);
            m_count += 8;
        }
    }

    int NextByte()
    {
        if (m_next == m_end) {
            m_buffer.resize(kChunk);
            const size_t read = m_more ? m_more(m_buffer.data(), kChunk) : 0;
            m_next = m_buffer.data();
            m_end = m_next + read;
            if (read == 0)
                return -1;
        }
        return *m_next++;
    }

    static constexpr size_t kChunk = 64 * 1024;
    std::vector<uint8_t> m_buffer;
    const CJpegEighthDecoder::ReadMore& m_more;
    const uint8_t* m_next = nullptr;
    const uint8_t* m_end = nullptr;
    uint64_t m_bits = 0; // left-aligned
    int m_count = 0; // bits in m_bits
    int m_padding = 0; // zero bits given past the data's end
    int m_marker = kNoMarker;
};

// libjpeg's clamp after an inverse DCT: the value plus 128, wrapping as its table does for
// values out of any real picture's range.
uint8_t limitAfterTransform(int value)
{
    value &= 1023;
    if (value < 128)
        return static_cast<uint8_t>(value + 128);
    if (value < 512)
        return 255;
    if (value < 896)
        return 0;
    return static_cast<uint8_t>(value - 896);
}

int64_t descale(int64_t value, int bits)
{
    return (value + (int64_t{1} << (bits - 1))) >> bits;
}

// A block's one pixel at an eighth: its average.
uint8_t averageOf(int16_t dc, int16_t quant)
{
    return limitAfterTransform(static_cast<int>(descale(int64_t{dc} * quant, 3)));
}

// A block's 2 x 2 pixels at an eighth, by libjpeg's reduced transform, which uses the terms
// of rows and columns 0, 1, 3, 5 and 7.
void quarterOf(const int16_t* block, const int16_t* quant, uint8_t* top, uint8_t* bottom)
{
    constexpr int kConstBits = 13;
    constexpr int kPass1Bits = 2;
    constexpr int64_t k0720959822 = 5906;
    constexpr int64_t k0850430095 = 6967;
    constexpr int64_t k1272758580 = 10426;
    constexpr int64_t k3624509785 = 29692;
    const auto odd = [](int64_t t1, int64_t t3, int64_t t5, int64_t t7) {
        return t7 * -k0720959822 + t5 * k0850430095 + t3 * -k1272758580 + t1 * k3624509785;
    };
    std::array<int, 16> work{}; // two rows of eight
    for (int column = 0; column < 8; ++column) {
        if (column == 2 || column == 4 || column == 6)
            continue;
        const auto term = [&](int row) { return int64_t{block[8 * row + column]} * quant[8 * row + column]; };
        if (block[8 + column] == 0 && block[24 + column] == 0 && block[40 + column] == 0
            && block[56 + column] == 0) {
            const int dc = static_cast<int>(term(0) * (1 << kPass1Bits));
            work[static_cast<size_t>(column)] = dc;
            work[static_cast<size_t>(8 + column)] = dc;
            continue;
        }
        const int64_t even = term(0) * (int64_t{1} << (kConstBits + 2));
        const int64_t sum = odd(term(1), term(3), term(5), term(7));
        work[static_cast<size_t>(column)]
            = static_cast<int>(descale(even + sum, kConstBits - kPass1Bits + 2));
        work[static_cast<size_t>(8 + column)]
            = static_cast<int>(descale(even - sum, kConstBits - kPass1Bits + 2));
    }
    for (int row = 0; row < 2; ++row) {
        const int* w = work.data() + 8 * row;
        uint8_t* out = row == 0 ? top : bottom;
        if (w[1] == 0 && w[3] == 0 && w[5] == 0 && w[7] == 0) {
            out[0] = out[1] = limitAfterTransform(static_cast<int>(descale(w[0], kPass1Bits + 3)));
            continue;
        }
        const int64_t even = int64_t{w[0]} * (int64_t{1} << (kConstBits + 2));
        const int64_t sum = odd(w[1], w[3], w[5], w[7]);
        constexpr int kShift = kConstBits + kPass1Bits + 3 + 2;
        out[0] = limitAfterTransform(static_cast<int>(descale(even + sum, kShift)));
        out[1] = limitAfterTransform(static_cast<int>(descale(even - sum, kShift)));
    }
}

// libjpeg's YCbCr to RGB tables, in 16-bit fixed point.
struct ColourTables {
    std::array<int, 256> crToRed{};
    std::array<int, 256> cbToBlue{};
    std::array<int32_t, 256> crToGreen{};
    std::array<int32_t, 256> cbToGreen{};

    ColourTables()
    {
        constexpr int kScaleBits = 16;
        constexpr int32_t kHalf = 1 << (kScaleBits - 1);
        const auto fix = [](double x) { return static_cast<int32_t>(x * (1 << kScaleBits) + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const int32_t x = i - 128;
            crToRed[static_cast<size_t>(i)] = (fix(1.40200) * x + kHalf) >> kScaleBits;
            cbToBlue[static_cast<size_t>(i)] = (fix(1.77200) * x + kHalf) >> kScaleBits;
            crToGreen[static_cast<size_t>(i)] = -fix(0.71414) * x;
            cbToGreen[static_cast<size_t>(i)] = -fix(0.34414) * x + kHalf;
        }
    }
};

uint8_t clampSample(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

struct ScanComponent {
    int component = 0; // its place in the frame: 0 luma, 1 and 2 chroma
    int across = 1; // blocks of an MCU
    int down = 1;
    int size = 1; // pixels a block gives across and down at an eighth
    int16_t quantDc = 0;
    std::array<int16_t, 64> quant{};
    HuffmanTable dc;
    HuffmanTable ac;
};

} // namespace

bool CJpegEighthDecoder::Takes(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.progressive_mode || cinfo.arith_code || cinfo.data_precision != 8 || cinfo.quantize_colors
        || cinfo.scale_num != 1 || cinfo.scale_denom != 8 || cinfo.comps_in_scan != cinfo.num_components)
        return false;
    if (cinfo.num_components == 1)
        return cinfo.out_color_space == JCS_GRAYSCALE;
    if (cinfo.num_components != 3 || cinfo.jpeg_color_space != JCS_YCbCr
        || cinfo.out_color_space != JCS_EXT_BGR || !cinfo.do_fancy_upsampling)
        return false;
    const jpeg_component_info* c = cinfo.comp_info;
    const bool chromaWhole = c[1].h_samp_factor == 1 && c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1
        && c[2].v_samp_factor == 1;
    const bool lumaSame
        = c[0].h_samp_factor == c[0].v_samp_factor && (c[0].h_samp_factor == 1 || c[0].h_samp_factor == 2);
    return chromaWhole && lumaSame;
}

bool CJpegEighthDecoder::Decode(const jpeg_decompress_struct& cinfo, const uint8_t* start, size_t count,
    const ReadMore& more, const TakeRow& take, const std::function<bool()>& stopped)
{
    if (!Takes(cinfo) || cinfo.image_width == 0 || cinfo.image_height == 0)
        return false;
    const bool grey = cinfo.num_components == 1;
    const int maxAcross = grey ? 1 : cinfo.comp_info[0].h_samp_factor;
    const int maxDown = grey ? 1 : cinfo.comp_info[0].v_samp_factor;

    std::vector<ScanComponent> scan(static_cast<size_t>(cinfo.comps_in_scan));
    for (size_t i = 0; i < scan.size(); ++i) {
        const jpeg_component_info* info = cinfo.cur_comp_info[i];
        if (info == nullptr || info->component_index < 0 || info->component_index >= cinfo.num_components)
            return false;
        ScanComponent& s = scan[i];
        s.component = info->component_index;
        if (!grey) {
            s.across = info->h_samp_factor;
            s.down = info->v_samp_factor;
            s.size = maxAcross / s.across; // a chroma block covers the MCU
        }
        if (info->quant_tbl_no < 0 || info->quant_tbl_no >= NUM_QUANT_TBLS || info->dc_tbl_no < 0
            || info->dc_tbl_no >= NUM_HUFF_TBLS || info->ac_tbl_no < 0 || info->ac_tbl_no >= NUM_HUFF_TBLS)
            return false;
        const JQUANT_TBL* quant = cinfo.quant_tbl_ptrs[info->quant_tbl_no];
        if (quant == nullptr)
            return false;
        for (size_t q = 0; q < 64; ++q)
            s.quant[q] = static_cast<int16_t>(quant->quantval[q]);
        s.quantDc = s.quant[0];
        if (!s.dc.Build(cinfo.dc_huff_tbl_ptrs[info->dc_tbl_no], true)
            || !s.ac.Build(cinfo.ac_huff_tbl_ptrs[info->ac_tbl_no], false))
            return false;
    }

    const uint32_t outWidth = (cinfo.image_width + 7) / 8;
    const uint32_t outHeight = (cinfo.image_height + 7) / 8;
    const uint32_t mcuWidth = 8u * static_cast<uint32_t>(maxAcross);
    const uint32_t mcuHeight = 8u * static_cast<uint32_t>(maxDown);
    const uint32_t mcusAcross = (cinfo.image_width + mcuWidth - 1) / mcuWidth;
    const uint32_t mcusDown = (cinfo.image_height + mcuHeight - 1) / mcuHeight;
    const size_t planeWidth = static_cast<size_t>(mcusAcross) * static_cast<size_t>(maxAcross);

    // Each component's pixels for the MCU row's output rows, then those rows in colour.
    std::array<std::vector<uint8_t>, 3> planes;
    for (int c = 0; c < cinfo.num_components; ++c)
        planes[static_cast<size_t>(c)].assign(planeWidth * static_cast<size_t>(maxDown), 0);
    std::vector<uint8_t> row(static_cast<size_t>(outWidth) * (grey ? 1 : 3));
    static const ColourTables colours;

    BitReader bits(start, count, more);
    std::array<uint32_t, 3> lastDc{};
    const unsigned interval = cinfo.restart_interval;
    unsigned toRestart = interval;
    int nextRestart = 0;
    std::array<int16_t, 64> block{};

    for (uint32_t mcuRow = 0; mcuRow < mcusDown; ++mcuRow) {
        // Past the end of the data every block would be read from zero bits: libjpeg, which
        // decodes the file again, ends such a decode where its data ends.
        if ((stopped && stopped()) || !bits.UsedOnlyData())
            return false;
        for (uint32_t mcu = 0; mcu < mcusAcross; ++mcu) {
            if (interval != 0) {
                if (toRestart == 0) {
                    if (!bits.Restart(nextRestart))
                        return false;
                    nextRestart = (nextRestart + 1) & 7;
                    lastDc = {};
                    toRestart = interval;
                }
                --toRestart;
            }
            for (ScanComponent& s : scan) {
                uint8_t* plane = planes[static_cast<size_t>(s.component)].data();
                for (int down = 0; down < s.down; ++down) {
                    for (int across = 0; across < s.across; ++across) {
                        const size_t x = static_cast<size_t>(mcu) * static_cast<size_t>(maxAcross)
                            + static_cast<size_t>(across * s.size);
                        uint8_t* at = plane + static_cast<size_t>(down * s.size) * planeWidth + x;
                        uint32_t& last = lastDc[static_cast<size_t>(s.component)];
                        int difference = 0;
                        if (s.size == 1) {
                            if (!bits.PassBlock(s.dc, s.ac, difference))
                                return false;
                            last += static_cast<uint32_t>(difference);
                            *at = averageOf(static_cast<int16_t>(last), s.quantDc);
                        } else {
                            block.fill(0);
                            if (!bits.ReadBlock(s.dc, s.ac, difference, block.data()))
                                return false;
                            last += static_cast<uint32_t>(difference);
                            block[0] = static_cast<int16_t>(last);
                            quarterOf(block.data(), s.quant.data(), at, at + planeWidth);
                        }
                    }
                }
            }
        }
        for (int r = 0; r < maxDown; ++r) {
            const uint32_t y = mcuRow * static_cast<uint32_t>(maxDown) + static_cast<uint32_t>(r);
            if (y >= outHeight)
                break;
            const size_t at = static_cast<size_t>(r) * planeWidth;
            if (grey) {
                take(y, planes[0].data() + at);
                continue;
            }
            const uint8_t* luma = planes[0].data() + at;
            const uint8_t* cb = planes[1].data() + at;
            const uint8_t* cr = planes[2].data() + at;
            uint8_t* out = row.data();
            for (uint32_t x = 0; x < outWidth; ++x, out += 3) {
                const int l = luma[x];
                out[0] = clampSample(l + colours.cbToBlue[cb[x]]);
                out[1] = clampSample(l + ((colours.cbToGreen[cb[x]] + colours.crToGreen[cr[x]]) >> 16));
                out[2] = clampSample(l + colours.crToRed[cr[x]]);
            }
            take(y, row.data());
        }
    }
    return bits.UsedOnlyData();
}
