/*
 * Builds old-style metafiles record by record, has them converted by SetWinMetaFileBits, plays
 * them onto a canvas and probes single pixels. Most tests start from tenUnitsAPixel, which sets
 * the window and fills object slots 0 and 1, and go through play, which converts, draws and frees
 * the metafile. The later tests feed in damaged, cut or oversized files and check whether they are
 * refused, played up to the damage or played to the end. Record parameters stand in file order,
 * which for many records is the reverse of the matching call.
 */
#include "Canvas.h"
#include "MetafileBuilders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_metafiles;
using platform::gdi::wmf::Record;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// Converts the bytes as a picture of the given mapping mode and plays them into a rectangle;
// answers what PlayEnhMetaFile answered, or -1 when the bytes were refused.
int play(const std::vector<uint8_t>& bytes, Canvas& canvas, RECT target, LONG mapMode = MM_ANISOTROPIC)
{
    // The extents are in hundredths of a millimetre, so 2540 is one inch. The picture is scaled
    // into the target when played, so this size does not decide where the shapes land.
    METAFILEPICT picture{mapMode, 2540, 2540, nullptr};
    HDC screen = GetDC(nullptr);
    HENHMETAFILE metafile
        = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), screen, &picture);
    ReleaseDC(nullptr, screen);
    if (!metafile)
        return -1;
    const BOOL played = PlayEnhMetaFile(canvas.dc(), metafile, &target);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    return played;
}

// A window of 1000 x 1000 logical units, shown on a canvas of 100 x 100: ten units a pixel.
WmfBuilder tenUnitsAPixel()
{
    WmfBuilder wmf;
    wmf.add(Record::SetMapMode, {MM_ANISOTROPIC})
        .add(Record::SetWindowOrg, {0, 0})
        .add(Record::SetWindowExt, {1000, 1000})
        .pen(PS_SOLID, 0, kRed)
        .add(Record::SelectObject, {0})
        .brush(BS_SOLID, kBlue)
        .add(Record::SelectObject, {1});
    return wmf;
}

// A pixel of the canvas, not a logical point, and the colour expected there.
struct Probe {
    int x, y;
    COLORREF color;
};

TEST(WindowsMetafile, ShapesDrawWhereTheWindowPutsThem)
{
    struct Case {
        const char* name;
        std::function<void(WmfBuilder&)> records; // parameters in the files' reversed order
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"rectangle",
            [](WmfBuilder& w) {
                // Bottom, right, top, left: 100 to 300 units cover pixels 10 to 29, because the
                // right and bottom edges are left out. So (29, 29) is border and (30, 30) is
                // untouched.
                w.add(Record::Rectangle, {300, 300, 100, 100});
            },
            {{10, 10, kRed}, {29, 29, kRed}, {20, 20, kBlue}, {30, 30, kWhite}}},
        {"ellipse",
            [](WmfBuilder& w) {
                w.add(Record::Ellipse, {500, 500, 100, 100});
            },
            {{30, 30, kBlue}, {11, 11, kWhite}}},
        {"round rectangle",
            [](WmfBuilder& w) {
                // The size of the corner ellipse comes first, then the box. The corner pixel (10,
                // 10) stays white because the rounding cuts it off.
                w.add(Record::RoundRect, {200, 200, 500, 500, 100, 100});
            },
            {{30, 30, kBlue}, {10, 10, kWhite}}},
        {"polygon",
            [](WmfBuilder& w) {
                // The count comes first, and the points follow as x and y, not reversed. In pixels
                // the slanted side runs along x + y = 70, so (20, 20) is inside and (50, 50)
                // outside.
                w.add(Record::Polygon, {3, 100, 100, 600, 100, 100, 600});
            },
            {{20, 20, kBlue}, {50, 50, kWhite}}},
        {"polyline",
            [](WmfBuilder& w) {
                // The probe at (30, 30) lies on the straight line between the two ends, so it
                // would turn red if the figure were closed.
                w.add(Record::Polyline, {3, 100, 500, 500, 500, 500, 100});
            },
            {{30, 50, kRed}, {50, 30, kRed}, {30, 30, kWhite}}},
        {"poly-polygon",
            [](WmfBuilder& w) {
                // The number of polygons, then the point count of each, then the points of both in
                // one run. The probe at (40, 40) lies in the gap between the squares.
                w.add(Record::PolyPolygon,
                    {2, 4, 4, 100, 100, 300, 100, 300, 300, 100, 300, 500, 500, 700, 500, 700, 700, 500,
                        700});
            },
            {{20, 20, kBlue}, {60, 60, kBlue}, {40, 40, kWhite}}},
        {"line",
            [](WmfBuilder& w) {
                // Here y comes before x. The line runs from column 5 to 95 in row 80, and its last
                // pixel is not drawn, so 94 is red and 95 white.
                w.add(Record::MoveTo, {800, 50}).add(Record::LineTo, {800, 950});
            },
            {{5, 80, kRed}, {94, 80, kRed}, {95, 80, kWhite}}},
        {"pie",
            [](WmfBuilder& w) {
                // The end point comes first, then the start point, then the box. From (900, 500)
                // anticlockwise to (500, 100) is the upper right quarter.
                w.add(Record::Pie, {100, 500, 500, 900, 900, 900, 100, 100});
            },
            {{60, 40, kBlue}, {30, 60, kWhite}}},
        {"chord",
            [](WmfBuilder& w) {
                // From the right end anticlockwise to the left end gives the upper half, so the
                // probe below the centre stays white.
                w.add(Record::Chord, {500, 100, 500, 900, 900, 900, 100, 100});
            },
            {{50, 25, kBlue}, {50, 75, kWhite}}},
        {"arc",
            [](WmfBuilder& w) {
                w.add(Record::Arc, {500, 100, 500, 900, 900, 900, 100, 100});
            },
            {{50, 10, kRed}, {50, 50, kWhite}}},
        {"pixel",
            [](WmfBuilder& w) {
                // The colour is split into its low and high words, followed by y and then x, so
                // the pixel is at (40, 41).
                w.add(Record::SetPixel, {kGreen & 0xFFFF, kGreen >> 16, 410, 400});
            },
            {{40, 41, kGreen}}},
        {"pattern blit",
            [](WmfBuilder& w) {
                // The raster operation is followed by height, width, y and x. No pen takes part,
                // so the last pixel inside, (29, 29), is blue and not red.
                w.add(Record::PatBlt, {PATCOPY & 0xFFFF, PATCOPY >> 16, 100, 100, 200, 200});
            },
            {{20, 20, kBlue}, {29, 29, kBlue}, {30, 30, kWhite}}},
        {"background colour and mode for hatches",
            [](WmfBuilder& w) {
                // The hatched brush takes slot 2. Row 15 falls on a hatch line and row 14 between
                // lines, where the opaque mode lets the background colour show.
                w.brush(BS_HATCHED, kRed, HS_HORIZONTAL)
                    .add(Record::SelectObject, {2})
                    .color(Record::SetBkColor, kGreen)
                    .add(Record::SetBkMode, {OPAQUE})
                    .add(Record::PatBlt, {PATCOPY & 0xFFFF, PATCOPY >> 16, 300, 300, 0, 0});
            },
            {{15, 14, kGreen}, {15, 15, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh builder per case keeps the slot numbers the same and stops one case's objects
        // from reaching the next.
        WmfBuilder wmf = tenUnitsAPixel();
        c.records(wmf);
        Canvas canvas(100, 100);
        EXPECT_EQ(play(wmf.finish(), canvas, RECT{0, 0, 100, 100}), TRUE);
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.at(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
    }
}

TEST(WindowsMetafile, APlaceableBoxStandsForAMissingWindow)
{
    WmfBuilder wmf;
    wmf.brush(BS_SOLID, kBlue).add(Record::SelectObject, {0}).add(Record::Rectangle, {60, 60, 20, 20});
    const auto bytes = wmf.finishPlaceable(RECT{0, 0, 200, 100}, 1440);
    Canvas canvas(100, 100);
    EXPECT_EQ(play(bytes, canvas, RECT{0, 0, 100, 50}), TRUE);
    // The box of 200 x 100 units goes onto 100 x 50 pixels, two units a pixel, so the rectangle
    // from 20 to 60 covers pixels 10 to 29.
    EXPECT_EQ(canvas.at(15, 15), kBlue);
    EXPECT_EQ(canvas.at(30, 15), kWhite);
    EXPECT_EQ(canvas.at(15, 35), kWhite);

    // Without window or box, the records draw in the target's pixels.
    canvas.fill(kWhite);
    EXPECT_EQ(play(wmf.finish(), canvas, RECT{10, 10, 100, 100}, MM_TEXT), TRUE);
    // One unit is now one pixel, counted from the target's corner: 20 units land at 10 + 20 = 30,
    // where the border is, so the probes sit just inside and just outside it.
    EXPECT_EQ(canvas.at(31, 31), kBlue);
    EXPECT_EQ(canvas.at(29, 29), kWhite);
}

TEST(WindowsMetafile, ObjectsTakeTheLowestFreeSlot)
{
    WmfBuilder wmf = tenUnitsAPixel(); // pen in slot 0, blue brush in slot 1
    wmf.add(Record::CreatePalette, {0x300, 0}) // slot 2, not drawn with
        .add(Record::DeleteObject, {0}) // frees slot 0 (the pen stays selected)
        .brush(BS_SOLID, kGreen) // takes slot 0
        .add(Record::SelectObject, {0})
        .add(Record::Rectangle, {300, 300, 100, 100});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(wmf.finish(), canvas, RECT{0, 0, 100, 100}), TRUE);
    // The select record names slot 0, so green shows that the new brush went there and not behind
    // the palette in slot 3.
    EXPECT_EQ(canvas.at(20, 20), kGreen);
    EXPECT_EQ(canvas.at(10, 10), kRed);
}

TEST(WindowsMetafile, SaveRestoreAndClipRectangles)
{
    WmfBuilder wmf = tenUnitsAPixel();
    // The restore has to undo both the smaller window and the tiny clip. If the clip survived, the
    // probes at (49, 10) and (35, 90) would be white.
    wmf.add(Record::SaveDC, {})
        .add(Record::SetWindowExt, {100, 100})
        .add(Record::IntersectClipRect, {10, 10, 0, 0})
        .add(Record::RestoreDC, {-1})
        .add(Record::IntersectClipRect, {1000, 500, 0, 0}) // left half of the picture
        .add(Record::ExcludeClipRect, {500, 500, 400, 400})
        .pen(PS_NULL, 0, 0)
        .add(Record::SelectObject, {2})
        .add(Record::Rectangle, {1000, 1000, 0, 0});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(wmf.finish(), canvas, RECT{0, 0, 100, 100}), TRUE);
    // The clip ends at 500 units, so column 49 is the last one drawn. The excluded square covers
    // pixels 40 to 49 both ways, which makes (45, 45) a hole.
    EXPECT_EQ(canvas.at(49, 10), kBlue);
    EXPECT_EQ(canvas.at(50, 10), kWhite);
    EXPECT_EQ(canvas.at(45, 45), kWhite);
    EXPECT_EQ(canvas.at(35, 90), kBlue);
}

// Keeps the low 16 bits of each value, so negative numbers take their two's complement form: -200
// becomes 0xFF38.
std::vector<uint8_t> words(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        Put16(out, static_cast<uint32_t>(v) & 0xFFFF);
    return out;
}

TEST(WindowsMetafile, TextAndBitmaps)
{
    const std::string face = "Liberation Sans";
    // Height, width, escapement, orientation and weight take a word each; the last four words
    // cover the eight single-byte fields before the face name. The height of -200 units gives
    // characters of 20 pixels.
    std::vector<uint8_t> font = words({-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0});
    font.insert(font.end(), face.begin(), face.end());
    font.push_back(0);

    // ExtTextOut of "Hi" at (100, 100) with an opaque box.
    std::vector<uint8_t> text = words({100, 100, 2, ETO_OPAQUE, 600, 600, 900, 700});
    text.push_back('H');
    text.push_back('i');

    // StretchDib of 2 x 2 pixels into 200 x 200 units at (100, 700).
    std::vector<uint8_t> stretch
        = words({SRCCOPY & 0xFFFF, SRCCOPY >> 16, DIB_RGB_COLORS, 2, 2, 0, 0, 200, 200, 700, 100});
    const auto dib = dib24({{kRed, kBlue}, {kGreen, RGB(0, 0, 0)}});
    stretch.insert(stretch.end(), dib.begin(), dib.end());

    WmfBuilder wmf = tenUnitsAPixel();
    wmf.add(Record::CreateFontIndirect, font)
        .add(Record::SelectObject, {2})
        .color(Record::SetTextColor, kRed)
        .color(Record::SetBkColor, kGreen)
        .add(Record::SetBkMode, {TRANSPARENT})
        .add(Record::ExtTextOut, text)
        .add(Record::StretchDib, stretch);
    Canvas canvas(100, 100);
    EXPECT_EQ(play(wmf.finish(), canvas, RECT{0, 0, 100, 100}), TRUE);
    // The background mode is transparent, yet ETO_OPAQUE still fills its box with the background
    // colour.
    EXPECT_EQ(canvas.at(61, 61), kGreen); // the opaque box
    int ink = 0, stray = 0;
    // Rows from 60 down hold the box and the bitmap, so the search for ink stops above them.
    // Pixels outside the area expected for "Hi" count as stray.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.at(x, y) != kWhite)
                (x >= 10 && x < 40 && y >= 10 && y < 35 ? ink : stray)++;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(stray, 0);
    // Each source pixel becomes a block of 10 x 10, starting at (10, 70): red and blue on top,
    // green at the lower left.
    EXPECT_EQ(canvas.at(10, 70), kRed);
    EXPECT_EQ(canvas.at(29, 70), kBlue);
    EXPECT_EQ(canvas.at(10, 89), kGreen);
    EXPECT_EQ(canvas.at(30, 90), kWhite);
}

// The way the picture decoder turns a placeable metafile into pixels: the records after the
// placeable header, a picture description of scaled-up pixel extents, a screen-compatible
// bitmap cleared to the window colour, and the rows read back at 24 bits.
TEST(WindowsMetafile, DecodedLikeThePictureDecoderDoes)
{
    WmfBuilder wmf;
    wmf.add(Record::SetMapMode, {MM_ANISOTROPIC})
        .add(Record::SetWindowOrg, {0, 0})
        .add(Record::SetWindowExt, {720, 1440})
        .pen(PS_NULL, 0, 0)
        .add(Record::SelectObject, {0})
        .brush(BS_SOLID, kBlue)
        .add(Record::SelectObject, {1})
        .add(Record::Rectangle, {735, 735, 0, 0}); // the left half, with the pixel a null pen leaves out
    const auto file = wmf.finishPlaceable(RECT{0, 0, 1440, 720}, 1440);
    const int width = 96, height = 48; // 1440 x 720 units at 1440 a inch, on a 96 dpi screen

    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    const METAFILEPICT picture{MM_ANISOTROPIC, width * 100, height * 100, nullptr};
    HENHMETAFILE metafile
        = SetWinMetaFileBits(static_cast<UINT>(file.size() - 22), file.data() + 22, screen, &picture);
    ASSERT_NE(metafile, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // No text is given; ETO_OPAQUE alone clears the bitmap, which otherwise need not start out in
    // the window colour.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, "", 0, nullptr);
    SetBkColor(dc, oldBk);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(metafile, 0, nullptr), 0u);
    EXPECT_TRUE(PlayEnhMetaFile(dc, metafile, &all));
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out first.
    SelectObject(dc, old);
    DeleteEnhMetaFile(metafile);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Rows are padded to a multiple of four bytes; 96 pixels take 288, which already is one.
    const size_t stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> rows(stride * height);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS), height);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // Bottom-up rows of blue, green, red.
    auto at = [&](int x, int y) {
        // A positive biHeight puts the bottom row first, so picture row 0 is the last of the 48 in
        // memory.
        const uint8_t* p = rows.data() + stride * (height - 1 - y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(0, 0), kBlue);
    // At 15 units a pixel the rectangle ends at 735 / 15 = 49, and the null pen leaves out one
    // more, so columns 0 to 47 are blue and column 48 shows the cleared bitmap.
    EXPECT_EQ(at(47, 47), kBlue);
    EXPECT_EQ(at(48, 0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(at(95, 47), GetSysColor(COLOR_WINDOW));
}

TEST(WindowsMetafile, HeaderDescribesThePicture)
{
    const auto bytes = tenUnitsAPixel().finish();
    METAFILEPICT picture{MM_ANISOTROPIC, 5080, 2540, nullptr};
    HENHMETAFILE metafile
        = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, &picture);
    ASSERT_NE(metafile, nullptr);
    ENHMETAHEADER header;
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclFrame.right, 5080);
    EXPECT_EQ(header.rclBounds.right, 191); // 2 inches at 96 dots per inch, inclusive
    // One inch high is 96 pixels, of which the last is number 95.
    EXPECT_EQ(header.rclBounds.bottom, 95);
    EXPECT_EQ(header.dSignature, platform::gdi::emf::kSignature);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(metafile, 0, nullptr), 0u);
    DeleteEnhMetaFile(metafile);
}

TEST(WindowsMetafile, DamagedFilesAreRefusedOrPlayedUpToTheDamage)
{
    Canvas canvas(100, 100);
    const auto good = tenUnitsAPixel().add(Record::Rectangle, {300, 300, 100, 100}).finish();

    auto badType = good;
    // The file opens with its type, which is 1 or 2 in a valid metafile, then the header size in
    // words, which is 9. A wrong value in either, or fewer bytes than the 18 of the header, is
    // refused before playing.
    badType[0] = 7;
    EXPECT_EQ(play(badType, canvas, RECT{0, 0, 100, 100}), -1);
    auto badHeaderSize = good;
    badHeaderSize[2] = 8;
    EXPECT_EQ(play(badHeaderSize, canvas, RECT{0, 0, 100, 100}), -1);
    EXPECT_EQ(play(std::vector<uint8_t>(good.begin(), good.begin() + 10), canvas, RECT{0, 0, 100, 100}), -1);

    // A record that claims to run past the end: what came before is drawn.
    auto cut = tenUnitsAPixel()
                   .add(Record::Rectangle, {300, 300, 100, 100})
                   .add(Record::Ellipse, {900, 900, 500, 500})
                   .finish();
    // The ten bytes take the closing record of 6 and the last 4 of the ellipse, whose stated size
    // now runs past the end. The rectangle before it is still drawn, though the call answers
    // FALSE.
    cut.erase(cut.end() - 10, cut.end());
    EXPECT_EQ(play(cut, canvas, RECT{0, 0, 100, 100}), FALSE);
    EXPECT_EQ(canvas.at(20, 20), kBlue);
    EXPECT_EQ(canvas.at(70, 70), kWhite);

    // A record of no words would never end.
    auto zero = good;
    // The first record follows the 18-byte header and begins with its size as four bytes. A size
    // of zero would leave the reader at the same place for ever.
    zero[18] = zero[19] = zero[20] = zero[21] = 0;
    EXPECT_EQ(play(zero, canvas, RECT{0, 0, 100, 100}), FALSE);
}

TEST(WindowsMetafile, RecordsThatClaimMoreThanTheyHoldAreSkipped)
{
    WmfBuilder wmf = tenUnitsAPixel();
    // An unknown type, counts larger than the data, a bitmap header cut short, an empty slot and a
    // restore without a save. The stated record sizes are right, so the reader can still find the
    // next record, unlike in the test above.
    wmf.add(static_cast<Record>(0x0999), {1, 2, 3})
        .add(Record::Polygon, {30000, 1, 2})
        .add(Record::PolyPolygon, {2, 5})
        .add(Record::TextOut, {500, 'a'})
        .add(Record::ExtTextOut, {0, 0, 50, ETO_CLIPPED})
        .add(Record::StretchDib, words({SRCCOPY & 0xFFFF, SRCCOPY >> 16, 0, 2, 2, 0, 0, 20, 20, 0, 0, 40, 0}))
        .add(Record::SelectObject, {900})
        .add(Record::RestoreDC, {-5})
        .add(Record::Rectangle, {300, 300, 100, 100});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(wmf.finish(), canvas, RECT{0, 0, 100, 100}), TRUE);
    EXPECT_EQ(canvas.at(20, 20), kBlue);
    // The pen and brush chosen at the start must still be selected after the skipped records.
    EXPECT_EQ(canvas.at(10, 10), kRed);
}

// A file may fill its whole object table and save states without end; each record still
// costs little.
TEST(WindowsMetafile, AFullObjectTableAndDeepSavesStayCheap)
{
    WmfBuilder wmf;
    wmf.add(Record::SetWindowExt, {100, 100});
    // Slots 0 to 0xFFFE fill up, the last with the green brush, and 100 more creations find no
    // room. Searching from slot 0 for each would take about two billion steps.
    for (int i = 0; i < 0xFFFF + 100; ++i)
        wmf.brush(BS_SOLID, i == 0xFFFE ? kGreen : kRed);
    for (int i = 0; i < 5000; ++i)
        wmf.add(Record::SaveDC, {});
    wmf.add(Record::SelectObject, {0xFFFE}).add(Record::Rectangle, {30, 30, 10, 10});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(wmf.finish(0xFFFF), canvas, RECT{0, 0, 100, 100}), TRUE);
    // Green shows that the last slot was filled and that the surplus brushes did not replace what
    // it held.
    EXPECT_EQ(canvas.at(20, 20), kGreen);
}

TEST(WindowsMetafile, EveryCutOfAFilePlaysWithoutReadingPastItsEnd)
{
    std::vector<uint8_t> text = words({100, 100, 3, ETO_CLIPPED, 0, 0, 900, 900});
    for (char c : std::string("cut"))
        text.push_back(static_cast<uint8_t>(c));
    std::vector<uint8_t> stretch
        = words({SRCCOPY & 0xFFFF, SRCCOPY >> 16, DIB_RGB_COLORS, 2, 2, 0, 0, 200, 200, 0, 0});
    const auto dib = dib24({{kRed, kBlue}, {kGreen, kWhite}});
    stretch.insert(stretch.end(), dib.begin(), dib.end());
    const auto whole = tenUnitsAPixel()
                           .add(Record::ExtTextOut, text)
                           .add(Record::StretchDib, stretch)
                           .add(Record::Polygon, {3, 0, 0, 10, 0, 0, 10})
                           .finishPlaceable(RECT{0, 0, 1000, 1000}, 1000);
    Canvas canvas(50, 50);
    for (size_t size = 1; size < whole.size(); ++size) {
        // A copy of exactly this length, so that a read past the cut also leaves the vector's data
        // and a memory checker can notice it.
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        HENHMETAFILE metafile
            = SetWinMetaFileBits(static_cast<UINT>(part.size()), part.data(), nullptr, nullptr);
        // Short cuts may be refused outright. Those that convert must answer FALSE, since even the
        // loss of the final byte leaves the closing record incomplete.
        if (!metafile)
            continue;
        RECT target{0, 0, 50, 50};
        EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), metafile, &target)) << size;
        DeleteEnhMetaFile(metafile);
    }
}

} // namespace
