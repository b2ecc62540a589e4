/*
 * Double-clicks the thumbnail of a record window and checks what becomes of the pop-up, a single
 * CSplashWnd reached through GetInstance. The tests start with open, which runs the application on
 * one file and waits for its picture. The double-click then comes either as mouse input from the
 * driver or as the notification the page would get from the control. A picture ends in a pop-up,
 * checked pixel by pixel or by its size on the screen. A file without a usable picture ends in one
 * beep and no pop-up.
 */
#include "EditorTestSupport.h"

#include "controls/SplashWnd.h"
#include "imaging/Picture.h"
#include "testsupport/AllocationWatch.h"

#include "platform/guiresources.h"

namespace {

using namespace editortest;

class FullImageTest : public EditorTest {
protected:
    // Starts the application itself, so a test that opens a second file has to call stopApp first.
    // Waiting for the picture here means callers see a thumbnail that is settled, whether it shows
    // a picture, a placeholder or nothing.
    CImageProperty& open(const fs::path& file)
    {
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        CImageProperty& window = windowOf(file);
        EXPECT_TRUE(waitForPicture(window));
        return window;
    }

    HWND thumbnail(CImageProperty& window)
    {
        return ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_THUMBNAIL);
    }

    // The page hears a double-click on its thumbnail (without the press that closes a pop-up).
    void thumbnailDoubleClicked(CImageProperty& window)
    {
        // Sent rather than posted, so the page's handler has returned before the wait begins. The
        // low word carries the control's id, the high word the notification.
        window.m_sheet.m_page1.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BASIC_THUMBNAIL, STN_DBLCLK),
            reinterpret_cast<LPARAM>(thumbnail(window)));
        // The pop-up's picture may need a larger decode first.
        EXPECT_TRUE(waitForPicture(window));
    }

    // The count covers the whole process, so two readings compare fairly only when nothing else is
    // created or freed between them.
    static DWORD gdiObjects() { return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS); }
};

TEST_F(FullImageTest, ThePictureShowsWholeInThePopUpUntilAKey)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 64, 48);
    CImageProperty& window = open(file);
    ASSERT_NE(window.m_sheet.m_page1.m_thumbnail.GetBitmap(), nullptr);
    RECT box{};
    ::GetClientRect(thumbnail(window), &box);
    driver.doubleClick(thumbnail(window), {box.right / 2, box.bottom / 2});
    driver.pump();
    CSplashWnd* splash = CSplashWnd::GetInstance();
    ASSERT_NE(splash, nullptr);
    RECT client{};
    splash->GetClientRect(&client);
    // A 64 x 48 picture needs no scaling, so the client area must match it to the pixel and leave
    // the frame outside.
    EXPECT_EQ(client.right, 64) << "the client area holds the whole picture";
    EXPECT_EQ(client.bottom, 48);
    CPicture picture(file.c_str(), 0);
    ASSERT_TRUE(picture.IsValid());
    // The four corners show a shift of a single pixel or a flipped picture, which a point in the
    // middle could miss.
    for (const POINT at : {POINT{0, 0}, POINT{63, 0}, POINT{0, 47}, POINT{63, 47}, POINT{31, 20}}) {
        // The client's top row, y = 0, is compared with row 47 of the picture, and y = 47 with row
        // 0.
        POINT screen = at;
        ::ClientToScreen(splash->m_hWnd, &screen);
        // The picture's rows run from the bottom up.
        const RGBQUAD expected = picture.GetPixelColor(at.x, 47 - at.y);
        EXPECT_EQ(
            driver.screenPixel(screen.x, screen.y), RGB(expected.rgbRed, expected.rgbGreen, expected.rgbBlue))
            << at.x << ", " << at.y;
    }

    // While one is shown, another is refused and its bitmap stays the caller's.
    HBITMAP another = ::CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_FALSE(CSplashWnd::ShowBitmap(0, another, nullptr));
    // Deleting succeeds only for a handle that still exists, which proves the refusal left the
    // bitmap alone.
    EXPECT_TRUE(::DeleteObject(another));
    // Counted after the test's own bitmap is gone, so a bitmap kept from the refused double-click
    // would show as one object too many.
    const DWORD objects = gdiObjects();
    thumbnailDoubleClicked(window);
    EXPECT_EQ(CSplashWnd::GetInstance(), splash);
    EXPECT_EQ(gdiObjects(), objects) << "the refused bitmap is freed";

    // A key on the page closes it.
    MSG key{window.m_sheet.m_page1.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
    // The message goes straight to the page's filter, bypassing the queue. TRUE means the key was
    // used up there.
    EXPECT_TRUE(window.m_sheet.m_page1.PreTranslateMessage(&key));
    driver.pump();
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
}

// A picture larger than the screen is shown whole, scaled down, with the pop-up's caption and
// frame on the screen; a click in it closes it.
TEST_F(FullImageTest, APictureLargerThanTheScreenIsShownWholeOnIt)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // Both sizes are 4:3, so one check of the shape serves the two rounds.
    for (const SIZE size : {SIZE{1200, 900}, SIZE{8000, 6000}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        const fs::path file = folder / ("scan" + std::to_string(size.cx) + ".jpg");
        makeLargeJpeg(file, size.cx, size.cy);
        CImageProperty& window = open(file);
        thumbnailDoubleClicked(window);
        CSplashWnd* splash = CSplashWnd::GetInstance();
        ASSERT_NE(splash, nullptr);
        RECT outer{};
        splash->GetWindowRect(&outer);
        EXPECT_GE(outer.left, 0);
        EXPECT_GE(outer.top, 0);
        EXPECT_LE(outer.right, screenWidth);
        EXPECT_LE(outer.bottom, screenHeight);
        // The whole picture, its shape kept, as large as the screen lets it be.
        RECT client{};
        splash->GetClientRect(&client);
        // Whole pixels bend the ratio slightly: 1000 x 749 gives 1.335, well inside the tolerance.
        EXPECT_NEAR(static_cast<double>(client.right) / client.bottom, 4.0 / 3.0, 0.01);
        // The bracket is the height of caption and frame. With a screen 768 high and 30 for those,
        // the client area must be at least 737 high. This expects the height to be the limit, so
        // the screen must be at least as wide as 4:3.
        EXPECT_GE(client.bottom, screenHeight - (outer.bottom - outer.top - client.bottom) - 1);
        BITMAP shown{};
        ASSERT_TRUE(splash->GetPicture().GetSafeHandle());
        ::GetObjectA(splash->GetPicture().GetSafeHandle(), sizeof shown, &shown);
        // A bitmap kept at its decoded size would be wider than the client area.
        EXPECT_EQ(shown.bmWidth, client.right) << "the pop-up keeps the scaled picture alone";
        // The picture's middle is the gradient's middle.
        POINT middle{client.right / 2, client.bottom / 2};
        ::ClientToScreen(splash->m_hWnd, &middle);
        // The tolerance of 12 leaves room for what JPEG coding and scaling do to the colours.
        const COLORREF colour = driver.screenPixel(middle.x, middle.y);
        EXPECT_NEAR(GetRValue(colour), 127, 12);
        EXPECT_NEAR(GetGValue(colour), 127, 12);

        driver.click(splash->m_hWnd, {client.right / 3, client.bottom / 3});
        driver.pump();
        EXPECT_EQ(CSplashWnd::GetInstance(), nullptr) << "a click in the picture closes it";
        // The next round's open starts the application again, so this one has to end here.
        stopApp();
    }
}

TEST_F(FullImageTest, APdfBeeps)
{
    const fs::path file = folder / "letter.pdf";
    testsupport::writeText(file, "%PDF-1.4\n%%EOF\n");
    CImageProperty& window = open(file);
    EXPECT_EQ(window.m_sheet.m_page1.m_thumbnail.GetBitmap(), nullptr);
    thumbnailDoubleClicked(window);
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(driver.display().beeps().size(), 1u);
    EXPECT_EQ(driver.display().beeps()[0], static_cast<UINT>(MB_ICONASTERISK));
}

TEST_F(FullImageTest, AHeaderDeclaringGigapixelsIsNeverDecoded)
{
    // A bitmap file header and info header declaring 65535 x 65535 at 24 bits, then six bytes.
    std::vector<uint8_t> bmp(60, 0);
    // Stores the low byte first, as the BMP format wants. put32 builds on it: 65535 becomes FF FF
    // 00 00.
    auto put16 = [&](size_t at, uint32_t value) {
        bmp[at] = static_cast<uint8_t>(value);
        bmp[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    auto put32 = [&](size_t at, uint32_t value) {
        put16(at, value & 0xFFFF);
        put16(at + 2, value >> 16);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels start at 54, which is 14 bytes of file header plus 40 of info header. A row of
    // 65535 pixels at 24 bits takes 196608 bytes with padding, so the declared picture would need
    // about 12.9 GB.
    put32(2, 60);
    put32(10, 54);
    put32(14, 40);
    put32(18, 65535);
    put32(22, 65535);
    put16(26, 1);
    put16(28, 24);
    const fs::path file = folder / "big.jpg";
    testsupport::writeBytes(file, bmp);

    CImageProperty& window = open(file);
    // Refused: the placeholder with the reason.
    EXPECT_EQ(window.m_sheet.m_picture.GetState(), CRecordPicture::State::Failed);
    EXPECT_NE(window.m_sheet.m_page1.m_thumbnail.GetBitmap(), nullptr);
    // Measures a reload of the page as well as the double-click, since either could set off a
    // decode. The result may be empty, so the bound is checked only when there is a measurement.
    const auto peak = allocationwatch::peakBytes([&] {
        window.m_sheet.m_page1.LoadImageData();
        thumbnailDoubleClicked(window);
    });
    if (peak) {
        EXPECT_LT(*peak, 10u << 20);
    }
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    EXPECT_EQ(driver.display().beeps().size(), 1u);
}

} // namespace
