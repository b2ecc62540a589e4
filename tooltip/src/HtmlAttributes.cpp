// The attributes of "font", the picture tags, "hr", "br" and "t", "string", and tables and cells.
#include "tooltip/HtmlDrawer.h"

#include "HtmlText.h"
#include "tooltip/HtmlLimits.h"

using tooltip::clampValue;
using tooltip::kMaxLength;
using tooltip::kMinLength;

namespace {

// Keeps lengths taken from markup within the limits the layout is given, whatever number the text
// holds.
int clampLength(int value)
{
    return clampValue(value, kMinLength, kMaxLength);
}

} // namespace

// Changes m_currentStyle in place, one attribute after another, so a repeated attribute builds on
// the earlier one. Unknown names are skipped, and the present value is handed to most parsers as
// the starting point.
void CHtmlDrawer::applyFontAttributes(std::string_view attributes)
{
    HtmlStyle& style = m_currentStyle;
    size_t pos = 0;
    std::string name, value;
    while (GetNextAttribute(attributes, pos, name, value)) {
        if (name == "face") {
            if (!value.empty())
                style.fontFamily = tooltip::cutUtf8(value, tooltip::kMaxFaceName);
        } else if (name == "size") {
            style.fontSize = GetLengthUnit(value, style.fontSize, true);
        } else if (name == "color") {
            style.textColor = foregroundColor(value, style.textColor);
        } else if (name == "style") {
            // A switch that starts on; "+" and "-" set it, each letter uses it and turns it on again.
            bool on = true;
            // Example: "-bi" sets the weight to 400 and then turns italic on, since the minus is
            // used up by the b.
            for (const char c : value) {
                switch (c) {
                case '+':
                    // This continue belongs to the loop and skips the reset after the switch, so
                    // the sign lasts until the next letter.
                    on = true;
                    continue;
                case '-':
                    on = false;
                    continue;
                case 'b':
                    style.fontWeight = on ? 700 : 400;
                    break;
                case 'i':
                    style.italic = on;
                    break;
                case 'u':
                    style.underline = on;
                    break;
                case 's':
                    style.strikeout = on;
                    break;
                case 'o':
                    style.overline = on;
                    break;
                default:
                    // An unknown letter does not use up the sign: "-xb" still turns bold off.
                    continue;
                }
                on = true;
            }
        } else if (name == "weight") {
            style.fontWeight = GetStyleFontWeight(value, style.fontWeight);
        } else if (name == "bkgnd") {
            // Only the mode changes here; the stored background colour is kept.
            if (value.empty() || value == "transparent") {
                style.backgroundMode = TRANSPARENT;
            } else {
                style.backgroundMode = OPAQUE;
                style.backgroundColor = backgroundColor(value, style.backgroundColor);
            }
        }
    }
}

// Combines the letters into one set of flags, in any order, and ignores unknown ones. The shadow
// offsets and the gradient switch are read at this moment, so a later change to them does not
// alter flags already made. With an offset of 2, 2 and the gradient on, "gs" gives Grey and
// SoftShadow.
int CHtmlDrawer::effectLetters(std::string_view value) const
{
    int flags = 0;
    for (const char c : value) {
        // With both offsets at zero the s is dropped, as the shadow would lie exactly under the
        // picture.
        if (c == 'g')
            flags |= HtmlImageEffect::Grey;
        else if (c == 'd')
            flags |= HtmlImageEffect::Darken;
        else if (c == 'l')
            flags |= HtmlImageEffect::Lighten;
        else if (c == 's' && (m_shadowOffsetX != 0 || m_shadowOffsetY != 0))
            flags |= m_shadowGradient ? HtmlImageEffect::SoftShadow : HtmlImageEffect::Shadow;
    }
    return flags;
}

// Writes only the fields whose attributes are present, so params must arrive with its defaults
// filled in.
void CHtmlDrawer::AnalyseImageParam(std::string_view attributes, HtmlImageParams& params)
{
    size_t pos = 0;
    std::string name, value;
    while (GetNextAttribute(attributes, pos, name, value)) {
        if (name == "index") {
            // The index, the resource ids, the handle and the speed are stored without
            // clampLength, so whoever uses them has to check their range.
            params.index = GetLengthUnit(value, params.index);
        } else if (name == "idres") {
            params.resourceId = GetLengthUnit(value, params.resourceId);
        } else if (name == "iddll") {
            params.libraryResourceId = GetLengthUnit(value, params.libraryResourceId);
        } else if (name == "handle") {
            params.handle = GetLengthUnit(value, params.handle);
        } else if (name == "file") {
            // An empty or overlong value leaves the earlier path in place instead of cutting it,
            // since a shortened path would name another file.
            if (!value.empty() && value.size() <= tooltip::kMaxTextValue)
                params.file = value;
        } else if (name == "srcdll") {
            if (!value.empty() && value.size() <= tooltip::kMaxTextValue)
                params.library = value;
        } else if (name == "mask") {
            params.maskColor = GetStyleColor(value, params.maskColor);
            // Set even if the colour could not be read; the mask colour then stays whatever
            // GetStyleColor returned.
            params.useMask = 1;
        } else if (name == "style") {
            params.style = effectLetters(value);
            // The hot style follows the normal one unless "hotstyle" comes later in the tag. If
            // "hotstyle" is written first, this line overwrites it.
            params.hotStyle = params.style;
        } else if (name == "hotstyle") {
            params.hotStyle = effectLetters(value);
        } else if (name == "cx") {
            params.frameWidth = clampLength(GetLengthUnit(value, params.frameWidth));
        } else if (name == "cy") {
            params.frameHeight = clampLength(GetLengthUnit(value, params.frameHeight));
        } else if (name == "width") {
            // Set again for each "width", so a later value without a percent sign clears the flag.
            // The number itself goes through the same field in both cases.
            params.widthPercent = !value.empty() && value.back() == '%';
            params.width = clampLength(GetLengthUnit(value, params.width));
        } else if (name == "height") {
            params.heightPercent = !value.empty() && value.back() == '%';
            params.height = clampLength(GetLengthUnit(value, params.height));
        } else if (name == "speed") {
            params.speed = GetLengthUnit(value, params.speed);
        }
    }
}

// Takes its defaults from the current text style with the "hr" style laid over it, then lets the
// attributes override them. It works on a copy, so the style of the text around the line does not
// change.
void CHtmlDrawer::AnalyseLineParam(std::string_view attributes, HtmlLineParams& params)
{
    HtmlStyle line = m_currentStyle;
    // Set before the named style is applied, so a line is 1 thick unless "hr" gives another width;
    // the border width of the surrounding text does not carry over.
    line.borderWidth = 1;
    ApplyNamedStyle("hr", line);
    params = HtmlLineParams{};
    params.size = clampLength(line.borderWidth);
    params.color = line.textColor;
    size_t pos = 0;
    std::string name, value;
    while (GetNextAttribute(attributes, pos, name, value)) {
        if (name == "width") {
            params.widthPercent = !value.empty() && value.back() == '%';
            // For "50%" the sign is cut off and 50 is stored as the percentage. Cutting one
            // character is allowed because the flag is only true for a non-empty value. Saturating
            // comes before clamping so that a huge number still fits in an int.
            if (params.widthPercent)
                params.width = clampLength(tooltip::saturateInt(
                    tooltip::parseLeadingDecimal(std::string_view(value).substr(0, value.size() - 1))));
            else
                params.width = clampLength(GetLengthUnit(value, params.width));
        } else if (name == "size") {
            params.size = clampLength(GetLengthUnit(value, params.size));
        } else if (name == "color") {
            params.color = foregroundColor(value, params.color);
        }
    }
}

// Returns how often to repeat: 1 for an empty text, otherwise the number after the first
// character, which is dropped without being looked at.
int CHtmlDrawer::GetRepeatCount(std::string_view attributes)
{
    if (attributes.empty())
        return 1;
    // substr(1) would throw on an empty view, hence the early return; a text of one character
    // yields an empty view here.
    const int count = GetLengthUnit(attributes.substr(1), 1);
    return clampValue(count < 1 ? 1 : count, tooltip::kMinRepeat, tooltip::kMaxRepeat);
}

// Both names feed the same id, so the last one in the tag wins. The result is 0 if neither
// appears.
int CHtmlDrawer::AnalyseStringParam(std::string_view attributes)
{
    int id = 0;
    size_t pos = 0;
    std::string name, value;
    while (GetNextAttribute(attributes, pos, name, value))
        if (name == "idres" || name == "iddll")
            id = GetLengthUnit(value, id);
    return id;
}

// Serves tables and cells alike; the table switch opens the three attributes a cell does not have.
// The style comes in with its starting values and is changed in place, while both spans start
// again at 1.
void CHtmlDrawer::AnalyseCellParam(
    std::string_view attributes, HtmlStyle& style, bool table, int& columnSpan, int& rowSpan)
{
    columnSpan = 1;
    rowSpan = 1;
    auto span = [this](const std::string& value, int current) {
        return clampValue(GetLengthUnit(value, current), tooltip::kMinSpan, tooltip::kMaxSpan);
    };
    constexpr int none = static_cast<int>(HtmlBorderStyle::None);
    constexpr int solid = static_cast<int>(HtmlBorderStyle::Solid);
    size_t pos = 0;
    std::string name, value;
    while (GetNextAttribute(attributes, pos, name, value)) {
        // Note the mapping: cell padding is kept in the margin field and cell spacing in the
        // padding field. Code that reads a table's style has to follow it.
        if (table && name == "cellpadding") {
            style.margin = clampLength(GetLengthUnit(value, style.margin));
        } else if (table && name == "cellspacing") {
            style.padding = clampLength(GetLengthUnit(value, style.padding));
        } else if (table && name == "background") {
            // An empty value is accepted and removes an image set earlier; an overlong one is
            // ignored.
            if (value.size() <= tooltip::kMaxTextValue)
                style.backgroundImage = value;
        } else if (name == "rowspan") {
            rowSpan = span(value, rowSpan);
        } else if (name == "colspan") {
            columnSpan = span(value, columnSpan);
        } else if (name == "border") {
            // Width and style are kept in step: a width of 0 removes the border, and any other
            // width makes a missing border solid but leaves a style already chosen.
            style.borderWidth = clampLength(GetLengthUnit(value, style.borderWidth));
            if (style.borderWidth == 0)
                style.borderStyle = none;
            else if (style.borderStyle == none)
                style.borderStyle = solid;
        } else if (name == "borderstyle") {
            // The counterpart of "border": a visible style needs a width, so 0 becomes 1. The
            // later attribute decides, so border 0 followed by a solid style shows a border, and
            // the reverse order shows none.
            style.borderStyle = GetStyleBorderStyle(value, style.borderStyle);
            if (style.borderStyle != none && style.borderWidth == 0)
                style.borderWidth = 1;
        } else if (name == "bordercolor") {
            // Sets both sides at once; a "bordercolorlight" or "bordercolordark" that follows can
            // still change one of them.
            style.borderColorLight = foregroundColor(value, style.borderColorLight);
            style.borderColorDark = foregroundColor(value, style.borderColorDark);
        } else if (name == "bordercolorlight") {
            style.borderColorLight = foregroundColor(value, style.borderColorLight);
        } else if (name == "bordercolordark") {
            style.borderColorDark = foregroundColor(value, style.borderColorDark);
        } else if (name == "bgcolor") {
            style.backgroundColor = backgroundColor(value, style.backgroundColor);
            // Giving a colour ends the state of no background, but an effect that was already
            // chosen stays.
            if (style.backgroundEffect == kHtmlNoBackgroundEffect)
                style.backgroundEffect = 0;
        } else if (name == "bgmidcolor") {
            style.backgroundMiddleColor = backgroundColor(value, style.backgroundMiddleColor);
        } else if (name == "bgendcolor") {
            style.backgroundEndColor = backgroundColor(value, style.backgroundEndColor);
        } else if (name == "bgeffect") {
            style.backgroundEffect = GetStyleBkgndEffect(value, style.backgroundEffect);
        } else if (name == "align") {
            style.horizontalAlign = GetStyleHorzAlign(value, style.horizontalAlign);
        } else if (name == "valign") {
            style.verticalAlign = GetStyleVertAlign(value, style.verticalAlign);
        } else if (name == "width") {
            style.width = clampLength(GetLengthUnit(value, style.width));
        } else if (name == "height") {
            style.height = clampLength(GetLengthUnit(value, style.height));
        }
    }
    // Runs even without attributes, so values that came in with the style are put in order too.
    // Either part missing clears both. Only a solid table border keeps its width: 3 stays 3 there,
    // but becomes 1 on a cell or with any other style.
    if (style.borderStyle == none || style.borderWidth == 0) {
        style.borderStyle = none;
        style.borderWidth = 0;
    } else if (style.borderStyle != solid || !table) {
        style.borderWidth = 1;
    }
}
