// The dialect's fixed vocabulary: tags, entities, colour names and the built-in style sheet.
#include "tooltip/HtmlDrawer.h"

namespace {

// One row of the fixed colour table. The channels are bytes, so a constant above 255 in the table
// is a narrowing error at compile time and cannot wrap to another colour.
struct NamedColor {
    // Becomes the key in m_colors exactly as written, with no change of case on the way. The names
    // in both colour tables are lower case, and new ones need the same form to match them.
    const char* name;
    BYTE red, green, blue;
};

// The fixed colour names with their values of the extended colour keywords of style sheets.
constexpr NamedColor kFixedColors[] = {
    {"aqua", 0, 255, 255},
    {"black", 0, 0, 0},
    {"blue", 0, 0, 255},
    {"brown", 165, 42, 42},
    {"cyan", 0, 255, 255},
    {"gold", 255, 215, 0},
    {"gray", 128, 128, 128},
    {"green", 0, 128, 0},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"navy", 0, 0, 128},
    {"olive", 128, 128, 0},
    {"orange", 255, 165, 0},
    {"pink", 255, 192, 203},
    {"purple", 128, 0, 128},
    {"red", 255, 0, 0},
    {"silver", 192, 192, 192},
    {"snow", 255, 250, 250},
    {"violet", 238, 130, 238},
    {"white", 255, 255, 255},
    {"yellow", 255, 255, 0},
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"blanchedalmond", 255, 235, 205},
    {"blueviolet", 138, 43, 226},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"goldenrod", 218, 165, 32},
    {"greenyellow", 173, 255, 47},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"oldlace", 253, 245, 230},
    {"olivedrab", 107, 142, 35},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"wheat", 245, 222, 179},
    {"whitesmoke", 245, 245, 245},
    {"yellowgreen", 154, 205, 50},
};

// Holds the index of a system colour and not its value: the table is fixed at compile time, while
// the colour is known only when GetSysColor is asked at run time.
struct SystemColorName {
    const char* name;
    int index;
};

// Names that take the system colour of the moment the drawer is made.
constexpr SystemColorName kSystemColors[] = {
    {"activeborder", COLOR_ACTIVEBORDER},
    {"activecaption", COLOR_ACTIVECAPTION},
    {"appworkspace", COLOR_APPWORKSPACE},
    {"background", COLOR_BACKGROUND},
    {"buttonface", COLOR_BTNFACE},
    {"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {"buttonshadow", COLOR_BTNSHADOW},
    {"buttontext", COLOR_BTNTEXT},
    {"captiontext", COLOR_CAPTIONTEXT},
    {"graytext", COLOR_GRAYTEXT},
    {"highlight", COLOR_HIGHLIGHT},
    {"highlighttext", COLOR_HIGHLIGHTTEXT},
    {"inactiveborder", COLOR_INACTIVEBORDER},
    {"inactivecaption", COLOR_INACTIVECAPTION},
    {"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT},
    {"infobackground", COLOR_INFOBK},
    {"infotext", COLOR_INFOTEXT},
    {"menu", COLOR_MENU},
    {"menutext", COLOR_MENUTEXT},
    {"scrollbar", COLOR_SCROLLBAR},
    {"threeddarkshadow", COLOR_3DDKSHADOW},
    {"threedface", COLOR_3DFACE},
    {"threedhighlight", COLOR_3DHIGHLIGHT},
    {"threedlightshadow", COLOR_3DLIGHT},
    {"threedshadow", COLOR_3DSHADOW},
    {"window", COLOR_WINDOW},
    {"windowframe", COLOR_WINDOWFRAME},
    {"windowtext", COLOR_WINDOWTEXT},
};

// The rules as one string: the compiler joins the adjacent literals, so each line carries its own
// line break and closing brace. The element names here are what ties a rule to a tag, as the
// named-style entries of InitTags refer to them; renaming one side alone would separate the two.
// Sizes in points are absolute, whereas the percentages of h6, sub, sup, big and small are
// relative. Rules such as code and a:link give no size at all.
constexpr const char* kDefaultCss
    = "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
      "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
      "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
      "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
      "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
      "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
      "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
      "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
      "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
      "code {color:#990000; font-family:Arial}\r\n"
      "a:link {text-decoration:none; color:blue}\r\n"
      "a:hover {text-decoration:underline; color:blue}\r\n"
      "sub {font-size:65%; vertical-align:bottom}\r\n"
      "sup {font-size:65%; vertical-align:top}\r\n"
      "big {font-size:125%}\r\n"
      "small {font-size:75%}\r\n"
      ".cpp-comment {color:green; font-style:italic}\r\n";

} // namespace

// Fills m_tags, which maps a tag's name to its numeric code and to the name of a style. Several
// names may share a code: em acts as i, strike as s and middle as vcenter, so an alias needs only
// a further row here. The table is constant and the map is filled by assignment, so a second call
// writes the same entries again without duplicates.
void CHtmlDrawer::InitTags()
{
    struct Entry {
        const char* name;
        int code;
        // Empty for tags that name no style: the rule, breaks, tabs, pictures and string. It is an
        // empty string and never null.
        const char* style;
    };
    // The line feed and tab characters are listed like tags and carry the codes of br and t, so
    // either spelling leads to the same code. The thirteen named-style tags, from body to sup,
    // share one code as well; only the style name tells them apart, which is why it repeats the
    // tag's own name there. A new tag of that kind therefore needs a row here and a rule in the
    // style sheet, but no new code.
    static constexpr Entry kTags[] = {
        {"b", HtmlTag::Bold, "bold"},
        {"i", HtmlTag::Italic, "italic"},
        {"em", HtmlTag::Italic, "italic"},
        {"u", HtmlTag::Underline, "underline"},
        {"s", HtmlTag::Strikeout, "strikeout"},
        {"strike", HtmlTag::Strikeout, "strikeout"},
        {"font", HtmlTag::Font, "font"},
        {"hr", HtmlTag::Rule, ""},
        {"br", HtmlTag::Break, ""},
        {"\n", HtmlTag::Break, ""},
        {"t", HtmlTag::Tab, ""},
        {"\t", HtmlTag::Tab, ""},
        {"left", HtmlTag::Left, "left"},
        {"center", HtmlTag::Center, "center"},
        {"right", HtmlTag::Right, "right"},
        {"justify", HtmlTag::Justify, "justify"},
        {"baseline", HtmlTag::Baseline, "baseline"},
        {"top", HtmlTag::Top, "top"},
        {"vcenter", HtmlTag::VCenter, "vcenter"},
        {"middle", HtmlTag::VCenter, "vcenter"},
        {"bottom", HtmlTag::Bottom, "vcenter"},
        {"bmp", HtmlTag::Bitmap, ""},
        {"icon", HtmlTag::Icon, ""},
        {"ilst", HtmlTag::ImageList, ""},
        {"string", HtmlTag::String, ""},
        {"body", HtmlTag::NamedStyle, "body"},
        {"h1", HtmlTag::NamedStyle, "h1"},
        {"h2", HtmlTag::NamedStyle, "h2"},
        {"h3", HtmlTag::NamedStyle, "h3"},
        {"h4", HtmlTag::NamedStyle, "h4"},
        {"h5", HtmlTag::NamedStyle, "h5"},
        {"h6", HtmlTag::NamedStyle, "h6"},
        {"code", HtmlTag::NamedStyle, "code"},
        {"pre", HtmlTag::NamedStyle, "pre"},
        {"big", HtmlTag::NamedStyle, "big"},
        {"small", HtmlTag::NamedStyle, "small"},
        {"sub", HtmlTag::NamedStyle, "sub"},
        {"sup", HtmlTag::NamedStyle, "sup"},
        {"span", HtmlTag::Span, "span"},
        {"a", HtmlTag::Anchor, "link"},
    };
    for (const auto& tag : kTags)
        m_tags[tag.name] = HtmlTagInfo{tag.code, tag.style};
}

// Fills m_entities with the replacement text of the known entities. A key includes the ampersand
// and the semicolon, so a lookup must pass the whole entity: "&amp;" is found, "amp" is not.
// Replacements are one to three bytes long and shorter than their entity, so "&copy;" shrinks from
// six bytes to two. "&nbsp;" turns into an ordinary space and cannot be told from a typed one
// afterwards.
void CHtmlDrawer::InitEntities()
{
    // Characters of the desktop's Western code page are written in UTF-8, the text's encoding.
    // "&lt;" becomes the doubled "<" that the tag scanner turns into one "<".
    static constexpr std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"},
        {"&bull;", "\xE2\x80\xA2"},
        {"&copy;", "\xC2\xA9"},
        {"&euro;", "\xE2\x82\xAC"},
        {"&gt;", ">"},
        {"&iquest;", "\xC2\xBF"},
        {"&lt;", "<<"},
        {"&nbsp;", " "},
        {"&para;", "\xC2\xB6"},
        {"&pound;", "\xC2\xA3"},
        {"&quot;", "\""},
        {"&reg;", "\xC2\xAE"},
        {"&trade;", "\xE2\x84\xA2"},
    };
    for (const auto& [entity, replacement] : kEntities)
        m_entities[entity] = replacement;
}

// Puts both tables into the one map m_colors, so a lookup by name does not reveal whether a colour
// is fixed or comes from the system. The two tables share no name; if they did, the system colour
// would win, as it is written last.
void CHtmlDrawer::InitColorNames()
{
    // RGB keeps red in the lowest byte, the reverse of the "#rrggbb" notation: orange with 255,
    // 165 and 0 is stored as 0x0000A5FF.
    for (const auto& c : kFixedColors)
        m_colors[c.name] = RGB(c.red, c.green, c.blue);
    // GetSysColor gives the colour at this moment and the map keeps that number. A later change of
    // the system colours shows only after this method has run again.
    for (const auto& c : kSystemColors)
        m_colors[c.name] = GetSysColor(c.index);
}

// Returns nothing, despite its name: it passes the built-in sheet to SetCssStyles, the same parser
// entry that takes a sheet as text, so the defaults have to keep to the syntax that method reads.
void CHtmlDrawer::GetDefaultCss()
{
    SetCssStyles(kDefaultCss);
}
