// Style sheets, declarations and the value parsers they and the tag attributes share.
#include "tooltip/HtmlDrawer.h"

#include "HtmlText.h"
#include "platform/arith.h"
#include "platform/hexdigit.h"
#include "tooltip/HtmlLimits.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

using tooltip::clampValue;
using tooltip::kMaxLength;
using tooltip::kMinLength;

namespace {

int clampLength(int64_t value)
{
    return clampValue(value, kMinLength, kMaxLength);
}

// number × percent / 100 rounded like MulDiv, saturated instead of failing.
int64_t percentOf(int64_t number, int64_t percent)
{
    const int64_t product = number * percent;
    // Half is added away from zero before the truncating division: 125 % of 10 is 1250, then 1300
    // / 100 = 13, and for -10 it is -13.
    const int64_t rounded = product >= 0 ? (product + 50) / 100 : (product - 50) / 100;
    return tooltip::saturateInt(rounded);
}

// The code of a keyword from its table; an empty value takes the table's first code, and a
// keyword the table lacks keeps the current one.
using KeywordCodes = std::initializer_list<std::pair<std::string_view, int>>;
// The table must not be empty, since an empty value reads its first entry; the order of the
// entries matters for that reason.
int keywordCode(std::string_view value, KeywordCodes codes, int current)
{
    if (value.empty())
        return codes.begin()->second;
    for (const auto& [keyword, code] : codes)
        if (value == keyword)
            return code;
    return current;
}

bool isHexDigit(char c)
{
    return platform::HexDigitValue(c) >= 0;
}

} // namespace

// Splits the sheet into selectors and raw declaration text. The declarations are parsed later,
// each time ApplyNamedStyle uses a rule.
void CHtmlDrawer::SetCssStyles(const char* css)
{
    if (!css) {
        GetDefaultCss();
        return;
    }
    // The rules are the sheet's alone: the sheet in force set again keeps them as they are.
    if (m_cssText == css)
        return;
    m_styles.clear();
    m_cssText = css;
    const std::string_view text = m_cssText;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && !tooltip::isNameStart(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        const size_t start = pos;
        // The selector ends at the first space or brace, and what stands between it and the "{" is
        // skipped, so "p b {" files its rule under "p".
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '{')
            ++pos;
        const std::string_view selector = text.substr(start, pos - start);
        const size_t open = text.find('{', pos);
        // A rule that lacks a brace ends the parsing; the rules stored before it stay in force.
        if (open == std::string_view::npos)
            break;
        const size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos)
            break;
        // A repeated selector replaces the earlier rule whole; the two are not merged.
        m_styles[tooltip::toLowerAscii(selector)] = std::string(text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
}

// Returns a pointer into m_styles, or null for an unknown selector. It must not be kept across
// SetCssStyles, which clears the map.
const std::string* CHtmlDrawer::GetStyleRule(std::string_view selector) const
{
    // Selectors are mostly written in lower case already: those are looked up as they are.
    const bool lower
        = std::none_of(selector.begin(), selector.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const auto found = lower ? m_styles.find(selector) : m_styles.find(tooltip::toLowerAscii(selector));
    return found == m_styles.end() ? nullptr : &found->second;
}

void CHtmlDrawer::ApplyNamedStyle(std::string_view selector, HtmlStyle& style)
{
    if (const std::string* rule = GetStyleRule(selector))
        ApplyCssProperty(*rule, style);
}

// Changes style in place, in the order written, so a later declaration wins and relative values
// build on earlier ones. Unknown names are read past and ignored. A name without a colon is
// handled with an empty value, which resets some properties, such as text-align to left, and
// leaves others, such as color, alone while drawing is enabled.
void CHtmlDrawer::ApplyCssProperty(std::string_view declarations, HtmlStyle& style)
{
    // Lower-casing covers the values too, so keywords match however they are written, and font
    // names are stored in lower case.
    const std::string text = tooltip::toLowerAscii(declarations);
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && !tooltip::isNameStart(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        const size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != ':')
            ++pos;
        const std::string name = text.substr(start, pos - start);
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        std::string value;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            // Quotes let a value contain ";". Without a closing quote the value stays empty and
            // nothing after it is read.
            if (pos < text.size() && text[pos] == '"') {
                const size_t end = text.find('"', pos + 1);
                if (end == std::string::npos) {
                    pos = text.size();
                } else {
                    value = text.substr(pos + 1, end - pos - 1);
                    pos = end + 1;
                }
            } else {
                // A last value without ";" runs to the end of the text. In "color: red; margin:
                // 4px" the first value is "red" and pos lands just past the ";".
                const size_t end = std::min(text.find(';', pos), text.size());
                value = text.substr(pos, end - pos);
                pos = std::min(end + 1, text.size());
            }
        }

        if (name == "font-size") {
            style.fontSize = GetLengthUnit(value, style.fontSize, true);
        } else if (name == "font-family") {
            if (!value.empty())
                style.fontFamily = tooltip::cutUtf8(value, tooltip::kMaxFaceName);
        } else if (name == "font-style") {
            style.italic = GetStyleFontStyle(value, style.italic);
        } else if (name == "font-weight") {
            style.fontWeight = GetStyleFontWeight(value, style.fontWeight);
        } else if (name == "text-align") {
            style.horizontalAlign = GetStyleHorzAlign(value, style.horizontalAlign);
        } else if (name == "text-transform") {
            style.textTransform = GetStyleTextTransform(value, style.textTransform);
        } else if (name == "color") {
            style.textColor = foregroundColor(value, style.textColor);
        } else if (name == "background-color") {
            if (value.empty() || value == "transparent") {
                style.backgroundMode = TRANSPARENT;
            } else {
                style.backgroundMode = OPAQUE;
                style.backgroundColor = backgroundColor(value, style.backgroundColor);
            }
        } else if (name == "text-decoration") {
            GetStyleTextDecoration(value, style);
        } else if (name == "vertical-align") {
            style.verticalAlign = GetStyleVertAlign(value, style.verticalAlign);
        } else if (name == "border-color") {
            style.borderColorLight = foregroundColor(value, style.borderColorLight);
            style.borderColorDark = foregroundColor(value, style.borderColorDark);
        } else if (name == "border-width" || name == "size") {
            style.borderWidth = GetBorderWidth(value, style.borderWidth);
            // Width and style are kept in step: width 0 removes the border, and a width given to a
            // border of style none makes it solid. border-style below does the reverse with a
            // width of 1.
            if (style.borderWidth == 0)
                style.borderStyle = static_cast<int>(HtmlBorderStyle::None);
            else if (style.borderStyle == static_cast<int>(HtmlBorderStyle::None))
                style.borderStyle = static_cast<int>(HtmlBorderStyle::Solid);
        } else if (name == "border-style") {
            style.borderStyle = GetStyleBorderStyle(value, style.borderStyle);
            if (style.borderStyle != static_cast<int>(HtmlBorderStyle::None) && style.borderWidth == 0)
                style.borderWidth = 1;
        } else if (name == "margin") {
            style.margin = clampLength(GetLengthUnit(value, style.margin));
        } else if (name == "padding") {
            style.padding = clampLength(GetLengthUnit(value, style.padding));
        }
    }
}

COLORREF CHtmlDrawer::GetColorByName(std::string_view name, COLORREF current) const
{
    if (!m_enabled)
        return m_disabledColor;
    const auto found = m_colors.find(std::string(name));
    return found == m_colors.end() ? current : found->second;
}

// The first character picks the form: "#" for six hex digits, a digit for a number, otherwise a
// name. A malformed "#" value such as "#fff" keeps current.
COLORREF CHtmlDrawer::GetStyleColor(std::string_view value, COLORREF current) const
{
    if (value.empty())
        return current;
    if (value.front() == '#') {
        if (value.size() != 7 || !std::all_of(value.begin() + 1, value.end(), isHexDigit))
            return current;
        auto byteAt = [&](size_t i) {
            return static_cast<BYTE>(
                platform::HexDigitValue(value[i]) * 16 + platform::HexDigitValue(value[i + 1]));
        };
        // "#ff8000" gives 15 × 16 + 15 = 255 for red, 128 for green and 0 for blue.
        return RGB(byteAt(1), byteAt(3), byteAt(5));
    }
    // A COLORREF holds red in its lowest byte, so "255" is pure red; the mask clears the top byte,
    // which is no part of an RGB colour.
    if (tooltip::isAsciiDigit(value.front()))
        return static_cast<COLORREF>(tooltip::parseCNumber(value)) & 0x00FFFFFFu;
    return GetColorByName(value, current);
}

COLORREF CHtmlDrawer::foregroundColor(std::string_view value, COLORREF current) const
{
    return m_enabled ? GetStyleColor(value, current) : m_disabledColor;
}

COLORREF CHtmlDrawer::backgroundColor(std::string_view value, COLORREF current) const
{
    // Explicit backgrounds survive while drawing is disabled. Names are looked up below instead of
    // through GetColorByName, which would answer with the disabled colour and so paint the
    // background like the text on it.
    if (m_enabled || value.empty() || value.front() == '#' || tooltip::isAsciiDigit(value.front()))
        return GetStyleColor(value, current);
    const auto found = m_colors.find(std::string(value));
    return found == m_colors.end() ? current : found->second;
}

// Gives a length in pixels, saturated to int, or held within the font height limits when fontSize
// is set. The forms are tried in turn: empty keeps current, then a percentage of current, a number
// with a unit, and last a plain number.
int CHtmlDrawer::GetLengthUnit(std::string_view value, int current, bool fontSize)
{
    auto result = [fontSize](int64_t pixels) {
        return fontSize ? clampValue(pixels, tooltip::kMinFontHeight, tooltip::kMaxFontHeight)
                        : tooltip::saturateInt(pixels);
    };
    if (value.empty())
        return result(current);
    // With current 12, "150%" gives 18.
    if (value.back() == '%')
        return result(percentOf(current, tooltip::parseLeadingDecimal(value.substr(0, value.size() - 1))));
    // The sign is dropped: "+5px" and "-5px" both give 5.
    if (value.front() == '+' || value.front() == '-')
        value.remove_prefix(1);
    int64_t n = 0;
    // Reading stops at the first character that is no digit, so "1.5em" counts as 1. The cap after
    // each digit keeps a long run from overflowing n.
    for (size_t i = 0; i < value.size() && tooltip::isAsciiDigit(value[i]); ++i)
        n = std::min<int64_t>(n * 10 + (value[i] - '0'), int64_t{1} << 32);
    const std::string_view unit = value.size() >= 2 ? value.substr(value.size() - 2) : std::string_view{};
    if (unit == "px")
        return result(n);
    if (unit == "ex" || unit == "em") {
        // These units depend on the font selected in the measuring context. Without a context the
        // height is 0, and so is the length before clamping.
        HDC dc = measureContext();
        int64_t height = 0;
        if (unit == "ex") {
            SIZE size{};
            if (dc && GetTextExtentPoint32(dc, "x", 1, &size))
                height = size.cy;
        } else {
            TEXTMETRICA metrics{};
            if (dc && GetTextMetrics(dc, &metrics))
                height = metrics.tmHeight;
        }
        return result(n * height);
    }
    if (unit == "in" || unit == "cm" || unit == "mm" || unit == "pt" || unit == "pc") {
        HDC dc = measureContext();
        // m holds n inches in pixels, which the other units divide down: "12pt" at 96 per inch is
        // 1152 / 72 = 16. Centimetres and millimetres lose their fraction, so "1cm" is 37.79 and
        // gives 37.
        const int64_t m = n * (dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96);
        if (unit == "in")
            return result(m);
        if (unit == "cm")
            return result(static_cast<int64_t>(static_cast<double>(m) * 0.3937007874015748));
        if (unit == "mm")
            return result(static_cast<int64_t>(static_cast<double>(m) * 0.03937007874015748));
        return result(unit == "pt" ? m / 72 : m / 6);
    }
    const int64_t number = tooltip::parseCNumber(value);
    // Plain 1 to 7 are HTML font sizes, so "3" means 12 pixels for a font but 3 pixels for other
    // lengths. Entry 0 merely lets the number serve as the index.
    if (fontSize && number >= 1 && number <= 7) {
        static constexpr std::array<int, 8> kHtmlSizes{0, 8, 10, 12, 14, 18, 24, 36};
        return kHtmlSizes[static_cast<size_t>(number)];
    }
    return result(number);
}

int CHtmlDrawer::GetStyleFontStyle(std::string_view value, int current)
{
    return keywordCode(value, {{"normal", 0}, {"italic", 1}, {"oblique", 1}}, current);
}

int CHtmlDrawer::GetStyleFontWeight(std::string_view value, int current)
{
    if (value.empty() || value == "normal")
        return 400;
    if (value == "bold")
        return 700;
    if (value == "bolder")
        return 900;
    if (value == "lighter")
        return 100;
    int64_t n = 0;
    for (size_t i = 0; i < value.size() && tooltip::isAsciiDigit(value[i]); ++i)
        n = std::min<int64_t>(n * 10 + (value[i] - '0'), int64_t{1} << 32);
    return tooltip::saturateInt(n);
}

int CHtmlDrawer::GetStyleHorzAlign(std::string_view value, int current)
{
    return keywordCode(value, {{"left", 0}, {"center", 1}, {"right", 2}}, current);
}

int CHtmlDrawer::GetStyleVertAlign(std::string_view value, int current)
{
    // Baseline stands first although its code is 3, because an empty value takes the first entry.
    return keywordCode(
        value, {{"baseline", 3}, {"middle", 1}, {"vcenter", 1}, {"top", 0}, {"bottom", 2}}, current);
}

int CHtmlDrawer::GetStyleTextTransform(std::string_view value, int current)
{
    return keywordCode(value, {{"none", 0}, {"uppercase", 1}, {"lowercase", 2}, {"capitalize", 3}}, current);
}

int CHtmlDrawer::GetStyleBorderStyle(std::string_view value, int current)
{
    // These codes have to agree with HtmlBorderStyle, since ApplyCssProperty compares the result
    // with its None.
    return keywordCode(
        value, {{"none", 0}, {"solid", 1}, {"dashed", 2}, {"dotted", 3}, {"double", 6}}, current);
}

// Words act from left to right and add up: "underline overline" sets both flags, "none underline"
// leaves underline alone, and "underline none" clears all three. Without "none", flags set earlier
// stay.
void CHtmlDrawer::GetStyleTextDecoration(std::string_view value, HtmlStyle& style)
{
    if (value.empty())
        value = "none";
    size_t pos = 0;
    while (pos < value.size()) {
        const size_t end = std::min(value.find_first_of(" ,", pos), value.size());
        const std::string_view word = value.substr(pos, end - pos);
        if (word == "none") {
            style.underline = 0;
            style.strikeout = 0;
            style.overline = 0;
        } else if (word == "underline") {
            style.underline = 1;
        } else if (word == "line-through") {
            style.strikeout = 1;
        } else if (word == "overline") {
            style.overline = 1;
        }
        pos = end + 1;
    }
}

int CHtmlDrawer::GetBorderWidth(std::string_view value, int current)
{
    // The keywords scale the current width: 4 becomes 3 for thin and 5 for thick, and repeated use
    // builds on the last result. Width 0 stays 0.
    if (value == "thin")
        return clampLength(MulDiv(current, 75, 100));
    if (value == "thick")
        return clampLength(MulDiv(current, 125, 100));
    if (value == "medium")
        return current;
    return clampLength(GetLengthUnit(value, current));
}

int CHtmlDrawer::GetStyleBkgndEffect(std::string_view value, int current)
{
    static constexpr std::pair<std::string_view, int> kEffects[] = {
        {"transparent", -1},
        {"solid", 0},
        {"hgradient", 1},
        {"vgradient", 2},
        {"hcgradient", 3},
        {"vcgradient", 4},
        {"3hgradient", 5},
        {"3vgradient", 6},
        {"noise", 7},
        {"diagshade", 8},
        {"hshade", 9},
        {"vshade", 10},
        {"hbump", 11},
        {"vbump", 12},
        {"softbump", 13},
        {"hardbump", 14},
        {"metal", 15},
    };
    if (value.empty())
        return current;
    // Keywords are tried before numbers because some, such as "3hgradient", begin with a digit.
    for (const auto& [keyword, code] : kEffects)
        if (value == keyword)
            return code;
    // An effect can also be given as a number; the floor keeps the result from falling below the
    // no-effect code.
    return std::max(GetLengthUnit(value, current), kHtmlNoBackgroundEffect);
}
