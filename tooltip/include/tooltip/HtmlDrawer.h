#pragma once

// The HTML dialect of the tooltip: text preparation, the tag scanner, the vocabulary of tags,
// entities and colour names, style sheets and their declarations, value parsers, the style
// levels opened and closed by tags, and the attributes of every tag. The layout and painting
// passes build on the entry points below.
//
// The text is UTF-8. Tags, attributes and keywords are scanned byte by byte and compared
// case-sensitively; style sheets are lower-cased before they are read. The text comes from
// records read out of picture files, so it is treated as hostile: every number taken from it is
// clamped by the bounds of tooltip/HtmlLimits.h, and nesting is limited.
//
// A pass over the text goes: PrepareText once, then repeatedly SearchNextTag; each returned tag
// goes through GetTagName and GetTagCode; a tag with a style name goes to StoreRestoreStyle (which
// applies its effect to GetCurrentStyle), one without produces content and reads its attributes
// with AnalyseImageParam, AnalyseLineParam, GetRepeatCount or AnalyseStringParam.

#include "platform/commoncontrols.h"
#include "platform/gdi.h"
#include "tooltip/DrawEffects.h"
#include "tooltip/HtmlLayout.h"
#include "tooltip/HtmlStyle.h"

#include <cstdint>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Tag codes of the dialect (0 for a name that is not one of its tags).
namespace HtmlTag {
constexpr int Unknown = 0;
constexpr int Bold = 1; // b
constexpr int Italic = 2; // i, em
constexpr int Underline = 3; // u
constexpr int Strikeout = 4; // s, strike
constexpr int Font = 5; // font
constexpr int Rule = 6; // hr
constexpr int Break = 7; // br, line feed
constexpr int Tab = 8; // t, tab
constexpr int Left = 9;
constexpr int Center = 10;
constexpr int Right = 11;
constexpr int Justify = 12;
constexpr int Baseline = 13;
constexpr int Top = 14;
constexpr int VCenter = 15; // vcenter, middle
constexpr int Bottom = 16;
constexpr int Bitmap = 17; // bmp
constexpr int Icon = 18; // icon
constexpr int ImageList = 19; // ilst
constexpr int String = 20; // string
constexpr int NamedStyle = 21; // body, h1 to h6, code, pre, big, small, sub, sup
constexpr int Span = 22; // span
constexpr int Anchor = 23; // a
} // namespace HtmlTag

// A value of the tag map: the tag's code and the name of the style level it opens (empty for the
// tags that produce content).
struct HtmlTagInfo {
    int code = HtmlTag::Unknown;
    std::string styleName;
};

class CHtmlDrawer {
public:
    CHtmlDrawer();
    virtual ~CHtmlDrawer();
    CHtmlDrawer(const CHtmlDrawer&) = delete;
    CHtmlDrawer& operator=(const CHtmlDrawer&) = delete;

    // Style sheets. Null installs the built-in sheet; any sheet replaces every earlier rule.
    void SetCssStyles(const char* css);
    void GetDefaultCss();
    const std::string& GetCssStyles() const { return m_cssText; }
    // The declaration text stored for a selector (looked up lower-cased), or null.
    const std::string* GetStyleRule(std::string_view selector) const;
    // Applies every declaration of the text (read lower-cased) to the style.
    void ApplyCssProperty(std::string_view declarations, HtmlStyle& style);
    // Applies the rule of the selector, when there is one.
    void ApplyNamedStyle(std::string_view selector, HtmlStyle& style);

    // Value parsers; each returns the current value for what it does not understand.
    COLORREF GetStyleColor(std::string_view value, COLORREF current) const;
    COLORREF GetColorByName(std::string_view name, COLORREF current) const;
    // A length in pixels; with fontSize, HTML sizes 1 to 7 become font heights, and the result is
    // a font height within the limits. Without it, the result is the number as parsed (saturated
    // to 32 bits): callers clamp it to what the value means.
    int GetLengthUnit(std::string_view value, int current, bool fontSize = false);
    static int GetStyleFontStyle(std::string_view value, int current);
    static int GetStyleFontWeight(std::string_view value, int current);
    static int GetStyleHorzAlign(std::string_view value, int current);
    static int GetStyleVertAlign(std::string_view value, int current);
    static int GetStyleTextTransform(std::string_view value, int current);
    static int GetStyleBorderStyle(std::string_view value, int current);
    static void GetStyleTextDecoration(std::string_view value, HtmlStyle& style);
    int GetBorderWidth(std::string_view value, int current);
    int GetStyleBkgndEffect(std::string_view value, int current);

    // Entities, carriage returns, and line feeds and tabs (to "<br>" and "<t>", or removed when
    // line breaks are off), in place.
    void PrepareText(std::string& text) const;
    // From pos: the plain text before the next tag into `plain` and the tag's inner text into
    // `tag` (empty when there is none); pos moves past both. Returns false at the end of the text.
    static bool SearchNextTag(std::string_view text, size_t& pos, std::string& plain, std::string& tag);
    // Splits a tag's inner text into its name and attribute text.
    static void GetTagName(std::string_view tag, std::string& name, std::string& attributes);
    // The next attribute from pos; false when there is none.
    static bool GetNextAttribute(
        std::string_view attributes, size_t& pos, std::string& name, std::string& value);
    // The tag's code (0 when unknown), its style name, and whether it is a closing tag.
    int GetTagCode(std::string_view name, std::string& styleName, bool& closing) const;

    // The style levels: starts a pass with a reset style, an empty stack and no link seen (the
    // pass then applies the "body" rule with ApplyNamedStyle).
    void BeginStyles();
    // Opens a level (saving the current style, then applying the tag's effect with its attributes)
    // or closes the innermost one when it carries the same name. Returns whether the current style
    // changed, so that the caller re-creates its font and colours. An opening tag beyond
    // kMaxNesting levels is ignored.
    bool StoreRestoreStyle(int code, const std::string& styleName, bool closing, std::string_view attributes);
    HtmlStyle& GetCurrentStyle() { return m_currentStyle; }
    const std::vector<HtmlStyle>& GetStyleStack() const { return m_styleStack; }
    // Number of the last link opened in this pass (-1 before the first).
    int GetLinkCounter() const { return m_linkCounter; }
    // The link under the cursor (-2 for none); its "a" level takes the "a:hover" rule.
    void SetHoveredLink(int link) { m_hoveredLink = link; }

    // Attributes of the content tags.
    void AnalyseImageParam(std::string_view attributes, HtmlImageParams& params);
    // "hr": starts from the current style with the "hr" rule applied.
    void AnalyseLineParam(std::string_view attributes, HtmlLineParams& params);
    // "br" and "t": the count written as name=count (attribute text "=count"), 1 by default.
    int GetRepeatCount(std::string_view attributes);
    // "string": the resource id, 0 for none.
    int AnalyseStringParam(std::string_view attributes);
    // "table", "tr" and "td": fills the table's or cell's style and gives the spans.
    void AnalyseCellParam(
        std::string_view attributes, HtmlStyle& style, bool table, int& columnSpan, int& rowSpan);

    // A disabled drawer shows every text and border colour in the disabled colour.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    COLORREF GetDisabledColor() const { return m_disabledColor; }
    // With line breaks off, line feeds and tabs of the text are dropped instead of kept.
    void SetLineBreak(bool on) { m_lineBreak = on; }

    // The device context the lengths measure with ("ex", "em" and the resolution); null uses
    // a memory context of the screen.
    void SetDeviceContext(HDC dc) { m_dc = dc; }
    HCURSOR GetHandCursor() const { return m_handCursor; }
    void LoadHandCursor();
    CDrawEffects& GetDrawManager() { return m_drawManager; }

    // ---- Layout and painting ----
    // The width the layout breaks lines at, 0 for none.
    void SetMaxWidth(int width);
    int GetMaxWidth() const { return m_maxWidth; }
    // Keeps and prepares the text and lays it out: the size the text needs, 1 pixel added to each
    // side, or 0 x 0 (and the text dropped) when it shows nothing.
    void MeasureHtml(HDC dc, std::string_view html, SIZE& size);
    // Paints the measured text into the rectangle, with the records of the last measure.
    void DrawHtml(HDC dc, const RECT& rect);
    const std::string& GetHtmlText() const { return m_html; }
    const std::vector<HtmlLineInfo>& GetMeasuredLines() const { return m_lines; }
    const std::vector<HtmlTableInfo>& GetMeasuredTables() const { return m_tables; }
    // The list an "ilst" without a source draws from; the caller keeps it.
    void SetImageList(HIMAGELIST list);
    // Handles a "handle" attribute may name; nothing else given by number is used. The caller
    // keeps them alive while the drawer may draw.
    void RegisterHandle(int number, HBITMAP bitmap);
    void RegisterHandle(int number, HICON icon);

    // ---- Links, cursor and animation ----
    // The window that repaints when the hovered link changes (wParam the link, -2 for none).
    void SetCallbackRepaint(HWND window, UINT message, LPARAM lParam);
    // The window "msg" links are sent to (wParam the address of the target text).
    void SetCallbackLinkMessage(HWND window, UINT message, LPARAM lParam);
    // Updates the hovered link; true when it set the hand cursor.
    bool OnSetCursor(POINT point);
    void OnLButtonDown(POINT point);
    // The first link area holding the point (edges included), or -1.
    int FindLinkArea(POINT point) const;
    void RunLink(int area);
    // Opens the target with the shell, else with the program registered for web pages.
    intptr_t OpenLink(const std::string& target, int show);
    // One timer tick: true when an animated strip changed its frame.
    bool OnTimer();
    // Line `index` of the string resource (split at line feeds), empty beyond the last.
    std::string GetResourceString(UINT id, int index);
    std::string LoadResourceString(UINT id);
    const std::vector<HtmlLinkArea>& GetLinkAreas() const { return m_linkAreas; }
    const std::vector<HtmlAnimation>& GetAnimations() const { return m_animations; }
    int GetHoveredLink() const { return m_hoveredLink; }

    // Tag names to their codes, hashed so that a name met in the text is found by a view of it,
    // with one comparison and no copy.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using TagMap = std::unordered_map<std::string, HtmlTagInfo, NameHash, std::equal_to<>>;
    const TagMap& GetTagMap() const { return m_tags; }
    const std::map<std::string, std::string>& GetEntityMap() const { return m_entities; }
    const std::map<std::string, COLORREF>& GetColorMap() const { return m_colors; }

private:
    struct Callback {
        HWND window = nullptr;
        UINT message = 0;
        LPARAM lParam = 0;
    };
    struct TableText;

    // Passes (HtmlLayout.cpp).
    SIZE PrepareOutput(const RECT& rect);
    SIZE DrawHtmlLine(std::string_view text, const RECT& rect);
    void UpdateContext();
    void beginLine();
    void newLine(int count, bool justify);
    void processText(std::string plain);
    void processTag(const std::string& tag);
    void placeTextPart(std::string_view part, int width);
    void placeRule(std::string_view attributes);
    void placeTab(int count);
    void placeString(std::string_view attributes);
    void advanceX(long long width);
    int textWidth(std::string_view text);
    int charWidth(std::string_view text, size_t pos, size_t& length);
    // The prefix of the run that fits and where the rest starts (word breaking).
    void breakRun(std::string_view run, int available, size_t& partLength, size_t& restStart);
    int textTop() const;
    int pictureTop(int height);
    int paintX() const;
    void addLinkArea(int x, int y, int width, int height);
    // Pictures (HtmlPictures.cpp).
    void placePicture(int code, std::string_view attributes);
    HBITMAP loadBitmap(const HtmlImageParams& params, bool& owned);
    HICON loadIcon(const HtmlImageParams& params, int width, int height, bool& owned);
    // Tables (HtmlTables.cpp).
    SIZE layoutTable(std::string_view text, const RECT& rect);
    // The table is reached by its number: nested tables add records while a row is laid out.
    void layoutRow(const TableText& table, int row, size_t number, const std::vector<int>& widths,
        const std::vector<int>& columnLefts, const std::vector<int>& rowTops, int spacing);
    void layoutCell(std::string_view content, std::string_view attributes, size_t number, int row, int column,
        int maxColumnSpan, const RECT& rect);
    // Text that may hold tables: stretches and tables one below the other.
    SIZE layoutPieces(std::string_view text, RECT rect);
    void drawTableBackground(const HtmlStyle& style, const RECT& rect);
    size_t openLevel(const char* name);
    void closeLevel(size_t depth);

    void InitTags();
    void InitEntities();
    void InitColorNames();
    HDC measureContext();
    // A text or border colour a tag, attribute or declaration sets.
    COLORREF foregroundColor(std::string_view value, COLORREF current) const;
    // A background colour: names resolve whether the drawer is enabled or not.
    COLORREF backgroundColor(std::string_view value, COLORREF current) const;
    int effectLetters(std::string_view value) const;
    void applyTagEffect(int code, std::string_view attributes);
    void applyFontAttributes(std::string_view attributes);

    TagMap m_tags;
    std::map<std::string, std::string> m_entities;
    std::map<std::string, COLORREF> m_colors;
    std::map<std::string, std::string, std::less<>> m_styles; // lower-cased selector to declaration text
    std::string m_cssText;

    HtmlStyle m_currentStyle;
    std::vector<HtmlStyle> m_styleStack;
    int m_linkCounter = -1;
    int m_hoveredLink = -2;

    bool m_enabled = true;
    COLORREF m_disabledColor = 0;
    bool m_lineBreak = true;

    // Picture shadows: the "s" effect letter asks for one only while an offset is not 0.
    bool m_shadowGradient = true;
    int m_shadowOffsetX = 4;
    int m_shadowOffsetY = 4;

    // The pass: what it writes (measure) or reads (draw) and where it stands.
    std::string m_html;
    bool m_measuring = true;
    int m_maxWidth = 0;
    int m_tabSize = 32;
    std::vector<HtmlLineInfo> m_lines;
    std::vector<HtmlTableInfo> m_tables;
    std::vector<int> m_stretchWidths; // the width each stretch was broken at when measured
    std::vector<HtmlLinkArea> m_linkAreas;
    std::vector<HtmlAnimation> m_animations;
    size_t m_tableCells = 0;
    bool m_tablesFull = false;
    int m_lineCounter = 0;
    int m_tableCounter = -1;
    int m_animationCounter = -1;
    int m_stretchCounter = -1;
    int m_tableDepth = 0;
    bool m_linesFull = false;
    // The stretch being laid out: its rectangle, the width lines break at, and the current line.
    RECT m_rect{};
    int m_layoutWidth = 0;
    HtmlLineInfo m_line;
    bool m_lineRecorded = false; // draw pass: the line has a record
    int m_x = 0; // from the rectangle's left, as the measure pass counts
    long long m_y = 0;
    int m_widest = 0;
    int m_lineOffset = 0; // draw pass: where the line starts after its alignment
    int m_paintExtra = 0; // draw pass: justification and percentage widths added so far
    int m_justifyBreaks = 0; // draw pass: spaces of the justified line still to come
    bool m_justifyLine = false;
    // The fonts of the passes by their description, with their metrics and the widths met so
    // far. They are kept from pass to pass, since a tip is drawn again on every hover and timer
    // tick; each pass still uses a bounded number, and fonts no pass of late used are let go.
    using FontKey = std::array<char, sizeof(LOGFONTA)>;
    // Keys compared as memory: a font description is a row of bytes.
    struct FontKeyLess {
        bool operator()(const FontKey& a, const FontKey& b) const;
    };
    struct PassFont {
        const FontKey* key = nullptr; // its key in m_fonts
        HFONT font = nullptr;
        unsigned pass = 0; // the last pass that used it
        bool measured = false; // metrics and widths were taken
        TEXTMETRICA metrics{};
        int asciiWidths[128]; // -1 until asked for
        std::unordered_map<uint32_t, int> wideWidths; // other characters
    };
    // Makes the font of the current style current, within the pass's bound of fonts.
    PassFont* passFont(const FontKey& key);
    void forgetFontMeasures();
    void releaseFonts();
    std::map<FontKey, PassFont, FontKeyLess> m_fonts;
    unsigned m_pass = 0;
    size_t m_passFonts = 0; // fonts this pass used
    bool m_plainMapping = true; // the kept measures were taken in device pixels
    PassFont* m_font = nullptr;
    TEXTMETRICA m_metrics{};
    HGDIOBJ m_savedFont = nullptr;
    int m_savedBkMode = 0;
    COLORREF m_savedTextColor = 0;
    COLORREF m_savedBkColor = 0;

    HIMAGELIST m_imageList = nullptr;
    std::map<int, HBITMAP> m_handleBitmaps;
    std::map<int, HICON> m_handleIcons;
    Callback m_repaint;
    Callback m_linkMessage;

    HDC m_dc = nullptr;
    HDC m_ownDC = nullptr;
    HCURSOR m_handCursor = nullptr;
    bool m_ownsHandCursor = false;
    CDrawEffects m_drawManager;
};
