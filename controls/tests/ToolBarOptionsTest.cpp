/*
 * Checks what the bar's text and icon options do to its buttons and images. The first fixture
 * fills a button catalogue and puts all but one of its entries on the bar; the tests then switch
 * the text option and read styles, texts and states back through toolbar messages. The second
 * fixture adds test bitmaps and distinctive system colours, so that a pixel drawn from the image
 * list shows whether the images were loaded again in those colours. System colours outlive a
 * single test, so that fixture saves them and puts them back.
 */
#include "ToolBarFrame.h"

#include "platform/commoncontrols.h"
#include "platform/resources.h"

#include <map>
#include <string>

platform::gdi::ResourceSet kavelToolBarTestResources();

namespace {

constexpr UINT ID_OPEN = 101, ID_LIST = 102, ID_FIND = 103;

// In the "selective text on right" mode only the buttons that answer true show their text.
class SelectiveBar : public CCustomToolBar {
public:
    // ID_LIST is the one button refused, so a test can compare a button with text and one without
    // under the same option.
    BOOL HasButtonText(UINT id) override { return id != ID_LIST; }
};

CCustomToolBar::CToolBarButtonInfo entry(int image, UINT id, const char* text, BYTE style = TBSTYLE_BUTTON)
{
    CCustomToolBar::CToolBarButtonInfo info;
    info.tbButton.iBitmap = image;
    info.tbButton.idCommand = static_cast<int>(id);
    info.tbButton.fsState = TBSTATE_ENABLED;
    info.tbButton.fsStyle = style;
    // A negative index means that the button has no text yet; the text travels beside it in
    // btnText until an option puts it on the button.
    info.tbButton.iString = -1;
    info.btnText = text;
    info.bInitiallyVisible = TRUE;
    return info;
}

class ToolBarOptions : public ToolBarTest {
protected:
    ToolBarOptions()
    {
        makeFrame(true);
        for (const auto& info : {entry(0, ID_OPEN, "Open"), entry(1, ID_LIST, "List"),
                 entry(0, 0, "", TBSTYLE_SEP), entry(2, ID_FIND, "Find")}) {
            bar().m_buttonCatalogue.push_back(info);
            // Find stays in the catalogue alone, so the bar holds Open, List and the separator,
            // and a test can see whether an option adds a button that was not there.
            if (info.tbButton.idCommand != ID_FIND) // offered, not on the bar
                bar().GetToolBarCtrl().AddButtons(1, &info.tbButton);
        }
    }
    CCustomToolBar& bar() { return frame->bar; }

    // The id must be that of a button on the bar: CommandToIndex gives -1 for one that is only in
    // the catalogue, and b would then not be filled.
    TBBUTTON button(UINT id)
    {
        TBBUTTON b;
        bar().GetToolBarCtrl().GetButton(bar().CommandToIndex(id), &b);
        return b;
    }
    std::string textOf(const TBBUTTON& b)
    {
        char text[64] = {};
        bar().GetToolBarCtrl().SendMessage(
            TB_GETBUTTONTEXT, static_cast<WPARAM>(b.idCommand), reinterpret_cast<LPARAM>(text));
        // The sign of the index decides, so a button without a text gives an empty string whatever
        // the message left in the buffer.
        return b.iString < 0 ? "" : text;
    }
};

TEST_F(ToolBarOptions, TextOptionsSetTheStylesTextsAndRowsOfTheButtonsOnTheBar)
{
    struct Case {
        int option;
        bool list;
        BYTE openStyle;
        std::string openText;
        int rows;
    };
    // The cases run in order on one bar, each starting from the state the last one left. The
    // fourth repeats the first, to show that labels come back after they were taken away.
    const Case cases[] = {
        {CCustomToolBar::toTextLabels, false, TBSTYLE_AUTOSIZE, "Open", 1},
        {CCustomToolBar::toTextOnRight, true, TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT, "Open", 1},
        {CCustomToolBar::toNoTextLabels, false, TBSTYLE_AUTOSIZE, "", 0},
        {CCustomToolBar::toTextLabels, false, TBSTYLE_AUTOSIZE, "Open", 1},
    };
    // Checked once, before the loop, so the state has to survive each of the option changes.
    bar().GetToolBarCtrl().CheckButton(ID_OPEN, TRUE);
    std::map<std::string, INT_PTR> indexes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        bar().SetTextOptions(c.option, TRUE);
        EXPECT_EQ(bar().GetTextOptions(), c.option);
        EXPECT_EQ((bar().GetToolBarCtrl().GetStyle() & TBSTYLE_LIST) != 0, c.list);
        EXPECT_EQ((bar().SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_MIXEDBUTTONS) != 0, c.list);
        EXPECT_EQ(bar().GetToolBarCtrl().GetTextRows(), c.rows);
        const TBBUTTON open = button(ID_OPEN);
        EXPECT_EQ(open.fsStyle & (TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT), c.openStyle);
        EXPECT_EQ(textOf(open), c.openText);
        EXPECT_TRUE(open.fsState & TBSTATE_CHECKED) << "the button keeps its state";
        // The catalogue follows the bar.
        EXPECT_EQ(bar().m_buttonCatalogue[0].tbButton.iString, open.iString);
        if (open.iString >= 0) {
            // emplace stores the index only the first time and otherwise returns the entry already
            // there. The later cases with a text are therefore compared with the index from the
            // first case; a case without one is skipped by the test above.
            const auto known = indexes.emplace("Open", open.iString);
            EXPECT_EQ(known.first->second, open.iString) << "a text keeps its place in the pool";
        }
        EXPECT_EQ(bar().CommandToIndex(ID_FIND), -1) << "only the buttons on the bar change";
    }
}

TEST_F(ToolBarOptions, SelectiveTextShowsOnlyTheTextsTheBarWants)
{
    SelectiveBar selective;
    // A second bar on the same frame, with an id next to kToolBarId, because the frame's own bar
    // is a plain CCustomToolBar and would not use the override.
    ASSERT_TRUE(selective.CreateEx(frame, TBSTYLE_FLAT,
        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0), 59393));
    for (const auto& info : {entry(0, ID_OPEN, "Open"), entry(1, ID_LIST, "List")}) {
        selective.m_buttonCatalogue.push_back(info);
        selective.GetToolBarCtrl().AddButtons(1, &info.tbButton);
    }
    selective.SetTextOptions(CCustomToolBar::toTextOnRight, FALSE);
    TBBUTTON open, list;
    selective.GetToolBarCtrl().GetButton(0, &open);
    selective.GetToolBarCtrl().GetButton(1, &list);
    EXPECT_EQ(open.fsStyle & (TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT), TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT);
    // The refused button still sizes itself to its content but lacks BTNS_SHOWTEXT, and it is
    // given no text index either.
    EXPECT_EQ(list.fsStyle & (TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT), TBSTYLE_AUTOSIZE);
    EXPECT_EQ(list.iString, -1);
    // The bar is a local object that ends before the fixture destroys the frame, so its window has
    // to go first.
    selective.DestroyWindow();
}

class IconOptions : public ToolBarOptions {
protected:
    IconOptions()
    {
        // The fixture is constructed anew for each test, but a static local is initialised once,
        // so the resources are registered a single time in the process.
        static const bool registered = [] {
            platform::gdi::registerResources(kavelToolBarTestResources());
            return true;
        }();
        (void)registered;
        // Colours the bitmap's own greys and black stand for, easy to tell apart.
        const INT elements[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
        const COLORREF colours[] = {RGB(1, 2, 3), RGB(40, 50, 60), RGB(200, 210, 220), RGB(250, 240, 230)};
        for (int i = 0; i < 4; ++i)
            saved[i] = ::GetSysColor(elements[i]);
        ::SetSysColors(4, elements, colours);
        // The tests below expect this number of images in the list after each load.
        bar().m_nImageButtons = 2;
    }
    // Runs before the base fixtures' destructors, so the frame is still there when the colours are
    // put back.
    ~IconOptions() override
    {
        const INT elements[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
        ::SetSysColors(4, elements, saved);
    }

    // A pixel of an image of the bar's image list.
    COLORREF imagePixel(int image, int x, int y)
    {
        HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar().SendMessage(TB_GETIMAGELIST));
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and one compatible with it would lose the colours. 32 pixels a side leave room for the
        // 24-pixel icons.
        HBITMAP canvas = ::CreateCompatibleBitmap(screen, 32, 32);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(memory, canvas);
        RECT all{0, 0, 32, 32};
        // Magenta is none of the colours the tests expect, so a pixel the image does not cover
        // cannot pass for one of them.
        HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(memory, &all, magenta);
        ::DeleteObject(magenta);
        ImageList_Draw(images, image, memory, 0, 0, ILD_NORMAL);
        const COLORREF pixel = ::GetPixel(memory, x, y);
        ::SelectObject(memory, old);
        ::DeleteObject(canvas);
        ::DeleteDC(memory);
        return pixel;
    }
    SIZE imageSize()
    {
        int w = 0, h = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(bar().SendMessage(TB_GETIMAGELIST)), &w, &h);
        return SIZE{w, h};
    }
    int imageCount()
    {
        return ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(bar().SendMessage(TB_GETIMAGELIST)));
    }

    COLORREF saved[4] = {};
};

TEST_F(IconOptions, ImagesAreLoadedAgainAtTheSizeAskedWithTheSystemColours)
{
    for (UINT resource : {300u, 301u}) {
        SCOPED_TRACE(resource);
        ASSERT_TRUE(bar().LoadBitmap(resource));
        EXPECT_EQ(imageCount(), 2);
        for (int option : {CCustomToolBar::ioLargeIcons, CCustomToolBar::ioSmallIcons}) {
            SCOPED_TRACE(option);
            bar().SetIconOptions(option, TRUE);
            // Large icons are 24 x 24 but small ones 16 x 15, so the width alone serves as the
            // side and the height is checked apart.
            const int side = option == CCustomToolBar::ioLargeIcons ? 24 : 16;
            EXPECT_EQ(imageSize().cx, side);
            EXPECT_EQ(imageSize().cy, option == CCustomToolBar::ioLargeIcons ? 24 : 15);
            EXPECT_EQ(imageCount(), 2);
            // Each image has five stripes: black, grey, silver, white and red, each 3/16 wide.
            for (int image : {0, 1}) {
                // Takes a column in sixteenths of the width, so the same numbers hit the same
                // stripes at both sizes. A stripe is 4.5 pixels wide at 24: at(4) reads column 6,
                // in the second stripe (4.5 to 9), and at(14) column 21, in the fifth (18 to
                // 22.5). At 16 the columns are 4 and 14.
                const auto at
                    = [&](int sixteenths) { return imagePixel(image, sixteenths * side / 16, side / 2); };
                EXPECT_EQ(at(1), RGB(1, 2, 3));
                EXPECT_EQ(at(4), RGB(40, 50, 60));
                EXPECT_EQ(at(7), RGB(200, 210, 220));
                EXPECT_EQ(at(10), RGB(250, 240, 230));
                EXPECT_EQ(at(14), RGB(255, 0, 0)) << "other colours stay";
            }
        }
    }
}

TEST_F(IconOptions, AFailedLoadKeepsTheImagesTheBarHas)
{
    ASSERT_TRUE(bar().LoadBitmap(300));
    EXPECT_FALSE(bar().LoadBitmap(302)) << "a bitmap cut short";
    EXPECT_FALSE(bar().LoadBitmap(399)) << "no such bitmap";
    // Taken after the two failed loads and compared again after the failed reload, which must not
    // replace the bitmap.
    HBITMAP well = bar().m_hbmImageWell;
    EXPECT_EQ(imageCount(), 2);
    // The bar remembers the damaged resource, as if its module had changed under it.
    bar().m_hRsrcImageWell = ::FindResourceA(nullptr, MAKEINTRESOURCEA(302), MAKEINTRESOURCEA(2));
    ASSERT_NE(bar().m_hRsrcImageWell, nullptr);
    bar().SetIconOptions(CCustomToolBar::ioLargeIcons, TRUE);
    // The option itself changes even though the images could not be loaded again for it.
    EXPECT_EQ(bar().GetIconOptions(), CCustomToolBar::ioLargeIcons);
    EXPECT_EQ(bar().m_hbmImageWell, well);
    EXPECT_EQ(imageCount(), 2);
    // A reload that worked would have turned this black into RGB(1, 2, 3), the button text colour
    // set by the fixture.
    EXPECT_EQ(imagePixel(0, 1, 7), RGB(0, 0, 0)) << "the old images, as they were loaded";
}

} // namespace
