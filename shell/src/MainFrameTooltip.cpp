#include "shell/MainFrameTooltip.h"

#include "records/DisplayName.h"
#include "records/FieldCodes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/MainFrame.h"

#include "platform/codepage.h"
#include "platform/commoncontrols.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// One text of 34 places: the file name, the path, fifteen label and value rows of the table,
// and the object information under its heading. Every segment begins with a tab, and one more
// ends the text.
constexpr const char kTemplate[] = "\t<center><b>%s</b></center><br></hr><br>"
                                   "\t<center>%s</center><br>"
                                   "\t<table border=0 bordercolor=#FFFFFF cellpadding=2 cellspacing=1 >"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t<tr><td width=60>%s: </td><td width=250>%s</td></tr>"
                                   "\t</tr>"
                                   "\t</table>"
                                   "\t<br>"
                                   "\t<center><b>%s</b></center>"
                                   "\t<br><br><left>%s</left><br>"
                                   "\t";
static_assert(sizeof kTemplate - 1 == 1001);

struct Row {
    UINT label;
    uint32_t field;
};
constexpr std::array<Row, 15> kRows = {{
    {IDS_FIELD_HEADLINE, FieldCode::Headline},
    {IDS_FIELD_MATTER, FieldCode::Matter},
    {IDS_FIELD_PROJECT, FieldCode::Project},
    {IDS_DATE, FieldCode::ObjectDate},
    {IDS_FIELD_COUNTRY, FieldCode::Country},
    {IDS_FIELD_PROVINCE, FieldCode::Province},
    {IDS_FIELD_CITY, FieldCode::City},
    {IDS_FIELD_PARISH, FieldCode::Parish},
    {IDS_PLACE, FieldCode::Place},
    {IDS_FIELD_LIBRARY, FieldCode::Library},
    {IDS_FIELD_SOURCE, FieldCode::Source},
    {IDS_FIELD_ORIGIN, FieldCode::Origin},
    {IDS_FIELD_SCAN, FieldCode::Scan},
    {IDS_FIELD_COPYRIGHT, FieldCode::Copyright},
    {IDS_FIELD_CLASSIFIED, FieldCode::Classified},
}};

// A record's text as the window shows it: a text that is not UTF-8 cannot be converted and
// shows as nothing. Escaped, since the tip reads its text as HTML.
std::string valueText(const std::string& text)
{
    return platform::IsValidUtf8(text) ? EscapeTooltipText(text) : std::string();
}

// The template with its places filled in order; a value's own "%s" stays as it is.
std::string fillTemplate(std::string_view format, const std::vector<std::string>& values)
{
    std::string text;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0 && next < values.size()) {
            text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

} // namespace

std::string EscapeTooltipText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string MakeItemTooltip(const CImageData* record)
{
    if (!record)
        return {};
    std::vector<std::string> values;
    values.reserve(34);
    values.push_back(valueText(record->GetFileName()));
    // The path shown as the list shows names: a name that is not UTF-8 read as Windows-1252.
    values.push_back(EscapeTooltipText(DisplayName(record->GetPath())));
    for (const Row& row : kRows) {
        values.push_back(LoadStringResourceStd(row.label));
        values.push_back(valueText(record->GetField(row.field)));
    }
    values.push_back(LoadStringResourceStd(IDS_FIELD_OBJECT_INFORMATION));
    values.push_back(valueText(record->GetField(FieldCode::ObjectInfo)));
    return fillTemplate(kTemplate, values);
}

std::string CMainFrame::GetItemTooltip(const CImageData* record)
{
    return MakeItemTooltip(record);
}

bool CMainFrame::AnswerListTip(HWND tool, POINT& point, std::string& text, RECT* cellOnScreen)
{
    // The worker writes the records while it runs, so none is read for a tip then.
    if (!tool || IsMetadataWorkerRunning())
        return false;
    if (!m_wndList.m_hWnd || tool != m_wndList.m_hWnd)
        return false;
    RECT window{};
    ::GetWindowRect(m_wndList.m_hWnd, &window);
    LVHITTESTINFO hit;
    hit.pt = {point.x - window.left, point.y - window.top};
    m_wndList.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!(hit.flags & LVHT_ONITEM))
        return false;
    const auto count = static_cast<int>(m_wndList.SendMessage(LVM_GETITEMCOUNT));
    const CImageData* record
        = hit.iItem >= 0 && hit.iItem < count ? m_wndList.GetRecordAt(hit.iItem) : nullptr;
    std::string tip = GetItemTooltip(record);
    if (tip.empty())
        return false;
    text = std::move(tip);

    // Over the column's header the tip stays at the mouse; elsewhere it sits on the cell.
    RECT headerItem{};
    HWND header = m_wndList.GetHeaderCtrlHandle();
    if (header
        && ::SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(hit.iSubItem),
            reinterpret_cast<LPARAM>(&headerItem))) {
        const int scroll = ::GetScrollPos(m_wndList.m_hWnd, SB_HORZ);
        ::OffsetRect(&headerItem, -scroll, 0);
        if (::PtInRect(&headerItem, hit.pt))
            return true;
    }
    RECT cell{};
    cell.top = hit.iSubItem;
    cell.left = LVIR_BOUNDS;
    if (!m_wndList.SendMessage(
            LVM_GETSUBITEMRECT, static_cast<WPARAM>(hit.iItem), reinterpret_cast<LPARAM>(&cell)))
        return true;
    point = {cell.left + window.left + 1, cell.top + window.top + 1};
    if (cellOnScreen) {
        *cellOnScreen = cell;
        ::OffsetRect(cellOnScreen, window.left, window.top);
    }
    return true;
}

void CMainFrame::KeepRowInSight(const RECT& cell, POINT& point, TooltipToolInfo& tool)
{
    constexpr UINT kAbove = 16; // the directions whose tip lies above its point
    if ((tool.direction & 0xF0) != kAbove || !m_wndToolTip.m_hWnd)
        return;
    const RECT body = m_wndToolTip.MeasureBody(tool.text);
    const int height = body.bottom - body.top + m_wndToolTip.GetSize(5); // the anchor's height
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int bottom = top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (point.y - height >= top)
        return; // above the row, as it sits by default
    point.y = cell.bottom + height <= bottom ? cell.bottom : std::max(top, bottom - height);
    // The tip turns to hang below its point by itself where the screen has no room above it;
    // where it would still find room above the new point, and so lie over the row, it is told.
    if (point.y - height >= top)
        tool.direction &= 0x0F;
}
