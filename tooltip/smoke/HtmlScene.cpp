// The HTML scene: the list row's tip and a table with borders, a rule and a link.

#include "SmokeScenes.h"

#include "tooltip/HtmlDrawer.h"

#include <string>

namespace {

// The list row's tip as the main window builds it.
std::string rowTip()
{
    std::string tip
        = "\t<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center><br>"
          "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    const char* labels[] = {"Headline", "Matter", "Project", "Date", "Country", "Province", "City", "Parish",
        "Place", "Library", "Source", "Origin", "Scan", "Copyright", "Classified"};
    for (const char* label : labels)
        tip += std::string("\t<tr><td width=60>") + label + ": </td><td width=250>"
            + (label[0] == 'H' ? "Kyrka" : "") + "</td></tr>";
    tip += "\t</tr>\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>A glass "
           "negative from the studio in the town</left><br>\t";
    return tip;
}

constexpr const char* kTable
    = "<table border=1 cellspacing=2 bordercolorlight=#c0c0ff bordercolordark=#000080 "
      "bgcolor=#ffffe0><tr><td width=70>Parish</td><td valign=middle><a "
      "href=https://example.org>Church</a></td></tr><tr><td colspan=2><hr width=80% "
      "size=2 color=red><br><center>under the rule</center></td></tr></table>";

} // namespace

void paintHtml(HDC dc)
{
    RECT all{0, 0, kHtmlWidth, kHtmlHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    // Made for each painting and gone before the drawing layer is.
    CHtmlDrawer drawer;
    drawer.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
    drawer.SetMaxWidth(256);
    SIZE size{};
    drawer.MeasureHtml(dc, rowTip(), size);
    drawer.DrawHtml(dc, RECT{4, 4, 4 + size.cx, 4 + size.cy});
    drawer.MeasureHtml(dc, kTable, size);
    drawer.DrawHtml(dc, RECT{280, 4, 280 + size.cx, 4 + size.cy});
}
