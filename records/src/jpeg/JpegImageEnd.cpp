#include "JpegImageEnd.h"

#include "ByteOrder.h"

#include "records/ByteSource.h"
#include "records/JpegFormat.h"

#include <algorithm>
#include <vector>

namespace {

// The marker is looked for in the last kilobyte first (where it nearly always is), then a
// little further back, so that data appended after the picture is allowed for.
constexpr int64_t kNearSearch = 1024;
constexpr int64_t kFarSearch = 64 * 1024;

constexpr int64_t kTrailerRecord = 10; // the last 10 bytes of each trailer
constexpr uint32_t kTrailerTag = 0xA1B2C3D4;
constexpr int kMaxTrailers = 64;

constexpr int64_t kTextBlock = 4096;

// Whether FF D9 lies wholly inside [floor, end), within `window` bytes of `end`.
bool findEndMarker(ByteSource& source, int64_t floor, int64_t end, int64_t window)
{
    const int64_t start = std::max(floor, end - window);
    if (end - start < 2)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(end - start));
    if (!source.readAt(start, bytes.data(), bytes.size()))
        return false;
    for (size_t i = bytes.size() - 1; i > 0; --i)
        if (bytes[i - 1] == 0xFF && bytes[i] == static_cast<uint8_t>(JpegMarker::EndOfImage))
            return true;
    return false;
}

bool findEndMarkerNear(ByteSource& source, int64_t floor, int64_t end)
{
    return findEndMarker(source, floor, end, kNearSearch) || findEndMarker(source, floor, end, kFarSearch);
}

bool trailerRecordAt(ByteSource& source, int64_t position, uint8_t (&record)[kTrailerRecord])
{
    return position >= 0 && source.readAt(position, record, kTrailerRecord)
        && ByteOrder::ReadLittle32(record + 6) == kTrailerTag;
}

// Walks back over the chain of trailers from the file's end; the position where the data
// before them ends, or -1 when a trailer's length is impossible.
int64_t skipTrailers(ByteSource& source, int64_t fileSize, std::string& failure)
{
    int64_t record = fileSize - kTrailerRecord;
    uint8_t bytes[kTrailerRecord];
    for (int i = 0; i < kMaxTrailers; ++i) {
        if (!trailerRecordAt(source, record, bytes))
            return record + kTrailerRecord;
        const int64_t length = ByteOrder::ReadLittle32(bytes + 2);
        if (length < kTrailerRecord || length > record) {
            failure = "Bad trailer length";
            return -1;
        }
        record -= length;
    }
    failure = "Too many trailers";
    return -1;
}

// Walks back from `end` over bytes while `keep` says so; the position after the first byte
// that is not kept (its value in *stop), or -1 when `floor` is reached first.
template <typename Keep>
int64_t walkBack(ByteSource& source, int64_t floor, int64_t end, Keep keep, uint8_t* stop)
{
    std::vector<uint8_t> block(kTextBlock);
    while (end > floor) {
        const int64_t start = std::max(floor, end - kTextBlock);
        const size_t length = static_cast<size_t>(end - start);
        if (!source.readAt(start, block.data(), length))
            return -1;
        for (size_t i = length; i > 0; --i) {
            if (!keep(block[i - 1])) {
                *stop = block[i - 1];
                return start + static_cast<int64_t>(i);
            }
        }
        end = start;
    }
    return -1;
}

bool isLineEnd(uint8_t byte)
{
    return byte == '\r' || byte == '\n';
}

bool isTrailingText(uint8_t byte)
{
    return isLineEnd(byte) || (byte >= 0x20 && byte <= 0x7C);
}

} // namespace

bool CheckEndOfImage(ByteSource& source, int64_t scanDataPosition, int64_t fileSize, std::string& failure)
{
    // A chain of trailers is walked first, so that a damaged one is never passed over.
    uint8_t last[kTrailerRecord];
    if (fileSize - kTrailerRecord >= scanDataPosition
        && trailerRecordAt(source, fileSize - kTrailerRecord, last)) {
        const int64_t end = skipTrailers(source, fileSize, failure);
        if (end < 0)
            return false;
        if (findEndMarkerNear(source, scanDataPosition, end))
            return true;
        failure = "No end of image before the trailers";
        return false;
    }

    if (findEndMarkerNear(source, scanDataPosition, fileSize))
        return true;

    uint8_t stop = 0;
    if (walkBack(source, scanDataPosition, fileSize, isLineEnd, &stop) > 0 && stop == '>') {
        const int64_t end = walkBack(source, scanDataPosition, fileSize, isTrailingText, &stop);
        if (end > 0 && findEndMarkerNear(source, scanDataPosition, end))
            return true;
        failure = "No end of image before the appended text";
        return false;
    }

    failure = "No end of image";
    return false;
}
