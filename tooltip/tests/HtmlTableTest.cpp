// Tables: the grid and its spans, column widths and row heights, stretching and alignment,
// borders, spacing, nesting, and grids that hostile spans would overrun.
#include "HtmlLayoutSupport.h"

#include "tooltip/HtmlLimits.h"

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

} // namespace

TEST_F(HtmlLayoutTest, FreeColumnsShareTheExtraWidthTheFirstTakingTheSmallerHalf)
{
    const FontProbe font(16);
    const int first = font.width("a") + 4;
    const int second = font.width("b") + 4;
    const SIZE size = measure("<table><tr><td><a href=x>a</a></td><td><a href=y>b</a></td></tr></table>");
    ASSERT_EQ(drawer.GetMeasuredTables().size(), 1u);
    EXPECT_EQ(drawer.GetMeasuredTables()[0].columnWidths, (std::vector<int>{first, second}));
    const int width = first + second + 1;
    EXPECT_EQ(size.cx, width + 1);
    draw(width + 5);
    EXPECT_EQ(area(0).left, 2);
    EXPECT_EQ(area(1).left, first + 2 + 1 + 2);
}

TEST_F(HtmlLayoutTest, FixedColumnsKeepTheirWidthAndFollowTheTablesAlignment)
{
    const FontProbe font(16);
    const int inner = (40 - font.width("a")) / 2; // the cell's text is centred as well
    struct Case {
        const char* align;
        int left;
    };
    const Case cases[] = {{"center", (200 - 44) / 2}, {"right", 200 - 44}, {"left", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        layout(std::string("<table align=") + c.align + "><tr><td width=40><a href=x>a</a></td></tr></table>",
            200);
        const int textLeft = std::string(c.align) == "center" ? inner
            : std::string(c.align) == "right"                 ? 40 - font.width("a")
                                                              : 0;
        EXPECT_EQ(area(0).left, c.left + 2 + textLeft);
    }
}

TEST_F(HtmlLayoutTest, TheTableIsRaisedAndItsCellsSunken)
{
    layout("<table border=1 bordercolorlight=#ff0000 bordercolordark=#0000ff><tr><td width=20 height=10></td>"
           "<td border=0 width=20 height=10 bgcolor=#00ff00></td></tr></table>");
    // Columns of 20 + 2 x 2 padding, the first with its frame too; the dividing pixel; the border.
    const int width = 26 + 24 + 1 + 2;
    const int height = 16 + 2;
    EXPECT_EQ(canvas.at(0, 0), kRed);
    EXPECT_EQ(canvas.at(width / 2, 0), kRed);
    EXPECT_EQ(canvas.at(0, height / 2), kRed);
    // Frames take their right and bottom edges on those coordinates, inside the size measured.
    EXPECT_EQ(canvas.at(width, height / 2), kBlue);
    EXPECT_EQ(canvas.at(width / 2, height), kBlue);
    EXPECT_EQ(canvas.at(width + 1, height / 2), kWhite);
    // The first cell, from (1, 1) to (27, 17): dark top and left, light bottom and right.
    EXPECT_EQ(canvas.at(1, 5), kBlue);
    EXPECT_EQ(canvas.at(10, 1), kBlue);
    EXPECT_EQ(canvas.at(27, 5), kRed);
    EXPECT_EQ(canvas.at(10, 17), kRed);
    EXPECT_EQ(canvas.at(10, 8), kWhite);
    // The second cell, from (28, 1), has no frame: its fill reaches its edges.
    EXPECT_EQ(canvas.at(28, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(51, 16), RGB(0, 255, 0));
}

TEST_F(HtmlLayoutTest, CellSpacingSeparatesCellsByOneMorePixelThanTheFrame)
{
    const SIZE size = measure(
        "<table cellspacing=4><tr><td width=10 bgcolor=red></td><td width=10 bgcolor=red></td></tr></table>");
    EXPECT_EQ(size.cx, 14 + 14 + 3 * 4 + 1 + 1);
    draw(size.cx - 1);
    const int y = 6;
    struct Pixel {
        int x;
        COLORREF color;
    };
    for (const Pixel& p : {Pixel{3, kWhite}, Pixel{4, kRed}, Pixel{17, kRed}, Pixel{18, kWhite},
             Pixel{22, kWhite}, Pixel{23, kRed}, Pixel{36, kRed}, Pixel{37, kWhite}})
        EXPECT_EQ(canvas.at(p.x, y), p.color) << p.x;
    EXPECT_EQ(canvas.at(10, 3), kWhite);
    EXPECT_EQ(canvas.at(10, 4), kRed);
}

TEST_F(HtmlLayoutTest, SpansWidenTheirColumnsAndCoverTheRowsBelow)
{
    // 101 + 4 needed over columns of 14 and 24: 67 more, 33 each and the odd pixel to the second.
    measure(
        "<table><tr><td colspan=2 width=101></td></tr><tr><td width=10></td><td width=20></td></tr></table>");
    ASSERT_EQ(drawer.GetMeasuredTables().size(), 1u);
    EXPECT_EQ(drawer.GetMeasuredTables()[0].columnWidths, (std::vector<int>{47, 58}));
    EXPECT_EQ(drawer.GetMeasuredTables()[0].fixedColumns, (std::vector<int>{1, 1}));

    const FontProbe font(16);
    measure("<table><tr><td rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table>");
    const auto& grid = drawer.GetMeasuredTables()[0].grid;
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0][0].rowSpan, 2);
    EXPECT_TRUE(grid[1][0].IsCovered());
    EXPECT_EQ(grid[1][1].contentWidth, font.width("C"));
    EXPECT_EQ(drawer.GetMeasuredTables()[0].rowHeights[1], font.height() + 4);
}

TEST_F(HtmlLayoutTest, MiddleAlignedCellsAreCentredInTallerRows)
{
    const FontProbe font(16);
    layout("<table><tr><td height=50 width=10></td><td valign=middle><a href=x>m</a></td>"
           "<td valign=bottom><a href=y>n</a></td><td><a href=z>o</a></td></tr></table>");
    EXPECT_EQ(area(0).top, 2 + (50 - font.height()) / 2);
    // The cell's alignment holds for its text too: "bottom" puts the baseline on the line's bottom.
    EXPECT_EQ(area(1).top, 2 + 50 - font.height() + font.descent());
    EXPECT_EQ(area(2).top, 2);
}

TEST_F(HtmlLayoutTest, ANestedTableStaysInsideItsCell)
{
    const FontProbe font(16);
    const SIZE size
        = measure("<table><tr><td><table><tr><td><a href=x>x</a></td></tr></table><a href=y>y</a></td>"
                  "<td><a href=z>z</a></td></tr></table>");
    draw(size.cx - 1);
    const auto& tables = drawer.GetMeasuredTables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].grid.size(), 1u);
    EXPECT_EQ(tables[0].grid[0].size(), 2u);
    EXPECT_EQ(tables[1].grid.size(), 1u);
    // The inner table (x with its padding) stands above y, both in the outer cell's column.
    EXPECT_EQ(area(0).left, 2 + 2);
    EXPECT_EQ(area(1).left, 2);
    EXPECT_EQ(area(1).top, 2 + font.height() + 4);
    EXPECT_EQ(area(2).left, tables[0].columnWidths[0] + 1 + 2);
}

TEST_F(HtmlLayoutTest, SpansThatWouldLeaveTheGridAreClampedAndHomelessCellsDropped)
{
    struct Case {
        const char* html;
        std::vector<std::vector<int>> spans; // column span per grid position, -1 covered
        std::vector<std::string> drawn; // link targets drawn, in order
    };
    const Case cases[] = {
        // Two columns counted; the second row's second cell finds no place.
        {"<table><tr><td rowspan=2><a href=a>a</a></td><td><a href=b>b</a></td></tr>"
         "<tr><td><a href=c>c</a></td><td><a href=d>d</a></td></tr></table>",
            {{1, 1}, {-1, 1}}, {"a", "b", "c"}},
        // A column span after a covered position would reach past the grid.
        {"<table><tr><td rowspan=2><a href=a>a</a></td><td><a href=b>b</a></td></tr>"
         "<tr><td colspan=2><a href=c>c</a></td></tr></table>",
            {{1, 1}, {-1, 1}}, {"a", "b", "c"}},
        // A row span past the last row.
        {"<table><tr><td rowspan=9 colspan=3><a href=a>a</a></td></tr><tr><td><a "
         "href=b>b</a></td></tr></table>",
            {{3, -1, -1}, {-1, -1, -1}}, {"a"}},
        // Cells outside rows, rows without ends, a stray end.
        {"<table><td>x</td><tr><td><a href=a>a</a><tr><td><a href=b>b</a></td></td></tr></tr></table>",
            {{1}, {1}}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        layout(c.html);
        ASSERT_EQ(drawer.GetMeasuredTables().size(), 1u);
        const auto& grid = drawer.GetMeasuredTables()[0].grid;
        std::vector<std::vector<int>> spans;
        for (const auto& row : grid) {
            spans.emplace_back();
            for (const auto& cell : row)
                spans.back().push_back(cell.columnSpan);
        }
        EXPECT_EQ(spans, c.spans);
        std::vector<std::string> drawn;
        for (const auto& a : drawer.GetLinkAreas())
            drawn.push_back(a.target);
        EXPECT_EQ(drawn, c.drawn);
    }
}

namespace {

// The list row's tip: a tab before every segment and one at the end, fifteen rows of label and value.
std::string rowTip(const std::string& value)
{
    std::string tip
        = "\t<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center><br>"
          "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    const char* labels[] = {"Headline", "Matter", "Project", "Date", "Country", "Province", "City", "Parish",
        "Place", "Library", "Source", "Origin", "Scan", "Copyright", "Classified"};
    for (const char* label : labels)
        tip += std::string("\t<tr><td width=60>") + label + ": </td><td width=250>" + value + "</td></tr>";
    tip += "\t</tr>\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>" + value
        + "</left><br>\t";
    return tip;
}

} // namespace

TEST_F(HtmlLayoutTest, TheListRowTipFitsTheTooltipsWidth)
{
    drawer.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
    for (const std::string& value : {std::string("Kyrka"), std::string(""),
             std::string("Church of the parish seen from the south-west, with the "
                         "old vicarage and the bell tower behind the lime trees")}) {
        const SIZE size = measure(rowTip(value), 256);
        EXPECT_GT(size.cx, 0);
        EXPECT_LE(size.cx, 257);
        ASSERT_EQ(drawer.GetMeasuredTables().size(), 1u);
        EXPECT_EQ(drawer.GetMeasuredTables()[0].grid.size(), 15u);
        EXPECT_EQ(drawer.GetMeasuredTables()[0].grid[0].size(), 2u);
        draw(size.cx, size.cy);
    }
}

TEST_F(HtmlLayoutTest, RecordsStayWithinTheirBoundsWhateverTheText)
{
    std::string breaks;
    for (size_t i = 0; i < tooltip::kMaxLines + 10; ++i)
        breaks += "<br=100>";
    SIZE size = measure(breaks + "<a href=x>after</a>");
    EXPECT_EQ(drawer.GetMeasuredLines().size(), tooltip::kMaxLines);
    EXPECT_LE(size.cy, tooltip::kMaxCoordinate + 1);
    draw();
    EXPECT_TRUE(drawer.GetLinkAreas().empty()) << "nothing is laid out past the last line";

    std::string tables;
    for (size_t i = 0; i < tooltip::kMaxTables + 10; ++i)
        tables += "<table><tr><td>x</td></tr></table>";
    measure(tables);
    EXPECT_EQ(drawer.GetMeasuredTables().size(), tooltip::kMaxTables);
    draw();

    // Nesting beyond the depth is skipped whole; a grid beyond its size keeps its first rows.
    std::string nested;
    for (int i = 0; i < 40; ++i)
        nested += "<table><tr><td>";
    measure(nested + "deep");
    EXPECT_EQ(drawer.GetMeasuredTables().size(), static_cast<size_t>(tooltip::kMaxTableDepth));
    std::string rows = "<table>";
    for (int i = 0; i < tooltip::kMaxTableRows + 5; ++i)
        rows += "<tr><td colspan=64>r</td><td colspan=64></td><td colspan=64></td><td "
                "colspan=64></td><td>x</td></tr>";
    measure(rows + "</table>");
    ASSERT_EQ(drawer.GetMeasuredTables().size(), 1u);
    EXPECT_EQ(drawer.GetMeasuredTables()[0].grid.size(), static_cast<size_t>(tooltip::kMaxTableRows));
    EXPECT_EQ(
        drawer.GetMeasuredTables()[0].columnWidths.size(), static_cast<size_t>(tooltip::kMaxTableColumns));
    draw();
}
