// Whole tips with tables, borders, gradients, rules, fonts and links, measured and drawn as the
// tooltip draws them: the pixels and the measured size must stay exactly those the digests below
// were taken from, whatever is done to make a pass cheaper.

#include "PixelCanvas.h"
#include "platform/TestDigests.h"
#include "tooltip/HtmlDrawer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The width serves both as the canvas width and as the limit given to the drawer, so changing it
// changes the line breaks as well as the pixel count, and with them the recorded digests.
constexpr int kWidth = 256;
constexpr int kHeight = 200;

// One text with the drawer settings it is drawn under. The name identifies it when its digest is
// checked.
struct Tip {
    const char* name;
    const char* css; // null: the built-in sheet
    std::string html;
    bool hoverFirstLink = false;
    bool enabled = true;
};

std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// The order matters: digests are matched to tips by position, so a tip added, removed or moved
// here needs the same change in HtmlPaintDigests.inc.
std::vector<Tip> tips()
{
    // The tabs, the stray </hr> and the blank before the closing bracket of the table tag are part
    // of the input. Tidying them could alter what is measured or drawn.
    std::string record
        = "<center><b>scan_0001.jpg</b></center><br></hr><br>\t<center>/archive/1902/box 4</center>"
          "<br>\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >";
    for (const char* field : {"Headline", "Matter", "Project", "Date", "Country"})
        record += std::string("\t<tr><td width=60>") + field + ": </td><td width=250>Kyrka</td></tr>";
    record += "\t</table>\t<br>\t<center><b>Object Information</b></center>\t<br><br><left>Church of the "
              "parish seen from the south-west, with the old vicarage</left><br>\t";
    // Adjacent literals join into one text, so they may be split elsewhere as long as no character
    // of the joined text changes.
    return {
        {"record", "body {font-size: 10pt; color:black; font-family:Tahoma}", record},
        {"tables and gradients", nullptr,
            "<table border=1 cellspacing=4 align=center bgeffect=hgradient><tr><td width=40 "
            "valign=middle>x</td><td height=50 border=0 "
            "bgcolor=red><table><tr><td>in</td></tr></table>y</td></"
            "tr><tr><td colspan=2 width=101>z</td></tr></table>"
            "<table border=3 borderstyle=double bgeffect=vgradient bgcolor=#2040F0 "
            "bgendcolor=#F0E020><tr><td "
            "rowspan=2 borderstyle=dashed bordercolor=green>a</td><td bgeffect=hcgradient bgcolor=white "
            "bgendcolor=black>bb</td></tr><tr><td borderstyle=dotted bgeffect=3vgradient bgcolor=red "
            "bgmidcolor=yellow bgendcolor=blue>ccc</td></tr></table>"
            "<table border=5 borderstyle=solid bordercolorlight=#FF8000 bordercolordark=#004080 "
            "cellspacing=2 "
            "bgeffect=vcgradient bgcolor=#00FF00 bgendcolor=#FF00FF><tr><td>one</td><td>two</td><td "
            "bgeffect=3hgradient bgcolor=red bgmidcolor=white bgendcolor=navy>three</td></tr></table>"},
        {"lines, rules and alignment", nullptr,
            "aaaa-bbbb cccc.dddd,eeee!ffff:gggg;hhhh)iiii}jjjj]kkkk?llll " + repeated("W", 40) + " "
                + repeated("\xC3\xA9", 30)
                + "<br=2><right>right</right><br><center>centre</center><br><justify>aa bb cc dd ee ff gg hh "
                  "ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww</justify><br><font size=20px>A</font><font "
                  "size=10px>b</font><bottom><font "
                  "size=10px>c</font></bottom><top>d</top><sub>2</sub><sup>3</"
                  "sup><br>ab<t>c<t=2><t>d<br><hr width=50%><hr width=30 size=3 color=red><span "
                  "style=\"text-transform:capitalize\"><font style=o>over line</font></span>"},
        {"fonts and decorations",
            "body {font-size: 13px; font-family: Verdana} b {color: #A00000} .x {text-decoration: underline "
            "line-through; background-color: yellow}",
            "<b>Bold</b> <i>italic</i> <u>under</u> <s>struck</s> <font face=\"Times New Roman\" "
            "size=5>Serif "
            "5</font> <font face=\"Courier New\" color=blue>mono</font> <span class=x>decorated</span> "
            "<big>big</big><small>small</small> <code>code()</code> <span style=\"text-transform:uppercase; "
            "font-weight:900\">shout</span> \xC3\x85ngsfj\xC3\xA4rd"},
        {"hovered links", nullptr,
            "<a href=one>ab <b>cd</b></a> x <a msg=two>ef</a> <a href=x>page</a><br>"
                + repeated("<a href=l>link</a> ", 12),
            true},
        {"disabled", nullptr,
            "<table border=2 bordercolor=red bgeffect=hgradient><tr><td><font color=green>green</font> <a "
            "href=x>link</a></td></tr></table><hr color=blue>",
            false, false},
    };
}

// The measured size goes in ahead of the pixels, so a tip that measures differently fails even
// when its picture is the same. The order of the additions is part of the recorded value.
uint64_t digest(const PixelCanvas& canvas, SIZE measured)
{
    PixelDigest d;
    d.add(static_cast<uint32_t>(measured.cx));
    d.add(static_cast<uint32_t>(measured.cy));
    for (COLORREF c : canvas.pixels())
        d.add(c);
    return d.value();
}

// A new canvas and a new drawer for each tip keep the sheet, the hover and the pixels of one from
// reaching the next. The text is measured first, because the area to draw in is the size that
// comes back.
uint64_t drawn(const Tip& tip)
{
    PixelCanvas canvas(kWidth, kHeight);
    CHtmlDrawer drawer;
    drawer.SetCssStyles(tip.css);
    drawer.SetMaxWidth(kWidth);
    drawer.SetEnabled(tip.enabled);
    SIZE size{};
    drawer.MeasureHtml(canvas.dc(), tip.html, size);
    const RECT area{0, 0, size.cx, size.cy};
    // Link areas come from drawing, so the tip is drawn once to find the first link, the pointer
    // is put at its centre, and the draw below then shows it hovered. The second picture goes over
    // the first on the same canvas, and the digest is taken from the result. A tip with this flag
    // must contain a link, since at(0) throws on an empty list.
    if (tip.hoverFirstLink) {
        drawer.DrawHtml(canvas.dc(), area);
        const RECT link = drawer.GetLinkAreas().at(0).rect;
        drawer.OnSetCursor(POINT{(link.left + link.right) / 2, (link.top + link.bottom) / 2});
    }
    drawer.DrawHtml(canvas.dc(), area);
    return digest(canvas, size);
}

// One digest per tip, in order.
const uint64_t kExpected[] = {
#include "HtmlPaintDigests.inc"
};

} // namespace

TEST(HtmlPaint, TipsDrawThePixelsTheyAlwaysDrew)
{
    // Digests are checked in the order of the list, and report is called once after the last of
    // them.
    RecordedDigests digests(kExpected);
    for (const Tip& tip : tips())
        digests.check(drawn(tip), tip.name);
    digests.report();
}
