#pragma once

// The camera and frame information of a JPEG stream (its EXIF block, first comment and frame
// header), and the reader that walks the stream's marker segments, keeps copies of them and
// can write them back around newly compressed image data.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteStream;

struct tag_ExifInfo {
    char exifVersion[5] = {};
    char cameraMake[32] = {};
    char cameraModel[40] = {};
    char dateTimeOriginal[20] = {};
    int32_t height = 0;
    int32_t width = 0;
    int32_t orientation = 0;
    int32_t isColor = 0;
    int32_t process = 0;
    int32_t flashUsed = 0;
    float focalLength = 0;
    float exposureTime = 0;
    float fNumber = 0;
    float subjectDistance = 0;
    float ccdWidth = 0;
    float exposureBias = 0;
    int32_t lightSource = 0;
    int32_t meteringMode = 0;
    int32_t exposureProgram = 0;
    int32_t isoEquivalent = 0;
    int32_t compressionLevel = 0;
    float focalPlaneXRes = 0;
    float focalPlaneYRes = 0;
    float focalPlaneUnit = 0;
    float xResolution = 0;
    float yResolution = 0;
    float resolutionUnit = 0;
    float brightness = 0;
    char comment[1000] = {};
    const uint8_t* thumbnail = nullptr; // into the reader's copy of the EXIF block
    uint32_t thumbnailSize = 0;
    bool isExif = false;
};

class CExifInfo {
public:
    // Read mode bits of DecodeExif.
    static constexpr int32_t kReadInfo = 1; // interpret the EXIF block and the comment
    static constexpr int32_t kReadImageData = 2; // also keep the compressed image data
    static constexpr int32_t kMaxSections = 20;
    static constexpr int32_t kImageDataSection = 0x123;

    struct Section {
        std::vector<uint8_t> data; // the two length bytes, then the rest of the segment
        int32_t type = 0; // the marker code, or kImageDataSection
        uint32_t size() const { return static_cast<uint32_t>(data.size()); }
    };

    // With a record, fills that one; with null, fills a record of its own.
    explicit CExifInfo(tag_ExifInfo* record = nullptr);
    CExifInfo(const CExifInfo&) = delete;
    CExifInfo& operator=(const CExifInfo&) = delete;

    // Walks the marker segments from the stream's position up to the start of scan.
    bool DecodeExif(CByteStream* stream, int32_t readMode = kReadInfo);
    // Writes the held sections as a JPEG stream; the last one must be the image data.
    bool EncodeExif(CByteStream* stream);
    // Keeps only the first EXIF segment and the first comment.
    void DiscardAllButExif();

    const tag_ExifInfo& Record() const { return *m_record; }
    const char* LastError() const { return m_lastError.c_str(); }
    int32_t SectionCount() const { return m_sectionCount; }
    const Section& SectionAt(int32_t index) const { return m_sections.at(static_cast<size_t>(index)); }

    // Interprets an EXIF block ("Exif", two zero bytes, then a TIFF-structured block);
    // segmentLength is the segment's length, its two length bytes included.
    bool process_EXIF(const uint8_t* block, uint32_t segmentLength);

protected:
    void process_COM(const uint8_t* data, int32_t length);
    void process_SOFn(const uint8_t* data, uint32_t length, int32_t marker);
    bool ProcessExifDir(const uint8_t* base, uint32_t length, uint32_t dirOffset, int depth);
    double ConvertAnyFormat(const uint8_t* value, int32_t format) const;
    const Section* FindSection(int32_t type) const;
    int32_t Get16u(const uint8_t* p) const;
    int32_t Get32s(const uint8_t* p) const;
    uint32_t Get32u(const uint8_t* p) const;
    static int32_t Get16m(const uint8_t* p);

private:
    struct Thumbnail {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    void interpretTag(
        uint32_t tag, int32_t format, const uint8_t* value, uint64_t byteCount, Thumbnail& thumbnail);
    void readUserComment(const uint8_t* value, uint64_t byteCount);
    void setError(const char* text) { m_lastError = text; }

    std::unique_ptr<tag_ExifInfo> m_ownRecord;
    tag_ExifInfo* m_record = nullptr;
    std::string m_lastError;
    int32_t m_largestDimension = 0;
    int32_t m_bigEndian = 0;
    std::array<Section, kMaxSections> m_sections;
    int32_t m_sectionCount = 0;
    std::vector<uint32_t> m_directoriesRead; // of the current block, so that loops end
    uint64_t m_lastReferenced = 0; // furthest byte of the block a value reached
};
