#pragma once

// The records the HTML dialect fills from tags, attributes and style sheets. The drawer keeps
// its current style, its style stack and the styles of tables and cells in `HtmlStyle`; the
// picture tags fill `HtmlImageParams`, the rule tag `HtmlLineParams`.

#include "platform/wintypes.h"

#include <string>

// Values of HtmlStyle::horizontalAlign.
enum class HtmlHorzAlign : int { Left = 0, Center = 1, Right = 2, Justify = 3 };
// Values of HtmlStyle::verticalAlign.
enum class HtmlVertAlign : int { Top = 0, Middle = 1, Bottom = 2, Baseline = 3 };
// Values of HtmlStyle::borderStyle: the pen styles of CDrawEffects::DrawRectangle.
enum class HtmlBorderStyle : int { None = 0, Solid = 1, Dashed = 2, Dotted = 3, Double = 6 };
// Values of HtmlStyle::textTransform.
enum class HtmlTextTransform : int { None = 0, Upper = 1, Lower = 2, Capitalize = 3 };
// Values of HtmlStyle::linkKind.
enum class HtmlLinkKind : int { None = 0, Href = 1, Message = 2 };

// Background effect codes: -1 none, 0 solid, 1 to 15 the effects of CDrawEffects::FillEffect.
constexpr int kHtmlNoBackgroundEffect = -1;

// The style in force at one place of the text. Numeric fields are plain ints with the values the
// enums above name, so that style sheets may also give them as numbers.
struct HtmlStyle {
    // The default style name of the tag that opened this level; a closing tag finds its level by it.
    std::string name;
    int fontSize = 16; // font height in pixels
    int fontWeight = 400; // 100 to 900
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    int overline = 0;
    std::string fontFamily = "Verdana";
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255); // also the begin colour of a background effect
    COLORREF borderColorLight = RGB(0, 0, 0); // top and left border of tables and cells
    COLORREF borderColorDark = RGB(0, 0, 0); // bottom and right border
    COLORREF backgroundMiddleColor = RGB(255, 255, 255);
    COLORREF backgroundEndColor = RGB(255, 255, 255);
    int backgroundMode = 1; // TRANSPARENT (1) or OPAQUE (2)
    int backgroundEffect = kHtmlNoBackgroundEffect;
    std::string backgroundImage; // file of a table or cell background picture
    int horizontalAlign = 0; // HtmlHorzAlign
    int verticalAlign = 3; // HtmlVertAlign
    int borderStyle = 0; // HtmlBorderStyle
    int borderWidth = 0;
    int width = 0; // requested width of a table or cell; kept by Reset
    int height = 0; // requested height of a table or cell; kept by Reset
    int textTransform = 0; // HtmlTextTransform
    int margin = 2; // also a table's cell padding
    int padding = 0; // also a table's cell spacing
    int linkKind = 0; // HtmlLinkKind
    std::string linkTarget; // the "href" or "msg" value

    // Every field back to its starting value, except the requested width and height.
    void Reset()
    {
        const int keptWidth = width;
        const int keptHeight = height;
        *this = HtmlStyle{};
        width = keptWidth;
        height = keptHeight;
    }

    bool operator==(const HtmlStyle&) const = default;
};

// Image effect flags of pictures (the "style" and "hotstyle" letters), as CDrawEffects takes them.
namespace HtmlImageEffect {
constexpr int Grey = 1;
constexpr int Darken = 2;
constexpr int Lighten = 4;
constexpr int Recolor = 8;
constexpr int Shadow = 256;
constexpr int SoftShadow = 512;
constexpr int Invert = 32768;
} // namespace HtmlImageEffect

// The attributes of the picture tags "bmp", "icon" and "ilst". The initial values are the ones
// each of those tags starts from before its attributes are read.
struct HtmlImageParams {
    int index = 0; // image within an image list or strip
    int resourceId = 0; // "idres": a resource of the program
    int libraryResourceId = 0; // "iddll": a resource of the named or the drawer's library
    int handle = 0; // "handle": a handle the caller registered, given by number
    int frameWidth = 0; // "cx": one image of a strip, pixels
    int frameHeight = 0; // "cy"
    int width = 100; // percent when widthPercent, else pixels
    int height = 100; // percent when heightPercent, else pixels
    int speed = 0; // ticks per animation frame
    int style = 0; // HtmlImageEffect flags
    int hotStyle = 0; // flags while the enclosing link is hovered
    int useMask = 0;
    int widthPercent = 1;
    int heightPercent = 1;
    COLORREF maskColor = RGB(255, 0, 255);
    std::string file;
    std::string library;
};

// The attributes of "hr", starting from a copy of the current style with the "hr" rule applied.
struct HtmlLineParams {
    int width = 100; // percent of the available width when widthPercent, else pixels
    int widthPercent = 1;
    int size = 1; // thickness in pixels
    COLORREF color = RGB(0, 0, 0);
};
