// Tooltip text is built from record fields, which come from the metadata of picture files.
// Whatever the bytes, the dialect reads them with every number inside its bounds and the style
// stack within its depth: never a crash, a hang or memory that grows without limit.
//
// The input is a style sheet and an HTML text, separated by the first zero byte (no zero byte:
// the built-in sheet and the whole input as text).
#include "tooltip/HtmlDrawer.h"
#include "tooltip/HtmlLimits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkStyle(const HtmlStyle& style)
{
    using namespace tooltip;
    check(style.fontSize >= kMinFontHeight && style.fontSize <= kMaxFontHeight);
    check(style.margin >= kMinLength && style.margin <= kMaxLength);
    check(style.padding >= kMinLength && style.padding <= kMaxLength);
    check(style.borderWidth >= kMinLength && style.borderWidth <= kMaxLength);
    check(style.width >= kMinLength && style.width <= kMaxLength);
    check(style.height >= kMinLength && style.height <= kMaxLength);
    check(style.fontFamily.size() <= kMaxFaceName);
    check(style.linkTarget.size() <= kMaxTextValue);
    check(style.backgroundImage.size() <= kMaxTextValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and kept to the end: the drawing layer's tables may go before static objects do.
    static CHtmlDrawer& drawer = *new CHtmlDrawer;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    std::string text;
    if (zero == std::string_view::npos) {
        drawer.SetCssStyles(nullptr);
        text.assign(input);
    } else {
        drawer.SetCssStyles(std::string(input.substr(0, zero)).c_str());
        text.assign(input.substr(zero + 1));
    }
    drawer.SetEnabled(size % 2 == 0);
    drawer.SetLineBreak(size % 3 != 0);
    drawer.SetHoveredLink(static_cast<int>(size % 4) - 1);

    const size_t before = text.size();
    drawer.PrepareText(text);
    check(text.size() <= before * 4); // a line feed becomes "<br>", nothing grows more

    drawer.BeginStyles();
    size_t pos = 0;
    std::string plain, tag, name, attributes, styleName, attribute, value;
    bool closing = false;
    while (CHtmlDrawer::SearchNextTag(text, pos, plain, tag)) {
        if (tag.empty())
            continue;
        CHtmlDrawer::GetTagName(tag, name, attributes);
        const int code = drawer.GetTagCode(name, styleName, closing);
        if (!styleName.empty()) {
            drawer.StoreRestoreStyle(code, styleName, closing, attributes);
            check(drawer.GetStyleStack().size() <= static_cast<size_t>(tooltip::kMaxNesting));
            checkStyle(drawer.GetCurrentStyle());
            continue;
        }
        // Content tags and the attribute readers of tables and cells, whatever the tag's name.
        HtmlImageParams image;
        drawer.AnalyseImageParam(attributes, image);
        check(image.width >= 0 && image.width <= tooltip::kMaxLength);
        check(image.height >= 0 && image.height <= tooltip::kMaxLength);
        check(image.frameWidth >= 0 && image.frameWidth <= tooltip::kMaxLength);
        check(image.frameHeight >= 0 && image.frameHeight <= tooltip::kMaxLength);
        HtmlLineParams line;
        drawer.AnalyseLineParam(attributes, line);
        check(line.width >= 0 && line.width <= tooltip::kMaxLength);
        check(line.size >= 0 && line.size <= tooltip::kMaxLength);
        const int count = drawer.GetRepeatCount(attributes);
        check(count >= 1 && count <= tooltip::kMaxRepeat);
        (void)drawer.AnalyseStringParam(attributes);
        HtmlStyle cell = drawer.GetCurrentStyle();
        int columns = 0, rows = 0;
        drawer.AnalyseCellParam(attributes, cell, code % 2 == 0, columns, rows);
        check(columns >= tooltip::kMinSpan && columns <= tooltip::kMaxSpan);
        check(rows >= tooltip::kMinSpan && rows <= tooltip::kMaxSpan);
        checkStyle(cell);
        size_t at = 0;
        while (CHtmlDrawer::GetNextAttribute(attributes, at, attribute, value)) {
            (void)drawer.GetStyleColor(value, 0);
            const int fontHeight = drawer.GetLengthUnit(value, 16, true);
            check(fontHeight >= tooltip::kMinFontHeight && fontHeight <= tooltip::kMaxFontHeight);
            (void)drawer.GetStyleBkgndEffect(value, -1);
            (void)drawer.GetBorderWidth(value, 1);
        }
    }
    // The text as a declaration list too.
    HtmlStyle style;
    drawer.ApplyCssProperty(text, style);
    checkStyle(style);
    return 0;
}
