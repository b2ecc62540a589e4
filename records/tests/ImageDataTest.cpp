/*
 * Checks the record kept for one file or folder: the facts it takes from a directory entry or from
 * file information, and the text it gives for a field code. The records are built from made-up
 * facts, or from none, and no file is opened. Members are set directly or through SetField and
 * read back through GetField, so the two are checked against each other. A code the record has no
 * text for reads as an empty string, not as a failure.
 */
#include "records/ImageData.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"

#include "TestZone.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMonday2006 = 1136798100; // Mon 9 Jan 2006 10:15:00 in Stockholm

// The creation time lies exactly one day before the write time, so a record that swapped the two
// would show the wrong weekday.
_finddata_t entry(uint64_t size, unsigned attrib = 0)
{
    _finddata_t data;
    data.time_write = kMonday2006;
    data.time_create = kMonday2006 - 86400;
    data.size = size;
    data.attrib = attrib;
    return data;
}

} // namespace

TEST(ImageData, EveryFieldCodeOfAFolderAndAJpegBeforeLoading)
{
    // The expected texts are local times: 1136798100 is 09:15 UTC, and Stockholm's winter offset
    // of one hour makes it 10:15. The scope must therefore be in place before the records are
    // built and asked.
    ZoneScope zone("Europe/Stockholm");
    const _finddata_t folderEntry = entry(4096, _A_SUBDIR);
    const _finddata_t jpegEntry = entry(12000);
    CImageData folder("/archive/1923", "1923", FileType::Folder, &folderEntry, nullptr);
    CImageData jpeg(
        "/archive/1923/G\xC3\xB6teborg.jpg", "G\xC3\xB6teborg.jpg", FileType::Jpeg, &jpegEntry, nullptr);
    jpeg.m_headline = "Hamnen";
    jpeg.m_classified = "nej";
    jpeg.m_uid = "UID-1";

    // A folder answers n/a for its size, width, height and dimensions, although its entry claims
    // 4096 bytes; a JPEG that is not loaded yet answers 0 for the last three. 12000 bytes are 11.7
    // KB and round to 12 KB. The folder field is the parent directory, so the folder record gives
    // /archive.
    const struct {
        uint32_t code;
        const char* folderText;
        const char* jpegText;
    } cases[] = {
        {FieldCode::CreationTime, "Sun Jan 08 10:15:00 2006\n", "Sun Jan 08 10:15:00 2006\n"},
        {FieldCode::ModificationTime, "Mon Jan 09 10:15:00 2006\n", "Mon Jan 09 10:15:00 2006\n"},
        {FieldCode::FileName, "1923", "G\xC3\xB6teborg.jpg"},
        {FieldCode::Path, "/archive/1923", "/archive/1923/G\xC3\xB6teborg.jpg"},
        {FieldCode::Folder, "/archive", "/archive/1923"}, {FieldCode::FileSize, "n/a", "12 KB"},
        {FieldCode::FileType, "FOLD", "JPEG"}, {FieldCode::Width, "n/a", "0"},
        {FieldCode::Height, "n/a", "0"}, {FieldCode::Dimensions, "n/a", "0 x 0"},
        {FieldCode::Uid, "", "UID-1"}, {FieldCode::Headline, "", "Hamnen"},
        {FieldCode::Classified, "", "nej"}, {FieldCode::Matter, "", ""}, {FourCC("zzzz"), "", ""},
        {FieldCode::FirstName, "", ""}, // a person code is not a record field
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folder.GetField(c.code), c.folderText) << std::hex << c.code;
        EXPECT_EQ(jpeg.GetField(c.code), c.jpegText) << std::hex << c.code;
    }
    EXPECT_EQ(folder.m_size, 0u) << "a folder has no size";
    EXPECT_EQ(folder.m_openResult, std::nullopt);
    EXPECT_EQ(folder.m_objectType, 1);

    // The dimensions text is made from the members when it is asked for, so values set after the
    // first reads must show.
    jpeg.m_width = 1200;
    jpeg.m_height = 800;
    EXPECT_EQ(jpeg.GetField(FieldCode::Dimensions), "1200 x 800");
    EXPECT_EQ(jpeg.GetField(FieldCode::Width), "1200");
}

TEST(ImageData, SizeTextsAcrossTheUnitThresholds)
{
    // The unit is chosen from the exact size before rounding: 1048575 bytes stay in KB and read
    // 1024 KB, while one byte more gives 1.0 MB. KB starts only above 1024, but MB and GB start at
    // their exact power. KB has no decimals, MB one and GB two, so 5000000000 / 1073741824 = 4.657
    // reads 4.66 GB.
    const struct {
        uint64_t size;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1 KB"},
        {1536, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {3500000, "3.3 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {4294967296, "4.00 GB"},
        {5000000000, "4.66 GB"},
    };
    for (const auto& c : cases) {
        const _finddata_t data = entry(c.size);
        CImageData record("/a/b.tif", "b.tif", FileType::Tiff, &data, nullptr);
        EXPECT_EQ(record.GetField(FieldCode::FileSize), c.text) << c.size;
    }
}

TEST(ImageData, SetFieldAnswersByCodeAndReadOnlyFlag)
{
    const _finddata_t writable = entry(1);
    const _finddata_t locked = entry(1, _A_RDONLY);
    // The read-only flag is judged before the code: a locked record answers ReadOnly even for a
    // code that a writable one would refuse as NotSupported.
    const struct {
        const _finddata_t* entry;
        uint32_t code;
        HandlerResult result;
    } cases[] = {
        {&writable, FieldCode::Headline, HandlerResult::Success},
        {&writable, FieldCode::Classified, HandlerResult::Success},
        {&writable, FieldCode::ObjectInfo, HandlerResult::Success},
        {&writable, FieldCode::FileName, HandlerResult::NotSupported},
        {&writable, FieldCode::Uid, HandlerResult::NotSupported},
        {&writable, FourCC("zzzz"), HandlerResult::NotSupported},
        {&locked, FieldCode::Headline, HandlerResult::ReadOnly},
        {&locked, FieldCode::FileName, HandlerResult::ReadOnly},
        {&locked, FourCC("zzzz"), HandlerResult::ReadOnly},
    };
    for (const auto& c : cases) {
        CImageData record("/a/b.jpg", "b.jpg", FileType::Jpeg, c.entry, nullptr);
        // A refused write must leave the old text, which is not always empty: the file name
        // already reads b.jpg.
        const std::string before = record.GetField(c.code);
        EXPECT_EQ(record.SetField(c.code, "new"), c.result) << std::hex << c.code;
        EXPECT_EQ(record.GetField(c.code), c.result == HandlerResult::Success ? "new" : before)
            << std::hex << c.code;
    }

    // Every one of the sixteen texts lands in its own field.
    CImageData record("/a/b.jpg", "b.jpg", FileType::Jpeg, &writable, nullptr);
    const uint32_t texts[] = {FieldCode::ObjectInfo, FieldCode::Headline, FieldCode::Matter,
        FieldCode::Project, FieldCode::Country, FieldCode::ObjectDate, FieldCode::Province, FieldCode::City,
        FieldCode::Parish, FieldCode::Place, FieldCode::Library, FieldCode::Source, FieldCode::Origin,
        FieldCode::Scan, FieldCode::Copyright, FieldCode::Classified};
    // Each field gets its own code as text, and all are written before the first is read. Two
    // codes sharing one field would leave the later text there, and the earlier code would then
    // read wrongly.
    for (uint32_t code : texts)
        ASSERT_EQ(record.SetField(code, std::to_string(code)), HandlerResult::Success);
    for (uint32_t code : texts)
        EXPECT_EQ(record.GetField(code), std::to_string(code));
}

TEST(ImageData, FactsFromFileInformationAre64Bit)
{
    BY_HANDLE_FILE_INFORMATION info;
    // The size is joined from two 32-bit halves: 1 * 4294967296 + 705032704 = 5000000000. Dropping
    // the high half would leave 705032704.
    info.nFileSizeHigh = 1;
    info.nFileSizeLow = 705032704; // 5,000,000,000 bytes
    // 4102444800 is above 2147483647, so the time must not pass through a signed 32-bit value on
    // its way to the record.
    info.ftLastWriteTime = platform::SecondsToFileTime(4102444800); // 2100
    info.ftCreationTime = platform::SecondsToFileTime(-3600); // 1969
    info.dwFileAttributes = FILE_ATTRIBUTE_READONLY;
    CImageData record("/a/big.tif", "big.tif", FileType::Tiff, nullptr, &info);
    EXPECT_EQ(record.m_size, 5000000000u);
    EXPECT_EQ(record.m_modificationTime, 4102444800);
    EXPECT_EQ(record.m_creationTime, -3600);
    EXPECT_TRUE(record.m_readOnly);
    EXPECT_EQ(record.GetField(FieldCode::ModificationTime), "Fri Jan 01 00:00:00 2100\n");
    EXPECT_EQ(record.GetField(FieldCode::CreationTime), "") << "a time before 1970 has no text";

    // With neither source of facts the record still has defined values: zero size and time, and
    // not read-only.
    CImageData bare("/a/c.pdf", "c.pdf", FileType::Pdf, nullptr, nullptr);
    EXPECT_EQ(bare.m_size, 0u);
    EXPECT_EQ(bare.m_modificationTime, 0);
    EXPECT_FALSE(bare.m_readOnly);
}
