/*
 * Tests the HTML text that GetItemTooltip builds from a record and the escaping that keeps a
 * record's text from being read as tags. expectedTip() spells out the whole tip, so any change to
 * the template shows as a text difference. layOut() passes a tip through the HTML drawer and keeps
 * the measured sizes, so two tips can also be compared by their layout.
 */
#include "ShellTestSupport.h"

#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "shell/ItemTooltip.h"
#include "tooltip/HtmlDrawer.h"

#include "platform/gdi.h"

namespace {

using namespace shelltest;

// One row of the tip's table as the tip's text writes it.
std::string row(const std::string& label, const std::string& value)
{
    return "\t<tr><td width=60>" + label + ": </td><td width=250>" + value + "</td></tr>";
}

// The tip of /archive/kyrka.jpg whose Headline is "Kyrka" and whose Matter is `matter`.
std::string expectedTip(const std::string& matter)
{
    // Thirteen of the fifteen rows stay empty. `matter` goes in as it stands, so a caller passes
    // the escaped form, or raw tags to see what they would do.
    return "\t<center><b>kyrka.jpg</b></center><br></hr><br>"
           "\t<center>/archive/kyrka.jpg</center><br>"
           "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >"
        + row("Headline", "Kyrka") + row("Matter", matter) + row("Project", "") + row("Date", "")
        + row("Country", "") + row("Province", "") + row("City", "") + row("Parish", "") + row("Place", "")
        + row("Library", "") + row("Source", "") + row("Origin", "") + row("Scan", "") + row("Copyright", "")
        + row("Classified", "")
        + "\t</tr>"
          "\t</table>"
          "\t<br>"
          "\t<center><b>Object Information</b></center>"
          "\t<br><br><left></left><br>"
          "\t";
}

// What the tip's drawer makes of a text at the tip's width: its size and its tables' rows.
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<std::vector<int>> tableRows; // the heights of each table's rows

    // Compares the height of every row as well as the overall size, so a single row that wraps
    // makes two layouts differ.
    bool operator==(const Layout&) const = default;
};

// Lets the test framework print a readable layout when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    out << layout.width << " x " << layout.height << ",";
    for (const auto& rows : layout.tableRows)
        out << " a table of " << rows.size() << " rows";
    return out;
}

// Measures without painting, so a memory device context is enough. The tables are asked for after
// MeasureHtml because they describe the text it has just measured.
Layout layOut(const std::string& html)
{
    CHtmlDrawer drawer;
    drawer.SetMaxWidth(256);
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    drawer.MeasureHtml(dc, html, size);
    DeleteDC(dc);
    Layout layout{size.cx, size.cy, {}};
    for (const HtmlTableInfo& table : drawer.GetMeasuredTables())
        layout.tableRows.push_back(table.rowHeights);
    return layout;
}

using ItemTooltipTest = ShellTest;

TEST_F(ItemTooltipTest, TheTipIsTheTemplateFilledWithTheRecordsTexts)
{
    auto record = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(record->SetField(FieldCode::Headline, "Kyrka"), 0);
    const std::string tip = CMainFrame::GetItemTooltip(record.get());
    EXPECT_EQ(tip, expectedTip(""));

    // A text that is not UTF-8 cannot be shown and leaves its cell empty.
    ASSERT_EQ(record->SetField(FieldCode::Matter, "Kyrka \xC3"), 0);
    // The byte C3 opens a two-byte UTF-8 sequence that nothing completes. SetField still accepts
    // the text, and the tip comes out the same as with no Matter at all.
    EXPECT_EQ(CMainFrame::GetItemTooltip(record.get()), expectedTip(""));
    EXPECT_EQ(CMainFrame::GetItemTooltip(nullptr), "");
}

TEST_F(ItemTooltipTest, ARecordsTextNeverChangesTheTipsLayout)
{
    auto plain = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(plain->SetField(FieldCode::Headline, "Kyrka"), 0);
    auto tagged = makeRecord("kyrka.jpg", FileType::Jpeg);
    ASSERT_EQ(tagged->SetField(FieldCode::Headline, "Kyrka"), 0);
    ASSERT_EQ(tagged->SetField(FieldCode::Matter, "<b>x & y</table>"), 0);

    const std::string tip = CMainFrame::GetItemTooltip(tagged.get());
    EXPECT_EQ(tip, expectedTip("&lt;b&gt;x &amp; y&lt;/table&gt;"));
    const Layout layout = layOut(tip);
    // Once escaped, the tags are plain characters on one line, so the row is as high as the empty
    // one in the plain record's tip.
    EXPECT_EQ(layout, layOut(CMainFrame::GetItemTooltip(plain.get())));
    ASSERT_EQ(layout.tableRows.size(), 1u);
    EXPECT_EQ(layout.tableRows[0].size(), 15u);
    // The counter-check: the same text unescaped does change the layout, which proves that the
    // comparison above can notice it.
    EXPECT_NE(layOut(expectedTip("<b>x & y</table>")), layout) << "the text unescaped ends the table early";
}

TEST(TooltipText, TagCharactersAreEscapedAndTheRestKept)
{
    // An ampersand is escaped even where it already begins an entity, so "&lt;" is shown as those
    // four characters. Quotes, percent signs, line ends and non-ASCII bytes pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Kyrka i Lund", "Kyrka i Lund"},
        {"<>&", "&lt;&gt;&amp;"},
        {"&lt;", "&amp;lt;"},
        {"100% \"r\xC3\xA4tt\"\n", "100% \"r\xC3\xA4tt\"\n"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeTooltipText(text), escaped) << '"' << text << '"';
}

} // namespace
