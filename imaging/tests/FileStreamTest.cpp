/*
 * Exercises CFileStream on real files in temporary directories, with attention to who owns the
 * handle. A stream that opened its own file lets go of it on Close, while a handle passed to the
 * constructor stays open and attached until its owner closes it. Sizes and positions have to fit a
 * signed 32-bit number, and a stream without a handle answers with fixed neutral values.
 */
#include "imaging/FileStream.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>

namespace {

bool IsOpen(FILE* file)
{
    return fcntl(fileno(file), F_GETFD) != -1;
}

} // namespace

TEST(FileStream, ReadsSeeksAndMeasuresWithoutMovingThePosition)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "data.bin", "0123456789");
    CFileStream stream;
    ASSERT_TRUE(stream.Open((dir / "data.bin").c_str(), "rb"));
    // A second Open is refused while a file is attached, and the reads below still work on the
    // first one.
    EXPECT_FALSE(stream.Open((dir / "data.bin").c_str(), "rb"));

    ASSERT_TRUE(stream.Seek(3, 0));
    // Size has to put the position back after measuring, so Tell still gives 3.
    EXPECT_EQ(stream.Size(), 10);
    EXPECT_EQ(stream.Tell(), 3);
    EXPECT_EQ(stream.GetC(), '3');
    char buffer[4] = {};
    // The result counts items, not bytes: two items of two bytes, starting at position 4 because
    // GetC took one byte.
    EXPECT_EQ(stream.Read(buffer, 2, 2), 2u);
    EXPECT_EQ(std::string(buffer, 4), "4567");
    ASSERT_TRUE(stream.Seek(-1, 2));
    EXPECT_EQ(stream.GetC(), '9');
    EXPECT_EQ(stream.GetC(), -1);
    EXPECT_TRUE(stream.Eof());
    EXPECT_FALSE(stream.Seek(-1, 0));
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.Size(), -1);
}

TEST(FileStream, WritesThroughItsOwnHandle)
{
    testsupport::TempDir dir;
    {
        CFileStream stream;
        ASSERT_TRUE(stream.Open((dir / "out.bin").c_str(), "wb"));
        EXPECT_EQ(stream.Write("ab", 1, 2), 2u);
        EXPECT_TRUE(stream.PutC('c'));
        EXPECT_TRUE(stream.Flush());
        EXPECT_EQ(stream.Error(), 0);
    }
    EXPECT_EQ(testsupport::readText(dir / "out.bin"), "abc");
    CFileStream missing;
    EXPECT_FALSE(missing.Open((dir / "nowhere" / "x").c_str(), "rb"));
}

TEST(FileStream, ALentHandleStaysOpenAndAttached)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "data.bin", "xyz");
    FILE* file = std::fopen((dir / "data.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        CFileStream stream(file);
        EXPECT_FALSE(stream.Open((dir / "data.bin").c_str(), "rb"));
        EXPECT_TRUE(stream.Close());
        EXPECT_TRUE(IsOpen(file));
        EXPECT_EQ(stream.GetC(), 'x'); // still attached after Close
    }
    EXPECT_TRUE(IsOpen(file));
    // The stream and the lender share one position: GetC took 'x', so the next byte here is 'y'.
    EXPECT_EQ(std::fgetc(file), 'y');
    std::fclose(file);
}

TEST(FileStream, RefusesPositionsBeyond32Bits)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "sparse.bin").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The offset is 2147483648, one more than INT32_MAX; the byte written there gives the file its
    // length.
    ASSERT_EQ(fseeko(file, off_t{1} << 31, SEEK_SET), 0); // a sparse 2 GiB file
    ASSERT_EQ(std::fputc(1, file), 1);
    std::fclose(file);

    CFileStream own;
    EXPECT_FALSE(own.Open(path.c_str(), "rb"));

    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CFileStream lent(file);
    EXPECT_EQ(lent.Size(), -1);
    EXPECT_FALSE(lent.Seek(0, 2));
    EXPECT_TRUE(lent.Seek(INT32_MAX, 0));
    // One step further would be 2147483648, so the seek is refused and the position stays where it
    // was.
    EXPECT_FALSE(lent.Seek(1, 1));
    EXPECT_EQ(lent.Tell(), INT32_MAX);
    std::fclose(file);
}

TEST(FileStream, WithoutAHandleEveryOperationIsNeutral)
{
    CFileStream stream;
    char byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1, 1), 0u);
    EXPECT_EQ(stream.Write(&byte, 1, 1), 0u);
    EXPECT_FALSE(stream.Seek(0, 0));
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_FALSE(stream.Flush());
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.Error(), -1);
    EXPECT_FALSE(stream.PutC(1));
    EXPECT_EQ(stream.GetC(), -1);
    EXPECT_TRUE(stream.Close());
}
