/*
 * Joins the data of the given segments, in list order, into one string, which is emptied again
 * when a read fails.
 */
#include "records/JpegSegmentData.h"

#include "records/ByteSource.h"

bool ReadSegmentData(ByteSource& source, const std::vector<JpegSegment>& segments, std::string& data)
{
    data.clear();
    for (const JpegSegment& segment : segments) {
        // A segment with a negative position or length adds nothing and does not count as a
        // failure.
        if (segment.dataLength < 0 || segment.dataPosition < 0)
            continue;
        const size_t start = data.size();
        data.resize(start + static_cast<size_t>(segment.dataLength));
        if (!source.readAt(segment.dataPosition, reinterpret_cast<uint8_t*>(data.data() + start),
                static_cast<size_t>(segment.dataLength))) {
            data.clear();
            return false;
        }
    }
    return true;
}
