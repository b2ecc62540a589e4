/*
 * Creates each dialog template of the program as a real window and checks what came out against a
 * table of expectations. The table in templates() is built from small helper functions, and make()
 * turns one of its ids into a shown dialog, inside a host window when the template is a child.
 * While the dialog is being created, a hook notes the style of each new window; controlsOf() joins
 * those notes with class, text and place into a list. One test compares that list with the table
 * row by row; the other ignores the rows and applies general layout rules to the visible controls,
 * then takes a picture. The notes live in one shared map that make() empties, so controlsOf() must
 * run before the next make().
 */
#include "ResourceTest.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/module.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace {

// Many controls of one template may carry this id, so they are matched by class and text, and the
// check for duplicate ids passes over them.
constexpr int kNone = -1; // labels, groups and frames

// One control of a template: its id (kNone for those the code never touches, found by text),
// class, the style bits it must have, its text, and the label that stands right before it.
struct Control {
    int id;
    const char* cls;
    // The part of the style that names the control's kind must match exactly; the remaining bits
    // must be present, but others may be there too.
    DWORD style;
    const char* text;
    // Compared with the control directly before this one in template order; null means that
    // nothing is checked.
    const char* label = nullptr;
    DWORD absent = 0; // style bits it must not have
    // The members right and bottom hold a width and a height here, not edges. A width of 0 means
    // the place is not checked.
    RECT place{}; // x, y, width and height in dialog units where the program fixes them
    DWORD exStyle = 0;
};

// Works on a copy, so a table row can be wrapped where it stands. The member is the last of the
// aggregate; setting it in the braces would mean spelling out all those before it.
Control withEx(Control c, DWORD exStyle)
{
    c.exStyle = exStyle;
    return c;
}

// Takes a width and a height, which the test later adds to x and y to get the edges.
Control at(Control c, LONG x, LONG y, LONG width, LONG height)
{
    c.place = RECT{x, y, width, height};
    return c;
}

struct Template {
    UINT id;
    const char* caption;
    // These bits must be set in the finished dialog; further bits are allowed.
    DWORD style;
    // Client area without caption and border. The two numbers are checked independently: {548, 0}
    // fixes the width and leaves the height open.
    SIZE size; // dialog units; 0 where the layout is the resources' own
    // The order of the rows does not matter, since each is searched for separately; only a row's
    // label ties it to a neighbour.
    std::vector<Control> controls;
};

constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// WS_CHILD is also what makes make() build a host window for the template.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION;
// CBS_DROPDOWN and CBS_DROPDOWNLIST are the numbers 2 and 3 in the same two bits, so a row asking
// for one does not accept the other.
constexpr DWORD kCombo = CBS_DROPDOWN | WS_VSCROLL;
constexpr DWORD kList = CBS_DROPDOWNLIST;
constexpr DWORD kPicture = SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY;
constexpr DWORD kReport = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
// Automatic radio buttons that look like push buttons: pressing one releases the others of its
// WS_GROUP run.
constexpr DWORD kTool = BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_ICON;

// The title is what identifies the box, so two groups with the same title in one template would
// both be satisfied by the first.
Control group(const char* text)
{
    return {kNone, "Button", BS_GROUPBOX, text};
}

// For a text that must exist but is not tied to the field after it. Style 0 is not "any style"
// here: the kind bits of a Static are compared exactly, so it demands SS_LEFT.
Control label(const char* text)
{
    return {kNone, "Static", 0, text};
}

// The Multi and Map pages differ only in the slider's and the list's widths.
std::vector<Control> toolPage(bool map)
{
    // WS_GROUP is required on the first tool and forbidden on the next two, which keeps the three
    // in one radio group. If the second had the bit, a new group would start there and two tools
    // could be pressed at once.
    return {
        at({IDC_PAGE_CANVAS, "Static", SS_BLACKFRAME, ""}, 39, 7, 462, 184),
        at({IDC_PAGE_SELECT_TOOL, "Button", kTool | WS_GROUP, ""}, 6, 7, 27, 23),
        at({IDC_PAGE_OVAL_TOOL, "Button", kTool, "", nullptr, WS_GROUP}, 6, 33, 27, 23),
        at({IDC_PAGE_RECTANGLE_TOOL, "Button", kTool, "", nullptr, WS_GROUP}, 6, 60, 27, 23),
        at({IDC_PAGE_COLOUR, "Button", BS_PUSHBUTTON, ""}, 6, 87, 27, 23),
        at({IDC_PAGE_ZOOM, "msctls_trackbar32", TBS_VERT | TBS_BOTH | TBS_NOTICKS, ""}, 12, 113,
            map ? 18 : 20, 80),
        at({IDC_PAGE_REMOVE, "Button", BS_PUSHBUTTON, "-"}, 10, 200, 17, 14),
        at({IDC_PAGE_ITEMS, "SysListView32", kReport | LVS_EDITLABELS | LVS_ALIGNLEFT | WS_BORDER, ""}, 37,
            200, map ? 464 : 463, 74),
    };
}

// Both item dialogs use the same control ids for their shared fields; the flag changes two label
// texts and decides which extra fields are expected.
std::vector<Control> bioItem(bool event)
{
    // The code list names CBS_SORT as a style it must not have, so its entries keep the order in
    // which they are added.
    std::vector<Control> controls = {
        {IDC_BIO_ITEM_CODE, "ComboBox", kList | WS_VSCROLL, "", event ? "Event" : "Relation", CBS_SORT},
        withEx({IDC_BIO_ITEM_LINK, "Edit", WS_BORDER | ES_AUTOHSCROLL, "", "Link"}, WS_EX_ACCEPTFILES),
        {IDC_BIO_ITEM_DATE, "Edit", 0, "", event ? "Event Date (YYYY-MM-DD)" : "Birth Date (YYYY-MM-DD)"},
        {IDC_BIO_ITEM_PARISH, "Edit", 0, "", "Parish"},
        {IDC_BIO_ITEM_PLACE, "Edit", 0, "", "Place"},
        {IDC_BIO_ITEM_SOURCE, "Edit", 0, "", "Source"},
        {IDC_BIO_ITEM_INFORMATION, "Edit", ES_MULTILINE | ES_WANTRETURN, "", "Information"},
        {IDOK, "Button", BS_DEFPUSHBUTTON, "OK"},
        {IDCANCEL, "Button", BS_PUSHBUTTON, "Cancel"},
    };
    // Adding these at the end says nothing about where they stand in the dialog, because rows are
    // looked up by id.
    if (event) {
        controls.push_back({IDC_BIO_ITEM_COUNTRY, "Edit", 0, "", "Country"});
        controls.push_back({IDC_BIO_ITEM_CITY, "Edit", 0, "", "City"});
    } else {
        controls.push_back({IDC_BIO_ITEM_NAME, "Edit", 0, "", "Name"});
    }
    return controls;
}

// What the templates must hold, as the program's dialogs and pages use them.
const std::vector<Template>& templates()
{
    // Built once, on the first call, and never changed afterwards, so pointers and references to
    // its rows stay valid for the whole run.
    static const std::vector<Template> all = {
        {IDD_ABOUTBOX, "About Kavel", kModal, {282, 74},
            {at({kNone, "Static", SS_ICON, "#128"}, 16, 15, 21, 20),
                at({IDC_ABOUT_VERSION, "Static", 0, "Kavel Version 1.0"}, 46, 13, 196, 8),
                at({IDOK, "Button", BS_DEFPUSHBUTTON, "OK"}, 117, 53, 47, 14)}},
        {IDD_KEYWORD, "Add/Change Keyword", kModal, {206, 47},
            {at({IDC_KEYWORD_TEXT, "Edit", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, ""}, 7, 7, 192, 12),
                at({IDOK, "Button", BS_DEFPUSHBUTTON, "OK"}, 91, 26, 50, 14),
                at({IDCANCEL, "Button", BS_PUSHBUTTON, "Cancel"}, 149, 26, 50, 14)}},
        {IDD_RECORD_WINDOW, "Image Information", kModal, {539, 364},
            {at({IDC_RECORD_HEADER, "Static", SS_WHITEFRAME, ""}, 0, 0, 539, 33),
                at({kNone, "Static", SS_ETCHEDHORZ, ""}, 0, 32, 539, 1),
                at({IDC_RECORD_KIND_ICON, "Static", SS_ICON | SS_NOTIFY, ""}, 16, 5, 20, 20),
                at({IDC_RECORD_PATH, "Static", SS_PATHELLIPSIS, "Static"}, 53, 11, 450, 11),
                at({IDC_RECORD_READ_ONLY_LINE, "Static", SS_NOPREFIX, "", nullptr, WS_VISIBLE}, 53, 22, 470,
                    10),
                at({IDC_RECORD_SHEET_HOST, "Static", SS_BLACKFRAME, "", nullptr, WS_VISIBLE}, 16, 39, 507,
                    285),
                at({IDC_RECORD_REVERT, "Button", BS_PUSHBUTTON, "Revert"}, 15, 342, 50, 14),
                at({IDCANCEL, "Button", BS_PUSHBUTTON, "Close", nullptr, WS_VISIBLE}, 69, 342, 50, 14),
                at({IDC_RECORD_PREVIOUS, "Button", BS_PUSHBUTTON, "Previous"}, 218, 342, 50, 14),
                at({IDC_RECORD_NEXT, "Button", BS_PUSHBUTTON, "Next"}, 271, 342, 50, 14),
                at({IDOK, "Button", BS_DEFPUSHBUTTON, "Save"}, 471, 342, 50, 14)}},
        {IDD_RECORD_BASIC, "Basic", kPage, {507, 282},
            {group("Annotations"), group("File information"), group("Keywords"), group("Coordinates"),
                {IDC_BASIC_HEADLINE, "ComboBox", kCombo, "", "Headline:"},
                {IDC_BASIC_MATTER, "ComboBox", kCombo, "", "Matter:"},
                {IDC_BASIC_PROJECT, "ComboBox", kCombo, "", "Project:"},
                {IDC_BASIC_OBJECT_DATE, "ComboBox", kCombo, "", "Object Date:"},
                {IDC_BASIC_COUNTRY, "ComboBox", kCombo, "", "Country:"},
                {IDC_BASIC_PROVINCE, "ComboBox", kCombo, "", "Province:"},
                {IDC_BASIC_CITY, "ComboBox", kCombo, "", "City:"},
                {IDC_BASIC_PARISH, "ComboBox", kCombo, "", "Parish:"},
                {IDC_BASIC_PLACE, "ComboBox", kCombo, "", "Place"},
                {IDC_BASIC_LIBRARY, "ComboBox", kCombo, "", "Library:"},
                {IDC_BASIC_SOURCE, "ComboBox", kCombo, "", "Source:"},
                {IDC_BASIC_ORIGIN, "ComboBox", kCombo, "", "Origin:"},
                {IDC_BASIC_SCAN, "ComboBox", kCombo, "", "Scan:"},
                {IDC_BASIC_COPYRIGHT, "ComboBox", kCombo, "", "Copyright:"},
                {IDC_BASIC_CLASSIFIED, "ComboBox", kCombo, "", "Classified:"},
                {IDC_BASIC_OBJECT_INFORMATION, "Edit", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "",
                    "Object Information"},
                {IDC_BASIC_DIMENSIONS, "Static", 0, "", "Dimensions:"},
                {IDC_BASIC_SIZE, "Static", 0, "", "Size:"},
                {IDC_BASIC_FILE_TYPE, "Static", 0, "", "File Type:"},
                {IDC_BASIC_CREATED, "Static", 0, "", "Created:"},
                {IDC_BASIC_MODIFIED, "Static", 0, "", "Modified:"},
                withEx({IDC_BASIC_THUMBNAIL, "Static", kPicture, ""}, WS_EX_CLIENTEDGE),
                {IDC_BASIC_COORDINATE_KIND, "ComboBox", kList | CBS_SORT, ""},
                {IDC_BASIC_KEYWORDS, "ListBox", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, ""},
                {IDC_BASIC_KEYWORD_ADD, "Button", BS_PUSHBUTTON, "+"},
                {IDC_BASIC_KEYWORD_REMOVE, "Button", BS_PUSHBUTTON, "-"},
                {IDC_BASIC_COORDINATE_X, "Edit", ES_AUTOHSCROLL, "", "X:"},
                {IDC_BASIC_COORDINATE_Y, "Edit", ES_AUTOHSCROLL, "", "Y:"},
                {IDC_BASIC_COORDINATE_Z, "Edit", ES_AUTOHSCROLL, "", "Z:"},
                {IDC_BASIC_COORDINATE_R, "Edit", ES_AUTOHSCROLL, "", "R:"}}},
        {IDD_RECORD_BIO, "Bio", kPage, {507, 282},
            {{IDC_BIO_OBJECT_INFORMATION, "Edit", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "",
                 "Object Information"},
                withEx({IDC_BIO_PICTURE, "Static", kPicture, ""}, WS_EX_CLIENTEDGE),
                {IDC_BIO_FIRST_NAME, "Edit", ES_AUTOHSCROLL, "", "First Name:"},
                {IDC_BIO_FAMILY_NAME, "Edit", ES_AUTOHSCROLL, "", "Family Name:"}, group("Events"),
                {IDC_BIO_EVENT_ADD, "Button", BS_PUSHBUTTON, "+"},
                {IDC_BIO_EVENT_REMOVE, "Button", BS_PUSHBUTTON, "-"},
                {IDC_BIO_EVENTS, "SysListView32", kReport, ""}, group("Relations"),
                {IDC_BIO_RELATION_ADD, "Button", BS_PUSHBUTTON, "+"},
                {IDC_BIO_RELATION_REMOVE, "Button", BS_PUSHBUTTON, "-"},
                {IDC_BIO_RELATIONS, "SysListView32", kReport, ""}}},
        {IDD_RECORD_MULTI, "Multi", kPage, {507, 282}, toolPage(false)},
        {IDD_RECORD_MAP, "Map", kPage, {507, 282}, toolPage(true)},
        {IDD_FIND_RECORDS, "Find Records", kModal, {0, 0},
            {{IDC_FIND_MATCH_ANY, "Button", BS_AUTORADIOBUTTON | WS_GROUP, "Matching any condition"},
                {IDC_FIND_MATCH_ALL, "Button", BS_AUTORADIOBUTTON, "Matching all conditions"},
                {IDC_FIND_NAME_MODE, "ComboBox", kList, "", "Filename:", CBS_SORT},
                {IDC_FIND_NAME, "Edit", 0, ""}, label("Basic fields containing"),
                {IDC_FIND_OBJECT_INFORMATION, "Edit", 0, "", "Object Information:"},
                {IDC_FIND_HEADLINE, "Edit", 0, "", "Headline:"},
                {IDC_FIND_LIBRARY, "Edit", 0, "", "Library:"}, {IDC_FIND_MATTER, "Edit", 0, "", "Matter"},
                {IDC_FIND_PROJECT, "Edit", 0, "", "Project"}, {IDC_FIND_COUNTRY, "Edit", 0, "", "Country"},
                {IDC_FIND_PROVINCE, "Edit", 0, "", "Province:"}, {IDC_FIND_CITY, "Edit", 0, "", "City:"},
                {IDC_FIND_PARISH, "Edit", 0, "", "Parish"},
                {IDC_FIND_OBJECT_DATE, "Edit", 0, "", "Object Date:"},
                {IDC_FIND_KEYWORD, "Edit", 0, "", "Keyword"}, {IDC_FIND_SOURCE, "Edit", 0, "", "Source:"},
                {IDC_FIND_ORIGIN, "Edit", 0, "", "Origin:"}, {IDC_FIND_SCAN, "Edit", 0, "", "Scan:"},
                {IDC_FIND_COPYRIGHT, "Edit", 0, "", "Copyright:"},
                {IDC_FIND_CLASSIFIED, "Edit", 0, "", "Classified"}, group("Dimensions:"),
                {IDC_FIND_HEIGHT_MODE, "ComboBox", kList, "", "Height", CBS_SORT},
                {IDC_FIND_HEIGHT, "Edit", 0, ""},
                {IDC_FIND_WIDTH_MODE, "ComboBox", kList, "", "Width", CBS_SORT},
                {IDC_FIND_WIDTH, "Edit", 0, ""}, label("Pixels"), group("File Properties"),
                {IDC_FIND_TYPE, "ComboBox", kList, "", "Type:", CBS_SORT},
                {IDC_FIND_SIZE_MODE, "ComboBox", kList, "", "Size:", CBS_SORT},
                {IDC_FIND_SIZE, "Edit", 0, ""}, label("KB"), {IDOK, "Button", BS_DEFPUSHBUTTON, "Sök"},
                {IDCANCEL, "Button", BS_PUSHBUTTON, "Avbryt"}}},
        {IDD_FIND_ANY, "Find any", kModal, {0, 0},
            {{IDC_FIND_ANY_TEXT, "ComboBox", CBS_DROPDOWN | CBS_SORT, "", "Find"},
                {IDOK, "Button", BS_DEFPUSHBUTTON, "OK"}, {IDCANCEL, "Button", BS_PUSHBUTTON, "Cancel"}}},
        {IDD_PREFERENCES, "Kavel Settings", kModal, {0, 0},
            {{IDC_SETTINGS_READ_IPTC, "Button", BS_AUTOCHECKBOX, "Read IPTC data if no XML is present"},
                {IDC_SETTINGS_COORDINATES_IN_NAMES, "Button", BS_AUTOCHECKBOX,
                    "Use coordinates in filenames"},
                {IDC_SETTINGS_AUTO_SAVE, "Button", BS_AUTOCHECKBOX,
                    "Automatically save changes without asking"},
                {IDC_SETTINGS_LENGTH_UNIT, "ComboBox", kList, "", "Length Unit:", CBS_SORT},
                {IDOK, "Button", BS_DEFPUSHBUTTON, "OK"}, {IDCANCEL, "Button", BS_PUSHBUTTON, "Cancel"}}},
        {IDD_NEW_EVENT, "Ny Händelse", kModal, {212, 263}, bioItem(true)},
        {IDD_NEW_RELATION, "Ny Relation", kModal, {212, 263}, bioItem(false)},
        {IDD_PREVIEW_BAR, "", WS_CHILD, {548, 0},
            {withEx({IDC_PREVIEW_PICTURE, "Static", kPicture, ""}, WS_EX_CLIENTEDGE),
                group("File information"), {IDC_PREVIEW_KIND_ICON, "Static", SS_ICON | SS_NOTIFY, ""},
                {IDC_PREVIEW_FILENAME, "Static", 0, "", "Filename:"},
                {IDC_PREVIEW_PATH, "Static", SS_PATHELLIPSIS, "", "Path:"},
                {IDC_PREVIEW_TYPE, "Static", 0, "", "Type:"},
                {IDC_PREVIEW_DIMENSIONS, "Static", 0, "", "Dimensions:"},
                {IDC_PREVIEW_FILE_SIZE, "Static", 0, "", "File size: "}, group("Annotations"),
                {IDC_PREVIEW_LIBRARY, "Static", 0, "", "Library:"},
                {IDC_PREVIEW_MATTER, "Static", 0, "", "Matter:"},
                {IDC_PREVIEW_ORIGIN, "Static", 0, "", "Origin:"},
                {IDC_PREVIEW_COPYRIGHT, "Static", 0, "", "Copyright:"},
                {IDC_PREVIEW_PARISH, "Static", 0, "", "Parish:"},
                {IDC_PREVIEW_SCAN, "Static", 0, "", "Scan:"},
                {IDC_PREVIEW_KEYWORDS, "Static", 0, "", "Keywords:"},
                {IDC_PREVIEW_INFORMATION, "Edit", ES_MULTILINE | ES_READONLY | WS_BORDER, ""}}},
    };
    return all;
}

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus, and FALSE leaves every other
// message to its default handling. Nothing is filled in, so the tests see the controls as the
// template made them.
INT_PTR quietProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A window class needs a procedure of its own; this one adds no behaviour to the host.
LRESULT hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The styles each window was created with, before a control keeps some bits to itself.
std::map<HWND, std::pair<DWORD, DWORD>>& createdStyles()
{
    // Keyed by window handle; the pair holds the style first and the extended style second.
    static std::map<HWND, std::pair<DWORD, DWORD>> styles;
    return styles;
}

// A CBT hook, called by the system before a window's creation is complete, when the CREATESTRUCT
// still holds the styles exactly as requested.
LRESULT noteCreation(int code, WPARAM wParam, LPARAM lParam)
{
    // For this code wParam is the new window's handle and lParam points to its creation data; with
    // other codes they mean something else and must not be cast like this.
    if (code == HCBT_CREATEWND)
        createdStyles()[reinterpret_cast<HWND>(wParam)]
            = {static_cast<DWORD>(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style),
                reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->dwExStyle};
    // The result has to be returned as it is, since a nonzero value for HCBT_CREATEWND would stop
    // the window from being created.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Cuts at 255 characters. The buffer starts as zeros, so a window without text gives "".
std::string textOf(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string classOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The style as it is now, which can differ from the one at creation; used for the dialog itself
// and as a fallback for controls.
DWORD styleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

// A control as the layout rules see it: its place in the dialog's client area.
struct Placed {
    HWND window;
    int id;
    std::string cls;
    // The style at creation if the hook noted it, else the current one.
    DWORD style;
    std::string text;
    // In pixels, with left, top, right and bottom as edges.
    RECT rect;
    // Taken from the WS_VISIBLE bit of that style, so it tells what the template says even if the
    // dialog itself is hidden.
    bool visible;
    DWORD exStyle = 0;
};

// The low four bits of a button's style are a number, not flags, so they are compared as a whole.
bool isGroup(const Placed& c)
{
    return c.cls == "Button" && (c.style & 0x0F) == BS_GROUPBOX;
}

// Only boxes that can hold other controls count. SS_ETCHEDHORZ is left out because it is a line,
// so a control lying across it is reported as an overlap.
bool isFrame(const Placed& c)
{
    if (c.cls != "Static")
        return false;
    const DWORD type = c.style & SS_TYPEMASK;
    return type == SS_BLACKFRAME || type == SS_WHITEFRAME || type == SS_GRAYFRAME || type == SS_ETCHEDFRAME;
}

// Shared edges count as inside. In the record window the line at y 32 with height 1 ends at 33,
// just like the header of height 33, and is therefore held by it.
bool encloses(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// The comparisons are strict, so touching is allowed: a control ending at x 50 and one starting at
// x 50 do not overlap.
bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The controls of a dialog in the order of its template, which is also the tab order.
std::vector<Placed> controlsOf(HWND dialog)
{
    std::vector<Placed> controls;
    // Walks the direct children only, from the top of the z-order down; the edit field inside a
    // combo box is a grandchild and does not appear.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        // GetWindowRect answers in screen coordinates. Treating the rectangle as two points moves
        // both corners into the dialog's client area.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        auto created = createdStyles().find(child);
        const bool known = created != createdStyles().end();
        const DWORD style = known ? created->second.first : styleOf(child);
        // There is no fallback for the extended style: a control that the hook missed counts as
        // having none.
        const DWORD exStyle = known ? created->second.second : 0;
        controls.push_back({child, GetDlgCtrlID(child), classOf(child), style, textOf(child), r,
            (style & WS_VISIBLE) != 0, exStyle});
    }
    return controls;
}

// A dialog made from its template; pages and the preview bar inside a host window, as they
// live inside the record window and the main frame.
struct Made {
    // Null for templates that are not children.
    HWND host = nullptr;
    HWND dialog = nullptr;
};

// The caller owns both windows and gives them back through destroy(). If the dialog cannot be
// created its handle is null, which the tests check first.
Made make(UINT id)
{
    Made made;
    const Template* t = nullptr;
    for (const Template& candidate : templates())
        if (candidate.id == id)
            t = &candidate;
    // An id without a row in templates() leaves t null and gets no host.
    if (t && (t->style & WS_CHILD)) {
        WNDCLASSEXA wc{};
        wc.lpfnWndProc = hostProc;
        wc.lpszClassName = "TemplateHost";
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        // The result is not looked at: once the class is registered in this process, later calls
        // fail and the first registration goes on serving.
        RegisterClassExA(&wc);
        // Visible from the start, because a child is not shown while its parent is hidden. It is
        // created before the hook is set, so it leaves no note.
        made.host = CreateWindowExA(0, "TemplateHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
            nullptr, nullptr, nullptr);
    }
    // Window handles can be used again, so a note from an earlier dialog might otherwise be taken
    // for one about a new control.
    createdStyles().clear();
    // Limited to this thread, where the dialog is created, and removed right after, so that only
    // windows made during that one call are noted.
    HHOOK hook = SetWindowsHookExA(WH_CBT, noteCreation, nullptr, GetCurrentThreadId());
    made.dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), made.host, quietProc, 0);
    UnhookWindowsHookEx(hook);
    // Shrinks the host to the dialog's outer size, then moves the dialog to the host's corner. The
    // host is a popup without border, so the dialog fills it exactly.
    if (made.dialog && made.host) {
        RECT r;
        GetWindowRect(made.dialog, &r);
        SetWindowPos(made.host, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(made.dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // A template need not have WS_VISIBLE, so the dialog is shown explicitly.
    if (made.dialog)
        ShowWindow(made.dialog, SW_SHOW);
    return made;
}

// The dialog goes first: destroying the host would take its child along and leave made.dialog as a
// dead handle.
void destroy(const Made& made)
{
    if (made.dialog)
        DestroyWindow(made.dialog);
    if (made.host)
        DestroyWindow(made.host);
}

// Gives the text as it is drawn: a single & only marks the access key, and && stands for one &. So
// "&Save" becomes "Save" and "A && B" becomes "A & B".
std::string withoutPrefix(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && ++i))
            out += text[i];
    return out;
}

// Where the pictures of the dialogs go: KAVEL_SCREENSHOTS, else a folder beside the test
// program, wherever it is run from.
std::filesystem::path screenshotFolder()
{
    const char* chosen = std::getenv("KAVEL_SCREENSHOTS");
    std::filesystem::path folder;
    // A variable that is set but empty counts as not set.
    if (chosen && *chosen) {
        folder = chosen;
    } else {
        char self[4096] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        folder = std::filesystem::path(self).parent_path() / "dialog-screenshots";
    }
    // An existing folder is fine; a real failure throws and so fails the test.
    std::filesystem::create_directories(folder);
    return folder;
}

// The parameter is a template id, so each test body runs once per dialog.
class DialogTemplates : public ProgramResourceTest, public ::testing::WithParamInterface<UINT> {
protected:
    // Registers the list view and trackbar classes. Without them a template using such a control
    // could not be created.
    DialogTemplates() { InitCommonControls(); }
};

} // namespace

// Every control the code reaches by id is there with its class, style and text; each label
// stands right before its field.
TEST_P(DialogTemplates, HoldTheirControls)
{
    const UINT id = GetParam();
    // The result of the search is used unchecked, so every id in the list at the end needs a row
    // in templates().
    const Template& t
        = *std::find_if(templates().begin(), templates().end(), [&](auto& c) { return c.id == id; });
    Made made = make(id);
    ASSERT_NE(made.dialog, nullptr) << "template " << id;
    EXPECT_EQ(textOf(made.dialog), t.caption);
    EXPECT_EQ(styleOf(made.dialog) & t.style, t.style);
    EXPECT_EQ(styleOf(made.dialog) & WS_THICKFRAME, 0u) << "no dialog is resizable";
    // Dialog units depend on the dialog's font, so MapDialogRect needs the living dialog to turn
    // them into pixels.
    if (t.size.cx || t.size.cy) {
        RECT expected{0, 0, t.size.cx, t.size.cy};
        MapDialogRect(made.dialog, &expected);
        RECT client;
        GetClientRect(made.dialog, &client);
        if (t.size.cx) {
            EXPECT_EQ(client.right, expected.right) << "width of " << id;
        }
        if (t.size.cy) {
            EXPECT_EQ(client.bottom, expected.bottom) << "height of " << id;
        }
    }
    const std::vector<Placed> controls = controlsOf(made.dialog);
    for (const Control& want : t.controls) {
        // A numbered control is found by id alone, so a wrong class or text is reported below as
        // such and not as a missing control.
        auto found = std::find_if(controls.begin(), controls.end(), [&](const Placed& c) {
            return want.id == kNone ? c.id == kNone && c.cls == want.cls && c.text == want.text
                                    : c.id == want.id;
        });
        // Must end the test here, because found is dereferenced from now on.
        ASSERT_NE(found, controls.end()) << "template " << id << " lacks " << want.id << " " << want.text;
        const std::string what = std::to_string(id) + "/" + std::to_string(want.id) + " " + want.text;
        EXPECT_EQ(found->cls, want.cls) << what;
        // A control's kind is a number within its style, the rest are flags.
        const DWORD kind = want.cls == std::string("Button") ? 0x0F
            : want.cls == std::string("ComboBox")            ? 0x03
            : want.cls == std::string("Static")              ? SS_TYPEMASK
                                                             : 0;
        // A flag test would be too weak for the kind: BS_AUTORADIOBUTTON is 9 and BS_DEFPUSHBUTTON
        // is 1, and 9 & 1 is 1, so a radio button would pass as a default button. For classes
        // without such a number the mask is 0 and this holds by itself.
        EXPECT_EQ(found->style & kind, want.style & kind) << what;
        // Demands the wanted flags and lets additional ones through; those that would do harm are
        // listed in absent.
        EXPECT_EQ(found->style & want.style & ~kind, want.style & ~kind) << what;
        EXPECT_EQ(found->style & want.absent, 0u) << what;
        EXPECT_EQ(found->exStyle & want.exStyle, want.exStyle) << what;
        if (want.place.right) {
            // Turns width and height into edges: the OK button of the about box, {117, 53, 47,
            // 14}, becomes 117, 53, 164, 67 before the conversion to pixels.
            RECT expected{want.place.left, want.place.top, want.place.left + want.place.right,
                want.place.top + want.place.bottom};
            MapDialogRect(made.dialog, &expected);
            EXPECT_TRUE(EqualRect(&expected, &found->rect))
                << what << " stands at " << found->rect.left << "," << found->rect.top << " to "
                << found->rect.right << "," << found->rect.bottom;
        }
        EXPECT_EQ(found->text, want.text) << what;
        if (want.label) {
            // Guards the step back to found - 1, which does not exist for the first control.
            ASSERT_NE(found, controls.begin()) << what;
            // Order matters beyond looks: the access key of a label moves the focus to the control
            // that follows it.
            const Placed& before = *(found - 1);
            EXPECT_EQ(before.cls, "Static") << what;
            EXPECT_EQ(before.text, want.label) << what;
            // Touching edges are enough, and one of the two positions will do.
            const bool leftOf = before.rect.right <= found->rect.left;
            const bool above = before.rect.bottom <= found->rect.top;
            EXPECT_TRUE(leftOf || above) << what << ": its label stands neither left of it nor above it";
        }
    }
    // Two controls with one id would answer the code's GetDlgItem by chance.
    std::map<int, int> ids;
    for (const Placed& c : controls)
        if (c.id != kNone) {
            // A new entry in the map starts at 0, so the first control with an id gives 1 and a
            // second one gives 2 and fails.
            EXPECT_EQ(++ids[c.id], 1) << "template " << id << " has id " << c.id << " twice";
        }
    destroy(made);
}

// Nothing overlaps but a group or frame and what it holds, nothing leaves the dialog, every
// text fits its control in the dialog's font, and tabbing goes in reading order.
TEST_P(DialogTemplates, FollowTheLayoutRules)
{
    const UINT id = GetParam();
    Made made = make(id);
    ASSERT_NE(made.dialog, nullptr);
    RECT client;
    GetClientRect(made.dialog, &client);
    std::vector<Placed> controls = controlsOf(made.dialog);
    // Controls that start hidden may share their place with others, so they take no part in any of
    // the rules below.
    std::erase_if(controls, [](const Placed& c) { return !c.visible; });

    for (const Placed& c : controls) {
        EXPECT_TRUE(encloses(client, c.rect))
            << id << ": control " << c.id << " \"" << c.text << "\" leaves the dialog";
    }

    // Starting k after i looks at each pair once, so an overlap is reported a single time.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t k = i + 1; k < controls.size(); ++k) {
            const Placed& a = controls[i];
            const Placed& b = controls[k];
            if (!overlap(a.rect, b.rect))
                continue;
            // Either of the two may be the container, but it has to hold the other completely; a
            // control that crosses a group's border still fails.
            const bool held = ((isGroup(a) || isFrame(a)) && encloses(a.rect, b.rect))
                || ((isGroup(b) || isFrame(b)) && encloses(b.rect, a.rect));
            EXPECT_TRUE(held) << id << ": \"" << a.text << "\" " << a.id << " and \"" << b.text << "\" "
                              << b.id << " overlap";
        }

    HDC dc = GetDC(made.dialog);
    // A fresh device context has the system font, which would give other widths than the font the
    // dialog draws with.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(made.dialog, WM_GETFONT, 0, 0)));
    for (const Placed& c : controls) {
        const std::string text = withoutPrefix(c.text);
        if (text.empty())
            continue;
        // The control's width in pixels, reduced below by what its own drawing takes up: a push
        // button 80 wide leaves 74 for its text.
        int room = c.rect.right - c.rect.left;
        if (c.cls == "Static") {
            const DWORD type = c.style & SS_TYPEMASK;
            // Icons and bitmaps do not draw their text, and a path with SS_PATHELLIPSIS is
            // shortened by the control itself.
            if (type == SS_ICON || type == SS_BITMAP || (c.style & SS_PATHELLIPSIS))
                continue;
        } else if (c.cls == "Button") {
            const DWORD type = c.style & 0x0F;
            if (type == BS_GROUPBOX)
                room -= 16; // the frame's corner before the title, and after it
            else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON
                || type == BS_RADIOBUTTON)
                room -= 16; // the box or ring and the gap to the text
            else
                room -= 6; // the push button's edges
        } else {
            // Edit fields, lists and the like can scroll or hold changing contents, so their text
            // is not measured.
            continue;
        }
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        EXPECT_LE(extent.cx, room) << id << ": \"" << text << "\" does not fit its control " << c.id;
        // A group's title sits on its frame, whose height depends on the controls inside, so only
        // the width is compared.
        if (!(c.cls == "Button" && (c.style & 0x0F) == BS_GROUPBOX)) {
            EXPECT_LE(extent.cy, c.rect.bottom - c.rect.top)
                << id << ": \"" << text << "\" is taller than its control";
        }
    }
    // The dialog's font must be out of the device context before that is released.
    SelectObject(dc, old);
    ReleaseDC(made.dialog, dc);

    // Tab order: each tab stop lies below the one before, or on its line to the right. A group
    // is read as a whole: across groups their frames are compared.
    auto groupOf = [&](const Placed& c) -> const Placed* {
        // Finds the innermost group: a box replaces the current choice only if it lies within it.
        // Null means the control stands in no group.
        const Placed* inner = nullptr;
        for (const Placed& g : controls)
            if (isGroup(g) && &g != &c && encloses(g.rect, c.rect)
                && (!inner || encloses(inner->rect, g.rect)))
                inner = &g;
        return inner;
    };
    const Placed* previous = nullptr;
    for (const Placed& c : controls) {
        // Labels and other controls without WS_TABSTOP are skipped, so each stop is compared with
        // the last real stop.
        if (!(c.style & WS_TABSTOP))
            continue;
        if (previous) {
            const Placed* ga = groupOf(*previous);
            const Placed* gb = groupOf(c);
            // Within one group the controls themselves are compared, otherwise the frame stands
            // for its control. Going from a field at y 150 in a left group to one at y 20 in a
            // right group would look like a step up, but if both frames start at y 10 they are on
            // one line and the step is to the right.
            const RECT a = ga == gb || !ga ? previous->rect : ga->rect;
            const RECT b = ga == gb || !gb ? c.rect : gb->rect;
            // Up to 3 pixels of difference still count as one line, since neighbouring controls of
            // different height rarely start at exactly the same y.
            const bool sameLine = std::abs(a.top - b.top) <= 3;
            EXPECT_TRUE(sameLine ? b.left > a.left : b.top > a.top)
                << id << ": tab goes from " << previous->id << " \"" << previous->text << "\" to " << c.id
                << " \"" << c.text << "\" against reading order";
        }
        previous = &c;
    }

    driver.pump();
    // The id in the name keeps the pictures of different templates apart.
    const auto path = screenshotFolder() / ("dialog_" + std::to_string(id) + ".png");
    // Does not end the test on failure, so the windows are still destroyed.
    EXPECT_TRUE(driver.screenshot(path.string(), made.dialog)) << path;
    destroy(made);
}

// This list decides what is tested; a row in templates() alone does nothing. The last argument
// names each case by its id, as test names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Program, DialogTemplates,
    ::testing::Values(IDD_ABOUTBOX, IDD_RECORD_BASIC, IDD_RECORD_BIO, IDD_RECORD_MULTI, IDD_RECORD_MAP,
        IDD_FIND_RECORDS, IDD_RECORD_WINDOW, IDD_NEW_RELATION, IDD_NEW_EVENT, IDD_PREFERENCES, IDD_KEYWORD,
        IDD_FIND_ANY, IDD_PREVIEW_BAR),
    [](const auto& test) { return "Template" + std::to_string(test.param); });
