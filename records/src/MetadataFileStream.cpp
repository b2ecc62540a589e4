// The handler's byte-level work on its file: size, exact reads and writes with explicit byte
// order, the gap opener, and the walks over data appended after a JPEG's end.

#include "records/MetadataFile.h"

#include "ByteOrder.h"
#include "StreamReadError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace {

// The gap opener holds at most this much of the file in memory (unless the whole tail is no
// longer than the gap).
constexpr int64_t kMoveChunk = 102400;

// A footer is the last 10 bytes of a block: the block's length sits at offset 2 and the mark at
// offset 6, both 32-bit little-endian.
constexpr size_t kTrailerFooter = 10;
constexpr uint32_t kTrailerMark = 0xA1B2C3D4;
// A longer chain is taken for a damaged file rather than walked for ever.
constexpr int kMaxTrailers = 10000;

bool IsTrailerFooter(const std::array<char, kTrailerFooter>& footer)
{
    return ByteOrder::ReadLittle32(footer.data() + 6) == kTrailerMark;
}

ByteOrder::Order orderOf(bool bigEndian)
{
    return bigEndian ? ByteOrder::Order::Big : ByteOrder::Order::Little;
}

} // namespace

// Measures by seeking to the end and then puts the read position back, so it can be called between
// reads. A closed file gives -1; a failed seek gives -1 too, but is also noted as a read fault.
int64_t MetadataFile::GetFileSize()
{
    if (!m_file.is_open())
        return -1;
    // tellg reports -1 while a fail bit is set, so a leftover from an earlier read would otherwise
    // look like a fault here.
    m_file.clear();
    const std::streampos position = m_file.tellg();
    if (position == std::streampos(-1)) {
        m_file.clear();
        NoteReadFault();
        return -1;
    }
    m_file.seekg(0, std::ios::end);
    const std::streampos end = m_file.tellg();
    m_file.clear();
    m_file.seekg(position);
    if (!m_file || end == std::streampos(-1)) {
        m_file.clear();
        NoteReadFault();
        return -1;
    }
    return static_cast<int64_t>(end);
}

// The typed reads go through here: fewer bytes than asked count as a failure, which is noted and
// then thrown with the caller's text. The fail bits are not cleared here, which is why the walks
// below start with clear().
void MetadataFile::readExactly(char* buffer, size_t count, const char* failure)
{
    // Drops what an earlier call left, so a value found after the read was set since this point.
    errno = 0;
    m_file.read(buffer, static_cast<std::streamsize>(count));
    if (static_cast<size_t>(m_file.gcount()) != count || !m_file) {
        NoteReadFailure(StreamReadError(m_file));
        throw MetadataStreamError(failure);
    }
}

// Success only means the stream took the bytes; a buffered write can still fail later, at the
// flush.
void MetadataFile::writeExactly(const void* buffer, size_t count, const char* failure)
{
    m_file.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
    if (!m_file)
        throw MetadataStreamError(failure);
}

uint8_t MetadataFile::ReadChar()
{
    char byte = 0;
    readExactly(&byte, 1, "ReadChar: EOF reached");
    return static_cast<uint8_t>(byte);
}

// The bytes 12 34 (hex) give 0x1234 when bigEndian is true and 0x3412 when it is false.
uint16_t MetadataFile::ReadShort(bool bigEndian)
{
    char bytes[2];
    readExactly(bytes, sizeof bytes, "ReadShort: EOF reached");
    return ByteOrder::Read16(bytes, orderOf(bigEndian));
}

uint32_t MetadataFile::ReadInt(bool bigEndian)
{
    char bytes[4];
    readExactly(bytes, sizeof bytes, "ReadInt: EOF reached");
    return ByteOrder::Read32(bytes, orderOf(bigEndian));
}

void MetadataFile::ReadCString(char* buffer, size_t count)
{
    readExactly(buffer, count, "ReadCString: EOF reached");
}

void MetadataFile::WriteShort(uint16_t value, bool bigEndian)
{
    char bytes[2];
    ByteOrder::Write16(bytes, value, orderOf(bigEndian));
    writeExactly(bytes, sizeof bytes, "WriteShort: EOF reached");
}

void MetadataFile::WriteBytes(const void* buffer, size_t count)
{
    writeExactly(buffer, count, "WriteBytes: EOF reached");
}

// The terminating zero is written too: "abc" takes 4 bytes and an empty text takes 1.
void MetadataFile::WriteString(const std::string& text)
{
    writeExactly(text.c_str(), text.size() + 1, "WriteString: EOF reached");
}

// Opens a gap of length spaces at position by shifting the rest of the file toward the end, so the
// file grows by length. A position equal to the size is allowed and just appends the spaces.
HandlerResult MetadataFile::MoveTail(int64_t position, int64_t length)
{
    const int64_t size = GetFileSize();
    if (size < 0 || position < 0 || length < 0)
        return HandlerResult::BadFile;
    if (position > size)
        return HandlerResult::NotSupported;
    const int64_t tail = size - position;
    try {
        m_file.clear();
        // Fills the gap in pieces: a length of 250000 is written as 102400, 102400 and 45200. It
        // leaves the write position at position + length.
        const auto writeBlanks = [&] {
            const std::vector<char> blanks(static_cast<size_t>(std::min(length, kMoveChunk)), ' ');
            m_file.seekp(position);
            for (int64_t left = length; left > 0; left -= kMoveChunk)
                WriteBytes(blanks.data(), static_cast<size_t>(std::min(left, kMoveChunk)));
        };
        // The spaces cover the whole old tail here, so it must be in memory first. It then follows
        // the spaces without another seek.
        if (tail <= length) {
            std::vector<char> tailBytes(static_cast<size_t>(tail));
            m_file.seekg(position);
            ReadCString(tailBytes.data(), tailBytes.size());
            writeBlanks();
            WriteBytes(tailBytes.data(), tailBytes.size());
        } else {
            // Backward, so that no chunk overwrites bytes not yet moved.
            std::vector<char> chunk(static_cast<size_t>(kMoveChunk));
            // With size 250000, position 10000 and length 100, the chunks start at 147600, 45200
            // and 10000, the last one holding 35200 bytes; each lands 100 bytes further on.
            for (int64_t end = size; end > position;) {
                const int64_t start = std::max(position, end - kMoveChunk);
                const auto count = static_cast<size_t>(end - start);
                m_file.seekg(start);
                ReadCString(chunk.data(), count);
                // A file stream needs a seek between reading and writing, even where the position
                // would already fit.
                m_file.seekp(start + length);
                WriteBytes(chunk.data(), count);
                end = start;
            }
            writeBlanks();
        }
        // Brings out errors of writes still in the buffer before success is reported.
        m_file.flush();
        if (!m_file)
            return HandlerResult::BadFile;
    } catch (const MetadataStreamError&) {
        m_file.clear();
        return HandlerResult::BadFile;
    }
    return HandlerResult::Success;
}

// Answers without throwing: an unknown size (-1), a file under 10 bytes and a short read all give
// false.
bool MetadataFile::HasTrailer()
{
    m_file.clear();
    const int64_t size = GetFileSize();
    if (size < static_cast<int64_t>(kTrailerFooter))
        return false;
    std::array<char, kTrailerFooter> footer{};
    m_file.seekg(size - static_cast<int64_t>(kTrailerFooter));
    m_file.read(footer.data(), footer.size());
    const bool complete = static_cast<size_t>(m_file.gcount()) == footer.size();
    m_file.clear();
    return complete && IsTrailerFooter(footer);
}

// Walks back from the end, block by block, and returns the offset where the appended blocks begin.
// With size 1000 and a footer at 990 giving length 200, the next look is at 790; without a mark
// there, the result is 800. Without any trailer it is the file size. The read position is left at
// the returned offset.
int64_t MetadataFile::SkipTrailers()
{
    m_file.clear();
    const int64_t size = GetFileSize();
    if (size < static_cast<int64_t>(kTrailerFooter))
        throw MetadataStreamError("ReadCString: EOF reached");
    int64_t footerAt = size - static_cast<int64_t>(kTrailerFooter);
    // The limit is inclusive because a chain of kMaxTrailers blocks needs one more pass to meet
    // the bytes that are no footer.
    for (int trailers = 0; trailers <= kMaxTrailers; ++trailers) {
        std::array<char, kTrailerFooter> footer{};
        m_file.seekg(footerAt);
        ReadCString(footer.data(), footer.size());
        if (!IsTrailerFooter(footer))
            return footerAt + static_cast<int64_t>(kTrailerFooter);
        // The block's length counts its footer; a shorter one, or one reaching before the
        // start of the file, would walk in place or off the file.
        const int64_t blockLength = ByteOrder::ReadLittle32(footer.data() + 2);
        if (blockLength < static_cast<int64_t>(kTrailerFooter) || blockLength > footerAt)
            throw MetadataStreamError("SkipTrailers: bad trailer length");
        footerAt -= blockLength;
    }
    throw MetadataStreamError("SkipTrailers: too many trailers");
}

// Line breaks at the end are passed over, so a file ending in ">" and CR LF gives true. An empty
// file, or one of line breaks alone, throws.
bool MetadataFile::EndsWithGreaterThan()
{
    m_file.clear();
    for (int64_t at = GetFileSize() - 1;; --at) {
        if (at < 0)
            throw MetadataStreamError("ReadChar: EOF reached");
        m_file.seekg(at);
        const uint8_t byte = ReadChar();
        if (byte != '\r' && byte != '\n')
            return byte == '>';
    }
}

// Returns the offset just after the last byte that is not text, and leaves the read position
// there: 1000 bytes ending in 5 text bytes give 995. Tab, "}" and "~" lie outside the accepted
// range and stop the walk. A file of text alone gives 0.
int64_t MetadataFile::SkipTrailingText()
{
    m_file.clear();
    for (int64_t at = GetFileSize() - 1; at >= 0; --at) {
        m_file.seekg(at);
        const uint8_t byte = ReadChar();
        const bool text = byte == '\r' || byte == '\n' || (byte >= 0x20 && byte <= 0x7C);
        if (!text)
            return at + 1;
    }
    m_file.seekg(0);
    return 0;
}
