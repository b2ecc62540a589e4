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

#include "platform/gdi.h"
#include "tooltip/DrawEffects.h"
#include "tooltip/HtmlStyle.h"

#include <map>
#include <string>
#include <string_view>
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

    const std::map<std::string, HtmlTagInfo>& GetTagMap() const { return m_tags; }
    const std::map<std::string, std::string>& GetEntityMap() const { return m_entities; }
    const std::map<std::string, COLORREF>& GetColorMap() const { return m_colors; }

private:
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

    std::map<std::string, HtmlTagInfo> m_tags;
    std::map<std::string, std::string> m_entities;
    std::map<std::string, COLORREF> m_colors;
    std::map<std::string, std::string> m_styles; // lower-cased selector to declaration text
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

    HDC m_dc = nullptr;
    HDC m_ownDC = nullptr;
    HCURSOR m_handCursor = nullptr;
    bool m_ownsHandCursor = false;
    CDrawEffects m_drawManager;
};
