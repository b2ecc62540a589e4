/*
 * Follows a file or an embedded image through loading, shrinking onto a white square and
 * conversion to a GDI bitmap, with the work done on a second thread. The worker only records
 * bitmap sizes, and the main thread checks them after the join. Data that is no picture must end
 * in a null bitmap.
 */
#include "FormatFixtures.h"

#include "imaging/Picture.h"
#include "imaging/PictureType.h"
#include "platform/gdi.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// What the thumbnail worker does with each file: detect and decode, shrink onto white, and
// make a bitmap without a device context for the list's image list.
HBITMAP ThumbnailBitmap(CPicture& picture, LONG side)
{
    // The shrink replaces the picture's own pixels, so the picture passed in is changed on
    // success.
    if (!picture.IsValid() || !picture.Thumbnail(side, side, RGBQUAD{255, 255, 255, 0}))
        return nullptr;
    // The caller owns the bitmap and has to release it with DeleteObject.
    return picture.MakeBitmap();
}

TEST(ThumbnailBitmap, FilesAndPlaceholdersBecomeSquareBitmapsOnAWorkerThread)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir / "scan.tif", formatfixtures::MakeFile(CPictureType::Tif));
    testsupport::writeBytes(dir / "photo.jpg", formatfixtures::MakeFile(CPictureType::Jpg));

    // Starts as zeros, so an image that gave no bitmap fails the size checks below.
    BITMAP sizes[4]{};
    std::thread worker([&] {
        CPicture tiff((dir / "scan.tif").c_str(), 0);
        CPicture jpeg((dir / "photo.jpg").c_str(), 0);
        CPicture file;
        CPicture folder;
        file.LoadResource(FindResource(nullptr, MAKEINTRESOURCE(1038), "DEFAULT_IMG"), 3);
        folder.LoadResource(FindResource(nullptr, MAKEINTRESOURCE(1039), "DEFAULT_IMG"), 3);
        CPicture* pictures[] = {&tiff, &jpeg, &file, &folder};
        for (int i = 0; i < 4; ++i) {
            const HBITMAP bitmap = ThumbnailBitmap(*pictures[i], 48);
            if (bitmap != nullptr) {
                GetObject(bitmap, sizeof sizes[i], &sizes[i]);
                DeleteObject(bitmap);
            }
        }
    });
    // The worker writes the sizes without a lock; joining first makes them complete and visible
    // here.
    worker.join();
    for (const BITMAP& size : sizes) {
        EXPECT_EQ(size.bmWidth, 48);
        EXPECT_EQ(size.bmHeight, 48);
        EXPECT_EQ(size.bmBitsPixel, 24);
    }
}

TEST(ThumbnailBitmap, FileThatIsNoPictureGivesNoBitmap)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "scan.jpg", "a scan that never was");
    CPicture picture((dir / "scan.jpg").c_str(), 0);
    EXPECT_FALSE(picture.IsValid());
    EXPECT_STREQ(picture.GetLastError(), "Decode: Unknown or wrong format");
    EXPECT_EQ(ThumbnailBitmap(picture, 48), nullptr);
}

} // namespace
