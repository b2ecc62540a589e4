// Walks any bytes as the marker segments of a JPEG stream, writes back what it kept, and
// reads the same bytes as a bare EXIF block.
#include "imaging/ExifInfo.h"
#include "imaging/MemoryStream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CExifInfo reader;
        if (reader.DecodeExif(&stream, CExifInfo::kReadInfo | CExifInfo::kReadImageData)) {
            CMemoryStream out;
            out.Open();
            reader.EncodeExif(&out);
            reader.DiscardAllButExif();
        }
    }
    if (size + 2 <= 0xFFFF) {
        CExifInfo reader;
        reader.process_EXIF(bytes.data(), static_cast<uint32_t>(size + 2));
    }
    return 0;
}
