// The window-information table the tip shows in debug mode: the window under the cursor, its
// owner and the cursor position.

#include "tooltip/HtmlToolTip.h"

#include <cstdio>

namespace {

std::string cell(const char* label, std::string value)
{
    // The value is placed inside HTML, where a < would begin a tag: a title a<b appears as a?b.
    for (char& c : value)
        if (c == '<')
            c = '?';
    // The limit of 25 includes the dots: 26 characters become the first 21 plus the four of the
    // ending.
    if (value.size() > 25)
        value = value.substr(0, 21) + " ...";
    return std::string("<tr><td width=70 bgcolor=buttonface>") + label + "</td><td width=130 bgcolor=window>"
        + value + "</td></tr>";
}

// The arguments are long long throughout, so patterns need the ll length. Arguments a pattern does
// not use are ignored.
std::string format(const char* pattern, long long a, long long b = 0, long long c = 0, long long d = 0)
{
    // The longest pattern, the rectangle, needs at most 53 characters with four 32-bit numbers.
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

std::string className(HWND window)
{
    // The zeroed buffer yields an empty string when the call fails.
    char name[129] = {};
    ::GetClassNameA(window, name, 128);
    return name;
}

std::string title(HWND window)
{
    char text[129] = {};
    ::GetWindowTextA(window, text, 128);
    return text;
}

std::string handle(HWND window)
{
    // Masking to 32 bits keeps the output at eight digits.
    return format("0x%08llX", static_cast<long long>(reinterpret_cast<uintptr_t>(window) & 0xFFFFFFFFu));
}

} // namespace

// The point is in client coordinates of m_parent, and the X and Y rows show it in that form, while
// RECT is in screen coordinates.
std::string CHtmlToolTip::WindowInfoTable(POINT point) const
{
    POINT screen = point;
    ::ClientToScreen(m_parent, &screen);
    HWND window = ::WindowFromPoint(screen);
    HWND owner = window ? ::GetParent(window) : nullptr;
    // If there is no window the rectangle stays zero, and width and height read 0.
    RECT r{};
    ::GetWindowRect(window, &r);
    HWND toolWindow = nullptr;
    TooltipToolInfo info;
    // The same lookup as in onMouseMove, so the row tells whether a tip would be found here; the
    // window and record themselves are not used.
    const bool hasTool = FindToolWindow(point, toolWindow, info, true);

    std::string html = "<table><tr><td><font color=darkblue>Window</font><table border=1>";
    html += cell("Class name", className(window));
    html += cell("Title", title(window));
    html += cell("Handle", handle(window));
    html += cell("Control ID", format("%lld", ::GetDlgCtrlID(window)));
    // A style with its top bit set is a negative LONG; the mask keeps it from widening to sixteen
    // digits.
    html += cell("Styles",
        format("0x%08llX", static_cast<long long>(::GetWindowLong(window, GWL_STYLE) & 0xFFFFFFFFu)));
    html += cell("RECT", format("(%lld, %lld)-(%lld, %lld)", r.left, r.top, r.right, r.bottom));
    html += cell("Width", format("%lld", r.right - r.left));
    html += cell("Height", format("%lld", r.bottom - r.top));
    html += cell("Has Tooltip", hasTool ? "Yes" : "No");
    html += "</table></td><td><font color=darkblue>Window Owner</font><table border=1>";
    html += cell("Class name", owner ? className(owner) : "N/A");
    html += cell("Title", owner ? title(owner) : "N/A");
    html += cell("Handle", owner ? handle(owner) : "N/A");
    html += "</table><br><font color=darkblue>Mouse Cursor</font><table border=1>";
    html += cell("X", format("%lld", point.x));
    html += cell("Y", format("%lld", point.y));
    html += "</table></td></tr></table>";
    return html;
}
