/*
 * Encodes a small random picture into a stream that accepts nothing and checks that each codec
 * fails with its own message. The helper turns an unexpected success into a text that matches no
 * expected message, so one string comparison covers both the result and the error.
 */
#include "imaging/PictureBMP.h"
#include "imaging/PictureGIF.h"
#include "imaging/PictureICO.h"
#include "imaging/PicturePCX.h"
#include "imaging/PictureTGA.h"
#include "imaging/PictureWBMP.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A stream on a full disk: every write is refused.
class FullStream : public CByteStream {
public:
    bool Close() override { return true; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    // Returns the number of items written, so zero means that not even the first item was taken.
    size_t Write(const void*, size_t, size_t) override { return 0; }
    bool Seek(int32_t, int) override { return false; }
    int32_t Tell() override { return 0; }
    int32_t Size() override { return 0; }
    bool Flush() override { return false; }
    bool Eof() override { return true; }
    int32_t Error() override { return 1; }
    int32_t GetC() override { return -1; }
};

template <class Codec> std::string failedWrite(DWORD bits)
{
    Codec codec;
    fixtures::FillRandom(codec, 4, 3, bits, false, 1);
    FullStream stream;
    if (codec.Encode(&stream))
        return "reported success";
    // Returned as a string of its own because the codec is destroyed on leaving.
    return codec.GetLastError();
}

} // namespace

TEST(CodecWrite, EncodersReportAStreamThatTakesNoBytes)
{
    EXPECT_EQ(failedWrite<CPictureBMP>(8), "Can't write BMP file");
    EXPECT_EQ(failedWrite<CPictureGIF>(8), "Write Error in GIF file");
    // The GIF encoder is tried from a true-colour picture as well as an indexed one, and the
    // message must be the same.
    EXPECT_EQ(failedWrite<CPictureGIF>(24), "Write Error in GIF file");
    EXPECT_EQ(failedWrite<CPictureICO>(4), "Can't write icon file");
    EXPECT_EQ(failedWrite<CPictureTGA>(24), "Can't write TGA file");
    EXPECT_EQ(failedWrite<CPicturePCX>(8), "cannot write PCX header");
    EXPECT_EQ(failedWrite<CPictureWBMP>(1), "Can't write WBMP file");
}
